#include "scene/Scene.h"

#include <algorithm>

#include "effects/PrimitiveManager.h"
#include "effects/RenderTextureCtrl.h"
#include "effects/Shader.h"
#include "SceneFixture.h"
#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "data/object/ObjectTakeoverStatesData.h"

using cocos2d::DictElement;
using cocos2d::Node;
using cocos2d::PoolManager;
using cocos2d::RefPtr;
using cocos2d::Vec2;
using rimo::Scene;
using rimo::SceneLayer;
using StringList = std::vector<std::string>;

class SceneLife : public SceneFixture {};

TEST_F(SceneLife, LayersAreMadeFromTheBackAndHoldTheirPlacedObjects) {
    Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getSceneData()->getId(), 1);
    EXPECT_EQ(scene->getScenePhase(), Scene::kPhaseRunning);
    EXPECT_EQ(GameManager::getInstance()->getCurrentScene(), scene);

    std::vector<int> order;
    DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        order.push_back(static_cast<SceneLayer*>(element->getObject())->getLayerId());
    }
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    ASSERT_NE(scene->getSceneLayerFront(), nullptr);
    EXPECT_EQ(scene->getSceneLayerFront()->getLayerId(), 1);
    EXPECT_NE(scene->getSceneLayer(2)->getSubSceneLayer(), nullptr);

    // The crate's type priority (5) puts it before the coin that was created first; the ghost never
    // appears by itself and waits.
    EXPECT_EQ(namesOf(scene->getSceneLayer(1)->getObjectList()), (StringList{"Crate A", "Coin A"}));
    EXPECT_EQ(namesOf(scene->getSceneLayer(1)->getCreateObjectList()), (StringList{"Coin A", "Crate A"}));
    EXPECT_EQ(scene->getSceneLayer(1)->getUncreateObjectList()->count(), 1);
    EXPECT_EQ(namesOf(scene->getSceneLayer(2)->getObjectList()), (StringList{"Crate B", "Hero"}));

    // The menu scene has no initial menu layer named, so only its HUD layer shows.
    EXPECT_EQ(scene->getMenuLayerList()->count(), 1u);
    SceneLayer* hud = scene->getMenuLayer(Scene::MENU_LAYER_ID);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getType(), SceneLayer::kTypeMenu);
    EXPECT_EQ(namesOf(hud->getObjectList()), (StringList{"Badge"}));
}

