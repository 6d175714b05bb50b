// Conversions between engine and native physics values. Included by the physics module's sources only.
#pragma once

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "math/Vec2.h"

NS_CC_BEGIN

namespace PhysicsHelper {

inline cpVect toCp(const Vec2& v) {
    return cpv(v.x, v.y);
}
inline Vec2 toVec2(const cpVect& v) {
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}
inline bool isFinite(float f) {
    return std::isfinite(f);
}
inline bool isFinite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
// Node angles are degrees clockwise; native angles radians counter-clockwise.
inline cpFloat toCpAngle(float degrees) {
    return -static_cast<cpFloat>(degrees) * (M_PI / 180.0);
}
inline float toDegrees(cpFloat angle) {
    return static_cast<float>(-angle * (180.0 / M_PI));
}

} // namespace PhysicsHelper

NS_CC_END
