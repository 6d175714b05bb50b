// The sample game saved and loaded from its pause menu again and again: each load brings back the game that
// was saved, however often. After every load each object type is there as often as when the game was saved,
// and each physics part of the stage, the coin block is as the coin left it, the coins are those saved, the
// player stands where it was saved, and a save made right after the load holds what the one it loaded held:
// every record member by member (its place and its last frame's move aside), the scene, the common switches
// and variables, each object type's record of the play state and the plugins' state.
//
// Stage 1 is saved with its coin taken, the lift (and the lantern on its hook) riding, fireballs in the air
// and the walker hit once; stage 2 with its physics parts, windmill and lanterns.
//
// After every load the players' instance variables name the restored players, and a player that had changed
// into another object (a walker) comes back once, as that.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "SavedRecordTexts.h"
#include "TempFolder.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "collision/PhysicsBase.h"
#include "collision/PhysicsDisk.h"
#include "action/ObjectAction.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/TileMap.h"
#include "physics/PhysicsBody.h"
#include "support/PlayHarness.h"

using cocos2d::Vec2;
using rimo::test::PlayHarness;
using saved_record_texts::textOf;

namespace sample_save_rounds_test {

constexpr int kStageOne = 1;
constexpr int kStageTwo = 3;
constexpr int kTitle = 2;
constexpr int kPlayerType = 1;
constexpr int kWalkerType = 2;
constexpr int kFireballType = 5;
constexpr int kLiftType = 6;
constexpr int kLanternType = 7;
constexpr int kEmptyBlockType = 17;
constexpr int kEmptyBlockShown = 2;
constexpr int kCoins = 101;
constexpr int kPauseMenuType = 602;
constexpr int kBlockEmptied = 104;
constexpr int kRounds = 5;

// One saved object record, as far as it names an object: its type, layer, placed part and instance, and the
// instance and setting that carry it.
using RecordKey = std::tuple<int, int, unsigned int, int, int, int>;

struct SavedGame {
    std::string text;
    std::vector<std::pair<RecordKey, Vec2>> records; // "initObjDataList", sorted
    // Every record of "initObjDataList", and every member of "playerDataList" with its name, member by member
    // with the place and the last frame's move aside, as JSON texts, sorted.
    std::vector<std::string> members;
    std::vector<std::string> players;                // the members of "playerDataList"
    size_t carried = 0;                              // entries of "initEndTakeoverObjList"
    // The scene, the common switches and variables and each type's record of the play state (their lists in
    // the order of their ids), and the plugins' state, each as its JSON text.
    std::map<std::string, std::string> state;
};

// The entries of a list of the play state, by id.
std::string byId(const rapidjson::Value& list) {
    std::map<int, std::string> entries;
    for (const auto& entry : list.GetArray()) entries[entry["id"].GetInt()] = textOf(entry);
    std::string out;
    for (const auto& [id, entry] : entries) out += entry + "\n";
    return out;
}

SavedGame readSave(const std::string& path) {
    SavedGame game;
    game.text = TempFolder::read(path);
    rapidjson::Document doc;
    doc.Parse(game.text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << path;
    if (doc.HasParseError() || !doc.IsObject()) return game;
    for (const auto& record : doc["initObjDataList"].GetArray()) {
        game.records.push_back({RecordKey(record["id"].GetInt(), record["layerId"].GetInt(),
                                          record["scenePartsId"].GetUint(), record["instanceId"].GetInt(),
                                          record["connectBaseInstanceId"].GetInt(),
                                          record["connectSettingId"].GetInt()),
                                Vec2(static_cast<float>(record["px"].GetDouble()),
                                     static_cast<float>(record["py"].GetDouble()))});
    }
    std::sort(game.records.begin(), game.records.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    game.members = saved_record_texts::recordTexts(doc["initObjDataList"]);
    for (const auto& member : doc["playerDataList"].GetObject()) game.players.push_back(member.name.GetString());
    const std::vector<std::string> players = saved_record_texts::recordTexts(doc["playerDataList"]);
    game.members.insert(game.members.end(), players.begin(), players.end());
    std::sort(game.members.begin(), game.members.end());
    game.carried = doc["initEndTakeoverObjList"].Size();
    game.state["scene"] = textOf(doc["sceneData"]);
    game.state["common switches"] = byId(doc["playData"]["switchList"]);
    game.state["common variables"] = byId(doc["playData"]["variableList"]);
    game.state["object types"] = byId(doc["playData"]["objectList"]);
    game.state["plugins"] = textOf(doc["scriptPluginInternals"]);
    return game;
}

class SampleSaveRounds : public ::testing::Test {
protected:
    void TearDown() override { play.reset(); }

    void start(int sceneId, const std::string& workFolder) {
        play = std::make_unique<PlayHarness>(workFolder);
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
        ASSERT_TRUE(play->start(sceneId)) << play->error();
        // The player lands; its first key gives it the keyboard.
        play->step(15);
        tap(GLFW_KEY_UP);
        play->step(2);
        ASSERT_NE(player(), nullptr);
    }
    rimo::Object* player() const { return play->findObject(kPlayerType); }
    int sceneId() const { return play->scene() ? play->scene()->getSceneData()->getId() : -1; }
    static int moveState() {
        auto* layer = dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
        return layer ? layer->getMoveState() : -1;
    }
    // From under the coin block: right on, jumps onto the pillar, over the gap and the low wall, up to the end
    // wall in the door, and through it to stage 2.
    void walkThroughTheDoor() {
        std::vector<float> jumpAt = {200, 616, 920};
        play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
        while (at().x < 1204.0f && play->frame() < 6000) {
            if (!jumpAt.empty() && at().x >= jumpAt.front()) {
                tap(GLFW_KEY_Z);
                jumpAt.erase(jumpAt.begin());
            } else {
                play->step(1);
            }
            ASSERT_NE(player(), nullptr);
        }
        play->releaseKey(play->frame() + 1, GLFW_KEY_RIGHT);
        play->step(3);
        tap(GLFW_KEY_UP);
        ASSERT_NO_FATAL_FAILURE(reach(kStageTwo));
        ASSERT_NE(player(), nullptr);
    }
    // Steps until the scene is that one and has faded in.
    void reach(int sceneId) {
        const int until = play->frame() + 900;
        while ((this->sceneId() != sceneId || moveState() != 0) && play->frame() < until)
            play->step(1);
        ASSERT_EQ(this->sceneId(), sceneId);
        ASSERT_EQ(moveState(), 0);
    }
    // From the stage's start, right to under the coin block and a jump into it from below, Right let go.
    void jumpIntoTheBlock() {
        play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
        while (at().x < 156.0f && play->frame() < 6000)
            play->step(1);
        tap(GLFW_KEY_Z);
        play->releaseKey(play->frame() + 1, GLFW_KEY_RIGHT);
        play->step(40);
    }
    Vec2 at() const { return play->position(player()); }
    void tap(int key) {
        play->pressKey(play->frame() + 1, key);
        play->releaseKey(play->frame() + 2, key);
        play->step(1);
    }
    void moveMark(int downs) {
        for (int i = 0; i < downs; ++i) {
            tap(GLFW_KEY_DOWN);
            play->step(1);
        }
    }
    // The coin block shows the empty picture: its tile's, or the one drawn over the tile.
    bool blockIsEmpty() const {
        auto* map = static_cast<rimo::TileMap*>(
            play->scene()->getSceneLayer(1)->getTileMapList()->getObjectAtIndex(0));
        if (map->getTile(5, 7) && map->getTile(5, 7)->getX() == 1) return true;
        rimo::Object* cover = play->findObject(kEmptyBlockType);
        return cover && play->currentAction(cover) == kEmptyBlockShown;
    }
    // The running objects of the stage's layers, counted by type: the bullets in flight, or the others.
    std::map<int, int> counts(bool bullets = false) const {
        std::map<int, int> out;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(play->scene()->getObjectAll(rimo::SceneLayer::kTypeScene), item) {
            auto* object = static_cast<rimo::Object*>(item);
            if (object->isBullet() == bullets) ++out[static_cast<int>(object->getObjectData()->getId())];
        }
        return out;
    }
    // The scene's own physics parts in its layers (the objects' aside).
    std::vector<rimo::PhysicsBase*> sceneParts() const {
        std::vector<rimo::PhysicsBase*> out;
        cocos2d::DictElement* element = nullptr;
        CCDICT_FOREACH(play->scene()->getSceneLayerList(), element) {
            cocos2d::Ref* item = nullptr;
            CCARRAY_FOREACH(static_cast<rimo::SceneLayer*>(element->getObject())->getPhysicsObjectList(), item) {
                auto* part = dynamic_cast<rimo::PhysicsBase*>(item);
                if (part && !part->getRootObject()) out.push_back(part);
            }
        }
        return out;
    }
    // Those parts counted by part id, each with its body in the game's physics world.
    std::map<int, int> physicsParts() const {
        std::map<int, int> out;
        for (rimo::PhysicsBase* part : sceneParts()) {
            cocos2d::PhysicsBody* body = part->getPhysicsBody();
            EXPECT_TRUE(!body || body->getWorld() == GameManager::getInstance()->getPhysicsWorld())
                << "part " << part->getScenePartsId();
            ++out[part->getScenePartsId()];
        }
        return out;
    }
    // Resumed from the pause menu for two seconds, every disk of the stage is still on it: none was thrown off
    // by the key that took the menu's line.
    void expectTheDisksStayOnTheStage() {
        tap(GLFW_KEY_P);
        play->step(120);
        const Vec2 size = play->scene()->getSceneSize();
        size_t disks = 0;
        for (rimo::PhysicsBase* part : sceneParts()) {
            if (!dynamic_cast<rimo::PhysicsDisk*>(part)) continue;
            ++disks;
            const Vec2 at = part->getPosition();
            EXPECT_TRUE(at.x >= 0.0f && at.x <= size.x && at.y >= 0.0f && at.y <= size.y)
                << "part " << part->getScenePartsId() << " at " << at.x << ", " << at.y;
        }
        EXPECT_GT(disks, 0u);
    }
    // From the pause menu: saved to slot 1 in the frame the line is taken; a second later the menu is back.
    // The game stands still meanwhile, so what it shows then is what was saved.
    SavedGame saveFromTheMenu(int slot = 1) {
        tap(GLFW_KEY_P);
        EXPECT_NE(play->findObject(kPauseMenuType), nullptr);
        moveMark(slot);
        tap(GLFW_KEY_Z);
        const SavedGame saved = readSave(GameManager::getInstance()->getSaveFilePath(slot));
        play->step(PlayHarness::framesToWait(1.0));
        return saved;
    }
    // From a stage that runs: "Load slot n" in the pause menu, a save of the other stage, which fades in.
    void loadTheOtherStage(int slot, int sceneId) {
        tap(GLFW_KEY_P);
        moveMark(3 + slot);
        tap(GLFW_KEY_Z);
        ASSERT_NO_FATAL_FAILURE(reach(sceneId));
    }
    // Then "Load slot 1", three lines further down: the stage is made again in the next frame.
    void loadFromTheMenu() {
        moveMark(3);
        cocos2d::RefPtr<rimo::Scene> before(play->scene());
        tap(GLFW_KEY_Z);
        play->step(1);
        ASSERT_NE(play->scene(), before.get());
        ASSERT_EQ(static_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer())->getMoveState(), 0);
    }

    // The players' instance variables (14 to 17): player 1 names the player on the stage; the others hold
    // what they held before.
    void expectThePlayersNamed(const std::vector<double>& others) const {
        ASSERT_NE(player(), nullptr);
        EXPECT_EQ(play->commonVariable(rimo::data::PlayData::_1PInstanceId), player()->getInstanceId());
        EXPECT_EQ(play->findObjectByInstance(static_cast<int>(play->commonVariable(rimo::data::PlayData::_1PInstanceId))),
                  player());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(play->commonVariable(rimo::data::PlayData::_1PInstanceId + 1 + i), others[static_cast<size_t>(i)]);
    }
    std::vector<double> otherPlayers() const {
        std::vector<double> out;
        for (int i = 1; i <= 3; ++i) out.push_back(play->commonVariable(rimo::data::PlayData::_1PInstanceId + i));
        return out;
    }
    // A request of the game's own, to a slot, served in the next frame.
    void request(int switchId, int slot) {
        rimo::data::PlayData* state = GameManager::getInstance()->getPlayData();
        state->getCommonVariableData(rimo::data::PlayData::FileSlotId)->setValue(slot);
        state->getCommonSwitchData(switchId)->setValue(true);
        play->step(1);
    }
    SavedGame saveByRequest(int slot) {
        request(rimo::data::PlayData::SaveFileId, slot);
        return readSave(GameManager::getInstance()->getSaveFilePath(slot));
    }
    // Loads a slot by the game's request and steps until its scene runs, made anew, faded in.
    void loadByRequest(int slot, int sceneId) {
        cocos2d::RefPtr<rimo::Scene> before(play->scene());
        GameManager::getInstance()->setLoadBit(15);
        request(rimo::data::PlayData::LoadFileId, slot);
        const int until = play->frame() + 900;
        while ((play->scene() == before.get() || this->sceneId() != sceneId || moveState() != 0) &&
               play->frame() < until)
            play->step(1);
        ASSERT_NE(play->scene(), before.get());
        ASSERT_EQ(this->sceneId(), sceneId);
        ASSERT_EQ(moveState(), 0);
    }
    // A save right after a load holds the records the loaded one held.
    static void expectTheSameRecords(const SavedGame& again, const SavedGame& loaded, float moved = 4.0f) {
        ASSERT_EQ(again.records.size(), loaded.records.size());
        for (size_t i = 0; i < again.records.size(); ++i) {
            EXPECT_EQ(again.records[i].first, loaded.records[i].first) << i;
            // What moves on its own has moved by a step or so.
            EXPECT_LE(again.records[i].second.distance(loaded.records[i].second), moved)
                << "type " << std::get<0>(again.records[i].first);
        }
        EXPECT_EQ(again.players, loaded.players);
        EXPECT_EQ(again.carried, loaded.carried);
        // Member by member.
        saved_record_texts::expectSameLines(again.members, loaded.members, "records");
    }

    // A save right after a load holds the state the loaded one held.
    static void expectTheSameState(const SavedGame& again, const SavedGame& loaded) {
        for (const auto& [what, saved] : loaded.state) {
            const auto found = again.state.find(what);
            EXPECT_TRUE(found != again.state.end() && found->second == saved) << what << firstDifference(
                saved, found != again.state.end() ? found->second : std::string());
        }
    }
    // The first line where two texts differ, as each has it.
    static std::string firstDifference(const std::string& a, const std::string& b) {
        std::istringstream left(a), right(b);
        std::string x, y;
        while (std::getline(left, x)) {
            if (!std::getline(right, y)) y.clear();
            if (x != y) return "\nloaded: " + x + "\nagain:  " + y;
        }
        return std::string();
    }
    // Five rounds of saving and loading: each load brings back what was saved, checked by expect (which sees
    // what the stage showed at the save), and the save right after it holds what the one before held.
    void playRounds(const std::function<void()>& expect) {
        const std::map<int, int> shown = counts();
        const std::map<int, int> parts = physicsParts();
        const Vec2 place = at();
        const double coins = play->commonVariable(kCoins);
        const std::vector<double> others = otherPlayers();
        SavedGame before = saveFromTheMenu();
        ASSERT_FALSE(before.records.empty());
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            ASSERT_NO_FATAL_FAILURE(loadFromTheMenu());
            expectThePlayersNamed(others);
            EXPECT_EQ(counts(), shown);
            EXPECT_EQ(physicsParts(), parts);
            ASSERT_NE(player(), nullptr);
            EXPECT_EQ(at(), place);
            EXPECT_EQ(play->commonVariable(kCoins), coins);
            expect();
            const SavedGame again = saveFromTheMenu();
            // (the pause takes a frame)
            expectTheSameRecords(again, before);
            expectTheSameState(again, before);
            EXPECT_NEAR(static_cast<double>(again.text.size()), static_cast<double>(before.text.size()),
                        0.02 * static_cast<double>(before.text.size()));
            before = again;
        }
    }

    std::unique_ptr<PlayHarness> play;
};

TEST_F(SampleSaveRounds, StageOneWithItsCoinTakenTheLiftRidingFireballsInTheAirAndTheWalkerHit) {
    TempFolder work("sample-save-rounds-1");
    ASSERT_NO_FATAL_FAILURE(start(kStageOne, work.path()));
    // Right under the coin block, and a jump into it from below: one coin, the block empty.
    jumpIntoTheBlock();
    ASSERT_EQ(play->commonVariable(kCoins), 1.0);
    // The walker takes a hit (one of its three hit points).
    rimo::Object* walker = play->findObject(kWalkerType);
    ASSERT_NE(walker, nullptr);
    walker->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(2);
    // Fireballs in the air, the lift under way with its lantern.
    while (counts(true)[kFireballType] == 0 && play->frame() < 600)
        play->step(1);
    ASSERT_GT(counts(true)[kFireballType], 0);
    ASSERT_EQ(counts()[kLiftType], 1);
    ASSERT_EQ(counts()[kLanternType], 1);
    const Vec2 liftFrom = play->position(play->findObject(kLiftType));
    play->step(10);
    ASSERT_NE(play->position(play->findObject(kLiftType)), liftFrom);

    ASSERT_NO_FATAL_FAILURE(playRounds([&] {
        EXPECT_EQ(play->objectVariable(play->findObject(kWalkerType), rimo::data::HPId), 2.0);
        EXPECT_TRUE(blockIsEmpty());
    }));

    // Resumed after the last load, a jump into the block from below pays nothing more, and the fire pot
    // throws its fireballs again: the ones in the air at the save were its shots, not made again.
    tap(GLFW_KEY_P);
    play->step(2);
    tap(GLFW_KEY_Z);
    play->step(70);
    EXPECT_EQ(play->commonVariable(kCoins), 1.0);
    EXPECT_TRUE(blockIsEmpty());
    EXPECT_GT(counts(true)[kFireballType], 0);
    EXPECT_EQ(counts()[kFireballType], 0);
}

TEST_F(SampleSaveRounds, StageTwoWithItsWindmillSparksAndLanternsAndThePlayerOnTheWay) {
    TempFolder work("sample-save-rounds-2");
    ASSERT_NO_FATAL_FAILURE(start(kStageTwo, work.path()));
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->releaseKey(play->frame() + 21, GLFW_KEY_RIGHT);
    play->step(60);
    ASSERT_NO_FATAL_FAILURE(playRounds([] {}));
    ASSERT_NO_FATAL_FAILURE(expectTheDisksStayOnTheStage());
}

// The player changed into another object, as a transformation does it (Change Object: a walker takes over its
// variables, its player number among them), saved and loaded by the game's requests round after round (the
// pause menu is the player's, which the walker is not): one object plays player 1 after each load, the
// walker, with its saved instance id and place, named by the player's instance variable, and no player stands
// at the start point beside it; a save right after the load holds the records and the state the loaded one
// held. (The walker took the player's single instance (variable 21) with the other variables, which names no
// walker; the first load names the lowest running walker there, as after any load, and the state of the
// object types is compared from the second round on.)
TEST_F(SampleSaveRounds, APlayerChangedIntoAWalkerComesBackOnce) {
    TempFolder work("sample-save-changed-player");
    ASSERT_NO_FATAL_FAILURE(start(kStageOne, work.path()));
    rapidjson::Document doc;
    doc.Parse(R"({"id": 1, "commandType": 3, "ignored": false, "instanceConfigurable": false, "objectChange":
        {"objectId": 2, "createPosition": 0, "probability": 100, "takeOverVariables": true}})");
    ASSERT_FALSE(doc.HasParseError());
    cocos2d::RefPtr<rimo::data::ObjectCommandData> change(
        rimo::data::ObjectCommandObjectChangeData::create(doc));
    ASSERT_NE(change.get(), nullptr);
    player()->getCurrentObjectAction()->execCommand(change.get());
    play->step(2);
    ASSERT_EQ(player(), nullptr);
    auto playersOne = [this] {
        std::vector<rimo::Object*> out;
        for (rimo::Object* object : play->objects())
            if (object->getPlayerId() == 1) out.push_back(object);
        return out;
    };
    ASSERT_EQ(playersOne().size(), 1u);
    rimo::Object* changed = playersOne()[0];
    ASSERT_EQ(static_cast<int>(changed->getObjectData()->getId()), kWalkerType);
    const int id = changed->getInstanceId();
    SavedGame before = saveByRequest(2);
    // Where the file holds it.
    auto savedPlace = [id](const SavedGame& game) {
        for (const auto& record : game.records)
            if (std::get<3>(record.first) == id) return record.second;
        return Vec2(-1.0f, -1.0f);
    };
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(loadByRequest(2, kStageOne));
        const std::vector<rimo::Object*> now = playersOne();
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(static_cast<int>(now[0]->getObjectData()->getId()), kWalkerType);
        EXPECT_EQ(now[0]->getInstanceId(), id);
        // (it walks in the frames of the load)
        EXPECT_LE(play->position(now[0]).distance(savedPlace(before)), 8.0f);
        EXPECT_EQ(play->commonVariable(rimo::data::PlayData::_1PInstanceId), id);
        EXPECT_EQ(player(), nullptr);
        const SavedGame again = saveByRequest(2);
        // (the walker walks in the frames of the load and the save)
        expectTheSameRecords(again, before, 8.0f);
        SavedGame settled = before;
        if (round == 1) settled.state["object types"] = again.state.at("object types");
        expectTheSameState(again, settled);
        before = again;
    }
}

