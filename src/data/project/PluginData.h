// A plugin: its script file, whether it is enabled, and its internal and parameter values as compact JSON.
#pragma once

#include <string>

#include "data/FolderTree.h"

namespace rimo::data {

class PluginData : public FolderTreeRecord<PluginData> {
public:
    static PluginData* create(const JsonValue& json, const std::string& directory);

    RIMO_PROPERTY(cocos2d::__String*, filename, Filename)
    RIMO_PROPERTY(cocos2d::__String*, srcFilename, SrcFilename)
    RIMO_PROPERTY(bool, enabled, Enabled)
    RIMO_PROPERTY(cocos2d::__String*, internalJson, InternalJson)
    RIMO_PROPERTY(cocos2d::__String*, paramValueJson, ParamValueJson)
    RIMO_TEXT_CHARS(filename, Filename)
    RIMO_TEXT_CHARS(srcFilename, SrcFilename)
    RIMO_TEXT_CHARS(internalJson, InternalJson)
    RIMO_TEXT_CHARS(paramValueJson, ParamValueJson)

protected:
    PluginData() = default;
    virtual bool init(const JsonReader& json, const std::string& directory);
};

} // namespace rimo::data
