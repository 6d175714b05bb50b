// Texture preloading of the sample's stage while the title runs: the stage's images arrive on the loader
// thread, the state goes 1 -> 2 -> 0, a second request while loading does nothing, and the images leave the
// cache again on request. The sound effects a scene can play, preloaded when it is made.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "app/GameManager.h"
#include "base/Director.h"
#include "data/JsonReader.h"
#include "data/object/ObjectActionData.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/ObjectData.h"
#include "renderer/TextureCache.h"
#include "support/PlayHarness.h"

TEST(Preload, TheStagesImagesLoadInTheBackgroundWhileTheTitleRuns) {
    auto play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start()) << play->error();
    GameManager* manager = GameManager::getInstance();
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    const std::string tiles = std::string(RIMO_SOURCE_DIR) + "/examples/sample/img/tiles.png";
    cache->removeTextureForKey(cache->keyForFile(tiles));
    ASSERT_EQ(cache->getTextureForKey(cache->keyForFile(tiles)), nullptr);

    manager->loadResources(1);
    EXPECT_EQ(manager->getLoadResourcesState(), 1);
    // Every tile of the stage uses one tileset: its picture is queued once, beside the objects' pictures.
    EXPECT_EQ(manager->getLoadingTextureList().count(tiles), 1u);
    const size_t queued = manager->getLoadingTextureList().size();
    manager->loadResources(1); // while loading: nothing
    EXPECT_EQ(manager->getLoadingTextureList().size(), queued);

    // The pictures load on a loader thread: wait for them by the clock, not by a count of frames.
    int frames = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (manager->getLoadResourcesState() == 1 && std::chrono::steady_clock::now() < until) {
        play->step(1);
        ++frames;
    }
    ASSERT_EQ(manager->getLoadResourcesState(), 2) << "after " << frames << " frames";
    for (const auto& entry : manager->getLoadingTextureList()) {
        SCOPED_TRACE(entry.first);
        EXPECT_EQ(entry.second, 1);
        EXPECT_NE(cache->getTextureForKey(cache->keyForFile(entry.first)), nullptr);
    }
    play->step(1);
    EXPECT_EQ(manager->getLoadResourcesState(), 0);
    EXPECT_TRUE(manager->getLoadingTextureList().empty());

    manager->clearLoadResources(1);
    EXPECT_EQ(cache->getTextureForKey(cache->keyForFile(tiles)), nullptr);
    // A scene the project lacks queues nothing and the state still moves on.
    manager->loadResources(12345);
    EXPECT_EQ(manager->getLoadResourcesState(), 0);
}

TEST(Preload, AnImageArrivingAfterItsManagerIsGoneReachesNoFreedManager) {
    auto play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start()) << play->error();
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    const std::string tiles = std::string(RIMO_SOURCE_DIR) + "/examples/sample/img/tiles.png";
    cache->removeTextureForKey(cache->keyForFile(tiles));
    GameManager::getInstance()->loadResources(1);
    ASSERT_EQ(GameManager::getInstance()->getLoadResourcesState(), 1);
    GameManager::purge();

    // The images arrive after the manager that asked for them is gone (the sanitizer pass sees any write
    // into it); a manager made since never hears of them.
    GameManager* next = GameManager::getInstance();
    for (int i = 0; i < 200 && !cache->getTextureForKey(cache->keyForFile(tiles)); ++i) {
        cache->deliverAsyncLoads();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    cache->deliverAsyncLoads();
    EXPECT_NE(cache->getTextureForKey(cache->keyForFile(tiles)), nullptr);
    EXPECT_TRUE(next->getLoadingTextureList().empty());
}

