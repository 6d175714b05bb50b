/*
 * Checks the limits a wall hit record starts with and how walls narrow them. Groups are built from
 * rectangle quads and their merged bounds and records read back; single records are then handed to
 * applyWallRect, which changes them in place. A new record's limits lie 10000 beyond its edges, so
 * a limit set by a wall is easy to tell from an untouched one. Each test opens an autorelease pool
 * before it makes a group.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "base/AutoreleasePool.h"
#include "WallTestShapes.h"
#include "collision/WallHitInfo.h"

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;
using rimo::Vertex4;
using rimo::test::quadOf;
using rimo::WallHitInfo;
using rimo::WallHitInfoGroup;

namespace {

// A record over (0, 0, 20, 20): centre (10, 10).
WallHitInfo record() {
    auto* group = WallHitInfoGroup::create(nullptr);
    group->addWallHitInfo(quadOf(Rect(0, 0, 20, 20)));
    // Returned by value, so a test changes its own copy and not the group's record.
    return group->getWallHitInfo(0);
}

} // namespace

// The centre is taken from the shortened maximum and then floored: for x from 10 to 40 the middle
// falls just under 25 and becomes 24, while -10 to -5 gives -7.5 and becomes -8.
TEST(WallHitInfoGroup, MergedBoundsStopOneFloatStepInsideAndFloorTheCentre) {
    cocos2d::AutoreleasePool pool;
    // 2^-23 is the gap between 1 and the next float; multiplied by an edge's coordinate it makes a
    // step of about one float at that size.
    const float eps = std::ldexp(1.0f, -23);
    struct Case {
        Rect rect;
        Vec2 boundMax;
        Vec2 center;
    } cases[] = {
        {Rect(10, 20, 30, 40), Vec2(40.0f - 40.0f * eps, 60.0f - 60.0f * eps), Vec2(24, 39)},
        {Rect(0, 0, 0, 0), Vec2(0, 0), Vec2(0, 0)},
        {Rect(-10, -10, 5, 5), Vec2(-5.0f + 5.0f * eps, -5.0f + 5.0f * eps), Vec2(-8, -8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.origin.x << "," << c.rect.origin.y);
        auto* group = WallHitInfoGroup::create(nullptr);
        group->addWallHitInfo(quadOf(c.rect));
        // The rectangle keeps its full size; only the stored maximum is shortened.
        EXPECT_EQ(group->getRect(), c.rect);
        EXPECT_EQ(group->getBoundMin(), c.rect.origin);
        EXPECT_FLOAT_EQ(group->getBoundMax().x, c.boundMax.x);
        EXPECT_FLOAT_EQ(group->getBoundMax().y, c.boundMax.y);
        EXPECT_EQ(group->getCenter(), c.center);
    }
}

TEST(WallHitInfoGroup, RecordsStartTenThousandAwayAndRemoveKeepsTheObject) {
    cocos2d::AutoreleasePool pool;
    // A made-up address that is only compared, so it must not be dereferenced on the way.
    auto* owner = reinterpret_cast<rimo::Object*>(0x10);
    auto* group = WallHitInfoGroup::create(owner);
    group->addWallHitInfo({quadOf(Rect(0, 0, 20, 20)), quadOf(Rect(30, 5, 10, 10))});
    ASSERT_EQ(group->getWallHitInfoListCount(), 2);
    EXPECT_EQ(group->getRect(), Rect(0, 0, 40, 20));
    const WallHitInfo& info = group->getWallHitInfo(1);
    EXPECT_EQ(info.center, Vec2(35, 10));
    EXPECT_EQ(info.object, owner);
    EXPECT_FLOAT_EQ(info.hitLeft, 30 - 10000);
    EXPECT_FLOAT_EQ(info.hitRight, 40 + 10000);
    EXPECT_FLOAT_EQ(info.hitDown, 5 - 10000);
    EXPECT_FLOAT_EQ(info.hitUp, 15 + 10000);
    // The wall extent starts inverted, minimum far above maximum, so the first wall applied
    // replaces both. Both y values are measured from the top edge, 15.
    EXPECT_FLOAT_EQ(info.wallMinX, 40 + 10000);
    EXPECT_FLOAT_EQ(info.wallMaxX, 30 - 10000);
    EXPECT_FLOAT_EQ(info.wallMinY, 15 + 10000);
    EXPECT_FLOAT_EQ(info.wallMaxY, 15 - 10000);
    WallHitInfo adjusted = info;
    // With no wall applied yet, adjusting must leave the distant starting limits alone.
    adjusted.adjustHit();
    EXPECT_FLOAT_EQ(adjusted.hitLeft, info.hitLeft);
    EXPECT_FLOAT_EQ(adjusted.hitUp, info.hitUp);
    EXPECT_THROW(group->getWallHitInfo(2), std::out_of_range);
    EXPECT_THROW(group->getWallHitInfo(-1), std::out_of_range);

    group->remove();
    EXPECT_EQ(group->getWallHitInfoListCount(), 0);
    EXPECT_EQ(group->getRect(), Rect::ZERO);
    EXPECT_EQ(group->getObject(), owner);
}

TEST(WallHitInfo, ApplyWallRectTakesTheShrunkWallAndAcceptsTouching) {
    cocos2d::AutoreleasePool pool;
    WallHitInfo info = record();
    const WallHitInfo fresh = info;
    // Shrunk left edge 0.001 beyond the area's right bound: rejected, nothing changes.
    EXPECT_FALSE(rimo::applyWallRect(info, Vec2(19.401f, 0), Size(10, 20)));
    EXPECT_FLOAT_EQ(info.hitRight, fresh.hitRight);
    EXPECT_FLOAT_EQ(info.wallMinX, fresh.wallMinX);
    // Shrunk left edge exactly on the bound: accepted, a right wall.
    EXPECT_TRUE(rimo::applyWallRect(info, Vec2(19.4f, -5), Size(10, 30)));
    EXPECT_FLOAT_EQ(info.hitRight, 20);
    // It spans centre.y: both right limits pinned to the centre.
    EXPECT_FLOAT_EQ(info.rightHitDown, 10);
    EXPECT_FLOAT_EQ(info.rightHitUp, 10);
    EXPECT_FLOAT_EQ(info.hitLeft, fresh.hitLeft);
}

// Walls are shrunk by 0.6 on each side before they narrow a limit: a floor from -10 to 4 has its
// top at 3.4, and a wall starting at x 15 counts from 15.6.
TEST(WallHitInfo, ApplyWallRectNarrowsEachSide) {
    cocos2d::AutoreleasePool pool;
    struct Case {
        const char* name;
        Rect wall;
        float WallHitInfo::*field;
        float expected;
    } cases[] = {
        // A floor below the centre spanning centre.x: both down limits at centre.x, hitDown its top.
        {"floor spans centre", Rect(-10, -10, 40, 14), &WallHitInfo::hitDown, 3.4f},
        {"floor spans centre, left", Rect(-10, -10, 40, 14), &WallHitInfo::downHitLeft, 10},
        {"floor spans centre, right", Rect(-10, -10, 40, 14), &WallHitInfo::downHitRight, 10},
        // A floor only under the left half: its shrunk right edge is the down-left limit.
        {"left floor", Rect(-10, -10, 15, 14), &WallHitInfo::downHitLeft, 4.4f},
        {"right floor", Rect(15, -10, 15, 14), &WallHitInfo::downHitRight, 15.6f},
        {"ceiling", Rect(-10, 16, 40, 10), &WallHitInfo::hitUp, 16.6f},
        {"left wall", Rect(-10, -10, 13, 40), &WallHitInfo::hitLeft, 2.4f},
        {"left wall's lower end", Rect(-10, -10, 13, 16), &WallHitInfo::leftHitDown, 5.4f},
        {"left wall's upper end", Rect(-10, 14, 13, 16), &WallHitInfo::leftHitUp, 14.6f},
        {"wall extent", Rect(-10, 14, 13, 16), &WallHitInfo::wallMaxY, 29.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each row, since applyWallRect would otherwise carry one wall's limits
        // into the next.
        WallHitInfo info = record();
        EXPECT_TRUE(rimo::applyWallRect(info, c.wall.origin, c.wall.size));
        EXPECT_NEAR(info.*c.field, c.expected, 1e-4);
    }
}
