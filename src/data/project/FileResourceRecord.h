// The records of resources that live in files of their own (images, movies, sounds, plugins, animations).
#pragma once

#include <string>

#include "data/FolderTree.h"

namespace rimo::data {

// A folder-tree record that names a file: filename is the project folder followed by the file's name;
// srcFilename is the name the file had in the authoring tool, kept as read.
template <typename Derived> class FileResourceRecord : public FolderTreeRecord<Derived> {
    RIMO_PROPERTY(cocos2d::__String*, filename, Filename)
    RIMO_PROPERTY(cocos2d::__String*, srcFilename, SrcFilename)
    RIMO_TEXT_CHARS(filename, Filename)
    RIMO_TEXT_CHARS(srcFilename, SrcFilename)

protected:
    void readFileFields(const JsonReader& json, const std::string& directory) {
        setFilename(json["filename"].toCCString(directory));
        setSrcFilename(json.readCCString("srcFilename"));
    }
};

} // namespace rimo::data
