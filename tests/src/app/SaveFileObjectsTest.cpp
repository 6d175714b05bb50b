// The objects of a save file on the save-restore fixture: saved records go back onto the placed objects
// they came from, gone objects come back from the file, and a rebuilt scene that places no player gets the
// saved players.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "TempFolder.h"
#include "app/ActionLog.h"
#include "action/ObjectAction.h"
#include "data/object/ObjectCommandData.h"
#include "app/GameScene.h"
#include "app/SaveFile.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "data/object/ObjectActionData.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlaySwitchData.h"
#include "data/object/PlayVariableData.h"
#include "platform/FileUtils.h"
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "data/project/ProjectData.h"
#include "object/Bullet.h"
#include "object/BulletManager.h"
#include "object/ObjectMovement.h"
#include "scene/SceneLayer.h"
#include "collision/ObjectCollision.h"
#include "collision/WallHitInfo.h"

using rimo::data::PlayData;

namespace save_file_objects_test {

constexpr int kHero = 1, kCrate = 2, kCoin = 3, kTester = 4;
constexpr int kWeight = 2000; // the crate's own variable

class SaveObjects : public SceneFixture {
protected:
    void SetUp() override { ASSERT_NE(startFixture("save-restore", 1), nullptr); }
    static void setCommon(int id, double value) {
        GameManager::getInstance()->getPlayData()->getCommonVariableData(id)->setValue(value);
    }
    void request(int switchId) {
        GameManager::getInstance()->getPlayData()->getCommonSwitchData(switchId)->setValue(true);
        play->step(1);
    }
    // Moves an object the way a game does: through its position variables.
    void moveTo(rimo::Object* object, float x) {
        object->getPlayObjectData()->getVariableData(rimo::data::XId)->setValue(x);
    }
    // The request is served in one frame; the load itself lands at the start of the next.
    void load(int bits) {
        GameManager::getInstance()->setLoadBit(bits);
        request(PlayData::LoadFileId);
        play->step(1);
    }
};

} // namespace save_file_objects_test
using namespace save_file_objects_test;

TEST_F(SaveObjects, TwoRecordsOfOneTypeGoBackToTheirOwnPlacedObjects) {
    rimo::Object* a = play->findObject("Crate A");
    rimo::Object* b = play->findObject("Crate B");
    ASSERT_TRUE(a && b);
    const int idA = a->getInstanceId(), idB = b->getInstanceId();
    moveTo(a, 150);
    moveTo(b, 350);
    a->getPlayObjectData()->getVariableData(kWeight)->setValue(7);
    play->step(1);
    setCommon(PlayData::FileSlotId, 1);
    request(PlayData::SaveFileId);

    moveTo(a, 10);
    moveTo(b, 20);
    a->getPlayObjectData()->getVariableData(kWeight)->setValue(1);
    play->step(1);
    // Objects only: the running scene stays and its crates take their saved states.
    rimo::Scene* running = play->scene();
    load(8);
    EXPECT_EQ(play->scene(), running);
    EXPECT_EQ(play->findObject(kCrate, 2), nullptr);
    EXPECT_FLOAT_EQ(play->position(a).x, 150.0f);
    EXPECT_FLOAT_EQ(play->position(b).x, 350.0f);
    // Its own play data too.
    EXPECT_EQ(play->objectVariable(a, kWeight), 7);
    EXPECT_EQ(play->objectVariable(b, kWeight), 0);
    EXPECT_EQ(a->getInstanceId(), idA);
    EXPECT_EQ(b->getInstanceId(), idB);
    EXPECT_EQ(GameManager::getInstance()->getLoadBit(), 15);
}

TEST_F(SaveObjects, AGoneObjectComesBackFromTheFileAndLeavesTheNotReappearList) {
    setCommon(PlayData::FileSlotId, 2);
    request(PlayData::SaveFileId);
    rimo::Object* coin = play->findObject(kCoin);
    ASSERT_NE(coin, nullptr);
    const cocos2d::Vec2 at = play->position(coin);
    coin->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(0);
    play->step(2);
    ASSERT_EQ(play->findObject(kCoin), nullptr);
    cocos2d::__Array* gone = GameManager::getInstance()->getNotReappearObjectList();
    ASSERT_EQ(gone->count(), 1);

    load(8);
    coin = play->findObject(kCoin);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(play->position(coin), at);
    EXPECT_EQ(coin->getLayerId(), 2);
    EXPECT_EQ(gone->count(), 0);
    // Instance ids go on above every restored one.
    int highest = 0;
    for (rimo::Object* o : play->objects()) highest = std::max(highest, o->getInstanceId());
    EXPECT_GE(play->scene()->getObjectInstanceId(false), highest);
}

// A coin gone for good and another coin the game made: the load that makes the game's coin again leaves the
// gone one gone, in the list and at the next visit.
TEST_F(SaveObjects, AnObjectGoneForGoodStaysGoneAfterALoadMakesAnotherOfItsType) {
    rimo::Object* coin = play->findObject(kCoin);
    ASSERT_NE(coin, nullptr);
    coin->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(0);
    play->step(2);
    cocos2d::__Array* gone = GameManager::getInstance()->getNotReappearObjectList();
    ASSERT_EQ(gone->count(), 1);
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(
        R"({"id": 1, "commandType": 2, "ignored": false, "instanceConfigurable": false, )"
        R"("objectCreate": {"objectId": 3, "createPosition": 0, "adjustX": 60, "probability": 100}})", doc));
    cocos2d::RefPtr<rimo::data::ObjectCommandData> create(rimo::data::ObjectCommandObjectCreateData::create(doc));
    play->findObject(kHero)->getCurrentObjectAction()->execCommand(create.get());
    play->step(2);
    ASSERT_NE(play->findObject(kCoin), nullptr);
    setCommon(PlayData::FileSlotId, 2);
    request(PlayData::SaveFileId);

    load(15);
    play->step(2);
    int coins = 0;
    for (rimo::Object* object : play->objects()) coins += object->getObjectData()->getId() == kCoin ? 1 : 0;
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(gone->count(), 1);
    GameManager::getInstance()->startScene(1);
    play->step(3);
    EXPECT_EQ(play->findObject(kCoin), nullptr);
}

