/*
 * Checks that area nodes and wall quads each reduce to one bounding box with inclusive far corner
 * and whole-number centre, and that a null list gives unlimited bounds.
 */
#include <gtest/gtest.h>

#include <array>
#include <cfloat>

#include "2d/Node.h"
#include "base/Array.h"
#include "base/AutoreleasePool.h"
#include "collision/AreaBounds.h"

using cocos2d::Vec2;

namespace {

// Corners 0 and 2 are diagonal opposites; corner 1 takes its x from corner 2 and its y from corner
// 0.
rimo::Vertex4 quadFrom(const Vec2& corner0, const Vec2& corner2) {
    rimo::Vertex4 q;
    q[0] = corner0;
    q[1] = Vec2(corner2.x, corner0.y);
    q[2] = corner2;
    q[3] = Vec2(corner0.x, corner2.y);
    return q;
}

} // namespace

TEST(AreaBounds, BoundsCoverEveryArea) {
    cocos2d::AutoreleasePool pool;
    auto* nodes = cocos2d::__Array::create();
    // The fractional x of 10.7 shows that the expected left edge drops the fraction, giving 10.
    for (auto [x, y, w, h] : {std::array<float, 4>{10.7f, 20, 10, 10}, std::array<float, 4>{40, -5, 20, 10}}) {
        auto* node = cocos2d::Node::create();
        node->setPosition(x, y);
        node->setContentSize(cocos2d::Size(w, h));
        nodes->addObject(node);
    }
    Vec2 center, first, far;
    rimo::calcAreaNodeBounds(nodes, center, first, far);
    // (10, 20)-(19, 29) and (40, -5)-(59, 4): the union, not the last one alone.
    EXPECT_EQ(first, Vec2(10, -5));
    EXPECT_EQ(far, Vec2(59, 29));
    // The middle of 10 and 59 is 34.5, expected as 34.
    EXPECT_EQ(center, Vec2(34, 12));

    rimo::calcWallVertexBounds({quadFrom(Vec2(0, 0), Vec2(8, 8)), quadFrom(Vec2(20, 4), Vec2(30, 12))}, center, first,
                               far);
    EXPECT_EQ(first, Vec2(0, 0));
    // One less than the outer edges 30 and 12.
    EXPECT_EQ(far, Vec2(29, 11));
    EXPECT_EQ(center, Vec2(14, 5));

    rimo::calcAreaNodeBounds(nullptr, center, first, far);
    EXPECT_EQ(center, Vec2::ZERO);
    EXPECT_EQ(first, Vec2(-FLT_MAX, -FLT_MAX));
    EXPECT_EQ(far, Vec2(FLT_MAX, FLT_MAX));
}
