// After a load every id the game holds names an object the load made: each player the file holds is played by
// the objects its records hold, each once (of its saved type, id and place, whatever the stage's start points
// placed and whatever type the player had changed into; a second object given a player's number too), the
// players' instance variables (-1 for a player no object plays), each type's single instance, and the carriers
// a hand-made file names (missing, in a loop, itself, by a setting its carrier lacks, twice). Every load ends,
// every instance id names one object, and a save right after loads, one after another, writes the file that
// was loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "SavedRecordTexts.h"
#include "TempFolder.h"
#include "app/GameScene.h"
#include "app/SaveFile.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "data/object/PlaySwitchData.h"
#include "action/ObjectAction.h"
#include "data/object/ObjectCommandData.h"
#include "object/ConnectObject.h"
#include <GLFW/glfw3.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace save_load_ids_test {

using rimo::data::JsonDocument;
using rimo::data::JsonValue;
using rimo::data::PlayData;

class SaveLoadIds : public SceneFixture {
protected:
    static GameManager* manager() { return GameManager::getInstance(); }
    static void setSlot(int slot) {
        manager()->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(slot);
    }
    // Saves by the game's request (served in one frame) and reads the file back.
    void save(JsonDocument& document) {
        manager()->getPlayData()->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
        play->step(1);
        ASSERT_TRUE(manager()->getSaveDataFile(document));
    }
    static void write(JsonDocument& document) {
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        document.Accept(writer);
        const std::string path =
            manager()->getSaveFilePath(static_cast<int>(play_common(PlayData::FileSlotId)));
        TempFolder::write(path, text.GetString());
    }
    static double play_common(int id) { return rimo::test::PlayHarness::commonVariable(id); }
    // Loads by the game's request and steps until the load, faded or not, is over.
    void load(int bits) {
        manager()->setLoadBit(bits);
        manager()->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
        play->step(2);
        for (int i = 0; i < 240 && dynamic_cast<GameScene*>(manager()->getCurrentLayer())->getMoveState(); ++i)
            play->step(1);
        ASSERT_EQ(dynamic_cast<GameScene*>(manager()->getCurrentLayer())->getMoveState(), 0);
        play->step(1);
    }
    // On the stage made afresh, writes a copy of saved as edit changes it to the slot and loads it.
    void loadEdited(const JsonDocument& saved, int sceneId, int slot, const std::function<void(JsonDocument&)>& edit,
                    int bits) {
        manager()->startScene(sceneId);
        play->step(3);
        setSlot(slot);
        JsonDocument file;
        file.CopyFrom(saved, file.GetAllocator());
        edit(file);
        write(file);
        ASSERT_NO_FATAL_FAILURE(load(bits));
    }
    // A record's instance id, in its member and in its play data.
    static void giveId(JsonValue& record, int id) {
        record["instanceId"].SetInt(id);
        for (auto& variable : record["playData"]["variableList"].GetArray())
            if (variable["id"].GetInt() == rimo::data::InstanceIDId) variable["value"].SetDouble(id);
    }
    static int savedVariable(const JsonValue& record, int id) {
        for (const auto& variable : record["playData"]["variableList"].GetArray())
            if (variable["id"].GetInt() == id) return static_cast<int>(variable["value"].GetDouble());
        return 0;
    }
    // Every object of the scene's layers holds an instance id of its own.
    void expectIdsOfTheirOwn() const {
        std::map<int, int> held;
        for (rimo::Object* object : play->objects()) {
            if (object->getSceneData() && object->getSceneData()->getId() == rimo::Scene::MENU_SCENE_ID) continue;
            ++held[object->getInstanceId()];
        }
        for (const auto& id : held) EXPECT_EQ(id.second, 1) << "instance id " << id.first << " held more than once";
    }
    // The file's last record of the type in the objects' list; null when it has none.
    static const JsonValue* lastRecordOf(const JsonDocument& file, int typeId) {
        const JsonValue* found = nullptr;
        for (const auto& record : file["initObjDataList"].GetArray())
            if (record["id"].GetInt() == typeId) found = &record;
        return found;
    }
    std::vector<rimo::Object*> ofType(int typeId) const {
        std::vector<rimo::Object*> out;
        for (rimo::Object* object : play->objects())
            if (static_cast<int>(object->getObjectData()->getId()) == typeId) out.push_back(object);
        return out;
    }
    // Runs a command (its JSON record) as the object's current action would, and steps two frames.
    template <typename Command> void runCommand(rimo::Object* object, const std::string& json) {
        rimo::data::JsonDocument doc;
        ASSERT_TRUE(rimo::data::JsonReader::parse(json, doc));
        cocos2d::RefPtr<rimo::data::ObjectCommandData> command(Command::create(doc));
        ASSERT_NE(command.get(), nullptr);
        object->getCurrentObjectAction()->execCommand(command.get());
        play->step(2);
    }
    std::vector<rimo::Object*> playersOf(int playerId) const {
        std::vector<rimo::Object*> out;
        for (rimo::Object* object : play->objects())
            if (object->getPlayerId() == playerId) out.push_back(object);
        return out;
    }
    // A player changes type as the game's Change Object does it: the new object takes over its variables.
    void change(int playerId, int into) {
        std::vector<rimo::Object*> players = playersOf(playerId);
        ASSERT_FALSE(players.empty());
        runCommand<rimo::data::ObjectCommandObjectChangeData>(
            players.back(), R"({"id": 1, "commandType": 3, "ignored": false, "instanceConfigurable": false, )"
                            R"("objectChange": {"objectId": )" + std::to_string(into) +
                                R"(, "createPosition": 0, "probability": 100, "takeOverVariables": true}})");
    }
    void remove(int playerId) {
        for (rimo::Object* object : playersOf(playerId)) object->removeSelf(false, true);
        play->step(2);
    }
    // Saves right after a load into again, and expects the file loaded, record by record.
    void expectSavedAgain(const JsonDocument& loaded, int bits, JsonDocument& again);
    static std::vector<std::string> playerRecordTexts(const JsonDocument& file);
    // The type's record in the play state (single instance, count).
    static double typeVariable(int typeId, int id) {
        rimo::data::PlayObjectData* type = manager()->getPlayData()->getObjectData(typeId);
        rimo::data::PlayVariableData* variable = type ? type->getVariableData(id) : nullptr;
        return variable ? variable->getValue() : -1.0;
    }
};

// ---------------------------------------------------------------- two players