TEST_F(SaveObjects, ARebuiltSceneWithoutPlayersGetsTheSavedOnesButNoTestPlayType) {
    // A save of the empty room, written as the writer writes it: a hero and a test-play-only object in the
    // player list.
    setCommon(PlayData::FileSlotId, 3);
    const std::string path = GameManager::getInstance()->getSaveFilePath(3);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto record = [](const char* name, int type, int instance, double x) {
        return std::string("\"") + name + "\": {\"objectId\": " + std::to_string(type) +
               ", \"instanceId\": " + std::to_string(instance) + ", \"layerId\": 1, \"px\": " + std::to_string(x) +
               ", \"py\": 300.0, \"sceneId\": 1, \"scenePartsId\": 0, \"initialActionId\": -1, \"playData\": {\"id\": " +
               std::to_string(type) + ", \"switchList\": [], \"variableList\": []}}";
    };
    TempFolder::write(path, R"({"sceneData": {"sceneId": 2, "bgShaderList": [], "sceneLayerEffectList": {},
        "camAnchorX": 0.0, "camAnchorY": 0.0, "rotation": 0.0, "flipX": 0.0, "flipY": 0.0, "gravityX": 0.0,
        "gravityY": -1.0, "duration300": 0, "bgmId": -1, "bgmLoop": 0},
        "playData": {"switchList": [], "variableList": [], "objectList": []},
        "playerDataList": {)" + record("instance40", kHero, 40, 222.0) + ", " +
                                  record("instance41", kTester, 41, 10.0) + R"(},
        "initObjDataList": [], "initEndTakeoverObjList": [], "scriptPluginInternals": "{}"})");
    load(15);
    // Another scene: the fading rebuild, a second out and a second in.
    for (int i = 0; i < 240 && dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer())->getMoveState();
         ++i)
        play->step(1);
    ASSERT_EQ(play->scene()->getSceneData()->getId(), 2);
    rimo::Object* hero = play->findObject(kHero);
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(play->position(hero).x, 222.0f);
    EXPECT_EQ(hero->getLayerId(), 1);
    EXPECT_EQ(play->findObject(kTester), nullptr);
    EXPECT_EQ(play->findObject(kHero, 1), nullptr);
}

TEST_F(SaveObjects, RecordsOfTheWriterNameTheTypeFirstAndKeepTheirMembersInOrder) {
    setCommon(PlayData::FileSlotId, 4);
    request(PlayData::SaveFileId);
    rimo::data::JsonDocument document;
    ASSERT_TRUE(GameManager::getInstance()->getSaveDataFile(document));
    auto names = [](const rimo::data::JsonValue& object) {
        std::vector<std::string> out;
        for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) out.emplace_back(m->name.GetString());
        return out;
    };
    const rimo::data::JsonValue& players = document["playerDataList"];
    ASSERT_TRUE(players.IsObject());
    ASSERT_EQ(players.MemberCount(), 1u);
    EXPECT_EQ(names(players.MemberBegin()->value),
              (std::vector<std::string>{"objectId", "instanceId", "layerId", "px", "py", "sceneId", "scenePartsId",
                                        "initialActionId", "playData"}));
    const rimo::data::JsonValue& placed = document["initObjDataList"];
    ASSERT_TRUE(placed.IsArray());
    // Layers in the order of the scene's layer dictionary (the scene makes its layers from the back, so the
    // coin's layer 2 comes first), objects in creation order.
    ASSERT_EQ(placed.Size(), 4u);
    EXPECT_EQ(names(placed[0]), (std::vector<std::string>{"id", "layerId", "instanceId", "px", "py", "sceneId",
                                                          "scenePartsId", "initialActionId", "playData",
                                                          "connectBaseInstanceId", "connectSettingId"}));
    std::vector<int> types;
    for (const auto& entry : placed.GetArray()) types.push_back(entry["id"].GetInt());
    EXPECT_EQ(types, (std::vector<int>{kCoin, kHero, kCrate, kCrate}));
}

TEST_F(SaveObjects, TheFileLoadCommandAsksForItsBitsAndTheNextFrameLoadsThem) {
    rimo::Object* a = play->findObject("Crate A");
    ASSERT_NE(a, nullptr);
    setCommon(PlayData::FileSlotId, 5);
    moveTo(a, 150);
    play->step(1);
    request(PlayData::SaveFileId);
    moveTo(a, 10);
    play->step(1);
    // Object states only.
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(
        R"({"id": 1, "commandType": 55, "ignored": false, "instanceConfigurable": false,
            "loadFile": {"objectsStatesInSceneAtTimeOfSave": true}})",
        doc));
    cocos2d::RefPtr<rimo::data::ObjectCommandFileLoadData> command(
        dynamic_cast<rimo::data::ObjectCommandFileLoadData*>(rimo::data::ObjectCommandData::create(doc)));
    ASSERT_NE(command, nullptr);
    a->getCurrentObjectAction()->execActionFileLoad(command.get());
    EXPECT_EQ(GameManager::getInstance()->getLoadBit(), 8);
    EXPECT_TRUE(play->commonSwitch(PlayData::LoadFileId));
    play->step(1);
    EXPECT_FALSE(play->commonSwitch(PlayData::LoadFileId));
    // The load lands at the start of the next frame.
    play->step(1);
    EXPECT_FLOAT_EQ(play->position(a).x, 150.0f);
    EXPECT_EQ(GameManager::getInstance()->getLoadBit(), 15);
}

