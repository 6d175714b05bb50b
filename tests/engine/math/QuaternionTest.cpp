/*
 * Checks quaternion rotation, products, inverses, blending and conversions against results worked
 * out by hand or through Mat4. The tests share no state and build their own quaternions. The
 * component comparison is sensitive to sign, so a rotated vector is compared instead where q and
 * -q would both be right.
 */
#include <gtest/gtest.h>

#include "MathExpect.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"

using cocos2d::Mat4;
using cocos2d::Quaternion;
using cocos2d::Vec3;

namespace {

void expectQuat(const Quaternion& q, const Quaternion& e, float tol = 1e-5f) {
    EXPECT_NEAR(q.x, e.x, tol);
    EXPECT_NEAR(q.y, e.y, tol);
    EXPECT_NEAR(q.z, e.z, tol);
    EXPECT_NEAR(q.w, e.w, tol);
}

} // namespace

TEST(Quaternion, RotatesVectors) {
    struct Case {
        Vec3 axis;
        float angle;
        Vec3 in, out;
    } cases[] = {
        {Vec3(0, 0, 1), kPi / 2, Vec3(1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(0, 0, 5), -kPi / 2, Vec3(1, 0, 0), Vec3(0, -1, 0)},
        {Vec3(1, 0, 0), kPi / 2, Vec3(0, 1, 0), Vec3(0, 0, 1)},
        {Vec3(1, 1, 1), 2 * kPi / 3, Vec3(1, 0, 0), Vec3(0, 1, 0)}, // cycles the axes
        {Vec3(1, 1, 1), 2 * kPi / 3, Vec3(0, 2, 0), Vec3(0, 0, 2)},
        {Vec3(0, 1, 0), kPi, Vec3(1, 2, 3), Vec3(-1, 2, -3)},
    };
    for (const Case& c : cases) {
        // The constructor has to normalize the axis: (0, 0, 5) and (1, 1, 1) are not unit vectors,
        // and used as they are they would spoil both the angle and the length of the result.
        const Quaternion q(c.axis, c.angle);
        const Vec3 v = q * c.in;
        expectVec(v, c.out.x, c.out.y, c.out.z);
        // The same rotation as a matrix.
        Mat4 m;
        Mat4::createRotation(q, &m);
        Vec3 p = c.in;
        m.transformPoint(&p);
        expectVec(p, c.out.x, c.out.y, c.out.z);
    }
}

TEST(Quaternion, ProductComposesLikeMatrices) {
    const Quaternion a(Vec3(1, 2, 0), 0.8f);
    const Quaternion b(Vec3(0, 1, 3), -1.1f);
    Mat4 ma, mb, mab;
    Mat4::createRotation(a, &ma);
    Mat4::createRotation(b, &mb);
    Mat4::createRotation(a * b, &mab);
    const Mat4 expected = ma * mb;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(mab.m[i], expected.m[i], 1e-5f);
    expectQuat(a * a.getInversed(), Quaternion());
    // The inverse is the conjugate over the squared length: (0, 0, -2, 0) / 4 gives z = -0.5. The
    // conjugate alone would do only for unit quaternions.
    Quaternion scaled(0, 0, 2, 0);
    ASSERT_TRUE(scaled.inverse());
    expectQuat(scaled, Quaternion(0, 0, -0.5f, 0));
    Quaternion zero = Quaternion::ZERO;
    EXPECT_FALSE(zero.inverse());
}

TEST(Quaternion, SlerpMidpointAndShortestPath) {
    const Quaternion start;
    const Quaternion end(Vec3(0, 0, 1), kPi / 2);
    const Quaternion half(Vec3(0, 0, 1), kPi / 4);
    Quaternion q;
    Quaternion::slerp(start, end, 0.5f, &q);
    expectQuat(q, half);
    expectVec(q * Vec3(1, 0, 0), std::sqrt(0.5f), std::sqrt(0.5f), 0);
    // -end is the same rotation; the blend must not take the long way round.
    Quaternion::slerp(start, Quaternion(-end.x, -end.y, -end.z, -end.w), 0.5f, &q);
    // Compared through a rotated vector, because the blend may come out as half or as -half.
    expectVec(q * Vec3(1, 0, 0), std::sqrt(0.5f), std::sqrt(0.5f), 0);
    // A quarter of the way keeps constant angular speed.
    Quaternion::slerp(start, end, 0.25f, &q);
    expectQuat(q, Quaternion(Vec3(0, 0, 1), kPi / 8));
    Quaternion::slerp(start, end, 1.0f, &q);
    expectQuat(q, end);
}

TEST(Quaternion, LerpIsComponentWise) {
    const Quaternion a(Vec3(0, 0, 1), kPi / 2);
    Quaternion q;
    Quaternion::lerp(a, Quaternion(), 0.5f, &q);
    // No normalization follows the blend: z is about 0.354 and w about 0.854, a length of about
    // 0.92.
    expectQuat(q, Quaternion(0, 0, a.z * 0.5f, (a.w + 1) * 0.5f));
    Quaternion::lerp(a, Quaternion(), 0.0f, &q);
    EXPECT_EQ(q, a);
}

TEST(Quaternion, AxisAngleAndMatrixRoundTrips) {
    const Vec3 axis = Vec3(2, -1, 2).getNormalized();
    const Quaternion q(axis, 1.3f);
    Vec3 back;
    EXPECT_NEAR(q.toAxisAngle(&back), 1.3f, 1e-5f);
    expectVec(back, axis.x, axis.y, axis.z);

    // The rotation of a scaled and moved transform.
    Mat4 m;
    // Scale comes last in the calls and so acts first on a point, along the unrotated axes. It
    // only stretches the columns of the rotation, which the conversion can divide out again.
    Mat4::createTranslation(4, 5, 6, &m);
    m.rotate(q);
    m.scale(3, 0.5f, 2);
    expectQuat(Quaternion(m), q, 1e-4f);
}
