// The scene's camera control on a stage of 3 x 2 screens (1920 x 720) with four camera parts: "Follow"
// (id 20, the first player, always on), "Fixed" (21, shows (1600, 180), common switch 101), "Crate cam"
// (22, follows the crate, the crate's switch 2000) and "Framing" (23, keeps both players in view, common
// switch 102). Camera points are engine coordinates (y up); object positions scene coordinates.
#include "SceneFixture.h"

#include <cmath>

#include "base/RefPtr.h"
#include "data/JsonReader.h"
#include "data/object/ObjectCommandData.h"

using cocos2d::Vec2;

class SceneCamera : public SceneFixture {
protected:
    void SetUp() override {
        scene = startFixture("camera-parts");
        ASSERT_NE(scene, nullptr);
        camera = scene->getCamera();
        ASSERT_NE(camera, nullptr);
        hero = play->findObject("Hero");
        ASSERT_NE(hero, nullptr);
    }
    int currentPart() const {
        return scene->getCurrentCameraObject() ? scene->getCurrentCameraObject()->getId() : -1;
    }
    static void setCommonSwitch(int id, bool on) {
        GameManager::getInstance()->getPlayData()->getCommonSwitchData(id)->setValue(on);
    }
    // Where the view stands when it follows the object: its centre, turned to engine coordinates.
    Vec2 aimAt(rimo::Object* object) const {
        const Vec2 c = object->getCenterDispPosition();
        return Vec2(c.x, 720 - c.y);
    }

    rimo::Scene* scene = nullptr;
    rimo::Camera* camera = nullptr;
    rimo::Object* hero = nullptr;
};

TEST_F(SceneCamera, ThePartOfTheSmallestIdFollowsTheFirstPlayerWithinTheLimits) {
    EXPECT_EQ(currentPart(), 20);
    EXPECT_EQ(camera->getTargetObject(), hero);
    // The hero stands near the bottom-left corner: the view keeps to the scene.
    EXPECT_EQ(camera->getPosition(), Vec2(320, 180));

    hero->setPosition(1000, 300);
    play->step();
    EXPECT_EQ(camera->getPosition(), aimAt(hero));
    hero->setPosition(1910, 5);
    play->step();
    EXPECT_EQ(camera->getPosition(), Vec2(1600, 540));
    EXPECT_EQ(camera->getNodePosition(), Vec2(1280, 360));
    // Nothing switched: the always-on part stays in force.
    EXPECT_EQ(currentPart(), 20);
}

TEST_F(SceneCamera, ObjectsAppearDisappearAndStayFixedByTheCamera) {
    EXPECT_EQ(play->findObject("Far coin"), nullptr);
    ASSERT_NE(play->findObject("Leaver"), nullptr);
    rimo::Object* badge = play->findObject("Badge");
    ASSERT_NE(badge, nullptr);
    const Vec2 badgeAt = play->position(badge);
    const Vec2 from = camera->getPosition();

    hero->setPosition(1800, 100);
    play->step(2);
    const Vec2 moved = camera->getPosition() - from;
    EXPECT_NE(moved, Vec2::ZERO);
    // The coin's point entered the view, the leaver's rectangle left it, the badge went along with the view.
    EXPECT_NE(play->findObject("Far coin"), nullptr);
    EXPECT_EQ(play->findObject("Leaver"), nullptr);
    EXPECT_EQ(play->position(badge), badgeAt + Vec2(moved.x, -moved.y));
}

TEST_F(SceneCamera, SwitchesHandTheViewFromPartToPart) {
    // The fixed part takes over in the frame its switch turns on and shows exactly its centre.
    setCommonSwitch(101, true);
    play->step();
    EXPECT_EQ(currentPart(), 21);
    EXPECT_EQ(camera->getPosition(), Vec2(1600, 539));
    hero->setPosition(1000, 300);
    play->step(3);
    EXPECT_EQ(camera->getPosition(), Vec2(1600, 539));

    // The crate's own switch: a later part whose switch has just turned on wins.
    rimo::Object* crate = play->findObject("Crate");
    ASSERT_NE(crate, nullptr);
    crate->getPlayObjectData()->getSwitchData(2000)->setValue(true);
    play->step();
    EXPECT_EQ(currentPart(), 22);
    EXPECT_EQ(camera->getTargetObject(), crate);
    EXPECT_EQ(camera->getPosition(), Vec2(1500, 420));

    // Switched off and on again, the earlier part takes over at once; off again, the last part that is on.
    setCommonSwitch(101, false);
    play->step();
    EXPECT_EQ(currentPart(), 22);
    setCommonSwitch(101, true);
    play->step();
    EXPECT_EQ(currentPart(), 21);
    setCommonSwitch(101, false);
    play->step();
    EXPECT_EQ(currentPart(), 22);
    crate->getPlayObjectData()->getSwitchData(2000)->setValue(false);
    play->step();
    EXPECT_EQ(currentPart(), 20);
    EXPECT_EQ(camera->getTargetObject(), hero);
    EXPECT_EQ(camera->getPosition(), aimAt(hero));

    // A followed object that leaves the game is let go; the view stays where it last was.
    crate->getPlayObjectData()->getSwitchData(2000)->setValue(true);
    play->step();
    EXPECT_EQ(currentPart(), 22);
    crate->removeSelf(false, true);
    EXPECT_EQ(camera->getTargetObject(), nullptr);
    play->step();
    EXPECT_EQ(camera->getPosition(), Vec2(1500, 420));
}

