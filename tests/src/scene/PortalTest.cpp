#include "scene/Portal.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "action/ObjectAction.h"
#include "animation/BasePlayer.h"
#include "app/GameScene.h"
#include "base/RefPtr.h"
#include "data/JsonReader.h"
#include "data/object/PlayObjectData.h"
#include "data/project/SwitchVariableConditionData.h"
#include "object/ObjectMovement.h"

using cocos2d::Size;
using cocos2d::Vec2;
using rimo::Portal;
using Type = rimo::data::MoveSettingData::EnumConditionType;

TEST(Portal, ArrivalKeepsTheOffsetOnKeptAxesAndCentresTheOthers) {
    struct Case {
        const char* what;
        Vec2 position;
        bool keepHorz, keepVert;
        Size srcSize;
        Vec2 expected;
    };
    // Source area at (100, 200), 40 x 80; destination at (600, 100), 60 x 100.
    const Case cases[] = {
        {"neither: the centre", {110, 220}, false, false, {40, 80}, {630, 150}},
        {"horizontal kept", {110, 220}, true, false, {40, 80}, {615, 150}},
        {"vertical kept", {110, 220}, false, true, {40, 80}, {630, 125}},
        {"both kept", {140, 280}, true, true, {40, 80}, {660, 200}},
        {"a zero-width source area arrives in the middle", {110, 220}, true, true, {0, 0}, {630, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 at = Portal::calcAppearPosition(c.position, Vec2(100, 200), c.srcSize, c.keepHorz, c.keepVert,
                                                   Vec2(600, 100), Size(60, 100));
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
    }
}

TEST(Portal, ConditionTypesSetTheMoveOrTheWait) {
    struct Case {
        Type type;
        int touched, eligible;
        bool moveBefore;
        bool move, waiting;
    };
    const Case cases[] = {
        {Type::AnyTouched, 1, 3, false, true, false},
        {Type::AnyTouched, 0, 3, false, false, false},
        {Type::AllTouched, 2, 3, false, false, false},
        {Type::AllTouched, 3, 3, false, true, false},
        {Type::AllTouched, 2, 3, true, true, false},
        {Type::AnyTouchedAfterTime, 1, 3, false, false, true},
        {Type::AllTouchedAfterTime, 2, 3, false, false, false},
        {Type::AllTouchedAfterTime, 3, 3, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << ", " << c.touched << " of "
                                        << c.eligible);
        bool move = c.moveBefore;
        bool waiting = false;
        Portal::decideMove(c.type, c.touched, c.eligible, &move, &waiting);
        EXPECT_EQ(move, c.move);
        EXPECT_EQ(waiting, c.waiting);
    }
}

class PortalRun : public SceneFixture {
protected:
    // The stage's door with nothing collected or handed over (the hero placed in it collected at the start),
    // and the hero, the restarted stage's placing it at x 400, away from the door.
    Portal* doorFromNothing() {
        Portal* portal = portalOfStage();
        if (!portal) return nullptr;
        dropPendingPortalMove();
        portal->getTouchedObjectIdList()->removeAllObjects();
        portal->setMoveFlag(false);
        if (rimo::Object* hero = play->findObject("Hero")) hero->getScenePartObjectData()->setX(400);
        return portal;
    }
    // Steps `frames` frames, the scene's end asked for before the last.
    void endSceneInFrame(int frames) {
        for (int f = 1; f <= frames; ++f) {
            if (f == frames) GameManager::getInstance()->setNeedTerminateScene(true);
            play->step(1);
        }
    }
    // Steps frame by frame while `going` holds, at most `most` frames; the frames stepped.
    int stepWhile(const std::function<bool()>& going, int most) {
        int frames = 0;
        for (; frames < most && going(); ++frames) play->step(1);
        return frames;
    }
    Portal* portalOfStage() {
        rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
        if (!layer || layer->getPortalObjectList()->count() != 1) return nullptr;
        return static_cast<Portal*>(layer->getPortalObjectList()->getObjectAtIndex(0));
    }
    // A carried picture stands where the hero arrived, in the carrier's place on the screen.
    void expectAtTheHerosArrival(cocos2d::Node* node, GameScene* layer) {
        rimo::Object* arrived = play->findObject("Hero");
        ASSERT_NE(arrived, nullptr);
        const Vec2 target = rimo::Scene::getPositionCocos2dFromScene(play->position(arrived), play->scene()) -
                            layer->getMoveObjectParent()->getPosition();
        EXPECT_NEAR(node->getPosition().x, target.x, 0.01f);
        EXPECT_NEAR(node->getPosition().y, target.y, 0.01f);
    }
};

TEST_F(PortalRun, TheAreaBecomesANodeOfItsLayer) {
    ASSERT_NE(startFixture("portal"), nullptr);
    Portal* portal = portalOfStage();
    ASSERT_NE(portal, nullptr);
    // One screen high: the area's bottom-left corner in engine coordinates.
    const float h = play->scene()->getSceneSize().y;
    EXPECT_EQ(portal->getPosition(), Vec2(100, h - 260 - 80));
    EXPECT_EQ(portal->getContentSize(), Size(40, 80));
    EXPECT_EQ(portal->getName(), "potal_1_1_0");
    EXPECT_TRUE(portal->getIsMovable());
    EXPECT_FALSE(portal->getIsSameScene());
    EXPECT_EQ(portal->getMoveToSceneId(), 2);
    EXPECT_EQ(portal->getMoveToPortalPosition(), Vec2(600, 200));
    // Stage 2 has the other area, which nothing can leave by.
    ASSERT_NE(startFixture("portal", 2), nullptr);
    rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
    ASSERT_EQ(layer->getPortalObjectList()->count(), 1);
    auto* back = static_cast<Portal*>(layer->getPortalObjectList()->getObjectAtIndex(0));
    EXPECT_FALSE(back->getIsMovable());
    EXPECT_EQ(back->getPortalType(), 1);
}

TEST_F(PortalRun, APlayerInsideIsCarriedToTheSecondStage) {
    ASSERT_NE(startFixture("portal"), nullptr);
    GameManager* manager = GameManager::getInstance();
    rimo::Object* hero = play->findObject("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(play->objectSwitch(hero, rimo::data::PortalTouchedId));
    const double hp = play->objectVariable(hero, rimo::data::HPId);
    // The settling updates of the new scene collected the hero and handed the move over; the game layer
    // starts it in the scene's first frame: the leaving half (a fade of 90/300 s) starts.
    play->step(1);
    EXPECT_FALSE(manager->getNeedPortalMove());
    EXPECT_TRUE(manager->getIsPortalMoving());
    // Player 1 from a start point, in the middle of a jump: the arrival goes on with the jump and becomes
    // player 1's instance.
    hero->getScenePartObjectData()->setObjectId(rimo::data::ScenePartObjectData::StartPointObjectId);
    hero->getPlayObjectData()->setPlayerId(1);
    hero->setJumpActionFlag(true);
    hero->setJumping(true);
    hero->getObjectMovement()->setVertVelocity(Vec2(0, 6));
    hero->getObjectMovement()->setJumpDuration(0.25f);
    EXPECT_EQ(play->scene()->getSceneData()->getId(), 1);
    int frames = 0;
    while (frames < 60 && play->scene() && play->scene()->getSceneData()->getId() == 1) {
        play->step(1);
        ++frames;
    }
    ASSERT_NE(play->scene(), nullptr);
    EXPECT_EQ(play->scene()->getSceneData()->getId(), 2);
    EXPECT_EQ(manager->getPortalTouchedPlayerList(), nullptr);
    rimo::Object* arrived = play->findObject("Hero");
    ASSERT_NE(arrived, nullptr);
    EXPECT_NE(play->findObject("Crate"), nullptr);
    // The vertical offset is kept (a quarter of the way down the area), the horizontal one centred.
    EXPECT_FLOAT_EQ(play->position(arrived).x, 630.0f);
    EXPECT_NEAR(play->position(arrived).y, 225.0f, 2.0f);
    EXPECT_TRUE(arrived->getIsPortalWarped());
    EXPECT_EQ(play->objectVariable(arrived, rimo::data::HPId), hp);
    EXPECT_TRUE(arrived->getJumpActionFlag());
    EXPECT_TRUE(arrived->getJumping());
    EXPECT_EQ(arrived->getObjectMovement()->getVertVelocity(), Vec2(0, 6));
    EXPECT_EQ(arrived->getObjectMovement()->getJumpDuration(), 0.0f);
    EXPECT_EQ(play->commonVariable(rimo::data::PlayData::_1PInstanceId), arrived->getInstanceId());
    EXPECT_EQ(arrived->getLayerId(), 1);
    // Hidden and disabled while the entering half (90/300 s) runs, shown when it is over.
    EXPECT_FALSE(arrived->isVisible());
    EXPECT_TRUE(play->objectSwitch(arrived, rimo::data::DisabledId));
    while (frames < 120 && manager->getIsPortalMoving()) {
        play->step(1);
        ++frames;
    }
    EXPECT_FALSE(manager->getIsPortalMoving());
    EXPECT_TRUE(arrived->isVisible());
    EXPECT_FALSE(play->objectSwitch(arrived, rimo::data::DisabledId));
}

TEST_F(PortalRun, ConditionsDecideWhenTheMoveIsHandedOver) {
    struct Case {
        const char* what;
        Type type;
        int duration300;
        bool keyInput;
        // The touch is collected at the end of a frame and the move handed over to the game layer (whose
        // leaving half starts) in the next; -1: never in 70 frames.
        int framesUntilMove;
    };
    const Case cases[] = {
        {"one touch moves at the next frame", Type::AnyTouched, 0, false, 2},
        {"the only player touching is everyone", Type::AllTouched, 0, false, 2},
        {"a wait of 0.1 s (six frames) after the touch", Type::AnyTouchedAfterTime, 30, false, 7},
        {"a wait of 0.1 s after all touched", Type::AllTouchedAfterTime, 30, false, 7},
        {"a wait of a second ends on the frame it is over", Type::AnyTouchedAfterTime, 300, false, 61},
        {"a key that is not pressed", Type::AnyTouched, 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(startFixture("portal"), nullptr);
        Portal* portal = portalOfStage();
        ASSERT_NE(portal, nullptr);
        // The settling updates already collected the hero under the file's setting and handed the move over:
        // start again from nothing.
        dropPendingPortalMove();
        portal->getTouchedObjectIdList()->removeAllObjects();
        portal->setMoveFlag(false);
        portal->setWaitingFlag(false);
        rimo::data::MoveSettingData* setting = portal->getMoveSettingData();
        setting->setPreMoveConditionType(c.type);
        setting->setPreMoveConditionDuration300(c.duration300);
        setting->setPreMoveKeyInput(c.keyInput);
        int frames = -1;
        for (int f = 1; f <= 70 && frames < 0; ++f) {
            play->step(1);
            if (GameManager::getInstance()->getIsPortalMoving()) frames = f;
        }
        EXPECT_EQ(frames, c.framesUntilMove);
        play.reset();
    }
}

TEST_F(PortalRun, TheSampleStageHasADoorToStageTwo) {
    ASSERT_NE(startSample(), nullptr);
    rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
    ASSERT_NE(layer, nullptr);
    Portal* door = nullptr;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(layer->getPortalObjectList(), item) {
        auto* portal = static_cast<Portal*>(item);
        if (portal->getMoveToSceneId() == 3) door = portal;
    }
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->getIsMovable());
    EXPECT_FALSE(door->getIsSameScene());
    EXPECT_TRUE(door->getMoveSettingData()->getPreMoveKeyInput());
}

TEST_F(PortalRun, TwoAreasTakenInOneFrameMoveThePlayersThroughTheFirstOnly) {
    // Two players with Up held, one in the sample's door (to stage 2), one in its warp pipe (within the
    // stage), and each move takes every player along: the first area in the layer's order hands its move over and the other is refused, so the
    // move runs whole, whichever comes first. Mixed, the door's scene went with the pipe's players.
    struct Case {
        bool doorFirst;
        int scene;
    };
    for (const Case& c : {Case{true, 3}, Case{false, 1}}) {
        SCOPED_TRACE(c.doorFirst ? "door first" : "pipe first");
        ASSERT_NE(startSample(), nullptr);
        GameManager* manager = GameManager::getInstance();
        rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
        // The areas that lead somewhere (the pipe's other end leads nowhere).
        cocos2d::RefPtr<Portal> door, pipe;
        cocos2d::RefPtr<cocos2d::__Array> all = cocos2d::__Array::createWithArray(layer->getPortalObjectList());
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(all.get(), item) {
            auto* portal = static_cast<Portal*>(item);
            if (portal->getIsMovable()) (portal->getIsSameScene() ? pipe : door) = portal;
        }
        ASSERT_TRUE(door && pipe);
        layer->getPortalObjectList()->removeObject(door.get());
        layer->getPortalObjectList()->removeObject(pipe.get());
        layer->getPortalObjectList()->insertObject(c.doorFirst ? pipe.get() : door.get(), 0);
        layer->getPortalObjectList()->insertObject(c.doorFirst ? door.get() : pipe.get(), 0);

        play->step(15);
        rimo::Object* first = play->findObject(1);
        ASSERT_NE(first, nullptr);
        const int made = rimo::ObjectAction::execActionObjectCreateForScript(1, 0, 0, 1);
        rimo::Object* second = play->findObjectByInstance(made);
        ASSERT_NE(second, nullptr);
        // Each in the middle of its area (x is the same in the engine's coordinates and the scene's).
        const float y = play->position(first).y;
        first->setPosition(Vec2(door->getPosition().x + 16, y));
        second->setPosition(Vec2(pipe->getPosition().x + 16, y));
        play->pressKey(play->frame() + 1, GLFW_KEY_UP);
        play->releaseKey(play->frame() + 30, GLFW_KEY_UP);
        play->step(2);
        ASSERT_TRUE(manager->isSceneChanging());
        for (int k = 0; k < 120 && manager->isSceneChanging(); ++k) play->step();
        ASSERT_NE(play->scene(), nullptr);
        EXPECT_EQ(play->scene()->getSceneData()->getId(), c.scene);
        EXPECT_FALSE(manager->isSceneChanging());
        EXPECT_FALSE(manager->getNeedPortalMove());
        // Player 1 went (the other one has no player number and stays behind), to the middle of the
        // area the move led to: the pipe's end at the stage's start, or the door's in stage 2.
        rimo::Object* player = play->findObject(1);
        ASSERT_NE(player, nullptr);
        EXPECT_FLOAT_EQ(play->position(player).x, 112.0f);
        play.reset();
    }
}

TEST_F(PortalRun, WithinTheSceneThePlayerAndItsChildMoveLayerAndAppearAfterTheDelay) {
    ASSERT_NE(startFixture("portal-within"), nullptr);
    GameManager* manager = GameManager::getInstance();
    rimo::Object* hero = play->findObject("Hero");
    rimo::Object* crate = play->findObject("Crate");
    ASSERT_TRUE(hero && crate);
    hero->addChildObject(crate, Vec2(20, 0), -1);
    const int heroInstance = hero->getInstanceId();
    const int crateInstance = crate->getInstanceId();
    auto* layer = dynamic_cast<GameScene*>(manager->getCurrentLayer());
    ASSERT_NE(layer, nullptr);
    int frames = 0;
    while (frames < 60 && hero->getLayerId() == 1) {
        play->step(1);
        ++frames;
    }
    // The swap: the same objects, on layer 2 with new instance ids, at the far area, hidden and disabled.
    ASSERT_EQ(hero->getLayerId(), 2);
    EXPECT_EQ(layer->getMoveState(), 2);
    EXPECT_EQ(play->scene()->getSceneData()->getId(), 1);
    EXPECT_EQ(play->findObject("Hero"), hero);
    EXPECT_EQ(crate->getLayerId(), 2);
    EXPECT_NE(hero->getInstanceId(), heroInstance);
    EXPECT_NE(crate->getInstanceId(), crateInstance);
    for (rimo::Object* o : {hero, crate}) {
        const Vec2 at = play->position(o);
        EXPECT_TRUE(at.x >= 500 && at.x <= 560 && at.y >= 100 && at.y <= 200) << at.x << ", " << at.y;
        EXPECT_FALSE(o->isVisible());
        EXPECT_TRUE(play->objectSwitch(o, rimo::data::DisabledId));
    }
    EXPECT_TRUE(hero->getIsPortalWarped());
    // The entering half (60/300 s) ends first; the first player shows one visible delay (30/300 s) later:
    // (60 + 30) / 300 s = 18 frames after the swap.
    int hidden = 0, entered = -1;
    while (hidden < 60 && !hero->isVisible()) {
        play->step(1);
        ++hidden;
        if (entered < 0 && layer->getMoveState() == 0) entered = hidden;
    }
    EXPECT_NEAR(hidden, 18, 1);
    EXPECT_GT(entered, 0);
    EXPECT_LT(entered, hidden);
    EXPECT_EQ(layer->getMoveState(), 0);
    EXPECT_FALSE(manager->getIsPortalMoving());
    EXPECT_TRUE(crate->isVisible());
    EXPECT_FALSE(play->objectSwitch(hero, rimo::data::DisabledId));
}

TEST_F(PortalRun, AChildAndItsLockOnThePlayerArriveInTheNewScene) {
    ASSERT_NE(startFixture("portal"), nullptr);
    GameManager* manager = GameManager::getInstance();
    rimo::Object* hero = play->findObject("Hero");
    ASSERT_NE(hero, nullptr);
    // A crate made beside the hero, its child, locked by it.
    rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
    rimo::Object* crate = rimo::Object::create(layer, 2, -1, Vec2(130, 280), Vec2(1, 1), 0, -1, -1, -1, -1);
    ASSERT_NE(crate, nullptr);
    layer->setUpObject(crate, 0);
    layer->addCollisionDetaction(crate);
    layer->addObject(crate);
    hero->addChildObject(crate, Vec2(20, 0), -1);
    crate->getPlayObjectData()->addLocking(hero->getInstanceId());
    int frames = 0;
    while (frames < 60 && play->scene()->getSceneData()->getId() == 1) {
        play->step(1);
        ++frames;
    }
    ASSERT_EQ(play->scene()->getSceneData()->getId(), 2);
    rimo::Object* arrived = play->findObject("Hero");
    ASSERT_NE(arrived, nullptr);
    // The stage 2 crate is placed; the carried one is the second of its type.
    rimo::Object* carried = nullptr;
    for (rimo::Object* o : play->objects())
        if (o->getObjectData()->getId() == 2 && o->getScenePartsId() == 0) carried = o;
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->getOwnParentObject(), arrived);
    EXPECT_EQ(play->position(carried), play->position(arrived));
    EXPECT_TRUE(carried->getPlayObjectData()->isLocked(arrived->getInstanceId()));
    EXPECT_TRUE(play->objectSwitch(carried, rimo::data::LockTargetId));
    EXPECT_FALSE(carried->isVisible());
    while (frames < 120 && manager->getIsPortalMoving()) {
        play->step(1);
        ++frames;
    }
    play->step(1);
    EXPECT_TRUE(carried->isVisible());
}

TEST_F(PortalRun, ASlideCarriesThePlayersPictureToWhereItArrives) {
    ASSERT_NE(startFixture("portal-slide"), nullptr);
    GameManager* manager = GameManager::getInstance();
    auto* layer = dynamic_cast<GameScene*>(manager->getCurrentLayer());
    ASSERT_NE(layer, nullptr);
    // The settling updates of the new scene collected the hero; the leaving half starts in its first frame.
    int frames = 0;
    while (frames < 30 && layer->getMoveState() != 1) {
        play->step(1);
        ++frames;
    }
    // The leaving half sets out one copy of the hero's picture on the carrier.
    ASSERT_EQ(layer->getMoveState(), 1);
    ASSERT_EQ(layer->getMoveObjectList()->count(), 1);
    auto* link = static_cast<GameScene::SlideLinkData*>(layer->getMoveObjectList()->getObjectAtIndex(0));
    cocos2d::Node* node = link->getObject();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), layer->getMoveObjectParent());
    // A slide's leaving half only shows the old picture: the swap comes in the next frame.
    play->step(1);
    ASSERT_EQ(layer->getMoveState(), 2);
    ASSERT_EQ(play->scene()->getSceneData()->getId(), 2);
    // The new camera keeps the old one's height over the portal: the source area's centre is 60 px above
    // the bottom of the one-screen stage (engine y), the destination's 110 px, so the view rises by 50.
    EXPECT_NEAR(play->scene()->getCamera()->getCameraCenterPos().y, layer->getPreSceneCameraPos().y + 50.0f, 0.01f);
    EXPECT_FLOAT_EQ(link->getDuration(), 0.2f);
    // Aimed in the swap's frame, and moved once by a twelfth of its delta (1/60 s of 0.2 s) already.
    const Vec2 delta = link->getMoveDelta();
    const Vec2 afterFirst = node->getPosition();
    // Eleven more frames take it to the arrival point; the half ends in the frame after.
    play->step(11);
    EXPECT_EQ(layer->getMoveState(), 2);
    EXPECT_NEAR(node->getPosition().x, afterFirst.x + delta.x * 11.0f / 12.0f, 0.01f);
    EXPECT_NEAR(node->getPosition().y, afterFirst.y + delta.y * 11.0f / 12.0f, 0.01f);
    EXPECT_FLOAT_EQ(layer->getMoveObjectDuration(), 0.0f);
    expectAtTheHerosArrival(node, layer);
    while (frames < 120 && layer->getMoveState() != 0) {
        play->step(1);
        ++frames;
    }
    EXPECT_EQ(layer->getMoveState(), 0);
    EXPECT_EQ(layer->getMoveObjectList()->count(), 0);
    EXPECT_EQ(layer->getMoveObjectParent()->getChildrenCount(), 0);
    EXPECT_NE(play->findObject("Hero"), nullptr);
}

