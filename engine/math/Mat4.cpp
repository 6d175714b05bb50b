/*
 * Builds, combines, splits and inverts 4x4 transforms for column vectors. Storage runs column by
 * column, while the sixteen-argument set() takes its values row by row. The static builders either
 * overwrite the whole of dst or leave it alone, as they do when it is null. The rotate, scale and
 * translate members build such a matrix in a temporary and pass it to multiply, which gathers the
 * product in a local buffer, so dst may be the matrix being changed. Determinant and inverse share
 * one set of 2x2 minors, and decompose uses the determinant's sign to detect mirroring.
 */
#include "math/Mat4.h"

#include <cstring>
#include <utility>

#include "math/Quaternion.h"

NS_CC_BEGIN

const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
// Constant arguments to a constexpr constructor make this constant initialisation, so static
// objects in other files can use it whatever the start-up order.
const Mat4 Mat4::IDENTITY(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

Mat4::Mat4(const float* mat) {
    set(mat);
}

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst) {
    createLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z, dst);
}

// The camera's axes become the rows of the rotation part, which makes it the transpose, and so the
// inverse, of the camera's own orientation. up must not be parallel to the line of sight, or the
// first cross product is zero and gives no x axis.
void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                        float upX, float upY, float upZ, Mat4* dst) {
    if (!dst) return;
    const Vec3 eye(eyeX, eyeY, eyeZ);
    // The camera looks down its -z axis.
    Vec3 zaxis = (eye - Vec3(targetX, targetY, targetZ)).getNormalized();
    Vec3 xaxis = Vec3::cross(Vec3(upX, upY, upZ), zaxis).getNormalized();
    // up need not be perpendicular to the view direction: deriving y from z and x gives three axes
    // at right angles.
    Vec3 yaxis = Vec3::cross(zaxis, xaxis).getNormalized();
    // The last element of each row is minus that axis dotted with eye, which brings eye itself to
    // the origin.
    dst->set(xaxis.x, xaxis.y, xaxis.z, -xaxis.dot(eye), yaxis.x, yaxis.y, yaxis.z, -yaxis.dot(eye), zaxis.x,
             zaxis.y, zaxis.z, -zaxis.dot(eye), 0, 0, 0, 1);
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane,
                             Mat4* dst) {
    if (!dst) return;
    const float depth = zFarPlane - zNearPlane;
    // Half the angle, because the frustum opens equally above and below the view axis: 90 degrees
    // gives tan 45 = 1 and so a factor of 1.
    const float divisor = std::tan(MATH_DEG_TO_RAD(fieldOfView) * 0.5f);
    // A flat frustum has no projection: leave dst as it is rather than fill it with infinities.
    if (depth == 0.0f || aspectRatio == 0.0f || std::fabs(divisor) < MATH_TOLERANCE) return;
    const float factor = 1.0f / divisor;
    *dst = ZERO;
    dst->m[0] = factor / aspectRatio;
    dst->m[5] = factor;
    // With near 1 and far 3, m[10] is -2 and m[14] is -3. A point at z = -1 gets -1 / 1 = -1 after
    // the divide by w, and one at z = -3 gets 3 / 3 = 1.
    dst->m[10] = -(zFarPlane + zNearPlane) / depth;
    // Makes the resulting w equal to -z, the depth in front of the camera, so the later divide by
    // w shrinks distant things.
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFarPlane * zNearPlane / depth;
}

void Mat4::createOrthographic(float width, float height, float zNearPlane, float zFarPlane, Mat4* dst) {
    const float halfWidth = width / 2.0f;
    const float halfHeight = height / 2.0f;
    createOrthographicOffCenter(-halfWidth, halfWidth, -halfHeight, halfHeight, zNearPlane, zFarPlane, dst);
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst) {
    if (!dst) return;
    // An empty box has no projection: leave dst as it is rather than fill it with infinities.
    if (right == left || top == bottom || zFarPlane == zNearPlane) return;
    *dst = ZERO;
    // For left 0 and right 800, m[0] is 0.0025 and m[12] is -1, so x = 0 lands on -1 and x = 800
    // on 1.
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    // near - far makes this negative when far exceeds near, which turns the view's -z direction
    // into growing depth.
    dst->m[10] = 2.0f / (zNearPlane - zFarPlane);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
    dst->m[15] = 1.0f;
}