TEST_F(SceneCamera, FollowingAnObjectOnASlowerLayerCentresItAsItIsShown) {
    rimo::Object* balloon = play->findObject("Balloon");
    ASSERT_NE(balloon, nullptr);
    ASSERT_EQ(balloon->getLayerId(), 2);
    setCommonSwitch(103, true);
    play->step(40);
    EXPECT_EQ(currentPart(), 24);
    // The balloon stands at engine (500, 420) in a layer that goes half the view's way from where the part
    // started (320, 540): the view settles where the balloon, moved with its layer, is in the middle.
    const Vec2 point = camera->getPosition();
    const Vec2 offset = camera->getLayerOffset(2);
    EXPECT_NEAR(point.x, 680.0f, 0.01f);
    EXPECT_NEAR(point.y, 300.0f, 0.01f);
    EXPECT_NEAR(offset.x, 180.0f, 0.01f);
    EXPECT_NEAR(offset.y, -120.0f, 0.01f);
    EXPECT_EQ(scene->getSceneLayer(2)->getPosition(), offset);
    EXPECT_EQ(scene->getSceneLayer(1)->getPosition(), Vec2::ZERO);
}

TEST_F(SceneCamera, TwoPlayersAreKeptInViewByScrollingOrElseByZooming) {
    rimo::Object* second = play->findObject("Hero 2");
    ASSERT_NE(second, nullptr);
    setCommonSwitch(102, true);
    play->step(2);
    EXPECT_EQ(currentPart(), 23);
    // Close together, both fit: the view scrolls to them and keeps its scale.
    EXPECT_EQ(camera->getZoom(), Vec2(1, 1));
    EXPECT_TRUE(camera->isPositionScreenWithinCamera(hero->getCenterPosition()));
    EXPECT_TRUE(camera->isPositionScreenWithinCamera(second->getCenterPosition()));

    // Farther apart than the screen: scrolling can't frame them, the view zooms out over 0.1 s.
    second->setPosition(1700, 600);
    play->step(10);
    EXPECT_GT(camera->getZoom().x, 2.0f);
    EXPECT_EQ(camera->getZoom().x, camera->getZoom().y);
    EXPECT_TRUE(camera->isPositionScreenWithinCamera(hero->getCenterPosition()));
    EXPECT_TRUE(camera->isPositionScreenWithinCamera(second->getCenterPosition()));
    // Once the zoom has come to rest the view is kept inside the limits again, though the part keeps
    // asking for the same zoom.
    play->step(20);
    EXPECT_FALSE(camera->isZooming());
}

TEST_F(SceneCamera, AShakeMovesTheViewAndAWaitFreezesIt) {
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(R"({"commandType": 43})", doc));
    auto* command = dynamic_cast<rimo::data::ObjectCommandSceneShakeData*>(rimo::data::ObjectCommandData::create(doc));
    ASSERT_NE(command, nullptr);
    command->setWidth(12);
    command->setWidthDispersion(0);
    command->setHeight(0);
    command->setHeightDispersion(0);
    command->setInterval300(30);
    command->setDuration300(300);
    const Vec2 still = camera->getNodePosition();
    scene->getShake()->start(command);
    play->step(3);
    const Vec2 offset = scene->getShake()->getMoveXY();
    EXPECT_NEAR(std::fabs(offset.x), 12.0f, 1e-3f);
    EXPECT_EQ(camera->getNodePosition(), still - offset);

    // While the scene waits the shake stands still, and so does the view.
    scene->setWaitDuration300(-1);
    play->step(5);
    EXPECT_EQ(scene->getShake()->getMoveXY(), offset);
    EXPECT_EQ(camera->getNodePosition(), still - offset);
}

