#include "scene/SceneLayer.h"

#include <cmath>
#include <map>
#include <string>

#include "SceneFixture.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "system/Random.h"

using cocos2d::Vec2;
using rimo::Scene;

class SceneLayerRun : public SceneFixture {};

// Player 1 has three start points in group 0. With one player the shuffle draws nothing, so the first draw
// picks: trunc(rand / 32768 * (3 - 1)), never the last candidate.
TEST_F(SceneLayerRun, StartPointsPickByTheFifteenBitGenerator) {
    for (unsigned int seed : {1u, 2u, 7u, 12345u, 99u, 4000000000u}) {
        SCOPED_TRACE(seed);
        rimo::srand(seed);
        const int pick = static_cast<int>(std::trunc(rimo::rand() / 32768.0 * 2.0));
        ASSERT_NE(startFixture("start-points", -1, seed), nullptr);
        std::vector<rimo::Object*> players;
        for (rimo::Object* object : play->objects()) players.push_back(object);
        ASSERT_EQ(players.size(), 1u);
        rimo::Object* player = players[0];
        EXPECT_EQ(play->position(player), Vec2(100.0f + 100.0f * static_cast<float>(pick), 300.0f));
        EXPECT_EQ(player->getPlayerId(), 1);
        EXPECT_EQ(player->getInstanceId(), pick + 1);
        EXPECT_EQ(play->commonVariable(rimo::data::PlayData::_1PObjectId), 1.0);
        EXPECT_EQ(play->commonVariable(rimo::data::PlayData::_1PInstanceId), pick + 1);
        play.reset();
    }
}

TEST_F(SceneLayerRun, TheLastStartPointOfAGroupIsNeverDrawn) {
    int drawn[3] = {0, 0, 0};
    // The first draw after seeding with a small number is small: seeds spread over the range.
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        ASSERT_NE(startFixture("start-points", -1, seed * 104729u), nullptr);
        const float x = play->position(play->objects().at(0)).x;
        ++drawn[static_cast<int>(x / 100.0f) - 1];
        play.reset();
    }
    EXPECT_GT(drawn[0], 0);
    EXPECT_GT(drawn[1], 0);
    EXPECT_EQ(drawn[2], 0);
}

// A two-player game. A start point marked for both players starts both there, each with its own object
// type, whatever the shuffle; with two such start points the players take one each.
TEST_F(SceneLayerRun, EveryPlayerOfATwoPlayerGameAppears) {
    struct Case {
        int sceneId;
        float firstX, secondX;  // where players 1 and 2 stand; -1: either start point, not the same one
    } cases[] = {{1, 100, 100}, {2, -1, -1}};
    for (const Case& c : cases) {
        for (unsigned int seed : {1u, 2u, 7u, 12345u}) {
            SCOPED_TRACE(testing::Message() << "scene " << c.sceneId << ", seed " << seed);
            ASSERT_NE(startFixture("shared-start", c.sceneId, seed), nullptr);
            rimo::Object* byPlayer[3] = {nullptr, nullptr, nullptr};
            for (rimo::Object* object : play->objects()) {
                const int id = object->getPlayerId();
                ASSERT_TRUE(id == 1 || id == 2) << id;
                EXPECT_EQ(byPlayer[id], nullptr) << "two objects for player " << id;
                byPlayer[id] = object;
            }
            ASSERT_NE(byPlayer[1], nullptr);
            ASSERT_NE(byPlayer[2], nullptr);
            EXPECT_EQ(byPlayer[1]->getObjectData()->getId(), 1);
            EXPECT_EQ(byPlayer[2]->getObjectData()->getId(), 2);
            EXPECT_EQ(play->commonVariable(rimo::data::PlayData::_1PInstanceId), byPlayer[1]->getInstanceId());
            EXPECT_EQ(play->commonVariable(rimo::data::PlayData::_2PInstanceId), byPlayer[2]->getInstanceId());
            const float x1 = play->position(byPlayer[1]).x, x2 = play->position(byPlayer[2]).x;
            if (c.firstX >= 0) {
                EXPECT_EQ(x1, c.firstX);
                EXPECT_EQ(x2, c.secondX);
            } else {
                EXPECT_NE(x1, x2);
            }
            play.reset();
        }
    }
}

