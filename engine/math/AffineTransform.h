// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
#pragma once

#include "math/Geometry.h"

NS_CC_BEGIN

class Mat4;

struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static const AffineTransform IDENTITY;
};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty);

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);

Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t);

AffineTransform AffineTransformMakeIdentity();
// Bounding box of the transformed corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& anAffineTransform);
// Bounding box of the transformed corners, through the x/y part of a 4x4 transform.
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);
Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform);

// Each of these puts the new step before t: points go through the step first, then through t.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
// anAngle in radians, counter-clockwise.
AffineTransform AffineTransformRotate(const AffineTransform& aTransform, float anAngle);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
// t1 followed by t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
// The inverse; a transform that cannot be inverted is returned unchanged.
AffineTransform AffineTransformInvert(const AffineTransform& t);
// Column-major 4x4 float array to and from the 2D transform (z passes through unchanged).
void GLToCGAffine(const float* m, AffineTransform* t);
void CGAffineToGL(const AffineTransform& t, float* m);

NS_CC_END
