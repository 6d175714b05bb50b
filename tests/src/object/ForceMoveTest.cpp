// Forced moves by time, by push or pull and by parameters, frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MovementTestHost.h"

using cocos2d::Vec2;
using rimo::ObjectMovement;
using rimo::test::TestMovementHost;
namespace data = rimo::data;

namespace {

// The moves of the frames until the forced move ends (at most 20 frames).
std::vector<Vec2> movesUntilEnd(TestMovementHost& host) {
    std::vector<Vec2> moves;
    for (int frame = 0; frame < 20 && host.forceMoveEnds == 0; ++frame) {
        host.step();
        if (host.forceMoveEnds == 0) moves.push_back(Vec2(host.movement->getMoveX(), host.movement->getMoveY()));
    }
    return moves;
}

} // namespace

TEST(ForceMove, ByTimeAndByPushOrPullMoveTheirSteps) {
    struct Case {
        const char* name;
        int kind;
        Vec2 target;
        float step;
        std::vector<Vec2> moves;
    };
    const Case cases[] = {
        {"30 a frame over 100", 1, {100, 0}, 30, {{30, 0}, {30, 0}, {30, 0}, {10, 0}}},
        {"a diagonal keeps both axes on the line", 1, {30, 40}, 25, {{15, 20}, {15, 20}}},
        {"no distance ends at once", 1, {0, 0}, 30, {}},
        {"a target beyond any number ends at once", 1, {INFINITY, 0}, 30, {}},
        {"a push moves the whole offset in one frame", 2, {0, 8}, 0, {{0, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMovementHost host;
        host.type->setGravity(100);
        ObjectMovement* movement = host.makeMovement();
        if (c.kind == 1)
            movement->startForceMoveTime(Vec2::ZERO, c.target, c.step, true);
        else
            movement->startForceMovePushPull(Vec2::ZERO, c.target);
        EXPECT_EQ(movesUntilEnd(host), c.moves);
        EXPECT_EQ(host.forceMoveEnds, 1);
        EXPECT_EQ(host.snapped, c.kind == 1);
        EXPECT_FALSE(movement->getForceMove()->isActive());
        // Gravity had no hold on the object while it was carried.
        const Vec2 reached = std::isfinite(c.target.x) ? c.target : Vec2::ZERO;
        EXPECT_EQ(host.position, reached + Vec2(0, -1));
    }
}

TEST(ForceMove, ByParametersStopsOnTheTarget) {
    TestMovementHost host;
    host.variables[data::HorizontalMoveId] = 4;
    ObjectMovement* movement = host.makeMovement();
    movement->setIgnoredGravity(true);
    movement->startForceMoveParam(Vec2::ZERO, Vec2(10, 0), 100, false, false);
    EXPECT_EQ(movement->getDirection(), Vec2(1, 0));
    EXPECT_EQ(movesUntilEnd(host), (std::vector<Vec2>{{4, 0}, {4, 0}}));
    // The third frame is cut to the 2 pixels left and ends the move on the target.
    EXPECT_EQ(host.position, Vec2(10, 0));
    EXPECT_FALSE(movement->isDirectionForced());
}

TEST(ForceMove, ByParametersGivesUpAfterTheTimeTheOwnSpeedWouldNeed) {
    TestMovementHost host;
    host.variables[data::HorizontalMoveId] = 4;
    ObjectMovement* movement = host.makeMovement();
    movement->setIgnoredGravity(true);
    // The limit is 5 / 4 frames at the object's own speed; at half speed the second frame passes it.
    movement->startForceMoveParam(Vec2::ZERO, Vec2(-5, 0), 50, false, false);
    EXPECT_EQ(movesUntilEnd(host), (std::vector<Vec2>{{-2, 0}}));
    EXPECT_EQ(host.position, Vec2(-4, 0));
}

TEST(ForceMove, ByParametersOfAnObjectThatCannotMoveHasNoTimeLimit) {
    TestMovementHost host;
    ObjectMovement* movement = host.makeMovement();
    movement->setIgnoredGravity(true);
    movement->startForceMoveParam(Vec2::ZERO, Vec2(10, 0), 100, false, true);
    EXPECT_TRUE(std::isinf(movement->getForceMove()->getTimeLimit()));
    host.step(600);
    EXPECT_TRUE(movement->getForceMove()->isActive());
    EXPECT_EQ(host.position, Vec2::ZERO);
}
