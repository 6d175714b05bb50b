// A movie resource: its file, volume and frame size.
#pragma once

#include <string>

#include "data/FolderTree.h"

namespace rimo::data {

class MovieData : public FolderTreeRecord<MovieData> {
public:
    static MovieData* create(const JsonValue& json, const std::string& directory);

    RIMO_PROPERTY(cocos2d::__String*, filename, Filename)
    RIMO_PROPERTY(cocos2d::__String*, srcFilename, SrcFilename)
    RIMO_PROPERTY(int, volume, Volume)
    RIMO_PROPERTY(int, width, Width)
    RIMO_PROPERTY(int, height, Height)
    RIMO_TEXT_CHARS(filename, Filename)
    RIMO_TEXT_CHARS(srcFilename, SrcFilename)

protected:
    MovieData();
    virtual bool init(const JsonReader& json, const std::string& directory);
};

} // namespace rimo::data
