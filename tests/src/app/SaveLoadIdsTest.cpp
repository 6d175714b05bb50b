// After a load every id the game holds names an object the load made: the players' instance variables of a
// two-player game, each type's single instance, and the carriers a hand-made file names (missing, in a loop,
// itself, by a setting its carrier lacks, twice). Every load ends, every instance id names one object, and a
// save right after loads, one after another, writes the file that was loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "TempFolder.h"
#include "app/GameScene.h"
#include "app/SaveFile.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "data/object/PlaySwitchData.h"
#include "object/ConnectObject.h"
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
    std::vector<rimo::Object*> ofType(int typeId) const {
        std::vector<rimo::Object*> out;
        for (rimo::Object* object : play->objects())
            if (static_cast<int>(object->getObjectData()->getId()) == typeId) out.push_back(object);
        return out;
    }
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
    const JsonValue* lampRecord = nullptr;
    for (const auto& record : saved["initObjDataList"].GetArray())
        if (record["id"].GetInt() == kLamp) lampRecord = &record;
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
