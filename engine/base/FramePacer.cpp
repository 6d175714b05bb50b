/*
 * Turns clock readings into a count of fixed-length frames, carrying the unused part of a step
 * over to the next call.
 */
#include "base/FramePacer.h"

#include <algorithm>
#include <cmath>

NS_CC_BEGIN

FramePacer::FramePacer(double step, double maxStall)
    : _step(step > 0.0 ? step : 1.0 / 60.0), _maxStall(maxStall) {}

void FramePacer::setStep(double step) {
    if (step > 0.0) _step = step;
}

int FramePacer::advance(double now) {
    if (!_started) {
        _started = true;
        _last = now;
        _accumulator = _step;
    } else {
        // A clock that went backwards adds nothing.
        _accumulator += std::max(0.0, now - _last);
        _last = now;
    }
    if (_accumulator > _maxStall) _accumulator = _step;
    // With a step of 0.1 and 0.25 accumulated, two frames are due and 0.05 stays for the next
    // call.
    int frames = static_cast<int>(std::floor(_accumulator / _step));
    _accumulator -= frames * _step;
    return frames;
}

double FramePacer::timeUntilNextFrame() const {
    return std::max(0.0, _step - _accumulator);
}

NS_CC_END
