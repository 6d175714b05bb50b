// Helpers of the object and play-state record tests: record ids in dictionary order, JSON as text.
#pragma once

#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base/Dictionary.h"
#include "data/JsonReader.h"

namespace rimo::data::test {

// The ids of a dictionary's records, in its order.
template <typename Record> std::vector<int> recordIds(cocos2d::__Dictionary* dict) {
    std::vector<int> out;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(dict, element) {
        out.push_back(static_cast<int>(static_cast<Record*>(element->getObject())->getId()));
    }
    return out;
}

// A JSON value as compact text.
inline std::string jsonText(const JsonValue& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

} // namespace rimo::data::test
