/*
 * Checks the line, segment, rotation, angle and projection functions of Vec2 against values worked
 * out by hand, partly from tables of cases. Lines are given by two points and may cross anywhere,
 * while segments have to meet within their ends. No state passes between the tests, and zero
 * vectors and zero-length segments have fixed answers too.
 */
#include <gtest/gtest.h>

#include "MathExpect.h"
#include "math/Vec2.h"

using cocos2d::Vec2;

TEST(Vec2, SegmentIntersectionIsInclusiveAtEndsAndRejectsParallelAndDegenerate) {
    // A crossing counts when it is between 0 and 1 along both segments. In the row that crosses
    // beyond them, the lines meet at (1.5, 1.5), which is 1.5 along each. Collinear segments have
    // no single crossing, so they give false even where they share points; isSegmentOverlap covers
    // those.
    struct Case {
        const char* name;
        Vec2 a, b, c, d;
        bool expected;
    } cases[] = {
        {"crossing", Vec2(0, 0), Vec2(4, 4), Vec2(0, 4), Vec2(4, 0), true},
        {"shared end point", Vec2(0, 0), Vec2(2, 2), Vec2(2, 2), Vec2(4, 0), true},
        {"end point on the other's middle", Vec2(0, 0), Vec2(4, 0), Vec2(2, 0), Vec2(2, 3), true},
        {"start points meet", Vec2(1, 1), Vec2(5, 1), Vec2(1, 1), Vec2(1, 7), true},
        {"lines cross beyond the segments", Vec2(0, 0), Vec2(1, 1), Vec2(3, 0), Vec2(2, 1), false},
        {"nearly touching", Vec2(0, 0), Vec2(4, 0), Vec2(2, 0.01f), Vec2(2, 3), false},
        {"parallel", Vec2(0, 0), Vec2(4, 0), Vec2(0, 1), Vec2(4, 1), false},
        {"collinear overlapping", Vec2(0, 0), Vec2(4, 0), Vec2(2, 0), Vec2(6, 0), false},
        {"collinear sharing an end point", Vec2(0, 0), Vec2(2, 0), Vec2(2, 0), Vec2(5, 0), false},
        {"zero-length segment on the other", Vec2(0, 0), Vec2(4, 0), Vec2(2, 0), Vec2(2, 0), false},
        {"zero-length first segment", Vec2(1, 1), Vec2(1, 1), Vec2(0, 0), Vec2(2, 2), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vec2::isSegmentIntersect(c.a, c.b, c.c, c.d), c.expected) << c.name;
        EXPECT_EQ(Vec2::isSegmentIntersect(c.c, c.d, c.a, c.b), c.expected) << c.name << " (swapped)";
    }
}

TEST(Vec2, LineIntersectGivesTheParameterOnEachLine) {
    float s = -1, t = -1;
    ASSERT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(4, 0), Vec2(1, -1), Vec2(1, 3), &s, &t));
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.25f);
    // Outside both segments: the parameters say so.
    ASSERT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(3, 1), Vec2(3, 2), &s, &t));
    // The crossing (3, 0) is three lengths along the first line and one length before the start of
    // the second.
    EXPECT_FLOAT_EQ(s, 3.0f);
    EXPECT_FLOAT_EQ(t, -1.0f);
    expectVec(Vec2::getIntersectPoint(Vec2(0, 0), Vec2(1, 0), Vec2(3, 1), Vec2(3, 2)), 3, 0);
    // Parallel lines give the zero vector, which a real crossing at the origin would give as well.
    expectVec(Vec2::getIntersectPoint(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)), 0, 0);
}

TEST(Vec2, ParallelAndOverlappingLines) {
    // Parallel here excludes lines that coincide, so no row sets both flags. A line given by two
    // equal points has no direction and is neither.
    struct Case {
        const char* name;
        Vec2 a, b, c, d;
        bool parallel, overlap;
    } cases[] = {
        {"distinct parallel", Vec2(0, 0), Vec2(2, 1), Vec2(0, 1), Vec2(-4, -1), true, false},
        {"same line", Vec2(0, 0), Vec2(2, 1), Vec2(4, 2), Vec2(6, 3), false, true},
        {"crossing", Vec2(0, 0), Vec2(2, 1), Vec2(0, 1), Vec2(1, 0), false, false},
        {"degenerate", Vec2(0, 0), Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vec2::isLineParallel(c.a, c.b, c.c, c.d), c.parallel) << c.name;
        EXPECT_EQ(Vec2::isLineOverlap(c.a, c.b, c.c, c.d), c.overlap) << c.name;
        EXPECT_FALSE(Vec2::isLineIntersect(c.a, c.b, c.c, c.d) && (c.parallel || c.overlap)) << c.name;
    }
}

