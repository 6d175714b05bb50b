// An image an animation draws from: an image resource cut into hDivCount x vDivCount equal cells, or
// (image false) an externally made animation resource whose animation the direction names.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class ResourceInfoData : public cocos2d::Ref {
public:
    static ResourceInfoData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(bool, image, Image)
    RIMO_PROPERTY(unsigned int, imageId, ImageId)
    RIMO_PROPERTY(unsigned int, hDivCount, HDivCount)
    RIMO_PROPERTY(unsigned int, vDivCount, VDivCount)

protected:
    ResourceInfoData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
