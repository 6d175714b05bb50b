// Show Image and Show Movie records for the media tests: every member given, each defaulting to a plain
// picture at the object that closes by nothing, overridden by name.
#pragma once

#include <map>
#include <string>

#include <gtest/gtest.h>

// Our JSON header goes first: it sets up RapidJSON's checks.
#include "data/JsonReader.h"

#include "data/object/ObjectCommandData.h"

namespace rimo_test {

using Members = std::map<std::string, std::string>;

// Merges the overrides into the defaults, writes them as one JSON command and parses it into a
// Record. A failed check doesn't stop the test, so callers can get null.
template <typename Record>
Record* showCommand(int type, const char* key, Members defaults, const Members& overrides) {
    // The defaults came by value, so this changes only the copy; a name they lack is added as an
    // extra member.
    for (const auto& [name, value] : overrides)
        defaults[name] = value;
    std::string members;
    // Values go in unquoted: adjustX with 3 becomes "adjustX": 3, so a string value would have to
    // bring its own quotes.
    for (const auto& [name, value] : defaults)
        members += (members.empty() ? "\"" : ", \"") + name + "\": " + value;
    const std::string text = std::string(R"({"id": 1, "commandType": )") + std::to_string(type) + R"(, ")" + key +
                             R"(": {)" + members + "}}";
    rimo::data::JsonDocument doc;
    EXPECT_TRUE(rimo::data::JsonReader::parse(text, doc)) << text;
    // The cast gives null when the created command is not a Record, so type, key and Record must
    // agree.
    auto* record = dynamic_cast<Record*>(rimo::data::ObjectCommandData::create(doc));
    EXPECT_NE(record, nullptr) << text;
    return record;
}

// The members that image and movie records share.
const Members kPlacement = {{"positionType", "0"}, {"useConnect", "false"}, {"connectId", "-1"},
                            {"vertAlign", "0"},    {"horzAlign", "0"},      {"adjustX", "0"},
                            {"adjustY", "0"},      {"hideOnObjectActionChange", "false"},
                            {"stopObject", "false"}, {"stopGame", "false"}, {"priority", "false"},
                            {"priorityMostFront", "false"}};

inline rimo::data::ObjectCommandImageShowData* imageCommand(int imageId, const Members& overrides = {}) {
    Members defaults = kPlacement;
    // insert keeps names already present; none of these is in kPlacement, so all take effect. A
    // timed image must override durationUnlimited along with duration300.
    defaults.insert({{"imageId", std::to_string(imageId)}, {"defaultSize", "true"}, {"width", "0"},
                     {"height", "0"}, {"duration300", "0"}, {"durationUnlimited", "true"},
                     {"closeByOk", "false"}});
    return showCommand<rimo::data::ObjectCommandImageShowData>(30, "imageShow", defaults, overrides);
}

inline rimo::data::ObjectCommandMovieShowData* movieCommand(int movieId, const Members& overrides = {}) {
    Members defaults = kPlacement;
    defaults.insert({{"movieId", std::to_string(movieId)}, {"loop", "false"}, {"volume", "100"},
                     {"defaultSize", "true"}, {"width", "0"}, {"height", "0"}, {"fillBlack", "false"}});
    return showCommand<rimo::data::ObjectCommandMovieShowData>(29, "movieShow", defaults, overrides);
}

} // namespace rimo_test
