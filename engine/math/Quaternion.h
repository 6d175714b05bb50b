// Rotation quaternion (x, y, z vector part, w scalar part).
#pragma once

#include "math/Vec3.h"

NS_CC_BEGIN

class Mat4;

class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The identity rotation.
    constexpr Quaternion() = default;
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    explicit Quaternion(const float* array) : x(array[0]), y(array[1]), z(array[2]), w(array[3]) {}
    // The rotation part of a transform.
    explicit Quaternion(const Mat4& m);
    // angle radians about axis (right-handed: counter-clockwise looking down the axis).
    Quaternion(const Vec3& axis, float angle);

    static const Quaternion& identity();
    static const Quaternion& zero();
    bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }

    static void createFromRotationMatrix(const Mat4& m, Quaternion* dst);
    static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst);

    void set(float xx, float yy, float zz, float ww) {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
    void set(const Mat4& m) { createFromRotationMatrix(m, this); }
    void set(const Vec3& axis, float angle) { createFromAxisAngle(axis, angle, this); }
    void setIdentity() { *this = Quaternion(); }

    void conjugate() {
        x = -x;
        y = -y;
        z = -z;
    }
    Quaternion getConjugated() const { return Quaternion(-x, -y, -z, w); }
    // Inverts in place; false (and unchanged) for the zero quaternion.
    bool inverse();
    Quaternion getInversed() const {
        Quaternion q(*this);
        q.inverse();
        return q;
    }

    // this = this * q: the rotation q followed by this one.
    void multiply(const Quaternion& q) { multiply(*this, q, this); }
    static void multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst);

    // Scales to unit length; the zero quaternion is left as it is.
    void normalize();
    Quaternion getNormalized() const {
        Quaternion q(*this);
        q.normalize();
        return q;
    }

    // Writes the unit rotation axis and returns the angle in radians.
    float toAxisAngle(Vec3* axis) const;

    // Component-wise interpolation (not normalised); t = 0 gives q1, t = 1 gives q2.
    static void lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
    // Constant-speed interpolation along the shorter arc between two unit quaternions.
    static void slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
    // Spherical cubic interpolation through the control quaternions s1 and s2.
    static void squad(const Quaternion& q1, const Quaternion& q2, const Quaternion& s1, const Quaternion& s2,
                      float t, Quaternion* dst);

    Quaternion operator*(const Quaternion& q) const {
        Quaternion r;
        multiply(*this, q, &r);
        return r;
    }
    Quaternion& operator*=(const Quaternion& q) {
        multiply(q);
        return *this;
    }
    // v rotated by this (unit) quaternion.
    Vec3 operator*(const Vec3& v) const;
    bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternion& q) const { return !(*this == q); }

    static const Quaternion ZERO;
};

NS_CC_END
