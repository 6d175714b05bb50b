/*
 * Checks getNodeCorners on engine nodes and passes its result on to getNodeEdges and
 * reflectCircleOnEdges. The first test builds a node from each table row and compares four corners
 * and the centre with points worked out by hand; the second turns a box and bounces a circle off
 * it. Table and result share one point order, so a corner that changes its index fails here. y
 * grows upwards and a positive rotation turns clockwise.
 */
#include <gtest/gtest.h>

#include "2d/Node.h"
#include "geometry/Helpers.h"
#include "base/AutoreleasePool.h"

using cocos2d::Size;
using cocos2d::Vec2;

TEST(NodeCorners, RotatedBoxOfANode) {
    // Node::create returns autoreleased nodes; this pool releases them when the test ends.
    cocos2d::AutoreleasePool pool;
    struct Case {
        const char* name;
        Size size;
        Vec2 scale, anchor, position;
        float rotation;
        Vec2 corners[5]; // top-right, top-left, bottom-right, bottom-left, centre
    } cases[] = {
        {"centred",
         Size(10, 4),
         Vec2(1, 1),
         Vec2(0.5f, 0.5f),
         Vec2(100, 50),
         0,
         {Vec2(105, 52), Vec2(95, 52), Vec2(105, 48), Vec2(95, 48), Vec2(100, 50)}},
        {"anchored at the bottom left, scaled",
         Size(10, 4),
         Vec2(2, 0.5f),
         Vec2(0, 0),
         Vec2(0, 0),
         0,
         {Vec2(20, 2), Vec2(0, 2), Vec2(20, 0), Vec2(0, 0), Vec2(10, 1)}},
        // A quarter turn clockwise: the top-right corner comes to the bottom right.
        {"turned 90 degrees",
         Size(10, 4),
         Vec2(1, 1),
         Vec2(0.5f, 0.5f),
         Vec2(0, 0),
         90,
         {Vec2(2, -5), Vec2(2, 5), Vec2(-2, -5), Vec2(-2, 5), Vec2(0, 0)}},
        {"no size",
         Size(0, 0),
         Vec2(1, 1),
         Vec2(0.5f, 0.5f),
         Vec2(7, 8),
         30,
         {Vec2(7, 8), Vec2(7, 8), Vec2(7, 8), Vec2(7, 8), Vec2(7, 8)}},
    };
    for (const Case& c : cases) {
        cocos2d::Node* node = cocos2d::Node::create();
        node->setContentSize(c.size);
        node->setScaleX(c.scale.x);
        node->setScaleY(c.scale.y);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setRotation(c.rotation);
        // In the scaled row, 10 x 4 times (2, 0.5) is 20 x 2 from the origin, so the top right is
        // (20, 2) and the centre (10, 1).
        const rimo::NodeCorners got = getNodeCorners(node);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(got[i].x, c.corners[i].x, 1e-4) << c.name << ", point " << i;
            EXPECT_NEAR(got[i].y, c.corners[i].y, 1e-4) << c.name << ", point " << i;
        }
    }
}

TEST(NodeCorners, ParticleBouncesOffATurnedNode) {
    cocos2d::AutoreleasePool pool;
    cocos2d::Node* node = cocos2d::Node::create();
    node->setContentSize(Size(10, 10));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setRotation(90); // the box's top now faces right
    const rimo::NodeCorners corners = getNodeCorners(node);
    Vec2 pos, vel;
    // Coming from the right: the edge facing it is the (turned) top edge.
    ASSERT_TRUE(reflectCircleOnEdges(getNodeEdges(corners), Vec2(8, 0), Vec2(4, 0), 2.0f, rimo::kSideUp, 1.0f,
                                     Vec2(-3, 0), pos, vel, true));
    // The turned edge lies at x = 5: the path's end at 4 is 1 behind it, the expected 6 is 1 in
    // front.
    EXPECT_NEAR(pos.x, 6.0f, 1e-4);
    EXPECT_NEAR(vel.x, 3.0f, 1e-4);
    // The side flag names an edge of the box before its turn. The right edge now faces down, so
    // the same path meets nothing.
    EXPECT_FALSE(reflectCircleOnEdges(getNodeEdges(corners), Vec2(8, 0), Vec2(4, 0), 2.0f, rimo::kSideRight,
                                      1.0f, Vec2(-3, 0), pos, vel, true));
}
