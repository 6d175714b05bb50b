/*
 * Blends a colour from where it stood to a target through callbacks run by the event timer; each
 * step is computed from the two ends, so rounding does not add up.
 */
#include "effects/TimerColor.h"

#include <algorithm>
#include <new>

#include "data/Record.h"

using cocos2d::Color3B;

namespace rimo {

namespace {

// The whole part of the channel at elapsed of duration; the tiny allowance keeps float noise in the frame
// times (1/60 s is not exact) from dropping a whole step.
GLubyte between(GLubyte from, GLubyte to, float duration, float elapsed) {
    if (from == to || duration <= 0.0f) return to;
    const double value =
        ((static_cast<double>(duration) - elapsed) * from + static_cast<double>(elapsed) * to) / duration;
    // A channel going from 0 to 60 may reach 29.99999 at half time; the allowance makes that 30,
    // where a bare cast would give 29.
    return static_cast<GLubyte>(std::clamp(static_cast<int>(value + 1e-3), 0, 255));
}

} // namespace

TimerColor* TimerColor::create(const Color3B& color) {
    return data::finishCreate(new (std::nothrow) TimerColor(), [&](TimerColor* t) { return t->init(color); });
}

bool TimerColor::init(const Color3B& color) {
    if (!EventTimer::init()) return false;
    _initValue = _value = _nextValue = _preValue = _oldValue = color;
    setProcessingFunc([this](float) { interpolateValue(); });
    setEndFunc([this]() {
        // The old value is stored first so that isChanged also sees the jump to the exact target.
        _oldValue = _value;
        _value = _nextValue;
    });
    return true;
}

void TimerColor::interpolateValue() {
    _oldValue = _value;
    _value.r = between(_preValue.r, _nextValue.r, _duration, _elapsed);
    _value.g = between(_preValue.g, _nextValue.g, _duration, _elapsed);
    _value.b = between(_preValue.b, _nextValue.b, _duration, _elapsed);
}

Color3B TimerColor::setValue(const Color3B& target, float seconds) {
    // During a move the target is compared, so asking for the same colour every frame does not
    // restart the time.
    if (_state == kStateIdle ? target == _value : target == _nextValue) return _value;
    _nextValue = target;
    _preValue = _value;
    start(seconds, nullptr);
    return _value;
}

Color3B TimerColor::addValue(const Color3B& delta, float seconds) {
    // The sum starts from the current value, not from a pending target. It wraps: 200 plus 100
    // gives 44.
    return setValue(Color3B(static_cast<GLubyte>(_value.r + delta.r), static_cast<GLubyte>(_value.g + delta.g),
                            static_cast<GLubyte>(_value.b + delta.b)),
                    seconds);
}

void TimerColor::reset() {
    _value = _nextValue = _preValue = _oldValue = _initValue;
}

} // namespace rimo
