/*
 * Checks two pieces of the wall collision state on hand-built boxes, with no scene or owning
 * object. The first test feeds a group's wall boxes and a move to a slope check record, then reads
 * back the grown rectangle and the corner points. The second fills a component's lists and flags,
 * resets it and checks which of them survive.
 */
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "WallTestShapes.h"
#include "collision/ObjectCollision.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::ObjectCollision;
using rimo::WallHitInfoGroup;
using rimo::test::quadOf;

TEST(ObjectCollision, SlopeCheckRectReachesUpToTheHighestMovedBoxAndListsCornersFromItsOrigin) {
    // Objects from create() are autoreleased; this local pool frees them when the test ends.
    cocos2d::AutoreleasePool pool;
    auto* group = WallHitInfoGroup::create(nullptr);
    group->addWallHitInfo(quadOf(Rect(0, 0, 20, 20)));
    group->addWallHitInfo(quadOf(Rect(10, 30, 10, 10)));
    auto* record = ObjectCollision::SlopeCheckRect::create();

    Rect rect(0, 0, 20, 20);
    const Vec2 move(5, 3);
    // The rectangle is passed by reference and its height grows in place, so a caller's copy
    // changes too.
    record->setWallHitInfoList(rect, group->getWallHitInfoList(), move);

    // The second box moved by 3 tops out at 43 (less the float step the bounds keep inside).
    EXPECT_NEAR(rect.getMaxY(), 43.0f, 1e-3f);
    EXPECT_EQ(record->getRect().size.height, rect.size.height);
    const auto points = record->getPointList();
    ASSERT_EQ(points.size(), 2u);
    // One point per box, in the order added: its lower left corner plus the move, so (10, 30)
    // becomes (15, 33).
    EXPECT_EQ(points[0], Vec2(5, 3));
    EXPECT_EQ(points[1], Vec2(15, 33));

    // A move that raises nothing above the rectangle leaves its height.
    Rect tall(0, 0, 20, 100);
    // The record is reused; with no move the highest box tops out at 40, below 100.
    record->setWallHitInfoList(tall, group->getWallHitInfoList(), Vec2::ZERO);
    EXPECT_EQ(tall.size.height, 100.0f);
}

TEST(ObjectCollision, ResetClearsTheMovesFindingsButKeepsPortalsAndThePreviousFrame) {
    cocos2d::AutoreleasePool pool;
    auto* component = ObjectCollision::create(nullptr);
    ASSERT_NE(component, nullptr);
    // An empty array serves as the entry because only the list's count is checked.
    component->getPortalList()->addObject(cocos2d::__Array::create());
    component->getWallHitInfoGroup()->addWallHitInfo(quadOf(Rect(0, 0, 8, 8)));
    component->getOldWallHitInfoGroup()->addWallHitInfo(quadOf(Rect(0, 0, 8, 8)));
    component->getLeftWallObjectList()->addObject(cocos2d::__Array::create());
    component->setReturnedPos(Vec2(4, 5));
    component->setBuriedInWallFlag(true);

    component->reset();

    EXPECT_EQ(component->getWallHitInfoGroup()->getWallHitInfoListCount(), 0);
    EXPECT_EQ(component->getOldWallHitInfoGroup()->getWallHitInfoListCount(), 1);
    EXPECT_EQ(component->getPortalList()->count(), 1);
    EXPECT_EQ(component->getLeftWallObjectList()->count(), 0);
    EXPECT_EQ(component->getReturnedPos(), Vec2::ZERO);
    EXPECT_FALSE(component->getBuriedInWallFlag());
}
