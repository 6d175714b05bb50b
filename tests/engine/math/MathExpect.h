// Tolerant comparisons of math values for the tests.
#pragma once

#include <gtest/gtest.h>

#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "math/Vec2.h"

inline void expectVec(const cocos2d::Vec2& v, float x, float y, float tol = 1e-5f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
}

inline void expectVec(const cocos2d::Vec3& v, float x, float y, float z, float tol = 1e-4f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// The checks are non-fatal, so one run reports the index of each element that differs, not just
// the first.
inline void expectMat(const cocos2d::Mat4& a, const cocos2d::Mat4& b, float tol = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

// q and -q are the same rotation: compares up to sign.
inline void expectRotation(const cocos2d::Quaternion& q, const cocos2d::Quaternion& e, float tol = 1e-5f) {
    // A negative dot product means the two lie on opposite halves of the unit sphere in four
    // dimensions, so q is negated. For q = (0, 0, 0, -1) and e = (0, 0, 0, 1) it is -1, and w
    // compares as 1 against 1.
    const float sign = (q.x * e.x + q.y * e.y + q.z * e.z + q.w * e.w) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(q.x * sign, e.x, tol);
    EXPECT_NEAR(q.y * sign, e.y, tol);
    EXPECT_NEAR(q.z * sign, e.z, tol);
    EXPECT_NEAR(q.w * sign, e.w, tol);
}

constexpr float kPi = 3.14159265f;
