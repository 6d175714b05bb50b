/*
 * Pins down the geometry of PolygonShape: where its factories put the corners, which points and
 * figures its tests accept, and what moving and resetting do to the corners and the bounding
 * rectangle. Shapes come from static factories and live in a pool owned by the fixture, so the
 * tests share nothing. Corners are compared in order, so a factory that starts at another corner
 * or winds the other way fails here. Winding also decides the answer of the point test for fans.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "base/AutoreleasePool.h"
#include "collision/PolygonShape.h"

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;
using rimo::PolygonShape;

namespace polygon_shape_test {

// The count is asserted first because the loop indexes getVertices() by the length of the expected
// list. A failed ASSERT leaves only this helper; the calling test goes on. The tolerance absorbs
// rounding in turned corners and in expected values such as 7.071.
void expectCorners(const PolygonShape* p, std::initializer_list<Vec2> expected) {
    ASSERT_EQ(p->getCount(), expected.size());
    unsigned i = 0;
    for (const Vec2& e : expected) {
        EXPECT_NEAR(p->getVertices()[i].x, e.x, 1e-3) << "corner " << i;
        EXPECT_NEAR(p->getVertices()[i].y, e.y, 1e-3) << "corner " << i;
        ++i;
    }
}

class PolygonShapeTest : public ::testing::Test {
protected:
    // Becomes the current pool when the fixture is built and releases what was autoreleased into
    // it when the fixture is destroyed, so a shape must not be kept beyond its test.
    cocos2d::AutoreleasePool pool;
};

} // namespace polygon_shape_test
using namespace polygon_shape_test;

TEST_F(PolygonShapeTest, FactoriesPlaceTheirCorners) {
    PolygonShape* rect = PolygonShape::createRectangle(Rect(0, 0, 10, 20), 0.0f);
    expectCorners(rect, {Vec2(0, 0), Vec2(10, 0), Vec2(10, 20), Vec2(0, 20)});
    EXPECT_EQ(rect->getPosition(), Vec2(5, 10));
    // A quarter turn counter-clockwise about the centre (5, 10): the corner (0, 0) lies at (-5,
    // -10) from it, which turns into (10, -5) and gives (15, 5).
    expectCorners(PolygonShape::createRectangle(Rect(0, 0, 10, 20), 90.0f),
                  {Vec2(15, 5), Vec2(15, 15), Vec2(-5, 15), Vec2(-5, 5)});

    // Three arc points spread over 90 degrees around the direction 90 stand at 45, 90 and 135
    // degrees; the first is 10 * cos 45 = 7.071 in both x and y.
    PolygonShape* fan = PolygonShape::createFan(Vec2(0, 0), 10, 90, 90, 3);
    expectCorners(fan, {Vec2(0, 0), Vec2(7.071f, 7.071f), Vec2(0, 10), Vec2(-7.071f, 7.071f)});
    EXPECT_EQ(fan->getAngle(), 90.0f);

    expectCorners(PolygonShape::createCircle(Vec2(0, 0), 1, 4), {Vec2(1, 0), Vec2(0, 1), Vec2(-1, 0), Vec2(0, -1)});
    // An ellipse twice as wide as high, turned a quarter turn counter-clockwise.
    expectCorners(PolygonShape::createEllipse(Vec2(1, 1), 2, 1, 1.5707964f, 4),
                  {Vec2(1, 3), Vec2(0, 1), Vec2(1, -1), Vec2(2, 1)});
    // Four points turned about their average; a triangle about its first point.
    PolygonShape* square = PolygonShape::createRectangle(Vec2(0, 0), Vec2(2, 0), Vec2(2, 2), Vec2(0, 2), 90.0f);
    expectCorners(square, {Vec2(2, 0), Vec2(2, 2), Vec2(0, 2), Vec2(0, 0)});
    EXPECT_EQ(square->getPosition(), Vec2(1, 1));
    expectCorners(PolygonShape::createTriangle(Vec2(1, 1), Vec2(3, 1), Vec2(1, 2), 90.0f),
                  {Vec2(1, 1), Vec2(1, 3), Vec2(0, 1)});
    expectCorners(PolygonShape::createRectangleCenterPoint(Vec2(10, 10), Size(4, 2), Vec2(2, 1), 0.0f),
                  {Vec2(8, 9), Vec2(12, 9), Vec2(12, 11), Vec2(8, 11)});
}

TEST_F(PolygonShapeTest, PointsInAFan) {
    PolygonShape* fan = PolygonShape::createFan(Vec2(0, 0), 10, 90, 90, 3);
    struct Case {
        Vec2 point;
        bool inside;
    };
    // The fan's sides run along y = x and y = -x, so (6, 1) lies under the right one, while (2, 6)
    // lies above it.
    const Case cases[] = {
        {Vec2(0, 5), true},   // on the edge the two triangles share
        {Vec2(0, 0), true},   // the centre
        {Vec2(0, -5), false}, // outside the bounding rect
        {Vec2(6, 1), false},  // inside the bounding rect, in no triangle
        {Vec2(2, 6), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(PolygonShape::intersectsFanPoint(fan, c.point), c.inside);
    }
    // A fan of fewer than two arc points still has two (the arc's ends), not corners that are no numbers.
    PolygonShape* thin = PolygonShape::createFan(Vec2(0, 0), 10, 90, 90, 1);
    ASSERT_EQ(thin->getCount(), 3u);
    EXPECT_NEAR(thin->getVertices()[2].x, -7.071f, 1e-3);
    // A fan with a negative spread runs clockwise: its triangles wind the other way.
    PolygonShape* clockwise = PolygonShape::createFan(Vec2(0, 0), 10, 90, -90, 3);
    EXPECT_FALSE(PolygonShape::intersectsFanPoint(clockwise, Vec2(0, 5)));
    // The box lies wholly inside the fan, so no outlines cross: containment has to count,
    // whichever way the fan winds.
    EXPECT_TRUE(PolygonShape::intersectsFunPolygonShape(clockwise, PolygonShape::createRectangle(Rect(-1, 4, 2, 2), 0)));
}

TEST_F(PolygonShapeTest, OverlapsOfPolygons) {
    PolygonShape* fan = PolygonShape::createFan(Vec2(0, 0), 10, 90, 90, 3);
    // Turned about its centre (25, 5), its corners lie half a diagonal, 7.071, away: x runs from
    // 17.93 to 32.07 and y from -2.07 to 12.07.
    PolygonShape* diamond = PolygonShape::createRectangle(Rect(20, 0, 10, 10), 45.0f);
    struct Case {
        const char* what;
        Rect rect;
        bool meetsDiamond;
        bool meetsFan;
    };
    const Case cases[] = {
        {"far away", Rect(100, 100, 5, 5), false, false},
        {"in the diamond's bounding box but beside its corner", Rect(19, 0, 1, 1), false, false},
        {"across the diamond's middle", Rect(24, -10, 2, 30), true, false},
        {"wholly inside the diamond", Rect(24, 4, 2, 2), true, false},
        {"wholly around the fan", Rect(-15, -15, 30, 30), false, true},
        {"touching the fan's arc point", Rect(-2, 10, 4, 4), false, true},
        {"in the fan's bounding box below its left edge", Rect(-9, 1, 1, 1), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PolygonShape* box = PolygonShape::createRectangle(c.rect, 0.0f);
        EXPECT_EQ(PolygonShape::intersectsRect(diamond, c.rect), c.meetsDiamond);
        // Both argument orders are tried because in the case inside the diamond only one of the
        // two shapes contains the other.
        EXPECT_EQ(PolygonShape::intersectsPolygonShape(box, diamond), c.meetsDiamond);
        EXPECT_EQ(PolygonShape::intersectsPolygonShape(diamond, box), c.meetsDiamond);
        EXPECT_EQ(PolygonShape::intersectsFunPolygonShape(fan, box), c.meetsFan);
    }
    EXPECT_TRUE(PolygonShape::intersectsTriangle(diamond, Vec2(25, 5), Vec2(40, 5), Vec2(40, 20)));
    // A segment wholly inside crosses no edge.
    EXPECT_FALSE(PolygonShape::intersectsLine(diamond, Vec2(24, 5), Vec2(26, 5)));
    EXPECT_TRUE(PolygonShape::intersectsLine(diamond, Vec2(24, 5), Vec2(40, 5)));
}

TEST_F(PolygonShapeTest, MovingAndResetting) {
    PolygonShape* fan = PolygonShape::createFan(Vec2(0, 0), 10, 90, 90, 3);
    const Rect before = fan->getRect();
    fan->setPosition(Vec2(0, 0));
    EXPECT_EQ(fan->getRect(), before);
    fan->setPosition(Vec2(5, -2));
    EXPECT_EQ(fan->getVertices()[0], Vec2(5, -2));
    EXPECT_NEAR(fan->getRect().getMinX(), before.getMinX() + 5, 1e-4);
    EXPECT_NEAR(fan->getRect().getMinY(), before.getMinY() - 2, 1e-4);

    const Vec2 points[] = {Vec2(0, 0), Vec2(4, 0), Vec2(0, 4)};
    // The points are absolute: the position (1, 1) is not added to them, or the rectangle would
    // start there.
    PolygonShape* triangle = PolygonShape::create(Vec2(1, 1), points, 3);
    EXPECT_EQ(triangle->getRect(), Rect(0, 0, 4, 4));
    triangle->reset();
    EXPECT_EQ(triangle->getCount(), 0u);
    EXPECT_EQ(triangle->getRect(), Rect::ZERO);
    // The emptied shape answers true even for this far-off point, so a caller that wants no hit
    // from it has to look at getCount() first.
    EXPECT_TRUE(PolygonShape::intersectsPoint(triangle, Vec2(123, -4)));
}
