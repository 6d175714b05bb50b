/*
 * Moves a float between two ends through two callbacks given to the event timer, which keeps the
 * time and decides when they run.
 */
#include "effects/ShaderValue.h"

#include <new>

namespace rimo {

ShaderValue* ShaderValue::create(float value, bool ignored) {
    auto* ret = new (std::nothrow) ShaderValue();
    if (ret && ret->init(value, ignored)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool ShaderValue::init(float value, bool ignored) {
    if (!EventTimer::init()) return false;
    _value = _target = _start = _previous = value;
    _ignored = ignored;
    _seconds = 0.0f;
    setProcessingFunc([this](float) { processStep(); });
    setEndFunc([this] { endStep(); });
    return true;
}

float ShaderValue::setValue(float target, float seconds) {
    _start = _value;
    _target = target;
    _seconds = seconds;
    start(seconds, nullptr);
    return getValue();
}

void ShaderValue::processStep() {
    // Kept for isChanged, which compares the values before and after the latest step.
    _previous = _value;
    if (_start == _target || _seconds <= 0.0f) {
        _value = _target;
        return;
    }
    float elapsed = _elapsed < _duration ? _elapsed : _duration;
    // Weights both ends by time: from 0 to 1 over 2 seconds, 0.5 seconds in, (1.5 * 0 + 0.5 * 1) /
    // 2 = 0.25.
    _value = ((_seconds - elapsed) * _start + elapsed * _target) / _seconds;
}

void ShaderValue::endStep() {
    _previous = _value;
    _value = _target;
}

} // namespace rimo