void Mat4::createScale(const Vec3& scale, Mat4* dst) {
    createScale(scale.x, scale.y, scale.z, dst);
}

void Mat4::createScale(float xScale, float yScale, float zScale, Mat4* dst) {
    if (!dst) return;
    *dst = IDENTITY;
    dst->m[0] = xScale;
    dst->m[5] = yScale;
    dst->m[10] = zScale;
}

// q must be of unit length, since nothing here divides by its norm. A quarter turn about z, (0, 0,
// 0.7071, 0.7071), gives zz2 = wz2 = 1, hence the rows (0, -1, 0) and (1, 0, 0).
void Mat4::createRotation(const Quaternion& q, Mat4* dst) {
    if (!dst) return;
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx2 = q.x * x2, yy2 = q.y * y2, zz2 = q.z * z2;
    const float xy2 = q.x * y2, xz2 = q.x * z2, yz2 = q.y * z2;
    const float wx2 = q.w * x2, wy2 = q.w * y2, wz2 = q.w * z2;
    dst->set(1.0f - yy2 - zz2, xy2 - wz2, xz2 + wy2, 0.0f, xy2 + wz2, 1.0f - xx2 - zz2, yz2 - wx2, 0.0f,
             xz2 - wy2, yz2 + wx2, 1.0f - xx2 - yy2, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

// Rodrigues' formula: t weights the part along the axis and s the part perpendicular to it. The
// axis is normalised first because any other length would add scaling.
void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst) {
    if (!dst) return;
    const Vec3 n = axis.getNormalized();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    dst->set(c + t * n.x * n.x, t * n.x * n.y - s * n.z, t * n.x * n.z + s * n.y, 0.0f, //
             t * n.x * n.y + s * n.z, c + t * n.y * n.y, t * n.y * n.z - s * n.x, 0.0f, //
             t * n.x * n.z - s * n.y, t * n.y * n.z + s * n.x, c + t * n.z * n.z, 0.0f, //
             0.0f, 0.0f, 0.0f, 1.0f);
}

void Mat4::createRotationX(float angle, Mat4* dst) {
    if (!dst) return;
    const float c = std::cos(angle), s = std::sin(angle);
    dst->set(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

void Mat4::createRotationY(float angle, Mat4* dst) {
    if (!dst) return;
    const float c = std::cos(angle), s = std::sin(angle);
    // The minus sign sits below the diagonal here, unlike for X and Z, because a positive turn
    // about y carries +z towards +x.
    dst->set(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}

void Mat4::createRotationZ(float angle, Mat4* dst) {
    if (!dst) return;
    const float c = std::cos(angle), s = std::sin(angle);
    // At 90 degrees the first column is (0, 1, 0), so +x turns to +y.
    dst->set(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

void Mat4::createTranslation(const Vec3& translation, Mat4* dst) {
    createTranslation(translation.x, translation.y, translation.z, dst);
}

void Mat4::createTranslation(float xTranslation, float yTranslation, float zTranslation, Mat4* dst) {
    if (!dst) return;
    *dst = IDENTITY;
    dst->m[12] = xTranslation;
    dst->m[13] = yTranslation;
    dst->m[14] = zTranslation;
}

void Mat4::add(float scalar, Mat4* dst) const {
    for (int i = 0; i < 16; ++i)
        dst->m[i] = m[i] + scalar;
}

void Mat4::add(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    for (int i = 0; i < 16; ++i)
        dst->m[i] = m1.m[i] + m2.m[i];
}

// Reads the columns as scaled axes: their lengths are the scale, and what remains after dividing
// is the rotation. The columns must be at right angles, as shear has no place in the result.
// Without a rotation output it returns true even for a zero scale.
bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    if (translation) translation->set(m[12], m[13], m[14]);
    if (!scale && !rotation) return true;

    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    const float scaleX = xaxis.length();
    const float scaleY = yaxis.length();
    float scaleZ = zaxis.length();
    // A mirror shows as a negative z scale, so that what is left is a proper rotation.
    if (determinant() < 0.0f) scaleZ = -scaleZ;
    // Written before the zero check, so the caller gets the scale even when the rotation fails.
    if (scale) scale->set(scaleX, scaleY, scaleZ);
    if (!rotation) return true;

    // Dividing by such a length would lose the axis direction; rotation is left untouched.
    if (std::fabs(scaleX) < MATH_TOLERANCE || std::fabs(scaleY) < MATH_TOLERANCE ||
        std::fabs(scaleZ) < MATH_TOLERANCE)
        return false;
    xaxis /= scaleX;
    yaxis /= scaleY;
    // A negative scaleZ flips this axis. For diag(-1, 1, 1) the scale is (1, 1, -1) and the
    // rotation diag(-1, 1, -1), a half turn about y.
    zaxis /= scaleZ;

    // Rows r, columns c of the rotation: column c is the c-th axis.
    const float r00 = xaxis.x, r10 = xaxis.y, r20 = xaxis.z;
    const float r01 = yaxis.x, r11 = yaxis.y, r21 = yaxis.z;
    const float r02 = zaxis.x, r12 = zaxis.y, r22 = zaxis.z;
    const float trace = r00 + r11 + r22;
    Quaternion q;
    // The trace is 4w² - 1, so here w is large enough to divide by. The other branches start from
    // the largest of x, y and z instead, which keeps the divisor away from zero.
    if (trace > 0.0f) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q.set((r21 - r12) * s, (r02 - r20) * s, (r10 - r01) * s, 0.25f / s);
    } else if (r00 > r11 && r00 > r22) {
        // A half turn about x has r00 = 1 and r11 = r22 = -1, so s = 4 and q = (1, 0, 0, 0).
        const float s = 2.0f * std::sqrt(1.0f + r00 - r11 - r22);
        q.set(0.25f * s, (r01 + r10) / s, (r02 + r20) / s, (r21 - r12) / s);
    } else if (r11 > r22) {
        const float s = 2.0f * std::sqrt(1.0f + r11 - r00 - r22);
        q.set((r01 + r10) / s, 0.25f * s, (r12 + r21) / s, (r02 - r20) / s);
    } else {
        const float s = 2.0f * std::sqrt(1.0f + r22 - r00 - r11);
        q.set((r02 + r20) / s, (r12 + r21) / s, 0.25f * s, (r10 - r01) / s);
    }
    // Removes the length error left by rounding in the square roots and divisions.
    q.normalize();
    *rotation = q;
    return true;
}

// 2x2 minors of the upper two rows (a) and the lower two rows (b), shared by determinant and inverse.
namespace {
// Each minor is used several times in the inverse, so computing the twelve once saves repeating
// the products. It copies values, so it stays valid while the matrix changes.
struct Minors {
    float a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5;
    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]),
          b5(m[10] * m[15] - m[11] * m[14]) {}
    // Laplace expansion by pairs of rows: each a minor multiplies the b minor built from the two
    // other indices.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};
} // namespace

float Mat4::determinant() const {
    return Minors(m).determinant();
}

// Computes the adjugate and divides it by the determinant.
bool Mat4::inverse() {
    const Minors k(m);
    const float det = k.determinant();
    // Also refuses NaN.
    if (!(std::fabs(det) > MATH_TOLERANCE)) return false;
    // A separate array is needed because the entries still read m; writing in place would corrupt
    // the later ones.
    float inv[16] = {
        m[5] * k.b5 - m[6] * k.b4 + m[7] * k.b3,     -m[1] * k.b5 + m[2] * k.b4 - m[3] * k.b3,
        m[13] * k.a5 - m[14] * k.a4 + m[15] * k.a3,  -m[9] * k.a5 + m[10] * k.a4 - m[11] * k.a3,
        -m[4] * k.b5 + m[6] * k.b2 - m[7] * k.b1,    m[0] * k.b5 - m[2] * k.b2 + m[3] * k.b1,
        -m[12] * k.a5 + m[14] * k.a2 - m[15] * k.a1, m[8] * k.a5 - m[10] * k.a2 + m[11] * k.a1,
        m[4] * k.b4 - m[5] * k.b2 + m[7] * k.b0,     -m[0] * k.b4 + m[1] * k.b2 - m[3] * k.b0,
        m[12] * k.a4 - m[13] * k.a2 + m[15] * k.a0,  -m[8] * k.a4 + m[9] * k.a2 - m[11] * k.a0,
        -m[4] * k.b3 + m[5] * k.b1 - m[6] * k.b0,    m[0] * k.b3 - m[1] * k.b1 + m[2] * k.b0,
        -m[12] * k.a3 + m[13] * k.a1 - m[14] * k.a0, m[8] * k.a3 - m[9] * k.a1 + m[10] * k.a0,
    };
    const float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        m[i] = inv[i] * invDet;
    return true;
}

// Exact comparison, so a matrix that returns to the identity only up to rounding gives false.
bool Mat4::isIdentity() const {
    return *this == IDENTITY;
}

void Mat4::multiply(const Mat4& mat, float scalar, Mat4* dst) {
    for (int i = 0; i < 16; ++i)
        dst->m[i] = mat.m[i] * scalar;
}

// Gives m1 * m2, so m2 acts first on a column vector.
void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    float product[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Row r of m1 steps through memory by 4, while column c of m2 is contiguous.
            product[c * 4 + r] = m1.m[r] * m2.m[c * 4] + m1.m[4 + r] * m2.m[c * 4 + 1] +
                                 m1.m[8 + r] * m2.m[c * 4 + 2] + m1.m[12 + r] * m2.m[c * 4 + 3];
        }
    }
    std::memcpy(dst->m, product, sizeof(product));
}

void Mat4::negate() {
    for (float& v : m)
        v = -v;
}

void Mat4::rotate(const Quaternion& q, Mat4* dst) const {
    Mat4 r;
    createRotation(q, &r);
    multiply(*this, r, dst);
}

void Mat4::rotate(const Vec3& axis, float angle, Mat4* dst) const {
    Mat4 r;
    createRotation(axis, angle, &r);
    multiply(*this, r, dst);
}

void Mat4::rotateX(float angle, Mat4* dst) const {
    Mat4 r;
    createRotationX(angle, &r);
    multiply(*this, r, dst);
}

void Mat4::rotateY(float angle, Mat4* dst) const {
    Mat4 r;
    createRotationY(angle, &r);
    multiply(*this, r, dst);
}

void Mat4::rotateZ(float angle, Mat4* dst) const {
    Mat4 r;
    createRotationZ(angle, &r);
    multiply(*this, r, dst);
}

void Mat4::scale(float xScale, float yScale, float zScale, Mat4* dst) const {
    Mat4 s;
    createScale(xScale, yScale, zScale, &s);
    multiply(*this, s, dst);
}

void Mat4::translate(float x, float y, float z, Mat4* dst) const {
    Mat4 t;
    createTranslation(x, y, z, &t);
    multiply(*this, t, dst);
}

void Mat4::set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
               float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44) {
    *this = Mat4(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
}

// Copies the order as it stands: sixteen floats listed row by row would arrive transposed.
void Mat4::set(const float* mat) {
    std::memcpy(m, mat, sizeof(m));
}

void Mat4::subtract(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    for (int i = 0; i < 16; ++i)
        dst->m[i] = m1.m[i] - m2.m[i];
}

// The fourth component is dropped without a divide, so a projection matrix yields undivided x, y
// and z.
void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const {
    dst->set(x * m[0] + y * m[4] + z * m[8] + w * m[12], x * m[1] + y * m[5] + z * m[9] + w * m[13],
             x * m[2] + y * m[6] + z * m[10] + w * m[14]);
}

// All four sums are computed before set() runs, so dst may point to v.
void Mat4::transformVector(const Vec4& v, Vec4* dst) const {
    dst->set(v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12],
             v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
             v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
             v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]);
}

void Mat4::transpose() {
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(m[c * 4 + r], m[r * 4 + c]);
}

// No tolerance: 0 equals -0, and a matrix holding a NaN is unequal even to itself.
bool Mat4::operator==(const Mat4& mat) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != mat.m[i]) return false;
    return true;
}

NS_CC_END
