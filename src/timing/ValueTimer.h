// A value that moves to a target over a number of seconds (the volumes of sounds, channels and videos).
// Without a curve the value takes the target at the first update after setValue() and the seconds only
// decide how long the timer stays busy; with a curve the value follows it. The sound manager pauses and
// resumes a timer together with its sound.
#pragma once

#include <functional>

#include "base/Ref.h"

namespace rimo {

template <typename T> class ValueTimer;

// The float form is the one the sound channels, sound instances and videos use.
template <> class ValueTimer<float> : public cocos2d::Ref {
public:
    enum EnumState {
        kStateIdle = 0,
        kStateStart = 1,
        kStateProcessing = 2,
        kStatePaused = 3,
        kStateResuming = 4,
        kStateEnded = 5,
    };
    // The value at `elapsed` of a move from start to target lasting duration seconds.
    using Curve = std::function<float(float start, float target, float duration, float elapsed)>;

    static ValueTimer* create(float value);
    // Straight from start to target.
    static float linear(float start, float target, float duration, float elapsed);

    virtual void update(float dt);
    // Starts a move to target over the seconds (0: the value is the target at once). Nothing happens when
    // the timer already heads for target, or stands there while idle.
    virtual void setValue(float target, float seconds);
    // Ends the move at the target.
    virtual void end();
    virtual bool init(float value);
    virtual int getState() const { return _state; }
    // Pause (kStatePaused) and resume (kStateResuming) are set from outside.
    void setState(int state) { _state = state; }

    float getValue() const { return _value; }
    virtual float getCurrentValue() const { return _value; }
    virtual void setCurrentValue(float v) { _value = v; }
    virtual float getTargetValue() const { return _target; }
    virtual void setTargetValue(float v) { _target = v; }
    virtual float getStartValue() const { return _start; }
    virtual void setStartValue(float v) { _start = v; }
    virtual float getPrevValue() const { return _prev; }
    virtual void setPrevValue(float v) { _prev = v; }
    void setCurve(Curve curve) { _curve = std::move(curve); }

protected:
    ValueTimer() = default;

    int _state = kStateIdle;
    float _elapsed = 0.0f;
    float _duration = 0.0f;
    float _value = 0.0f;
    float _target = 0.0f;
    float _start = 0.0f;
    float _prev = 0.0f;
    Curve _curve;
};

} // namespace rimo
