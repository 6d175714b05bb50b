/*
 * Checks how key mappings and player settings pass between JSON and memory. Key codes are
 * converted both on reading and on writing, and some change on a round trip because several engine
 * codes share one Qt code. The project tests load a minimal project, usually with its own
 * "inputMapping" member, and then save its settings or lay a settings document over it with
 * deserializeConfig. That call may change the current values, while the initial ones from the
 * project file must stay as loaded.
 */
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

constexpr int Key = 32; // keyboard keys are stored with this offset

// Reading and writing are tested apart because they are not inverses: engine codes 93 and 124 both
// write as Qt 65, but Qt 65 reads back only as 93.
TEST(InputMapping, KeyCodesConvertBetweenQtInFilesAndEngineInMemory) {
    // Codes within a run move by a fixed distance: 65 to 93 and 93 to 121 both add 28, while 126
    // to 153 adds 27. A row at the end of a run catches a bound that is off by one.
    const struct {
        int file;
        int memory;
    } fromFile[] = {
        {Key + 16777216, Key + 6},  // escape
        {Key + 65, Key + 93},       // Qt A reads as the engine's capital A
        {Key + 16777248, Key + 12}, // shift: the lowest engine code that shares it
        {Key + 16777232, Key + 21}, // home, not the keypad's 36
        {Key + 16777264, Key + 47}, // F1
        {Key + 16777275, Key + 58}, // F12
        {Key + 93, Key + 121},      // end of the run 66-121
        {Key + 126, Key + 153},     // end of the run 150-153
        {Key + 16908293, Key + 165},
        {5, 5}, // below 32: no key
        {31, 31},
        {Key + 12345678, Key + 12345678}, // unknown Qt code stays
    };
    for (const auto& c : fromFile) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(InputMapping::pcInputFromFile(c.file), c.memory);
    }
    // A code without a pair stays as it is, such as 200, but euro gives 31, which lies below Key
    // and so reads back as no key.
    const struct {
        int memory;
        int file;
    } toFile[] = {
        {Key + 6, Key + 16777216}, {Key + 124, Key + 65}, // small a writes as Qt A
        {Key + 93, Key + 65},      {Key + 154, 31},       // euro: no Qt code
        {Key + 31, Key + 31},                             // engine codes 31 to 34 have no pair
        {Key + 200, Key + 200},    {20, 20},
    };
    for (const auto& c : toFile) {
        SCOPED_TRACE(c.memory);
        EXPECT_EQ(InputMapping::pcInputToFile(c.memory), c.file);
    }
}

// The number in the JSON already contains the offset: 16777248 is Key + 16777216, so it reads as
// escape and not as shift, whose bare Qt code is the same number. Writing must give the file's
// number again.
TEST(InputMapping, RowsConvertPcInputWhenReadAndWritten) {
    JsonDocument doc;
    ASSERT_TRUE(JsonReader::parse(
        R"({"id": 4, "system": true, "keyId": 9, "custom1Input": 1, "custom2Input": 2, "diInput": 3,
            "pcInput": 16777248})",
        doc));
    InputMapping* row = InputMapping::create(doc);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getPcInput(), Key + 6);
    EXPECT_TRUE(row->getSystem());

    JsonDocument out;
    JsonValue written = row->serialize(out.GetAllocator());
    const char* order[] = {"id", "system", "keyId", "custom1Input", "custom2Input", "diInput", "pcInput"};
    int i = 0;
    for (auto it = written.MemberBegin(); it != written.MemberEnd(); ++it, ++i) {
        EXPECT_STREQ(it->name.GetString(), order[i]);
    }
    EXPECT_EQ(written["pcInput"].GetInt(), Key + 16777216);

    InputMapping* copy = InputMapping::create(row);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*copy == *row);
    // Shows that operator== looks at diInput and that the copy has its own storage: if both
    // pointers named one object, they would still compare equal.
    copy->setDiInput(99);
    EXPECT_FALSE(*copy == *row);
    // The cast selects the overload that copies from a pointer; a null source must give null, not
    // an empty row.
    EXPECT_EQ(InputMapping::create(static_cast<const InputMapping*>(nullptr)), nullptr);
}