TEST_F(SceneCamera, VariableTimersCountInSceneTime) {
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(R"({"id": 1, "value": 5})", doc));
    // Held here: the scene's timer holds it only while the timer runs.
    cocos2d::RefPtr<rimo::data::PlayVariableData> down(rimo::data::PlayVariableData::create(doc));
    ASSERT_NE(down, nullptr);
    scene->startVariableTimer(down, false, 2.0);
    EXPECT_EQ(down->getValue(), 2.0);
    play->step(60);
    EXPECT_NEAR(down->getValue(), 1.0, 1e-4);
    play->step(60);
    EXPECT_EQ(down->getValue(), 0.0);
    play->step(10);
    EXPECT_EQ(down->getValue(), 0.0);

    // Started again the same way: from the new value. The other way: it turns round where it stands.
    scene->startVariableTimer(down, false, 3.0);
    play->step(30);
    EXPECT_NEAR(down->getValue(), 2.5, 1e-4);
    scene->startVariableTimer(down, true, 100.0);
    EXPECT_NEAR(down->getValue(), 2.5, 1e-4);
    play->step(30);
    EXPECT_NEAR(down->getValue(), 3.0, 1e-4);
    EXPECT_EQ(scene->getVariableTimerList()->count(), 1u);

    // While the scene waits, nothing counts.
    scene->setWaitDuration300(-1);
    play->step(30);
    EXPECT_NEAR(down->getValue(), 3.0, 1e-4);
    scene->setWaitDuration300(0);

    // Ended: the value stays.
    scene->endVariableTimer(down);
    play->step(30);
    EXPECT_NEAR(down->getValue(), 3.0, 1e-4);
    EXPECT_EQ(scene->getVariableTimerList()->count(), 0u);

    // A read-only variable is never written, though its timer runs.
    ASSERT_TRUE(rimo::data::JsonReader::parse(R"({"id": 2, "value": 7, "readOnly": true})", doc));
    cocos2d::RefPtr<rimo::data::PlayVariableData> locked(rimo::data::PlayVariableData::create(doc));
    scene->startVariableTimer(locked, true, 0.0);
    play->step(30);
    EXPECT_EQ(locked->getValue(), 7.0);
    EXPECT_EQ(scene->getVariableTimerList()->count(), 1u);
}

TEST_F(SceneCamera, RemovingAnObjectDropsTheTimersOfItsOwnVariables) {
    rimo::Object* crate = play->findObject("Crate");
    ASSERT_NE(crate, nullptr);
    rimo::data::PlayVariableData* hp = crate->getPlayObjectData()->getVariableData(rimo::data::HPId);
    rimo::data::PlayVariableData* common =
        GameManager::getInstance()->getPlayData()->getCommonVariableData(rimo::data::PlayData::FileSlotId);
    ASSERT_NE(hp, nullptr);
    ASSERT_NE(common, nullptr);
    scene->startVariableTimer(hp, true, 0.0);
    scene->startVariableTimer(common, true, 0.0);
    play->step(6);
    EXPECT_NEAR(hp->getValue(), 0.1, 1e-4);
    crate->removeSelf(false, true);
    ASSERT_EQ(scene->getVariableTimerList()->count(), 1u);
    EXPECT_EQ(static_cast<rimo::SceneVariableTimer*>(scene->getVariableTimerList()->getObjectAtIndex(0))
                  ->getVariableData(),
              common);
}

class SceneCameraStart : public SceneFixture {};

// Scene 2 holds two camera parts without switches: "Fixed, always" (id 30, first in the list, shows
// (1600, 180)) and "Follow, always" (id 31, follows the hero). The part of the smaller id, chosen when the
// scene is made, stays in force: neither part ever turns on, as both are always on.
TEST_F(SceneCameraStart, OfTwoPartsWithoutSwitchesTheSmallerIdStaysInForce) {
    rimo::Scene* scene = startFixture("camera-parts", 2);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getCameraObjectList()->count(), 2);
    for (int frame = 1; frame <= 3; ++frame) {
        play->step();
        SCOPED_TRACE(frame);
        ASSERT_NE(scene->getCurrentCameraObject(), nullptr);
        EXPECT_EQ(scene->getCurrentCameraObject()->getId(), 30);
        EXPECT_EQ(scene->getCamera()->getTargetObject(), nullptr);
    }
}
