// A colour that moves linearly to a target over a number of seconds, channel by channel in whole numbers.
// Light sprites use it for their intensity tint. The value changes from the update after a change starts.
#pragma once

#include "base/Types.h"
#include "timing/EventTimer.h"

namespace rimo {

class TimerColor : public EventTimer {
public:
    static TimerColor* create(const cocos2d::Color3B& color);
    using EventTimer::init;
    virtual bool init(const cocos2d::Color3B& color);

    const cocos2d::Color3B& getValue() const { return _value; }
    const cocos2d::Color3B& getPreValue() const { return _preValue; }
    // The last step moved the value.
    bool isChanged() const { return _value != _oldValue; }
    // Starts a change to target over the seconds unless the timer stands there (idle) or heads there.
    // Returns the value, which the call leaves as it is.
    cocos2d::Color3B setValue(const cocos2d::Color3B& target, float seconds);
    // setValue of the value plus delta, each channel's sum cut to 8 bits.
    cocos2d::Color3B addValue(const cocos2d::Color3B& delta, float seconds);
    // Every value back to the one given at creation; the state is not touched.
    void reset();

protected:
    TimerColor() = default;
    void interpolateValue();

    cocos2d::Color3B _initValue = cocos2d::Color3B::BLACK;
    cocos2d::Color3B _value = cocos2d::Color3B::BLACK;
    cocos2d::Color3B _nextValue = cocos2d::Color3B::BLACK;
    cocos2d::Color3B _preValue = cocos2d::Color3B::BLACK;
    cocos2d::Color3B _oldValue = cocos2d::Color3B::BLACK;
};

} // namespace rimo
