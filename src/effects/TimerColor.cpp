#include "effects/TimerColor.h"

#include <new>

#include "data/Record.h"

using cocos2d::Color3B;

namespace rimo {

namespace {

GLubyte between(GLubyte from, GLubyte to, float duration, float elapsed) {
    if (from == to || duration <= 0.0f) return to;
    return static_cast<GLubyte>(static_cast<int>(((duration - elapsed) * from + elapsed * to) / duration));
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
    if (_state == kStateIdle ? target == _value : target == _nextValue) return _value;
    _nextValue = target;
    _preValue = _value;
    start(seconds, nullptr);
    return _value;
}

Color3B TimerColor::addValue(const Color3B& delta, float seconds) {
    return setValue(Color3B(static_cast<GLubyte>(_value.r + delta.r), static_cast<GLubyte>(_value.g + delta.g),
                            static_cast<GLubyte>(_value.b + delta.b)),
                    seconds);
}

void TimerColor::reset() {
    _value = _nextValue = _preValue = _oldValue = _initValue;
}

} // namespace rimo
