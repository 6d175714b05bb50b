#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/FileUtils.h"
#include "system/Random.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

std::string nested(const char* open, const char* close, int depth, const char* inner = "1") {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Members given values of the wrong kind, out of range or strangely shaped: the project still loads.
TEST(MalformedProject, WrongKindsAndHugeValuesLoadWithReadingRules) {
    const struct {
        const char* member;
        std::string json;
    } cases[] = {
        {"sceneList", "5"},
        {"sceneList", R"([{"id": "x", "folder": true, "children": 7}])"},
        {"imageList", R"([1, null, "x", [], {"id": -5, "filename": 3}])"},
        {"gameInformation", "[]"},
        {"gameInformation", R"({"language": [1, null, {}], "mainLanguage": 5})"},
        {"soundSetting", R"({"bgmVolume": 1e308, "seVolume": -99999999999, "voiceVolume": "x"})"},
        {"inputMapping", R"({"inputMappingList": {"a": 1}, "operationKeyList": 7})"},
        {"inputMapping", R"({"inputMappingList": [{"id": -1, "pcInput": 2147483647}, 3],
                             "operationKeyList": [{"name": 5}, null]})"},
        {"tileWidth", "99999999999999999999"},
        {"screenWidth", "-2147483649"},
        {"screenEffectValueList", R"([1, "x", null, 1e308])"},
        {"screenEffectFlagList", "{}"},
        {"textList", R"([{"id": 1, "name": "t", "folder": false, "text": []},
                         {"id": 2, "name": "u", "folder": false, "text": {"en_US": 5}}])"},
        {"fontList", R"([{"id": 1, "imageFontFlag": true, "letterLayout": 5}])"},
        {"pluginList", R"([{"id": 1, "folder": false, "paramValueJson": )" + nested("[", "]", 200) + "}]"},
        {"animationOnlyList", R"([{"id": "x", "name": "a", "folder": false}])"},
        {"animParticleImageList", R"([{"id": 1.5}, "x", null, {"id": 2147483647}])"},
        {"playerCharacter", R"([[1.5, "a", null, [2]], 5, {}])"},
        {"playerCharacter", "null"},
        {"transitionFlow", "null"},
        {"objectGroup", R"([1, {}, "g"])"},
        {"objectList", R"([{"id": 1, "folder": true, "children": [null, 5, {"id": 2, "name": 7}]}])"},
        {"variableList", nested(R"([{"id": 1, "folder": true, "children": )", "}]", 60, "[]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + ": " + c.json.substr(0, 80));
        LogCapture log;
        const std::string text = withMember(minimalProjectText(), c.member, c.json);
        ASSERT_NE(text.find(c.member), std::string::npos);
        EXPECT_NE(loadProject(text), nullptr);
    }
}

// The documents that are no project at all fail with a reason.
TEST(MalformedProject, TopLevelsThatAreNoProjectFail) {
    for (const char* text : {"[]", "null", "5", "\"project\"", "{}"}) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_EQ(loadProject(text), nullptr);
        EXPECT_FALSE(log.lines.empty());
    }
}

// Every cut of the sample project, and bytes of it overwritten, load or fail without crashing.
TEST(MalformedProject, TruncatedAndCorruptedSampleLoadsOrFailsCleanly) {
    const std::string sample = cocos2d::FileUtils::getInstance()->getStringFromFile(
        RIMO_SOURCE_DIR "/examples/sample/data/project.json");
    ASSERT_FALSE(sample.empty());
    LogCapture log;
    int loaded = 0;
    // Cuts that leave out only the final white space are whole documents.
    const size_t end = sample.find_last_not_of(" \n\r\t") + 1;
    for (size_t cut = 0; cut < end; cut += 61) {
        if (loadProject(sample.substr(0, cut))) ++loaded;
    }
    EXPECT_EQ(loaded, 0); // a cut document never parses

    const char replacements[] = {'"', '{', '}', '[', ']', ',', ':', '0', '-', '.', 'e', '\\', '\0', 't', ' '};
    rimo::srand(7);
    for (int round = 0; round < 400; ++round) {
        std::string corrupted = sample;
        for (int k = 0; k < 3; ++k) {
            const size_t at = static_cast<size_t>(rimo::rand()) * 977 % corrupted.size();
            corrupted[at] = replacements[rimo::rand() % sizeof replacements];
        }
        // A document that still parses as an object with the three members it can't do without is a
        // project, whatever else the corruption did.
        JsonDocument doc;
        const bool parsed = JsonReader::parse(corrupted, doc);
        JsonReader root(doc);
        const bool complete = parsed && root.has("transitionFlow") && root.has("transitionPortalList") &&
                              root.has("playerCharacter") && root.isObject();
        EXPECT_EQ(ProjectData::create(doc, "/nowhere/") != nullptr, complete) << round;
    }
}

} // namespace