TEST_F(SceneLife, PlacedObjectsTakeTheirPartIdsAsInstanceIdsAndCountersStartAboveThem) {
    Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    struct Case {
        const char* name;
        int instanceId;
        int layerId;
    };
    const Case cases[] = {{"Coin A", 11, 1}, {"Crate A", 10, 1}, {"Hero", 12, 2}, {"Crate B", 13, 2},
                          {"Badge", 99999999 + 5, 9999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rimo::Object* object = play->findObject(c.name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getInstanceId(), c.instanceId);
        EXPECT_EQ(object->getLayerId(), c.layerId);
        EXPECT_EQ(object->getParent(), c.layerId == 9999 ? static_cast<Node*>(scene->getMenuLayer(9999))
                                                          : static_cast<Node*>(scene->getSceneLayer(c.layerId)));
    }
    // Object ids count per layer from 0.
    EXPECT_EQ(play->findObject("Coin A")->getId(), 0u);
    EXPECT_EQ(play->findObject("Crate A")->getId(), 1u);
    EXPECT_EQ(play->findObject("Hero")->getId(), 0u);

    // Both counters start at the largest placed-object id of the scene and the menu scene (14 > 5).
    EXPECT_EQ(scene->getObjectInstanceId(false), 14);
    EXPECT_EQ(scene->getObjectInstanceId(true), 14);
    EXPECT_EQ(scene->getObjectInstanceId(2, false), 15);
    scene->forceUpdateObjectInstanceId(5, false);
    EXPECT_EQ(scene->getObjectInstanceId(false), 15);
    scene->forceUpdateObjectInstanceId(40, true);
    EXPECT_EQ(scene->getObjectInstanceId(2, true), 41);

    // Instance counts: two crates in the scene layers (the menu badge counts at creation too).
    EXPECT_EQ(scene->getObjectInstanceCount(2), 3);
    EXPECT_EQ(scene->getObjectInstanceCount(1), 1);
    EXPECT_EQ(scene->getObjectInstanceCount(4), 0);
}

// A new scene first clears every type's single instance id, then takes the ids its own table names, and
// only a type still at 0 takes the lowest instance id among its objects (scene layers and menu layers).
TEST_F(SceneLife, ASinglesTableIdWinsOverTheLowestInstanceAndALeftOverIdIsCleared) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    GameManager* manager = GameManager::getInstance();
    struct Case {
        const char* what;
        int tableId;  // the scene's table entry for the crates, 0 none
        int stale;    // the crates' single instance id left over when the scene is made
        double single;
    };
    const Case cases[] = {
        {"the lowest crate", 0, 0, 10.0},
        {"a left-over id is cleared first, though its crate is there", 0, 13, 10.0},
        {"the table's id, though lower ids exist", 13, 10, 13.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cocos2d::__Dictionary* table = play->scene()->getSceneData()->getObjectSingleIdHash();
        table->removeAllObjects();
        if (c.tableId != 0) table->setObject(cocos2d::__Integer::create(c.tableId), 2);
        // Set once the old scene has gone: its end hands the id on as its crates leave.
        manager->endCurrentScene();
        manager->getPlayData()->getVariableData(2, rimo::data::SingleInstanceIDId)->setValue(c.stale);
        ASSERT_TRUE(manager->createAndStartScene(1, false));
        EXPECT_EQ(manager->getPlayData()->getVariableData(2, rimo::data::SingleInstanceIDId)->getValue(), c.single);
        // The hero, named by no table, takes its own id.
        EXPECT_EQ(manager->getPlayData()->getVariableData(1, rimo::data::SingleInstanceIDId)->getValue(), 12.0);
    }
}

// The menu layers a scene shows: the one it names first, then the HUD layer 9999; a scene that names the
// HUD layer itself gets it once (a second one would be left in the scene, unlisted, drawn by nobody).
TEST_F(SceneLife, TheNamedMenuLayerComesBeforeTheHudLayerWhichIsMadeOnce) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    GameManager* manager = GameManager::getInstance();
    struct Case {
        int named;
        std::vector<int> layers;
    };
    const Case cases[] = {{0, {9999}}, {-1, {9999}}, {1, {1, 9999}}, {9999, {9999}}, {5, {9999}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        play->scene()->getSceneData()->setInitialMenuLayerId(c.named);
        manager->endCurrentScene();
        ASSERT_TRUE(manager->createAndStartScene(1, false));
        Scene* scene = play->scene();
        std::vector<int> listed;
        DictElement* element = nullptr;
        CCDICT_FOREACH(scene->getMenuLayerList(), element) {
            listed.push_back(static_cast<SceneLayer*>(element->getObject())->getLayerId());
        }
        EXPECT_EQ(listed, c.layers);
        // Every menu layer in the scene is a listed one (sub layers have no sub layer of their own).
        int made = 0;
        for (Node* child : scene->getChildren()) {
            auto* layer = dynamic_cast<SceneLayer*>(child);
            if (layer && layer->getType() == SceneLayer::kTypeMenu && layer->getSubSceneLayer()) ++made;
        }
        EXPECT_EQ(made, static_cast<int>(listed.size()));
    }
}

TEST_F(SceneLife, InstanceCountsStopAtZero) {
    Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getObjectInstanceCount(4), 0);
    EXPECT_EQ(scene->decrementObjectInstanceCount(4), 0);
    EXPECT_EQ(scene->incrementObjectInstanceCount(4), 1);
    EXPECT_EQ(scene->decrementObjectInstanceCount(4), 0);
}

TEST_F(SceneLife, EndingASceneKeepsWhatTheFrameMadeAndNobodyHoldsYet) {
    Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    // Objects alive outside this scene (an earlier test of the process may leave some held) are not its own.
    const int elsewhere =
        rimo::Object::_objectCount - static_cast<int>(scene->getObjectAll(SceneLayer::kTypeAll)->count());
    // A scene change makes the next scene before it ends the current one; nothing holds it yet.
    Scene* next = Scene::create(scene->getSceneData(), 0, Scene::kCreateTypeChange);
    ASSERT_NE(next, nullptr);
    const int nextObjects = static_cast<int>(next->getObjectAll(SceneLayer::kTypeAll)->count());
    RefPtr<Scene> ended(scene);
    scene->end();
    EXPECT_EQ(next->getReferenceCount(), 1u);
    EXPECT_EQ(next->getSceneLayer(1)->getObjectList()->count(), 2);
    EXPECT_EQ(GameManager::getInstance()->getCurrentScene(), nullptr);
    EXPECT_EQ(scene->getScenePhase(), Scene::kPhaseEnded);

    // The frame's own drain then frees the ended scene's objects, and the next scene once nobody took it.
    RefPtr<Scene> taken(next);
    ended = nullptr;
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(rimo::Object::_objectCount, elsewhere + nextObjects);
}

TEST_F(SceneLife, EndingTheGameFreesEveryScene) {
    const int scenesBefore = Scene::getSceneCount();
    const int objectsBefore = rimo::Object::_objectCount;
    ASSERT_NE(startFixture("two-layers"), nullptr);
    play->step(10);
    EXPECT_GT(rimo::Object::_objectCount, objectsBefore);
    play.reset();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(Scene::getSceneCount(), scenesBefore);
    EXPECT_EQ(rimo::Object::_objectCount, objectsBefore);
}

