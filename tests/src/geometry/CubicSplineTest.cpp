/*
 * Tests the natural cubic spline that CubicSpline fits through integer keys with float values.
 * Points go in through addPoint and the curve is read with evaluate, also outside the keys, where
 * the end pieces carry on. Later tests interleave adding, evaluating, clearing and copying,
 * because a result solved for one set of points must not survive a change to that set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/CubicSpline.h"

namespace {

CubicSpline make(const std::vector<std::pair<int, float>>& points) {
    CubicSpline s;
    for (const auto& p : points)
        s.addPoint(p.first, p.second);
    return s;
}

} // namespace

TEST(CubicSpline, ValuesThroughKnownPoints) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> points;
        float x;
        float expected;
    } cases[] = {
        {"no point", {}, 3.0f, 0.0f},
        {"one point", {{3, 7}}, -100.0f, 7.0f},
        {"two points, between", {{0, 0}, {10, 5}}, 5.0f, 2.5f},
        {"two points, after", {{0, 0}, {10, 5}}, 20.0f, 10.0f},
        {"two points, before", {{0, 0}, {10, 5}}, -10.0f, -5.0f},
        // M[1] = -1/2 for (0, 0), (1, 1), (2, 0).
        {"three points, first piece", {{0, 0}, {1, 1}, {2, 0}}, 0.5f, 0.6875f},
        {"three points, second piece", {{0, 0}, {1, 1}, {2, 0}}, 1.5f, 0.6875f},
        {"three points, on the middle point", {{0, 0}, {1, 1}, {2, 0}}, 1.0f, 1.0f},
        {"three points, before the first", {{0, 0}, {1, 1}, {2, 0}}, -1.0f, -1.0f},
        {"three points, after the last", {{0, 0}, {1, 1}, {2, 0}}, 3.0f, -1.0f},
        {"collinear points are a line", {{-2, -4}, {-1, -2}, {0, 0}, {1, 2}, {2, 4}}, 0.25f, 0.5f},
        {"collinear, extrapolated", {{-2, -4}, {-1, -2}, {0, 0}, {1, 2}, {2, 4}}, 7.0f, 14.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(make(c.points).evaluate(c.x), c.expected, 1e-5) << c.name;
}

TEST(CubicSpline, PassesThroughEveryPointSmoothly) {
    // Keyframes at 0, n, 2n, 3n as the animation players add them.
    const CubicSpline s = make({{0, 3}, {8, -1}, {16, 4}, {24, 10}});
    const float ys[] = {3, -1, 4, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(s.evaluate(i * 8.0f), ys[i], 1e-4) << i;
    // Continuous slope at the inner points.
    const float e = 1e-2f;
    for (float x : {8.0f, 16.0f}) {
        // Even on a smooth curve the two one-sided slopes differ by about e times the second
        // derivative; at x = 8 that is 0.01 * 0.21875, about 0.0022, well inside the tolerance.
        const float left = (s.evaluate(x) - s.evaluate(x - e)) / e;
        const float right = (s.evaluate(x + e) - s.evaluate(x)) / e;
        EXPECT_NEAR(left, right, 2e-2) << x;
    }
    // Natural ends: no curvature at the first and the last point (the end pieces go on outside them, and a
    // central second difference is exact for a cubic).
    for (float x : {0.0f, 24.0f}) {
        const float curvature = (s.evaluate(x - 0.5f) - 2 * s.evaluate(x) + s.evaluate(x + 0.5f)) / 0.25f;
        EXPECT_NEAR(curvature, 0.0f, 1e-3) << x;
    }
}

TEST(CubicSpline, AddingAPointAfterAnEvaluationResolves) {
    CubicSpline s = make({{0, 0}, {1, 1}, {2, 0}});
    EXPECT_NEAR(s.evaluate(1.5f), 0.6875f, 1e-6);
    s.addPoint(3, 5);
    // The new point bends the earlier pieces too: the value at 1.5 drops from 0.6875 to 0.2, so
    // coefficients kept from the first evaluation would fail here.
    EXPECT_GT(std::fabs(s.evaluate(1.5f) - 0.6875f), 0.1f);
    EXPECT_NEAR(s.evaluate(3.0f), 5.0f, 1e-5);
}

TEST(CubicSpline, GrowsOnePointEarly) {
    CubicSpline s;
    const struct {
        int points;
        int capacity;
    } steps[] = {{1, 16}, {15, 16}, {16, 24}, {23, 24}, {24, 36}};
    int added = 0;
    // One spline grows through all the steps. Capacity rises by half once the count reaches it,
    // not when it is exceeded: the 16th point takes 16 to 24, the 24th takes 24 to 36.
    for (const auto& step : steps) {
        while (added < step.points)
            s.addPoint(added, static_cast<float>(added % 3)), ++added;
        EXPECT_EQ(s.getCapacity(), step.capacity) << step.points << " points";
    }
    EXPECT_NEAR(s.evaluate(20.0f), 2.0f, 1e-4);
}

TEST(CubicSpline, ClearedSplineIsEmptyAndUsable) {
    CubicSpline s = make({{0, 0}, {1, 1}, {2, 0}});
    // Evaluating first gives clear a solved curve to discard, not just a list of points.
    s.evaluate(0.5f);
    s.clear();
    EXPECT_EQ(s.getCount(), 0);
    EXPECT_EQ(s.evaluate(0.5f), 0.0f);
    s.addPoint(0, 2);
    s.addPoint(2, 4);
    EXPECT_NEAR(s.evaluate(1.0f), 3.0f, 1e-6);
}

TEST(CubicSpline, CopiesAreIndependent) {
    CubicSpline a = make({{0, 0}, {1, 1}, {2, 0}});
    CubicSpline b = a;
    b.addPoint(3, 9);
    // If the copies shared storage, clearing a would empty b as well.
    a.clear();
    EXPECT_NEAR(b.evaluate(1.0f), 1.0f, 1e-5);
    EXPECT_NEAR(b.evaluate(3.0f), 9.0f, 1e-5);
}

// Equal keys make an interval of width zero, a possible division by zero. Only finiteness is
// required; no particular value is promised at such a key.
TEST(CubicSpline, RepeatedKeysGiveFiniteValues) {
    for (const auto& points : {std::vector<std::pair<int, float>>{{4, 1}, {4, 3}},
                               std::vector<std::pair<int, float>>{{0, 1}, {0, 2}, {0, 3}},
                               std::vector<std::pair<int, float>>{{0, 1}, {5, 2}, {5, 3}, {9, 0}}}) {
        const CubicSpline s = make(points);
        for (float x : {-1.0f, 0.0f, 2.0f, 5.0f, 7.0f})
            EXPECT_TRUE(std::isfinite(s.evaluate(x))) << x;
    }
}
