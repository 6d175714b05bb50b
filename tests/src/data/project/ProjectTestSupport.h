// Helpers of the project data tests: a small valid project file to vary, loading from text, and catching
// the lines the readers log.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

// Our JSON header goes first: it sets up RapidJSON's checks.
#include "data/project/ProjectData.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include "data/DataLog.h"

namespace rimo::data::test {

// A valid project file with every member the root reads; tests replace members with withMember().
inline std::string minimalProjectText() {
    return R"({
  "gameIcon": "icon.png", "gameType": 0,
  "tileWidth": 16, "tileHeight": 24, "screenWidth": 640, "screenHeight": 360, "screenSettings": 0,
  "displayMenuBar": false,
  "screenEffectValueList": [], "screenEffectFlagList": [],
  "gameInformation": {"title": "T", "author": "A", "genre": "G", "description": "D", "language": ["en_US"]},
  "soundSetting": {"bgmVolume": 70, "seVolume": 60, "voiceVolume": 50},
  "actionProgramSetting": {"autoApart": true, "gridShow": false, "gridMagnet": false, "actionIconHide": false,
                           "memo": ""},
  "inputMapping": {"inputMappingList": []},
  "sceneList": [], "tilesetList": [], "fontList": [], "imageList": [], "movieList": [], "bgmList": [],
  "seList": [], "voiceList": [], "variableList": [], "switchList": [], "textList": [],
  "animationOnlyList": [], "objectList": [], "animationList": [],
  "objectActionProgramSettings": {"autoApart": false, "gridShow": false, "gridMagnet": false,
                                  "actionIconHide": false, "memo": ""},
  "animParticleImageList": [],
  "transitionFlow": {"flowLinkList": [], "flowScreenList": []},
  "transitionPortalList": [],
  "playerCharacter": [[], [], [], []],
  "pluginList": [], "objectGroup": []
})";
}

// The project text with member replaced by json (JSON text) or, with json empty, removed.
inline std::string withMember(const std::string& text, const char* member, const std::string& json) {
    JsonDocument doc;
    JsonReader::parse(text, doc);
    doc.RemoveMember(member);
    if (!json.empty()) {
        JsonDocument value;
        JsonReader::parse(json, value);
        JsonValue copy(value, doc.GetAllocator());
        doc.AddMember(JsonValue(member, doc.GetAllocator()), copy, doc.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

// Parses and builds a project; null when either fails.
inline ProjectData* loadProject(const std::string& text, const std::string& folder = "") {
    JsonDocument doc;
    if (!JsonReader::parse(text, doc)) return nullptr;
    return ProjectData::create(doc, folder);
}

// Record::create(parsed text, extra...); fails the test when the text is not JSON.
template <typename Record, typename... Extra> Record* fromJson(const std::string& text, Extra&&... extra) {
    JsonDocument doc;
    std::string error;
    EXPECT_TRUE(JsonReader::parse(text, doc, &error)) << error << "\n" << text;
    return Record::create(doc, extra...);
}

// Sets the user's language (LC_ALL) while it lives and restores the locale variables after.
class UserLanguageGuard {
public:
    explicit UserLanguageGuard(const char* locale) {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kNames[i]);
            _had[i] = value != nullptr;
            _saved[i] = value ? value : "";
        }
        setenv("LC_ALL", locale, 1);
    }
    ~UserLanguageGuard() {
        for (int i = 0; i < 3; ++i) {
            if (_had[i]) {
                setenv(kNames[i], _saved[i].c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    bool _had[3];
    std::string _saved[3];
};

// Collects the lines logged while it lives.
class LogCapture {
public:
    LogCapture() {
        setLogSink([this](const char* line) { lines.emplace_back(line); });
    }
    ~LogCapture() { setLogSink(nullptr); }
    bool contains(const std::string& part) const {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

} // namespace rimo::data::test
