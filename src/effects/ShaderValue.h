// The intensity of a filter effect: a float that moves in a straight line from where it stands to a target
// over a number of seconds, stepped by its owner through the event timer it is built on. While it is
// "ignored" readers see 0, whatever it holds. A move of 0 seconds reaches its target at the first update.
#pragma once

#include "timing/EventTimer.h"

namespace rimo {

class ShaderValue : public EventTimer {
public:
    static ShaderValue* create(float value, bool ignored);

    virtual bool init(float value, bool ignored);
    virtual bool getIgnored() const { return _ignored; }
    virtual void setIgnored(bool ignored) { _ignored = ignored; }
    virtual float getSeconds() const { return _seconds; }
    virtual void setSeconds(float seconds) { _seconds = seconds; }

    // Starts a move from the current value to target over the seconds; returns the current value.
    float setValue(float target, float seconds);
    // The current value, 0 while ignored.
    float getValue() const { return _ignored ? 0.0f : _value; }
    // Whether the last step changed the value.
    bool isChanged() const { return _value != _previous; }

    // The stored value whatever the ignored flag says, and the move's ends.
    float getRawValue() const { return _value; }
    float getTarget() const { return _target; }
    float getStart() const { return _start; }

protected:
    ShaderValue() = default;
    using EventTimer::init;

    void processStep();
    void endStep();

    float _value = 0.0f;
    float _target = 0.0f;
    float _start = 0.0f;
    float _previous = 0.0f;
    bool _ignored = false;
    float _seconds = 0.0f;
};

} // namespace rimo
