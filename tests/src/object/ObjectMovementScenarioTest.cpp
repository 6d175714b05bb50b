// The sample game's stage with movement: objects fall under the scene's gravity, game speed slows a type,
// a forced move carries the player, and a hit costs HP and makes the player blink. The floor (row 10, scene
// y 320) stops the fall.
#include "../scene/SceneFixture.h"
#include "base/RefPtr.h"
#include "data/JsonReader.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/ObjectDisappearSettingData.h"
#include "object/ObjectDamaged.h"
#include "object/ObjectMovement.h"

using cocos2d::Vec2;

namespace object_movement_scenario_test {

class SampleMovement : public SceneFixture {
protected:
    void SetUp() override {
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start(1)) << play->error();
        player = play->findObject(1);
        walker = play->findObject("Walker");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(walker, nullptr);
    }
    rimo::Object* player = nullptr;
    rimo::Object* walker = nullptr;
};

// The fall of n frames under 0.5 per frame per frame, limited to 8 a frame.
float fallOf(int frames) {
    float y = 0, v = 0;
    for (int k = 0; k < frames; ++k) {
        v = std::min(v + 0.5f, 8.0f);
        y += v;
    }
    return y;
}

} // namespace object_movement_scenario_test
using namespace object_movement_scenario_test;

TEST_F(SampleMovement, ObjectsFallAtTheProjectsGravityAndLimit) {
    // Two frames ran with start() (the project start's own step and frame 1): 2 + 4 frames, before the floor.
    play->step(4);
    EXPECT_EQ(play->position(player), Vec2(64, 288 + fallOf(6)));
    // The walker walks left at 0.6 px a frame (speed 1 at 60 %) while it falls.
    EXPECT_NEAR(play->position(walker).x, 400 - 0.6f * 6, 1e-3);
    EXPECT_EQ(play->position(walker).y, 288 + fallOf(6));
    EXPECT_TRUE(player->getFalling());
    EXPECT_FALSE(player->getFloor());
    // The scene-frame velocity variable shows the last frame's fall (scene y down).
    EXPECT_EQ(play->objectVariable(player, rimo::data::VelocityYId), 3.0);
    // On the floor the fall ends.
    play->step(55);
    EXPECT_FALSE(player->getFalling());
    EXPECT_TRUE(player->getFloor());
    EXPECT_EQ(play->objectVariable(player, rimo::data::VelocityYId), 0.0);
}

TEST_F(SampleMovement, GameSpeedOfOneTypeSlowsOnlyThatType) {
    rimo::SceneGameSpeed* speed = play->scene()->getSceneGameSpeed();
    ASSERT_NE(speed, nullptr);
    // The walker's type (2) at 50 %: a quarter of gravity a frame; the player keeps the full.
    speed->set(rimo::SceneGameSpeed::kTypeObject, 1, -1, 2, nullptr, 50, -1);
    const Vec2 walkerStart = play->position(walker);
    const Vec2 playerStart = play->position(player);
    play->step(4);
    // The walker fell 0.5 and 1 in the two frames start() ran; at half speed that velocity is halved once
    // (0.5), then 0.125 more per frame: 0.625 + 0.75 + 0.875 + 1.
    EXPECT_FLOAT_EQ(play->position(walker).y - walkerStart.y, 3.25f);
    EXPECT_FLOAT_EQ(play->position(player).y - playerStart.y, fallOf(6) - fallOf(2));
}

TEST_F(SampleMovement, ForcedMoveByTimeCarriesThePlayerAgainstGravity) {
    rimo::ObjectMovement* movement = player->getObjectMovement();
    const Vec2 start = play->position(player);
    // 30 pixels right and 30 up (engine axes) in steps of 15.
    movement->startForceMoveTime(Vec2::ZERO, Vec2(30, 30), 15 * std::sqrt(2.0f), false);
    play->step(2);
    const Vec2 moved = play->position(player) - start;
    EXPECT_NEAR(moved.x, 30.0f, 1e-3);
    EXPECT_NEAR(moved.y, -30.0f, 1e-3);
    play->step();
    EXPECT_FALSE(movement->getForceMove()->isActive());
}