// A game whose block was emptied, saved and loaded, then left for the title (by the menu, or lost): the new
// game has its block whole again, no coin, and the block pays its coin once more.
TEST_F(SampleSaveRounds, ANewGameAfterALoadHasItsCoinBlockWhole) {
    TempFolder work("sample-save-new-game");
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"back to the title from the menu",
         [&] {
             tap(GLFW_KEY_P);
             tap(GLFW_KEY_UP);
             play->step(1);
             tap(GLFW_KEY_Z);
         }},
        {"every hit point lost",
         [&] { player()->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        ASSERT_NO_FATAL_FAILURE(start(kStageOne, work.path()));
        jumpIntoTheBlock();
        ASSERT_EQ(play->commonVariable(kCoins), 1.0);
        saveFromTheMenu();
        ASSERT_NO_FATAL_FAILURE(loadFromTheMenu());
        ASSERT_TRUE(blockIsEmpty());
        ASSERT_TRUE(play->commonSwitch(kBlockEmptied));

        way.second();
        ASSERT_NO_FATAL_FAILURE(reach(kTitle));
        tap(GLFW_KEY_Z);
        ASSERT_NO_FATAL_FAILURE(reach(kStageOne));
        play->step(15);
        EXPECT_FALSE(play->commonSwitch(kBlockEmptied));
        EXPECT_EQ(play->commonVariable(kCoins), 0.0);
        EXPECT_FALSE(blockIsEmpty());
        tap(GLFW_KEY_UP);
        play->step(2);
        jumpIntoTheBlock();
        EXPECT_EQ(play->commonVariable(kCoins), 1.0);
        EXPECT_TRUE(blockIsEmpty());
    }
}