// Two players on the stage of two start points; the file gives them ids no start point gives (700 and 701).
// Loaded onto the same stage (rebuilt at once), in place, and from the other stage (the fading load), the
// players' instance variables name the restored players, and a save right after each load, one load after
// another, writes the ids the file holds.
TEST_F(SaveLoadIds, TwoPlayersAreNamedByTheirSavedIdsAfterEveryKindOfLoad) {
    constexpr int kFirst = 1, kSecond = 2, kOne = 700, kTwo = 701;
    ASSERT_NE(startFixture("shared-start", 2, 3), nullptr);
    play->step(5);
    ASSERT_EQ(ofType(kFirst).size(), 1u);
    ASSERT_EQ(ofType(kSecond).size(), 1u);
    setSlot(4);
    JsonDocument file;
    ASSERT_NO_FATAL_FAILURE(save(file));
    // The ids the players hold in the file, in each list.
    auto& a = file.GetAllocator();
    JsonValue players(rapidjson::kObjectType);
    for (auto& member : file["playerDataList"].GetObject()) {
        const int type = member.value["objectId"].GetInt();
        const int id = type == kFirst ? kOne : kTwo;
        giveId(member.value, id);
        const std::string name = "instance" + std::to_string(id);
        players.AddMember(JsonValue(name.c_str(), a), JsonValue(member.value, a), a);
    }
    file["playerDataList"] = players;
    int records = 0;
    for (auto& record : file["initObjDataList"].GetArray()) {
        const int type = record["id"].GetInt();
        if (type != kFirst && type != kSecond) continue;
        ++records;
        ASSERT_EQ(savedVariable(record, rimo::data::PlayerIDId), type);
        giveId(record, type == kFirst ? kOne : kTwo);
    }
    ASSERT_EQ(records, 2);
    write(file);

    struct Case {
        const char* what;
        int fromScene; // the stage the load starts on
        int bits;
    };
    const Case cases[] = {
        {"the same stage, rebuilt", 2, 15},
        {"in place", 2, 8},
        {"from the other stage, faded", 1, 15},
        {"the same stage again", 2, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (play->scene()->getSceneData()->getId() != c.fromScene) {
            manager()->startScene(c.fromScene);
            play->step(3);
            ASSERT_EQ(play->scene()->getSceneData()->getId(), c.fromScene);
            setSlot(4);
        }
        ASSERT_NO_FATAL_FAILURE(load(c.bits));
        ASSERT_EQ(play->scene()->getSceneData()->getId(), 2);
        ASSERT_EQ(ofType(kFirst).size(), 1u);
        ASSERT_EQ(ofType(kSecond).size(), 1u);
        EXPECT_EQ(ofType(kFirst)[0]->getInstanceId(), kOne);
        EXPECT_EQ(ofType(kSecond)[0]->getInstanceId(), kTwo);
        EXPECT_EQ(ofType(kFirst)[0]->getPlayerId(), 1);
        EXPECT_EQ(ofType(kSecond)[0]->getPlayerId(), 2);
        EXPECT_EQ(play_common(PlayData::_1PInstanceId), kOne);
        EXPECT_EQ(play_common(PlayData::_2PInstanceId), kTwo);
        expectIdsOfTheirOwn();
        JsonDocument again;
        ASSERT_NO_FATAL_FAILURE(save(again));
        EXPECT_TRUE(again["playerDataList"] == file["playerDataList"]);
        std::vector<int> ids;
        for (const auto& record : again["initObjDataList"].GetArray()) ids.push_back(record["instanceId"].GetInt());
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int>{kOne, kTwo}));
    }
}

// ---------------------------------------------------------------- players, whatever they became

// The records of the players a file holds (object variable 13, from "initObjDataList"), by player.
std::map<int, const JsonValue*> savedPlayers(const JsonDocument& file) {
    std::map<int, const JsonValue*> players;
    for (const auto& record : file["initObjDataList"].GetArray()) {
        for (const auto& variable : record["playData"]["variableList"].GetArray()) {
            const int player = variable["id"].GetInt() == rimo::data::PlayerIDId
                                   ? static_cast<int>(variable["value"].GetDouble())
                                   : 0;
            if (player >= 1 && player <= 4) players.emplace(player, &record);
        }
    }
    return players;
}

