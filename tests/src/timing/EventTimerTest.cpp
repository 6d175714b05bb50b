/*
 * Steps the event timer and the flip, float and vector timers built around it by hand, and checks
 * states, callbacks and eased values after each update. Starting a timer only arms it: the start
 * callbacks run in the next update, followed by processing. The update that reaches the duration
 * leaves the timer in state 3, and the one after it runs the end callbacks and makes it idle. A
 * duration that is zero, negative or not finite ends within the first update instead. That extra
 * update at the end is why many tests step once more after the target is reached.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "timing/EventTimer.h"
#include "timing/TimerFlip.h"
#include "timing/TimerFloat.h"
#include "timing/TimerVec2.h"
#include "base/AutoreleasePool.h"

using rimo::EventTimer;
using rimo::TimerFlip;
using rimo::TimerFloat;
using rimo::TimerVec2;

namespace event_timer_test {

// Timers from create() are autoreleased into this pool, which keeps them alive for the length of a
// test; the tests can therefore use plain pointers without releasing them.
class TimerTest : public ::testing::Test {
protected:
    cocos2d::AutoreleasePool pool;
};

// A timer whose callbacks write what they see into a trace: "S" start, "P" processing, "E" end, each with
// the state the callback saw.
struct TracedTimer {
    EventTimer* timer = EventTimer::create();
    std::string trace;

    // The callbacks hold this object's address, so it must not be copied or moved, and the timer
    // must not be updated after it is gone.
    TracedTimer() {
        timer->setStartFunc([this] { note("S"); });
        timer->setProcessingFunc([this](float) { note("P"); });
        timer->setEndFunc([this] { note("E"); });
    }
    void note(const char* what) {
        trace += what;
        trace += std::to_string(timer->getState());
    }
    // Clearing first makes the result hold only the callbacks of this one update.
    std::string step(float dt) {
        trace.clear();
        timer->update(dt);
        return trace;
    }
};

} // namespace event_timer_test
using namespace event_timer_test;

// In the first case the fourth quarter reaches 1 s and leaves state 3, which still counts as
// processing. The end callbacks come in the fifth update and already see state 0. With nothing to
// run, the end callbacks see state 3 in the first update, no processing callback runs, and the
// second update only makes the timer idle.
TEST_F(TimerTest, StatesAndCallbacksOverFixedFrames) {
    struct Frame {
        std::string trace;
        int stateAfter;
        bool processing;
    };
    struct Case {
        const char* name;
        float duration;
        std::vector<Frame> frames;
    } cases[] = {
        {"one second by quarters",
         1.0f,
         {{"S2P2", 2, true},
          {"P2", 2, true},
          {"P2", 2, true},
          {"P2", 3, true},
          {"E0", 0, false},
          {"", 0, false}}},
        // Nothing to run: ends in the first update and runs its end callbacks there, once.
        {"zero duration", 0.0f, {{"S2E3", 3, true}, {"", 0, false}, {"", 0, false}}},
        {"negative duration", -1.0f, {{"S2E3", 3, true}, {"", 0, false}}},
        // A step past the end clamps to it and ends in the same update.
        {"a step longer than the duration", 0.1f, {{"S2P2", 3, true}, {"E0", 0, false}}},
        // A duration that is not a finite number would never be reached: it ends at once.
        {"not a number", std::numeric_limits<float>::quiet_NaN(), {{"S2E3", 3, true}, {"", 0, false}}},
        {"infinite", std::numeric_limits<float>::infinity(), {{"S2E3", 3, true}, {"", 0, false}}},
    };
    for (const Case& c : cases) {
        TracedTimer t;
        EXPECT_EQ(t.step(0.25f), "") << c.name << ": an idle timer does nothing";
        t.timer->start(c.duration, nullptr);
        // The timer counts as processing from start() on, before an update has run the start
        // callbacks.
        EXPECT_TRUE(t.timer->isProcessing());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(t.step(0.25f), c.frames[i].trace) << c.name << ", frame " << i + 1;
            EXPECT_EQ(t.timer->getState(), c.frames[i].stateAfter) << c.name << ", frame " << i + 1;
            EXPECT_EQ(t.timer->isProcessing(), c.frames[i].processing) << c.name << ", frame " << i + 1;
        }
    }
}

TEST_F(TimerTest, EndCallbacksRunOncePerEnd) {
    // A callback that removes an object or adds to a counter must not run twice.
    struct Case {
        const char* name;
        std::function<void(EventTimer*)> run;
        int expected;
    } cases[] = {
        {"zero duration", [](EventTimer* t) { t->start(0.0f, nullptr); }, 1},
        {"ended twice by the owner",
         [](EventTimer* t) {
             t->start(5.0f, nullptr);
             // end() leaves the end callbacks to the next update, so the second call finds them
             // still due and must not add another run.
             t->end();
             t->end();
         },
         1},
        {"zero duration, then ended by the owner before the next update",
         [](EventTimer* t) {
             t->start(0.0f, nullptr);
             t->update(1.0f / 60);
             // The update before has already run the end callbacks but has not made the timer
             // idle, so this call comes in between and must not bring them back.
             t->end();
         },
         1},
        {"zero duration, started again", [](EventTimer* t) {
             // This start ends in the update below, and the second start ends in the loop after
             // the case: two ends for two starts.
             t->start(0.0f, nullptr);
             t->update(1.0f / 60);
             t->start(0.0f, nullptr);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventTimer* timer = EventTimer::create();
        int ends = 0;
        timer->setEndFunc([&ends] { ++ends; });
        c.run(timer);
        // Leaves room for an end that comes late or twice, and for the further update that a timer
        // without duration needs to become idle.
        for (int frame = 0; frame < 4; ++frame)
            timer->update(1.0f / 60);
        EXPECT_EQ(ends, c.expected);
        EXPECT_EQ(timer->getState(), EventTimer::kStateIdle);
    }
}

TEST_F(TimerTest, ProcessingGetsTheStepTimeAndElapsedClampsToTheDuration) {
    EventTimer* timer = EventTimer::create();
    std::vector<float> steps;
    timer->setProcessingFunc([&](float dt) { steps.push_back(dt); });
    timer->start(1.0f, nullptr);
    for (float dt : {0.4f, 0.4f, 0.4f})
        timer->update(dt);
    // The three steps add up to 1.2 s. The last callback still gets the full 0.4, not the 0.2 that
    // was left, while the elapsed time stops at 1.0.
    EXPECT_EQ(steps, (std::vector<float>{0.4f, 0.4f, 0.4f}));
    EXPECT_FLOAT_EQ(timer->getElapsed(), 1.0f);
}

TEST_F(TimerTest, OwnerEndAndRestart) {
    TracedTimer t;
    t.timer->start(10.0f, nullptr);
    t.step(1.0f);
    t.timer->end();
    // An update after the owner's end() runs the end callbacks alone, without a processing call
    // before them.
    EXPECT_EQ(t.step(1.0f), "E0");

    // Starting again while running starts over with the new duration.
    t.timer->start(1.0f, nullptr);
    t.step(0.5f);
    t.timer->start(2.0f, nullptr);
    EXPECT_EQ(t.timer->getElapsed(), 0.0f);
    // The restart runs the start callbacks again, and 1.5 s is short of the new 2 s, so the timer
    // is still processing.
    EXPECT_EQ(t.step(1.5f), "S2P2");
    EXPECT_EQ(t.timer->getState(), EventTimer::kStateProcessing);
}

TEST_F(TimerTest, OneCallbackPerCallableType) {
    EventTimer* timer = EventTimer::create();
    std::string ran;
    // The same lambda expression with different captures: the first one stays.
    for (const char* name : {"a", "b", "c"})
        timer->start(0.0f, [&ran, name] { ran += name; });
    // A lambda of another expression is added; an empty callback is not.
    timer->setEndFunc([&ran] { ran += "x"; });
    timer->setEndFunc(std::function<void()>());
    timer->update(0.0f);
    EXPECT_EQ(ran, "ax");
    EXPECT_EQ(timer->getEndFuncList()->count(), 2);
}

TEST_F(TimerTest, CallbackAddedDuringAPassRunsFromTheNextPass) {
    EventTimer* timer = EventTimer::create();
    int late = 0;
    // The first end adds the inner lambda but does not run it. At the second end it runs once, and
    // the outer callback's renewed attempt to add it is dropped, as its type is already in the
    // list.
    timer->setEndFunc([&] { timer->setEndFunc([&] { ++late; }); });
    timer->start(1.0f, nullptr);
    timer->end();
    timer->update(0.0f);
    EXPECT_EQ(late, 0);
    timer->start(1.0f, nullptr);
    timer->end();
    timer->update(0.0f);
    EXPECT_EQ(late, 1);
}

TEST_F(TimerTest, ReplacingAListFromItsOwnCallbackIsSafe) {
    EventTimer* timer = EventTimer::create();
    int ran = 0;
    timer->setEndFunc([&] {
        ++ran;
        timer->setEndFuncList(cocos2d::__Array::create());
    });
    // A lambda expression of its own, so it has another type and is kept beside the first
    // callback.
    timer->setEndFunc([&] { ++ran; });
    timer->start(1.0f, nullptr);
    timer->end();
    timer->update(0.0f);
    // The pass goes on over the list it started with.
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(timer->getEndFuncList()->count(), 0);
}

TEST_F(TimerTest, AnOwnerMayLetGoOfItsTimerFromACallback) {
    // The owner holds the only reference and drops it from a start, processing or end callback; the
    // step that ran the callback must not touch the freed timer afterwards (the sanitizer build tells).
    struct Kind {
        const char* name;
        std::function<EventTimer*()> make; // made and started
    };
    const Kind kinds[] = {
        {"event timer",
         [] {
             EventTimer* t = EventTimer::create();
             t->start(1.0f, nullptr);
             return t;
         }},
        {"flip",
         [] {
             TimerFlip* t = TimerFlip::create();
             t->start(false, true, 1.0f);
             return t;
         }},
        {"float",
         [] {
             TimerFloat* t = TimerFloat::create(0.0f);
             t->setValue(1.0f, 1.0f);
             return t;
         }},
    };
    for (const Kind& kind : kinds) {
        for (const char* list : {"start", "processing", "end"}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + list);
            EventTimer* timer = kind.make();
            // Clearing the pool drops the reference from create(), so the one taken here is the
            // last and releasing it frees the timer.
            timer->retain();
            pool.clear();
            int ran = 0;
            // Releases only on the first run; a second release would act on a freed timer.
            auto letGo = [&ran, timer] {
                if (ran++ == 0) timer->release();
            };
            if (std::string(list) == "start") timer->setStartFunc(letGo);
            if (std::string(list) == "processing") timer->setProcessingFunc([letGo](float) { letGo(); });
            if (std::string(list) == "end") timer->setEndFunc(letGo);
            // Stops as soon as the callback has run, because the pointer is dangling from then on.
            // With a duration of 1 s and steps of 0.5 s the end callbacks come in the third
            // update, within the limit of four.
            for (int frame = 0; frame < 4 && ran == 0; ++frame)
                timer->update(0.5f);
            EXPECT_EQ(ran, 1);
        }
    }
}

TEST_F(TimerTest, FloatEasesOutToTheTarget) {
    TimerFloat* value = TimerFloat::create(0.0f);
    EXPECT_EQ(value->setValue(10.0f, 1.0f), 0.0f);
    // The distance left shrinks with the square of the time left: after a quarter of the time it
    // is 10 * 0.75 * 0.75 = 5.625, which gives 4.375.
    const float expected[] = {4.375f, 7.5f, 9.375f, 10.0f};
    for (float e : expected) {
        value->update(0.25f);
        EXPECT_FLOAT_EQ(value->getValue(), e);
        EXPECT_TRUE(value->isChanged());
    }
    EXPECT_EQ(value->getPreValue(), 0.0f);
    value->update(0.25f); // end callbacks
    EXPECT_EQ(value->getValue(), 10.0f);
    EXPECT_FALSE(value->isChanged());
    EXPECT_FALSE(value->isProcessing());
}

TEST_F(TimerTest, FloatStepPastTheEndLandsExactlyOnTheTarget) {
    TimerFloat* value = TimerFloat::create(1.0f);
    value->setValue(3.3f, 0.7f);
    value->update(0.5f);
    value->update(5.0f);
    // Compared exactly: the end value must be the target itself, without a rounding error from the
    // easing.
    EXPECT_EQ(value->getValue(), 3.3f);
}

TEST_F(TimerTest, FloatChangeWithoutAReachableEndAppliesInTheFirstUpdate) {
    // No time, or a time that is no finite number of seconds.
    for (float seconds :
         {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(seconds);
        TimerFloat* value = TimerFloat::create(5.0f);
        value->setValue(8.0f, seconds);
        value->update(1.0f / 60);
        EXPECT_EQ(value->getValue(), 8.0f);
        // The jump is reported as a change for one update, so an owner that polls isChanged() does
        // not miss it.
        EXPECT_TRUE(value->isChanged());
        value->update(1.0f / 60);
        EXPECT_EQ(value->getValue(), 8.0f);
        EXPECT_FALSE(value->isChanged());
        EXPECT_EQ(value->getState(), EventTimer::kStateIdle);
    }
}

TEST_F(TimerTest, FloatSetValueRestartsOnlyForANewTarget) {
    TimerFloat* value = TimerFloat::create(0.0f);
    // Idle at the target already: nothing starts.
    value->setValue(0.0f, 1.0f);
    EXPECT_EQ(value->getState(), EventTimer::kStateIdle);

    value->setValue(10.0f, 1.0f);
    value->update(0.5f); // 7.5
    // The target is the same, so the call is ignored along with its new duration, and the running
    // change keeps its time.
    value->setValue(10.0f, 4.0f);
    EXPECT_FLOAT_EQ(value->getElapsed(), 0.5f);
    EXPECT_FLOAT_EQ(value->getDuration(), 1.0f);

    // A new target starts over from the value reached so far, 7.5, and not from the first start
    // value.
    value->setValue(20.0f, 2.0f);
    EXPECT_EQ(value->getElapsed(), 0.0f);
    EXPECT_FLOAT_EQ(value->getDuration(), 2.0f);
    EXPECT_FLOAT_EQ(value->getPreValue(), 7.5f);
    value->update(1.0f);
    // Half of the time leaves a quarter of the distance: 20 - 12.5 * 0.25 = 16.875.
    EXPECT_FLOAT_EQ(value->getValue(), 20.0f + (7.5f - 20.0f) * 0.25f);
}

TEST_F(TimerTest, FloatAddValueAddsToTheCurrentValue) {
    TimerFloat* value = TimerFloat::create(0.0f);
    value->setValue(10.0f, 1.0f);
    value->update(0.25f); // 4.375
    value->update(0.1f);
    const float now = value->getValue();
    // The sum starts from the eased value, not from the old target: at 0.35 s the value is about
    // 5.775, so the new target is about 7.775 and not 12.
    EXPECT_EQ(value->addValue(2.0f, 1.0f), now);
    EXPECT_FLOAT_EQ(value->getTargetValue(), now + 2.0f);
}

TEST_F(TimerTest, FloatResetReturnsToTheInitialValueAndKeepsTheState) {
    TimerFloat* value = TimerFloat::create(3.0f);
    value->setValue(9.0f, 1.0f);
    value->update(0.5f);
    value->reset();
    EXPECT_EQ(value->getValue(), 3.0f);
    EXPECT_EQ(value->getPreValue(), 3.0f);
    EXPECT_EQ(value->getState(), EventTimer::kStateProcessing);
    // Pre value and target now agree, so the remaining steps hold the value.
    value->setValue(3.0f, 1.0f);
    value->update(0.25f);
    EXPECT_EQ(value->getValue(), 3.0f);
}

TEST_F(TimerTest, Vec2EasesPerComponent) {
    TimerVec2* pos = TimerVec2::create(cocos2d::Vec2(0, 100));
    // Same point: nothing starts; a change in one component is a change.
    pos->setValue(cocos2d::Vec2(0, 100), 1.0f);
    EXPECT_FALSE(pos->isProcessing());
    pos->setValue(cocos2d::Vec2(10, 100), 1.0f);
    EXPECT_TRUE(pos->isProcessing());
    pos->update(0.5f);
    EXPECT_FLOAT_EQ(pos->getValue().x, 7.5f);
    EXPECT_FLOAT_EQ(pos->getValue().y, 100.0f);
    // Adding to the current point makes (7.5, 80) the new target, so the rest of the way to x = 10
    // is given up even though the added x is 0.
    EXPECT_EQ(pos->addValue(cocos2d::Vec2(0, -20), 1.0f), cocos2d::Vec2(7.5f, 100));
    pos->update(1.0f);
    EXPECT_EQ(pos->getValue(), cocos2d::Vec2(7.5f, 80));
    // A step of no time is enough to run the end pass, which clears the change flag.
    pos->update(0.0f);
    EXPECT_FALSE(pos->isChanged());
}

// The scale runs from 1 for false to -1 for true, or back. From true, a quarter of the time gives
// -1 + 2 * 0.25 = -0.5. The last step of each case is the end pass, which holds the scale.
TEST_F(TimerTest, FlipTurnsOverLinearly) {
    struct Case {
        bool from, to;
        std::vector<float> scales;
    } cases[] = {
        {false, true, {0.0f, -1.0f, -1.0f}},
        {true, false, {-0.5f, 0.5f, 1.0f, 1.0f}},
    };
    // Rows belong to the cases by index. The first row's fourth entry is zero and unread, as the
    // loop below counts the expected scales.
    const float steps[][4] = {{0.5f, 0.5f, 0.5f}, {0.25f, 0.5f, 0.25f, 0.5f}};
    for (size_t i = 0; i < 2; ++i) {
        TimerFlip* flip = TimerFlip::create();
        flip->start(cases[i].from, cases[i].to, 1.0f);
        for (size_t k = 0; k < cases[i].scales.size(); ++k) {
            flip->update(steps[i][k]);
            EXPECT_FLOAT_EQ(flip->getScale(), cases[i].scales[k]) << "case " << i << ", step " << k;
        }
        EXPECT_EQ(flip->getFlip(), cases[i].to);
        EXPECT_FALSE(flip->isProcessing());
    }
}

TEST_F(TimerTest, FlipToTheSameSideDoesNothing) {
    TimerFlip* flip = TimerFlip::create();
    flip->start(true, true, 1.0f);
    EXPECT_FALSE(flip->isProcessing());
    flip->start(false, true, 0.0f);
    // Without a duration this one update lands on the far side, and the timer still counts as
    // processing afterwards.
    flip->update(0.1f);
    EXPECT_EQ(flip->getScale(), -1.0f);
    flip->reset();
    EXPECT_EQ(flip->getScale(), 1.0f);
    EXPECT_TRUE(flip->isProcessing()); // reset leaves the state alone
}
