// A stopwatch with microsecond resolution that keeps lap statistics (total, shortest, longest, latest,
// count). It reads the system clock (wall time), not a monotonic counter.
#pragma once

#include <cstdint>

#include "base/Ref.h"

namespace rimo {

class Timer : public cocos2d::Ref {
public:
    enum EnumState : int32_t {
        kStateIdle = 0,
        kStateRunning = 1,
        kStateStopped = 2,
    };

    static Timer* create();

    ~Timer() override = default;
    virtual bool init();

    void reset();
    void start();
    // Measures one lap and stops; only while running.
    void stop();
    // Measures one lap and starts the next; not while idle.
    void laptime();

    float getSeconds() const;
    float getMinSeconds() const;
    float getMaxSeconds() const;
    float getLastSeconds() const;
    // Total seconds over the laps; not a number before the first lap.
    float getAverageSeconds() const;
    EnumState getState() const { return _state; }
    uint32_t getCount() const { return _count; }

    // Writes the statistics to the engine log.
    void dump() const;

protected:
    Timer() = default;

    // The system clock in 100-nanosecond ticks.
    virtual int64_t now() const;

private:
    void measureLap();

    EnumState _state = kStateIdle;
    int64_t _startClock = 0;
    int64_t _total = 0;
    int64_t _min = INT64_MAX;
    int64_t _max = 0;
    int64_t _last = 0;
    uint32_t _count = 0;
};

} // namespace rimo
