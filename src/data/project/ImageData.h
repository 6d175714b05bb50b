// An image resource: its file, how it divides into a grid of cells, and the image's size in pixels.
#pragma once

#include <string>

#include "data/project/FileResourceRecord.h"

namespace rimo::data {

class ImageData : public FileResourceRecord<ImageData> {
public:
    // directory is the project folder that the file name is appended to.
    static ImageData* create(const JsonValue& json, const std::string& directory);

    RIMO_PROPERTY(int, horzDivCount, HorzDivCount)
    RIMO_PROPERTY(int, vertDivCount, VertDivCount)
    // Size of the image file; 0 by 0 when it can't be read.
    RIMO_PROPERTY(int, texWidth, TexWidth)
    RIMO_PROPERTY(int, texHeight, TexHeight)

protected:
    ImageData() = default;
    virtual bool init(const JsonReader& json, const std::string& directory);
};

} // namespace rimo::data
