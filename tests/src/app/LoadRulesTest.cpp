// What a load puts back, rule by rule, on small rooms: each record of a file onto the first placed object of
// its type in its layer whose part is 0 or its own and that no other record took, else made anew; a record
// put back taking its part off the stage's lists (gone for good, not made yet); what each kind of load keeps
// of the running stage; the load bits back to all four after every load that found its file; the players'
// instance and controller variables never taken from a file; a placed object playing a player coming back as
// saved; a restored object disabled or clamped as its record says; the menu's objects left alone; and the
// instance ids the game hands out after a load going on above every restored one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "TempFolder.h"
#include "action/ObjectAction.h"
#include "app/GameScene.h"
#include "app/SaveFile.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ScenePartData.h"
#include "scene/SceneLayer.h"
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace load_rules_test {

using rimo::data::JsonDocument;
using rimo::data::JsonValue;
using rimo::data::PlayData;

// The save-restore room: the hero (part 1, of the player group, playing no player), crates A and B (parts 2
// and 3) on layer 1, a coin gone for good once taken (part 4) on layer 2; scene 2 is an empty room.
constexpr int kRoom = 1, kEmptyRoom = 2;
constexpr int kHero = 1, kCrate = 2, kCoin = 3;
constexpr unsigned int kPartA = 2, kPartB = 3;

class LoadRules : public SceneFixture {
protected:
    static GameManager* manager() { return GameManager::getInstance(); }
    static void setCommon(int id, double value) {
        manager()->getPlayData()->getCommonVariableData(id)->setValue(value);
    }
    static double common(int id) { return rimo::test::PlayHarness::commonVariable(id); }
    void startRoom() {
        ASSERT_NE(startFixture("save-restore", kRoom), nullptr);
        play->step(2);
    }
    // Saves to the slot by the game's request (served in one frame) and reads the file back.
    void saveTo(int slot, JsonDocument& file) {
        setCommon(PlayData::FileSlotId, slot);
        manager()->getPlayData()->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
        play->step(1);
        ASSERT_TRUE(manager()->getSaveDataFile(file));
    }
    static void write(const JsonDocument& file) {
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        file.Accept(writer);
        TempFolder::write(manager()->getSaveFilePath(static_cast<int>(common(PlayData::FileSlotId))),
                          text.GetString());
    }
    // Loads by the game's request and steps until the load, faded or not, is over; the highest state of the
    // game layer's move seen on the way (3 while a faded load runs).
    int load(int bits) {
        manager()->setLoadBit(bits);
        manager()->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
        int highest = 0;
        auto moveState = [] {
            return dynamic_cast<GameScene*>(manager()->getCurrentLayer())->getMoveState();
        };
        for (int i = 0; i < 2 || (i < 240 && moveState() != 0); ++i) {
            play->step(1);
            highest = std::max(highest, moveState());
        }
        EXPECT_EQ(moveState(), 0);
        play->step(1);
        return highest;
    }
    // Starts the scene afresh (a start resets the common records): the save slot stays the one set.
    void restart(int sceneId) {
        const double slot = common(PlayData::FileSlotId);
        manager()->startScene(sceneId);
        play->step(3);
        setCommon(PlayData::FileSlotId, slot);
    }
    // Every object of the scene's layers holds an instance id of its own.
    void expectIdsOnce() const {
        std::map<int, int> held;
        for (rimo::Object* o : play->objects())
            if (!o->getSceneData() || o->getSceneData()->getId() != rimo::Scene::MENU_SCENE_ID)
                ++held[o->getInstanceId()];
        for (const auto& id : held)
            EXPECT_EQ(id.second, 1) << "instance id " << id.first << " held more than once";
    }
    std::vector<rimo::Object*> ofType(int typeId) const {
        std::vector<rimo::Object*> out;
        for (rimo::Object* object : play->objects())
            if (static_cast<int>(object->getObjectData()->getId()) == typeId) out.push_back(object);
        return out;
    }
    // Moves an object as a game does, through its position variable, and lets a frame take it there.
    void moveTo(rimo::Object* object, float x) {
        object->getPlayObjectData()->getVariableData(rimo::data::XId)->setValue(x);
        play->step(1);
    }
    // Runs a command (its record) on the object, as its action would; two frames.
    void runCommand(rimo::Object* object, const std::string& json) {
        JsonDocument doc;
        ASSERT_TRUE(rimo::data::JsonReader::parse(json, doc));
        cocos2d::RefPtr<rimo::data::ObjectCommandData> command(rimo::data::ObjectCommandData::create(doc));
        ASSERT_NE(command.get(), nullptr);
        object->getCurrentObjectAction()->execCommand(command.get());
        play->step(2);
    }
    // Runs a Change Object command on the object, as its action would, into a type (the new object taking
    // over its variables when asked); two frames.
    void changeInto(rimo::Object* object, int typeId, bool takeOverVariables = false) {
        runCommand(object, R"({"id": 1, "commandType": 3, "ignored": false, "instanceConfigurable": false, )"
                           R"("objectChange": {"objectId": )" +
                               std::to_string(typeId) +
                               R"(, "createPosition": 0, "probability": 100, "takeOverVariables": )" +
                               (takeOverVariables ? "true" : "false") + "}}");
    }

    // ---- records of a file
    static JsonValue* recordOfPart(JsonDocument& file, unsigned int partId) {
        for (auto& record : file["initObjDataList"].GetArray())
            if (record["scenePartsId"].GetUint() == partId) return &record;
        return nullptr;
    }
    // Sets an entry of a "switchList" or "variableList" (added when the list lacks it).
    static void setEntry(JsonValue& list, int id, const JsonValue& value, JsonDocument::AllocatorType& a) {
        for (auto& entry : list.GetArray())
            if (entry["id"].GetInt() == id) {
                entry["value"].CopyFrom(value, a);
                return;
            }
        JsonValue entry(rapidjson::kObjectType);
        entry.AddMember("id", id, a);
        entry.AddMember("value", JsonValue(value, a), a);
        list.PushBack(entry, a);
    }
    static void setVariable(JsonValue& record, int id, double value, JsonDocument::AllocatorType& a) {
        setEntry(record["playData"]["variableList"], id, JsonValue(value), a);
    }
    static void setSwitch(JsonValue& record, int id, bool value, JsonDocument::AllocatorType& a) {
        setEntry(record["playData"]["switchList"], id, JsonValue(value), a);
    }
    // A record's instance id, in its member and in its play data.
    static void giveId(JsonValue& record, int id, JsonDocument::AllocatorType& a) {
        record["instanceId"].SetInt(id);
        setVariable(record, rimo::data::InstanceIDId, id, a);
    }
    static void giveX(JsonValue& record, double x, JsonDocument::AllocatorType& a) {
        record["px"].SetDouble(x);
        setVariable(record, rimo::data::XId, x, a);
    }
    // The record turned into one of another type (its type in the member and in its play data).
    static void giveType(JsonValue& record, int typeId, JsonDocument::AllocatorType& a) {
        record["id"].SetUint(static_cast<unsigned int>(typeId));
        record["playData"]["id"].SetUint(static_cast<unsigned int>(typeId));
        setVariable(record, rimo::data::ObjectIDId, typeId, a);
    }
};

// An object as a test expects it after a load.
struct Expected {
    float x;
    int instanceId;
    unsigned int partId;
    int layerId;
};

// Each expected object is held by exactly one object of the type, and the type has no others.
void expectObjects(const std::vector<rimo::Object*>& objects, const std::vector<Expected>& expected) {
    std::string held;
    for (rimo::Object* o : objects)
        held += " (x " + std::to_string(rimo::test::PlayHarness::position(o).x) + ", id " +
                std::to_string(o->getInstanceId()) + ", part " + std::to_string(o->getScenePartsId()) +
                ", layer " + std::to_string(o->getLayerId()) + ")";
    SCOPED_TRACE("held:" + held);
    EXPECT_EQ(objects.size(), expected.size());
    for (const Expected& e : expected) {
        const auto holds = [&](rimo::Object* o) {
            return rimo::test::PlayHarness::position(o).x == e.x && o->getInstanceId() == e.instanceId &&
                   o->getScenePartsId() == e.partId && o->getLayerId() == e.layerId;
        };
        EXPECT_EQ(std::count_if(objects.begin(), objects.end(), holds), 1)
            << "x " << e.x << ", id " << e.instanceId << ", part " << e.partId << ", layer " << e.layerId;
    }
}

// ---------------------------------------------------------------- which object a record goes onto

// The room saved with crate A at x 150 and crate B at x 350, the file edited as each case has it, loaded in
// place onto the room as the game left it (crate A moved to 120 after the save) and onto the room made again.
// A record goes onto the first crate of its layer of its own part (or of part 0) that no record took,
// whatever the file's order; a record of a crate the game made (part 0) and a second record of crate B's part
// find no such crate and are made anew; a record of crate A saved on layer 2 is made anew there, and the
// placed crate A then stays where the stage or the game left it. In place, a second load right after the
// first gives the same. Every instance id is held once.
TEST_F(LoadRules, ARecordGoesOntoTheFirstFreeObjectOfItsTypeAndPartElseIsMadeAnew) {
    ASSERT_NO_FATAL_FAILURE(startRoom());
    rimo::Object* a = play->findObject("Crate A");
    rimo::Object* b = play->findObject("Crate B");
    ASSERT_TRUE(a && b);
    const int idA = a->getInstanceId(), idB = b->getInstanceId();
    moveTo(a, 150);
    moveTo(b, 350);
    JsonDocument saved;
    ASSERT_NO_FATAL_FAILURE(saveTo(5, saved));
    ASSERT_TRUE(recordOfPart(saved, kPartA) && recordOfPart(saved, kPartB));

    using Edit = std::function<void(JsonDocument&)>;
    struct Case {
        const char* what;
        Edit edit;
        // The crates after the load; in place crate A where the game left it is 120, made again 100.
        std::function<std::vector<Expected>(bool inPlace)> crates;
    };
    const Case cases[] = {
        {"the crates' records in reverse order",
         [](JsonDocument& f) { recordOfPart(f, kPartA)->Swap(*recordOfPart(f, kPartB)); },
         [&](bool) {
             return std::vector<Expected>{{150, idA, kPartA, 1}, {350, idB, kPartB, 1}};
         }},
        {"a crate the game made",
         [](JsonDocument& f) {
             auto& al = f.GetAllocator();
             JsonValue made(*recordOfPart(f, kPartB), al);
             made["scenePartsId"].SetUint(0);
             giveX(made, 250, al);
             giveId(made, 40, al);
             f["initObjDataList"].PushBack(made, al);
         },
         [&](bool) {
             return std::vector<Expected>{{150, idA, kPartA, 1}, {350, idB, kPartB, 1}, {250, 40, 0, 1}};
         }},
        {"crate B's record twice",
         [](JsonDocument& f) {
             auto& al = f.GetAllocator();
             JsonValue twice(*recordOfPart(f, kPartB), al);
             giveX(twice, 250, al);
             giveId(twice, 41, al);
             f["initObjDataList"].PushBack(twice, al);
         },
         [&](bool) {
             return std::vector<Expected>{{150, idA, kPartA, 1}, {350, idB, kPartB, 1}, {250, 41, kPartB, 1}};
         }},
        {"crate A saved on layer 2", [](JsonDocument& f) { (*recordOfPart(f, kPartA))["layerId"].SetInt(2); },
         [&](bool inPlace) {
             // The placed crate A, which no record took, leaves the saved id to the record's crate and
             // holds a free one (0 here: found by its place).
             return std::vector<Expected>{
                 {150, idA, kPartA, 2}, {350, idB, kPartB, 1}, {inPlace ? 120.0f : 100.0f, 0, kPartA, 1}};
         }},
    };
    for (const Case& c : cases) {
        JsonDocument file;
        file.CopyFrom(saved, file.GetAllocator());
        c.edit(file);
        write(file);
        for (const bool inPlace : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (inPlace ? ", in place" : ", made again"));
            restart(kRoom);
            moveTo(play->findObject("Crate A"), 120);
            // In place, a second load right after the first gives the same.
            for (int round = 1; round <= (inPlace ? 2 : 1); ++round) {
                SCOPED_TRACE("load " + std::to_string(round));
                load(inPlace ? 8 : 15);
                std::vector<Expected> expected = c.crates(inPlace);
                std::vector<rimo::Object*> crates = ofType(kCrate);
                // A placed crate no record took holds an id of its own: taken from the crate standing there.
                for (Expected& e : expected)
                    if (e.instanceId == 0)
                        for (rimo::Object* o : crates)
                            if (o->getLayerId() == e.layerId &&
                                rimo::test::PlayHarness::position(o).x == e.x) {
                                e.instanceId = o->getInstanceId();
                                EXPECT_NE(e.instanceId, idA);
                                EXPECT_NE(e.instanceId, idB);
                            }
                expectObjects(crates, expected);
                expectIdsOnce();
            }
        }
    }
}

