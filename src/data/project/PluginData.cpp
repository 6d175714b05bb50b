/*
 * Loads one entry of the plugin list and keeps its two JSON values as text by writing them out
 * again, so that they outlive the parsed document.
 */
#include "data/project/PluginData.h"

#include <new>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace rimo::data {

namespace {

// The value as compact JSON text; "null" for an absent member.
cocos2d::__String* compactJson(const JsonReader& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.get().Accept(writer);
    auto* text = new (std::nothrow) cocos2d::__String();
    if (!text) return nullptr;
    // Copied, because the buffer ends with this function.
    text->_string.assign(buffer.GetString(), buffer.GetSize());
    text->autorelease();
    return text;
}

} // namespace

PluginData* PluginData::create(const JsonValue& json, const std::string& directory) {
    return finishCreate(new (std::nothrow) PluginData(),
                        [&](PluginData* r) { return r->init(JsonReader(json), directory); });
}

bool PluginData::init(const JsonReader& json, const std::string& directory) {
    // True ends the reading here with success: the file fields, the enabled flag and the two JSON
    // texts are not set for such an entry.
    if (readTreeFields(json, directory)) return true;
    readFileFields(json, directory);
    setEnabled(json.readBool("enabled"));
    setInternalJson(compactJson(json["internalJson"]));
    setParamValueJson(compactJson(json["paramValueJson"]));
    return true;
}

} // namespace rimo::data
