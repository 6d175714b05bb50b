// The movement integrator frame by frame: input moves, jumps, gravity, water, fall limit, ceiling, floor,
// time scale, the wall Values and the side-bit tables. Expected values are worked out by hand from the
// rules (pixels per frame, y up).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MovementTestHost.h"

using cocos2d::Vec2;
using rimo::ObjectMovement;
using rimo::test::TestMovementHost;
namespace data = rimo::data;

namespace {

// One frame at 60 frames a second, for the timer test, which calls update() itself instead of
// going through host.step().
constexpr float kDt = 1.0f / 60.0f;

// A host whose object jumps with initial speed 8 under gravity (0, -1) at 50 %.
void setUpJumper(TestMovementHost& host, float fallLimit) {
    // The type's percentage is the share of the scene's gravity that is kept: 50 % of (0, -1) is
    // 0.5 a frame.
    host.type->setGravity(50);
    // A limit of 0 switches the limit off instead of stopping the fall, so callers pass 0 for an
    // unlimited one.
    host.type->setLimitFalldownAmount(fallLimit > 0.0f);
    host.type->setMaxFalldownAmount(fallLimit);
    host.variables[data::InitialJumpSpeedId] = 8;
    host.action->setJumpable(true);
    host.makeMovement();
    // This only asks for the jump; the first host.step() carries it out. Callers can therefore
    // still set tile Values, water or time scale between this helper and that step.
    host.jumpRequest = true;
}

} // namespace