TEST_F(PortalRun, ASlideUnderATurnedCameraStartsTurnedAndArrivesUpright) {
    ASSERT_NE(startFixture("portal-slide"), nullptr);
    GameManager* manager = GameManager::getInstance();
    auto* layer = dynamic_cast<GameScene*>(manager->getCurrentLayer());
    ASSERT_NE(layer, nullptr);
    play->scene()->getCamera()->getCameraRotationZ()->setValue(90.0f, 0.0f);
    // The settling updates of the new scene collected the hero; the leaving half starts in its first frame.
    int frames = 0;
    while (frames < 30 && layer->getMoveState() != 1) {
        play->step(1);
        ++frames;
    }
    ASSERT_EQ(layer->getMoveObjectList()->count(), 1);
    auto* link = static_cast<GameScene::SlideLinkData*>(layer->getMoveObjectList()->getObjectAtIndex(0));
    cocos2d::Node* node = link->getObject();
    ASSERT_NE(node, nullptr);
    // The copy is laid out as the turned camera showed it: turned back by the camera's turn.
    const cocos2d::Quaternion unturn = layer->getPreSceneCameraRotationQuat().getInversed();
    ASSERT_GT(std::fabs(unturn.z), 0.5f);
    EXPECT_NEAR(node->getRotationQuat().z, unturn.z, 1e-4f);
    EXPECT_NEAR(node->getRotationQuat().w, unturn.w, 1e-4f);
    while (frames < 120 && layer->getMoveState() == 1) {
        play->step(1);
        ++frames;
    }
    EXPECT_NEAR(link->getStartRotation().z, unturn.z, 1e-4f);
    // Half-way the turn is partly off; at the arrival it is gone, and the picture is where the hero arrived.
    play->step(6);
    EXPECT_GT(std::fabs(node->getRotationQuat().z), 0.05f);
    EXPECT_LT(std::fabs(node->getRotationQuat().z), std::fabs(unturn.z) - 0.05f);
    play->step(6);
    EXPECT_NEAR(node->getRotationQuat().z, 0.0f, 1e-4f);
    expectAtTheHerosArrival(node, layer);
}

