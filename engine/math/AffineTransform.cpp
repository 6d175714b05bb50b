/*
 * Builds, combines, inverts and applies 2D affine transforms, and converts them to and from 4x4
 * matrices. The functions keep no state: each modifier returns a new transform made by
 * AffineTransformMake. Rectangles are transformed corner by corner and then boxed again, because a
 * rotated rectangle is no longer axis-aligned.
 */
#include "math/AffineTransform.h"

#include <algorithm>
#include <cmath>

#include "math/Mat4.h"

NS_CC_BEGIN

const AffineTransform AffineTransform::IDENTITY = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    AffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    return Vec2(t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty);
}

Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t) {
    // The translation is left out, since a size has no position. Results can be negative: a
    // quarter turn (a 0, b 1, c -1, d 0) makes 2 x 1 into -1 x 2.
    return Size(t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height);
}

AffineTransform AffineTransformMakeIdentity() {
    return AffineTransform::IDENTITY;
}

namespace {
// Takes the corners in any order, because a rotation or flip changes which of them is the lowest
// or leftmost.
Rect boundsOf(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3) {
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
} // namespace

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    const float l = rect.getMinX(), r = rect.getMaxX(), b = rect.getMinY(), top = rect.getMaxY();
    return boundsOf(PointApplyAffineTransform(Vec2(l, b), t), PointApplyAffineTransform(Vec2(r, b), t),
                    PointApplyAffineTransform(Vec2(l, top), t), PointApplyAffineTransform(Vec2(r, top), t));
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform) {
    const float l = rect.getMinX(), r = rect.getMaxX(), b = rect.getMinY(), top = rect.getMaxY();
    return boundsOf(PointApplyTransform(Vec2(l, b), transform), PointApplyTransform(Vec2(r, b), transform),
                    PointApplyTransform(Vec2(l, top), transform),
                    PointApplyTransform(Vec2(r, top), transform));
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform) {
    // The point lies in the z = 0 plane, and the z that comes out is dropped.
    Vec3 p(point.x, point.y, 0.0f);
    transform.transformPoint(&p);
    return Vec2(p.x, p.y);
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty) {
    // The offset goes through t's own axes: with t scaling by 2, a translation by 3 moves the
    // result by 6.
    return AffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float anAngle) {
    const float s = std::sin(anAngle);
    const float c = std::cos(anAngle);
    // The same as joining the rotation (c, s, -s, c) with t in front. The rotation has no offset
    // of its own, so t's translation stays.
    return AffineTransformMake(t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s,
                               t.tx, t.ty);
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy) {
    // The scaling happens before t, so t's translation is not scaled.
    return AffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

// The order matters: moving by 1 and then scaling by 2 gives tx = 2, while scaling first and then
// moving gives tx = 1.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    return AffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                               t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                               t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2) {
    // An exact comparison without tolerance, so transforms that reach the same result by different
    // steps may differ through rounding.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
    const float det = t.a * t.d - t.b * t.c;
    // A zero determinant means the plane collapses to a line or point and can't be undone. The
    // result doesn't tell that case apart, so a caller that cares must test for it.
    if (det == 0.0f || !std::isfinite(det)) return t;
    const float inv = 1.0f / det;
    // For a scale of 2 with tx = 6 the determinant is 4, which gives a = 0.5 and tx = -3: 1 maps
    // to 8, and 8 * 0.5 - 3 is 1 again.
    return AffineTransformMake(inv * t.d, -inv * t.b, -inv * t.c, inv * t.a, inv * (t.c * t.ty - t.d * t.tx),
                               inv * (t.b * t.tx - t.a * t.ty));
}

// Reads just the x and y rows of columns 0, 1 and 3; whatever the matrix does with z is lost.
void GLToCGAffine(const float* m, AffineTransform* t) {
    t->a = m[0];
    t->c = m[4];
    t->tx = m[12];
    t->b = m[1];
    t->d = m[5];
    t->ty = m[13];
}

// Writes all 16 elements, so m needs no preparation. The ones at 10 and 15 keep z and w as they
// are.
void CGAffineToGL(const AffineTransform& t, float* m) {
    m[2] = m[3] = m[6] = m[7] = m[8] = m[9] = m[11] = m[14] = 0.0f;
    m[10] = m[15] = 1.0f;
    m[0] = t.a;
    m[4] = t.c;
    m[12] = t.tx;
    m[1] = t.b;
    m[5] = t.d;
    m[13] = t.ty;
}

NS_CC_END