TEST_F(SaveObjects, ObjectRecordsOfTheWrongKindsRestoreOnlyWhatTheyNameAndBreakNothing) {
    setCommon(PlayData::FileSlotId, 6);
    const std::string path = GameManager::getInstance()->getSaveFilePath(6);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // (Lists of the wrong kinds make a file damaged: SaveRoundTrip.ASaveNoGameWritesIsNamedInOneLineAndLoadsNothing.)
    TempFolder::write(path, R"({"sceneData": {"sceneId": 1, "bgShaderList": [{"kind": "blur"}, {"kind": 999}],
        "sceneLayerEffectList": {}, "bgmId": "x", "bgmLoop": [], "gravityX": null},
        "playData": {"switchList": [], "variableList": [], "objectList": []},
        "playerDataList": {"b": {"objectId": 99, "layerId": 1}},
        "initObjDataList": [{"id": "crate", "layerId": []}, {"id": 2, "layerId": 7, "playData": {}},
                            {"id": 2, "layerId": 1, "playData": {"id": "y", "switchList": [{"id": "z"}]}}],
        "initEndTakeoverObjList": [{"id": 2}], "scriptPluginInternals": 12})");
    const size_t before = play->objects().size();
    load(15);
    ASSERT_NE(play->scene(), nullptr);
    EXPECT_EQ(play->scene()->getSceneData()->getId(), 1);
    // Only the last record names a type and a layer that exist: a crate of part 0, which no placed crate
    // takes, is made anew; its play data of the wrong kinds leaves it the type's own.
    EXPECT_EQ(play->objects().size(), before + 1);
    rimo::Object* made = play->findObject(kCrate, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getScenePartsId(), 0u);
    EXPECT_EQ(play->objectVariable(made, kWeight), 0);
    EXPECT_EQ(GameManager::getInstance()->getLoadBit(), 15);
    play->step(5);
}

TEST_F(SaveObjects, AFileHoldingMoreObjectsThanALayerCanFillsItAndSaysHowManyWereLeftOut) {
    setCommon(PlayData::FileSlotId, 7);
    const std::string path = GameManager::getInstance()->getSaveFilePath(7);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    constexpr int kRecords = rimo::SceneLayer::kMaxObjectCount + 100;
    // The first goes back onto Crate A (part 2); the others, of part 0, are made anew.
    std::string records = R"({"id": 2, "layerId": 1, "scenePartsId": 2, "instanceId": 2147483647})";
    for (int i = 1; i < kRecords; ++i) records += R"(, {"id": 2, "layerId": 1})";
    TempFolder::write(path, R"({"sceneData": {"sceneId": 1}, "playData": {}, "playerDataList": {},
        "initObjDataList": [)" + records + R"(], "initEndTakeoverObjList": []})");
    rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
    const int before = static_cast<int>(layer->getObjectList()->count());
    load(8);
    EXPECT_EQ(layer->getObjectList()->count(), rimo::SceneLayer::kMaxObjectCount);
    // The records beyond what a layer holds are dropped as the file is read; of the rest, those the layer
    // had no room for beside its placed objects are left out.
    const std::string log = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
    for (const std::string& line : {std::string("100 object records beyond 4000 a layer"), std::to_string(before - 1) +
                                                                                   " of them are left out"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n"
                                                     << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    // An instance id at the int limit is not taken up: the ids given next stay in range.
    EXPECT_LT(play->scene()->getObjectInstanceId(false), 1 << 30);
}

TEST_F(SaveObjects, ALoadKeepsOfEachListWhatItCanUseAndSaysOnceWhatItDropped) {
    // Take-over records three times what a layer holds for one scene's layer and one for each of 40,000
    // layers of other scenes, and object states of 20,000 object types the project lacks.
    setCommon(PlayData::FileSlotId, 8);
    const std::string path = GameManager::getInstance()->getSaveFilePath(8);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    constexpr int kMax = rimo::SceneLayer::kMaxObjectCount;
    std::string takeovers;
    for (int i = 0; i < 3 * kMax; ++i)
        takeovers += std::string(i ? "," : "") + R"({"id": 2, "layerId": 1, "sceneId": 2, "playData": {}})";
    for (int i = 0; i < 40000; ++i)
        takeovers += R"(,{"id": 2, "layerId": )" + std::to_string(i) + R"(, "sceneId": 3, "playData": {}})";
    std::string states;
    for (int i = 0; i < 20000; ++i) states += std::string(i ? "," : "") + R"({"id": )" + std::to_string(100000 + i) + "}";
    TempFolder::write(path, R"({"sceneData": {"sceneId": 1}, "playData": {"objectList": [)" + states +
                                R"(]}, "playerDataList": {}, "initObjDataList": [], "initEndTakeoverObjList": [)" +
                                takeovers + "]}");
    load(8);
    GameManager* manager = GameManager::getInstance();
    EXPECT_EQ(manager->getSceneEndTakeoverStatesObjectList()->count(), rimo::kMaxTakeoverRecords);
    int ofTheLayer = 0;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(manager->getSceneEndTakeoverStatesObjectList(), item) {
        auto* states = static_cast<rimo::ObjectTakeoverStatesData*>(item);
        if (states->getSceneId() == 2) ++ofTheLayer;
    }
    EXPECT_EQ(ofTheLayer, kMax);
    const std::string log = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
    auto count = [&](const std::string& part) {
        int n = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
        return n;
    };
    // One line for each kind, though the load reads the file more than once.
    const int droppedTakeovers = 3 * kMax + 40000 - rimo::kMaxTakeoverRecords;
    EXPECT_EQ(count(std::to_string(droppedTakeovers) + " take-over records beyond"), 1);
    EXPECT_EQ(count(std::to_string(20000 - rimo::kMaxPlayObjectRecords) + " object states beyond"), 1);
    EXPECT_EQ(count(std::to_string(rimo::kMaxPlayObjectRecords) +
                    " saved object records name object types the project lacks (100000, 100001, 100002, 100003, "
                    "100004, ...); they are kept as saved"),
              1);
    EXPECT_EQ(count("the project has no such object type"), 0);
}

TEST_F(SaveObjects, ALoadKeepsOfTheCommonSwitchesAndVariablesWhatAGameCanHold) {
    // Common switches and variables by the hundred thousand, of ids the project lacks: a load keeps what a
    // game can hold of each list, the project's own entries (listed first, as a save writes them) included,
    // and says once what it dropped.
    setCommon(PlayData::FileSlotId, 10);
    const std::string path = GameManager::getInstance()->getSaveFilePath(10);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    constexpr int kMany = 100000;
    std::string switches = R"({"id": 1000000, "value": true})", variables = R"({"id": 1000000, "value": 7.0})";
    for (int i = 1; i < kMany; ++i) {
        switches += R"(,{"id": )" + std::to_string(1000000 + i) + R"(, "value": true})";
        variables += R"(,{"id": )" + std::to_string(1000000 + i) + R"(, "value": 1.0})";
    }
    TempFolder::write(path, R"({"sceneData": {"sceneId": 1}, "playData": {"switchList": [)" + switches +
                                R"(], "variableList": [)" + variables + "]}}");
    PlayData* data = GameManager::getInstance()->getPlayData();
    const auto switchesBefore = data->getCommonSwitchList()->count();
    const auto variablesBefore = data->getCommonVariableList()->count();
    load(3);
    data = GameManager::getInstance()->getPlayData();
    EXPECT_LE(data->getCommonSwitchList()->count(), switchesBefore + rimo::kMaxCommonRecords);
    EXPECT_LE(data->getCommonVariableList()->count(), variablesBefore + rimo::kMaxCommonRecords);
    ASSERT_NE(data->getCommonVariableData(1000000), nullptr);
    EXPECT_EQ(data->getCommonVariableData(1000000)->getValue(), 7.0);
    const std::string log = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
    for (const std::string& line : {std::to_string(kMany - rimo::kMaxCommonRecords) + " common switches beyond",
                                    std::to_string(kMany - rimo::kMaxCommonRecords) + " common variables beyond"}) {
        const size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos) {
            EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line;
        }
    }
    ASSERT_NE(play->scene(), nullptr);
}