// Each object type's switches and variables in a file's play state, one line each. With settled, a type's
// single instance (variable 21) as a load leaves it: the file's when it is 0 or names one of the file's
// objects of the type, else the lowest of them (0 when there is none).
std::vector<std::string> typeStates(const JsonDocument& file, bool settled = false) {
    std::map<int, std::set<int>> saved;
    for (const auto& record : file["initObjDataList"].GetArray())
        saved[record["id"].GetInt()].insert(record["instanceId"].GetInt());
    std::vector<std::string> out;
    for (const auto& type : file["playData"]["objectList"].GetArray()) {
        const int typeId = type["id"].GetInt();
        const std::string prefix = "type " + std::to_string(typeId);
        for (const auto& entry : type["switchList"].GetArray())
            out.push_back(prefix + " switch " + std::to_string(entry["id"].GetInt()) + ": " +
                          (entry["value"].GetBool() ? "on" : "off"));
        for (const auto& entry : type["variableList"].GetArray()) {
            double value = entry["value"].GetDouble();
            const std::set<int>& ids = saved[typeId];
            if (settled && entry["id"].GetInt() == rimo::data::SingleInstanceIDId && value != 0.0 &&
                !ids.count(static_cast<int>(value)))
                value = ids.empty() ? 0.0 : *ids.begin();
            out.push_back(prefix + " variable " + std::to_string(entry["id"].GetInt()) + ": " +
                          std::to_string(value));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The records of the objects' list that play a player, as recordText gives them, sorted.
std::vector<std::string> SaveLoadIds::playerRecordTexts(const JsonDocument& file) {
    std::vector<std::string> out;
    for (const auto& record : file["initObjDataList"].GetArray()) {
        const int player = savedVariable(record, rimo::data::PlayerIDId);
        if (player >= 1 && player <= 4) out.push_back(saved_record_texts::recordText(record));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The player group, and with the objects' target (load bit 8) the objects and the types' states; with the
// players alone, the players' records.
void SaveLoadIds::expectSavedAgain(const JsonDocument& loaded, int bits, JsonDocument& again) {
    ASSERT_NO_FATAL_FAILURE(save(again));
    using namespace saved_record_texts;
    expectSameLines(recordTexts(again["playerDataList"]), recordTexts(loaded["playerDataList"]), "player group");
    if (bits & 8) {
        expectSameLines(recordTexts(again["initObjDataList"]), recordTexts(loaded["initObjDataList"]), "objects");
        expectSameLines(typeStates(again), typeStates(loaded, true), "object types");
    } else {
        expectSameLines(playerRecordTexts(again), playerRecordTexts(loaded), "records of players");
    }
}

struct PlayerCase {
    const char* name;
    const char* game;   // the fixture: one player, two of the same type or of two types
    unsigned int draws; // seeds of the start points' draw (a player alone always draws the first)
    int changed;        // the player that changes into type into (0: none)
    int into;
    int gone;           // the players removed before the save, a bit each (player p: bit p - 1)
};

class SavedPlayers : public SaveLoadIds, public ::testing::WithParamInterface<PlayerCase> {};

constexpr int kBeast = 3;
const PlayerCase kPlayerCases[] = {
    {"OnePlayer", "save-players-one", 1, 0, 0, 0},
    {"OnePlayerChangedIntoABeast", "save-players-one", 1, 1, kBeast, 0},
    {"TwoPlayersOfOneType", "save-players-same", 3, 0, 0, 0},
    {"TwoPlayersOfOneTypePlayer1Gone", "save-players-same", 3, 0, 0, 1},
    {"TwoPlayersOfOneTypePlayer2Gone", "save-players-same", 3, 0, 0, 2},
    {"TwoPlayersOfTwoTypesPlayer1ChangedIntoPlayer2s", "save-players-two", 3, 1, 2, 0},
    {"TwoPlayersOfTwoTypesPlayer2ChangedIntoABeast", "save-players-two", 3, 2, kBeast, 0},
    {"OnePlayerOnLayer2ChangedIntoTheBeastACartCarries", "save-players-deep", 1, 1, kBeast, 0},
    {"FourPlayersOfOneTypeAllButPlayer3Gone", "save-players-four", 3, 0, 0, 0b1011},
    {"FourPlayersOfOneTypePlayer4ChangedIntoABeastPlayers1And2Gone", "save-players-four", 3, 4, kBeast, 0b0011},
};

// Saved on stage B of a game of one player, two of one type, two of two types or four of one type, after the
// players changed or went as each case has it (one a player on layer 2 beside a cart that carries the type it
// became), and loaded back onto stage B made again at once (with the objects, and with the players alone), in
// place onto a stage B whose start points placed their players afresh and onto the stage as the last load left
// it, and from stage A with the fade; over several draws of the start points. After each load, every player the
// file holds is played by exactly one object, of its saved type, instance id, layer and place, named by its
// instance variable; a player it doesn't hold by none, its instance variable naming no object (-1); and a save
// right after the load is the file, record by record.
TEST_P(SavedPlayers, EachComesBackOnceAsItWasAfterEveryKindOfLoad) {
    constexpr int kStageA = 1, kStageB = 2;
    struct Load {
        const char* what;
        int fromScene; // 0: the stage as the last load left it
        int bits;
    };
    const Load loads[] = {
        {"made again at once", kStageB, 15},
        {"in place, onto fresh start points", kStageB, 11},
        {"faded in from stage A", kStageA, 15},
        {"made again at once, again", kStageB, 15},
        {"made again at once, the players alone", kStageB, 7},
        {"in place, onto the stage as the last load left it", 0, 11},
        {"faded in from stage A, again", kStageA, 15},
    };
    const PlayerCase& c = GetParam();
    for (unsigned int seed = 1; seed <= c.draws; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_NE(startFixture(c.game, kStageA, seed), nullptr);
        int playerCount = 0;
        while (playerCount < 4 && !playersOf(playerCount + 1).empty()) ++playerCount;
        auto fresh = [&](int sceneId) {
            if (sceneId == 0) return;
            manager()->startScene(sceneId);
            play->step(3);
            ASSERT_EQ(play->scene()->getSceneData()->getId(), sceneId);
            for (int playerId = 1; playerId <= 4; ++playerId)
                ASSERT_EQ(playersOf(playerId).size(), playerId <= playerCount ? 1u : 0u) << "player " << playerId;
        };
        ASSERT_NO_FATAL_FAILURE(fresh(kStageB));
        if (c.changed) {
            ASSERT_NO_FATAL_FAILURE(change(c.changed, c.into));
        }
        for (int playerId = 1; playerId <= 4; ++playerId) {
            if (c.gone & (1 << (playerId - 1))) {
                ASSERT_NO_FATAL_FAILURE(remove(playerId));
            }
        }
        setSlot(3);
        JsonDocument file;
        ASSERT_NO_FATAL_FAILURE(save(file));
        const std::map<int, const JsonValue*> saved = savedPlayers(file);
        ASSERT_FALSE(playerCount == 1 && saved.count(2));
        // Each load after the first loads the save written right after the one before.
        JsonDocument loaded;
        loaded.CopyFrom(file, loaded.GetAllocator());
        for (const Load& load : loads) {
            SCOPED_TRACE(load.what);
            ASSERT_NO_FATAL_FAILURE(fresh(load.fromScene));
            setSlot(3);
            ASSERT_NO_FATAL_FAILURE(this->load(load.bits));
            ASSERT_EQ(play->scene()->getSceneData()->getId(), kStageB);
            for (int playerId = 1; playerId <= 4; ++playerId) {
                SCOPED_TRACE("player " + std::to_string(playerId));
                const std::vector<rimo::Object*> objects = playersOf(playerId);
                const auto record = saved.find(playerId);
                if (record == saved.end()) {
                    EXPECT_EQ(objects.size(), 0u);
                    EXPECT_EQ(play_common(PlayData::_1PInstanceId + playerId - 1), -1);
                    continue;
                }
                EXPECT_EQ(objects.size(), 1u);
                if (objects.size() != 1) continue;
                const JsonValue& r = *record->second;
                EXPECT_EQ(static_cast<int>(objects[0]->getObjectData()->getId()), r["id"].GetInt());
                EXPECT_EQ(objects[0]->getInstanceId(), r["instanceId"].GetInt());
                EXPECT_EQ(objects[0]->getLayerId(), r["layerId"].GetInt());
                EXPECT_EQ(play->position(objects[0]),
                          cocos2d::Vec2(static_cast<float>(r["px"].GetDouble()),
                                        static_cast<float>(r["py"].GetDouble())));
                EXPECT_EQ(play_common(PlayData::_1PInstanceId + playerId - 1), r["instanceId"].GetInt());
            }
            expectIdsOfTheirOwn();
            JsonDocument again;
            ASSERT_NO_FATAL_FAILURE(expectSavedAgain(loaded, load.bits, again));
            loaded.Swap(again);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedPlayers, ::testing::ValuesIn(kPlayerCases),
                         [](const ::testing::TestParamInfo<PlayerCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- what the game changed after the save

// Stage B saved, then changed by the running game before a load that restores players: in place with the
// objects (bits 8 and 11) and made again with the players alone (bits 7). After each, every player the file
// holds is played by one object, the one its record went onto, and that object answers to its controller;
// nothing else plays it; a free record is on a free object and a carried one on what the cart carries; and
// variable 14 names the player's start point's object.
TEST_F(SaveLoadIds, WhatTheGameChangedAfterTheSaveLeavesEachPlayerOnceAsSaved) {
    static constexpr int kStageB = 2, kFirst = 1, kBeastType = 3;
    auto carriedBeast = [this]() -> rimo::Object* {
        for (rimo::Object* beast : ofType(kBeastType)) {
            auto* connected = dynamic_cast<rimo::ConnectObject*>(beast);
            if (connected && connected->isConnected()) return beast;
        }
        return nullptr;
    };
    auto savedIdOf = [](const JsonDocument& file, int playerId) {
        for (const auto& record : file["initObjDataList"].GetArray())
            if (savedVariable(record, rimo::data::PlayerIDId) == playerId) return record["instanceId"].GetInt();
        return -1;
    };
    struct Row {
        const char* what;
        const char* game;
        std::function<void()> beforeSave, afterSave;
        std::function<void(const JsonDocument&)> check;
    };
    const Row rows[] = {
        {"a player who changed type after the save", "save-players-one", [] {},
         [this] { ASSERT_NO_FATAL_FAILURE(change(1, kBeastType)); },
         [&](const JsonDocument& file) {
             ASSERT_EQ(playersOf(1).size(), 1u);
             EXPECT_EQ(static_cast<int>(playersOf(1)[0]->getObjectData()->getId()), kFirst);
             EXPECT_EQ(playersOf(1)[0]->getInstanceId(), savedIdOf(file, 1));
         }},
        {"a player gone at the save who came back and changed type", "save-players-same",
         [this] { ASSERT_NO_FATAL_FAILURE(remove(2)); },
         [this] {
             manager()->startScene(kStageB);
             play->step(3);
             ASSERT_EQ(playersOf(2).size(), 1u);
             ASSERT_NO_FATAL_FAILURE(change(2, kBeastType));
         },
         [&](const JsonDocument&) {
             EXPECT_EQ(playersOf(2).size(), 0u);
             EXPECT_EQ(play_common(PlayData::_2PInstanceId), -1);
             EXPECT_EQ(playersOf(1).size(), 1u);
         }},
        {"a player on a free beast, the cart's beast mounted after the save", "save-players-deep",
         [this] { ASSERT_NO_FATAL_FAILURE(change(1, kBeastType)); },
         [&] {
             ASSERT_NE(carriedBeast(), nullptr);
             carriedBeast()->getPlayObjectData()->setPlayerId(1);
             for (rimo::Object* beast : ofType(kBeastType))
                 if (beast != carriedBeast()) beast->removeSelf(false, true);
             play->step(2);
         },
         [&](const JsonDocument& file) {
             ASSERT_EQ(playersOf(1).size(), 1u);
             EXPECT_EQ(playersOf(1)[0]->getInstanceId(), savedIdOf(file, 1));
             EXPECT_NE(playersOf(1)[0], carriedBeast());
             ASSERT_NE(carriedBeast(), nullptr);
             EXPECT_EQ(carriedBeast()->getPlayerId(), 0);
         }},
        {"a player mounted on the beast the cart carries", "save-players-deep",
         [&] {
             ASSERT_NO_FATAL_FAILURE(remove(1));
             ASSERT_NE(carriedBeast(), nullptr);
             carriedBeast()->getPlayObjectData()->setPlayerId(1);
             play->step(2);
         },
         [] {},
         [&](const JsonDocument& file) {
             ASSERT_EQ(playersOf(1).size(), 1u);
             EXPECT_EQ(playersOf(1)[0], carriedBeast());
             EXPECT_EQ(playersOf(1)[0]->getInstanceId(), savedIdOf(file, 1));
             EXPECT_TRUE(ofType(kFirst).empty());
         }},
        {"a player of pad 2 who changed type before the save", "save-players-two",
         [this] {
             play->moveAxis(play->frame() + 1, 1, GLFW_GAMEPAD_AXIS_LEFT_X, 0.0f);
             manager()->getPlayData()->getCommonVariableData(PlayData::_2PControllerId)->setValue(2);
             play->step(2);
             ASSERT_NO_FATAL_FAILURE(change(2, kBeastType));
             ASSERT_EQ(playersOf(2).size(), 1u);
             playersOf(2)[0]->getPlayObjectData()->setControllerId(2);
             ASSERT_EQ(playersOf(2)[0]->getControllerId(), 2);
         },
         [] {},
         [this](const JsonDocument&) {
             ASSERT_EQ(playersOf(2).size(), 1u);
             EXPECT_EQ(static_cast<int>(playersOf(2)[0]->getObjectData()->getId()), kBeastType);
             EXPECT_EQ(playersOf(2)[0]->getControllerId(), 2);
         }},
    };
    auto run = [&](const Row& row, int bits) {
        SCOPED_TRACE(std::string(row.what) + ", load bits " + std::to_string(bits));
        ASSERT_NE(startFixture(row.game, kStageB, 1), nullptr);
        play->step(3);
        ASSERT_NO_FATAL_FAILURE(row.beforeSave());
        setSlot(6);
        JsonDocument file;
        ASSERT_NO_FATAL_FAILURE(save(file));
        ASSERT_NO_FATAL_FAILURE(row.afterSave());
        if (bits & 4) {
            // The stage started anew, its players holding the controllers they had.
            double controllers[4];
            for (int i = 0; i < 4; ++i) controllers[i] = play_common(PlayData::_1PControllerId + i);
            manager()->startScene(kStageB);
            play->step(1);
            for (int i = 0; i < 4; ++i)
                manager()->getPlayData()->getCommonVariableData(PlayData::_1PControllerId + i)->setValue(
                    controllers[i]);
            play->step(2);
        }
        setSlot(6);
        ASSERT_NO_FATAL_FAILURE(load(bits));
        ASSERT_NO_FATAL_FAILURE(row.check(file));
        for (int playerId = 1; playerId <= 4; ++playerId) {
            const std::vector<rimo::Object*> objects = playersOf(playerId);
            EXPECT_EQ(play_common(PlayData::_1PInstanceId + playerId - 1),
                      objects.empty() ? -1 : objects[0]->getInstanceId()) << "player " << playerId;
        }
        expectIdsOfTheirOwn();
    };
    for (const Row& row : rows)
        for (const int bits : {8, 11, 7}) run(row, bits);
}

// A placed beast handed player 1 and saved before the player in the file: variable 14 names the player the start
// point placed after every load that restores objects, and a load of the variables alone leaves it as the game
// had it.
TEST_F(SaveLoadIds, APetBeforeThePlayerInTheFileDoesNotTakeThePlayersName) {
    constexpr int kStageB = 2, kFirst = 1, kBeastType = 3;
    for (const int bits : {8, 11, 7, 1}) {
        SCOPED_TRACE("load bits " + std::to_string(bits));
        ASSERT_NE(startFixture("save-players-placed", kStageB, 1), nullptr);
        play->step(3);
        ASSERT_EQ(ofType(kBeastType).size(), 1u);
        ofType(kBeastType)[0]->getPlayObjectData()->setPlayerId(1);
        const int playerId = ofType(kFirst)[0]->getInstanceId();
        setSlot(6);
        JsonDocument file;
        ASSERT_NO_FATAL_FAILURE(save(file));
        auto& list = file["initObjDataList"];
        JsonValue beast;
        for (auto it = list.Begin(); it != list.End(); ++it) {
            if ((*it)["id"].GetInt() != kBeastType) continue;
            beast.CopyFrom(*it, file.GetAllocator());
            list.Erase(it);
            break;
        }
        ASSERT_TRUE(beast.IsObject());
        list.PushBack(JsonValue(rapidjson::kArrayType), file.GetAllocator());
        for (rapidjson::SizeType i = list.Size() - 1; i > 0; --i) list[i] = list[i - 1];
        list[0] = beast;
        write(file);
        manager()->getPlayData()->getCommonVariableData(PlayData::_1PInstanceId)->setValue(4242);
        ASSERT_NO_FATAL_FAILURE(load(bits));
        EXPECT_EQ(play_common(PlayData::_1PInstanceId), bits == 1 ? 4242 : playerId);
    }
}

// ---------------------------------------------------------------- more objects of a player than its own

// Stage B of a one-player game with a placed beast, saved after the game gave player 1's number to a second
// object: a second body of the player that it made, the placed beast beside the player, the placed beast once
// the player was gone (it took the beast over). Loaded back as each case has it, every record of the file comes
// back once (a save right after is the file, record by record; with the players alone, the records of the
// players), every id names one object, and variable 14 names the object of the file's first record of player 1.
TEST_F(SaveLoadIds, EveryRecordOfAPlayerComesBackOnce) {
    constexpr int kStageA = 1, kStageB = 2, kFirst = 1, kBeastType = 3;
    struct Load {
        const char* what;
        int fromScene;
        int bits;
    };
    const Load atOnce{"made again at once", kStageB, 15}, inPlace{"in place, onto fresh start points", kStageB, 11},
        faded{"faded in from stage A", kStageA, 15}, alone{"made again at once, the players alone", kStageB, 7};
    struct Case {
        const char* what;
        std::function<void()> give; // on stage B as its start points made it
        std::vector<Load> loads;
    };
    auto handTheBeastOver = [this] {
        ASSERT_EQ(ofType(kBeastType).size(), 1u);
        ofType(kBeastType)[0]->getPlayObjectData()->setPlayerId(1);
    };
    const Case cases[] = {
        {"a second body the player made",
         [this] {
             ASSERT_EQ(playersOf(1).size(), 1u);
             ASSERT_NO_FATAL_FAILURE(runCommand<rimo::data::ObjectCommandObjectCreateData>(
                 playersOf(1)[0], R"({"id": 1, "commandType": 2, "ignored": false, "instanceConfigurable": false, )"
                                  R"("objectCreate": {"objectId": 1, "createPosition": 0, "adjustX": 60, )"
                                  R"("probability": 100}})"));
             ASSERT_EQ(ofType(kFirst).size(), 2u);
             for (rimo::Object* first : ofType(kFirst)) first->getPlayObjectData()->setPlayerId(1);
         },
         {atOnce, inPlace, faded, alone}},
        {"the placed beast handed player 1 beside the player", handTheBeastOver, {atOnce, inPlace}},
        {"the placed beast handed player 1 once the player was gone",
         [&] {
             for (rimo::Object* player : playersOf(1)) player->removeSelf(false, true);
             play->step(2);
             handTheBeastOver();
         },
         {atOnce, inPlace}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(startFixture("save-players-placed", kStageB, 2), nullptr);
        play->step(3);
        ASSERT_NO_FATAL_FAILURE(c.give());
        play->step(2);
        setSlot(9);
        JsonDocument file;
        ASSERT_NO_FATAL_FAILURE(save(file));
        // The file's records of player 1, in its order.
        std::vector<const JsonValue*> ofPlayer1;
        for (const auto& record : file["initObjDataList"].GetArray())
            if (savedVariable(record, rimo::data::PlayerIDId) == 1) ofPlayer1.push_back(&record);
        ASSERT_FALSE(ofPlayer1.empty());
        ASSERT_EQ(ofPlayer1.size(), playersOf(1).size());
        for (const Load& load : c.loads) {
            SCOPED_TRACE(load.what);
            manager()->startScene(load.fromScene);
            play->step(3);
            setSlot(9);
            ASSERT_NO_FATAL_FAILURE(this->load(load.bits));
            ASSERT_EQ(play->scene()->getSceneData()->getId(), kStageB);
            EXPECT_EQ(playersOf(1).size(), ofPlayer1.size());
            EXPECT_EQ(play_common(PlayData::_1PInstanceId), (*ofPlayer1[0])["instanceId"].GetInt());
            expectIdsOfTheirOwn();
            JsonDocument again;
            ASSERT_NO_FATAL_FAILURE(expectSavedAgain(file, load.bits, again));
        }
    }
}

// ---------------------------------------------------------------- hand-made player records

// A save of stage B with its one player, its player's records (in both lists) rewritten as a hand-made file
// might have them. Whatever the load (made again with the objects or the players alone, or in place), every id
// names one object and variable 14 names a player: two records for the player bring back the two objects they
// hold, variable 14 naming the first; otherwise exactly one object plays player 1, the player the stage placed
// when the record's type does not exist or its layer is not there (nothing is lost), the saved player with a
// free id when its id is no int.
TEST_F(SaveLoadIds, AHandMadePlayerRecordLeavesOneObjectPlayingThePlayer) {
    constexpr int kFirst = 1, kStageB = 2;
    ASSERT_NE(startFixture("save-players-one", kStageB, 1), nullptr);
    play->step(3);
    setSlot(5);
    JsonDocument saved;
    ASSERT_NO_FATAL_FAILURE(save(saved));
    const int savedId = static_cast<int>(play_common(PlayData::_1PInstanceId));
    // Each record of player 1 in the file, of either list.
    auto eachPlayerRecord = [](JsonDocument& file, const std::function<void(JsonValue&)>& edit) {
        for (auto& record : file["initObjDataList"].GetArray())
            if (savedVariable(record, rimo::data::PlayerIDId) == 1) edit(record);
        for (auto& member : file["playerDataList"].GetObject())
            if (savedVariable(member.value, rimo::data::PlayerIDId) == 1) edit(member.value);
    };
    struct Case {
        const char* what;
        std::function<void(JsonDocument&)> edit;
        int expectedId; // of the object variable 14 names; 0: any id of its own
        size_t players; // the objects that play player 1 after the load
    };
    const Case cases[] = {
        {"two records for player 1",
         [&](JsonDocument& file) {
             auto& list = file["initObjDataList"];
             for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
                 if (savedVariable(list[i], rimo::data::PlayerIDId) != 1) continue;
                 JsonValue twin(list[i], file.GetAllocator());
                 giveId(twin, 900);
                 twin["px"].SetDouble(twin["px"].GetDouble() + 50.0);
                 list.PushBack(twin, file.GetAllocator());
                 break;
             }
         },
         savedId, 2},
        {"a type that does not exist",
         [&](JsonDocument& file) {
             eachPlayerRecord(file,
                              [](JsonValue& r) { (r.HasMember("id") ? r["id"] : r["objectId"]).SetInt(77); });
         },
         0, 1},
        {"a layer the stage lacks",
         [&](JsonDocument& file) { eachPlayerRecord(file, [](JsonValue& r) { r["layerId"].SetInt(5); }); },
         0, 1},
        {"an id of 1e300",
         [&](JsonDocument& file) {
             eachPlayerRecord(file, [](JsonValue& r) {
                 r["instanceId"].SetDouble(1e300);
                 for (auto& v : r["playData"]["variableList"].GetArray())
                     if (v["id"].GetInt() == rimo::data::InstanceIDId) v["value"].SetDouble(1e300);
             });
         },
         0, 1},
    };
    for (const Case& c : cases) {
        for (const int bits : {15, 7, 11}) {
            SCOPED_TRACE(std::string(c.what) + ", load bits " + std::to_string(bits));
            ASSERT_NO_FATAL_FAILURE(loadEdited(saved, kStageB, 5, c.edit, bits));
            const std::vector<rimo::Object*> players = playersOf(1);
            EXPECT_EQ(players.size(), c.players);
            for (rimo::Object* player : players) {
                EXPECT_EQ(static_cast<int>(player->getObjectData()->getId()), kFirst);
                EXPECT_GT(player->getInstanceId(), 0);
            }
            const double named = play_common(PlayData::_1PInstanceId);
            if (c.expectedId != 0) {
                EXPECT_EQ(named, c.expectedId);
            }
            EXPECT_TRUE(std::any_of(players.begin(), players.end(),
                                    [named](rimo::Object* o) { return o->getInstanceId() == named; }))
                << named;
            expectIdsOfTheirOwn();
        }
    }
}

// ---------------------------------------------------------------- a placed object that played a player

// Stage B of a one-player game saved once its placed beast was handed player 1, then loaded in place onto a
// stage B made afresh, where the game has made a second beast and handed player 1 to it. The placed beast takes
// its own record back (its part's, as a load in place gives every placed object its record), not the beast
// that plays player 1 now: every record's instance id names one object, the placed beast holds its saved id and
// place, and one beast stands for the placed part.
TEST_F(SaveLoadIds, APlacedObjectTakesItsOwnRecordWhileAnotherOfItsTypePlaysThePlayer) {
    constexpr int kStageB = 2, kBeastType = 3;
    constexpr unsigned int kBeastPart = 3;
    for (const int bits : {11, 8}) {
        SCOPED_TRACE("load bits " + std::to_string(bits));
        ASSERT_NE(startFixture("save-players-placed", kStageB, 2), nullptr);
        play->step(3);
        ASSERT_EQ(ofType(kBeastType).size(), 1u);
        ofType(kBeastType)[0]->getPlayObjectData()->setPlayerId(1);
        play->step(2);
        setSlot(9);
        JsonDocument file;
        ASSERT_NO_FATAL_FAILURE(save(file));
        const JsonValue* beastRecord = lastRecordOf(file, kBeastType);
        ASSERT_NE(beastRecord, nullptr);
        ASSERT_EQ((*beastRecord)["scenePartsId"].GetUint(), kBeastPart);

        manager()->startScene(kStageB);
        play->step(3);
        ASSERT_EQ(ofType(kBeastType).size(), 1u);
        cocos2d::RefPtr<rimo::Object> placed(ofType(kBeastType)[0]);
        ASSERT_EQ(placed->getPlayerId(), 0);
        ASSERT_EQ(playersOf(1).size(), 1u);
        ASSERT_NO_FATAL_FAILURE(runCommand<rimo::data::ObjectCommandObjectCreateData>(
            playersOf(1)[0], R"({"id": 1, "commandType": 2, "ignored": false, "instanceConfigurable": false, )"
                             R"("objectCreate": {"objectId": 3, "createPosition": 0, "adjustX": -80, )"
                             R"("probability": 100}})"));
        ASSERT_EQ(ofType(kBeastType).size(), 2u);
        for (rimo::Object* beast : ofType(kBeastType))
            if (beast != placed.get()) beast->getPlayObjectData()->setPlayerId(1);
        setSlot(9);
        ASSERT_NO_FATAL_FAILURE(load(bits));

        EXPECT_EQ(placed->getInstanceId(), (*beastRecord)["instanceId"].GetInt());
        EXPECT_EQ(play->position(placed.get()), cocos2d::Vec2(static_cast<float>((*beastRecord)["px"].GetDouble()),
                                                              static_cast<float>((*beastRecord)["py"].GetDouble())));
        EXPECT_EQ(placed->getPlayerId(), 1);
        int ofPart = 0;
        for (rimo::Object* beast : ofType(kBeastType)) ofPart += beast->getScenePartsId() == kBeastPart ? 1 : 0;
        EXPECT_EQ(ofPart, 1) << "beasts standing for the placed part";
        expectIdsOfTheirOwn();
        // Every record of the file is in a save right after (the game's own beast besides).
        JsonDocument again;
        ASSERT_NO_FATAL_FAILURE(save(again));
        using namespace saved_record_texts;
        const std::vector<std::string> before = recordTexts(file["initObjDataList"]);
        const std::vector<std::string> after = recordTexts(again["initObjDataList"]);
        for (const std::string& line : before)
            EXPECT_TRUE(std::binary_search(after.begin(), after.end(), line)) << "not saved again: " << line;
    }
}

// ---------------------------------------------------------------- hand-made records the load cannot take

// A save of stage B of the placed beast's game, a record rewritten as a hand-made file might have it. Every load
// (made again with the objects or the players alone, in place) ends with every id once, the other records back
// once, variable 14 naming an object that plays player 1 or -1 where none does, and one line in the action log
// saying what the load made of the record: one it cannot put back (a type the project lacks, a layer the stage
// lacks, no type or layer at all) is named, and so is a player number that is no player's (1 to 4).
TEST_F(SaveLoadIds, AHandMadeRecordTheLoadCannotTakeIsNamed) {
    constexpr int kStageB = 2, kFirst = 1, kBeastType = 3;
    TempFolder work("save-load-ids-hand-made");
    play = std::make_unique<rimo::test::PlayHarness>(work.path());
    ASSERT_TRUE(play->load(fixture("save-players-placed"), 1)) << play->error();
    ASSERT_TRUE(play->start(kStageB)) << play->error();
    play->step(3);
    setSlot(5);
    JsonDocument saved;
    ASSERT_NO_FATAL_FAILURE(save(saved));
    auto eachOf = [](JsonDocument& file, int typeId, const std::function<void(JsonValue&)>& edit) {
        for (auto& record : file["initObjDataList"].GetArray())
            if (record["id"].GetInt() == typeId) edit(record);
        for (auto& member : file["playerDataList"].GetObject())
            if (member.value["objectId"].GetInt() == typeId) edit(member.value);
    };
    auto playerNumber = [](double number) {
        return [number](JsonValue& record) {
            for (auto& variable : record["playData"]["variableList"].GetArray())
                if (variable["id"].GetInt() == rimo::data::PlayerIDId) variable["value"].SetDouble(number);
        };
    };
    struct Case {
        const char* what;
        int typeId; // the records rewritten
        std::function<void(JsonValue&)> edit;
        const char* logged;
        size_t firsts, beasts; // objects of each type after the load
    };
    const Case cases[] = {
        {"the beast of a type the project lacks", kBeastType,
         [](JsonValue& r) { (r.HasMember("id") ? r["id"] : r["objectId"]).SetInt(77); }, "object type 77", 1, 1},
        {"the beast in a layer the stage lacks", kBeastType, [](JsonValue& r) { r["layerId"].SetInt(5); },
         "layer 5", 1, 1},
        {"the beast without its layer", kBeastType, [](JsonValue& r) { r.RemoveMember("layerId"); }, "layer 0", 1,
         1},
        {"the beast without its type", kBeastType,
         [](JsonValue& r) { r.HasMember("id") ? r.RemoveMember("id") : r.RemoveMember("objectId"); },
         "object type 0", 1, 1},
        {"the player as player 5", kFirst, playerNumber(5), "player number 5", 1, 1},
        {"the player as player -1", kFirst, playerNumber(-1), "player number -1", 1, 1},
        {"the player as player 1e300", kFirst, playerNumber(1e300), "player number 1e+300", 1, 1},
    };
    for (const Case& c : cases) {
        for (const int bits : {15, 7, 11}) {
            SCOPED_TRACE(std::string(c.what) + ", load bits " + std::to_string(bits));
            const size_t logged = TempFolder::read(work / "action_log.txt").size();
            ASSERT_NO_FATAL_FAILURE(loadEdited(
                saved, kStageB, 5, [&](JsonDocument& file) { eachOf(file, c.typeId, c.edit); }, bits));
            EXPECT_EQ(ofType(kFirst).size(), c.firsts);
            EXPECT_EQ(ofType(kBeastType).size(), c.beasts);
            expectIdsOfTheirOwn();
            const double named = play_common(PlayData::_1PInstanceId);
            const std::vector<rimo::Object*> players = playersOf(1);
            if (players.empty()) {
                EXPECT_EQ(named, -1.0);
            } else {
                EXPECT_TRUE(std::any_of(players.begin(), players.end(),
                                        [named](rimo::Object* o) { return o->getInstanceId() == named; }))
                    << named;
            }
            // A load that takes no record of the kind rewritten says nothing of it.
            const bool taken = (bits & 8) || c.typeId == kFirst;
            const std::string log = TempFolder::read(work / "action_log.txt").substr(logged);
            EXPECT_EQ(log.find(c.logged) != std::string::npos, taken) << log;
        }
    }
}

// ---------------------------------------------------------------- single instances

// A type's single instance (object variable 21) after a load, the file's value of it hand-made: a running
// crate's id that is not the lowest stays; an id no object holds after the load (the crate it named is gone)
// names the lowest running crate; 0 stays 0. A load that does not take the types' records keeps the game's
// while it names a running crate. Loaded in place and rebuilt.
TEST_F(SaveLoadIds, ATypesSingleInstanceNamesARunningObjectAfterALoad) {
    constexpr int kCrate = 2;
    ASSERT_NE(startFixture("save-restore", 1), nullptr);
    play->step(2);
    const std::vector<rimo::Object*> crates = ofType(kCrate);
    ASSERT_EQ(crates.size(), 2u);
    const int low = std::min(crates[0]->getInstanceId(), crates[1]->getInstanceId());
    const int high = std::max(crates[0]->getInstanceId(), crates[1]->getInstanceId());
    setSlot(6);
    JsonDocument saved;
    ASSERT_NO_FATAL_FAILURE(save(saved));
    auto fileSingle = [](JsonDocument& file, double value) {
        for (auto& type : file["playData"]["objectList"].GetArray()) {
            if (type["id"].GetInt() != kCrate) continue;
            for (auto& variable : type["variableList"].GetArray())
                if (variable["id"].GetInt() == rimo::data::SingleInstanceIDId) variable["value"].SetDouble(value);
        }
    };
    struct Case {
        double inFile;
        int bits;
        double expected;
    };
    const Case cases[] = {
        {static_cast<double>(high), 8, static_cast<double>(high)},
        {static_cast<double>(high), 15, static_cast<double>(high)},
        {9999.0, 8, static_cast<double>(low)},
        {9999.0, 15, static_cast<double>(low)},
        {0.0, 15, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("single instance " + std::to_string(c.inFile) + " in the file, load bits " +
                     std::to_string(c.bits));
        JsonDocument file;
        file.CopyFrom(saved, file.GetAllocator());
        fileSingle(file, c.inFile);
        write(file);
        ASSERT_NO_FATAL_FAILURE(load(c.bits));
        ASSERT_EQ(ofType(kCrate).size(), 2u);
        EXPECT_EQ(typeVariable(kCrate, rimo::data::SingleInstanceIDId), c.expected);
        EXPECT_EQ(typeVariable(kCrate, rimo::data::InstanceCountId), 2.0);
        expectIdsOfTheirOwn();
    }
    // Without the types' records (switches, variables and the scene, rebuilt as a new one): a running crate.
    write(saved);
    ASSERT_NO_FATAL_FAILURE(load(7));
    const double single = typeVariable(kCrate, rimo::data::SingleInstanceIDId);
    const std::vector<rimo::Object*> now = ofType(kCrate);
    EXPECT_TRUE(std::any_of(now.begin(), now.end(), [single](rimo::Object* o) { return o->getInstanceId() == single; }))
        << single;
}

// A hand-made file whose crate record holds an instance id that is no int (1e300, 2^53 + 1), in its member
// and its play data, and whose type's single instance is such a number too: each reads as no id. The load
// ends with both crates, each with an id of its own, the single instance naming one of them, and a line for
// the record and one for the single instance. Loaded rebuilt and in place.
TEST_F(SaveLoadIds, AnIdThatIsNoIntIsReadAsNoId) {
    constexpr int kCrate = 2;
    TempFolder work("save-load-ids-no-int");
    play = std::make_unique<rimo::test::PlayHarness>(work.path());
    ASSERT_TRUE(play->load(fixture("save-restore"))) << play->error();
    ASSERT_TRUE(play->start(1)) << play->error();
    play->step(2);
    ASSERT_EQ(ofType(kCrate).size(), 2u);
    setSlot(8);
    JsonDocument saved;
    ASSERT_NO_FATAL_FAILURE(save(saved));
    const std::pair<const char*, std::function<void(JsonValue&)>> numbers[] = {
        {"1e300", [](JsonValue& v) { v.SetDouble(1e300); }},
        {"2^53 + 1", [](JsonValue& v) { v.SetUint64((1ULL << 53) + 1); }},
    };
    for (const auto& [what, give] : numbers) {
        for (const int bits : {15, 11}) {
            SCOPED_TRACE(std::string(what) + ", load bits " + std::to_string(bits));
            JsonDocument file;
            file.CopyFrom(saved, file.GetAllocator());
            bool changed = false;
            for (auto& record : file["initObjDataList"].GetArray()) {
                if (record["id"].GetInt() != kCrate || changed) continue;
                changed = true;
                give(record["instanceId"]);
                for (auto& variable : record["playData"]["variableList"].GetArray())
                    if (variable["id"].GetInt() == rimo::data::InstanceIDId) give(variable["value"]);
            }
            ASSERT_TRUE(changed);
            for (auto& type : file["playData"]["objectList"].GetArray()) {
                if (type["id"].GetInt() != kCrate) continue;
                for (auto& variable : type["variableList"].GetArray())
                    if (variable["id"].GetInt() == rimo::data::SingleInstanceIDId) give(variable["value"]);
            }
            write(file);
            const size_t logged = TempFolder::read(work / "action_log.txt").size();
            ASSERT_NO_FATAL_FAILURE(load(bits));
            const std::vector<rimo::Object*> crates = ofType(kCrate);
            ASSERT_EQ(crates.size(), 2u);
            for (rimo::Object* crate : crates) EXPECT_GT(crate->getInstanceId(), 0);
            expectIdsOfTheirOwn();
            const double single = typeVariable(kCrate, rimo::data::SingleInstanceIDId);
            EXPECT_TRUE(std::any_of(crates.begin(), crates.end(),
                                    [single](rimo::Object* o) { return o->getInstanceId() == single; }))
                << single;
            const std::string log = TempFolder::read(work / "action_log.txt").substr(logged);
            EXPECT_NE(log.find("A record of object type 2 in layer 1 of the save file holds the instance id"),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find("The save file's single instance of object type 2"), std::string::npos) << log;
        }
    }
}

// ---------------------------------------------------------------- carriers of a hand-made file

// The carrier's lamp record of a save, its carrier rewritten as a hand-made file might have it. Each load ends,
// brings back the carrier with one lamp on it, every other lamp record free where it lay, and every id once.
TEST_F(SaveLoadIds, ACarriedRecordWhoseCarrierIsNotThereComesBackFree) {
    constexpr int kCarrier = 1, kLamp = 2;
    ASSERT_NE(startFixture("connected-objects", 1), nullptr);
    play->step(3);
    ASSERT_EQ(ofType(kLamp).size(), 1u);
    const int carrierId = ofType(kCarrier)[0]->getInstanceId();
    setSlot(7);
    JsonDocument saved;
    ASSERT_NO_FATAL_FAILURE(save(saved));
    const JsonValue* lampRecord = lastRecordOf(saved, kLamp);
    ASSERT_NE(lampRecord, nullptr);
    ASSERT_EQ((*lampRecord)["connectBaseInstanceId"].GetInt(), carrierId);

    struct Lamp {
        int id;
        int base; // the carrier named; kCarrierId for the carrier's
        int setting;
        float x;
    };
    constexpr int kCarrierIdMark = -100;
    struct Case {
        const char* what;
        std::vector<Lamp> lamps;
        int free; // lamps that come back free
    };
    const Case cases[] = {
        {"a carrier not in the file", {{900, 9999, 1, 40.0f}}, 1},
        {"two lamps carrying each other", {{901, 902, 1, 40.0f}, {902, 901, 1, 60.0f}}, 2},
        {"a lamp carrying itself", {{903, 903, 1, 40.0f}}, 1},
        {"a setting the carrier lacks", {{904, kCarrierIdMark, 77, 40.0f}}, 1},
        {"two lamps on the carrier's one setting",
         {{905, kCarrierIdMark, 1, 40.0f}, {906, kCarrierIdMark, 1, 60.0f}}, 1},
        {"a lamp and what it carries, the lamp free",
         {{907, 9999, 1, 40.0f}, {908, 907, 1, 60.0f}}, 2},
    };
    auto check = [&](const Case& c, int bits) {
        SCOPED_TRACE(std::string(c.what) + ", load bits " + std::to_string(bits));
        JsonDocument file;
        file.CopyFrom(saved, file.GetAllocator());
        auto& list = file["initObjDataList"];
        for (auto it = list.Begin(); it != list.End();) {
            if ((*it)["id"].GetInt() == kLamp)
                it = list.Erase(it);
            else
                ++it;
        }
        for (const Lamp& lamp : c.lamps) {
            JsonValue record(*lampRecord, file.GetAllocator());
            giveId(record, lamp.id);
            record["connectBaseInstanceId"].SetInt(lamp.base == kCarrierIdMark ? carrierId : lamp.base);
            record["connectSettingId"].SetInt(lamp.setting);
            record["px"].SetDouble(lamp.x);
            record["scenePartsId"].SetUint(0);
            list.PushBack(record, file.GetAllocator());
        }
        write(file);
        ASSERT_NO_FATAL_FAILURE(load(bits));
        ASSERT_EQ(ofType(kCarrier).size(), 1u);
        rimo::Object* carrier = ofType(kCarrier)[0];
        int onIt = 0, free = 0;
        for (rimo::Object* object : ofType(kLamp)) {
            auto* lamp = dynamic_cast<rimo::ConnectObject*>(object);
            if (lamp && lamp->isConnected()) {
                EXPECT_EQ(lamp->getConnectBaseObject(), carrier);
                ++onIt;
            } else {
                ++free;
                const float x = play->position(object).x;
                EXPECT_TRUE(std::any_of(c.lamps.begin(), c.lamps.end(), [x](const Lamp& l) { return l.x == x; }))
                    << "a free lamp at " << x;
            }
        }
        EXPECT_EQ(onIt, 1);
        EXPECT_EQ(free, c.free);
        expectIdsOfTheirOwn();
    };
    // In place, on the scene as it started (a load in place keeps what the file does not name).
    check(cases[1], 8);
    for (const Case& c : cases) check(c, 15);
}

} // namespace save_load_ids_test