TEST_F(PortalRun, ASwitchConditionPicksTheInstancesByItsVariableQualifier) {
    // The portal's touch condition "the hero's disabled switch is off", its instances picked by one
    // qualifier or the other (-2 picks every instance of the type, 0 none): the hero's touch counts only
    // when the variable qualifier picks it.
    struct Case {
        int switchQualifier, variableQualifier;
        bool counts;
    } const cases[] = {{0, -2, true}, {-2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "switch qualifier " << c.switchQualifier << ", variable qualifier "
                                        << c.variableQualifier);
        ASSERT_NE(startFixture("portal"), nullptr);
        Portal* portal = portalOfStage();
        ASSERT_NE(portal, nullptr);
        rimo::Object* hero = play->findObject("Hero");
        ASSERT_NE(hero, nullptr);
        ASSERT_FALSE(hero->getPlayObjectData()->getSwitchData(rimo::data::DisabledId)->getValue());
        dropPendingPortalMove();
        portal->getTouchedObjectIdList()->removeAllObjects();
        portal->setMoveFlag(false);
        portal->setWaitingFlag(false);
        const std::string json =
            R"({"compareOperator": 0, "compareValueType": 0, "comparedValue": 0, "comparedVariableId": 0,
            "comparedVariableObjectId": 0, "comparedVariableQualifierId": 0, "switchId": )" +
            std::to_string(rimo::data::DisabledId) + R"(, "switchObjectId": )" +
            std::to_string(hero->getObjectData()->getId()) + R"(, "switchQualifierId": )" +
            std::to_string(c.switchQualifier) +
            R"(, "switchValue": 1, "swtch": true, "variableId": 0, "variableObjectId": 0, "variableQualifierId": )" +
            std::to_string(c.variableQualifier) + "}";
        rimo::data::JsonDocument doc;
        ASSERT_TRUE(rimo::data::JsonReader::parse(json, doc));
        auto* conditions = cocos2d::__Array::create();
        conditions->addObject(rimo::data::SwitchVariableConditionData::create(doc));
        rimo::data::MoveSettingData* setting = portal->getMoveSettingData();
        setting->setPreMoveTouchedSwitchVariableCondition(true);
        setting->setPreMoveTouchedSwitchVariableConditionList(conditions);
        portal->addTouchObject(hero);
        EXPECT_EQ(portal->getTouchedObjectIdList()->count() > 0, c.counts);
        play.reset();
    }
}

