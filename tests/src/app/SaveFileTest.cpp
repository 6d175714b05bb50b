// Save files: the load bits, slots, damaged files, a writer killed at random moments, and save/load round
// trips through the request switches of the sample game.
#include "app/SaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "app/ActionLog.h"
#include "app/GameManager.h"
#include "2d/Camera.h"
#include "scene/Camera.h"
#include "data/JsonReader.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"
#include "effects/Shader.h"
#include "platform/FileUtils.h"
#include "support/PlayHarness.h"
#include "system/Random.h"

using rimo::LoadTargets;
using rimo::SaveFileRead;
using rimo::data::PlayData;

namespace save_file_test {

const std::string kValidSave = R"({"sceneData": {"sceneId": 1, "bgmId": -1, "bgmLoop": 0},
    "playData": {"switchList": [], "variableList": [], "objectList": []}, "playerDataList": {},
    "initObjDataList": [], "initEndTakeoverObjList": [], "scriptPluginInternals": "{}"})";

SaveFileRead readFile(const std::string& path) {
    rimo::data::JsonDocument document;
    return rimo::readSaveFile(path, document);
}

} // namespace save_file_test
using namespace save_file_test;

TEST(SaveFile, EachLoadBitSelectsItsOwnTarget) {
    struct Case {
        int bit;
        bool variables, switches, scene, objects;
    };
    const Case cases[] = {
        {1, true, false, false, false}, {2, false, true, false, false}, {4, false, false, true, false},
        {8, false, false, false, true}, {15, true, true, true, true},   {0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        const LoadTargets t = rimo::loadTargetsFromBits(c.bit);
        EXPECT_EQ(t.variables, c.variables);
        EXPECT_EQ(t.switches, c.switches);
        EXPECT_EQ(t.scene, c.scene);
        EXPECT_EQ(t.objects, c.objects);
    }
}

TEST(SaveFile, SlotsTruncateTowardZeroAndNonNumbersNameNoSlot) {
    struct Case {
        double value;
        bool ok;
        int slot;
    };
    const Case cases[] = {{2.9, true, 2},
                          {-1.5, true, -1},
                          {0.0, true, 0},
                          {std::nan(""), false, 0},
                          {std::numeric_limits<double>::infinity(), false, 0},
                          {1e20, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int slot = 0;
        EXPECT_EQ(rimo::saveSlotFromValue(c.value, slot), c.ok);
        if (c.ok) {
            EXPECT_EQ(slot, c.slot);
        }
    }
    EXPECT_EQ(rimo::saveFileName(-1), "play_-1.json");
}

TEST(SaveFile, DamagedFilesReadAsDamagedAndMissingOnesAsMissing) {
    TempFolder folder("savefile-damaged");
    struct Case {
        const char* name;
        std::string text;
        SaveFileRead expected;
    };
    const Case cases[] = {
        {"valid", kValidSave, SaveFileRead::kOk},
        {"empty", "", SaveFileRead::kDamaged},
        {"truncated", kValidSave.substr(0, kValidSave.size() / 2), SaveFileRead::kDamaged},
        {"garbage", std::string("\x01\xff\x7b garbage \x00 here", 17), SaveFileRead::kDamaged},
        {"an array", "[1, 2]", SaveFileRead::kDamaged},
        {"playData a number", R"({"sceneData": {"sceneId": 1}, "playData": 3})", SaveFileRead::kDamaged},
        {"sceneId a text", R"({"sceneData": {"sceneId": "1"}, "playData": {}})", SaveFileRead::kDamaged},
        {"no sceneData", R"({"playData": {}})", SaveFileRead::kDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder::write(folder / "play_1.json", c.text);
        EXPECT_EQ(readFile(folder / "play_1.json"), c.expected);
    }
    EXPECT_EQ(readFile(folder / "play_2.json"), SaveFileRead::kMissing);
}

// A file is read in pieces of 64 KiB: a save reads the same whatever of it falls across the end of a piece,
// white space, names, numbers or texts, and what follows the document is seen at any place.
TEST(SaveFile, ASaveReadsTheSameWhereverItsPiecesEnd) {
    TempFolder folder("savefile-pieces");
    constexpr size_t kPiece = 1 << 16;
    rimo::data::JsonDocument whole;
    ASSERT_TRUE(rimo::data::JsonReader::parse(kValidSave, whole));
    for (size_t lead = kPiece - kValidSave.size(); lead <= kPiece + 1; ++lead) {
        SCOPED_TRACE(lead);
        const std::string text = std::string(lead, ' ') + kValidSave;
        TempFolder::write(folder / "play_1.json", text);
        rimo::data::JsonDocument read;
        ASSERT_EQ(rimo::readSaveFile(folder / "play_1.json", read), SaveFileRead::kOk);
        EXPECT_TRUE(read == whole);
        // Something after the document, at the end of a piece or past it, makes the file no save.
        for (const std::string& after : {std::string("x"), std::string(kPiece - text.size() % kPiece, '\n') + "x"}) {
            TempFolder::write(folder / "play_1.json", text + after);
            EXPECT_EQ(readFile(folder / "play_1.json"), SaveFileRead::kDamaged);
        }
    }
}

// An object's own switches and variables, wherever its record stands (object, player and take-over
// records, object states of the play state), are kept up to what a game can use, each list on its own:
// the first ones of an over-long list, a short list beside it whole, and one line for each kind dropped.
// A list a record holds that no load reads is left out unread, with a line of its own.
TEST(SaveFile, AnObjectsOwnListsKeepWhatAGameCanUse) {
    TempFolder folder("savefile-own-lists");
    constexpr int kMax = rimo::kMaxCommonRecords;
    constexpr int kExtraSwitches = 5, kExtraVariables = 7, kExtraOther = 3;
    auto list = [](int count, const char* value) {
        std::string text = "[";
        for (int i = 0; i < count; ++i)
            text += std::string(i ? "," : "") + R"({"id": )" + std::to_string(i + 1) + R"(, "value": )" + value + "}";
        return text + "]";
    };
    const std::string longData = R"({"id": 2, "switchList": )" + list(kMax + kExtraSwitches, "true") +
                                 R"(, "variableList": )" + list(kMax + kExtraVariables, "1.5") +
                                 R"(, "other": )" + list(kMax + kExtraOther, "0") + "}";
    const std::string shortData =
        R"({"id": 2, "switchList": )" + list(3, "true") + R"(, "variableList": )" + list(4, "1.5") + "}";
    struct Case {
        const char* where;
        std::string save;
        std::vector<const char*> longPath, shortPath; // to the play data of the long and the short record
    };
    auto record = [](const std::string& play) { return R"({"id": 2, "layerId": 1, "playData": )" + play + "}"; };
    const std::string head = R"({"sceneData": {"sceneId": 1}, )";
    const Case cases[] = {
        {"object records", head + R"("playData": {}, "initObjDataList": [)" + record(longData) + "," + record(shortData) + "]}",
         {"initObjDataList", "0", "playData"}, {"initObjDataList", "1", "playData"}},
        {"take-over records",
         head + R"("playData": {}, "initEndTakeoverObjList": [)" + record(shortData) + "," + record(longData) + "]}",
         {"initEndTakeoverObjList", "1", "playData"}, {"initEndTakeoverObjList", "0", "playData"}},
        {"player records",
         head + R"("playData": {}, "playerDataList": {"instance1": )" + record(longData) + R"(, "instance2": )" +
             record(shortData) + "}}",
         {"playerDataList", "instance1", "playData"}, {"playerDataList", "instance2", "playData"}},
        {"object states", head + R"("playData": {"objectList": [)" + longData + "," + shortData + "]}}",
         {"playData", "objectList", "0"}, {"playData", "objectList", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TempFolder::write(folder / "play_1.json", c.save);
        rimo::data::JsonDocument document;
        std::vector<std::string> dropped;
        ASSERT_EQ(rimo::readSaveFile(folder / "play_1.json", document, nullptr, &dropped), SaveFileRead::kOk);
        auto at = [&](const std::vector<const char*>& path) {
            rimo::data::JsonReader value(document);
            for (const char* step : path)
                value = value.isArray() ? value.at(std::stoul(step)) : value[step];
            return value;
        };
        const rimo::data::JsonReader kept = at(c.longPath), whole = at(c.shortPath);
        ASSERT_EQ(kept["switchList"].size(), static_cast<size_t>(kMax));
        ASSERT_EQ(kept["variableList"].size(), static_cast<size_t>(kMax));
        EXPECT_EQ(kept["switchList"].at(kMax - 1).readInt("id"), kMax);
        EXPECT_EQ(kept["variableList"].at(0).readDouble("value"), 1.5);
        EXPECT_FALSE(kept.has("other"));
        EXPECT_EQ(whole["switchList"].size(), 3u);
        EXPECT_EQ(whole["variableList"].size(), 4u);
        const std::vector<std::string> lines = {
            std::to_string(kExtraSwitches) + " switches of saved objects beyond " + std::to_string(kMax) +
                " an object were dropped",
            std::to_string(kExtraVariables) + " variables of saved objects beyond " + std::to_string(kMax) +
                " an object were dropped",
            "1 values that no load reads (\"other\") were left out unread"};
        EXPECT_EQ(dropped, lines);
    }
}

// What no load reads costs a read nothing, however large: a member the writer doesn't write (at the top, in
// a record, in its play data, nested lists in it) and an array or object where the writer writes a number
// are left out unread, and one line says how many and names the first. The memory the read takes is
// counted in bytes of the document.
TEST(SaveFile, WhatNoLoadReadsIsLeftOutUnreadAndSaidInOneLine) {
    TempFolder folder("savefile-unread");
    std::string big = "[";
    for (int i = 0; i < 400000; ++i) big += (i ? ",[" : "[") + std::to_string(i) + ", {\"a\": 1}]";
    big += "]";
    TempFolder::write(folder / "play_1.json",
                      R"({"sceneData": {"sceneId": 1, "extra": )" + big + R"(}, "junk": )" + big +
                          R"(, "playData": {"more": )" + big + R"(}, "initObjDataList": [{"id": 2, "layerId": 1,)"
                          R"( "px": )" + big + R"(, "py": 4.5, "other": )" + big + R"(, "playData": {"id": 2,)"
                          R"( "switchList": [{"id": 1, "value": true, "note": )" + big + R"(}], "x": )" + big +
                          "}}]}");
    rimo::data::JsonDocument document;
    std::vector<std::string> dropped;
    ASSERT_EQ(rimo::readSaveFile(folder / "play_1.json", document, nullptr, &dropped), SaveFileRead::kOk);
    const rimo::data::JsonReader root(document);
    EXPECT_FALSE(root.has("junk"));
    EXPECT_FALSE(root["sceneData"].has("extra"));
    EXPECT_FALSE(root["playData"].has("more"));
    const rimo::data::JsonReader record = root["initObjDataList"].at(0);
    EXPECT_TRUE(record["px"].get().IsNull());
    EXPECT_EQ(record.readDouble("py"), 4.5);
    EXPECT_FALSE(record.has("other"));
    EXPECT_FALSE(record["playData"].has("x"));
    EXPECT_TRUE(record["playData"]["switchList"].at(0).readBool("value"));
    EXPECT_FALSE(record["playData"]["switchList"].at(0).has("note"));
    // The file is some 10 MB of unread lists; the document holds a few records.
    EXPECT_LT(document.GetAllocator().Size(), 256u * 1024u);
    EXPECT_EQ(dropped, std::vector<std::string>{"7 values that no load reads (\"extra\", \"junk\", \"more\", ...) "
                                                "were left out unread"});
}

// A file whose lists of what a load reads would take more memory than any save the player writes does
// (numbers without spaces or indentation, each a value of its own) is refused with the reason, before it does.
TEST(SaveFile, AFileThatWouldTakeMoreMemoryThanASaveIsRefused) {
    TempFolder folder("savefile-dense");
    // Object states with switch lists of short entries: the document takes several times the file.
    std::string states;
    for (int i = 0; i < rimo::kMaxPlayObjectRecords; ++i) {
        states += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"switchList":[)";
        for (int j = 0; j < 400; ++j) states += j ? ",{\"id\":1}" : "{\"id\":1}";
        states += "]}";
    }
    TempFolder::write(folder / "play_1.json",
                      R"({"sceneData":{"sceneId":1},"playData":{"objectList":[)" + states + "]}}");
    rimo::data::JsonDocument document;
    std::string why;
    EXPECT_EQ(rimo::readSaveFile(folder / "play_1.json", document, &why), SaveFileRead::kDamaged);
    EXPECT_NE(why.find("MiB of memory"), std::string::npos) << why;
}

// A slot that is a folder, a FIFO, a device or a link loop is named for what it is and never opened (a FIFO would block
// the game); writing to it changes nothing. A write that fails where no file was says nothing was written.
TEST(SaveFile, ASlotThatIsNotAFileIsRefusedAndNamed) {
    TempFolder folder("savefile-kinds");
    rimo::ActionLog::actionLog().setFolders(folder.path(), folder.path());
    rimo::forgetSaveWriteFailures();
    std::filesystem::create_directory(folder / "play_1.json");
    ASSERT_EQ(mkfifo((folder / "play_2.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/null", folder / "play_3.json");
    std::filesystem::create_symlink(folder / "play_5.json", folder / "play_5.json");
    const std::pair<const char*, const char*> cases[] = {{"play_1.json", "a folder"},
                                                         {"play_2.json", "a FIFO"},
                                                         {"play_3.json", "a device"},
                                                         {"play_5.json", "a symbolic link that leads round in a loop"}};
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        rimo::data::JsonDocument document;
        std::string why;
        EXPECT_EQ(rimo::readSaveFile(folder / name, document, &why), SaveFileRead::kNotAFile);
        EXPECT_EQ(why, kind);
        EXPECT_FALSE(rimo::writeSaveFile(folder / name, kValidSave));
        EXPECT_EQ(rimo::saveSlotKind(folder / name), kind);
    }
    EXPECT_FALSE(rimo::writeSaveFile(folder / "no-such-folder/play_4.json", kValidSave));
    rimo::ActionLog::actionLog().close();
    const std::string log = TempFolder::read(folder / "action_log.txt");
    EXPECT_NE(log.find("play_2.json is a FIFO, not a file; nothing was written."), std::string::npos) << log;
    EXPECT_NE(log.find("play_4.json; nothing was written."), std::string::npos) << log;
    rimo::ActionLog::actionLog().setFolders("", "");
}

// A game that saves every few frames into a folder that can't be written (or a slot that is a folder) logs
// one line for it, not one for each attempt; once a save there is written, a new failure is logged again.
TEST(SaveFile, ARepeatedWriteFailureIsLoggedOnceUntilAWriteSucceeds) {
    TempFolder folder("savefile-repeated");
    rimo::ActionLog::actionLog().setFolders(folder.path(), folder.path());
    rimo::forgetSaveWriteFailures();
    std::filesystem::create_directory(folder / "slots");
    std::filesystem::create_directory(folder / "slots/play_9.json");
    auto attempts = [&] {
        for (int n = 0; n < 60; ++n) {
            EXPECT_FALSE(rimo::writeSaveFile(folder / ("gone/play_" + std::to_string(n % 3) + ".json"), kValidSave));
            EXPECT_FALSE(rimo::writeSaveFile(folder / "slots/play_9.json", kValidSave));
        }
    };
    auto count = [&](const std::string& text) {
        rimo::ActionLog::actionLog().close();
        const std::string log = TempFolder::read(folder / "action_log.txt");
        int found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        return found;
    };
    attempts();
    EXPECT_EQ(count("Can't write the save file"), 1);
    EXPECT_EQ(count("play_9.json is a folder"), 1);
    // Written again, then failing again: one more line for the folder.
    std::filesystem::create_directory(folder / "gone");
    EXPECT_TRUE(rimo::writeSaveFile(folder / "gone/play_1.json", kValidSave));
    std::filesystem::remove_all(folder / "gone");
    attempts();
    EXPECT_EQ(count("Can't write the save file"), 2);
    EXPECT_EQ(count("play_9.json is a folder"), 1);
    rimo::ActionLog::actionLog().setFolders("", "");
}

// A child process saves to three slots in a loop and is killed at random moments: every slot then holds
// a whole save (one of those the child wrote) or none, never a torn one.
TEST(SaveFile, AWriterKilledAtAnyMomentLeavesWholeFiles) {
    TempFolder folder("savefile-kill");
    cocos2d::FileUtils::getInstance();
    rimo::srand(29);
    constexpr int kTrials = 300;
    int trialsWithFiles = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        for (int slot = 0; slot < 3; ++slot) std::filesystem::remove(folder / ("play_" + std::to_string(slot) + ".json"));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) {
                // Sizes differ from write to write, so a torn file would show.
                std::string padding(static_cast<size_t>((n * 7919) % 20000), 'x');
                const std::string text = R"({"sceneData": {"sceneId": )" + std::to_string(n) +
                                         R"(}, "playData": {"pad": ")" + padding + R"("}})";
                rimo::writeSaveFile(folder / ("play_" + std::to_string(n % 3) + ".json"), text);
            }
        }
        // The kill comes at a random moment after the child's first whole save.
        for (int waited = 0; waited < 10000 && !std::filesystem::exists(folder / "play_0.json"); ++waited)
            usleep(500);
        usleep(static_cast<useconds_t>(rimo::rand() % 5000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        bool anyFile = false;
        for (int slot = 0; slot < 3; ++slot) {
            SCOPED_TRACE("trial " + std::to_string(trial) + " slot " + std::to_string(slot));
            const SaveFileRead read = readFile(folder / ("play_" + std::to_string(slot) + ".json"));
            ASSERT_NE(read, SaveFileRead::kDamaged);
            anyFile = anyFile || read == SaveFileRead::kOk;
        }
        if (anyFile) ++trialsWithFiles;
    }
    // Every kill came while the child was saving: the trials tested something.
    EXPECT_EQ(trialsWithFiles, kTrials);
}

// ------------------------------------------------------------------------ round trips in the sample game

namespace save_file_test {

constexpr int kCoins = 101;        // common variable
constexpr int kStageCleared = 102; // common switch

class SaveRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start(1))
            << play->error();
    }
    static PlayData* data() { return GameManager::getInstance()->getPlayData(); }
    static void setVariable(int id, double value) { data()->getCommonVariableData(id)->setValue(value); }
    static void setSwitch(int id, bool value) { data()->getCommonSwitchData(id)->setValue(value); }
    static rimo::data::PlayVariableData* objectVariable() {
        rimo::data::PlayObjectData* player = data()->getObjectData(1);
        return player ? player->getVariableData(2000) : nullptr; // the player type's "Score"
    }
    // Turns a request switch on and steps a frame for the game layer to serve it.
    void request(int switchId) {
        setSwitch(switchId, true);
        play->step(1);
        EXPECT_FALSE(play->commonSwitch(switchId)) << "request " << switchId << " is served once";
    }
    std::string slotPath(int slot) { return GameManager::getInstance()->getSaveFilePath(slot); }
    // A load of the slot named leaves the play state and the running scene as they were.
    void expectALoadChangesNothing() {
        setVariable(kCoins, 42);
        rimo::Scene* before = play->scene();
        request(PlayData::LoadFileId);
        play->step(2);
        EXPECT_EQ(play->commonVariable(kCoins), 42);
        EXPECT_EQ(play->scene(), before);
    }

    std::unique_ptr<rimo::test::PlayHarness> play;
};

} // namespace save_file_test

TEST_F(SaveRoundTrip, EachLoadBitRestoresItsOwnPart) {
    ASSERT_NE(objectVariable(), nullptr);
    setVariable(PlayData::FileSlotId, 3.7); // slot 3
    setVariable(kCoins, 12);
    setSwitch(kStageCleared, true);
    objectVariable()->setValue(5);
    request(PlayData::SaveFileId);
    ASSERT_TRUE(std::filesystem::exists(slotPath(3)));

    struct Case {
        int bit;
        bool coins, cleared, object;
    };
    const Case cases[] = {{1, true, false, false}, {2, false, true, false}, {8, false, false, true},
                          {15, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        setVariable(kCoins, 99);
        setSwitch(kStageCleared, false);
        objectVariable()->setValue(77);
        GameManager::getInstance()->setLoadBit(c.bit);
        request(PlayData::LoadFileId);
        play->step(1);
        EXPECT_EQ(play->commonVariable(kCoins), c.coins ? 12 : 99);
        EXPECT_EQ(play->commonSwitch(kStageCleared), c.cleared);
        EXPECT_EQ(objectVariable()->getValue(), c.object ? 5 : 77);
        EXPECT_EQ(GameManager::getInstance()->getLoadBit(), 15);
        ASSERT_NE(play->scene(), nullptr);
    }
    // The saved state holds its own request off: loading it does not save again.
    EXPECT_FALSE(play->commonSwitch(PlayData::SaveFileId));
}

// A save the player wrote, every list of it well under what a load keeps, reads back whole: the filtered
// read holds the very document the file holds, and says nothing was dropped.
TEST_F(SaveRoundTrip, ASaveThePlayerWroteReadsBackWhole) {
    setVariable(PlayData::FileSlotId, 5);
    setVariable(kCoins, 12);
    setSwitch(kStageCleared, true);
    request(PlayData::SaveFileId);
    ASSERT_TRUE(std::filesystem::exists(slotPath(5)));
    rimo::data::JsonDocument filtered, whole;
    std::vector<std::string> dropped;
    ASSERT_EQ(rimo::readSaveFile(slotPath(5), filtered, nullptr, &dropped), SaveFileRead::kOk);
    ASSERT_TRUE(rimo::data::JsonReader::parse(cocos2d::FileUtils::getInstance()->getStringFromFile(slotPath(5)),
                                              whole));
    EXPECT_TRUE(dropped.empty()) << dropped.front();
    // The save has records with lists of their own, or the comparison shows little.
    const rimo::data::JsonReader objects = rimo::data::JsonReader(whole)["playData"]["objectList"];
    ASSERT_GT(objects.size(), 0u);
    EXPECT_TRUE(filtered == whole);
}

TEST_F(SaveRoundTrip, ADamagedSaveLoadsNothingAndTheGameGoesOn) {
    setVariable(PlayData::FileSlotId, 4);
    const char* damaged[] = {"", "{\"sceneData\": {\"sceneId\": 1}, \"playData\": {\"switchList\": [",
                             "not json at all", "{\"sceneData\": [], \"playData\": {}}"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        std::filesystem::create_directories(std::filesystem::path(slotPath(4)).parent_path());
        TempFolder::write(slotPath(4), text);
        EXPECT_FALSE(GameManager::getInstance()->isExistsSaveData());
        expectALoadChangesNothing();
    }
}

// Saves that no game writes: a scene the game lacks or its menu-only scene, lists of the wrong JSON types,
// a slot that is a symbolic link leading round in a loop. Each is named in one line of the log, and the game
// goes on where it was.
TEST_F(SaveRoundTrip, ASaveNoGameWritesIsNamedInOneLineAndLoadsNothing) {
    setVariable(PlayData::FileSlotId, 6);
    const std::string path = slotPath(6);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto save = [](const std::string& sceneData, const std::string& rest) {
        return R"({"sceneData": {"sceneId": 1)" + sceneData + R"(}, "playData": {"switchList": []})" + rest + "}";
    };
    const std::string cases[] = {
        R"({"sceneData": {"sceneId": -7}, "playData": {}})",
        R"({"sceneData": {"sceneId": 99999999}, "playData": {}})",
        save("", R"(, "initObjDataList": {"a": {"id": 1}})"),
        save("", R"(, "initObjDataList": [1, {"id": 1}])"),
        save("", R"(, "initEndTakeoverObjList": "none")"),
        save("", R"(, "initEndTakeoverObjList": [null])"),
        save("", R"(, "playerDataList": [])"),
        save("", R"(, "playerDataList": {"instance1": 5})"),
        R"({"sceneData": {"sceneId": 1}, "playData": {"switchList": {"1": true}}})",
        R"({"sceneData": {"sceneId": 1}, "playData": {"objectList": 5}})",
        R"({"sceneData": {"sceneId": 1}, "playData": {"variableList": ["x"]}})",
        save(R"(, "bgShaderList": {})", ""),
        save(R"(, "sceneLayerEffectList": 3)", ""),
        save(R"(, "sceneLayerEffectList": {"layer1": [7]})", ""),
        "loop", "", "truncated",
        // Lists of the wrong kinds inside records and object states.
        save("", R"(, "initObjDataList": [{"id": 1, "layerId": 1, "playData": {"id": 1, "switchList": [1, 2, 3]}}])"),
        save("", R"(, "initObjDataList": [{"id": 2, "layerId": 1, "playData": {"id": 2, "switchList": 4}}])"),
        save("", R"(, "initObjDataList": [{"id": 2, "layerId": 1, "playData": 3}])"),
        save("", R"(, "initEndTakeoverObjList": [{"id": 1, "playData": {"id": 1, "variableList": [[1], {"id": 1}]}}])"),
        save("", R"(, "initEndTakeoverObjList": [{"id": 2, "playData": []}])"),
        save("", R"(, "playerDataList": {"instance1": {"objectId": 1, "playData": {"variableList": [null]}}})"),
        R"({"sceneData": {"sceneId": 1}, "playData": {"objectList": [{"id": 1, "variableList": [true, "x", 3]}]}})",
        R"({"sceneData": {"sceneId": 1}, "playData": {"objectList": [{"id": 1, "switchList": {"1": {}}}]}})"};
    // A save the game wrote, cut in the middle.
    request(PlayData::SaveFileId);
    const std::string whole = TempFolder::read(path);
    ASSERT_GT(whole.size(), 100u);
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        std::filesystem::remove(path);
        if (text == "loop")
            std::filesystem::create_symlink(path, path);
        else
            TempFolder::write(path, text == "truncated" ? whole.substr(0, whole.size() / 2) : text);
        const std::string logBefore = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
        expectALoadChangesNothing();
        const std::string log = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
        const std::string added = log.substr(std::min(logBefore.size(), log.size()));
        // One line in all (the link scripts, which this game runs without a script engine, aside), and it
        // names the slot's file.
        std::istringstream lines(added);
        int said = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.find("Runtime error in linkConditionScript") == std::string::npos) ++said;
        EXPECT_EQ(said, 1) << added;
        EXPECT_NE(added.find(path), std::string::npos) << added;
    }
    // The game goes on: the next save and load through the requests work as ever.
    std::filesystem::remove(path);
    setVariable(kCoins, 5);
    request(PlayData::SaveFileId);
    setVariable(kCoins, 9);
    GameManager::getInstance()->setLoadBit(15);
    request(PlayData::LoadFileId);
    play->step(2);
    EXPECT_EQ(play->commonVariable(kCoins), 5);
    ASSERT_NE(play->scene(), nullptr);
    std::filesystem::remove(path);
}

// A load in place (without the scene bit) reads no scene: a save naming a scene the game lacks, or the menu
// scene, still gives the variables, the switches and (with bit 8) the objects' states back into the running
// scene, as a save of the running scene does, and nothing is said. With the scene bit the same file is
// refused (ASaveNoGameWritesIsNamedInOneLineAndLoadsNothing).
TEST_F(SaveRoundTrip, ALoadInPlaceTakesTheStateOfASaveWhoseSceneIsNotToBeHad) {
    setVariable(PlayData::FileSlotId, 10);
    setVariable(kCoins, 12);
    setSwitch(kStageCleared, true);
    rimo::Object* walker = play->findObject("Walker");
    ASSERT_NE(walker, nullptr);
    const int walkerInstance = walker->getInstanceId();
    walker->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(1);
    request(PlayData::SaveFileId);
    const std::string saved = TempFolder::read(slotPath(10));
    const std::string sceneId = "\"sceneId\": 1,";
    const size_t at = saved.find(sceneId);
    ASSERT_NE(at, std::string::npos);
    // Bits 1 and 2 (the common variables and switches), then with 8 (the objects' states) too.
    for (int bits : {3, 11}) {
        for (const char* scene : {"1", "-7", "4242", "99999999"}) {
            SCOPED_TRACE(std::string(scene) + " with the load bits " + std::to_string(bits));
            TempFolder::write(slotPath(10), saved.substr(0, at) + "\"sceneId\": " + scene + "," +
                                                saved.substr(at + sceneId.size()));
            setVariable(kCoins, 99);
            setSwitch(kStageCleared, false);
            walker = play->findObjectByInstance(walkerInstance);
            ASSERT_NE(walker, nullptr);
            walker->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(2);
            rimo::Scene* running = play->scene();
            const std::string logBefore = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
            GameManager::getInstance()->setLoadBit(bits);
            request(PlayData::LoadFileId);
            play->step(1);
            EXPECT_EQ(play->commonVariable(kCoins), 12);
            EXPECT_TRUE(play->commonSwitch(kStageCleared));
            EXPECT_EQ(play->scene(), running);
            walker = play->findObjectByInstance(walkerInstance);
            ASSERT_NE(walker, nullptr);
            EXPECT_EQ(play->objectVariable(walker, rimo::data::HPId), bits & 8 ? 1.0 : 2.0);
            EXPECT_EQ(GameManager::getInstance()->getLoadBit(), 15);
            const std::string log = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
            std::istringstream added(log.substr(std::min(logBefore.size(), log.size())));
            for (std::string line; std::getline(added, line);) // the link scripts of this script-less run aside
                EXPECT_NE(line.find("Runtime error in linkConditionScript"), std::string::npos) << line;
        }
    }
}

// A load restores the file its request found: the file written over between the request and the load (a
// second later, behind the fade, or at the start of the next frame) does not change what is loaded.
TEST_F(SaveRoundTrip, ALoadRestoresTheFileAsItsRequestFoundIt) {
    setVariable(PlayData::FileSlotId, 7);
    setVariable(kCoins, 12);
    request(PlayData::SaveFileId);
    setVariable(kCoins, 55);
    request(PlayData::SaveFileId);
    const std::string second = TempFolder::read(slotPath(7));
    setVariable(kCoins, 12);
    request(PlayData::SaveFileId);
    for (int bits : {1, 15}) {
        SCOPED_TRACE(bits);
        setVariable(kCoins, 99);
        GameManager::getInstance()->setLoadBit(bits);
        request(PlayData::LoadFileId);
        const std::string first = TempFolder::read(slotPath(7));
        TempFolder::write(slotPath(7), second);
        play->step(150);
        EXPECT_EQ(play->commonVariable(kCoins), 12);
        TempFolder::write(slotPath(7), first);
    }
}

TEST_F(SaveRoundTrip, CopyAndDeleteWorkOnWholeSlots) {
    setVariable(PlayData::FileSlotId, 1);
    setVariable(kCoins, 7);
    request(PlayData::SaveFileId);
    setVariable(PlayData::CopyDestinationFileSlotId, -2);
    request(PlayData::CopyFileId);
    ASSERT_TRUE(std::filesystem::exists(slotPath(-2)));
    EXPECT_EQ(cocos2d::FileUtils::getInstance()->getStringFromFile(slotPath(-2)),
              cocos2d::FileUtils::getInstance()->getStringFromFile(slotPath(1)));

    EXPECT_TRUE(GameManager::getInstance()->isExistsSaveData());
    request(PlayData::DeleteFileId);
    EXPECT_FALSE(std::filesystem::exists(slotPath(1)));
    EXPECT_FALSE(GameManager::getInstance()->isExistsSaveData());
    // Copying a slot that has no file writes nothing; loading it changes nothing.
    setVariable(PlayData::CopyDestinationFileSlotId, 5);
    request(PlayData::CopyFileId);
    EXPECT_FALSE(std::filesystem::exists(slotPath(5)));

    setVariable(PlayData::FileSlotId, -2);
    setVariable(kCoins, 0);
    request(PlayData::LoadFileId);
    play->step(1);
    EXPECT_EQ(play->commonVariable(kCoins), 7);
}

TEST_F(SaveRoundTrip, TheSceneBitBringsTheSavedGravityBack) {
    rimo::SceneGravity* gravity = play->scene()->getSceneGravity();
    ASSERT_NE(gravity, nullptr);
    const cocos2d::Vec2 saved(3.0f, -7.5f);
    gravity->setGravity(saved);
    setVariable(PlayData::FileSlotId, 6);
    request(PlayData::SaveFileId);
    for (int bit : {4, 3}) {
        SCOPED_TRACE(bit);
        play->scene()->getSceneGravity()->setGravity(cocos2d::Vec2(0, -1));
        GameManager::getInstance()->setLoadBit(bit);
        request(PlayData::LoadFileId);
        play->step(1);
        EXPECT_EQ(play->scene()->getSceneGravity()->getGravity(), bit == 4 ? saved : cocos2d::Vec2(0, -1));
    }
}

// A scene number no JSON number holds (a NaN or an infinity of the gravity or a camera rotation) is saved as
// a number the load takes: the save loads, NaN as 0 and an infinity as the largest number of its sign.
TEST_F(SaveRoundTrip, SceneNumbersBeyondJsonAreSavedAsNumbersTheLoadTakes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    rimo::Camera* camera = play->scene()->getCamera();
    ASSERT_TRUE(camera && camera->getCameraRotationZ() && camera->getCameraRotationY());
    play->scene()->getSceneGravity()->setGravity(cocos2d::Vec2(nan, -inf));
    camera->getCameraRotationZ()->setValue(inf, 0.0f);
    camera->getCameraRotationY()->setValue(nan, 0.0f);
    camera->getCameraRotationZ()->update(0.0f);
    camera->getCameraRotationY()->update(0.0f);
    ASSERT_TRUE(std::isinf(camera->getCameraRotationZ()->getValue()));
    setVariable(PlayData::FileSlotId, 8);
    setVariable(kCoins, 12);
    request(PlayData::SaveFileId);
    rimo::data::JsonDocument document;
    ASSERT_EQ(rimo::readSaveFile(slotPath(8), document), rimo::SaveFileRead::kOk);
    const rimo::data::JsonReader scene = rimo::data::JsonReader(document)["sceneData"];
    for (const char* name : {"gravityX", "gravityY", "rotation", "flipX"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(scene[name].isPresent() && scene[name].get().IsDouble());
        EXPECT_TRUE(std::isfinite(scene[name].get().GetDouble()));
    }
    EXPECT_EQ(scene["gravityX"].get().GetDouble(), 0.0);
    EXPECT_EQ(scene["gravityY"].get().GetDouble(), -std::numeric_limits<double>::max());

    setVariable(kCoins, 99);
    play->scene()->getSceneGravity()->setGravity(cocos2d::Vec2(0, -1));
    GameManager::getInstance()->setLoadBit(15);
    request(PlayData::LoadFileId);
    play->step(1);
    EXPECT_EQ(play->commonVariable(kCoins), 12);
    const cocos2d::Vec2 gravity = play->scene()->getSceneGravity()->getGravity();
    EXPECT_EQ(gravity.x, 0.0f);
    EXPECT_LT(gravity.y, -1e30f);
    EXPECT_GT(play->scene()->getCamera()->getCameraRotationZ()->getTargetValue(), 1e30f);
}

TEST_F(SaveRoundTrip, TheSceneBitBringsTheSavedCameraBack) {
    rimo::Camera* camera = play->scene()->getCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->getCamera(), nullptr);
    rimo::CameraRotation* z = camera->getCameraRotationZ();
    rimo::CameraRotation* y = camera->getCameraRotationY();
    rimo::CameraRotation* x = camera->getCameraRotationX();
    ASSERT_TRUE(z && y && x);
    const cocos2d::Vec2 anchor = camera->getCamera()->getAnchorPoint();
    // Each rotation its own value: a crosswise mapping of "rotation", "flipX" and "flipY" shows.
    z->setValue(30.0f, 0.0f);
    y->setValue(180.0f, 0.0f);
    x->setValue(-45.0f, 0.0f);
    camera->getCamera()->setAnchorPoint(cocos2d::Vec2(0.25f, 0.75f));
    play->step(1);
    ASSERT_FLOAT_EQ(z->getValue(), 30.0f);
    setVariable(PlayData::FileSlotId, 7);
    request(PlayData::SaveFileId);
    for (int bit : {4, 3}) {
        SCOPED_TRACE(bit);
        // The running scene is the saved one, so the look is restored into it.
        camera = play->scene()->getCamera();
        camera->getCameraRotationZ()->setValue(0.0f, 0.0f);
        camera->getCameraRotationY()->setValue(0.0f, 0.0f);
        camera->getCameraRotationX()->setValue(0.0f, 0.0f);
        camera->getCamera()->setAnchorPoint(anchor);
        play->step(1);
        GameManager::getInstance()->setLoadBit(bit);
        request(PlayData::LoadFileId);
        play->step(1);
        camera = play->scene()->getCamera();
        const bool restored = bit == 4;
        EXPECT_FLOAT_EQ(camera->getCameraRotationZ()->getTargetValue(), restored ? 30.0f : 0.0f);
        EXPECT_FLOAT_EQ(camera->getCameraRotationY()->getTargetValue(), restored ? 180.0f : 0.0f);
        EXPECT_FLOAT_EQ(camera->getCameraRotationX()->getTargetValue(), restored ? -45.0f : 0.0f);
        EXPECT_EQ(camera->getCamera()->getAnchorPoint(), restored ? cocos2d::Vec2(0.25f, 0.75f) : anchor);
    }
}

TEST_F(SaveRoundTrip, TheSceneBitBringsTheBackgroundsShadersBack) {
    rimo::SceneBackground* background = play->scene()->getSceneBackground();
    ASSERT_NE(background, nullptr);
    background->setShader(rimo::Shader::ColorSepia, 0.5f, 0.0f);
    background->setShader(rimo::Shader::Blur, 0.8f, 0.0f);
    ASSERT_NE(background->getShader(rimo::Shader::Blur), nullptr);
    background->getShader(rimo::Shader::Blur)->getValue()->setIgnored(true);
    play->step(1);
    setVariable(PlayData::FileSlotId, 8);
    request(PlayData::SaveFileId);
    rimo::data::JsonDocument document;
    ASSERT_TRUE(GameManager::getInstance()->getSaveDataFile(document));
    const rimo::data::JsonValue& saved = document["sceneData"]["bgShaderList"];
    ASSERT_TRUE(saved.IsArray());
    ASSERT_EQ(saved.Size(), 2u);
    // An ignored shader is saved at 0 with its flag.
    EXPECT_EQ(saved[1]["kind"].GetInt(), static_cast<int>(rimo::Shader::Blur));
    EXPECT_EQ(saved[1]["value"].GetDouble(), 0.0);
    EXPECT_TRUE(saved[1]["ignored"].GetBool());

    // The scene is rebuilt without them; the load puts them back, the ignored one still ignored.
    GameManager::getInstance()->setLoadBit(15);
    request(PlayData::LoadFileId);
    play->step(1);
    background = play->scene()->getSceneBackground();
    rimo::Shader* sepia = background->getShader(rimo::Shader::ColorSepia);
    rimo::Shader* blur = background->getShader(rimo::Shader::Blur);
    ASSERT_TRUE(sepia && blur);
    EXPECT_FLOAT_EQ(sepia->getValue()->getTarget(), 0.5f);
    EXPECT_FALSE(sepia->getValue()->getIgnored());
    EXPECT_TRUE(blur->getValue()->getIgnored());
}

TEST_F(SaveRoundTrip, TheSceneBitBringsTheLayersShadersBack) {
    rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getRenderTexture(), nullptr);
    layer->setShader(rimo::Shader::ColorSepia, 0.5f, 0.0f);
    play->step(1);
    setVariable(PlayData::FileSlotId, 9);
    request(PlayData::SaveFileId);
    // Without the scene bit the running layer keeps what it has; with it the rebuilt layer gets the saved one.
    layer->removeShader(rimo::Shader::ColorSepia, 0.0f);
    play->step(2);
    ASSERT_EQ(layer->getShader(rimo::Shader::ColorSepia), nullptr);
    for (int bit : {8, 15}) {
        SCOPED_TRACE(bit);
        GameManager::getInstance()->setLoadBit(bit);
        request(PlayData::LoadFileId);
        play->step(1);
        rimo::Shader* sepia = play->scene()->getSceneLayer(1)->getShader(rimo::Shader::ColorSepia);
        if (bit == 8) {
            EXPECT_EQ(sepia, nullptr);
            continue;
        }
        ASSERT_NE(sepia, nullptr);
        EXPECT_FLOAT_EQ(sepia->getValue()->getTarget(), 0.5f);
        EXPECT_FALSE(sepia->getValue()->getIgnored());
    }
}