// Stage 2 reached as a player reaches it, the coin taken and through stage 1's EXIT door with what the player
// carries over, then saved and loaded round after round.
TEST_F(SampleSaveRounds, StageTwoReachedThroughTheDoor) {
    TempFolder work("sample-save-rounds-door");
    ASSERT_NO_FATAL_FAILURE(start(kStageOne, work.path()));
    jumpIntoTheBlock();
    ASSERT_EQ(play->commonVariable(kCoins), 1.0);
    ASSERT_NO_FATAL_FAILURE(walkThroughTheDoor());
    const double hp = play->objectVariable(player(), rimo::data::HPId);
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->releaseKey(play->frame() + 21, GLFW_KEY_RIGHT);
    play->step(60);
    ASSERT_NO_FATAL_FAILURE(playRounds([&] {
        EXPECT_EQ(play->objectVariable(player(), rimo::data::HPId), hp);
        EXPECT_EQ(play->commonVariable(kCoins), 1.0);
    }));
    ASSERT_NO_FATAL_FAILURE(expectTheDisksStayOnTheStage());
}

// A save that the player wrote before the coin block kept its state, of a game with the coin taken: no block
// switch, no empty block, no word of which object carries which, and the fireballs in the air written with
// the rest. It loads: the player where it
// was, the coin, the lift with its one lantern on its hook.
TEST_F(SampleSaveRounds, AnEarlierSaveOfStageOneStillLoads) {
    TempFolder work("sample-save-earlier");
    ASSERT_NO_FATAL_FAILURE(start(kStageOne, work.path()));
    jumpIntoTheBlock();
    ASSERT_EQ(play->commonVariable(kCoins), 1.0);
    const Vec2 place = at();
    saveFromTheMenu();
    const std::string path = GameManager::getInstance()->getSaveFilePath(1);
    rapidjson::Document doc;
    doc.Parse(TempFolder::read(path).c_str());
    ASSERT_FALSE(doc.HasParseError());
    auto& a = doc.GetAllocator();
    auto& switches = doc["playData"]["switchList"];
    for (auto it = switches.Begin(); it != switches.End();)
        it = (*it)["id"].GetInt() == kBlockEmptied ? switches.Erase(it) : it + 1;
    auto& records = doc["initObjDataList"];
    for (auto it = records.Begin(); it != records.End();)
        it = (*it)["id"].GetInt() == kEmptyBlockType ? records.Erase(it) : it + 1;
    // Nor did its records say which object carried which.
    for (auto& record : records.GetArray()) {
        record.RemoveMember("connectBaseInstanceId");
        record.RemoveMember("connectSettingId");
    }
    for (float x : {300.0f, 340.0f}) {
        rapidjson::Document fireball;
        fireball.Parse(R"({"id": 5, "layerId": 1, "instanceId": 900, "px": 0.0, "py": 200.0, "sceneId": 1,
            "scenePartsId": 0, "initialActionId": -1, "playData": {"id": 5, "switchList": [], "variableList": []}})");
        fireball["px"].SetDouble(x);
        records.PushBack(rapidjson::Value(fireball, a), a);
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    doc.Accept(writer);
    TempFolder::write(path, text.GetString());

    ASSERT_NO_FATAL_FAILURE(loadFromTheMenu());
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(at(), place);
    EXPECT_EQ(play->commonVariable(kCoins), 1.0);
    EXPECT_EQ(counts()[kLanternType], 1);
    auto* lantern = dynamic_cast<rimo::ConnectObject*>(play->findObject(kLanternType));
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(lantern->getConnectBaseObject(), play->findObject(kLiftType));
    play->step(30);
    EXPECT_NE(player(), nullptr);
}

