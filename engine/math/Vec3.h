// Three-component float vector.
#pragma once

#include <cmath>

#include "math/MathUtil.h"

NS_CC_BEGIN

class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    // The array must hold at least three floats; nothing here checks it.
    explicit Vec3(const float* array) : x(array[0]), y(array[1]), z(array[2]) {}
    // The vector from p1 to p2.
    Vec3(const Vec3& p1, const Vec3& p2) : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z) {}

    // Colour 0xRRGGBB as components in 0..1.
    static Vec3 fromColor(unsigned int color) {
        // 0xFF8000 gives (1, 128/255, 0), about (1, 0.502, 0). Bits above the lowest 24 are masked
        // away.
        return Vec3(((color >> 16) & 0xff) / 255.0f, ((color >> 8) & 0xff) / 255.0f, (color & 0xff) / 255.0f);
    }

    void set(float xx, float yy, float zz) {
        x = xx;
        y = yy;
        z = zz;
    }
    void set(const float* array) {
        x = array[0];
        y = array[1];
        z = array[2];
    }
    void set(const Vec3& v) { *this = v; }
    void setZero() { x = y = z = 0.0f; }

    // Exact comparison, unlike equals: a component of 1e-20 already makes this false.
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f; }

    void add(const Vec3& v) { *this += v; }
    void add(float xx, float yy, float zz) {
        x += xx;
        y += yy;
        z += zz;
    }
    void subtract(const Vec3& v) { *this -= v; }
    void scale(float s) { *this *= s; }
    void negate() {
        x = -x;
        y = -y;
        z = -z;
    }
    // The sum is complete before dst is written, so dst may point to v1 or v2. It must not be
    // null.
    static void add(const Vec3& v1, const Vec3& v2, Vec3* dst) { *dst = v1 + v2; }
    static void subtract(const Vec3& v1, const Vec3& v2, Vec3* dst) { *dst = v1 - v2; }

    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    static float dot(const Vec3& v1, const Vec3& v2) { return v1.dot(v2); }
    // The static overload returns a new vector, so all three old components are read before any is
    // replaced.
    void cross(const Vec3& v) { *this = cross(*this, v); }
    // The order of the operands matters: UNIT_X by UNIT_Y gives UNIT_Z, and swapping them gives
    // its negative. Parallel vectors give zero.
    static Vec3 cross(const Vec3& v1, const Vec3& v2) {
        return Vec3(v1.y * v2.z - v1.z * v2.y, v1.z * v2.x - v1.x * v2.z, v1.x * v2.y - v1.y * v2.x);
    }
    static void cross(const Vec3& v1, const Vec3& v2, Vec3* dst) { *dst = cross(v1, v2); }
    // Unsigned angle in radians between two vectors.
    static float angle(const Vec3& v1, const Vec3& v2) {
        // The cross product's length and the dot product carry the same factor |v1||v2|, which
        // atan2 cancels, so the inputs need not be normalized. The length is never negative, which
        // keeps the result in 0..pi.
        return std::atan2(cross(v1, v2).length(), v1.dot(v2));
    }

    float length() const { return std::sqrt(lengthSquared()); }
    // Saves the square root; enough for comparing lengths, provided the other side is squared too.
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const Vec3& v) const { return (*this - v).length(); }
    float distanceSquared(const Vec3& v) const { return (*this - v).lengthSquared(); }

    // Scales to length 1; a zero (or vanishingly short) vector is left as it is.
    void normalize() {
        float n = lengthSquared();
        // Tests the squared length, which is 1 exactly when the length is 1, so unit vectors skip
        // the root.
        if (n == 1.0f) return;
        n = std::sqrt(n);
        // Dividing by a length this close to zero would blow the components up or give infinity.
        if (n < MATH_TOLERANCE) return;
        *this *= 1.0f / n;
    }
    Vec3 getNormalized() const {
        Vec3 v(*this);
        v.normalize();
        return v;
    }

    // alpha is not limited to 0..1: 0.25 between 0 and 8 gives 2, while 1.5 runs past the target
    // to 12.
    Vec3 lerp(const Vec3& target, float alpha) const { return *this * (1.0f - alpha) + target * alpha; }
    // Each component is limited on its own, so the direction of the vector can change.
    void clamp(const Vec3& min, const Vec3& max) {
        x = clampf(x, min.x, max.x);
        y = clampf(y, min.y, max.y);
        z = clampf(z, min.z, max.z);
    }

    // The tolerance is absolute and applies per component, not to the distance. For large values
    // whose neighbouring floats lie further apart than it, this amounts to exact equality.
    bool equals(const Vec3& v) const {
        return std::fabs(x - v.x) < MATH_EPSILON && std::fabs(y - v.y) < MATH_EPSILON &&
               std::fabs(z - v.z) < MATH_EPSILON;
    }

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    // No check for zero: dividing by it gives infinities, or NaN for components that are zero.
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator+=(const Vec3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Exact comparison; a vector with a NaN component is not even equal to itself.
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

inline Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

NS_CC_END