TEST_F(SceneLayerRun, WaitingPartsAppearAndHpZeroRemovesByTheReappearRule) {
    Scene* scene = startFixture("reappear");
    ASSERT_NE(scene, nullptr);
    GameManager* manager = GameManager::getInstance();
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    ASSERT_EQ(layer->getObjectList()->count(), 4);
    for (const char* name : {"Camera coin", "Visit coin", "Gone coin"})
        play->findObject(name)->getPlayObjectData()->setHp(0);
    play->step();
    // Disappearance runs after the objects' updates, in the frame HP reached 0.
    EXPECT_EQ(namesOf(layer->getObjectList()), (std::vector<std::string>{"Keeper"}));
    EXPECT_EQ(layer->getDeleteObjectList()->count(), 1);     // camera coin: waits for the camera
    EXPECT_EQ(manager->getSceneChangeReappearObjectList()->count(), 1); // visit coin: the next visit
    EXPECT_EQ(manager->getNotReappearObjectList()->count(), 1);         // gone coin: never

    // The next visit (a scene change to the same scene): the visit coin comes back from its record, the
    // gone coin is not made, the camera coin's part is made anew (appear condition 1).
    manager->endCurrentScene();
    ASSERT_TRUE(manager->createAndStartScene(1, false));
    std::vector<std::string> names = namesOf(play->scene()->getSceneLayer(1)->getObjectList());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Camera coin", "Keeper", "Visit coin"}));
    EXPECT_EQ(manager->getSceneChangeReappearObjectList()->count(), 0);
    rimo::Object* visit = play->findObject("Visit coin");
    EXPECT_EQ(visit->getInstanceId(), 2);
    EXPECT_EQ(play->objectVariable(visit, rimo::data::HPId), 1.0);
}

TEST_F(SceneLayerRun, ObjectsOfACommandComeBackByTheirCommand) {
    Scene* scene = startFixture("reappear");
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    rimo::Object* coin = play->findObject("Camera coin");
    coin->getPlayObjectData()->setHp(0);
    play->step();
    ASSERT_EQ(layer->getDeleteObjectList()->count(), 1);
    layer->reappearObjectByAction(2); // another type: nothing
    EXPECT_EQ(layer->getDeleteObjectList()->count(), 1);
    layer->reappearObjectByAction(1);
    EXPECT_EQ(layer->getDeleteObjectList()->count(), 0);
    rimo::Object* again = play->findObject("Camera coin");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(play->position(again), Vec2(100.0f, 100.0f));
    EXPECT_EQ(again->getInstanceId(), 1);

    again->setDisabled(true);
    again->setVisible(false);
    layer->enableObjectByAction(1);
    EXPECT_FALSE(again->getDisabled());
    EXPECT_TRUE(again->isVisible());
}

TEST_F(SceneLayerRun, ALayerWithNoActiveFlagStandsStill) {
    Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    rimo::Object* coin = play->findObject("Coin A");
    layer->setActiveFlg(0);
    coin->getPlayObjectData()->setHp(0);
    const double duration = coin->getDuration();
    play->step(3);
    EXPECT_EQ(layer->getObjectList()->count(), 2);
    EXPECT_EQ(coin->getDuration(), duration);
    layer->setActiveFlg(1);
    play->step();
    EXPECT_EQ(layer->getObjectList()->count(), 1);
}

TEST_F(SceneLayerRun, DisplayOrderFollowsDisplayPriorityThenInstanceId) {
    Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    // Coin (display priority 0) is drawn behind the crate (2); setting the coin's variable 34 above the
    // crate's brings it forward from the next frame.
    rimo::Object* coin = play->findObject("Coin A");
    rimo::Object* crate = play->findObject("Crate A");
    EXPECT_LT(coin->getLocalZOrder(), crate->getLocalZOrder());
    coin->getPlayObjectData()->getVariableData(rimo::data::DispPriorityId)->setValue(3);
    play->step();
    EXPECT_GT(coin->getLocalZOrder(), crate->getLocalZOrder());
}

