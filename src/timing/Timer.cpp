/*
 * Sums laps measured as differences between two clock readings. start() takes the first reading,
 * laptime() and stop() both close a lap through measureLap(), and the getters turn the stored
 * microseconds into seconds. Statistics build up over repeated starts until reset() clears them.
 */
#include "timing/Timer.h"

#include <chrono>
#include <new>

#include "base/Log.h"

namespace rimo {

Timer* Timer::create() {
    auto* ret = new (std::nothrow) Timer();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool Timer::init() {
    reset();
    return true;
}

void Timer::reset() {
    _state = kStateIdle;
    _startClock = 0;
    _total = 0;
    _last = 0;
    _max = 0;
    // The largest value makes the first lap the shortest; until then getMinSeconds() returns a
    // huge number.
    _min = INT64_MAX;
    _count = 0;
}

int64_t Timer::now() const {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Timer::start() {
    // Starting again while running moves the beginning of the lap, so the time since the earlier
    // reading is not counted.
    _startClock = now();
    _state = kStateRunning;
}

void Timer::stop() {
    if (_state != kStateRunning) return;
    measureLap();
    _state = kStateStopped;
}

void Timer::laptime() {
    if (_state == kStateIdle) return;
    measureLap();
    _startClock = now();
}

void Timer::measureLap() {
    // Ticks of 100 nanoseconds become whole microseconds, the rest being dropped: 25,000,009 ticks
    // give 2,500,000, or 2.5 seconds.
    const int64_t elapsed = (now() - _startClock) / 10;
    if (elapsed > _max) _max = elapsed;
    if (elapsed < _min) _min = elapsed;
    _total += elapsed;
    _last = elapsed;
    ++_count;
}

float Timer::getSeconds() const {
    return static_cast<float>(_total) / 1000000.0f;
}
float Timer::getMinSeconds() const {
    return static_cast<float>(_min) / 1000000.0f;
}
float Timer::getMaxSeconds() const {
    return static_cast<float>(_max) / 1000000.0f;
}
float Timer::getLastSeconds() const {
    return static_cast<float>(_last) / 1000000.0f;
}
float Timer::getAverageSeconds() const {
    return getSeconds() / static_cast<float>(_count);
}

void Timer::dump() const {
    cocos2d::log("------------------------------");
    cocos2d::log("Total Sec: %f", getSeconds());
    cocos2d::log("Last Sec: %f", getLastSeconds());
    cocos2d::log("MinMax Sec: %f,%f", getMinSeconds(), getMaxSeconds());
    cocos2d::log("Average Sec(%lu): %f", static_cast<unsigned long>(_count), getAverageSeconds());
}

} // namespace rimo
