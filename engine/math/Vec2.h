// Two-component float vector; also the engine's point type.
#pragma once

#include <cmath>

#include "math/MathUtil.h"

NS_CC_BEGIN

class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}
    explicit Vec2(const float* array) : x(array[0]), y(array[1]) {}
    // The vector from p1 to p2.
    Vec2(const Vec2& p1, const Vec2& p2) : x(p2.x - p1.x), y(p2.y - p1.y) {}

    void set(float xx, float yy) {
        x = xx;
        y = yy;
    }
    void set(const float* array) {
        x = array[0];
        y = array[1];
    }
    void set(const Vec2& v) { *this = v; }
    void set(const Vec2& p1, const Vec2& p2) { *this = Vec2(p1, p2); }
    void setPoint(float xx, float yy) { set(xx, yy); }
    void setZero() { x = y = 0.0f; }

    bool isZero() const { return x == 0.0f && y == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f; }

    void add(const Vec2& v) {
        x += v.x;
        y += v.y;
    }
    void subtract(const Vec2& v) {
        x -= v.x;
        y -= v.y;
    }
    void scale(float s) {
        x *= s;
        y *= s;
    }
    void scale(const Vec2& s) {
        x *= s.x;
        y *= s.y;
    }
    void negate() {
        x = -x;
        y = -y;
    }
    static void add(const Vec2& v1, const Vec2& v2, Vec2* dst) { *dst = Vec2(v1.x + v2.x, v1.y + v2.y); }
    static void subtract(const Vec2& v1, const Vec2& v2, Vec2* dst) { *dst = Vec2(v1.x - v2.x, v1.y - v2.y); }

    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    static float dot(const Vec2& v1, const Vec2& v2) { return v1.dot(v2); }
    // z of the 3D cross product: positive when v lies counter-clockwise of this vector.
    float cross(const Vec2& v) const { return x * v.y - y * v.x; }

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float getLength() const { return length(); }
    float getLengthSq() const { return lengthSquared(); }
    float distance(const Vec2& v) const { return (*this - v).length(); }
    float distanceSquared(const Vec2& v) const { return (*this - v).lengthSquared(); }
    float getDistance(const Vec2& v) const { return distance(v); }
    float getDistanceSq(const Vec2& v) const { return distanceSquared(v); }

    // Scales to length 1; a zero (or vanishingly short) vector is left as it is.
    void normalize();
    Vec2 getNormalized() const {
        Vec2 v(*this);
        v.normalize();
        return v;
    }

    // Angle of the vector from the x axis, atan2(y, x), in radians.
    float getAngle() const { return std::atan2(y, x); }
    // Signed angle in radians from this vector to other (counter-clockwise positive); 0 if either is zero.
    float getAngle(const Vec2& other) const;
    // Unsigned angle in radians between two vectors.
    static float angle(const Vec2& v1, const Vec2& v2);

    // Complex multiplication: rotates this vector by the angle of other and scales it by its length.
    Vec2 rotate(const Vec2& other) const {
        return Vec2(x * other.x - y * other.y, x * other.y + y * other.x);
    }
    // The inverse of rotate for a unit vector.
    Vec2 unrotate(const Vec2& other) const {
        return Vec2(x * other.x + y * other.y, y * other.x - x * other.y);
    }
    // Turns this point about point by angle radians, counter-clockwise.
    void rotate(const Vec2& point, float angle);
    // This point turned about pivot by angle radians, counter-clockwise.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
    static Vec2 forAngle(float a) { return Vec2(std::cos(a), std::sin(a)); }
    static float toAngle(const Vec2& v) { return v.getAngle(); }

    // Turned a quarter counter-clockwise / clockwise.
    Vec2 getPerp() const { return Vec2(-y, x); }
    Vec2 getRPerp() const { return Vec2(y, -x); }
    // Projection of this vector onto other (zero when other is zero).
    Vec2 project(const Vec2& other) const;
    Vec2 lerp(const Vec2& other, float alpha) const { return *this * (1.0f - alpha) + other * alpha; }
    Vec2 getMidpoint(const Vec2& other) const { return Vec2((x + other.x) * 0.5f, (y + other.y) * 0.5f); }
    Vec2 midpoint(const Vec2& other) const { return getMidpoint(other); }
    void smooth(const Vec2& target, float elapsedTime, float responseTime);

    void clamp(const Vec2& min, const Vec2& max);
    static void clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst);
    Vec2 getClampPoint(const Vec2& min, const Vec2& max) const {
        Vec2 v(*this);
        v.clamp(min, max);
        return v;
    }

    bool equals(const Vec2& target) const {
        return std::fabs(x - target.x) < FLT_EPSILON && std::fabs(y - target.y) < FLT_EPSILON;
    }
    bool fuzzyEquals(const Vec2& target, float variance) const {
        return std::fabs(x - target.x) <= variance && std::fabs(y - target.y) <= variance;
    }

    // Lines AB and CD. On success s and t are the parameters of the crossing point P on each:
    // P = A + s (B - A) = C + t (D - C). False when a line is a single point or the lines are parallel.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                                float* s = nullptr, float* t = nullptr);
    // Parallel and distinct (collinear lines are overlapping, not parallel).
    static bool isLineParallel(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
    // The same line.
    static bool isLineOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
    // Segments AB and CD cross; touching end points count.
    static bool isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
    // Collinear segments that share at least one point; start and end receive the shared part.
    static bool isSegmentOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                                 Vec2* start = nullptr, Vec2* end = nullptr);
    // The crossing point of lines AB and CD, or ZERO when they do not cross.
    static Vec2 getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }
    // Orders by x, then y (for use as a map key).
    bool operator<(const Vec2& v) const { return x == v.x ? y < v.y : x < v.x; }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

typedef Vec2 Point;

NS_CC_END
