// An image resource: its file, how it divides into a grid of cells, and the image's size in pixels.
#pragma once

#include <string>
#include <unordered_map>

#include "data/project/FileResourceRecord.h"

namespace rimo::data {

// The image sizes read during one project load, by path: the images that name one file read it once. Kept
// for one load only, since files may change between loads.
class ImageSizes {
public:
    // The size of the image at path, read from its header the first time; false when it can't be read.
    bool find(const std::string& path, int& width, int& height);

private:
    struct Size {
        bool readable;
        int width;
        int height;
    };
    std::unordered_map<std::string, Size> _sizes;
};

class ImageData : public FileResourceRecord<ImageData> {
public:
    // directory is the project folder that the file name is appended to; sizes, when given, shares the
    // reading of each file among the images of one load.
    static ImageData* create(const JsonValue& json, const std::string& directory,
                             ImageSizes* sizes = nullptr);

    RIMO_PROPERTY(int, horzDivCount, HorzDivCount)
    RIMO_PROPERTY(int, vertDivCount, VertDivCount)
    // Size of the image file; 0 by 0 when it can't be read.
    RIMO_PROPERTY(int, texWidth, TexWidth)
    RIMO_PROPERTY(int, texHeight, TexHeight)

protected:
    ImageData() = default;
    virtual bool init(const JsonReader& json, const std::string& directory, ImageSizes* sizes);
};

} // namespace rimo::data