TEST_F(SaveObjects, AJumpableActionComesBackReadyForANewJump) {
    rimo::Object* hero = play->findObject(kHero, 0);
    ASSERT_NE(hero, nullptr);
    GameManager::getInstance()->getProjectData()->getObjectData(kHero)->getActionData(1)->setJumpable(true);
    setCommon(PlayData::FileSlotId, 3);
    request(PlayData::SaveFileId);
    hero->setJumpActionFlag(false);
    hero->getObjectMovement()->setJumpDuration(0.7f);
    load(8);
    EXPECT_TRUE(hero->getJumpActionFlag());
    EXPECT_EQ(hero->getObjectMovement()->getJumpDuration(), 0.0f);
}


// A record goes back onto an object of its layer's creation list that stands on another layer: the object
// returns to the saved layer as it was saved, where it was and under the id it had, not as a layer move
// places it (kept on screen, with a new id).
TEST_F(SaveObjects, AnObjectReturnsToItsSavedLayerWithItsPlaceAndInstanceId) {
    rimo::Object* a = play->findObject("Crate A");
    ASSERT_NE(a, nullptr);
    moveTo(a, 150);
    play->step(1);
    const int id = a->getInstanceId();
    const cocos2d::Vec2 at = play->position(a);
    setCommon(PlayData::FileSlotId, 3);
    request(PlayData::SaveFileId);

    rimo::SceneLayer* first = play->scene()->getSceneLayer(1);
    rimo::SceneLayer* second = play->scene()->getSceneLayer(2);
    ASSERT_TRUE(first && second);
    // The crate stands on layer 2 while layer 1 still counts it among the objects it made.
    a->moveToLayer(second);
    first->getCreateObjectList()->addObject(a);
    ASSERT_EQ(a->getLayerId(), 2);
    ASSERT_NE(a->getInstanceId(), id);

    load(8);
    EXPECT_EQ(a->getLayerId(), 1);
    EXPECT_EQ(a->getSceneLayer(), first);
    EXPECT_TRUE(first->getObjectList()->containsObject(a));
    EXPECT_FALSE(second->getObjectList()->containsObject(a));
    EXPECT_NE(a->getParent(), nullptr);
    EXPECT_EQ(play->position(a), at);
    EXPECT_EQ(a->getInstanceId(), id);
    // No second crate was made for the record.
    EXPECT_EQ(play->findObject(kCrate, 2), nullptr);

    // Saved again, the crate is one record, on layer 1, under its id.
    setCommon(PlayData::FileSlotId, 4);
    request(PlayData::SaveFileId);
    rimo::data::JsonDocument document;
    ASSERT_EQ(rimo::readSaveFile(GameManager::getInstance()->getSaveFilePath(4), document), rimo::SaveFileRead::kOk);
    const rimo::data::JsonReader placed = rimo::data::JsonReader(document)["initObjDataList"];
    int records = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        if (placed.at(i).readInt("instanceId") != id) continue;
        ++records;
        EXPECT_EQ(placed.at(i).readInt("layerId"), 1);
    }
    EXPECT_EQ(records, 1);
}

// A hand-made save giving two records one instance id: the first record's object takes it, the other a free
// one, and so does an object of the scene that no record restored; every object of the scene has an id of its
// own. Loaded in place and into the rebuilt scene, and with a record made anew holding the id too.
TEST_F(SaveObjects, ARecordWhoseInstanceIdIsTakenGetsAFreeOne) {
    rimo::Object* a = play->findObject("Crate A");
    rimo::Object* b = play->findObject("Crate B");
    rimo::Object* coin = play->findObject(kCoin);
    ASSERT_TRUE(a && b && coin);
    setCommon(PlayData::FileSlotId, 5);
    request(PlayData::SaveFileId);
    const std::string path = GameManager::getInstance()->getSaveFilePath(5);
    rimo::data::JsonDocument document;
    ASSERT_TRUE(rimo::data::JsonReader::parse(TempFolder::read(path), document));
    const int taken = a->getInstanceId();
    auto& records = document["initObjDataList"];
    // A record's id, in its member and in its play data, as a hand-made file would have it.
    auto give = [](rimo::data::JsonValue& record, int id) {
        record["instanceId"].SetInt(id);
        for (auto& variable : record["playData"]["variableList"].GetArray())
            if (variable["id"].GetInt() == rimo::data::InstanceIDId) variable["value"].SetDouble(id);
    };
    rimo::data::JsonValue extra;
    for (auto& record : records.GetArray()) {
        if (record["id"].GetInt() == kCrate) {
            give(record, taken);
            extra.CopyFrom(record, document.GetAllocator());
        }
        // The coin's record names no type: the coin stands in the scene with no record.
        if (record["id"].GetInt() == kCoin) record["id"].SetInt(-5);
    }
    // A crate the scene did not place, made anew from its record, holding the coin's id.
    extra["scenePartsId"].SetUint(0);
    extra["px"].SetDouble(500.0);
    give(extra, coin->getInstanceId());
    records.PushBack(extra, document.GetAllocator());
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    TempFolder::write(path, text.GetString());

    for (const int bits : {8, 15}) {
        SCOPED_TRACE("load bits " + std::to_string(bits));
        load(bits);
        std::vector<int> ids;
        int crates = 0;
        for (rimo::Object* object : play->objects()) {
            if (object->getSceneData() && object->getSceneData()->getId() == rimo::Scene::MENU_SCENE_ID) continue;
            ids.push_back(object->getInstanceId());
            if (static_cast<int>(object->getObjectData()->getId()) == kCrate) ++crates;
        }
        EXPECT_EQ(crates, 3);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an instance id held twice";
        EXPECT_NE(std::find(ids.begin(), ids.end(), taken), ids.end());
        EXPECT_EQ(play->findObject("Crate A")->getInstanceId(), taken);
    }
}