// A save of each stage, loaded from the other again and again (the loads that fade): each brings its stage
// back with what it held, every object and physics part, a save right after it holds the state it loaded,
// and stage 2's disks stay on it.
TEST_F(SampleSaveRounds, EachStagesSaveLoadedFromTheOtherStage) {
    TempFolder work("sample-save-rounds-fading");
    ASSERT_NO_FATAL_FAILURE(start(kStageOne, work.path()));
    jumpIntoTheBlock();
    ASSERT_EQ(play->commonVariable(kCoins), 1.0);
    const std::map<int, int> stageOne = counts();
    const Vec2 stageOnePlace = at();
    const SavedGame stageOneSave = saveFromTheMenu(2);
    tap(GLFW_KEY_P);
    ASSERT_NO_FATAL_FAILURE(walkThroughTheDoor());
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->releaseKey(play->frame() + 21, GLFW_KEY_RIGHT);
    play->step(60);
    const std::map<int, int> stageTwo = counts();
    const std::map<int, int> stageTwoParts = physicsParts();
    const Vec2 stageTwoPlace = at();
    const SavedGame stageTwoSave = saveFromTheMenu(1);
    // Resumed; the menu opens again half a second later.
    tap(GLFW_KEY_P);
    play->step(30);
    const std::vector<double> others = otherPlayers();
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(loadTheOtherStage(2, kStageOne));
        expectThePlayersNamed(others);
        EXPECT_EQ(counts(), stageOne);
        EXPECT_EQ(at(), stageOnePlace);
        EXPECT_TRUE(blockIsEmpty());
        EXPECT_EQ(play->commonVariable(kCoins), 1.0);
        // Saved back to its slot right away, the same state.
        expectTheSameState(saveFromTheMenu(2), stageOneSave);
        tap(GLFW_KEY_P);
        play->step(30);
        ASSERT_NO_FATAL_FAILURE(loadTheOtherStage(1, kStageTwo));
        expectThePlayersNamed(others);
        EXPECT_EQ(counts(), stageTwo);
        EXPECT_EQ(physicsParts(), stageTwoParts);
        EXPECT_EQ(at(), stageTwoPlace);
        EXPECT_EQ(play->commonVariable(kCoins), 1.0);
        expectTheSameState(saveFromTheMenu(1), stageTwoSave);
        tap(GLFW_KEY_P);
        play->step(30);
    }
    tap(GLFW_KEY_P);
    play->step(2);
    ASSERT_NO_FATAL_FAILURE(expectTheDisksStayOnTheStage());
}