// The mapping of a project whose "inputMapping" member is json.
ProjectData* projectWithMapping(const std::string& json) {
    return loadProject(withMember(minimalProjectText(), "inputMapping", json));
}

// The built-in ids have gaps: 27 exists and 21 does not, although there are 22 keys, so the count
// is no bound for the ids.
TEST(InputMapping, BuiltInOperationKeysWithTheFilesKeysLaidOver) {
    ProjectData* plain = projectWithMapping(R"({"inputMappingList": []})");
    ASSERT_NE(plain, nullptr);
    InputMappingData* keys = plain->getInputMapping();
    EXPECT_EQ(keys->getOperationKeyCount(), 22);
    EXPECT_STREQ(keys->getOperationKey(13)->getName()->getCString(), "Left stick(Up)");
    EXPECT_STREQ(keys->getOperationKey(27)->getName()->getCString(), "CANCEL");
    EXPECT_EQ(keys->getOperationKey(21), nullptr);

    // Id 1 is built in, so the file only renames it, while id 30 is new: 22 + 1 = 23 keys, not 24.
    ProjectData* named = projectWithMapping(
        R"({"inputMappingList": [], "operationKeyList": [{"id": 1, "name": "Jump"}, {"id": 30, "name": "Menu"}]})");
    ASSERT_NE(named, nullptr);
    keys = named->getInputMapping();
    EXPECT_EQ(keys->getOperationKeyCount(), 23);
    EXPECT_STREQ(keys->getOperationKey(1)->getName()->getCString(), "Jump");
    // The dictionary lists its keys in the order they were added, so one that the file adds comes
    // after the built-in ones.
    cocos2d::__Array* ids = keys->getOperationKeyList()->allKeys();
    EXPECT_EQ(static_cast<cocos2d::__Integer*>(ids->getLastObject())->getValue(), 30);
}

TEST(InputMapping, InitialMappingIsADeepCopyThatSettingsNeverTouch) {
    ProjectData* project = projectWithMapping(
        R"({"inputMappingList": [{"id": 1, "system": false, "keyId": 1, "custom1Input": 0, "custom2Input": 0,
            "diInput": 0, "pcInput": 122}, {"id": 2, "system": false, "keyId": 2, "custom1Input": 1,
            "custom2Input": 1, "diInput": 1, "pcInput": 120}]})");
    ASSERT_NE(project, nullptr);
    InputMappingData* current = project->getInputMapping();
    InputMappingData* initial = project->getInitInputMapping();
    // Equal contents at different addresses: a row shared by both mappings would let a later
    // setter call change the initial values too.
    ASSERT_NE(current->getInputMapping(1), initial->getInputMapping(1));
    EXPECT_TRUE(*current->getInputMapping(1) == *initial->getInputMapping(1));
    EXPECT_NE(current->getOperationKey(1), initial->getOperationKey(1));

    current->getInputMapping(1)->setPcInput(Key + 40);
    EXPECT_EQ(initial->getInputMapping(1)->getPcInput(), InputMapping::pcInputFromFile(122));

    // A settings file with fewer rows leaves only its rows; the initial copy keeps the project's.
    JsonDocument config;
    // The pcInput 97 is Key + 65 and reads as Key + 93. These settings name no operation keys, and
    // the 22 must survive the change of rows.
    ASSERT_TRUE(JsonReader::parse(R"({"inputMapping": {"inputMappingList": [{"id": 2, "system": false,
        "keyId": 2, "custom1Input": 5, "custom2Input": 5, "diInput": 5, "pcInput": 97}]}})",
                                  config));
    project->deserializeConfig(config);
    EXPECT_EQ(current->getInputMappingCount(), 1);
    EXPECT_EQ(current->getInputMapping(2)->getPcInput(), Key + 93);
    EXPECT_EQ(initial->getInputMappingCount(), 2);
    EXPECT_EQ(current->getOperationKeyCount(), 22);
}