TEST_F(SceneLife, ObjectsThatCarryTheirStatesLeaveARecordAtSceneEnd) {
    Scene* scene = startFixture("reappear");
    ASSERT_NE(scene, nullptr);
    rimo::Object* keeper = play->findObject("Keeper");
    ASSERT_NE(keeper, nullptr);
    RefPtr<rimo::data::PlayObjectData> record(keeper->getPlayObjectData());
    record->setHp(7);
    keeper->setPosition(420.0f, 90.0f);
    // A scene change: the scene ends, then the next (here the same) scene is made.
    GameManager* manager = GameManager::getInstance();
    manager->endCurrentScene();
    ASSERT_EQ(manager->getSceneEndTakeoverStatesObjectList()->count(), 1);
    ASSERT_TRUE(manager->createAndStartScene(1, false));

    // The record was used by the new scene's layer: the keeper is made from it with its very play record.
    rimo::Object* again = play->findObject("Keeper");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, keeper);
    EXPECT_EQ(again->getPlayObjectData(), record.get());
    EXPECT_EQ(again->getPlayObjectData()->getHp(), 7);
    EXPECT_EQ(play->position(again), Vec2(420.0f, 90.0f));
    EXPECT_EQ(manager->getSceneEndTakeoverStatesObjectList()->count(), 0);
}

TEST(ObjectTakeoverStatesData, AnObjectThatWasNotPlacedGivesNoRecord) {
    EXPECT_EQ(rimo::ObjectTakeoverStatesData::create(static_cast<rimo::Object*>(nullptr)), nullptr);
}

TEST_F(SceneLife, ASceneBuiltWhileAnotherRunsBindsWhatItMakesToItself) {
    Scene* running = startFixture("reappear");
    ASSERT_NE(running, nullptr);
    play->findObject("Visit coin")->getPlayObjectData()->setHp(0);
    play->step();
    // A scene change makes the next scene while the old one is still the current one.
    RefPtr<Scene> next(Scene::create(running->getSceneData(), 0, Scene::kCreateTypeChange));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(GameManager::getInstance()->getCurrentScene(), running);
    EXPECT_EQ(namesOf(running->getSceneLayer(1)->getObjectList()),
              (StringList{"Camera coin", "Gone coin", "Keeper"}));
    StringList made = namesOf(next->getSceneLayer(1)->getObjectList());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (StringList{"Camera coin", "Gone coin", "Keeper", "Visit coin"}));
    cocos2d::Ref* item = nullptr;
    cocos2d::__Array* objects = next->getObjectAll(SceneLayer::kTypeAll);
    CCARRAY_FOREACH(objects, item) {
        EXPECT_EQ(static_cast<rimo::Object*>(item)->getScene(), next.get());
    }
}

TEST_F(SceneLife, EachLayersChainIsFoundByItsIdAndAFilterGoesWhereItsIdSays) {
    rimo::Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    for (int id : {1, 2}) {
        ASSERT_NE(scene->getSceneLayer(id), nullptr);
        EXPECT_EQ(scene->getRenderTextureCtrl(id), scene->getSceneLayer(id)->getRenderTexture());
    }
    EXPECT_EQ(scene->getRenderTextureCtrl(3), nullptr);
    scene->setShader(0, rimo::Shader::ColorSepia, 0.5f, 0.0f);
    scene->setShader(2, rimo::Shader::ColorGray, 1.0f, 0.0f);
    scene->setShader(7, rimo::Shader::ColorGray, 1.0f, 0.0f); // no such layer: nothing
    EXPECT_NE(scene->getSceneBackground()->getShader(rimo::Shader::ColorSepia), nullptr);
    EXPECT_EQ(scene->getSceneLayer(1)->getShader(rimo::Shader::ColorGray), nullptr);
    ASSERT_NE(scene->getSceneLayer(2)->getShader(rimo::Shader::ColorGray), nullptr);
    scene->removeShader(2, rimo::Shader::ColorGray, 0.0f);
    play->step(2);
    EXPECT_EQ(scene->getSceneLayer(2)->getShader(rimo::Shader::ColorGray), nullptr);
    // The end takes every chain out of the picture.
    cocos2d::RefPtr<rimo::RenderTextureCtrl> chain(scene->getRenderTextureCtrl(1));
    cocos2d::RefPtr<rimo::Scene> kept(scene);
    GameManager::getInstance()->endCurrentScene();
    EXPECT_EQ(chain->getParent(), nullptr);
    EXPECT_EQ(scene->getRenderTextureCtrlList(), nullptr);
}

TEST_F(SceneLife, ATimedShapeLeavesOnceItsTimeIsOver) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    rimo::PrimitiveManager* shapes = rimo::PrimitiveManager::getInstance();
    rimo::PrimitiveNode* disk = shapes->createDisk(10, 10, 5, cocos2d::Color4F::RED);
    ASSERT_NE(disk, nullptr);
    cocos2d::RefPtr<rimo::PrimitiveNode> kept(disk);
    play->scene()->addChild(disk);
    shapes->setTimer(disk, 0.1); // six frames
    play->step(3);
    EXPECT_TRUE(shapes->getPrimList()->containsObject(disk));
    play->step(6);
    EXPECT_FALSE(shapes->getPrimList()->containsObject(disk));
    EXPECT_EQ(disk->getParent(), nullptr);
}
