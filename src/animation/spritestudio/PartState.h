// The computed state of one part in one frame, and the matrices of the runtime.
//
// Matrices are row-major with the translation in the fourth row and transform row vectors (a point p
// becomes p × M); A × B applies A first. The memory layout equals the engine's column-major Mat4, so the
// two convert by copying. The part space's y axis grows upwards; angles are degrees unless named.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Types.h"

namespace ss {

struct Matrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix translation(float x, float y, float z);
    static Matrix scale(float x, float y, float z);
    // Rotations by radians: RZ turns (x, y) into (x cos a − y sin a, x sin a + y cos a); RX and RY alike.
    static Matrix rotationX(float radians);
    static Matrix rotationY(float radians);
    static Matrix rotationZ(float radians);
    // this × other: this applied first.
    Matrix operator*(const Matrix& other) const;
    // (x, y, z) × M.
    void transform(float x, float y, float z, float& ox, float& oy, float& oz) const;
};

struct PartFrameState {
    std::string name;
    uint32_t flags = 0, flags2 = 0;
    int cellIndex = 0;
    float x = 0, y = 0, z = 0;
    float pivotX = 0, pivotY = 0;
    float rotationX = 0, rotationY = 0, rotationZ = 0;
    float scaleX = 1, scaleY = 1, localScaleX = 1, localScaleY = 1;
    int opacity = 255, localOpacity = 255;
    float sizeX = 1, sizeY = 1;
    float uMove = 0, vMove = 0, uvRotation = 0, uScale = 1, vScale = 1;
    float boundingRadius = 0;
    int colorBlendType = 0, colorTarget = 0;
    int maskThreshold = 0, priority = 0;
    bool flipX = false, flipY = false, visible = false;
    cocos2d::V3F_C4B_T2F_Quad quad{};
    // Colour rates: whole, top left, bottom left, top right, bottom right.
    float rates[5] = {1, 1, 1, 1, 1};
    int textureSlot = -1;
    int textureWidth = 0, textureHeight = 0;
    float rectX = 0, rectY = 0, rectWidth = 0, rectHeight = 0;
    int alphaBlendType = 0;
    Matrix matrix;
    float inheritRotationX = 0, inheritRotationY = 0, inheritRotationZ = 0;
    float inheritScaleX = 1, inheritScaleY = 1;
    int inheritOpacity = 255;
    int instanceKeyFrame = 0, instanceStartFrame = 0, instanceEndFrame = 0, instanceLoopCount = 0;
    float instanceSpeed = 0;
    int instanceLoopFlags = 0;
    int effectKeyFrame = 0, effectStartTime = 0;
    float effectSpeed = 0;
    int effectLoopFlags = 0;
    std::vector<float> meshVertices; // x, y, z per vertex
};

} // namespace ss

namespace ss {

// A float truncated towards zero to an int; NaN gives 0 and values beyond the int range the nearest end
// (data may hold any float, and a plain cast of those is undefined).
inline int truncate(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace ss
