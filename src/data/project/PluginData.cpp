#include "data/project/PluginData.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace rimo::data {

namespace {

// The value as compact JSON text; "null" for an absent member.
cocos2d::__String* compactJson(const JsonReader& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.get().Accept(writer);
    return cocos2d::__String::create(std::string(buffer.GetString(), buffer.GetSize()));
}

} // namespace

PluginData* PluginData::create(const JsonValue& json, const std::string& directory) {
    return finishCreate(new (std::nothrow) PluginData(),
                        [&](PluginData* r) { return r->init(JsonReader(json), directory); });
}

bool PluginData::init(const JsonReader& json, const std::string& directory) {
    if (readTreeFields(json, directory)) return true;
    readFileFields(json, directory);
    setEnabled(json.readBool("enabled"));
    setInternalJson(compactJson(json["internalJson"]));
    setParamValueJson(compactJson(json["paramValueJson"]));
    return true;
}

} // namespace rimo::data