// Game type 1 (seen from above): of two objects with the same display priority the one higher on the screen
// (smaller scene y) is drawn behind. Any other game type leaves the z-orders alone.
TEST_F(SceneLayerRun, TheGameTypeDecidesTiesAndWhetherObjectsAreReordered) {
    using GameType = rimo::data::ProjectData::EnumGameType;
    struct Case {
        float coinY;
        bool coinInFront;
    };
    for (const Case& c : {Case{40, false}, Case{330, true}}) {
        SCOPED_TRACE(c.coinY);
        ASSERT_NE(startFixture("two-layers"), nullptr);
        rimo::data::ProjectData::getCurrent()->setGameType(static_cast<GameType>(1));
        rimo::Object* coin = play->findObject("Coin A");
        rimo::Object* crate = play->findObject("Crate A");
        // The crate's placed part has display priority 2; the coin's variable brings it level.
        coin->getPlayObjectData()->getVariableData(rimo::data::DispPriorityId)->setValue(2);
        coin->setPosition(coin->getPosition().x, c.coinY);
        crate->setPosition(crate->getPosition().x, 200);
        play->step();
        EXPECT_EQ(coin->getLocalZOrder() > crate->getLocalZOrder(), c.coinInFront);
    }
    ASSERT_NE(startFixture("two-layers"), nullptr);
    rimo::data::ProjectData::getCurrent()->setGameType(static_cast<GameType>(2));
    rimo::Object* coin = play->findObject("Coin A");
    rimo::Object* crate = play->findObject("Crate A");
    const int coinZ = coin->getLocalZOrder(), crateZ = crate->getLocalZOrder();
    coin->getPlayObjectData()->getVariableData(rimo::data::DispPriorityId)->setValue(3);
    play->step(2);
    EXPECT_EQ(coin->getLocalZOrder(), coinZ);
    EXPECT_EQ(crate->getLocalZOrder(), crateZ);
}

TEST_F(SceneLayerRun, CollisionListsEmptyEveryFrameUnlessKeptOnce) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    rimo::Object* hero = play->findObject("Hero");
    rimo::Object* crate = play->findObject("Crate B");
    hero->getCollisionAttackHitList()->addObject(crate);
    hero->setCollisionWallWallChecked(true);
    hero->setKeepCollision(true);
    play->step();
    EXPECT_EQ(hero->getCollisionAttackHitList()->count(), 1);
    EXPECT_FALSE(hero->getKeepCollision());
    play->step();
    EXPECT_EQ(hero->getCollisionAttackHitList()->count(), 0);
    EXPECT_FALSE(hero->getCollisionWallWallChecked());
}

// A placed part that appears once the stage runs (by the camera, which it can't before the scene is the
// game's) counts as a running instance of its type like any other: the sample's torch, the players and the
// walker alike, in the play state and in each instance.
TEST_F(SceneLayerRun, APartThatAppearsOnceTheStageRunsCountsAmongItsTypesInstances) {
    ASSERT_NE(startSample(), nullptr);
    play->step(2);
    std::map<int, int> running;
    for (rimo::Object* object : play->objects()) ++running[static_cast<int>(object->getObjectData()->getId())];
    ASSERT_EQ(running[3], 1); // the torch
    rimo::data::PlayData* state = GameManager::getInstance()->getPlayData();
    for (rimo::Object* object : play->objects()) {
        const int type = static_cast<int>(object->getObjectData()->getId());
        SCOPED_TRACE("type " + std::to_string(type));
        EXPECT_EQ(state->getVariableData(type, rimo::data::InstanceCountId)->getValue(), running[type]);
        EXPECT_EQ(play->objectVariable(object, rimo::data::InstanceCountId), running[type]);
    }
}