// The move is the direction times (speed + tile speed) times the action's percentage times the
// time scale, for example -1 · (5 + 3) = -8. Each axis takes its own speed and a diagonal is not
// normalised, so (1, 1) gives (5, 2).
TEST(ObjectMovement, ConstantSpeedMoveTakesSpeedDirectionTileAndRates) {
    struct Case {
        const char* name;
        Vec2 direction;
        float wallMoveSpeed;
        double moveSpeedPercent;
        float timeScale;
        Vec2 expected;
    };
    const Case cases[] = {
        {"left at speed 5", {-1, 0}, 0, 100, 1, {-5, 0}},
        {"a tile adds 3 to the speed", {-1, 0}, 3, 100, 1, {-8, 0}},
        {"the action runs at 50 %", {1, 0}, 0, 50, 1, {2.5f, 0}},
        {"half the time scale", {1, 0}, 0, 100, 0.5f, {2.5f, 0}},
        {"a diagonal takes both speeds", {1, 1}, 0, 100, 1, {5, 2}},
        {"no direction stands", {0, 0}, 0, 100, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMovementHost host;
        host.variables[data::HorizontalMoveId] = 5;
        host.variables[data::VerticalMoveId] = 2;
        host.action->setMoveSpeed(c.moveSpeedPercent);
        host.timeScale = c.timeScale;
        ObjectMovement* movement = host.makeMovement();
        // getMoveY() includes the gravity step as well, so gravity must be off for the result to
        // be the input's move alone.
        movement->setIgnoredGravity(true);
        movement->setDirection(c.direction);
        movement->getWallMoveSpeed()->setValue(c.wallMoveSpeed);
        host.step();
        EXPECT_EQ(Vec2(movement->getMoveX(), movement->getMoveY()), c.expected);
    }
}

// The two speeds are the half axes of an ellipse, and the direction's angle picks the point on it:
// at 45° the move is (4 · 0.707, 2 · 0.707), about (2.83, 1.41), where the plain diagonal would
// give (4, 2).
TEST(ObjectMovement, PolarDiagonalFollowsTheEllipseOfBothSpeeds) {
    TestMovementHost host;
    host.type->setDiagonalMoveWithPolar(true);
    host.variables[data::HorizontalMoveId] = 4;
    host.variables[data::VerticalMoveId] = 2;
    ObjectMovement* movement = host.makeMovement();
    movement->setIgnoredGravity(true);
    movement->setDirection(Vec2(1, 1));
    host.step();
    EXPECT_NEAR(movement->getMoveX(), 4 * std::cos(M_PI / 4), 1e-5);
    EXPECT_NEAR(movement->getMoveY(), 2 * std::sin(M_PI / 4), 1e-5);
    // A straight direction is left alone.
    movement->setDirection(Vec2(1, 0));
    host.step();
    EXPECT_EQ(movement->getMoveX(), 4.0f);
}

// The speed gains 0.5 a frame and reaches its maximum of 4 in frame 8. Once the direction is
// released it loses 0.25 a frame: 3.75 after one frame, 0.25 after 15 and 0 after 16.
TEST(ObjectMovement, AccelerationRisesToTheMaximumAndDecaysAfterTheInput) {
    TestMovementHost host;
    host.type->setNormalAccelMove(true);
    host.variables[data::HorizontalAccelId] = 0.5;
    host.variables[data::HorizontalMaxMoveId] = 4;
    host.variables[data::HorizontalDecelId] = 0.25;
    ObjectMovement* movement = host.makeMovement();
    movement->setIgnoredGravity(true);
    // The base slip of an accelerating object is 50: the plain deceleration applies.
    EXPECT_EQ(movement->getWallSlip()->getValue(), 50.0f);
    movement->setDirection(Vec2(1, 0));
    std::vector<float> xs;
    for (int frame = 1; frame <= 10; ++frame) {
        host.step();
        xs.push_back(movement->getMoveX());
    }
    EXPECT_EQ(xs, (std::vector<float>{0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4, 4}));
    // The rise adds 0.5 · (1 + 2 + … + 8) = 18 pixels and the two frames at full speed add 8.
    EXPECT_EQ(host.position.x, 26.0f);
    movement->setDirection(Vec2(0, 0));
    host.step();
    EXPECT_EQ(movement->getMoveX(), 3.75f);
    host.step(14);
    EXPECT_EQ(movement->getMoveX(), 0.25f);
    host.step();
    EXPECT_EQ(movement->getMoveX(), 0.0f);
    // One more frame after the stop shows that the deceleration ends at 0 and does not run on into
    // a backward move.
    host.step();
    EXPECT_EQ(movement->getMoveX(), 0.0f);
}

// The loss per frame is a fixed share of the last input move, not of the speed that is left. With
// slip 50 the move of 4 loses 2 each frame, giving 2, 0 and not 2, 1; with slip 25 it loses 3,
// giving 1, 0.
TEST(ObjectMovement, SlipOfTheTileCarriesTheLastMove) {
    struct Case {
        const char* name;
        float slip;
        std::vector<float> afterRelease;
    };
    const Case cases[] = {
        {"no slip stops at once", 0, {0, 0}},
        {"full slip keeps the speed", 100, {4, 4, 4}},
        {"half slip loses half the last speed a frame", 50, {2, 0, 0}},
        {"a quarter slip loses three quarters", 25, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMovementHost host;
        host.variables[data::HorizontalMoveId] = 4;
        ObjectMovement* movement = host.makeMovement();
        movement->setIgnoredGravity(true);
        // Base and value get the same number, so a Value that returns to its base between the
        // steps still has the slip under test.
        movement->getWallSlip()->setBase(c.slip);
        movement->getWallSlip()->setValue(c.slip);
        movement->setDirection(Vec2(1, 0));
        host.step();
        EXPECT_EQ(movement->getMoveX(), 4.0f);
        movement->setDirection(Vec2(0, 0));
        for (float expected : c.afterRelease) {
            host.step();
            EXPECT_EQ(movement->getMoveX(), expected);
        }
    }
}

// Ten pixels at 4 a frame take three frames, the last one cut to the 2 that remain. The direction
// is forced for the length of the move and let go in the frame that completes it, so the fourth
// step finds no direction and stands.
TEST(ObjectMovement, DistanceMoveCutsTheLastStepAndReleasesTheForcedDirection) {
    TestMovementHost host;
    host.variables[data::HorizontalMoveId] = 4;
    ObjectMovement* movement = host.makeMovement();
    movement->setIgnoredGravity(true);
    movement->setDisplayDistanceMove(Vec2(1, 0), 10);
    EXPECT_TRUE(movement->isDirectionForced());
    std::vector<float> xs;
    for (int frame = 0; frame < 3; ++frame) {
        host.step();
        xs.push_back(movement->getMoveX());
    }
    EXPECT_EQ(xs, (std::vector<float>{4, 4, 2}));
    EXPECT_FALSE(movement->isDirectionForced());
    host.step();
    EXPECT_EQ(movement->getMoveX(), 0.0f);
}

// The direction is the heading, while the input direction steers: its x turns and its y drives.
// With input (1, 0) there is a turn but no drive, so the forward speed of 3 stays out of the move
// for both types, and the car, which is not moving, keeps its heading.
TEST(ObjectMovement, TankTurnsInPlaceAndCarOnlyWhileMoving) {
    for (int moveType : {1, 2}) {
        SCOPED_TRACE(moveType == 1 ? "tank" : "car");
        TestMovementHost host;
        host.type->setMoveType(static_cast<data::ObjectData::EnumMoveType>(moveType));
        // A turn of 90 degrees a frame takes the heading from (0, 1) to (1, 0) in the single step
        // below.
        host.type->setRightTurn(90);
        host.type->setForwardMove(3);
        ObjectMovement* movement = host.makeMovement();
        movement->setIgnoredGravity(true);
        movement->setDirection(Vec2(0, 1));
        movement->setInputDirection(Vec2(1, 0));
        host.step();
        if (moveType == 1) {
            EXPECT_NEAR(movement->getDirection().x, 1.0f, 1e-6);
            EXPECT_NEAR(movement->getDirection().y, 0.0f, 1e-6);
        } else {
            EXPECT_EQ(movement->getDirection(), Vec2(0, 1));
        }
        EXPECT_EQ(Vec2(movement->getMoveX(), movement->getMoveY()), Vec2::ZERO);
    }
}

// The move is the sum of pieces, each keeping the heading it was started with. Turning the tank
// leaves the older piece's heading alone, and a drive along a new heading adds a piece to the
// list.
TEST(ObjectMovement, TankMomentumKeepsItsHeadingAfterATurn) {
    TestMovementHost host;
    host.type->setMoveType(data::ObjectData::EnumMoveType(1));
    host.type->setRightTurn(90);
    host.type->setForwardMove(3);
    ObjectMovement* movement = host.makeMovement();
    movement->setIgnoredGravity(true);
    movement->setDirection(Vec2(0, 1));
    // Forward: one piece heading up, 3 pixels a frame.
    movement->setInputDirection(Vec2(0, 1));
    host.step();
    EXPECT_EQ(movement->getMoveVelocityList()->count(), 1);
    EXPECT_NEAR(movement->getMoveY(), 3.0f, 1e-5);
    // Forward and right: the tank turns to the right and a new piece starts along the new heading; the
    // maximum of 3 takes the excess from the older piece.
    movement->setInputDirection(Vec2(1, 1));
    host.step();
    EXPECT_NEAR(movement->getDirection().x, 1.0f, 1e-5);
    // The new piece brings the full 3 to the right, so the cut to the maximum leaves nothing of
    // the upward one. Both are still counted in this frame.
    EXPECT_EQ(movement->getMoveVelocityList()->count(), 2);
    EXPECT_NEAR(movement->getMoveX(), 3.0f, 1e-5);
    EXPECT_NEAR(movement->getMoveY(), 0.0f, 1e-5);
}

// Gravity is taken off before the frame's move, so the first frame already moves 7.5. The height
// after k frames is 8k - k(k + 1) / 4 until the limit: 80 - 27.5 = 52.5 at frame 10. At frame 36
// it is -45, and 24 more frames at -10 end at -285.
TEST(ObjectMovement, JumpRisesFallsAndTurnsOverOnItsFrame) {
    TestMovementHost host;
    setUpJumper(host, 10);
    ObjectMovement* movement = host.movement;
    // Frame k moves 8 - 0.5 k up until the fall limit of 10 (frame 36), then 10 down a frame.
    struct Row {
        int frame;
        float y;
        float vertical;
    };
    // The frames must rise from row to row, since one host runs through them all and is stepped
    // only by the difference.
    const Row rows[] = {{1, 7.5f, 7.5f}, {2, 14.5f, 7}, {3, 21, 6.5f}, {10, 52.5f, 3}, {16, 60, 0}, {60, -285, -10}};
    int frame = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        host.step(row.frame - frame);
        frame = row.frame;
        EXPECT_EQ(host.position.y, row.y);
        EXPECT_EQ(movement->getVertVelocity().y, row.vertical);
    }
    EXPECT_FALSE(host.jumpRequest);
}

// The velocity after frame k is 8 - 0.5 k. Frame 15 still rises at 0.5, frame 16 is exactly 0 and
// counts as the top, and frame 17 falls at -0.5, so the top flag lasts for one step.
TEST(ObjectMovement, JumpTopIsSetInTheApexFrameOnly) {
    TestMovementHost host;
    setUpJumper(host, 0);
    host.step();
    EXPECT_TRUE(host.flags.jumping);
    EXPECT_TRUE(host.flags.jumpStarted);
    EXPECT_FALSE(host.flags.jumpTop);
    EXPECT_FALSE(host.flags.falling);
    host.step(14);
    EXPECT_TRUE(host.flags.jumping);
    EXPECT_FALSE(host.flags.jumpTop);
    host.step();  // frame 16: the vertical velocity reaches 0
    EXPECT_TRUE(host.flags.jumpTop);
    EXPECT_FALSE(host.flags.jumping);
    EXPECT_EQ(host.position.y, 60.0f);
    host.step();
    EXPECT_FALSE(host.flags.jumpTop);
    EXPECT_TRUE(host.flags.falling);
}

// Water scales impulse and gravity alike: at 30 the first frame is (8 - 0.5) · 0.7 = 5.25, and
// beyond 100 the factor stops at 0. The time scale enters the impulse once and gravity squared: 4
// - 0.5 · 0.25 = 3.875. The bullet's and the action's reductions multiply: 0.5 · 0.75 · 0.75 =
// 0.28125 of gravity is left.
TEST(ObjectMovement, ImpulseAndGravityScaleWithTileWaterTimeScaleAndAction) {
    struct Case {
        const char* name;
        float wallJump;
        float water;
        float timeScale;
        double actionGravityReduction;
        float expectedFirst;   // vertical velocity after the jump frame
        float expectedSecond;  // after the frame after
        // The default of -1 stands for no bullet setting. It is kept apart from 0, a setting that
        // takes nothing away; both leave gravity whole.
        double bulletGravityReduction = -1;
    };
    const Case cases[] = {
        {"plain", 0, 0, 1, 0, 7.5f, 7},
        {"a tile adds 4 to the jump", 4, 0, 1, 0, 11.5f, 11},
        {"water 30 keeps 70 %", 0, 30, 1, 0, 5.25f, 4.9f},
        {"water 150 stops both", 0, 150, 1, 0, 0, 0},
        {"half time: half the impulse, a quarter of gravity", 0, 0, 0.5f, 0, 3.875f, 3.75f},
        {"the action takes away 25 % of gravity", 0, 0, 1, 25, 7.625f, 7.25f},
        {"the action takes away all gravity", 0, 0, 1, 100, 8, 8},
        {"a free bullet's setting takes away 25 %", 0, 0, 1, 0, 7.625f, 7.25f, 25},
        {"the bullet's and the action's 25 % both", 0, 0, 1, 25, 7.71875f, 7.4375f, 25},
        {"a bullet's reduction of 0 leaves gravity", 0, 0, 1, 0, 7.5f, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMovementHost host;
        setUpJumper(host, 0);
        host.movement->getWallJump()->setValue(c.wallJump);
        host.water = c.water;
        host.timeScale = c.timeScale;
        // The previous scale is set to match, so the first step sees no change of scale. A change
        // would rescale the vertical velocity on top of the effect measured here.
        host.movement->setPreTimeScale(c.timeScale);
        host.bulletGravityReduction = c.bulletGravityReduction;
        // Unlike the type's percentage, the action's is the share taken away: 25 leaves 0.375 of
        // the 0.5 a frame.
        if (c.actionGravityReduction > 0) {
            host.action->setIgnoreGravity(true);
            host.action->setGravity(c.actionGravityReduction);
        }
        host.step();
        EXPECT_NEAR(host.movement->getVertVelocity().y, c.expectedFirst, 1e-5);
        host.step();
        EXPECT_NEAR(host.movement->getVertVelocity().y, c.expectedSecond, 1e-5);
    }
}

// A change of scale multiplies the present fall by the new rate in the frame that notices it, and
// gravity follows with the square of the scale: -4 · 0.5 - 0.25 = -2.25, then only -0.25 more a
// frame.
TEST(ObjectMovement, ChangedTimeScaleRescalesAFallOnce) {
    TestMovementHost host;
    host.type->setGravity(100);
    host.makeMovement();
    host.step(4);  // falling at 4 a frame
    EXPECT_EQ(host.movement->getVertVelocity().y, -4.0f);
    host.timeScale = 0.5f;
    host.step();  // halved once, plus a quarter of gravity
    EXPECT_EQ(host.movement->getVertVelocity().y, -2.25f);
    host.step();
    EXPECT_EQ(host.movement->getVertVelocity().y, -2.5f);
    // A scale of 0 stops the fall; coming back does not bring the old speed back.
    host.timeScale = 0.0f;
    host.step();
    EXPECT_EQ(host.movement->getVertVelocity().y, 0.0f);
    host.timeScale = 1.0f;
    host.step();
    EXPECT_EQ(host.movement->getVertVelocity().y, -1.0f);
}

// Durations count in 1/300 s and a frame is 5 of them. An affect duration of 30 therefore covers
// the frames at 0, 5, … 30 with both ends included, which makes 7 impulses and not 6.
TEST(ObjectMovement, CustomizedJumpRepeatsItsImpulseWhileTheKeyIsHeld) {
    struct Case {
        const char* name;
        int affect300;
        int heldFrames;
        int expectedImpulses;
    };
    const Case cases[] = {
        {"held through the affect duration of 30", 30, 100, 7},
        // The frame that finds the key up still gives its impulse, then ends the request.
        {"released after two frames", 30, 2, 3},
        {"an affect duration of 0 jumps once", 0, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMovementHost host;
        setUpJumper(host, 0);
        host.action->setEnableCustomizedJump(true);
        host.type->setAffectInputDuration300(c.affect300);
        int impulses = 0;
        // Twenty frames outlast the 7 impulses of the longest case, so the request must have ended
        // by itself even where the key is still held.
        for (int frame = 0; frame < 20; ++frame) {
            host.jumpKey = frame < c.heldFrames;
            // The flag is cleared by hand before each step, so finding it set afterwards means
            // that this very step gave an impulse.
            host.flags.jumpStarted = false;
            host.step();
            if (host.flags.jumpStarted) ++impulses;
        }
        EXPECT_EQ(impulses, c.expectedImpulses);
        EXPECT_FALSE(host.jumpRequest);
    }
}

// The ceiling bit is already set when the jump starts, so the impulse of 8 is lost within its own
// frame and only the downward gravity step is left as velocity.
TEST(ObjectMovement, CeilingTurnsAJumpIntoAFall) {
    TestMovementHost host;
    setUpJumper(host, 0);
    host.tileWallBit = 1;  // the upper side: a ceiling under gravity pointing down
    host.step();
    // The gravity step of 0.5 is stretched to 0.6 in the jump's first frame.
    EXPECT_NEAR(host.movement->getVertVelocity().y, -0.6f, 1e-6);
    EXPECT_TRUE(host.flags.falling);
}

// A floor bit cancels the fall of a standing object, but it must not cancel a jump that has just
// left. The tile bit therefore stays set for the first two frames of the jump, which still rise by
// 8 - 0.5 = 7.5 and then 7.
TEST(ObjectMovement, FloorHoldsAStandingObjectAndLetsAJumpLeave) {
    TestMovementHost host;
    host.type->setGravity(50);
    host.variables[data::InitialJumpSpeedId] = 8;
    host.makeMovement();
    host.tileWallBit = 8;  // standing on a floor
    host.step(10);
    EXPECT_EQ(host.position.y, 0.0f);
    EXPECT_TRUE(host.flags.floor);
    EXPECT_FALSE(host.flags.falling);
    // The jump leaves with its full impulse although the floor is still touched.
    host.action->setJumpable(true);
    host.jumpRequest = true;
    host.step();
    EXPECT_EQ(host.position.y, 7.5f);
    EXPECT_TRUE(host.movement->getJumpStartFloor());
    host.step();
    EXPECT_EQ(host.position.y, 14.5f);
    // The mark of a jump begun on the floor outlives the frames in which the floor is still
    // touched and goes with the first step that no longer touches it.
    host.tileWallBit = 0;
    host.step();
    EXPECT_FALSE(host.movement->getJumpStartFloor());
}

// Falling, floor and ceiling are judged along gravity, not along y. Under (1, 0) three frames move
// 1 + 2 + 3 = 6 pixels to the right, and the right side, bit 4, is the floor that ends the fall.
TEST(ObjectMovement, SidewaysGravityFallsToTheRightWall) {
    TestMovementHost host;
    host.sceneGravity = Vec2(1, 0);
    host.makeMovement();
    host.step(3);
    EXPECT_EQ(host.position, Vec2(6, 0));
    EXPECT_TRUE(host.flags.falling);
    host.tileWallBit = 2;  // the left side is the ceiling there, not the floor
    host.step();
    EXPECT_FALSE(host.flags.floor);
    host.tileWallBit = 4;
    host.step();
    EXPECT_TRUE(host.flags.floor);
    EXPECT_EQ(host.movement->getVertVelocity(), Vec2::ZERO);
}

// The bits are 1 for the upper side, 2 left, 4 right and 8 lower. Floor and ceiling lie on
// opposite sides of the longer axis of the step, and a tie such as (1, -1) counts as vertical. The
// slope bit looks at the sign of y alone: (2, 1) has its ceiling on the left but its slope bit is
// 8, and a step without y has none.
TEST(ObjectMovement, SideBitsFollowTheGravityStep) {
    struct Case {
        Vec2 g;
        int ceiling, ceilingSlope, floor;
    };
    const Case cases[] = {
        {{0, 1}, 8, 8, 1},    {{1, 2}, 8, 8, 1},   {{2, 1}, 2, 8, 4},   {{-2, 1}, 4, 8, 2},
        {{0, -1}, 1, 1, 8},   {{1, -1}, 1, 1, 8},  {{2, -1}, 2, 1, 4},  {{-2, -1}, 4, 1, 2},
        {{1, 0}, 2, 0, 4},    {{-1, 0}, 4, 0, 2},  {{0, 0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.g.x << "," << c.g.y);
        EXPECT_EQ(ObjectMovement::getCeilingWallBit(c.g), c.ceiling);
        EXPECT_EQ(ObjectMovement::getCeilingSlopeBit(c.g), c.ceilingSlope);
        EXPECT_EQ(ObjectMovement::getFloorWallBit(c.g), c.floor);
    }
}

// A Value marked to restore works for one step and is back at its base for the next: 2 + 3 = 5,
// then 2. Holding a Value puts the restore off without dropping the mark, so the jump Value
// returns to 0 in the first step after the hold ends, with no new setRestore().
TEST(ObjectMovement, TileValuesLastOneUpdateUnlessHeld) {
    TestMovementHost host;
    host.variables[data::HorizontalMoveId] = 2;
    ObjectMovement* movement = host.makeMovement();
    movement->setIgnoredGravity(true);
    movement->setDirection(Vec2(1, 0));
    // The wall pass marks every Value to restore and writes the tile's effect.
    movement->getWallMoveSpeed()->setRestore(true);
    movement->getWallMoveSpeed()->setValue(3);
    movement->getWallJump()->setRestore(true);
    movement->getWallJump()->setValue(4);
    movement->getWallJump()->setHeld(true);
    host.step();
    EXPECT_EQ(movement->getMoveX(), 5.0f);
    host.step();
    EXPECT_EQ(movement->getMoveX(), 2.0f);
    EXPECT_EQ(movement->getWallJump()->getValue(), 4.0f);
    movement->getWallJump()->setHeld(false);
    host.step();
    EXPECT_EQ(movement->getWallJump()->getValue(), 0.0f);
}

TEST(ObjectMovement, SpeedTimerMovesLinearlyToItsTarget) {
    // The pool keeps the objects autoreleased in this test until it goes out of scope, so the bare
    // timer pointer must not be used beyond the test.
    cocos2d::AutoreleasePool pool;
    ObjectMovement::TimerFloat* timer = ObjectMovement::TimerFloat::create(100);
    // A target equal to the present value starts no run, whatever the duration.
    EXPECT_EQ(timer->setValue(100, 1), 100.0f);
    EXPECT_FALSE(timer->isProcessing());
    // Half a second is 30 frames, so 15 updates cover half the way from 100 to 200.
    timer->setValue(200, 0.5f);
    for (int frame = 0; frame < 15; ++frame) timer->update(kDt);
    EXPECT_NEAR(timer->getValue(), 150.0f, 1e-3);
    // This makes 31 updates, one more than needed, so that rounding in the summed frame times
    // cannot leave the timer short. The exact 200 shows that it stops at its target.
    for (int frame = 0; frame < 16; ++frame) timer->update(kDt);
    EXPECT_EQ(timer->getValue(), 200.0f);
    timer->setValue(50, 0);
    EXPECT_EQ(timer->getValue(), 50.0f);
}

// Three steps of falling, a direction and a forced one, and ignored gravity give reset() something
// to clear in each check below.
TEST(ObjectMovement, ResetStopsEverythingButFriction) {
    TestMovementHost host;
    host.type->setGravity(100);
    ObjectMovement* movement = host.makeMovement();
    movement->setDirection(Vec2(1, 0));
    movement->setDirectionForce(Vec2(0, 1));
    host.step(3);
    movement->getWallFriction()->setValue(2);
    movement->getWallSlip()->setValue(20);
    movement->setIgnoredGravity(true);
    movement->reset();
    EXPECT_EQ(movement->getVertVelocity(), Vec2::ZERO);
    EXPECT_EQ(movement->getDirection(), Vec2::ZERO);
    EXPECT_FALSE(movement->isDirectionForced());
    EXPECT_FALSE(movement->getIgnoredGravity());
    // Slip and friction are compared after one more step, since a Value may return to its base
    // only in an update. By then the slip of 20 is gone and the friction of 2 remains.
    host.step();
    EXPECT_EQ(movement->getWallSlip()->getValue(), 0.0f);
    EXPECT_EQ(movement->getWallFriction()->getValue(), 2.0f);
}

// resetX() and resetY() each clear one axis of the move at once, without waiting for a step, and
// leave the other axis as it was. The direction on that axis goes too, unless the object bounces,
// which still needs it to turn back.
TEST(ObjectMovement, AWallHitStopsTheMoveAndKeepsTheDirectionOnlyOfABounce) {
    for (bool bouncing : {false, true}) {
        SCOPED_TRACE(bouncing);
        TestMovementHost host;
        host.variables[data::HorizontalMoveId] = 3;
        host.variables[data::VerticalMoveId] = 2;
        ObjectMovement* movement = host.makeMovement();
        // A duration of 0 puts both speed percentages at 100 immediately, so the first step
        // already moves at the full 3 and 2.
        movement->getMoveSpeed()->setValue(100, 0);
        movement->getUpDownMoveSpeed()->setValue(100, 0);
        host.bouncing = bouncing;
        movement->setDirection(Vec2(1, 1));
        host.step();
        // Gravity is not ignored in this test, yet the velocity is exactly (3, 2):
        // getMoveVelocity() holds the input's move without the gravity step.
        ASSERT_EQ(movement->getMoveVelocity(), Vec2(3, 2));
        movement->resetX();
        EXPECT_EQ(movement->getMoveX(), 0.0f);
        EXPECT_EQ(movement->getMoveVelocity(), Vec2(0, 2));
        EXPECT_EQ(movement->getDirection(), bouncing ? Vec2(1, 1) : Vec2(0, 1));
        movement->resetY();
        EXPECT_EQ(movement->getMoveVelocity(), Vec2::ZERO);
        EXPECT_EQ(movement->getDirection(), bouncing ? Vec2(1, 1) : Vec2::ZERO);
    }
}
