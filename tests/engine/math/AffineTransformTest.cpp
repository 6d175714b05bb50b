/*
 * Checks 2D affine transforms by pushing known points and rectangles through them and comparing
 * with results worked out by hand. One moved, turned and mirrored transform from sample() feeds
 * the round trip, step order and inverse tests, so changing its numbers also changes the expected
 * values written out in the step order test. Plain quarter turns serve where the order of two
 * transforms or the bounds of a rectangle matter.
 */
#include <gtest/gtest.h>

#include "MathExpect.h"
#include "math/AffineTransform.h"
#include "math/Mat4.h"

using namespace cocos2d;

namespace {

void expectAffine(const AffineTransform& t, const AffineTransform& e, float tol = 1e-5f) {
    EXPECT_NEAR(t.a, e.a, tol);
    EXPECT_NEAR(t.b, e.b, tol);
    EXPECT_NEAR(t.c, e.c, tol);
    EXPECT_NEAR(t.d, e.d, tol);
    EXPECT_NEAR(t.tx, e.tx, tol);
    EXPECT_NEAR(t.ty, e.ty, tol);
}

// Move, then turn, then scale, in the order a node applies them.
AffineTransform sample() {
    // Each call takes the transform built so far and puts its step in front of it for points, so
    // the last call, the scale, reaches a point first. The negative y scale adds a mirror, so the
    // determinant is negative.
    AffineTransform t = AffineTransformTranslate(AffineTransform::IDENTITY, 30, -12);
    t = AffineTransformRotate(t, 0.4f);
    return AffineTransformScale(t, 2, -0.5f);
}

} // namespace

TEST(AffineTransform, RoundTripThroughMat4) {
    const AffineTransform t = sample();
    Mat4 m;
    CGAffineToGL(t, m.m);
    AffineTransform back;
    GLToCGAffine(m.m, &back);
    EXPECT_TRUE(AffineTransformEqualToTransform(back, t));
    // The origin shows the translation alone, (1, 0) adds the first axis, and the last point mixes
    // both axes with a negative and a fractional coordinate.
    const Vec2 points[] = {Vec2(0, 0), Vec2(1, 0), Vec2(-3, 7.5f)};
    for (const Vec2& p : points) {
        const Vec2 expected = PointApplyAffineTransform(p, t);
        const Vec2 viaMat = PointApplyTransform(p, m);
        expectVec(viaMat, expected.x, expected.y);
    }
    // z passes through the 2D part untouched.
    Vec3 z(0, 0, 5);
    m.transformPoint(&z);
    EXPECT_FLOAT_EQ(z.z, 5.0f);
}

TEST(AffineTransform, StepsApplyToPointsInReverseOfBuilding) {
    const AffineTransform t = sample();
    // (1, 1) scaled to (2, -0.5), turned by 0.4 rad, then moved by (30, -12).
    const float c = std::cos(0.4f), s = std::sin(0.4f);
    expectVec(PointApplyAffineTransform(Vec2(1, 1), t), 30 + 2 * c + 0.5f * s, -12 + 2 * s - 0.5f * c);
    const AffineTransform quarter = AffineTransformRotate(AffineTransform::IDENTITY, kPi / 2);
    expectVec(PointApplyAffineTransform(Vec2(1, 0), quarter), 0, 1);
}

TEST(AffineTransform, ConcatAppliesTheFirstThenTheSecond) {
    const AffineTransform move = AffineTransformMake(1, 0, 0, 1, 5, 0);
    const AffineTransform quarter = AffineTransformRotate(AffineTransform::IDENTITY, kPi / 2);
    // Move first: (1, 0) goes to (6, 0), and the quarter turn takes that to (0, 6). Swapped, (1,
    // 0) turns to (0, 1) and then moves to (5, 1).
    expectVec(PointApplyAffineTransform(Vec2(1, 0), AffineTransformConcat(move, quarter)), 0, 6);
    expectVec(PointApplyAffineTransform(Vec2(1, 0), AffineTransformConcat(quarter, move)), 5, 1);
}

TEST(AffineTransform, InvertUndoesAndLeavesSingularAlone) {
    const AffineTransform t = sample();
    // Both orders are checked, since concatenation does not commute in general.
    expectAffine(AffineTransformConcat(t, AffineTransformInvert(t)), AffineTransform::IDENTITY);
    expectAffine(AffineTransformConcat(AffineTransformInvert(t), t), AffineTransform::IDENTITY);
    // The determinant is 1 * 4 - 2 * 2 = 0, so no inverse exists and the input must come back as
    // it was.
    const AffineTransform flat = AffineTransformMake(1, 2, 2, 4, 3, 3);
    EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransformInvert(flat), flat));
}

TEST(AffineTransform, RectBoundsOfTheTransformedCorners) {
    const AffineTransform quarter = AffineTransformRotate(AffineTransform::IDENTITY, kPi / 2);
    // The rect spans x 1..5 and y 2..5. A quarter turn sends (x, y) to (-y, x), giving x -5..-2
    // and y 1..5, so width and height change places.
    const Rect r = RectApplyAffineTransform(Rect(1, 2, 4, 3), quarter);
    EXPECT_NEAR(r.origin.x, -5, 1e-4f);
    EXPECT_NEAR(r.origin.y, 1, 1e-4f);
    EXPECT_NEAR(r.size.width, 3, 1e-4f);
    EXPECT_NEAR(r.size.height, 4, 1e-4f);
    Mat4 m;
    CGAffineToGL(quarter, m.m);
    const Rect viaMat = RectApplyTransform(Rect(1, 2, 4, 3), m);
    expectVec(viaMat.origin, r.origin.x, r.origin.y);
    expectVec(Vec2(viaMat.size), r.size.width, r.size.height);
}
