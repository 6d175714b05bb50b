#include "geometry/Vertex4Distance.h"

#include <gtest/gtest.h>

#include "../collision/WallTestShapes.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::Vertex4;
using rimo::test::quadOf;

TEST(Vertex4Distance, NearestCornersOrEdgesOfTwoQuads) {
    // A diamond around (20, 5) whose left corner lies 5 right of the square's right edge.
    Vertex4 diamond;
    diamond[0] = Vec2(20, 10);
    diamond[1] = Vec2(25, 5);
    diamond[2] = Vec2(20, 0);
    diamond[3] = Vec2(15, 5);
    struct Case {
        const char* what;
        Vertex4 b;
        float distance;
        bool intersects;
    };
    const Vertex4 square = quadOf(Rect(0, 0, 10, 10));
    const Case cases[] = {
        {"side by side, edges facing", quadOf(Rect(20, 2, 10, 4)), 10.0f, false},
        {"corner to corner", quadOf(Rect(13, 14, 5, 5)), 5.0f, false},
        {"overlapping", quadOf(Rect(5, 5, 10, 10)), 0.0f, true},
        {"touching edges", quadOf(Rect(10, 0, 5, 5)), 0.0f, true},
        {"a turned quad's corner to an edge", diamond, 5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool intersects = !c.intersects;
        EXPECT_FLOAT_EQ(rimo::calcVertex4Distance(square, c.b, intersects), c.distance);
        EXPECT_EQ(intersects, c.intersects);
    }
}

TEST(Vertex4Distance, PointToSegmentIsThePerpendicularOnlyWhenItsFootIsOnTheSegment) {
    Vec2 foot;
    EXPECT_FLOAT_EQ(rimo::calcNearestPointOnSegment(Vec2(5, 3), Vec2(0, 0), Vec2(10, 0), foot), 3.0f);
    EXPECT_EQ(foot, Vec2(5, 0));
    // Beyond the end: the distance to the nearer end, the foot still on the line.
    EXPECT_FLOAT_EQ(rimo::calcNearestPointOnSegment(Vec2(13, 4), Vec2(0, 0), Vec2(10, 0), foot), 5.0f);
    EXPECT_EQ(foot, Vec2(13, 0));
    // A segment of no length gives the distance to its point, and no number goes wrong.
    EXPECT_FLOAT_EQ(rimo::calcNearestPointOnSegment(Vec2(3, 4), Vec2(0, 0), Vec2(0, 0), foot), 5.0f);
}
