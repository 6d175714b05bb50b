/*
 * Defines Vec2's shared constants and does the planar geometry: normalizing, turning, projecting,
 * easing, clamping, and testing lines and segments against each other. isLineIntersect solves for
 * the crossing parameters that isSegmentIntersect and getIntersectPoint use, while isLineOverlap
 * decides collinearity for isLineParallel and isSegmentOverlap. Parallel means a cross product of
 * exactly zero, with no tolerance.
 */
#include "math/Vec2.h"

#include <algorithm>

NS_CC_BEGIN

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

void Vec2::normalize() {
    float n = x * x + y * y;
    // Already unit length: skips the root and the rounding that another scaling would add.
    if (n == 1.0f) return;
    n = std::sqrt(n);
    if (n < MATH_TOLERANCE) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
}

float Vec2::getAngle(const Vec2& other) const {
    Vec2 a = getNormalized();
    Vec2 b = other.getNormalized();
    float angle = std::atan2(a.cross(b), a.dot(b));
    return std::fabs(angle) < FLT_EPSILON ? 0.0f : angle;
}

float Vec2::angle(const Vec2& v1, const Vec2& v2) {
    // atan2 needs only the ratio of its arguments, so neither vector has to be normalized; fabs
    // keeps the result in 0..pi.
    return std::atan2(std::fabs(v1.cross(v2)), v1.dot(v2));
}

void Vec2::rotate(const Vec2& point, float angle) {
    *this = point + (*this - point).rotate(forAngle(angle));
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
    return pivot + (*this - pivot).rotate(forAngle(angle));
}

Vec2 Vec2::project(const Vec2& other) const {
    float len2 = other.lengthSquared();
    if (len2 == 0.0f) return ZERO;
    return other * (dot(other) / len2);
}

void Vec2::smooth(const Vec2& target, float elapsedTime, float responseTime) {
    // Covers elapsed / (elapsed + response) of the remaining way: 1 and 3 give a quarter. With a
    // non-negative response time the share never exceeds 1, so the target is not overshot.
    if (elapsedTime > 0) *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

void Vec2::clamp(const Vec2& min, const Vec2& max) {
    x = clampf(x, min.x, max.x);
    y = clampf(y, min.y, max.y);
}

void Vec2::clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst) {
    if (!dst) return;
    *dst = v;
    dst->clamp(min, max);
}

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* s, float* t) {
    if (A == B || C == D) return false;
    const Vec2 ab = B - A;
    const Vec2 cd = D - C;
    // Crossing A + s ab = C + t cd with cd removes t, and crossing it with ab removes s; both
    // results share this divisor.
    const float denom = ab.cross(cd);
    if (denom == 0.0f) return false;
    const Vec2 ac = C - A;
    if (s) *s = ac.cross(cd) / denom;
    if (t) *t = ac.cross(ab) / denom;
    return true;
}

bool Vec2::isLineOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
    if (A == B || C == D) return false;
    const Vec2 ab = B - A;
    // Collinear needs both: the directions are parallel, and C lies on the line through A and B.
    return ab.cross(D - C) == 0.0f && ab.cross(C - A) == 0.0f;
}

bool Vec2::isLineParallel(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
    if (A == B || C == D) return false;
    return (B - A).cross(D - C) == 0.0f && !isLineOverlap(A, B, C, D);
}

bool Vec2::isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
    float s = 0.0f, t = 0.0f;
    return isLineIntersect(A, B, C, D, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

bool Vec2::isSegmentOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, Vec2* start,
                            Vec2* end) {
    if (!isLineOverlap(A, B, C, D)) return false;
    // Positions of C and D along AB, where A is 0 and B is 1.
    const Vec2 ab = B - A;
    const float len2 = ab.lengthSquared();
    const float tc = (C - A).dot(ab) / len2;
    const float td = (D - A).dot(ab) / len2;
    // C and D may come in either order, so they are sorted before being cut to AB's range 0..1.
    // With tc = 1.5 and td = 0.5 the shared part is 0.5..1.
    const float lo = std::max(0.0f, std::min(tc, td));
    const float hi = std::min(1.0f, std::max(tc, td));
    // Equal bounds pass: segments that touch in one point overlap, and start equals end.
    if (lo > hi) return false;
    if (start) *start = A + ab * lo;
    if (end) *end = A + ab * hi;
    return true;
}

Vec2 Vec2::getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
    float s = 0.0f, t = 0.0f;
    if (isLineIntersect(A, B, C, D, &s, &t)) return A + (B - A) * s;
    return ZERO;
}

NS_CC_END