// A crate put back by a load (onto its placed object, or made anew from a record the scene did not place)
// holds the saved values, and afterwards behaves as a crate the scene placed: the Init switch returns its
// built-in switches and variables to the crate type's start, not leaving the saved values standing.
TEST_F(SaveObjects, ARestoredObjectHoldsTheSavedValuesAndInitReturnsItToItsTypesStart) {
    rimo::Object* a = play->findObject("Crate A");
    ASSERT_NE(a, nullptr);
    rimo::data::PlayObjectData* fresh = rimo::data::PlayObjectData::create(a->getObjectData());
    ASSERT_NE(fresh, nullptr);
    fresh->retain();
    const double startAttack = fresh->getVariableData(rimo::data::MaximumAttackId)->getValue();
    const double startTakeOver = fresh->getVariableData(rimo::data::DurationToTakeOverAccelerationMoveSpeedId)->getValue();
    fresh->release();
    ASSERT_NE(startAttack, 7.0);
    rimo::data::PlayObjectData* saved = a->getPlayObjectData();
    saved->getVariableData(rimo::data::MaximumAttackId)->setValue(7);
    saved->getVariableData(rimo::data::DurationToTakeOverAccelerationMoveSpeedId)->setValue(3.5);
    saved->getSwitchData(rimo::data::FreeMoveId)->setValue(true);
    play->step(1);
    setCommon(PlayData::FileSlotId, 9);
    request(PlayData::SaveFileId);
    // A second crate of part 0 in the file: the scene places none such, so it is made anew.
    const std::string path = GameManager::getInstance()->getSaveFilePath(9);
    rimo::data::JsonDocument file;
    ASSERT_TRUE(rimo::data::JsonReader::parse(cocos2d::FileUtils::getInstance()->getStringFromFile(path), file));
    rimo::data::JsonValue& records = file["initObjDataList"];
    for (rimo::data::JsonValue& record : records.GetArray()) {
        if (record["instanceId"].GetInt() != a->getInstanceId()) continue;
        rimo::data::JsonValue copy(record, file.GetAllocator());
        copy["scenePartsId"].SetUint(0);
        records.PushBack(copy, file.GetAllocator());
        break;
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    file.Accept(writer);
    TempFolder::write(path, text.GetString());
    saved->getVariableData(rimo::data::MaximumAttackId)->setValue(1);
    play->step(1);

    load(8);
    rimo::Object* made = play->findObject(kCrate, 2);
    ASSERT_NE(made, nullptr);
    for (rimo::Object* crate : {a, made}) {
        SCOPED_TRACE(crate == a ? "placed" : "made anew");
        EXPECT_EQ(play->objectVariable(crate, rimo::data::MaximumAttackId), 7);
        EXPECT_EQ(play->objectVariable(crate, rimo::data::DurationToTakeOverAccelerationMoveSpeedId), 3.5);
        EXPECT_TRUE(play->objectSwitch(crate, rimo::data::FreeMoveId));
    }
    request(PlayData::InitId);
    for (rimo::Object* crate : {a, made}) {
        SCOPED_TRACE(crate == a ? "placed, after Init" : "made anew, after Init");
        EXPECT_EQ(play->objectVariable(crate, rimo::data::MaximumAttackId), startAttack);
        EXPECT_EQ(play->objectVariable(crate, rimo::data::DurationToTakeOverAccelerationMoveSpeedId), startTakeOver);
        EXPECT_FALSE(play->objectSwitch(crate, rimo::data::FreeMoveId));
    }
}

// Saved, loaded whole and saved again at once, the room writes what it wrote the first time: the load changes
// no saved value, and the controller a game gave an object (a value a save does not keep) stays out of the
// file after the load as before it. (A load puts the common records it replaces after those it keeps, so the
// common lists are compared by id.)
TEST_F(SaveObjects, SavingALoadedRoomWritesTheSameFileAgain) {
    auto giveControllers = [this] {
        for (rimo::Object* object : play->objects()) object->getPlayObjectData()->setControllerId(3);
    };
    auto readSorted = [](const std::string& path, rimo::data::JsonDocument& doc) {
        ASSERT_TRUE(rimo::data::JsonReader::parse(TempFolder::read(path), doc));
        for (const char* list : {"switchList", "variableList"}) {
            rimo::data::JsonValue& entries = doc["playData"][list];
            std::sort(entries.Begin(), entries.End(), [](const rimo::data::JsonValue& x, const rimo::data::JsonValue& y) {
                return x["id"].GetInt() < y["id"].GetInt();
            });
        }
    };
    giveControllers();
    play->findObject("Crate A")->getPlayObjectData()->getVariableData(kWeight)->setValue(7);
    play->step(1);
    setCommon(PlayData::FileSlotId, 11);
    request(PlayData::SaveFileId);
    const std::string path = GameManager::getInstance()->getSaveFilePath(11);
    rimo::data::JsonDocument first, again;
    ASSERT_NO_FATAL_FAILURE(readSorted(path, first));
    load(15);
    giveControllers();
    request(PlayData::SaveFileId);
    ASSERT_NO_FATAL_FAILURE(readSorted(path, again));
    EXPECT_TRUE(again == first) << TempFolder::read(path);
}

// A record whose play data lists only the crate's own variable (a file of another writer, or cut short): the
// saved value comes back, and what it lacks comes back as a placed crate starts, read-only where that is.
TEST_F(SaveObjects, WhatARestoredRecordLacksComesBackAtTheTypesStart) {
    setCommon(PlayData::FileSlotId, 10);
    const std::string path = GameManager::getInstance()->getSaveFilePath(10);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string sparse = R"("playData": {"id": 2, "switchList": [], "variableList": [{"id": 2000, "value": 4.0}, {"id": 2999, "value": 6.0}]})";
    TempFolder::write(path, R"({"sceneData": {"sceneId": 1}, "playData": {}, "playerDataList": {},
        "initObjDataList": [{"id": 2, "layerId": 1, "instanceId": 40, "px": 100.0, "py": 50.0, )" + sparse + R"(}],
        "initEndTakeoverObjList": [{"id": 2, "layerId": 1, "sceneId": 2, "scenePartsId": 1, )" + sparse + "}]}");
    rimo::Object* placed = play->findObject("Crate B");
    ASSERT_NE(placed, nullptr);
    const double hp = play->objectVariable(placed, rimo::data::HPId);
    load(8);
    rimo::Object* made = play->findObject(kCrate, 2);
    ASSERT_NE(made, nullptr);
    cocos2d::__Array* carried = GameManager::getInstance()->getSceneEndTakeoverStatesObjectList();
    ASSERT_EQ(carried->count(), 1);
    auto* states = static_cast<rimo::ObjectTakeoverStatesData*>(carried->getObjectAtIndex(0));
    for (rimo::data::PlayObjectData* record : {made->getPlayObjectData(), states->getPlayObjectData()}) {
        SCOPED_TRACE(record == made->getPlayObjectData() ? "made anew" : "carried to the next scene");
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->getVariableData(kWeight), nullptr);
        EXPECT_EQ(record->getVariableData(kWeight)->getValue(), 4);
        rimo::data::PlayVariableData* hpRecord = record->getVariableData(rimo::data::HPId);
        ASSERT_NE(hpRecord, nullptr);
        EXPECT_EQ(hpRecord->getValue(), hp);
        ASSERT_NE(hpRecord->getVariableData(), nullptr);
        EXPECT_EQ(hpRecord->getVariableData()->getInitialValue(), made->getObjectData()->getHp());
        EXPECT_EQ(record->getVariableDataByName("HP"), hpRecord);
        ASSERT_NE(record->getSwitchData(rimo::data::LockTargetId), nullptr);
        EXPECT_TRUE(record->getSwitchData(rimo::data::LockTargetId)->getReadOnly());
        ASSERT_NE(record->getVariableData(rimo::data::ObjectIDId), nullptr);
        EXPECT_TRUE(record->getVariableData(rimo::data::ObjectIDId)->getReadOnly());
        ASSERT_NE(record->getVariableData(rimo::data::ScalingXId), nullptr);
        EXPECT_EQ(record->getVariableData(rimo::data::ScalingXId)->getType(), rimo::data::PlayVariableData::kTypeExternal);
    }
    play->step(5);
    EXPECT_NE(play->findObject(kCrate, 2), nullptr);
    // A variable the crate type no longer has is kept as the file had it, and saved again.
    EXPECT_EQ(play->objectVariable(made, 2999), 6);
    request(PlayData::SaveFileId);
    rimo::data::JsonDocument again;
    ASSERT_TRUE(rimo::data::JsonReader::parse(TempFolder::read(path), again));
    int kept = 0;
    for (const char* list : {"initObjDataList", "initEndTakeoverObjList"})
        for (const rimo::data::JsonValue& saved : again[list].GetArray())
            for (const rimo::data::JsonValue& entry : saved["playData"]["variableList"].GetArray())
                if (entry["id"].GetInt() == 2999 && entry["value"].GetDouble() == 6.0) ++kept;
    EXPECT_EQ(kept, 2);
}

