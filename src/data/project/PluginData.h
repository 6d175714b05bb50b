// A plugin: its script file, whether it is enabled, and its internal and parameter values as compact JSON.
#pragma once

#include <string>

#include "data/project/FileResourceRecord.h"

namespace rimo::data {

class PluginData : public FileResourceRecord<PluginData> {
public:
    static PluginData* create(const JsonValue& json, const std::string& directory);

    RIMO_PROPERTY(bool, enabled, Enabled)
    RIMO_PROPERTY(cocos2d::__String*, internalJson, InternalJson)
    RIMO_PROPERTY(cocos2d::__String*, paramValueJson, ParamValueJson)
    RIMO_TEXT_CHARS(internalJson, InternalJson)
    RIMO_TEXT_CHARS(paramValueJson, ParamValueJson)

protected:
    PluginData() = default;
    virtual bool init(const JsonReader& json, const std::string& directory);
};

} // namespace rimo::data
