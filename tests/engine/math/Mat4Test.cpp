/*
 * Checks the 4x4 matrix against hand-worked points: inverses, composition order, rotation
 * direction, decomposition and the projections. Matrices multiply column vectors, so in a product
 * the right-hand factor acts on a point first, and trs() relies on this to build its test
 * matrices. Projection results are compared in clip space, where depth runs from -1 at the near
 * plane to 1 at the far one, with the eye looking down negative z. Matrices that cannot be
 * inverted, decomposed or built are covered too.
 */
#include <gtest/gtest.h>

#include "MathExpect.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"

using cocos2d::Mat4;
using cocos2d::Quaternion;
using cocos2d::Vec3;
using cocos2d::Vec4;

namespace {

// Each step is multiplied on the right, so a point is scaled by s, then turned by r, then moved by
// t. The decompose tests use it both to build a matrix and to put the recovered parts together
// again.
Mat4 trs(const Vec3& t, const Quaternion& r, const Vec3& s) {
    Mat4 m;
    Mat4::createTranslation(t, &m);
    m.rotate(r);
    m.scale(s);
    return m;
}

} // namespace

TEST(Mat4, InverseTimesMatrixIsIdentity) {
    // The sixteen numbers are given row by row. The upper 3x3 part has determinant 17, so the
    // matrix can be inverted though its axes are not perpendicular.
    Mat4 skew(1, 2, 0, 3, 0, 1, 4, -1, 2, 0, 1, 5, 0, 0, 0, 1);
    Mat4 perspective;
    Mat4::createPerspective(60, 4.0f / 3.0f, 0.5f, 100, &perspective);
    // Besides the ordinary case there is a mirror with a negative determinant, a skew, and a
    // perspective whose bottom row is not (0, 0, 0, 1), so an inverse that assumed an affine or
    // rigid matrix would fail here.
    const Mat4 cases[] = {
        trs(Vec3(10, -20, 3), Quaternion(Vec3(1, 2, 3), 0.7f), Vec3(2, 3, 0.5f)),
        trs(Vec3(0, 0, 0), Quaternion(Vec3(0, 0, 1), kPi), Vec3(-1, 1, 1)),
        skew,
        perspective,
    };
    for (const Mat4& m : cases) {
        // inverse() works in place and reports success, so the original is kept for the products
        // below; getInversed() must give the same result without changing m.
        Mat4 inv = m;
        ASSERT_TRUE(inv.inverse());
        expectMat(inv * m, Mat4::IDENTITY);
        expectMat(m * inv, Mat4::IDENTITY);
        expectMat(m.getInversed(), inv);
    }
}

TEST(Mat4, SingularMatrixIsNotInvertedAndStaysUnchanged) {
    Mat4 flat;
    // A zero scale on y flattens space and makes the determinant 0.
    Mat4::createScale(2, 0, 1, &flat);
    Mat4 m = flat;
    EXPECT_FALSE(m.inverse());
    EXPECT_EQ(m, flat);
    // getInversed() has no way to report failure: for a singular matrix it hands back the matrix
    // itself.
    EXPECT_EQ(Mat4::ZERO.getInversed(), Mat4::ZERO);
}

TEST(Mat4, TranslateRotateScaleAppliesScaleFirst) {
    Mat4 m;
    Mat4::createTranslation(10, 20, 0, &m);
    m.rotateZ(kPi / 2);
    m.scale(2, 3, 1);
    struct Case {
        Vec3 in, out;
    } cases[] = {
        // scale (2, 3) -> turn a quarter counter-clockwise (x, y) -> (-y, x) -> move by (10, 20)
        {Vec3(1, 1, 0), Vec3(7, 22, 0)},
        {Vec3(0, 0, 5), Vec3(10, 20, 5)},
        {Vec3(-2, 0.5f, 0), Vec3(8.5f, 16, 0)},
    };
    for (const Case& c : cases) {
        Vec3 p = c.in;
        m.transformPoint(&p);
        expectVec(p, c.out.x, c.out.y, c.out.z);
    }
    // A direction ignores the translation.
    Vec3 d;
    // Only the scale and the turn act: (1, 0, 0) becomes (2, 0, 0) and then (0, 2, 0). The Vec4
    // below has w = 1, so it is moved as well and matches the first row of the table.
    m.transformVector(Vec3(1, 0, 0), &d);
    expectVec(d, 0, 2, 0);
    Vec4 h;
    m.transformVector(Vec4(1, 1, 0, 1), &h);
    expectVec(Vec3(h.x, h.y, h.z), 7, 22, 0);
    EXPECT_FLOAT_EQ(h.w, 1.0f);
}

