// Save files compared record by record in the save tests: each object record as its JSON text with its place
// and its last frame's move aside (the members "px" and "py" and the variables of position and velocity), and
// the lines that only one of two sorted lists holds, each said as a failure.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "data/object/PlayObjectData.h"

namespace saved_record_texts {

inline std::string textOf(const rapidjson::Value& value) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    value.Accept(writer);
    return out.GetString();
}

// A record as its JSON text, its place and its last frame's move aside.
inline std::string recordText(const rapidjson::Value& record) {
    rapidjson::Document copy;
    copy.CopyFrom(record, copy.GetAllocator());
    copy.RemoveMember("px");
    copy.RemoveMember("py");
    auto& variables = copy["playData"]["variableList"];
    for (auto it = variables.Begin(); it != variables.End();) {
        const int id = (*it)["id"].GetInt();
        const bool moved = id == rimo::data::XId || id == rimo::data::YId || id == rimo::data::VelocityXId ||
                           id == rimo::data::VelocityYId;
        it = moved ? variables.Erase(it) : it + 1;
    }
    return textOf(copy);
}

// The records of a list ("initObjDataList") or the members of an object ("playerDataList", each after its
// name), as recordText gives them, sorted.
inline std::vector<std::string> recordTexts(const rapidjson::Value& list) {
    std::vector<std::string> out;
    if (list.IsArray()) {
        for (const auto& record : list.GetArray()) out.push_back(recordText(record));
    } else if (list.IsObject()) {
        for (const auto& member : list.GetObject())
            out.push_back(std::string(member.name.GetString()) + ": " + recordText(member.value));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Each line of two sorted lists that only one of them holds, said as a failure.
inline void expectSameLines(const std::vector<std::string>& again, const std::vector<std::string>& before,
                            const char* what) {
    std::vector<std::string> onlyAgain, onlyBefore;
    std::set_difference(again.begin(), again.end(), before.begin(), before.end(), std::back_inserter(onlyAgain));
    std::set_difference(before.begin(), before.end(), again.begin(), again.end(), std::back_inserter(onlyBefore));
    for (const std::string& line : onlyBefore) ADD_FAILURE() << what << ", only in the file loaded: " << line;
    for (const std::string& line : onlyAgain) ADD_FAILURE() << what << ", only in the save after the load: " << line;
}

} // namespace saved_record_texts