// A record of a part the stage has not made yet (a ghost that waits for a condition that never comes) is made
// at once and takes the part off the layer's waiting list, so the stage never makes it a second time; a
// second record of the same part is made anew and takes nothing more off the list. A record that goes onto a
// ghost the game made (loaded in place) takes the part off the list too.
TEST_F(LoadRules, ARecordOfAPartNotMadeYetMakesItAndTakesItOffTheWaitingList) {
    constexpr int kGhost = 4;
    constexpr unsigned int kGhostPart = 14, kCratePart = 10;
    ASSERT_NE(startFixture("two-layers", 1), nullptr);
    play->step(2);
    ASSERT_TRUE(ofType(kGhost).empty());
    auto* layer = play->scene()->getSceneLayer(1);
    ASSERT_NE(layer, nullptr);
    auto waiting = [&] {
        int n = 0;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(layer->getUncreateObjectList(), item) {
            if (static_cast<rimo::data::ScenePartObjectData*>(item)->getId() == kGhostPart) ++n;
        }
        return n;
    };
    ASSERT_EQ(waiting(), 1);
    JsonDocument saved;
    ASSERT_NO_FATAL_FAILURE(saveTo(6, saved));
    ASSERT_NE(recordOfPart(saved, kCratePart), nullptr);

    struct Case {
        int records;
        bool gameGhost; // the game made a ghost (part 0) beside crate A before the load
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{1, true}}) {
        const int records = c.records;
        SCOPED_TRACE(std::to_string(records) + " ghost record(s)" +
                     (c.gameGhost ? ", a ghost the game made" : ""));
        JsonDocument file;
        file.CopyFrom(saved, file.GetAllocator());
        auto& al = file.GetAllocator();
        for (int i = 0; i < records; ++i) {
            JsonValue ghost(*recordOfPart(file, kCratePart), al);
            giveType(ghost, kGhost, al);
            ghost["scenePartsId"].SetUint(kGhostPart);
            giveX(ghost, 500 + 10 * i, al);
            giveId(ghost, 60 + i, al);
            file["initObjDataList"].PushBack(ghost, al);
        }
        write(file);
        restart(1);
        layer = play->scene()->getSceneLayer(1);
        ASSERT_EQ(waiting(), 1);
        if (c.gameGhost) {
            ASSERT_NO_FATAL_FAILURE(runCommand(play->findObject("Crate A"),
                                               R"({"id": 1, "commandType": 2, "ignored": false, )"
                                               R"("instanceConfigurable": false, "objectCreate": )"
                                               R"({"objectId": 4, "createPosition": 0, "adjustX": 60, )"
                                               R"("probability": 100}})"));
            ASSERT_EQ(ofType(kGhost).size(), 1u);
            ASSERT_EQ(ofType(kGhost)[0]->getLayerId(), 1);
        }
        load(8);
        std::vector<Expected> ghosts;
        for (int i = 0; i < records; ++i)
            ghosts.push_back({500.0f + 10 * i, 60 + i, kGhostPart, 1});
        expectObjects(ofType(kGhost), ghosts);
        EXPECT_EQ(waiting(), 0);
        play->step(10);
        EXPECT_EQ(ofType(kGhost).size(), static_cast<size_t>(records));
    }
}