TEST(Vec2, SegmentOverlapReportsTheSharedPartOnTheSegment) {
    Vec2 s, e;
    // A falling diagonal: the shared part must lie on the segments.
    ASSERT_TRUE(Vec2::isSegmentOverlap(Vec2(0, 4), Vec2(4, 0), Vec2(5, -1), Vec2(2, 2), &s, &e));
    // Both segments lie on x + y = 4. The second is given from right to left, yet the shared part
    // runs from the smaller x to the larger.
    expectVec(s, 2, 2);
    expectVec(e, 4, 0);
    // Touching at one end overlaps in a single point.
    ASSERT_TRUE(Vec2::isSegmentOverlap(Vec2(0, 0), Vec2(2, 0), Vec2(2, 0), Vec2(5, 0), &s, &e));
    expectVec(s, 2, 0);
    expectVec(e, 2, 0);
    EXPECT_FALSE(Vec2::isSegmentOverlap(Vec2(0, 0), Vec2(2, 0), Vec2(3, 0), Vec2(5, 0)));
    EXPECT_FALSE(Vec2::isSegmentOverlap(Vec2(0, 0), Vec2(2, 0), Vec2(0, 1), Vec2(2, 1)));
    // The out-parameters may be left out.
    EXPECT_TRUE(Vec2::isSegmentOverlap(Vec2(0, 0), Vec2(2, 0), Vec2(1, 0), Vec2(5, 0)));
}

TEST(Vec2, RotationsAreCounterClockwise) {
    // With a pivot, the offset is turned and added back: (3, 5) about (1, 1) has the offset (2,
    // 4), which half a turn makes (-2, -4), giving (-1, -3).
    struct Case {
        Vec2 point, pivot;
        float angle;
        Vec2 expected;
    } cases[] = {
        {Vec2(1, 0), Vec2::ZERO, kPi / 2, Vec2(0, 1)}, {Vec2(0, 1), Vec2::ZERO, kPi / 2, Vec2(-1, 0)},
        {Vec2(2, 1), Vec2(1, 1), kPi / 2, Vec2(1, 2)}, {Vec2(2, 1), Vec2(1, 1), -kPi / 2, Vec2(1, 0)},
        {Vec2(3, 5), Vec2(1, 1), kPi, Vec2(-1, -3)},
    };
    for (const Case& c : cases) {
        expectVec(c.point.rotateByAngle(c.pivot, c.angle), c.expected.x, c.expected.y);
        Vec2 p = c.point;
        p.rotate(c.pivot, c.angle);
        expectVec(p, c.expected.x, c.expected.y);
    }
    // A vector argument acts as a complex factor: angles add and lengths multiply, so it needs
    // unit length to be a pure rotation. unrotate subtracts the angle instead.
    expectVec(Vec2(2, 0).rotate(Vec2::forAngle(kPi / 2)), 0, 2);
    expectVec(Vec2(0, 2).unrotate(Vec2::forAngle(kPi / 2)), 2, 0);
}

TEST(Vec2, SignedAngleBetweenVectors) {
    struct Case {
        Vec2 from, to;
        float expected;
    } cases[] = {
        {Vec2(1, 0), Vec2(0, 1), kPi / 2},  // counter-clockwise is positive
        {Vec2(0, 1), Vec2(1, 0), -kPi / 2}, // clockwise is negative
        {Vec2(0, 1), Vec2(-3, 0), kPi / 2}, // lengths do not matter
        {Vec2(0, 1), Vec2(1, 1), -kPi / 4}, {Vec2(2, 2), Vec2(5, 5), 0}, {Vec2::ZERO, Vec2(1, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.from.getAngle(c.to), c.expected, 1e-6f);
    // Opposite vectors are half a turn apart either way, so only the size of the angle is checked,
    // not its sign.
    EXPECT_NEAR(std::fabs(Vec2(0, 1).getAngle(Vec2(0, -1))), kPi, 1e-6f);
    EXPECT_NEAR(Vec2(-1, -1).getAngle(), -3 * kPi / 4, 1e-6f);
}

TEST(Vec2, NormalizeLeavesZeroAlone) {
    expectVec(Vec2(3, 4).getNormalized(), 0.6f, 0.8f);
    EXPECT_EQ(Vec2::ZERO.getNormalized(), Vec2::ZERO);
    // The square of 1e-30 is too small for a float and becomes zero, so a length computed in
    // floats can be zero although the vector is not.
    Vec2 tiny(1e-30f, 0);
    tiny.normalize();
    EXPECT_FALSE(std::isnan(tiny.x));
    EXPECT_EQ(Vec2(1, 1).project(Vec2::ZERO), Vec2::ZERO);
    expectVec(Vec2(2, 3).project(Vec2(4, 0)), 2, 0);
}
