/*
 * Creates, combines and interpolates rotation quaternions. Conversion from a matrix is left to
 * Mat4::decompose, while products and blends work directly on the four components. The blends
 * share one helper that settles t = 0 and t = 1 exactly, and squad is built from three slerps.
 * Rotating a vector and slerp both expect unit quaternions.
 */
#include "math/Quaternion.h"

#include "math/Mat4.h"

NS_CC_BEGIN

const Quaternion Quaternion::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

Quaternion::Quaternion(const Mat4& m) {
    createFromRotationMatrix(m, this);
}

Quaternion::Quaternion(const Vec3& axis, float angle) {
    createFromAxisAngle(axis, angle, this);
}

// A function-local static, so the reference stays valid for callers to keep.
const Quaternion& Quaternion::identity() {
    static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
    return value;
}

const Quaternion& Quaternion::zero() {
    static const Quaternion value(0.0f, 0.0f, 0.0f, 0.0f);
    return value;
}

void Quaternion::createFromRotationMatrix(const Mat4& m, Quaternion* dst) {
    if (!dst) return;
    // decompose leaves dst unwritten when a scale is zero, so the identity stands in for a
    // rotation that cannot be recovered.
    if (!m.decompose(nullptr, dst, nullptr)) *dst = Quaternion();
}

void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst) {
    if (!dst) return;
    // Rotating a vector applies the quaternion twice, hence half the angle: a half turn about z
    // gives (0, 0, 1, 0).
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    Vec3 n = axis.getNormalized();
    *dst = Quaternion(n.x * s, n.y * s, n.z * s, std::cos(half));
}

bool Quaternion::inverse() {
    const float n = x * x + y * y + z * z + w * w;
    // At unit length the conjugate is already the inverse, so no division or rounding is needed.
    if (n == 1.0f) {
        conjugate();
        return true;
    }
    if (n < MATH_TOLERANCE) return false;
    // Divides by the squared length: (0, 0, 0, 2) has n = 4 and becomes (0, 0, 0, 0.5).
    const float inv = 1.0f / n;
    set(-x * inv, -y * inv, -z * inv, w * inv);
    return true;
}

// Hamilton product, with q2 acting first on a vector. The locals let dst be q1 or q2.
void Quaternion::multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst) {
    if (!dst) return;
    const float rx = q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y;
    const float ry = q1.w * q2.y - q1.x * q2.z + q1.y * q2.w + q1.z * q2.x;
    const float rz = q1.w * q2.z + q1.x * q2.y - q1.y * q2.x + q1.z * q2.w;
    const float rw = q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z;
    dst->set(rx, ry, rz, rw);
}

void Quaternion::normalize() {
    float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f) return;
    n = std::sqrt(n);
    if (n < MATH_TOLERANCE) return;
    n = 1.0f / n;
    set(x * n, y * n, z * n, w * n);
}

float Quaternion::toAxisAngle(Vec3* axis) const {
    Quaternion q = getNormalized();
    // Keep the angle in [0, pi] by flipping to the equivalent quaternion with w >= 0.
    if (q.w < 0.0f) q = Quaternion(-q.x, -q.y, -q.z, -q.w);
    // Rounding can push w just above 1, where acos would return NaN.
    const float w = clampf(q.w, -1.0f, 1.0f);
    if (axis) {
        axis->set(q.x, q.y, q.z);
        axis->normalize();
    }
    return 2.0f * std::acos(w);
}

namespace {
// The ends of a blend are exactly the given quaternions.
bool endOfBlend(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
    if (t == 0.0f)
        *dst = q1;
    else if (t == 1.0f)
        *dst = q2;
    else
        return false;
    return true;
}
} // namespace

// Takes no account of q and -q being the same rotation, so inputs in opposite hemispheres blend
// the long way.
void Quaternion::lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
    if (!dst || endOfBlend(q1, q2, t, dst)) return;
    const float t1 = 1.0f - t;
    dst->set(t1 * q1.x + t * q2.x, t1 * q1.y + t * q2.y, t1 * q1.z + t * q2.z, t1 * q1.w + t * q2.w);
}

void Quaternion::slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
    if (!dst || endOfBlend(q1, q2, t, dst)) return;
    float cosOmega = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    // q and -q are the same rotation: go the short way round.
    float sign = 1.0f;
    if (cosOmega < 0.0f) {
        cosOmega = -cosOmega;
        sign = -1.0f;
    }
    float k1, k2;
    // Also keeps sinOmega, the divisor below, away from zero.
    if (cosOmega > 1.0f - MATH_EPSILON * 10.0f) {
        // Nearly the same rotation: the arc is a straight line.
        k1 = 1.0f - t;
        k2 = t;
    } else {
        const float omega = std::acos(cosOmega);
        const float sinOmega = std::sin(omega);
        // For cosOmega = 0 and t = 0.5 both weights are sin 45 / sin 90 = 0.7071.
        k1 = std::sin((1.0f - t) * omega) / sinOmega;
        k2 = std::sin(t * omega) / sinOmega;
    }
    k2 *= sign;
    dst->set(k1 * q1.x + k2 * q2.x, k1 * q1.y + k2 * q2.y, k1 * q1.z + k2 * q2.z, k1 * q1.w + k2 * q2.w);
    dst->normalize();
}

void Quaternion::squad(const Quaternion& q1, const Quaternion& q2, const Quaternion& s1, const Quaternion& s2,
                       float t, Quaternion* dst) {
    if (!dst) return;
    Quaternion a, b;
    slerp(q1, q2, t, &a);
    slerp(s1, s2, t, &b);
    // The weight is 0 at both ends, giving exactly q1 or q2, and peaks at 0.5 when t = 0.5.
    slerp(a, b, 2.0f * t * (1.0f - t), dst);
}

Vec3 Quaternion::operator*(const Vec3& v) const {
    // v + 2 q x (q x v + w v), with q the vector part.
    const Vec3 q(x, y, z);
    const Vec3 uv = Vec3::cross(q, v);
    const Vec3 uuv = Vec3::cross(q, uv);
    // A quarter turn about z on (1, 0, 0): uv * w is (0, 0.5, 0) and uuv is (-0.5, 0, 0), giving
    // (0, 1, 0).
    return v + (uv * w + uuv) * 2.0f;
}

NS_CC_END
