/*
 * Tests the free helper functions for directions, plane geometry and text, mostly by running
 * tables of inputs through them. The direction tests share one convention: degrees run clockwise
 * from straight up, y points up, and directions are numbered like a numeric keypad. The edge tests
 * build on each other: boxCorners supplies the corners, getNodeEdges turns them into edges, and
 * reflectCircleOnEdges moves a circle against those edges. Calls that find nothing are checked for
 * what they leave in their output arguments as well as for what they return.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/Helpers.h"

using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The corners of an unrotated box in getNodeCorners' order: top-right, top-left, bottom-right,
// bottom-left, centre.
rimo::NodeCorners boxCorners(float left, float bottom, float right, float top) {
    // The array order is not the walking order of the outline: the top edge, going clockwise,
    // starts at element 1 and ends at element 0.
    return {Vec2(right, top), Vec2(left, top), Vec2(right, bottom), Vec2(left, bottom),
            Vec2((left + right) / 2, (bottom + top) / 2)};
}

} // namespace

// Each direction covers 45 degrees centred on its own angle, and the lower bound belongs to the
// sector: 22.4 is still 8 (up), 22.5 is already 9 (up-right). The sector of 8 wraps around zero,
// from 337.5 to just under 22.5. Other angles are first reduced by whole turns, so -3600045
// becomes 315, which is 7.
TEST(Direction, FromDegree) {
    struct Case {
        double degree;
        int direction;
    } cases[] = {
        {0, 8},     {22.4, 8},  {22.5, 9},   {67.5, 6},  {112.5, 3},  {157.5, 2},    {202.5, 1},
        {247.5, 4}, {292.5, 7}, {337.4, 7},  {337.5, 8}, {360, 8},    {-90, 4},      {450, 6},
        {720, 8},   {-360, 8},  {-0.1, 8},   {-22.6, 7}, {360090, 6}, {-3600045, 7}, {1e30, 3},
        {1e39, -1}, {kInf, -1}, {-kInf, -1}, {kNaN, -1},
    };
    // Huge angles reduce like small ones (1e30 as a float lies 120 degrees past a whole turn); stepping by
    // whole turns would never get there. Past the float range the angle is infinite: no direction.
    for (const Case& c : cases)
        EXPECT_EQ(getDirectionFromDegree(c.degree), c.direction) << c.degree;
}

TEST(Direction, VectorFromDirection) {
    // Indexed by direction number. 0 and 5, the keypad's centre, have no direction, and the
    // diagonals are not scaled to unit length.
    const Vec2 expected[] = {Vec2(0, 0), Vec2(-1, -1), Vec2(0, -1), Vec2(1, -1), Vec2(-1, 0),
                             Vec2(0, 0), Vec2(1, 0),   Vec2(-1, 1), Vec2(0, 1),  Vec2(1, 1)};
    for (int d = 0; d <= 9; ++d)
        EXPECT_EQ(getVectorFromDirection(d), expected[d]) << d;
    EXPECT_EQ(getVectorFromDirection(-1), Vec2::ZERO);
    EXPECT_EQ(getVectorFromDirection(10), Vec2::ZERO);
}

TEST(Direction, VectorFromDegreeIsTruncatedThenNormalised) {
    struct Case {
        double degree;
        Vec2 expected;
    } cases[] = {
        {0, Vec2(0, 1)},
        {90, Vec2(1, 0)},
        {180, Vec2(0, -1)},
        {270, Vec2(-1, 0)},
        {-90, Vec2(-1, 0)},
        // (0.5, 0.8660254) cut to (0.5, 0.866), then normalised.
        {30, Vec2(0.5f / std::sqrt(0.25f + 0.866f * 0.866f), 0.866f / std::sqrt(0.25f + 0.866f * 0.866f))},
        {kNaN, Vec2::ZERO},
        {kInf, Vec2::ZERO},
    };
    for (const Case& c : cases) {
        const Vec2 v = getVectorFromDegree(c.degree);
        EXPECT_NEAR(v.x, c.expected.x, 1e-6) << c.degree;
        EXPECT_NEAR(v.y, c.expected.y, 1e-6) << c.degree;
    }
    // Shows that the cut happens: 0.5 / 0.999978 is 0.500011, while the uncut vector would give
    // 0.5, which is outside the tolerance.
    EXPECT_NEAR(getVectorFromDegree(30).x, 0.500011f, 1e-6);
}

// The angle is in radians and turns counter-clockwise, unlike the clockwise degrees of the other
// helpers. The result has unit length whatever the input's length, and the second case shows the
// same three-decimal cut as getVectorFromDegree.
TEST(Direction, RotateVectorNormalizedTurnsCounterClockwise) {
    const Vec2 v = rotateVectorNormalized(Vec2(3, 0), M_PI / 2);
    EXPECT_NEAR(v.x, 0.0f, 1e-6);
    EXPECT_NEAR(v.y, 1.0f, 1e-6);
    const Vec2 w = rotateVectorNormalized(Vec2(0, 2), M_PI / 6);
    EXPECT_NEAR(w.x, -0.500011f, 1e-6);
    EXPECT_NEAR(w.y, 0.866019f, 1e-6);
}

// The result must lie in [0, 360). Vec2(-2e-7f, 1) is about 0.0000115 degrees short of a full
// turn, which as a float rounds to 360 and so has to come out as 0. The round trip leaves out 5
// because its zero vector gives 0 degrees, which reads back as 8.
TEST(Direction, DegreeFromVector) {
    struct Case {
        Vec2 v;
        float degree;
    } cases[] = {
        {Vec2(0, 1), 0},    {Vec2(1, 0), 90}, {Vec2(0, -1), 180},   {Vec2(-1, 0), 270}, {Vec2(1, 1), 45},
        {Vec2(-1, 1), 315}, {Vec2(0, 0), 0},  {Vec2(-2e-7f, 1), 0}, {Vec2(0, -5), 180},
    };
    for (const Case& c : cases) {
        const float d = getDegreeFromVector(c.v);
        EXPECT_NEAR(d, c.degree, 1e-3) << c.v.x << "," << c.v.y;
        EXPECT_GE(d, 0.0f);
        EXPECT_LT(d, 360.0f);
    }
    // Round trip through the direction numbers.
    for (int d : {1, 2, 3, 4, 6, 7, 8, 9})
        EXPECT_EQ(getDirectionFromDegree(getDegreeFromVector(getVectorFromDirection(d))), d);
}

TEST(Geometry, RectOfPoints) {
    // All three points span x from 1 to 3 and y from 2 to 8, hence origin (1, 2) and size (2, 6).
    const Vec2 pts[] = {Vec2(3, 4), Vec2(1, 8), Vec2(2, 2)};
    struct Case {
        const Vec2* points;
        int count;
        Rect expected;
    } cases[] = {
        {pts, 3, Rect(1, 2, 2, 6)}, {pts, 2, Rect(1, 4, 2, 4)}, {pts, 1, Rect(3, 4, 0, 0)},
        {pts, 0, Rect::ZERO},       {pts, -3, Rect::ZERO},      {nullptr, 3, Rect::ZERO},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(getRectOfPoints(c.points, c.count).equals(c.expected)) << c.count;
}

TEST(Geometry, SegmentIntersectionBothForms) {
    struct Case {
        const char* name;
        Vec2 a1, a2, b1, b2;
        bool crosses;
        Vec2 point;
    } cases[] = {
        {"cross", Vec2(0, 0), Vec2(4, 4), Vec2(0, 4), Vec2(4, 0), true, Vec2(2, 2)},
        {"touch at an end", Vec2(1, 1), Vec2(3, 1), Vec2(3, 1), Vec2(3, 5), true, Vec2(3, 1)},
        {"T junction", Vec2(0, 2), Vec2(4, 2), Vec2(2, 2), Vec2(2, 9), true, Vec2(2, 2)},
        {"lines cross beyond the ends", Vec2(0, 0), Vec2(1, 1), Vec2(3, 0), Vec2(2, 1), false, Vec2()},
        {"parallel", Vec2(0, 0), Vec2(4, 0), Vec2(0, 1), Vec2(4, 1), false, Vec2()},
        {"collinear overlapping", Vec2(0, 0), Vec2(4, 0), Vec2(2, 0), Vec2(6, 0), false, Vec2()},
        {"zero length", Vec2(1, 1), Vec2(1, 1), Vec2(0, 0), Vec2(2, 2), false, Vec2()},
    };
    for (const Case& c : cases) {
        // This form reports a miss as the zero vector, so a caller cannot tell it from a crossing
        // at the origin; the form with the bool result can.
        const Vec2 p = getSegmentIntersection(c.a1, c.a2, c.b1, c.b2);
        EXPECT_EQ(p, c.crosses ? c.point : Vec2::ZERO) << c.name;
        // A marker value no case produces, to show that out is written only on a crossing.
        Vec2 out(-7, -7);
        EXPECT_EQ(getSegmentIntersectionPoint(c.a1, c.a2, c.b1, c.b2, out), c.crosses) << c.name;
        EXPECT_EQ(out, c.crosses ? c.point : Vec2(-7, -7)) << c.name;
    }
}

TEST(Geometry, NodeEdgesRunClockwiseWithOutwardNormals) {
    const rimo::NodeCorners corners = boxCorners(0, 0, 10, 4);
    const std::vector<rimo::NodeEdge> edges = getNodeEdges(corners);
    ASSERT_EQ(edges.size(), 4u);
    const struct {
        int side;
        Vec2 normal;
    } expected[] = {{1, Vec2(0, 1)}, {4, Vec2(1, 0)}, {8, Vec2(0, -1)}, {2, Vec2(-1, 0)}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(edges[i].side, expected[i].side);
        const Vec2 e = *edges[i].end - *edges[i].start;
        // Turning an edge a quarter turn counter-clockwise gives its outward normal only because
        // the edges run clockwise: the top edge (10, 0) gives (0, 10), which points up.
        EXPECT_EQ(Vec2(-e.y, e.x).getNormalized(), expected[i].normal) << i;
        // The edges point into the caller's corner array instead of holding copies, so the corners
        // must outlive them.
        EXPECT_TRUE(edges[i].start >= corners.data() && edges[i].start < corners.data() + 5);
    }
}

// On a crossing, the circle is placed where its path meets the edge, moved out by one radius: (4,
// 12) to (6, 8) meets the top at (5, 10) and ends at (5, 11). The velocity part along the edge is
// kept, and the part across it is reversed and scaled by the bounce, so (0, -10) with 0.5 becomes
// (0, 5).
TEST(Geometry, ReflectCircleOnEdges) {
    const rimo::NodeCorners box = boxCorners(0, 0, 10, 10);
    const std::vector<rimo::NodeEdge> edges = getNodeEdges(box);
    const float diameter = 2.0f; // radius 1
    struct Case {
        const char* name;
        Vec2 from, to, velocity;
        // Sum of the side values from getNodeEdges: 1 top, 2 left, 4 right, 8 bottom. 15 tests
        // every side and 14 leaves out the top.
        int mask;
        float bounce;
        bool checkDirection;
        bool hit;
        Vec2 position, outVelocity;
    } cases[] = {
        {"falls through the top, bounces", Vec2(5, 12), Vec2(5, 8), Vec2(0, -10), 15, 0.5f, false, true,
         Vec2(5, 11), Vec2(0, 5)},
        {"falls through the top, slides", Vec2(5, 12), Vec2(5, 8), Vec2(0, -10), 15, 0.0f, false, true,
         Vec2(5, 11), Vec2(0, 0)},
        {"slanted landing keeps the along-edge part", Vec2(4, 12), Vec2(6, 8), Vec2(2, -4), 15, 0.0f, true,
         true, Vec2(5, 11), Vec2(2, 0)},
        {"rests within a radius of the top", Vec2(5, 11.5f), Vec2(5, 10.5f), Vec2(0, -1), 15, 1.0f, true,
         true, Vec2(5, 11), Vec2(0, 1)},
        {"top masked out", Vec2(5, 12), Vec2(5, 8), Vec2(0, -10), 14, 0.5f, true, false, Vec2(), Vec2()},
        {"far from every edge", Vec2(20, 20), Vec2(21, 21), Vec2(1, 1), 15, 0.5f, false, false, Vec2(),
         Vec2()},
        {"near the line beyond the corner", Vec2(13, 12), Vec2(13, 10.5f), Vec2(0, -1), 1, 0.5f, false, false,
         Vec2(), Vec2()},
        {"within a radius of the corner", Vec2(10.5f, 12), Vec2(10.5f, 10.5f), Vec2(0, -1), 1, 0.0f, false,
         true, Vec2(10.5f, 11), Vec2(0, 0)},
        // Leaving through the left edge: the velocity points along its normal, so with the direction check
        // the left edge does not stop it.
        {"leaving, direction checked", Vec2(1, 5), Vec2(-0.5f, 5), Vec2(-3, 0), 2, 0.5f, true, false, Vec2(),
         Vec2()},
        {"leaving, unchecked", Vec2(1, 5), Vec2(-0.5f, 5), Vec2(-3, 0), 2, 0.5f, false, true, Vec2(-1, 5),
         Vec2(1.5f, 0)},
    };
    for (const Case& c : cases) {
        // Markers that must still be there after a miss, since neither output may be touched then.
        Vec2 pos(-99, -99), vel(-99, -99);
        EXPECT_EQ(reflectCircleOnEdges(edges, c.from, c.to, diameter, c.mask, c.bounce, c.velocity, pos, vel,
                                       c.checkDirection),
                  c.hit)
            << c.name;
        if (c.hit) {
            EXPECT_NEAR(pos.x, c.position.x, 1e-5) << c.name;
            EXPECT_NEAR(pos.y, c.position.y, 1e-5) << c.name;
            EXPECT_NEAR(vel.x, c.outVelocity.x, 1e-5) << c.name;
            EXPECT_NEAR(vel.y, c.outVelocity.y, 1e-5) << c.name;
        } else {
            EXPECT_EQ(pos, Vec2(-99, -99)) << c.name;
            EXPECT_EQ(vel, Vec2(-99, -99)) << c.name;
        }
    }
}

// All four edges have length zero and therefore no normal to push along. The path ends exactly on
// the point with every side enabled and no direction check, so only the missing length can rule
// out a hit.
TEST(Geometry, ReflectIgnoresTheEdgesOfAPointSizedBox) {
    const rimo::NodeCorners point = boxCorners(5, 5, 5, 5);
    Vec2 pos(-99, -99), vel(-99, -99);
    EXPECT_FALSE(reflectCircleOnEdges(getNodeEdges(point), Vec2(5, 7), Vec2(5, 5), 2.0f, 15, 1.0f,
                                      Vec2(0, -1), pos, vel, false));
    EXPECT_EQ(pos, Vec2(-99, -99));
}

TEST(Text, Utf8ToAnsiPassesUtf8ThroughUpToTheFirstZero) {
    EXPECT_EQ(utf8ToAnsi("plain"), "plain");
    EXPECT_EQ(utf8ToAnsi("\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 ok"),
              "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 ok");
    // The explicit length keeps the zero byte and the text after it in the input; built from the
    // bare literal, the string would already end at "cut".
    EXPECT_EQ(utf8ToAnsi(std::string("cut\0here", 8)), "cut");
    EXPECT_EQ(utf8ToAnsi(""), "");
}