// The sample's player, whose frames carry wall areas, put back by a load onto the spot it was saved at: the
// wall-hit groups its wall pass reads next (this frame's and the last one's) stand there at once, not where
// it walked to before the load, or its first move after the load is judged from the wrong place.
class SaveObjectsOfTheSample : public SceneFixture {};

TEST_F(SaveObjectsOfTheSample, ARestoredObjectsWallHitGroupsStandWhereItIsPutBack) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* hero = play->findObject("Player");
    ASSERT_TRUE(hero && hero->getObjectCollision());
    rimo::ObjectCollision* hit = hero->getObjectCollision();
    play->step(2);
    const cocos2d::Rect saved = hit->getOldWallHitInfoGroup()->getRect();
    ASSERT_GT(saved.size.width, 0.0f);
    GameManager::getInstance()->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(3);
    ASSERT_TRUE(GameManager::getInstance()->saveData());
    rimo::data::JsonDocument document;
    ASSERT_EQ(rimo::readSaveFile(GameManager::getInstance()->getSaveFilePath(3), document), rimo::SaveFileRead::kOk);

    rimo::data::PlayVariableData* x = hero->getPlayObjectData()->getVariableData(rimo::data::XId);
    x->setValue(x->getValue() + 200);
    play->step(2);
    ASSERT_NE(hit->getOldWallHitInfoGroup()->getRect(), saved);

    rimo::restoreSavedObjects(play->scene(), GameManager::getInstance(), rimo::data::JsonReader(document),
                              rimo::loadTargetsFromBits(8));
    EXPECT_EQ(hit->getWallHitInfoGroup()->getRect(), saved);
    EXPECT_EQ(hit->getOldWallHitInfoGroup()->getRect(), saved);
}