TEST(Mat4, RotationsAgreeAndTurnCounterClockwise) {
    const float a = 0.6f;
    // The z axis has length 3 on purpose: both the axis form and the quaternion must normalise it,
    // or their results would differ from createRotationZ.
    struct Case {
        Vec3 axis;
        void (*single)(float, Mat4*);
    } cases[] = {
        {Vec3(1, 0, 0), &Mat4::createRotationX},
        {Vec3(0, 1, 0), &Mat4::createRotationY},
        {Vec3(0, 0, 3), &Mat4::createRotationZ},
    };
    for (const Case& c : cases) {
        Mat4 byAxis, byQuat, bySingle;
        Mat4::createRotation(c.axis, a, &byAxis);
        Mat4::createRotation(Quaternion(c.axis, a), &byQuat);
        c.single(a, &bySingle);
        expectMat(byAxis, bySingle);
        expectMat(byQuat, bySingle);
    }
    Mat4 rz;
    Mat4::createRotationZ(kPi / 2, &rz);
    Vec3 p(1, 0, 0);
    rz.transformPoint(&p);
    expectVec(p, 0, 1, 0);
}

TEST(Mat4, DecomposeRecoversTheParts) {
    // All scales are positive here, so the parts put in are the ones that must come out. The
    // mirror case has a test of its own.
    struct Case {
        Vec3 t;
        Quaternion r;
        Vec3 s;
    } cases[] = {
        {Vec3(5, -6, 7), Quaternion(Vec3(1, 2, 3), 0.7f), Vec3(2, 3, 4)},
        {Vec3(0, 1, 0), Quaternion(Vec3(0, 0, 1), 3.0f), Vec3(0.5f, 0.5f, 1)},
        {Vec3(1, 2, 3), Quaternion(Vec3(0, 1, 0), -2.5f), Vec3(1, 1, 1)},
    };
    for (const Case& c : cases) {
        const Mat4 m = trs(c.t, c.r, c.s);
        Vec3 t, s;
        Quaternion r;
        ASSERT_TRUE(m.decompose(&s, &r, &t));
        expectVec(t, c.t.x, c.t.y, c.t.z);
        expectVec(s, c.s.x, c.s.y, c.s.z);
        expectRotation(r, c.r, 1e-4f);
    }
}

TEST(Mat4, DecomposeOfAMirrorRebuildsTheSameMatrix) {
    // A mirror along one axis equals a mirror along another plus a turn, so scale and rotation are
    // not unique. Only the rebuilt matrix is compared, not the parts.
    const Mat4 m = trs(Vec3(3, 4, 0), Quaternion(Vec3(0, 0, 1), 0.3f), Vec3(-2, 1, 1));
    Vec3 t, s;
    Quaternion r;
    ASSERT_TRUE(m.decompose(&s, &r, &t));
    expectMat(trs(t, r, s), m);
    Mat4 flat;
    Mat4::createScale(1, 0, 1, &flat);
    // With the y axis scaled to 0 its direction is lost, so the rotation asked for cannot be
    // recovered and the call must fail.
    EXPECT_FALSE(flat.decompose(nullptr, &r, nullptr));
}