TEST_F(PortalRun, ASceneEndInTheFrameOfATouchOrOfTheHandOverStartsTheSceneOverWithNoMove) {
    // The hero stands in the door when the stage starts; the restarted stage places it away from the door.
    // The end is asked for in the frame the touch is collected, or in the next, whose scene update hands the
    // move over: the end goes first, and the move, made by players of the stage that ended, never follows.
    for (const int endInFrame : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scene end in frame " << endInFrame << " after the touch");
        ASSERT_NE(startFixture("portal"), nullptr);
        GameManager* manager = GameManager::getInstance();
        ASSERT_NE(doorFromNothing(), nullptr);
        ASSERT_NE(play->findObject("Hero"), nullptr);
        cocos2d::RefPtr<rimo::Scene> ended(play->scene());
        endSceneInFrame(endInFrame);
        EXPECT_TRUE(manager->getIsSceneMoving());
        // Stepped past the restart's cut and well past any move's two halves.
        bool elsewhere = false;
        for (int f = 0; f < 150; ++f) {
            play->step(1);
            elsewhere = elsewhere || !play->scene() || play->scene()->getSceneData()->getId() != 1;
        }
        EXPECT_FALSE(elsewhere);
        EXPECT_FALSE(manager->getNeedPortalMove());
        EXPECT_FALSE(manager->getIsPortalMoving());
        ASSERT_NE(play->scene(), nullptr);
        EXPECT_NE(play->scene(), ended.get());
        EXPECT_EQ(play->scene()->getSceneData()->getId(), 1);
        EXPECT_FALSE(manager->isSceneChanging());
        rimo::Object* restarted = play->findObject("Hero");
        ASSERT_NE(restarted, nullptr);
        EXPECT_FALSE(restarted->getIsPortalWarped());
        EXPECT_FLOAT_EQ(play->position(restarted).x, 400.0f);
        play.reset();
    }
}

