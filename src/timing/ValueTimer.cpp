/*
 * Drives a float to its target through a small state machine. setValue() records the move,
 * update() advances it and calls end() when the time is used up, and one further update returns
 * the timer to idle. A paused timer falls through to the default case and keeps its time and
 * value.
 */
#include "timing/ValueTimer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "data/Record.h"

namespace rimo {

ValueTimer<float>* ValueTimer<float>::create(float value) {
    return rimo::data::finishCreate(new (std::nothrow) ValueTimer<float>(),
                                    [&](ValueTimer<float>* r) { return r->init(value); });
}

float ValueTimer<float>::linear(float start, float target, float duration, float elapsed) {
    // Equal ends return before the division, so a zero duration does no harm here. From 0 to 1
    // over 2 seconds, 0.5 elapsed gives 0.25.
    if (start == target) return target;
    return ((duration - elapsed) * start + elapsed * target) / duration;
}

bool ValueTimer<float>::init(float value) {
    _elapsed = _duration = 0.0f;
    _state = kStateIdle;
    _value = _target = _start = _prev = value;
    return true;
}

void ValueTimer<float>::setValue(float target, float seconds) {
    if (_state != kStateIdle ? target == _target : target == _value) return;
    // A duration that is no number would never be reached: such a move is immediate.
    if (!std::isfinite(seconds)) seconds = 0.0f;
    if (seconds == 0.0f) _value = target;
    _start = _value;
    _target = target;
    _state = kStateStart;
    _duration = seconds;
    _elapsed = 0.0f;
}

void ValueTimer<float>::end() {
    _prev = _value;
    _state = kStateEnded;
    _value = _target;
}

void ValueTimer<float>::update(float dt) {
    switch (_state) {
    case kStateStart:
        _prev = _value;
        _state = kStateProcessing;
        _value = _target;
        // A zero duration ends here, before a curve could divide by it.
        if (_elapsed >= _duration) {
            _state = kStateEnded;
            return;
        }
        [[fallthrough]];
    case kStateProcessing:
        _elapsed = std::min(_elapsed + dt, _duration);
        _prev = _value;
        if (_curve) _value = _curve(_start, _target, _duration, _elapsed);
        if (_elapsed >= _duration) end();
        break;
    case kStateResuming:
        // The resuming update only changes the state; time moves again from the next one.
        _state = kStateProcessing;
        break;
    case kStateEnded:
        _state = kStateIdle;
        break;
    default:
        break;
    }
}

} // namespace rimo
