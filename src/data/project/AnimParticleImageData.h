// A particle image: an id and the image file.
#pragma once

#include "base/Boxes.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class AnimParticleImageData : public cocos2d::Ref {
public:
    // From an object {"id", "filename"}, or from a bare value read as the id.
    static AnimParticleImageData* create(const JsonValue& json);
    // A record with this id and no file name.
    static AnimParticleImageData* create(int id);

    RIMO_PROPERTY(int, id, Id)
    RIMO_PROPERTY(cocos2d::__String*, filename, Filename)

protected:
    AnimParticleImageData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