TEST_F(PortalRun, ASceneEndAskedForDuringThePortalsFadeEndsTheSceneItArrivedIn) {
    // The move is handed over in the stage's first frame and its leaving half runs; the end asked for then
    // waits until the move is over, and then ends the stage the hero arrived in, which starts over.
    ASSERT_NE(startFixture("portal"), nullptr);
    GameManager* manager = GameManager::getInstance();
    play->step(1);
    ASSERT_TRUE(manager->getIsPortalMoving());
    play->step(5);
    manager->setNeedTerminateScene(true);
    int frames = 0;
    while (frames < 200 && manager->getIsPortalMoving()) {
        play->step(1);
        ++frames;
    }
    ASSERT_FALSE(manager->getIsPortalMoving());
    ASSERT_NE(play->scene(), nullptr);
    EXPECT_EQ(play->scene()->getSceneData()->getId(), 2);
    cocos2d::RefPtr<rimo::Scene> arrived(play->scene());
    EXPECT_TRUE(manager->getIsSceneMoving() || manager->getNeedTerminateScene());
    for (int f = 0; f < 150 && (play->scene() == arrived.get() || manager->isSceneChanging()); ++f) play->step(1);
    ASSERT_NE(play->scene(), nullptr);
    EXPECT_NE(play->scene(), arrived.get());
    EXPECT_EQ(play->scene()->getSceneData()->getId(), 2);
    EXPECT_FALSE(manager->isSceneChanging());
    EXPECT_FALSE(manager->getNeedTerminateScene());
}

