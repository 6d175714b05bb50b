// The shake of a scene's view, started by the scene-shake command: for the command's duration the view
// swings back and forth on both axes, each swing to a random amplitude around the set width and height,
// optionally growing in, dying out or both. The camera adds the offset (getMoveXY, pixels) to its layer
// position every frame. Times ending in 300 are in 1/300 s; the rest are seconds.
#pragma once

#include "data/Record.h"
#include "data/object/ObjectCommandData.h"
#include "data/project/SceneData.h"
#include "math/Vec2.h"
#include "timing/EventTimer.h"

namespace rimo {

class SceneShake : public cocos2d::Ref {
public:
    enum EnumFadeType : int {
        kFadeTypeNone = 0,  // idle
        kFadeTypeNoFade = 1,
        kFadeTypeIn = 2,
        kFadeTypeOut = 3,
        kFadeTypeInOut = 4,
    };
    enum EnumState : int {
        kStateIdle = 0,
        kStateStart = 1,
        kStateShake = 2,
        kStateEnd = 3,
    };

    // One axis of the swing: a float moving in a straight line from where it stands to its target.
    class ShakeTimer : public EventTimer {
    public:
        static ShakeTimer* create(float value);
        using EventTimer::init;
        virtual bool init(float value);
        // Starts a move from the current value to target over the seconds.
        void moveTo(float target, float seconds);
        float getValue() const { return _value; }
        float getTarget() const { return _target; }

    protected:
        ShakeTimer() = default;
        float _value = 0.0f;
        float _target = 0.0f;
        float _startValue = 0.0f;
        float _previousValue = 0.0f;
    };

    static SceneShake* create(data::SceneData* sceneData);

    // One full frame of the scene.
    virtual void update(float dt);
    virtual bool init(data::SceneData* sceneData);

    RIMO_PROPERTY(data::SceneData*, sceneData, SceneData)
    RIMO_PROPERTY(EnumFadeType, fadeType, FadeType)
    RIMO_PROPERTY(EnumState, state, State)
    // The command being played; null when idle.
    RIMO_PROPERTY(data::ObjectCommandSceneShakeData*, objCommand, ObjCommand)
    // The current offset, pixels.
    RIMO_PROPERTY(cocos2d::Vec2, moveXY, MoveXY)
    RIMO_PROPERTY(ShakeTimer*, shakeX, ShakeX)
    RIMO_PROPERTY(ShakeTimer*, shakeY, ShakeY)

public:
    // Starts a shake, replacing a running one (from the current offset).
    void start(data::ObjectCommandSceneShakeData* command);
    // The next update ends the shake.
    void stop();

protected:
    SceneShake() = default;

    // The state step of each fade type; they differ only in the fade factor.
    void updateFadeNone(float dt);
    void updateFadeIn(float dt);
    void updateFadeOut(float dt);
    void updateFadeInOut(float dt);
    void updateState(float fade);
    // One swing on both axes to amplitudes scaled by fade, over the seconds; the signs then turn over.
    void swing(float fade, float seconds);
    // The shake's length, seconds.
    float getDurationSeconds() const;

    // The sign of the next swing on each axis (true: negative).
    bool _flipX = false;
    bool _flipY = false;
    float _elapsed = 0.0f;
};

} // namespace rimo