TEST(SettingsFile, RoundTripKeepsEverythingButSharedKeyCodes) {
    UserLanguageGuard language("C");
    ProjectData* project = loadProject(withMember(
        withMember(minimalProjectText(), "gameInformation",
                   R"({"title": "", "author": "", "genre": "", "description": "", "mainLanguage": "en_US",
                       "language": ["en_US", "ja_JP"]})"),
        "inputMapping",
        R"({"inputMappingList": [{"id": 7, "system": true, "keyId": 3, "custom1Input": 1, "custom2Input": 2,
            "diInput": 3, "pcInput": 4}]})"));
    ASSERT_NE(project, nullptr);
    project->setScreenSettings(1);
    project->setMagnifyWindow(true);
    project->setWindowMagnification(3);
    project->getGameInformation()->setMainLanguage(cocos2d::__String::create("ja_JP"));
    project->getSoundSetting()->setBgmVolume(11);
    project->getSoundSetting()->setSeVolume(22);
    project->getSoundSetting()->setVoiceVolume(33);
    // Small a shares its Qt code with capital A, so it is saved as Key + 65 and comes back as Key
    // + 93, as the last check expects.
    project->getInputMapping()->getInputMapping(7)->setPcInput(Key + 124);

    JsonDocument config = project->serializeConfig();
    const char* order[] = {"displayData", "soundData", "inputMapping"};
    int i = 0;
    for (auto it = config.MemberBegin(); it != config.MemberEnd(); ++it, ++i) {
        EXPECT_STREQ(it->name.GetString(), order[i]);
    }
    // The language is saved as its index in the project's language list, so the project that reads
    // it back needs the same order.
    EXPECT_EQ(config["displayData"]["language"].GetInt(), 1);

    ProjectData* fresh = loadProject(withMember(
        withMember(
            minimalProjectText(), "gameInformation",
            R"({"title": "", "author": "", "genre": "", "description": "", "language": ["en_US", "ja_JP"]})"),
        "inputMapping", R"({"inputMappingList": []})"));
    ASSERT_NE(fresh, nullptr);
    fresh->deserializeConfig(config);
    EXPECT_EQ(fresh->getScreenSettings(), 1);
    EXPECT_TRUE(fresh->getMagnifyWindow());
    EXPECT_EQ(fresh->getWindowMagnification(), 3);
    EXPECT_STREQ(fresh->getGameInformation()->getMainLanguage()->getCString(), "ja_JP");
    EXPECT_STREQ(fresh->getGameInformation()->getInitMainLanguage()->getCString(), "en_US");
    EXPECT_EQ(fresh->getInitScreenSettings(), 0);
    EXPECT_EQ(fresh->getSoundSetting()->getBgmVolume(), 11);
    EXPECT_EQ(fresh->getSoundSetting()->getVoiceVolume(), 33);
    EXPECT_EQ(fresh->getSoundSetting()->getInitBgmVolume(), 70);
    InputMapping* row = fresh->getInputMapping()->getInputMapping(7);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->getSystem());
    EXPECT_EQ(row->getDiInput(), 3);
    EXPECT_EQ(row->getPcInput(), Key + 93);
}

// A language that the list lacks has no index, so -1 is saved. The next test reads -1 back and
// expects the main language to stay.
TEST(SettingsFile, MainLanguageOutsideTheListIsSavedAsMinusOne) {
    UserLanguageGuard language("C");
    ProjectData* project = loadProject(minimalProjectText());
    ASSERT_NE(project, nullptr);
    project->getGameInformation()->setMainLanguage(cocos2d::__String::create("fr_FR"));
    EXPECT_EQ(project->serializeConfig()["displayData"]["language"].GetInt(), -1);
}

