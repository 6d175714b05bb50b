// 4x4 float matrix, column-major like OpenGL: m[12], m[13], m[14] hold the translation.
#pragma once

#include "math/Vec3.h"
#include "math/Vec4.h"

NS_CC_BEGIN

class Quaternion;

class Mat4 {
public:
    float m[16];

    // The identity.
    constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    // Elements given row by row (m11 is row 1, column 1), stored column-major.
    constexpr Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                   float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
        : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44} {}
    // Sixteen floats in column-major order.
    explicit Mat4(const float* mat);

    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                             float upX, float upY, float upZ, Mat4* dst);
    // Field of view in degrees along y.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane,
                                  Mat4* dst);
    // Centred on the origin.
    static void createOrthographic(float width, float height, float zNearPlane, float zFarPlane, Mat4* dst);
    // Maps left..right, bottom..top, -near..-far to -1..1 on each axis.
    static void createOrthographicOffCenter(float left, float right, float bottom, float top,
                                            float zNearPlane, float zFarPlane, Mat4* dst);
    static void createScale(const Vec3& scale, Mat4* dst);
    static void createScale(float xScale, float yScale, float zScale, Mat4* dst);
    static void createRotation(const Quaternion& quat, Mat4* dst);
    // angle radians about axis, counter-clockwise looking down the axis towards the origin.
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
    static void createRotationX(float angle, Mat4* dst);
    static void createRotationY(float angle, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    static void createTranslation(const Vec3& translation, Mat4* dst);
    static void createTranslation(float xTranslation, float yTranslation, float zTranslation, Mat4* dst);

    void add(float scalar) { add(scalar, this); }
    void add(float scalar, Mat4* dst) const;
    void add(const Mat4& mat) { add(*this, mat, this); }
    static void add(const Mat4& m1, const Mat4& m2, Mat4* dst);

    // Splits into scale, rotation and translation (M = T * R * S); any output may be null.
    // False when a scale is zero, so that no rotation can be recovered.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    float determinant() const;
    void getScale(Vec3* scale) const { decompose(scale, nullptr, nullptr); }
    bool getRotation(Quaternion* rotation) const { return decompose(nullptr, rotation, nullptr); }
    void getTranslation(Vec3* translation) const { translation->set(m[12], m[13], m[14]); }
    void getUpVector(Vec3* dst) const { dst->set(m[4], m[5], m[6]); }
    void getDownVector(Vec3* dst) const { dst->set(-m[4], -m[5], -m[6]); }
    void getLeftVector(Vec3* dst) const { dst->set(-m[0], -m[1], -m[2]); }
    void getRightVector(Vec3* dst) const { dst->set(m[0], m[1], m[2]); }
    void getForwardVector(Vec3* dst) const { dst->set(-m[8], -m[9], -m[10]); }
    void getBackVector(Vec3* dst) const { dst->set(m[8], m[9], m[10]); }

    // Inverts in place; false (and unchanged) when the matrix is singular.
    bool inverse();
    // The inverse, or this matrix unchanged when it is singular.
    Mat4 getInversed() const {
        Mat4 mat(*this);
        mat.inverse();
        return mat;
    }
    bool isIdentity() const;

    void multiply(float scalar) { multiply(*this, scalar, this); }
    void multiply(float scalar, Mat4* dst) const { multiply(*this, scalar, dst); }
    static void multiply(const Mat4& mat, float scalar, Mat4* dst);
    // this = this * mat.
    void multiply(const Mat4& mat) { multiply(*this, mat, this); }
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);

    void negate();
    Mat4 getNegated() const {
        Mat4 mat(*this);
        mat.negate();
        return mat;
    }

    // Each of these post-multiplies: this = this * R (or S, T), so the new step applies first to points.
    void rotate(const Quaternion& q) { rotate(q, this); }
    void rotate(const Quaternion& q, Mat4* dst) const;
    void rotate(const Vec3& axis, float angle) { rotate(axis, angle, this); }
    void rotate(const Vec3& axis, float angle, Mat4* dst) const;
    void rotateX(float angle) { rotateX(angle, this); }
    void rotateX(float angle, Mat4* dst) const;
    void rotateY(float angle) { rotateY(angle, this); }
    void rotateY(float angle, Mat4* dst) const;
    void rotateZ(float angle) { rotateZ(angle, this); }
    void rotateZ(float angle, Mat4* dst) const;
    void scale(float value) { scale(value, value, value, this); }
    void scale(float value, Mat4* dst) const { scale(value, value, value, dst); }
    void scale(float xScale, float yScale, float zScale) { scale(xScale, yScale, zScale, this); }
    void scale(float xScale, float yScale, float zScale, Mat4* dst) const;
    void scale(const Vec3& s) { scale(s.x, s.y, s.z, this); }
    void scale(const Vec3& s, Mat4* dst) const { scale(s.x, s.y, s.z, dst); }
    void translate(float x, float y, float z) { translate(x, y, z, this); }
    void translate(float x, float y, float z, Mat4* dst) const;
    void translate(const Vec3& t) { translate(t.x, t.y, t.z, this); }
    void translate(const Vec3& t, Mat4* dst) const { translate(t.x, t.y, t.z, dst); }

    void set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
             float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    void set(const float* mat);
    void set(const Mat4& mat) { *this = mat; }
    void setIdentity() { *this = IDENTITY; }
    void setZero() { *this = ZERO; }

    void subtract(const Mat4& mat) { subtract(*this, mat, this); }
    static void subtract(const Mat4& m1, const Mat4& m2, Mat4* dst);

    // As a point (w = 1): translation applies.
    void transformPoint(Vec3* point) const { transformVector(point->x, point->y, point->z, 1.0f, point); }
    void transformPoint(const Vec3& point, Vec3* dst) const {
        transformVector(point.x, point.y, point.z, 1.0f, dst);
    }
    // As a direction (w = 0): translation does not apply.
    void transformVector(Vec3* vector) const {
        transformVector(vector->x, vector->y, vector->z, 0.0f, vector);
    }
    void transformVector(const Vec3& vector, Vec3* dst) const {
        transformVector(vector.x, vector.y, vector.z, 0.0f, dst);
    }
    // x, y, z of M (x, y, z, w).
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    void transformVector(Vec4* vector) const { transformVector(*vector, vector); }
    void transformVector(const Vec4& vector, Vec4* dst) const;

    void transpose();
    Mat4 getTransposed() const {
        Mat4 mat(*this);
        mat.transpose();
        return mat;
    }

    Mat4 operator+(const Mat4& mat) const {
        Mat4 r;
        add(*this, mat, &r);
        return r;
    }
    Mat4& operator+=(const Mat4& mat) {
        add(mat);
        return *this;
    }
    Mat4 operator-(const Mat4& mat) const {
        Mat4 r;
        subtract(*this, mat, &r);
        return r;
    }
    Mat4& operator-=(const Mat4& mat) {
        subtract(mat);
        return *this;
    }
    Mat4 operator-() const { return getNegated(); }
    Mat4 operator*(const Mat4& mat) const {
        Mat4 r;
        multiply(*this, mat, &r);
        return r;
    }
    Mat4& operator*=(const Mat4& mat) {
        multiply(mat);
        return *this;
    }
    Mat4 operator+(float scalar) const {
        Mat4 r;
        add(scalar, &r);
        return r;
    }
    Mat4 operator-(float scalar) const { return *this + (-scalar); }
    Mat4 operator*(float scalar) const {
        Mat4 r;
        multiply(*this, scalar, &r);
        return r;
    }
    bool operator==(const Mat4& mat) const;
    bool operator!=(const Mat4& mat) const { return !(*this == mat); }

    static const Mat4 ZERO;
    static const Mat4 IDENTITY;
};

// Directions (w = 0) through the matrix.
inline Vec3 operator*(const Mat4& m, const Vec3& v) {
    Vec3 r;
    m.transformVector(v, &r);
    return r;
}
inline Vec3& operator*=(Vec3& v, const Mat4& m) {
    m.transformVector(&v);
    return v;
}
inline Vec4 operator*(const Mat4& m, const Vec4& v) {
    Vec4 r;
    m.transformVector(v, &r);
    return r;
}
inline Vec4& operator*=(Vec4& v, const Mat4& m) {
    m.transformVector(&v);
    return v;
}

NS_CC_END