// A scene end in the frame a touch is collected or handed over, by a portal whose move disables and hides the
// players it takes, or slides their pictures, to another stage or within the same one: the stage starts over
// with its players free and in sight where it places them, and nothing of the move that never followed is
// left on the carrier.
TEST_F(PortalRun, ASceneEndBesideAHandOverLeavesNoTraceOfTheMoveInTheRestartedStage) {
    const struct {
        const char* fixture;
        bool disables;
    } cases[] = {{"portal", true}, {"portal-slide", false}, {"portal-slide", true}, {"portal-within", true}};
    for (const auto& c : cases) {
        for (const int endInFrame : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.fixture << (c.disables ? ", disabling" : "") << ", end in frame "
                                            << endInFrame);
            ASSERT_NE(startFixture(c.fixture), nullptr);
            GameManager* manager = GameManager::getInstance();
            auto* layer = dynamic_cast<GameScene*>(manager->getCurrentLayer());
            ASSERT_NE(layer, nullptr);
            Portal* portal = doorFromNothing();
            ASSERT_NE(portal, nullptr);
            portal->getMoveSettingData()->setPreMoveInvalidateTouchedPlayer(c.disables);
            portal->getMoveSettingData()->setPreMoveKeepDisplay(!c.disables);
            ASSERT_NE(play->findObject("Hero"), nullptr);
            cocos2d::RefPtr<rimo::Scene> ended(play->scene());
            endSceneInFrame(endInFrame);
            stepWhile([&] { return play->scene() == ended.get() || manager->isSceneChanging(); }, 150);
            ASSERT_NE(play->scene(), nullptr);
            ASSERT_NE(play->scene(), ended.get());
            EXPECT_EQ(play->scene()->getSceneData()->getId(), 1);
            // well past any move's two halves
            play->step(60);
            EXPECT_EQ(play->scene()->getSceneData()->getId(), 1);
            EXPECT_FALSE(manager->isSceneChanging());
            EXPECT_FALSE(manager->getNeedPortalMove());
            EXPECT_FALSE(manager->getIsPortalMoving());
            EXPECT_EQ(layer->getMoveObjectList()->count(), 0);
            EXPECT_EQ(layer->getMoveObjectParent()->getChildrenCount(), 0);
            rimo::Object* restarted = play->findObject("Hero");
            ASSERT_NE(restarted, nullptr);
            EXPECT_FLOAT_EQ(play->position(restarted).x, 400.0f);
            EXPECT_FALSE(play->objectSwitch(restarted, rimo::data::DisabledId));
            EXPECT_TRUE(restarted->isVisible());
            auto* picture = dynamic_cast<cocos2d::Node*>(restarted->getBasePlayer());
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(picture->isVisible());
            play.reset();
        }
    }
}