TEST(SettingsFile, MissingOrBadMembersLeaveTheSettingsAsTheyAre) {
    // Kind and range both count: 1.5 is no screen setting, 1 is no flag, a magnification below 1
    // is refused, and languages 9 and -1 lie outside the list. Without a proper row list, the
    // mapping must keep the project's row.
    const char* configs[] = {
        "{}",
        "[]",
        R"({"displayData": 5, "soundData": "x", "inputMapping": []})",
        R"({"displayData": {"screenSettings": 1.5, "magnifyWindow": 1, "windowMagnification": 0, "language": 9}})",
        R"({"displayData": {"windowMagnification": -3, "language": -1}, "inputMapping": {}})",
        R"({"soundData": {"bgmVolume": "loud"}, "inputMapping": {"inputMappingList": {}}})",
    };
    for (const char* text : configs) {
        SCOPED_TRACE(text);
        ProjectData* project =
            projectWithMapping(R"({"inputMappingList": [{"id": 1, "system": false, "keyId": 1,
            "custom1Input": 0, "custom2Input": 0, "diInput": 0, "pcInput": 122}]})");
        ASSERT_NE(project, nullptr);
        JsonDocument config;
        ASSERT_TRUE(JsonReader::parse(text, config));
        project->deserializeConfig(config);
        EXPECT_EQ(project->getScreenSettings(), 0);
        EXPECT_FALSE(project->getMagnifyWindow());
        EXPECT_EQ(project->getWindowMagnification(), 1);
        EXPECT_STREQ(project->getGameInformation()->getMainLanguage()->getCString(), "en_US");
        EXPECT_EQ(project->getSoundSetting()->getBgmVolume(), 70);
        EXPECT_EQ(project->getInputMapping()->getInputMappingCount(), 1);
    }
}

TEST(SettingsFile, KeyRowsPastWhatTheMappingHoldsAreIgnoredWithOneLine) {
    // Rows with ids 1..n over the 22 built-in keys, as a damaged or hostile settings file may hold them.
    auto config = [](size_t n) {
        std::string text = R"({"inputMapping": {"inputMappingList": [)";
        // Ids run from 1 to n without gaps, so an id tells whether its row was kept. The keyId
        // stays within 1 to 20: row 19 gives 20, row 20 gives 1.
        for (size_t i = 1; i <= n; ++i) {
            text += (i > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(i) +
                    R"(, "system": false, "keyId": )" + std::to_string(i % 20 + 1) +
                    R"(, "custom1Input": 1, "custom2Input": 2, "diInput": 3, "pcInput": 4})";
        }
        return text + "]}}";
    };
    const size_t limit = InputMappingData::kMaxRows;
    // Exactly limit rows must load silently, one more must drop a row, and twenty times as many
    // must still log a single line.
    const struct {
        size_t rows;
        size_t held;
        bool logged;
    } cases[] = {{3, 3, false}, {limit, limit, false}, {limit + 1, limit, true}, {limit * 20, limit, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        ProjectData* project = projectWithMapping(R"({"inputMappingList": []})");
        ASSERT_NE(project, nullptr);
        JsonDocument doc;
        ASSERT_TRUE(JsonReader::parse(config(c.rows), doc));
        // Opened after the project is loaded, so that the line count covers deserializeConfig
        // alone.
        LogCapture log;
        project->deserializeConfig(doc);
        InputMappingData* mapping = project->getInputMapping();
        EXPECT_EQ(static_cast<size_t>(mapping->getInputMappingCount()), c.held);
        // the first rows are the ones kept
        ASSERT_NE(mapping->getInputMapping(static_cast<unsigned int>(c.held)), nullptr);
        // With limit + 1 rows this is the id of the dropped row; with 3 rows it is 4, which the
        // file never had.
        EXPECT_EQ(mapping->getInputMapping(static_cast<unsigned int>(c.held + 1)), nullptr);
        EXPECT_EQ(log.lines.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_TRUE(log.contains(std::to_string(c.rows) + " rows")) << log.lines[0];
        }
    }
}

} // namespace