TEST_F(SampleMovement, AHitCostsHpAndThePlayerBlinksWhileInvincible) {
    // What the attack pass does when the walker's attack meets the player: damage invincibility, then
    // the damage. The walker attacks 1; the player's damage rate is 100 % without variation.
    rimo::ObjectVisible* visible = player->getObjectVisible();
    ASSERT_FALSE(player->isInvincible());
    visible->getObjectDamageInvincible()->start(false);
    player->damaged(walker);
    EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), 4.0);
    EXPECT_EQ(play->objectVariable(player, rimo::data::DamageValueId), 1.0);
    EXPECT_TRUE(player->isInvincible());
    // Blinking at 15/300 s: shown while t mod 15 < 7 (t = 0, 5), hidden at t = 10.
    std::vector<bool> shown;
    for (int frame = 0; frame < 6; ++frame) {
        play->step();
        shown.push_back(player->isVisible());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true, true, false}));
    // Invincible for 450/300 s: the update at t = 455 ends it (frame 92 of the invincibility).
    play->step(85);
    EXPECT_TRUE(player->isInvincible());
    play->step();
    EXPECT_FALSE(player->isInvincible());
    EXPECT_TRUE(player->isVisible());
}

TEST_F(SampleMovement, DamagedSettingsThatApplyEachTakeTheirShareAndStartTheirReaction) {
    // The walker attacks 1 with attribute 0; the player's damage rate is 100 % without variation, HP 5.
    auto damagedSetting = [](const std::string& fields) {
        rimo::data::JsonDocument doc;
        EXPECT_TRUE(rimo::data::JsonReader::parse(
            "{" + fields + R"(, "id": 1, "systemSwitchId": -1, "objectSwitchId": -1, "duration300": 60})", doc));
        return rimo::data::ObjectDamagedSettingData::create(doc);
    };
    const char* const otherAttribute = R"("attributeType": 1, "attributePresetId": 9, "damagedRateFlag": true,
                                           "damagedRate": 300)";
    struct Case {
        const char* name;
        std::vector<std::string> settings;
        double hp, damageValue;
        std::vector<bool> running;
    };
    const Case cases[] = {
        {"every setting ignores the attack: the plain damage", {otherAttribute}, 4.0, 1.0, {false}},
        {"half, none for another attribute, and nothing but the reaction",
         {R"("attributeType": 0, "damagedRateFlag": true, "damagedRate": 50)", otherAttribute,
          R"("attributeType": 0, "damagedRateFlag": false)"},
         4.5, 0.0, {true, false, true}},
        {"two settings both take their share",
         {R"("attributeType": 0, "damagedRateFlag": true, "damagedRate": 50)",
          R"("attributeType": 0, "damagedRateFlag": true, "damagedRate": 25)"},
         4.25, 0.25, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_EQ(play->objectVariable(player, rimo::data::HPId), 5.0);
        player->getDamagedList()->removeAllObjects();
        for (const std::string& fields : c.settings)
            player->getDamagedList()->addObject(rimo::ObjectDamaged::create(player, damagedSetting(fields)));
        player->damaged(walker);
        EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), c.hp);
        EXPECT_EQ(play->objectVariable(player, rimo::data::DamageValueId), c.damageValue);
        std::vector<bool> running;
        for (cocos2d::Ref* item : *player->getDamagedList())
            running.push_back(static_cast<rimo::ObjectDamaged*>(item)->isRunning());
        EXPECT_EQ(running, c.running);
    }
}

TEST_F(SampleMovement, ChildrenFollowByTimeAndByTrailThroughForcedMoves) {
    for (int followType : {2, 3}) {
        SCOPED_TRACE(followType == 2 ? "by time" : "by trail of 100");
        SetUp();
        // The walker's own walk would add to the follow.
        walker->getPlayObjectData()->getVariableData(rimo::data::HorizontalMoveId)->setValue(0);
        for (rimo::Object* object : {player, walker}) {
            object->getObjectMovement()->setIgnoredGravity(true);
            object->getObjectMovement()->setVertVelocity(Vec2::ZERO);
        }
        // The walker passes through the pillar between them, and through the player's walls.
        walker->getObjectData()->setCollideWithTileGroupBit(0);
        walker->getObjectData()->setCollideWithObjectGroupBit(0);
        walker->getObjectData()->setFollowType(static_cast<rimo::data::ObjectData::EnumFollowType>(followType));
        walker->getObjectData()->setFollowIntervalByTime300(300);
        walker->getObjectData()->setFollowIntervalByLocusLength(100);
        player->addChildObject(walker, Vec2::ZERO, -1);
        // The walker's scene position against the player's centre, which stands still.
        auto distance = [&] { return play->position(walker).distance(player->getCenterPosition()); };
        const float d = distance();
        play->step();  // the follow starts its forced move
        EXPECT_FLOAT_EQ(distance(), d);
        play->step();
        const float expected = followType == 2 ? 0.9f * d : 0.9f * d + 10.0f;
        EXPECT_NEAR(distance(), expected, 1e-3);
        play->step(200);
        EXPECT_NEAR(distance(), followType == 2 ? 0.0f : 100.0f, 0.01);
        player->removeChildObject(walker);
    }
}

