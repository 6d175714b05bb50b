// The common part of the timers that move a value to a target over their duration, easing out:
// value = target + (pre - target) * (D - t)^2 / D^2, fast first and slow at the end.
#pragma once

#include <new>

#include "timing/EventTimer.h"

namespace rimo {

template <typename T> class EasedValueTimer : public EventTimer {
public:
    using EventTimer::init;

    virtual bool init(const T& value) {
        if (!EventTimer::init()) return false;
        _initValue = _value = _targetValue = _preValue = _lastValue = value;
        setProcessingFunc([this](float) { interpolateValue(); });
        setEndFunc([this]() {
            _lastValue = _value;
            _value = _targetValue;
        });
        return true;
    }

    // Starts a change from the current value to target over the seconds. Nothing changes when the
    // target is already where the timer stands (idle) or where it is heading (running). Returns the
    // value, which the call leaves as it is.
    T setValue(const T& target, float seconds) {
        if (_state == kStateIdle ? target == _value : target == _targetValue) return _value;
        _preValue = _value;
        _targetValue = target;
        start(seconds, nullptr);
        return _value;
    }
    // A change to the current value plus amount (not the current target plus amount). Returns the value
    // as it was before the call.
    T addValue(const T& amount, float seconds) { return setValue(_value + amount, seconds); }

    // A step that does not move the value (an idle one, say) leaves it unchanged.
    void update(float dt) override {
        _lastValue = _value;
        EventTimer::update(dt);
    }

    // Back to the value given at creation; the state is not touched.
    void reset() { _value = _targetValue = _preValue = _lastValue = _initValue; }

    const T& getValue() const { return _value; }
    const T& getPreValue() const { return _preValue; }
    const T& getTargetValue() const { return _targetValue; }
    // Whether the latest step moved the value.
    bool isChanged() const { return _value != _lastValue; }

    // The processing step.
    void interpolateValue() {
        _lastValue = _value;
        if (_preValue == _targetValue) {
            _value = _targetValue;
            return;
        }
        const float left = _duration - _elapsed;
        _value = _targetValue + (_preValue - _targetValue) * (left * left / (_duration * _duration));
    }

protected:
    EasedValueTimer() = default;

    // create() of a derived timer (which befriends this class).
    template <typename D> static D* createTimer(const T& value) {
        auto* ret = new (std::nothrow) D();
        if (ret && ret->init(value)) {
            ret->autorelease();
            return ret;
        }
        delete ret;
        return nullptr;
    }

    T _initValue{};
    T _value{};
    T _targetValue{};
    T _preValue{};
    T _lastValue{};
};

} // namespace rimo
