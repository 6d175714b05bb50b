// All of the engine's math types.
#pragma once

#include "math/MathUtil.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "math/Geometry.h"
#include "math/Quaternion.h"
#include "math/Mat4.h"
#include "math/AffineTransform.h"