// A save with five carried (take-over) records, loaded again and again: each load carries exactly the file's
// five, whatever the game carried before it (a record of the game being left included), the records of one
// type share that type's definitions, and a save made after the third load writes the file that was loaded.
TEST_F(SaveObjects, EveryLoadCarriesExactlyTheFilesTakeoverRecords) {
    GameManager* manager = GameManager::getInstance();
    rimo::data::ObjectData* crate = manager->getProjectData()->getObjectData(kCrate);
    ASSERT_NE(crate, nullptr);
    auto carry = [&](int x) {
        rimo::ObjectTakeoverStatesData* states =
            rimo::ObjectTakeoverStatesData::create(rimo::data::PlayObjectData::create(crate));
        states->setObjectId(kCrate);
        states->setSceneId(2);
        states->setSceneLayerId(1);
        states->setPosition(cocos2d::Vec2(static_cast<float>(x), 0.0f));
        states->getPlayObjectData()->getVariableData(kWeight)->setValue(x);
        manager->getSceneEndTakeoverStatesObjectList()->addObject(states);
    };
    for (int i = 1; i <= 5; ++i) carry(i * 10);
    setCommon(PlayData::FileSlotId, 12);
    request(PlayData::SaveFileId);
    const std::string path = manager->getSaveFilePath(12);
    const std::string first = TempFolder::read(path);
    std::vector<long> counts;
    for (int round = 0; round < 3; ++round) {
        carry(999); // carried by the game being left
        load(15);
        counts.push_back(static_cast<long>(manager->getSceneEndTakeoverStatesObjectList()->count()));
    }
    EXPECT_EQ(counts, (std::vector<long>{5, 5, 5}));
    std::vector<int> weights;
    std::set<const void*> definitions;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(manager->getSceneEndTakeoverStatesObjectList(), item) {
        rimo::data::PlayObjectData* data = static_cast<rimo::ObjectTakeoverStatesData*>(item)->getPlayObjectData();
        weights.push_back(static_cast<int>(data->getVariableData(kWeight)->getValue()));
        definitions.insert(data->getSwitchData(rimo::data::InvincibleId)->getSwitchData());
        definitions.insert(data->getVariableData(rimo::data::HPId)->getVariableData());
    }
    EXPECT_EQ(weights, (std::vector<int>{10, 20, 30, 40, 50}));
    // One built-in switch and one built-in variable definition, shared by the five records.
    EXPECT_EQ(definitions.size(), 2u);
    request(PlayData::SaveFileId);
    rimo::data::JsonDocument before, after;
    ASSERT_TRUE(rimo::data::JsonReader::parse(first, before));
    ASSERT_TRUE(rimo::data::JsonReader::parse(TempFolder::read(path), after));
    EXPECT_TRUE(before["initEndTakeoverObjList"] == after["initEndTakeoverObjList"]);
    EXPECT_TRUE(before["initObjDataList"] == after["initObjDataList"]);
    EXPECT_EQ(first.size(), TempFolder::read(path).size());
}

// The bullets stage with shots that carry a glow, which carries a spark, a second action of the shot's that
// takes over from its course and keeps the motion the course gave it, and a third that stands still.
class SaveCarriedShots : public SceneFixture {
protected:
    static constexpr int kShot = 2, kGlow = 4, kSpark = 5, kCoast = 2, kLand = 3;
    void SetUp() override {
        work = std::make_unique<TempFolder>("save-carried-shots");
        std::filesystem::copy(fixture("bullets"), work->path() + "/game", std::filesystem::copy_options::recursive);
        const std::string file = work->path() + "/game/data/project.json";
        rimo::data::JsonDocument project;
        ASSERT_TRUE(rimo::data::JsonReader::parse(TempFolder::read(file), project));
        auto& a = project.GetAllocator();
        auto parse = [&](const char* text) {
            rimo::data::JsonDocument part;
            part.Parse(text);
            return rimo::data::JsonValue(part, a);
        };
        auto carries = [&](int objectId) {
            std::string text = R"({"connectSettingFlag": true, "connectSettingList": [{"id": 1, "name": "On it",
                "objectId": )" + std::to_string(objectId) + R"(, "objectSwitch": false, "objectSwitchId": -1,
                "systemSwitchId": -1, "positionType": 0, "connectionId": -1, "adjustX": 0, "adjustY": 0,
                "childObject": false, "setDirectionToConnectObjectDirection": false, "lowerPriority": false}]})";
            return parse(text.c_str());
        };
        auto& types = project["objectList"];
        for (auto& type : types.GetArray()) {
            if (type["id"].GetInt() != kShot) continue;
            rimo::data::JsonValue coast(type["actionList"][0], a);
            coast["id"].SetInt(kCoast);
            coast["takeOverMotion"].SetBool(true);
            rimo::data::JsonValue land(type["actionList"][0], a);
            land["id"].SetInt(kLand);
            land["moveSpeed"].SetInt(0);
            land["upDownMoveSpeed"].SetInt(0);
            type["actionList"].PushBack(coast, a);
            type["actionList"].PushBack(land, a);
            rimo::data::JsonValue on = carries(kGlow);
            type["connectSettingFlag"] = on["connectSettingFlag"];
            type["connectSettingList"] = on["connectSettingList"];
        }
        for (const int id : {kGlow, kSpark}) {
            rimo::data::JsonValue type(types[types.Size() - 1], a); // the target: a plain, still type
            type["id"].SetInt(id);
            type["name"].SetString(id == kGlow ? "Glow" : "Spark", a);
            if (id == kGlow) {
                rimo::data::JsonValue on = carries(kSpark);
                type.RemoveMember("connectSettingFlag");
                type.RemoveMember("connectSettingList");
                type.AddMember("connectSettingFlag", on["connectSettingFlag"], a);
                type.AddMember("connectSettingList", on["connectSettingList"], a);
            }
            types.PushBack(type, a);
        }
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        project.Accept(writer);
        TempFolder::write(file, text.GetString());
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(work->path() + "/game") && play->start(-1)) << play->error();
    }
    std::vector<rimo::Object*> ofType(int typeId) const {
        std::vector<rimo::Object*> out;
        for (rimo::Object* object : play->objects())
            if (static_cast<int>(object->getObjectData()->getId()) == typeId) out.push_back(object);
        return out;
    }
    int count(int typeId) const { return static_cast<int>(ofType(typeId).size()); }
    std::unique_ptr<TempFolder> work;
};

