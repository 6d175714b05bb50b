#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "timing/Timer.h"

namespace {

// A stopwatch reading a scripted clock (100-nanosecond ticks) instead of the system clock.
class ScriptedTimer : public rimo::Timer {
public:
    ScriptedTimer() { init(); }
    std::deque<int64_t> clock;
    int reads = 0;

protected:
    int64_t now() const override {
        auto* self = const_cast<ScriptedTimer*>(this);
        ++self->reads;
        const int64_t t = self->clock.front();
        if (self->clock.size() > 1) self->clock.pop_front();
        return t;
    }
};

constexpr int64_t kSecond = 10000000; // ticks

} // namespace

TEST(Stopwatch, LapStatistics) {
    ScriptedTimer t;
    // start at 1 s; laps of 0.5 s, 2 s and 0.25 s, the last one ended by stop.
    t.clock = {1 * kSecond,
               1 * kSecond + kSecond / 2,
               /*restart*/ 2 * kSecond,
               4 * kSecond,
               /*restart*/ 4 * kSecond,
               4 * kSecond + kSecond / 4};
    t.start();
    t.laptime();
    t.laptime();
    t.stop();
    EXPECT_EQ(t.getState(), rimo::Timer::kStateStopped);
    EXPECT_EQ(t.getCount(), 3u);
    EXPECT_FLOAT_EQ(t.getSeconds(), 2.75f);
    EXPECT_FLOAT_EQ(t.getMinSeconds(), 0.25f);
    EXPECT_FLOAT_EQ(t.getMaxSeconds(), 2.0f);
    EXPECT_FLOAT_EQ(t.getLastSeconds(), 0.25f);
    EXPECT_FLOAT_EQ(t.getAverageSeconds(), 2.75f / 3);

    // A lap of a stopped stopwatch is measured from the start of the lap that stop ended.
    t.clock = {5 * kSecond, 6 * kSecond};
    t.laptime();
    EXPECT_FLOAT_EQ(t.getLastSeconds(), 1.0f);
    EXPECT_EQ(t.getState(), rimo::Timer::kStateStopped);
}

TEST(Stopwatch, IdleAndStoppedCallsChangeNothing) {
    ScriptedTimer t;
    t.clock = {0};
    t.laptime();
    t.stop();
    EXPECT_EQ(t.reads, 0);
    EXPECT_EQ(t.getCount(), 0u);
    EXPECT_EQ(t.getState(), rimo::Timer::kStateIdle);
    EXPECT_NEAR(t.getMinSeconds(), 9.2233720e12f, 1e6f);
    EXPECT_TRUE(std::isnan(t.getAverageSeconds()));

    t.clock = {0, 10};
    t.start();
    t.stop();
    const int reads = t.reads;
    t.stop();
    EXPECT_EQ(t.reads, reads);
    EXPECT_EQ(t.getCount(), 1u);
    EXPECT_EQ(t.getLastSeconds(), 1e-6f);

    t.reset();
    EXPECT_EQ(t.getState(), rimo::Timer::kStateIdle);
    EXPECT_EQ(t.getSeconds(), 0.0f);
    EXPECT_NEAR(t.getMinSeconds(), 9.2233720e12f, 1e6f);
}
