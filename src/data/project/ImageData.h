// An image resource: its file, how it divides into a grid of cells, and the image's size in pixels.
#pragma once

#include <string>

#include "data/FolderTree.h"

namespace rimo::data {

class ImageData : public FolderTreeRecord<ImageData> {
public:
    // directory is the project folder that the file name is appended to.
    static ImageData* create(const JsonValue& json, const std::string& directory);

    RIMO_PROPERTY(cocos2d::__String*, filename, Filename)
    RIMO_PROPERTY(cocos2d::__String*, srcFilename, SrcFilename)
    RIMO_PROPERTY(int, horzDivCount, HorzDivCount)
    RIMO_PROPERTY(int, vertDivCount, VertDivCount)
    // Size of the image file; 0 by 0 when it can't be read.
    RIMO_PROPERTY(int, texWidth, TexWidth)
    RIMO_PROPERTY(int, texHeight, TexHeight)
    RIMO_TEXT_CHARS(filename, Filename)
    RIMO_TEXT_CHARS(srcFilename, SrcFilename)

protected:
    ImageData() = default;
    virtual bool init(const JsonReader& json, const std::string& directory);
};

} // namespace rimo::data
