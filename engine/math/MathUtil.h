// Angle conversions, tolerances and small scalar helpers shared by the math types.
#pragma once

#include <cfloat>
#include <cmath>

#include "base/Macros.h"

#define MATH_DEG_TO_RAD(x) ((x)*0.0174532925f)
#define MATH_RAD_TO_DEG(x) ((x)*57.29577951f)
#define MATH_FLOAT_SMALL 1.0e-37f
#define MATH_TOLERANCE 2e-37f
#define MATH_EPSILON 0.000001f
#define MATH_PIOVER2 1.57079632679489661923f
#define MATH_PI 3.14159265358979323846f
#define MATH_PIX2 6.28318530717958647693f

#define CC_DEGREES_TO_RADIANS(angle) ((angle)*0.01745329252f)
#define CC_RADIANS_TO_DEGREES(angle) ((angle)*57.29577951f)

NS_CC_BEGIN

// value limited to [min_inclusive, max_inclusive]; the bounds may be given in either order.
inline float clampf(float value, float min_inclusive, float max_inclusive) {
    if (min_inclusive > max_inclusive) {
        float t = min_inclusive;
        min_inclusive = max_inclusive;
        max_inclusive = t;
    }
    return value < min_inclusive ? min_inclusive : value < max_inclusive ? value : max_inclusive;
}

class MathUtil {
public:
    // Moves x towards target by the fraction elapsed / (elapsed + response) of the way.
    static void smooth(float* x, float target, float elapsedTime, float responseTime) {
        if (elapsedTime > 0) *x += (target - *x) * elapsedTime / (elapsedTime + responseTime);
    }
    static float lerp(float from, float to, float alpha) { return from * (1.0f - alpha) + to * alpha; }
};

NS_CC_END