// ---------------------------------------------------------------- what each kind of load keeps

// The room saved, then changed by the game: gravity turned, and the coin changed into a crate (a crate the
// game made on layer 2; the coin gone without a trace). A load with the scene bit builds the saved room again
// (from another room with a fade, from the same room at once) with the saved gravity and no crate on layer 2;
// one without keeps the running room, its gravity and the game's crate, and with the objects' bit puts the
// coin back beside it (in the empty room it makes the saved room's objects there). The room's hero is never
// doubled. Every load that found its file leaves the load bits at all four; one whose slot holds no file
// leaves them as they were and changes nothing.
TEST_F(LoadRules, EachKindOfLoadKeepsOrRebuildsTheStageAndSetsTheBitsBack) {
    ASSERT_NO_FATAL_FAILURE(startRoom());
    const cocos2d::Vec2 savedGravity = play->scene()->getSceneGravity()->getGravity();
    JsonDocument saved;
    ASSERT_NO_FATAL_FAILURE(saveTo(7, saved));
    const cocos2d::Vec2 turned(savedGravity.x + 3.0f, savedGravity.y - 5.0f);

    struct Case {
        const char* what;
        int from; // the room the load starts in
        int bits;
        int slot;
        bool rebuilt;
        bool faded;
        bool coinBack; // in the running room
        int bitsAfter;
    };
    const Case cases[] = {
        {"everything, from the empty room", kEmptyRoom, 15, 7, true, true, true, 15},
        {"the objects in place, in the empty room", kEmptyRoom, 8, 7, false, false, true, 15},
        {"everything, from the room", kRoom, 15, 7, true, false, true, 15},
        {"the scene alone", kRoom, 4, 7, true, false, true, 15},
        {"the scene and the common records", kRoom, 7, 7, true, false, true, 15},
        {"the objects in place", kRoom, 8, 7, false, false, true, 15},
        {"the objects and the common records in place", kRoom, 11, 7, false, false, true, 15},
        {"the common variables alone", kRoom, 1, 7, false, false, false, 15},
        {"a slot without a file", kRoom, 8, 70, false, false, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart(c.from);
        if (c.from == kRoom) {
            play->scene()->getSceneGravity()->setGravity(turned);
            ASSERT_NO_FATAL_FAILURE(changeInto(play->findObject(kCoin), kCrate));
            ASSERT_EQ(play->findObject(kCoin), nullptr);
            ASSERT_EQ(ofType(kCrate).size(), 3u);
        }
        setCommon(PlayData::FileSlotId, c.slot);
        const int moveState = load(c.bits);
        EXPECT_EQ(moveState == 3, c.faded);
        EXPECT_EQ(manager()->getLoadBit(), c.bitsAfter);
        ASSERT_EQ(play->scene()->getSceneData()->getId(), c.rebuilt ? kRoom : c.from);
        // The hero the room places plays no player: never made a second time from the player group's record.
        EXPECT_EQ(ofType(kHero).size(), 1u);
        if (c.from != kRoom) {
            // The saved room's objects, made anew where the load started (the empty room) or placed again.
            EXPECT_EQ(ofType(kCrate).size(), 2u);
            EXPECT_EQ(ofType(kCoin).size(), 1u);
            continue;
        }
        EXPECT_EQ(play->scene()->getSceneGravity()->getGravity(), c.rebuilt ? savedGravity : turned);
        size_t onLayer2 = 0;
        for (rimo::Object* crate : ofType(kCrate))
            onLayer2 += crate->getLayerId() == 2;
        EXPECT_EQ(onLayer2, c.rebuilt ? 0u : 1u);
        EXPECT_EQ(ofType(kCoin).size(), c.coinBack ? 1u : 0u);
    }
}

// ---------------------------------------------------------------- the common variables

// The players' instance and controller variables (14 to 21) belong to the running game: a file's values of
// them are never taken. A load of the common variables takes the file's other values (the portal's start
// time) and leaves 14 to 21 as the game had them; a load that restores objects names in 14 to 17 the objects
// playing players 1 to 4 (here none: -1) and leaves the controllers (18 to 21) as the game had them.
TEST_F(LoadRules, APlayersInstanceAndControllerVariablesAreNeverTakenFromAFile) {
    ASSERT_NO_FATAL_FAILURE(startRoom());
    setCommon(PlayData::PortalMoveStartTimeId, 1);
    JsonDocument file;
    ASSERT_NO_FATAL_FAILURE(saveTo(8, file));
    auto& al = file.GetAllocator();
    JsonValue& commons = file["playData"]["variableList"];
    for (int id = PlayData::_1PInstanceId; id <= PlayData::_4PControllerId; ++id)
        setEntry(commons, id, JsonValue(900.0 + id), al);
    setEntry(commons, PlayData::PortalMoveStartTimeId, JsonValue(5.0), al);
    write(file);

    struct Case {
        int bits;
        double portal;
        bool namesPlayers; // 14 to 17 name the players' objects (-1 for none)
    };
    const Case cases[] = {{1, 5, false}, {3, 5, false}, {8, 2, true}, {15, 5, true}, {7, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("load bits " + std::to_string(c.bits));
        restart(kRoom);
        for (int id = PlayData::_1PInstanceId; id <= PlayData::_4PControllerId; ++id)
            setCommon(id, 100 + id);
        setCommon(PlayData::PortalMoveStartTimeId, 2);
        load(c.bits);
        EXPECT_EQ(common(PlayData::PortalMoveStartTimeId), c.portal);
        for (int id = PlayData::_1PInstanceId; id <= PlayData::_4PInstanceId; ++id)
            EXPECT_EQ(common(id), c.namesPlayers ? -1.0 : 100.0 + id) << "variable " << id;
        for (int id = PlayData::_1PControllerId; id <= PlayData::_4PControllerId; ++id)
            EXPECT_EQ(common(id), 100.0 + id) << "variable " << id;
    }
}

// ---------------------------------------------------------------- a restored object's state

// A crate whose record has its Disabled switch on comes back disabled and hidden; a crate whose record holds
// more hit points than its maximum comes back at its maximum, one holding fewer than none at none. In place
// and made again.
TEST_F(LoadRules, ARestoredObjectIsDisabledAndHeldWithinItsHitPointsAsItsRecordSays) {
    ASSERT_NO_FATAL_FAILURE(startRoom());
    JsonDocument file;
    ASSERT_NO_FATAL_FAILURE(saveTo(9, file));
    auto& al = file.GetAllocator();
    JsonValue* ra = recordOfPart(file, kPartA);
    JsonValue* rb = recordOfPart(file, kPartB);
    ASSERT_TRUE(ra && rb);
    setSwitch(*ra, rimo::data::DisabledId, true, al);
    setVariable(*ra, rimo::data::HPId, -4, al);
    setVariable(*rb, rimo::data::MaxHPId, 6, al);
    setVariable(*rb, rimo::data::HPId, 50, al);
    write(file);
    for (const int bits : {8, 15}) {
        SCOPED_TRACE("load bits " + std::to_string(bits));
        restart(kRoom);
        load(bits);
        rimo::Object* a = play->findObject("Crate A");
        rimo::Object* b = play->findObject("Crate B");
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(a->getDisabled());
        EXPECT_FALSE(a->isVisible());
        EXPECT_FALSE(b->getDisabled());
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(rimo::test::PlayHarness::objectVariable(a, rimo::data::HPId), 0);
        EXPECT_EQ(rimo::test::PlayHarness::objectVariable(b, rimo::data::HPId), 6);
    }
}

// ---------------------------------------------------------------- instance ids

// A file whose crate A holds instance id 500: after the load (in place, made again) crate A holds 500, and an
// object the game makes next (the coin changed into a crate) gets an id above it, held by no other object.
TEST_F(LoadRules, TheIdsTheGameHandsOutAfterALoadGoOnAboveTheHighestRestoredOne) {
    constexpr int kHigh = 500;
    ASSERT_NO_FATAL_FAILURE(startRoom());
    JsonDocument file;
    ASSERT_NO_FATAL_FAILURE(saveTo(10, file));
    ASSERT_NE(recordOfPart(file, kPartA), nullptr);
    giveId(*recordOfPart(file, kPartA), kHigh, file.GetAllocator());
    write(file);
    for (const int bits : {8, 15}) {
        SCOPED_TRACE("load bits " + std::to_string(bits));
        restart(kRoom);
        load(bits);
        ASSERT_NE(play->findObject("Crate A"), nullptr);
        EXPECT_EQ(play->findObject("Crate A")->getInstanceId(), kHigh);
        rimo::Object* coin = play->findObject(kCoin);
        ASSERT_NE(coin, nullptr);
        ASSERT_NO_FATAL_FAILURE(changeInto(coin, kCrate));
        rimo::Object* made = nullptr;
        for (rimo::Object* crate : ofType(kCrate))
            if (crate->getScenePartsId() == 0) made = crate;
        ASSERT_NE(made, nullptr);
        EXPECT_GT(made->getInstanceId(), kHigh);
        int holders = 0;
        for (rimo::Object* o : play->objects())
            holders += o->getInstanceId() == made->getInstanceId();
        EXPECT_EQ(holders, 1);
    }
}

// ---------------------------------------------------------------- a placed object playing a player

// Crate B handed player 1 (its player variable) and saved; then the game changed it into a coin that took its
// variables over, so the coin plays player 1. Whatever load restores players (in place with the objects, with
// the common records too, made again with the players alone or with everything), player 1 is crate B again,
// as saved, and only it: the coin no record took is gone, and variable 14 names crate B; a second load right
// after gives the same.
TEST_F(LoadRules, APlacedObjectGivenAPlayerComesBackAsSavedAndWhatItBecameGoes) {
    ASSERT_NO_FATAL_FAILURE(startRoom());
    rimo::Object* b = play->findObject("Crate B");
    ASSERT_NE(b, nullptr);
    const int idB = b->getInstanceId();
    moveTo(b, 350);
    b->getPlayObjectData()->setPlayerId(1);
    play->step(1);
    JsonDocument file;
    ASSERT_NO_FATAL_FAILURE(saveTo(11, file));
    ASSERT_NE(recordOfPart(file, kPartB), nullptr);

    auto playersOf = [this](int player) {
        std::vector<rimo::Object*> out;
        for (rimo::Object* o : play->objects())
            if (o->getPlayerId() == player) out.push_back(o);
        return out;
    };
    for (const int bits : {8, 11, 7, 15}) {
        SCOPED_TRACE("load bits " + std::to_string(bits));
        restart(kRoom);
        rimo::Object* crateB = play->findObject("Crate B");
        ASSERT_NE(crateB, nullptr);
        crateB->getPlayObjectData()->setPlayerId(1);
        play->step(1);
        ASSERT_NO_FATAL_FAILURE(changeInto(crateB, kCoin, true));
        ASSERT_EQ(playersOf(1).size(), 1u);
        ASSERT_EQ(static_cast<int>(playersOf(1)[0]->getObjectData()->getId()), kCoin);
        // A second load right after the first gives the same.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("load " + std::to_string(round));
            load(bits);
            const std::vector<rimo::Object*> players = playersOf(1);
            expectObjects(players, {{350, idB, kPartB, 1}});
            if (players.size() == 1) {
                EXPECT_EQ(static_cast<int>(players[0]->getObjectData()->getId()), kCrate);
            }
            EXPECT_EQ(common(PlayData::_1PInstanceId), idB);
            // The coin of the room's part, on layer 2, is all the coins there are.
            expectObjects(ofType(kCoin),
                          {{400, ofType(kCoin).empty() ? 0 : ofType(kCoin)[0]->getInstanceId(), 4, 2}});
            EXPECT_EQ(ofType(kCrate).size(), 2u);
            expectIdsOnce();
        }
    }
}

// ---------------------------------------------------------------- gone for good

// The room saved with its coin, then the coin taken (gone for good: it never comes back at a visit). A load
// that restores the objects (in place, made again at once or from the empty room with a fade) puts the coin
// back where it was and takes it off the stage's gone list: it is there again at the next visit, also when
// its record went onto a coin the game made before the load. A load of the players alone or of the variables
// alone leaves it gone, at the next visit too.
TEST_F(LoadRules, AnObjectGoneForGoodComesBackForGoodOnlyWhenALoadRestoresItsRecord) {
    ASSERT_NO_FATAL_FAILURE(startRoom());
    JsonDocument file;
    ASSERT_NO_FATAL_FAILURE(saveTo(12, file));
    cocos2d::__Array* gone = manager()->getNotReappearObjectList();
    ASSERT_NE(gone, nullptr);

    struct Case {
        int from;
        int bits;
        bool back;
        bool gameCoin; // before it was taken, the coin made another beside it (60 to its right)
    };
    const Case cases[] = {{kRoom, 8, true, false},  {kRoom, 15, true, false}, {kEmptyRoom, 15, true, false},
                          {kRoom, 7, false, false}, {kRoom, 1, false, false}, {kRoom, 8, true, true},
                          {kRoom, 15, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from scene " + std::to_string(c.from) + ", load bits " + std::to_string(c.bits) +
                     (c.gameCoin ? ", with a coin the game made" : ""));
        gone->removeAllObjects();
        restart(kRoom);
        rimo::Object* coin = play->findObject(kCoin);
        ASSERT_NE(coin, nullptr);
        if (c.gameCoin) {
            ASSERT_NO_FATAL_FAILURE(runCommand(coin, R"({"id": 1, "commandType": 2, "ignored": false, )"
                                                     R"("instanceConfigurable": false, "objectCreate": )"
                                                     R"({"objectId": 3, "createPosition": 0, "adjustX": 60, )"
                                                     R"("probability": 100}})"));
            ASSERT_EQ(ofType(kCoin).size(), 2u);
        }
        coin->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(0);
        play->step(2);
        ASSERT_EQ(ofType(kCoin).size(), c.gameCoin ? 1u : 0u);
        ASSERT_EQ(gone->count(), 1);
        if (c.from != kRoom) restart(c.from);
        load(c.bits);
        // The room's own coin, of its part, where it was saved.
        std::vector<rimo::Object*> placed;
        for (rimo::Object* o : ofType(kCoin))
            if (o->getScenePartsId() == 4) placed.push_back(o);
        if (c.back) {
            expectObjects(placed, {{400, placed.empty() ? 0 : placed[0]->getInstanceId(), 4, 2}});
        } else {
            EXPECT_TRUE(placed.empty());
        }
        EXPECT_EQ(gone->count(), c.back ? 0 : 1);
        restart(kEmptyRoom);
        restart(kRoom);
        EXPECT_EQ(ofType(kCoin).size(), c.back ? 1u : 0u) << "at the next visit";
    }
}

// ---------------------------------------------------------------- the menu scene's objects

// The menu scene's badge (of the crates' type, on the HUD over the stage) is no object of the stage: no crate
// record of the file goes onto it, whatever the load, and it stays where the menu placed it, with its own id,
// beside the stage's two crates.
TEST_F(LoadRules, TheMenusObjectsTakeNoRecordOfTheStage) {
    constexpr int kStageCrate = 2;
    ASSERT_NE(startFixture("two-layers", 1), nullptr);
    play->step(2);
    rimo::Object* badge = play->findObject("Badge");
    ASSERT_NE(badge, nullptr);
    const cocos2d::Vec2 at = rimo::test::PlayHarness::position(badge);
    const int badgeId = badge->getInstanceId();
    JsonDocument file;
    ASSERT_NO_FATAL_FAILURE(saveTo(13, file));
    for (const int bits : {8, 15}) {
        SCOPED_TRACE("load bits " + std::to_string(bits));
        restart(1);
        // The stage's crates moved, so that the file's records have something to put back.
        moveTo(play->findObject("Crate A"), 140);
        load(bits);
        badge = play->findObject("Badge");
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(rimo::test::PlayHarness::position(badge), at);
        EXPECT_EQ(badge->getInstanceId(), badgeId);
        int onStage = 0;
        for (rimo::Object* crate : ofType(kStageCrate))
            onStage += crate != badge;
        EXPECT_EQ(onStage, 2);
        EXPECT_NE(rimo::test::PlayHarness::position(play->findObject("Crate A")).x, 140.0f);
        expectIdsOnce();
    }
}

} // namespace load_rules_test
