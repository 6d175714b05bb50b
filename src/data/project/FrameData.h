// One frame of an animation: how long it shows, which cell of the image, where and how it is drawn, and
// the sound it plays.
#pragma once

#include "base/Types.h"
#include "data/JsonReader.h"
#include "data/Record.h"
#include "math/Vec2.h"

namespace rimo::data {

class FrameData : public cocos2d::Ref {
public:
    // How the frame's numbers pass into the next frame's: held, linearly, or along a curve.
    enum class Interpolate : int { None = 0, Linear = 1, Curve = 2 };

    static FrameData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    // How long the frame shows, in 1/300 s.
    RIMO_PROPERTY(int, frameCount300, FrameCount300)
    RIMO_PROPERTY(Interpolate, interpType, InterpType)
    RIMO_PROPERTY(bool, playSe, PlaySe)
    RIMO_PROPERTY(int, playSeId, PlaySeId)
    RIMO_PROPERTY(bool, playVoice, PlayVoice)
    RIMO_PROPERTY(int, playVoiceId, PlayVoiceId)
    RIMO_PROPERTY(bool, centerOrigin, CenterOrigin)
    RIMO_PROPERTY(double, originX, OriginX)
    RIMO_PROPERTY(double, originY, OriginY)
    RIMO_PROPERTY(double, offsetX, OffsetX)
    RIMO_PROPERTY(double, offsetY, OffsetY)
    RIMO_PROPERTY(double, centerX, CenterX)
    RIMO_PROPERTY(double, centerY, CenterY)
    // Percentages: 100 is the natural size.
    RIMO_PROPERTY(double, scalingX, ScalingX)
    RIMO_PROPERTY(double, scalingY, ScalingY)
    RIMO_PROPERTY(bool, flipX, FlipX)
    RIMO_PROPERTY(bool, flipY, FlipY)
    // Degrees.
    RIMO_PROPERTY(double, rotation, Rotation)
    // The low 8 bits of each number.
    RIMO_PROPERTY(unsigned char, alpha, Alpha)
    RIMO_PROPERTY(unsigned char, r, R)
    RIMO_PROPERTY(unsigned char, g, G)
    RIMO_PROPERTY(unsigned char, b, B)
    // Column and row of the frame's cell in the image.
    RIMO_PROPERTY(int, imageTileX, ImageTileX)
    RIMO_PROPERTY(int, imageTileY, ImageTileY)

public:
    cocos2d::Color3B getColor() const;
    // The scaling as factors (percent x 0.01).
    cocos2d::Vec2 getScale() const;
    cocos2d::Vec2 getOffset() const;
    cocos2d::Vec2 getCenter() const;

protected:
    FrameData();
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