// Saves made by the game's own request (not from the pause menu, whose opening recounts the instances) and
// loaded by its request, on each stage, from the same stage and from the other: a save right after each load
// is the file that was loaded, each type's count and single instance included.
TEST_F(SampleSaveRounds, ASaveByTheGamesRequestRightAfterALoadIsTheFileLoaded) {
    TempFolder work("sample-save-requests");
    ASSERT_NO_FATAL_FAILURE(start(kStageOne, work.path()));
    jumpIntoTheBlock();
    play->step(30);
    const std::vector<double> others = otherPlayers();
    const SavedGame stageOne = saveByRequest(3);
    ASSERT_NO_FATAL_FAILURE(walkThroughTheDoor());
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->releaseKey(play->frame() + 21, GLFW_KEY_RIGHT);
    play->step(60);
    const SavedGame stageTwo = saveByRequest(4);
    struct Load {
        const char* what;
        int slot;
        int sceneId;
        const SavedGame* file;
    };
    const std::vector<Load> loads = {{"stage 2 from stage 2", 4, kStageTwo, &stageTwo},
                                     {"stage 1 from stage 2", 3, kStageOne, &stageOne},
                                     {"stage 1 from stage 1", 3, kStageOne, &stageOne},
                                     {"stage 2 from stage 1", 4, kStageTwo, &stageTwo}};
    for (const Load& load : loads) {
        SCOPED_TRACE(load.what);
        ASSERT_NO_FATAL_FAILURE(loadByRequest(load.slot, load.sceneId));
        expectThePlayersNamed(others);
        const SavedGame again = saveByRequest(load.slot);
        // (the game ran the frames of the load and the save: the lift has moved by those)
        expectTheSameRecords(again, *load.file, 8.0f);
        expectTheSameState(again, *load.file);
    }
}

} // namespace sample_save_rounds_test
