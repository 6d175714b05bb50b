// What the object's keys and action changes do to its movement, on the sample's stage: the held keys set the
// movement's direction, an action change ends a forced direction and sets the speed timers, a jump keeps
// its direction in the air, and an action without its motion stands still.
#include <GLFW/glfw3.h>

#include <vector>

#include "SampleStageObjects.h"
#include "action/ObjectAction.h"
#include "geometry/Helpers.h"
#include "object/ObjectMovement.h"

using cocos2d::Vec2;

namespace object_actions_test {

constexpr int kStand = 1;
constexpr int kWalk = 2;
constexpr int kJump = 3;
constexpr int kTurn = 2;

class ObjectActions : public SampleStageObjects {
protected:
    void SetUp() override {
        SampleStageObjects::SetUp();
        standReady();
        movement = player->getObjectMovement();
    }
    void setVariable(rimo::Object* object, int id, double value) {
        object->getPlayObjectData()->getVariableData(id)->setValue(value);
    }
    rimo::ObjectMovement* movement = nullptr;
};

} // namespace object_actions_test
using namespace object_actions_test;

TEST_F(ObjectActions, TheHeldKeysSetTheMovementsDirection) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int input;
        Vec2 direction;
        bool forcedAfter;
    };
    // A forced direction ends when the keys give a direction; without one it stays.
    const Case cases[] = {
        {"right", {GLFW_KEY_RIGHT}, 6, Vec2(1, 0), false},
        {"left", {GLFW_KEY_LEFT}, 4, Vec2(-1, 0), false},
        {"up and left", {GLFW_KEY_UP, GLFW_KEY_LEFT}, 7, rimo::getVectorFromDirection(7), false},
        {"nothing", {}, -1, Vec2(0, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movement->setDirectionForce(Vec2(0, 1));
        hold(c.keys);
        play->step();
        EXPECT_EQ(player->getInputDirectionId(), c.input);
        EXPECT_EQ(movement->isDirectionForced(), c.forcedAfter);
        EXPECT_EQ(movement->getDirection(), c.direction);
        release(c.keys);
        play->step(3);
        movement->resetDirectionForce();
    }
}

TEST_F(ObjectActions, ATankReadsForwardAndTurnKeysIntoItsInputDirection) {
    player->getObjectData()->setMoveType(rimo::data::ObjectData::EnumMoveType(1));
    // The sample's forward key is up, the right turn key right.
    hold({GLFW_KEY_UP, GLFW_KEY_RIGHT});
    play->step();
    EXPECT_EQ(player->getInputDirectionId(), 9);
    EXPECT_EQ(movement->getInputDirection(), rimo::getVectorFromDirection(9));
    release({GLFW_KEY_UP, GLFW_KEY_RIGHT});
    play->step();
    EXPECT_EQ(player->getInputDirectionId(), -1);
    EXPECT_EQ(movement->getInputDirection(), Vec2::ZERO);
}

TEST_F(ObjectActions, AnActionChangeEndsAForcedDirectionAndSetsTheSpeedTimers) {
    struct Case {
        double takeOver; // object variable 31, seconds
        float valueAtOnce;
        bool flagsCleared;
    };
    // The sample's walk runs at 160 %; stand is 0 %.
    for (const Case& c : {Case{0.0, 160.0f, true}, Case{0.2, 0.0f, false}}) {
        SCOPED_TRACE(c.takeOver);
        ASSERT_EQ(play->currentAction(player), kStand);
        setVariable(player, rimo::data::DurationToTakeOverAccelerationMoveSpeedId, c.takeOver);
        movement->setDirectionForce(Vec2(0, 1));
        ASSERT_TRUE(player->getFloor());
        player->playAction(kWalk, -1, -1);
        EXPECT_FALSE(movement->isDirectionForced());
        EXPECT_EQ(movement->getMoveSpeed()->getValue(), c.valueAtOnce);
        EXPECT_EQ(movement->getMoveSpeed()->getTarget(), 160.0f);
        EXPECT_EQ(player->getFloor(), !c.flagsCleared);
        // Replaying the running action changes nothing.
        movement->setDirectionForce(Vec2(0, 1));
        player->playAction(kWalk, -1, -1);
        EXPECT_TRUE(movement->isDirectionForced());
        movement->resetDirectionForce();
        // Back to standing (no key held) for the next case.
        play->step(20);
    }
}

TEST_F(ObjectActions, AJumpableActionKeepsTheVelocityOfAJumpUnderWayForOneUpdate) {
    for (bool jumping : {true, false}) {
        SCOPED_TRACE(jumping);
        player->setJumping(jumping);
        movement->setVertVelocity(Vec2(0, 5));
        player->playAction(kJump, -1, -1);
        EXPECT_EQ(movement->getVertVelocity(), Vec2::ZERO);
        EXPECT_EQ(movement->getKeepJumping(), jumping);
        if (jumping) {
            EXPECT_EQ(movement->getKeepVertVelocity(), Vec2(0, 5));
        }
        EXPECT_TRUE(player->getJumpActionFlag());
        player->playAction(kStand, -1, -1);
        movement->setKeepJumping(false);
    }
}

TEST_F(ObjectActions, AnActionWhoseMotionIsMissingLeavesTheObjectStandingStill) {
    ASSERT_NE(walker->getPlayer(), nullptr);
    ASSERT_NE(walker->getObjectMovement()->getMoveVelocity(), Vec2::ZERO);
    walker->getObjectAction(kTurn)->getObjectActionData()->setAnimMotionId(999);
    rimo::ObjectMovement* walk = walker->getObjectMovement();
    walk->setVertVelocity(Vec2(0, -3));
    walker->playAction(kTurn, -1, -1);
    EXPECT_EQ(walker->getPlayer(), nullptr);
    EXPECT_EQ(walk->getMoveVelocity(), Vec2::ZERO);
    EXPECT_EQ(walk->getVertVelocity(), Vec2::ZERO);
    EXPECT_EQ(walk->getDirection(), Vec2::ZERO);
}

TEST_F(ObjectActions, InTheAirThePlayerKeepsTheDirectionItJumpedIn) {
    hold({GLFW_KEY_RIGHT});
    play->step(20);
    ASSERT_NEAR(movement->getMoveVelocity().x, 4.0f, 1e-4);
    hold({GLFW_KEY_Z});
    play->step();
    ASSERT_EQ(play->currentAction(player), kJump);
    // The first frame in the air takes the direction of the keys; right let go after it, the jump goes on to
    // the right at full speed.
    release({GLFW_KEY_Z});
    play->step();
    ASSERT_TRUE(player->getJumping());
    EXPECT_EQ(player->getObjectMovement()->getFixedJumpDirectionId(), 6);
    release({GLFW_KEY_RIGHT});
    // Six frames, before the coin block at x 160 is in the way.
    for (int k = 0; k < 6; ++k) {
        const float x = play->position(player).x;
        play->step();
        EXPECT_EQ(player->getInputDirectionId(), 6);
        EXPECT_NEAR(play->position(player).x - x, 4.0f, 1e-3) << "frame " << k;
    }
    // Over the top and falling it still keeps to it; on the floor the keys count again.
    while (!player->getFalling()) play->step();
    EXPECT_EQ(player->getInputDirectionId(), 6);
    for (int k = 0; k < 40 && !player->getFloor(); ++k) play->step();
    ASSERT_TRUE(player->getFloor());
    play->step(2);
    EXPECT_EQ(player->getInputDirectionId(), -1);
    EXPECT_LT(movement->getMoveVelocity().x, 4.0f);
}