// A scene end asked for in either half of a portal's change, plain or sliding: the change ends where the
// portal leads, and then the stage arrived in starts over, once, with no move left over.
TEST_F(PortalRun, ASceneEndAskedForInEitherHalfOfAChangeEndsTheSceneArrivedInOnce) {
    for (const char* fixture : {"portal", "portal-slide"}) {
        for (const int half : {1, 2}) {
            SCOPED_TRACE(testing::Message() << fixture << ", asked in half " << half);
            ASSERT_NE(startFixture(fixture), nullptr);
            GameManager* manager = GameManager::getInstance();
            auto* layer = dynamic_cast<GameScene*>(manager->getCurrentLayer());
            ASSERT_NE(layer, nullptr);
            // the start's own change may still be entering: the portal's change is waited for
            stepWhile([&] { return !manager->getIsPortalMoving() || layer->getMoveState() != half; }, 120);
            ASSERT_TRUE(manager->getIsPortalMoving());
            ASSERT_EQ(layer->getMoveState(), half);
            manager->setNeedTerminateScene(true);
            stepWhile([&] { return manager->getIsPortalMoving(); }, 240);
            ASSERT_FALSE(manager->getIsPortalMoving());
            ASSERT_NE(play->scene(), nullptr);
            ASSERT_EQ(play->scene()->getSceneData()->getId(), 2);
            cocos2d::RefPtr<rimo::Scene> arrived(play->scene());
            // the stage arrived in, then the one restart
            std::vector<rimo::Scene*> scenes = {arrived.get()};
            for (int f = 0; f < 200; ++f) {
                play->step(1);
                if (play->scene() && scenes.back() != play->scene()) scenes.push_back(play->scene());
            }
            EXPECT_EQ(scenes.size(), 2u);
            EXPECT_EQ(play->scene()->getSceneData()->getId(), 2);
            EXPECT_FALSE(manager->isSceneChanging());
            EXPECT_FALSE(manager->getNeedTerminateScene());
            EXPECT_FALSE(manager->getNeedPortalMove());
            EXPECT_EQ(layer->getMoveObjectList()->count(), 0);
            EXPECT_EQ(layer->getMoveObjectParent()->getChildrenCount(), 0);
            play.reset();
        }
    }
}
