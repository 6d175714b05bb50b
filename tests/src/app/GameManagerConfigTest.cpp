// "config.json" in the save folder: written from the project's current settings, read back over the
// project's own values when a project loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <rapidjson/pointer.h>
#include <rapidjson/writer.h>

#include "data/JsonReader.h"
#include "data/project/InputMappingData.h"
#include "data/project/SoundSettingData.h"

#include "GameManagerFixture.h"

using rimo::data::JsonDocument;
using rimo::data::ProjectData;

namespace {

std::string toText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

class GameManagerConfigTest : public GameManagerFixture {
protected:
    // A new manager with the sample project loaded (and its settings file applied).
    ProjectData* load() {
        GameManager::purge();
        GameManager* manager = GameManager::getInstance();
        EXPECT_TRUE(manager->loadJsonFile(sampleProject()));
        return manager->getProjectData();
    }
    static std::string settingsOf(ProjectData* project) { return toText(project->serializeConfig()); }
    std::string configPath() { return GameManager::getInstance()->getSaveConfigPath(); }
};

TEST_F(GameManagerConfigTest, SavedSettingsComeBackOnTheNextLoad) {
    ProjectData* project = load();
    ASSERT_NE(project, nullptr);
    const std::string projectSettings = settingsOf(project);

    project->setScreenSettings(1);
    project->setMagnifyWindow(false);
    project->setWindowMagnification(3);
    project->getGameInformation()->setMainLanguage(cocos2d::__String::create("ja_JP"));
    project->getSoundSetting()->setBgmVolume(10);
    project->getSoundSetting()->setSeVolume(20);
    project->getSoundSetting()->setVoiceVolume(0);
    JsonDocument mapping;
    mapping.CopyFrom(project->serializeConfig()["inputMapping"], mapping.GetAllocator());
    mapping["inputMappingList"][0]["pcInput"] = 140;
    project->getInputMapping()->deserialize(mapping);
    const std::string changed = settingsOf(project);
    ASSERT_NE(changed, projectSettings);

    std::filesystem::remove_all(GameManager::getInstance()->getSaveDir());
    ASSERT_TRUE(GameManager::getInstance()->saveConfig());
    const std::string text = TempFolder::read(configPath());
    EXPECT_EQ(text.rfind("{\n    \"displayData\": {\n        \"screenSettings\": 1,", 0), 0u) << text;

    EXPECT_EQ(settingsOf(load()), changed);
}

TEST_F(GameManagerConfigTest, MissingOrBrokenMembersKeepTheProjectsValues) {
    struct Case {
        const char* config; // nullptr: no file
        // what the file changes in the project's settings ("" pointer: nothing)
        const char* pointer;
        int value;
    };
    const Case cases[] = {
        {nullptr, "", 0},
        {"", "", 0},
        {"{\"soundData\": {\"bgmVolume\"", "", 0}, // cut off mid-write
        {"[1, 2]", "", 0},
        {"{}", "", 0},
        {"{\"soundData\": {\"bgmVolume\": 30}}", "/soundData/bgmVolume", 30},
        {"{\"soundData\": {\"seVolume\": \"loud\", \"voiceVolume\": 5}}", "/soundData/voiceVolume", 5},
        {"{\"displayData\": {\"language\": 1}}", "/displayData/language", 1},
        {"{\"displayData\": {\"language\": 7}}", "", 0}, // no language 7
        {"{\"displayData\": {\"language\": -1}}", "", 0},
        {"{\"displayData\": {\"windowMagnification\": 0}}", "", 0},
        {"{\"inputMapping\": {}}", "", 0},
        {"{\"inputMapping\": {\"inputMappingList\": 3}}", "", 0},
        {"{\"displayData\": 5, \"soundData\": [], \"inputMapping\": null}", "", 0},
    };
    JsonDocument projectSettings;
    projectSettings.Parse(settingsOf(load()).c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "(no file)");
        std::filesystem::remove(configPath());
        if (c.config) TempFolder::write(configPath(), c.config);

        JsonDocument expected;
        expected.CopyFrom(projectSettings, expected.GetAllocator());
        if (*c.pointer) rapidjson::Pointer(c.pointer).Set(expected, c.value);
        EXPECT_EQ(settingsOf(load()), toText(expected));
        if (c.config) {
            EXPECT_EQ(TempFolder::read(configPath()), c.config); // reading never rewrites it
        }
    }

    // a broken file is replaced by the next save
    TempFolder::write(configPath(), "{ broken");
    ASSERT_TRUE(GameManager::getInstance()->saveConfig());
    JsonDocument saved;
    EXPECT_FALSE(saved.Parse(TempFolder::read(configPath()).c_str()).HasParseError());
}

// The longest file the menu can write (the most key rows a project can have, each with its widest
// numbers) is read back whole; a file longer than a settings file can be is refused before it is read, with
// one line, and the project's settings apply.
TEST_F(GameManagerConfigTest, AnOverlongFileIsRefusedButTheLongestTheMenuWritesIsRead) {
    ProjectData* project = load();
    ASSERT_NE(project, nullptr);
    const std::string projectSettings = settingsOf(project);
    JsonDocument mapping;
    mapping.Parse("{\"inputMappingList\": []}");
    for (size_t i = 0; i < rimo::data::InputMappingData::kMaxRows; ++i) {
        rimo::data::JsonValue row(rapidjson::kObjectType);
        auto& allocator = mapping.GetAllocator();
        row.AddMember("id", 4294967295u - static_cast<unsigned>(i), allocator);
        row.AddMember("system", false, allocator);
        for (const char* key : {"keyId", "custom1Input", "custom2Input", "diInput", "pcInput"})
            row.AddMember(rapidjson::StringRef(key), -2147483647 - 1, allocator);
        mapping["inputMappingList"].PushBack(row, allocator);
    }
    project->getInputMapping()->deserialize(mapping);
    project->getSoundSetting()->setBgmVolume(10);
    const std::string longest = settingsOf(project);
    ASSERT_TRUE(GameManager::getInstance()->saveConfig());
    const auto written = static_cast<long long>(std::filesystem::file_size(configPath()));
    RecordProperty("longest_menu_file_bytes", std::to_string(written));
    EXPECT_LT(written * 3, GameManager::kMaxConfigBytes);
    EXPECT_EQ(settingsOf(load()), longest);

    // Valid settings padded past the bound.
    std::string overlong = "{\"soundData\": {\"bgmVolume\": 30}}";
    overlong.insert(1, static_cast<size_t>(GameManager::kMaxConfigBytes) - overlong.size() + 1, ' ');
    TempFolder::write(configPath(), overlong);
    EXPECT_EQ(settingsOf(load()), projectSettings);
    int lines = 0;
    for (const std::string& line : actionLogLines())
        lines += line.find("config.json is 1048577 bytes long, more than the 1048576") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

} // namespace
