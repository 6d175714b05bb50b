// The settings of one particle emitter of a particle animation.
#pragma once

#include "base/Boxes.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class AnimeParticleData : public cocos2d::Ref {
public:
    static AnimeParticleData* create(const JsonValue& json);

    RIMO_PROPERTY(unsigned int, id, Id)
    // Not read from the file: always none.
    RIMO_PROPERTY(cocos2d::__String*, name, Name)
    RIMO_PROPERTY(cocos2d::__String*, description, Description)
    RIMO_PROPERTY(bool, playSe, PlaySe)
    RIMO_PROPERTY(int, playSeId, PlaySeId)
    RIMO_PROPERTY(bool, playVoice, PlayVoice)
    RIMO_PROPERTY(int, playVoiceId, PlayVoiceId)
    // Emission time in 1/300 s; not used when loop is set.
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(bool, loop, Loop)
    // The most particles alive at once.
    RIMO_PROPERTY(double, emitVolume, EmitVolume)
    RIMO_PROPERTY(bool, instantEmit, InstantEmit)
    RIMO_PROPERTY(bool, previousEmit, PreviousEmit)
    // Particle life in 1/300 s; the Dispersion fields are the random spread around the field before them.
    RIMO_PROPERTY(int, lifetime300, Lifetime300)
    RIMO_PROPERTY(double, lifetimeDispersion, LifetimeDispersion)
    // Degrees; in gravity mode 0 is up and angles grow clockwise.
    RIMO_PROPERTY(double, direction, Direction)
    RIMO_PROPERTY(double, directionDispersion, DirectionDispersion)
    RIMO_PROPERTY(double, speed, Speed)
    RIMO_PROPERTY(double, speedDispersion, SpeedDispersion)
    RIMO_PROPERTY(double, startSize, StartSize)
    RIMO_PROPERTY(double, startSizeDispersion, StartSizeDispersion)
    RIMO_PROPERTY(double, endSize, EndSize)
    RIMO_PROPERTY(double, endSizeDispersion, EndSizeDispersion)
    RIMO_PROPERTY(double, startRotation, StartRotation)
    RIMO_PROPERTY(double, startRotationDispersion, StartRotationDispersion)
    RIMO_PROPERTY(double, endRotation, EndRotation)
    RIMO_PROPERTY(double, endRotationDispersion, EndRotationDispersion)
    RIMO_PROPERTY(bool, addMode, AddMode)
    // 0 gravity mode, 1 radius mode.
    RIMO_PROPERTY(int, emitterMode, EmitterMode)
    // Radius mode: turns per second, and the radii at birth and death.
    RIMO_PROPERTY(double, rotations, Rotations)
    RIMO_PROPERTY(double, rotationsDispersion, RotationsDispersion)
    RIMO_PROPERTY(double, startRotationWidth, StartRotationWidth)
    RIMO_PROPERTY(double, startRotationWidthDispersion, StartRotationWidthDispersion)
    RIMO_PROPERTY(double, endRotationWidth, EndRotationWidth)
    RIMO_PROPERTY(double, endRotationWidthDispersion, EndRotationWidthDispersion)
    // Gravity mode: radial and tangential acceleration, and gravity (direction clockwise from up).
    RIMO_PROPERTY(double, normalAccel, NormalAccel)
    RIMO_PROPERTY(double, normalAccelDispersion, NormalAccelDispersion)
    RIMO_PROPERTY(double, tangentAccel, TangentAccel)
    RIMO_PROPERTY(double, tangentAccelDispersion, TangentAccelDispersion)
    RIMO_PROPERTY(double, gravityDirection, GravityDirection)
    RIMO_PROPERTY(double, gravity, Gravity)
    // Emitter offset in pixels, rightwards and downwards.
    RIMO_PROPERTY(double, x, X)
    RIMO_PROPERTY(double, xDispersion, XDispersion)
    RIMO_PROPERTY(double, y, Y)
    RIMO_PROPERTY(double, yDispersion, YDispersion)
    // Colour and opacity at birth, at the middle point and at death (0 to 255).
    RIMO_PROPERTY(int, startAlpha, StartAlpha)
    RIMO_PROPERTY(int, startAlphaDispersion, StartAlphaDispersion)
    RIMO_PROPERTY(int, startR, StartR)
    RIMO_PROPERTY(int, startRDispersion, StartRDispersion)
    RIMO_PROPERTY(int, startG, StartG)
    RIMO_PROPERTY(int, startGDispersion, StartGDispersion)
    RIMO_PROPERTY(int, startB, StartB)
    RIMO_PROPERTY(int, startBDispersion, StartBDispersion)
    // Each middle value is the start value when the file does not give it.
    RIMO_PROPERTY(int, middleAlpha, MiddleAlpha)
    RIMO_PROPERTY(int, middleAlphaDispersion, MiddleAlphaDispersion)
    RIMO_PROPERTY(int, middleR, MiddleR)
    RIMO_PROPERTY(int, middleRDispersion, MiddleRDispersion)
    RIMO_PROPERTY(int, middleG, MiddleG)
    RIMO_PROPERTY(int, middleGDispersion, MiddleGDispersion)
    RIMO_PROPERTY(int, middleB, MiddleB)
    RIMO_PROPERTY(int, middleBDispersion, MiddleBDispersion)
    // Where the middle point lies, in percent of the particle's life.
    RIMO_PROPERTY(int, middlePercent, MiddlePercent)
    RIMO_PROPERTY(int, endAlpha, EndAlpha)
    RIMO_PROPERTY(int, endAlphaDispersion, EndAlphaDispersion)
    RIMO_PROPERTY(int, endR, EndR)
    RIMO_PROPERTY(int, endRDispersion, EndRDispersion)
    RIMO_PROPERTY(int, endG, EndG)
    RIMO_PROPERTY(int, endGDispersion, EndGDispersion)
    RIMO_PROPERTY(int, endB, EndB)
    RIMO_PROPERTY(int, endBDispersion, EndBDispersion)
    // The particle image (built-in images have negative ids).
    RIMO_PROPERTY(int, templateId, TemplateId)
    // Contact: particles test for it, disappear after disappearCount contacts, or bounce with repulsion.
    RIMO_PROPERTY(bool, check, Check)
    RIMO_PROPERTY(bool, touchDisappear, TouchDisappear)
    RIMO_PROPERTY(int, disappearCount, DisappearCount)
    RIMO_PROPERTY(bool, touchBound, TouchBound)
    RIMO_PROPERTY(double, repulsion, Repulsion)
    RIMO_TEXT_CHARS(description, Description)

protected:
    AnimeParticleData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