// A shot on its course and one its program took over that still moves: neither is
// saved, nor what each carries, at any depth; the load brings none of them back, and the types' records count
// none of them.
TEST_F(SaveCarriedShots, WhatAShotInFlightCarriesIsLeftOutWithIt) {
    rimo::Object* gunner = play->findObject("Gunner");
    ASSERT_NE(gunner, nullptr);
    BulletManager* bullets = BulletManager::getInstance();
    bullets->createBullet(gunner, 9, -1);
    play->step(1);
    bullets->createBullet(gunner, 5, -1);
    play->step(1);
    std::vector<rimo::Bullet*> shots;
    for (rimo::Object* object : play->objects())
        if (auto* shot = dynamic_cast<rimo::Bullet*>(object)) shots.push_back(shot);
    ASSERT_EQ(shots.size(), 2u);
    shots[1]->playAction(kCoast, -1, -1);
    ASSERT_TRUE(shots[1]->getBulletIgnored());
    play->step(3);
    ASSERT_EQ(count(kGlow), 2);
    ASSERT_EQ(count(kSpark), 2);
    // The coasting shot flies on.
    const cocos2d::Vec2 from = shots[1]->getPosition();
    play->step(1);
    ASSERT_GT(shots[1]->getPosition().distance(from), 1.0f);

    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(1);
    ASSERT_TRUE(manager->saveData());
    rimo::data::JsonDocument document;
    ASSERT_TRUE(manager->getSaveDataFile(document));
    for (const auto& record : document["initObjDataList"].GetArray()) {
        const int type = record["id"].GetInt();
        EXPECT_TRUE(type != kShot && type != kGlow && type != kSpark) << "a record of type " << type;
    }
    for (const auto& type : document["playData"]["objectList"].GetArray()) {
        if (type["id"].GetInt() != kGlow && type["id"].GetInt() != kSpark) continue;
        for (const auto& variable : type["variableList"].GetArray()) {
            const int id = variable["id"].GetInt();
            if (id == rimo::data::InstanceCountId || id == rimo::data::SingleInstanceIDId) {
                EXPECT_EQ(variable["value"].GetDouble(), 0.0) << "type " << type["id"].GetInt() << ", variable " << id;
            }
        }
    }

    manager->setLoadBit(15);
    manager->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
    play->step(2);
    EXPECT_EQ(count(kShot), 0);
    EXPECT_EQ(count(kGlow), 0);
    EXPECT_EQ(count(kSpark), 0);
}

// A shot whose own action program has taken over and stopped it (an ordinary object from then on) is saved and
// comes back as the object it became, with its instance id, where it was; one still flying its course is its
// gunner's shot and is left out.
TEST_F(SaveCarriedShots, AShotItsProgramTookOverAndStoppedComesBackAsTheObjectItBecameAndOneInFlightIsLeftOut) {
    rimo::Object* gunner = play->findObject("Gunner");
    ASSERT_NE(gunner, nullptr);
    BulletManager::getInstance()->createBullet(gunner, 3, -1);
    play->step(1);
    ASSERT_EQ(ofType(kShot).size(), 1u);
    auto* landed = dynamic_cast<rimo::Bullet*>(ofType(kShot)[0]);
    ASSERT_NE(landed, nullptr);
    // Its action program takes over in the frame it is made: it slows down and stops.
    landed->playAction(kLand, -1, -1);
    ASSERT_TRUE(landed->getBulletIgnored());
    play->step(30);
    ASSERT_EQ(play->objectVariable(landed, rimo::data::VelocityXId), 0.0);
    ASSERT_EQ(play->objectVariable(landed, rimo::data::VelocityYId), 0.0);
    BulletManager::getInstance()->createBullet(gunner, 9, -1);
    play->step(1);
    ASSERT_EQ(ofType(kShot).size(), 2u);
    const int landedId = landed->getInstanceId();
    const cocos2d::Vec2 at = landed->getPosition();
    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(1);
    ASSERT_TRUE(manager->saveData());
    rimo::data::JsonDocument document;
    ASSERT_TRUE(manager->getSaveDataFile(document));
    int written = 0;
    for (const auto& record : document["initObjDataList"].GetArray()) {
        if (record["id"].GetInt() != kShot) continue;
        ++written;
        EXPECT_EQ(record["instanceId"].GetInt(), landedId);
        EXPECT_FLOAT_EQ(static_cast<float>(record["px"].GetDouble()), at.x);
        EXPECT_FLOAT_EQ(static_cast<float>(record["py"].GetDouble()), at.y);
    }
    EXPECT_EQ(written, 1);

    manager->setLoadBit(15);
    manager->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
    play->step(2);
    const std::vector<rimo::Object*> shots = ofType(kShot);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FALSE(shots[0]->isBullet());
    EXPECT_EQ(shots[0]->getInstanceId(), landedId);
    // Its program keeps it where it stopped.
    EXPECT_EQ(shots[0]->getPosition(), at);
    // Saved again at once, the game writes the shot's type record that it loaded: the shot in flight was
    // counted out of the type's instances there as it is out of the game now.
    rimo::data::JsonDocument loaded, again;
    ASSERT_TRUE(manager->getSaveDataFile(loaded));
    ASSERT_TRUE(manager->saveData());
    ASSERT_TRUE(manager->getSaveDataFile(again));
    auto shotType = [](const rimo::data::JsonDocument& file) -> const rimo::data::JsonValue* {
        for (const auto& type : file["playData"]["objectList"].GetArray())
            if (type["id"].GetInt() == kShot) return &type;
        return nullptr;
    };
    ASSERT_TRUE(shotType(loaded) && shotType(again));
    EXPECT_TRUE(*shotType(again) == *shotType(loaded));
}