TEST(Preload, AScenesSoundEffectsComeFromItsTilesAndItsObjectsSoundCommands) {
    auto play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start()) << play->error();
    GameManager* manager = GameManager::getInstance();
    rimo::data::ProjectData* project = manager->getProjectData();
    struct Case {
        int sceneId;
        std::set<int> expected;
    };
    // Stage 1: the coin block tile's sound; the player comes from a start point, not a placed object, and
    // the title plays none.
    const Case cases[] = {{1, {2}}, {2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneId);
        EXPECT_EQ(manager->getSceneSeIdList(project->getSceneData(c.sceneId)), c.expected);
    }
    EXPECT_TRUE(manager->getSceneSeIdList(nullptr).empty());
    // The player's jump sound command given to the placed walker's type counts, unless it is ignored.
    auto* jump = dynamic_cast<rimo::data::ObjectCommandSoundPlayData*>(
        static_cast<rimo::data::ObjectActionData*>(project->getObjectData(1)->getActionList()->objectForKey(3))
            ->getObjCommandList()
            ->objectForKey(1));
    ASSERT_NE(jump, nullptr);
    auto* textAction = static_cast<rimo::data::ObjectActionData*>(
        project->getObjectData(2)->getActionList()->objectForKey(1));
    ASSERT_NE(textAction, nullptr);
    textAction->getObjCommandList()->setObject(jump, 1000);
    EXPECT_EQ(manager->getSceneSeIdList(project->getSceneData(1)), (std::set<int>{1, 2}));
    jump->setIgnored(true);
    EXPECT_EQ(manager->getSceneSeIdList(project->getSceneData(1)), std::set<int>{2});
}

namespace {

rimo::data::ObjectCommandData* preloadTestCommand(const std::string& json) {
    rimo::data::JsonDocument doc;
    if (!rimo::data::JsonReader::parse(json, doc)) return nullptr;
    return rimo::data::ObjectCommandData::create(doc);
}

rimo::data::ObjectActionData* preloadTestFirstAction(rimo::data::ObjectData* object) {
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(object->getActionList(), element) {
        return static_cast<rimo::data::ObjectActionData*>(element->getObject());
    }
    return nullptr;
}

} // namespace

// The images of the objects a placed object's commands can create or change into are queued with its own,
// each object once however the objects name each other (themselves included); an ignored command, or a
// bullet without its setting, names nothing for loading.
TEST(Preload, ObjectsNamedByCommandsAreFollowedOnceEach) {
    auto play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start()) << play->error();
    GameManager* manager = GameManager::getInstance();
    rimo::data::ProjectData* project = manager->getProjectData();
    const std::string props = std::string(RIMO_SOURCE_DIR) + "/examples/sample/img/props.png";
    auto queuedForTitle = [&] {
        manager->loadResources(2);
        std::set<std::string> paths;
        for (const auto& entry : manager->getLoadingTextureList()) paths.insert(entry.first);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (manager->getLoadResourcesState() != 0 && std::chrono::steady_clock::now() < until) play->step(1);
        EXPECT_EQ(manager->getLoadResourcesState(), 0);
        return paths;
    };
    // The title's placed text (object 12) has no animation; the door (object 10) is cut from the props sheet.
    ASSERT_EQ(queuedForTitle().count(props), 0u);

    // The text makes doors; a door makes texts, becomes a door, and fires a bullet it has no setting for.
    auto* makeDoor = preloadTestCommand(R"({"id": 901, "commandType": 2, "ignored": false, "objectCreate": {"objectId": 10}})");
    auto* makeText = preloadTestCommand(R"({"id": 902, "commandType": 2, "ignored": false, "objectCreate": {"objectId": 12}})");
    auto* becomeDoor = preloadTestCommand(R"({"id": 903, "commandType": 3, "ignored": false, "objectChange": {"objectId": 10}})");
    auto* fire = preloadTestCommand(R"({"id": 904, "commandType": 9, "ignored": false, "bulletFire": {"bulletId": 77}})");
    ASSERT_TRUE(makeDoor && makeText && becomeDoor && fire);
    rimo::data::ObjectActionData* textAction = preloadTestFirstAction(project->getObjectData(12));
    rimo::data::ObjectActionData* doorAction = preloadTestFirstAction(project->getObjectData(10));
    ASSERT_TRUE(textAction && doorAction);
    textAction->getObjCommandList()->setObject(makeDoor, 901);
    doorAction->getObjCommandList()->setObject(makeText, 902);
    doorAction->getObjCommandList()->setObject(becomeDoor, 903);
    doorAction->getObjCommandList()->setObject(fire, 904);
    EXPECT_EQ(queuedForTitle().count(props), 1u);

    makeDoor->setIgnored(true);
    EXPECT_EQ(queuedForTitle().count(props), 0u);
    // Releasing the title's images follows ignored commands too.
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    ASSERT_NE(cache->getTextureForKey(cache->keyForFile(props)), nullptr);
    manager->clearLoadResources(2);
    EXPECT_EQ(cache->getTextureForKey(cache->keyForFile(props)), nullptr);
}
