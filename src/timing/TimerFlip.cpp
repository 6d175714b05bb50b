#include "timing/TimerFlip.h"

namespace rimo {

TimerFlip* TimerFlip::create() {
    auto* ret = new (std::nothrow) TimerFlip();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool TimerFlip::init() {
    if (!EventTimer::init()) return false;
    reset();
    return true;
}

void TimerFlip::reset() {
    _startScale = _targetScale = _scale = 1.0f;
}

void TimerFlip::start(bool from, bool to, float seconds) {
    if (from == to) return;
    EventTimer::start(seconds, nullptr);
    _startScale = from ? -1.0f : 1.0f;
    _targetScale = to ? -1.0f : 1.0f;
}

void TimerFlip::end() {
    EventTimer::end();
    _scale = _targetScale;
}

void TimerFlip::update(float dt) {
    // A callback of the base step may drop the owner's last reference; the scale is set after it.
    retain();
    EventTimer::update(dt);
    switch (_state) {
    case kStateStart:
    case kStateProcessing:
        if (_startScale == _targetScale)
            _scale = _targetScale;
        else if (_duration <= 0.0f) // restarted by a callback of this update: not moved yet
            _scale = _startScale;
        else
            _scale = ((_duration - _elapsed) * _startScale + _elapsed * _targetScale) / _duration;
        break;
    case kStateEnd:
        end();
        break;
    case kStateIdle:
        break;
    }
    release();
}

} // namespace rimo