TEST(Mat4, OrthographicMapsTheBoxToClipSpace) {
    Mat4 ortho;
    Mat4::createOrthographicOffCenter(0, 640, 0, 480, -1024, 1024, &ortho);
    Mat4 centred;
    // The same box placed around the origin; its inputs are shifted by half the size, (320, 240),
    // to land on the same clip positions.
    Mat4::createOrthographic(640, 480, -1024, 1024, &centred);
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {Vec3(0, 0, 0), Vec3(-1, -1, 0)},      {Vec3(640, 480, 0), Vec3(1, 1, 0)},
        {Vec3(640, 0, 1024), Vec3(1, -1, -1)}, {Vec3(0, 480, -1024), Vec3(-1, 1, 1)},
        {Vec3(320, 240, 0), Vec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        Vec4 p;
        ortho.transformVector(Vec4(c.in.x, c.in.y, c.in.z, 1), &p);
        expectVec(Vec3(p.x, p.y, p.z), c.out.x, c.out.y, c.out.z, 1e-5f);
        // An orthographic projection keeps w at 1, so no division by w is needed to read the
        // result.
        EXPECT_FLOAT_EQ(p.w, 1.0f);
        Vec3 q(c.in.x - 320, c.in.y - 240, c.in.z);
        centred.transformPoint(&q);
        expectVec(q, c.out.x, c.out.y, c.out.z, 1e-5f);
    }
    // A depth range in front of the eye: -near maps to -1, -far to 1.
    Mat4::createOrthographicOffCenter(-2, 2, -1, 1, 1, 3, &ortho);
    const float depths[][2] = {{-1, -1}, {-2, 0}, {-3, 1}};
    for (const auto& d : depths) {
        Vec3 p(2, -1, d[0]);
        ortho.transformPoint(&p);
        expectVec(p, 1, -1, d[1], 1e-5f);
    }
}

TEST(Mat4, PerspectiveAndLookAt) {
    Mat4 proj;
    // At 90 degrees the half height equals the distance, so the near plane at 1 reaches y = 1, and
    // x = 2 with aspect 2.
    Mat4::createPerspective(90, 2, 1, 10, &proj);
    struct Case {
        Vec3 in;
        Vec3 ndc;
    } cases[] = {
        {Vec3(0, 0, -1), Vec3(0, 0, -1)},
        {Vec3(0, 0, -10), Vec3(0, 0, 1)},
        {Vec3(2, 1, -1), Vec3(1, 1, -1)}, // the corner of the near plane for a 90 degree, 2:1 view
    };
    for (const Case& c : cases) {
        Vec4 p;
        proj.transformVector(Vec4(c.in.x, c.in.y, c.in.z, 1), &p);
        // Clip coordinates become positions only after division by w, which grows with the
        // distance from the eye.
        expectVec(Vec3(p.x / p.w, p.y / p.w, p.z / p.w), c.ndc.x, c.ndc.y, c.ndc.z);
    }
    Mat4 view;
    // The eye stands 10 units along positive z, so the origin plane ends up 10 units ahead of it,
    // at z = -10; x and y stay as they are.
    Mat4::createLookAt(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0), &view);
    Vec3 p(1, 2, 0);
    view.transformPoint(&p);
    expectVec(p, 1, 2, -10);
    // A degenerate frustum leaves the output alone instead of filling it with infinities.
    Mat4 untouched;
    // Aspect 0 here and equal left and right in the next call would both divide by zero. The final
    // check relies on a default-constructed Mat4 being the identity.
    Mat4::createPerspective(60, 0, 1, 10, &untouched);
    Mat4::createOrthographicOffCenter(0, 0, 0, 1, -1, 1, &untouched);
    EXPECT_TRUE(untouched.isIdentity());
}

TEST(Mat4, ProductAppliesTheRightFactorFirst) {
    Mat4 t, r;
    Mat4::createTranslation(5, 0, 0, &t);
    Mat4::createRotationZ(kPi / 2, &r);
    Vec3 p(1, 0, 0);
    (t * r).transformPoint(&p);
    // t * r turns (1, 0) to (0, 1) and then moves it to (5, 1); r * t moves it to (6, 0) first and
    // then turns it to (0, 6).
    expectVec(p, 5, 1, 0);
    p = Vec3(1, 0, 0);
    (r * t).transformPoint(&p);
    expectVec(p, 0, 6, 0);
    expectMat((t * r).getTransposed().getTransposed(), t * r);
    Mat4 rowMajor(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // The constructor reads rows but m stores columns, so m[1] is the second row of the first
    // column, 5. After transposing, that place holds 2.
    EXPECT_FLOAT_EQ(rowMajor.m[1], 5.0f);
    EXPECT_FLOAT_EQ(rowMajor.getTransposed().m[1], 2.0f);
}
