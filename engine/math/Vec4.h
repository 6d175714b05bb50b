// Four-component float vector (homogeneous points and colours).
#pragma once

#include <cmath>

#include "math/MathUtil.h"

NS_CC_BEGIN

class Vec4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Treated like the other three throughout: it counts in lengths, dot products, scaling and
    // comparisons, and no method divides by it.
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // The array must hold at least four floats; nothing here checks it.
    explicit Vec4(const float* array) : x(array[0]), y(array[1]), z(array[2]), w(array[3]) {}
    // The vector from p1 to p2.
    Vec4(const Vec4& p1, const Vec4& p2) : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z), w(p2.w - p1.w) {}

    // Colour 0xRRGGBBAA as components in 0..1.
    static Vec4 fromColor(unsigned int color) {
        // Red sits in the top byte and alpha in the lowest: 0x336699FF gives (0.2, 0.4, 0.6, 1). A
        // colour without an alpha byte would have its channels read one place off.
        return Vec4(((color >> 24) & 0xff) / 255.0f, ((color >> 16) & 0xff) / 255.0f,
                    ((color >> 8) & 0xff) / 255.0f, (color & 0xff) / 255.0f);
    }

    void set(float xx, float yy, float zz, float ww) {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
    void set(const float* array) {
        x = array[0];
        y = array[1];
        z = array[2];
        w = array[3];
    }
    void set(const Vec4& v) { *this = v; }

    // Exact comparison with no tolerance, so a tiny rounding remainder makes this false.
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f && w == 1.0f; }

    void add(const Vec4& v) { *this += v; }
    void subtract(const Vec4& v) { *this -= v; }
    void scale(float s) { *this *= s; }
    void negate() {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }
    // The sum is complete before dst is written, so dst may point to v1 or v2. It must not be
    // null.
    static void add(const Vec4& v1, const Vec4& v2, Vec4* dst) { *dst = v1 + v2; }
    static void subtract(const Vec4& v1, const Vec4& v2, Vec4* dst) { *dst = v1 - v2; }

    float dot(const Vec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    static float dot(const Vec4& v1, const Vec4& v2) { return v1.dot(v2); }

    float length() const { return std::sqrt(lengthSquared()); }
    // Saves the square root when lengths are only compared; the other side must be squared as
    // well.
    float lengthSquared() const { return x * x + y * y + z * z + w * w; }
    float distance(const Vec4& v) const { return (*this - v).length(); }
    float distanceSquared(const Vec4& v) const { return (*this - v).lengthSquared(); }

    // Scales to length 1; a zero (or vanishingly short) vector is left as it is.
    void normalize() {
        // w is part of the length, so (0, 0, 3, 4) has length 5 and becomes (0, 0, 0.6, 0.8). This
        // is not the division by w that turns a homogeneous point into a plain one.
        float n = lengthSquared();
        if (n == 1.0f) return;
        n = std::sqrt(n);
        // Stops before the reciprocal below would grow out of range for a length near zero.
        if (n < MATH_TOLERANCE) return;
        *this *= 1.0f / n;
    }
    // Works on a copy, so this vector keeps its length; a zero vector comes back as zero.
    Vec4 getNormalized() const {
        Vec4 v(*this);
        v.normalize();
        return v;
    }

    // Limits each component on its own, w included, which can change the direction.
    void clamp(const Vec4& min, const Vec4& max) {
        x = clampf(x, min.x, max.x);
        y = clampf(y, min.y, max.y);
        z = clampf(z, min.z, max.z);
        w = clampf(w, min.w, max.w);
    }

    Vec4 operator+(const Vec4& v) const { return Vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    Vec4 operator-(const Vec4& v) const { return Vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    Vec4 operator-() const { return Vec4(-x, -y, -z, -w); }
    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
    // No check for zero: dividing by it gives infinities, or NaN for components that are zero.
    Vec4 operator/(float s) const { return Vec4(x / s, y / s, z / s, w / s); }
    Vec4& operator+=(const Vec4& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    Vec4& operator-=(const Vec4& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    Vec4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Vec4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    // Exact comparison; a vector with a NaN component is not even equal to itself.
    bool operator==(const Vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vec4& v) const { return !(*this == v); }

    static const Vec4 ZERO;
    static const Vec4 ONE;
    static const Vec4 UNIT_X;
    static const Vec4 UNIT_Y;
    static const Vec4 UNIT_Z;
    static const Vec4 UNIT_W;
};

inline Vec4 operator*(float s, const Vec4& v) {
    return v * s;
}

NS_CC_END