TEST_F(SampleMovement, ADisappearingObjectCostsItsTargetsHp) {
    rimo::data::ObjectDisappearSettingData* setting = walker->getObjectData()->getDisappearSetting();
    ASSERT_TRUE(walker->getObjectData()->getDisappearSettingFlag());
    ASSERT_NE(setting, nullptr);
    setting->setOtherObjectDecrementHp(true);
    setting->setDecrement(2);
    setting->setTargetObjectType(rimo::data::ObjectDisappearSettingData::EnumTargetObjectType(1));
    setting->setTargetObjectId(1);  // the player's type
    setting->setDamageRange(rimo::data::ObjectDisappearSettingData::EnumDamageRange(1));
    walker->removeSelf(true, false);
    EXPECT_TRUE(walker->getDisappearFlag());
    EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), 3.0);
    EXPECT_EQ(play->objectVariable(walker, rimo::data::HPId), 3.0);
}

TEST_F(SampleMovement, AHpDecrementOfScreenRangeReachesOnlyObjectsOnScreen) {
    rimo::data::ObjectDisappearSettingData* setting = walker->getObjectData()->getDisappearSetting();
    ASSERT_NE(setting, nullptr);
    setting->setOtherObjectDecrementHp(true);
    setting->setDecrement(1);
    setting->setTargetObjectType(rimo::data::ObjectDisappearSettingData::EnumTargetObjectType(1));
    setting->setTargetObjectId(-2);  // the walker itself
    setting->setDamageRange(rimo::data::ObjectDisappearSettingData::EnumDamageRange(0));
    setting->setCameraRangeAdjust(0);
    const double hp = play->objectVariable(walker, rimo::data::HPId);
    // The walker stands on the first screen, where the view starts.
    walker->decrementOtherObjectsHp();
    EXPECT_EQ(play->objectVariable(walker, rimo::data::HPId), hp - 1);
    // The view follows the player to the stage's far end: the walker is off screen.
    player->setPosition(1200, 288);
    play->step();
    walker->decrementOtherObjectsHp();
    EXPECT_EQ(play->objectVariable(walker, rimo::data::HPId), hp - 1);
    // Widened far enough, the screen reaches it again.
    setting->setCameraRangeAdjust(400);
    walker->decrementOtherObjectsHp();
    EXPECT_EQ(play->objectVariable(walker, rimo::data::HPId), hp - 2);
}

TEST_F(SampleMovement, ADisappearingObjectRunsTheDisappearCommandsBeforeItGoes) {
    rimo::data::ObjectDisappearSettingData* setting = walker->getObjectData()->getDisappearSetting();
    ASSERT_NE(setting, nullptr);
    setting->setOtherObjectDecrementHp(false);
    // One command: the player's HP (variable 2) loses 2.
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(
        R"({"id": 1, "commandType": 31, "ignored": false, "instanceConfigurable": false, "switchVariableChange":
            {"swtch": false, "variableObjectId": 1, "variableId": 2, "variableQualifierId": -1,
             "variableAssignOperator": 1, "variableAssignValueType": 0, "assignValue": -2}})",
        doc));
    auto* commands = cocos2d::__Dictionary::create();
    commands->setObject(rimo::data::ObjectCommandData::create(doc), 1);
    setting->setObjCommandList(commands);
    const double hp = play->objectVariable(player, rimo::data::HPId);
    walker->removeSelf(true, false);
    ASSERT_TRUE(walker->getDisappearFlag());
    cocos2d::RefPtr<rimo::Object> kept(walker);
    play->step(2);
    EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), hp - 2);
    EXPECT_EQ(play->findObject("Walker"), nullptr);
}
