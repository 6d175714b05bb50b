#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "WallTestShapes.h"
#include "collision/WallGroupPushBack.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::Vertex4;
using rimo::test::quadOf;
using rimo::test::groupOf;
using rimo::WallHitInfo;
using rimo::WallHitInfoGroup;

TEST(WallGroupPushBack, SubStepsAreBoundedWhateverTheRatio) {
    struct Case {
        const char* name;
        Rect swept, area;
        int expected;
    } cases[] = {
        {"no area", Rect(0, 0, 100, 100), Rect(0, 0, 0, 0), 2},
        {"no move", Rect(0, 0, 8, 8), Rect(0, 0, 8, 8), 2},
        {"three areas long", Rect(0, 0, 24, 8), Rect(0, 0, 8, 8), 5},
        {"a speck moving far", Rect(0, 0, 1e6f, 1), Rect(0, 0, 0.01f, 0.01f), rimo::kMaxWallSubSteps},
        {"infinite", Rect(0, 0, 3e38f, 3e38f), Rect(0, 0, 1, 1), rimo::kMaxWallSubSteps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rimo::getWallSubStepCount(c.swept, c.area), c.expected);
    }
}

TEST(WallGroupPushBack, RecordsGoToTheSideOfTheWallTheirCentreIsOn) {
    cocos2d::AutoreleasePool pool;
    WallHitInfoGroup* wall = groupOf({Rect(0, 0, 20, 20)});
    WallHitInfoGroup* mover = groupOf({Rect(5, 5, 10, 10)});
    struct Case {
        const char* name;
        Vec2 step;
        Vec2 expectedMin;
        bool pushedX, pushedY;
    } cases[] = {
        // Centred exactly on the wall's centre line.
        {"stepping right", Vec2(1, 0), Vec2(-10, 5), true, false},
        {"stepping left", Vec2(-1, 0), Vec2(20, 5), true, false},
        {"stepping up", Vec2(0, 1), Vec2(5, -10), false, true},
        {"not stepping", Vec2(0, 0), Vec2(5, 5), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WallHitInfo info = mover->getWallHitInfo(0);
        bool pushedX = false, pushedY = false;
        rimo::pushBackWallHitInfoFromGroup(info, pushedX, pushedY, *wall, c.step, c.step);
        EXPECT_NEAR(info.boundMin.x, c.expectedMin.x, 1e-4);
        EXPECT_NEAR(info.boundMin.y, c.expectedMin.y, 1e-4);
        EXPECT_EQ(pushedX, c.pushedX);
        EXPECT_EQ(pushedY, c.pushedY);
    }
}

TEST(WallGroupPushBack, EscapeFromAnotherObjectsWalls) {
    cocos2d::AutoreleasePool pool;
    // Another object's wall area (0, 0, 32, 32); the rectangle's lower half is inside its top.
    WallHitInfoGroup* wall = groupOf({Rect(0, 0, 32, 32)});
    Rect r(4, 28, 8, 8);
    EXPECT_TRUE(rimo::escapeRectFromWallHitInfoGroup(r, Rect(4, 40, 8, 8), Vec2(0, -1), *wall));
    EXPECT_NEAR(r.origin.y, 32, 1e-3);
    EXPECT_EQ(r.origin.x, 4);

    // Wholly inside, with the other end at the same place: no way out.
    Rect inside(10, 10, 8, 8);
    EXPECT_FALSE(rimo::escapeRectFromWallHitInfoGroup(inside, inside, Vec2(0, 0), *wall));
    EXPECT_EQ(inside.origin, Vec2(10, 10));
}

TEST(WallGroupPushBack, PushVectorClearsThePusher) {
    cocos2d::AutoreleasePool pool;
    struct Case {
        const char* name;
        Rect pusher;
        Rect record;
        Vec2 move;
        Vec2 expected;
    } cases[] = {
        {"nothing to push", Rect(0, 0, 10, 10), Rect(40, 0, 10, 10), Vec2(4, 0), Vec2(0, 0)},
        // Untouched before the move: the shrunk left edge ends 0.6 beyond the pusher's right edge.
        {"moving right into it", Rect(4, 0, 10, 10), Rect(13, 0, 10, 10), Vec2(4, 0), Vec2(1, 0)},
        // Already overlapping from straight above, pusher standing: 0.1 beyond before, then clear.
        {"overlapping from above", Rect(0, 0, 10, 10), Rect(0, 9, 10, 10), Vec2(0, 0), Vec2(0, 0.5f)},
        // Touching diagonally before a standing move: the move grows on y (smaller correction), then
        // the vertical step pushes the record above the pusher.
        {"diagonal contact", Rect(0, 0, 10, 10), Rect(5, 8, 10, 10), Vec2(0, 0), Vec2(0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WallHitInfoGroup* group = groupOf({c.record});
        const Vec2 v = rimo::getPushBackFromWallHitInfoGroup(c.pusher, *group, c.move);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4);
    }
    WallHitInfoGroup* empty = groupOf({});
    EXPECT_EQ(rimo::getPushBackFromWallHitInfoGroup(Rect(0, 0, 10, 10), *empty, Vec2(1, 1)), Vec2::ZERO);
}
