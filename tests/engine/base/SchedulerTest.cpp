/*
 * Drives the scheduler one frame at a time and checks which callbacks run, in what order and with
 * what time step. Callbacks append to a local log or counter that they capture by reference, and
 * the test compares it after stepping. Targets are plain local objects whose addresses serve as
 * the scheduler's keys. Frames last 0.25 s unless a test passes another length, so the expected
 * timings can be counted in whole frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "2d/Node.h"
#include "actions/ActionInterval.h"
#include "actions/ActionManager.h"
#include "base/Scheduler.h"
#include "engine/support/RuntimeTest.h"

using namespace cocos2d;

namespace {

// Records every step it gets, under a name.
class StepRecorder : public ActionInterval {
public:
    // The log is borrowed and must outlive the action. The 100 s duration keeps the action running
    // through the two short frames of the test. The caller gets an autoreleased object and owns no
    // reference.
    static StepRecorder* create(std::vector<std::string>* log) {
        auto action = new StepRecorder();
        action->initWithDuration(100.0f);
        action->_log = log;
        action->autorelease();
        return action;
    }
    // Logs before handing on to the base, so even the first step, which advances the action by no
    // time, leaves an entry.
    void step(float dt) override {
        _log->push_back("action");
        ActionInterval::step(dt);
    }

private:
    std::vector<std::string>* _log = nullptr;
};

// Stands for the owner of a callback. Two entries are told apart by the address passed in, not by
// the id.
struct Target {
    int id;
};

} // namespace

class SchedulerTest : public RuntimeTest {};

TEST_F(SchedulerTest, ActionsThenUpdatesByAscendingPriorityThenTimers) {
    std::vector<std::string> log;
    Scheduler* scheduler = director()->getScheduler();
    Target t[5];
    // The inner function copies the pointer what, because the outer parameter is gone by the time
    // the scheduler calls it. The pointer stays valid since the names are string literals.
    auto record = [&log](const char* what) { return [&log, what](float) { log.push_back(what); }; };
    // Registered out of order; ties keep the order of registration.
    scheduler->schedulePerFrame(record("2"), &t[0], 2, false);
    scheduler->schedule(record("timer"), &t[1], 0.0f, false, "timer");
    scheduler->schedulePerFrame(record("0a"), &t[2], 0, false);
    scheduler->schedulePerFrame(record("-1"), &t[3], -1, false);
    scheduler->schedulePerFrame(record("0b"), &t[4], 0, false);
    Node* node = Node::create();
    // Node::create returns an autoreleased node, so the test holds its own reference across the
    // frames and gives it back at the end.
    node->retain();
    director()->getActionManager()->addAction(StepRecorder::create(&log), node, false);

    step();
    // A new timer's first frame only starts its clock.
    EXPECT_EQ(log, (std::vector<std::string>{"action", "-1", "0a", "0b", "2"}));
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"action", "-1", "0a", "0b", "2", "timer"}));
    node->release();
}

// Scheduling b again at priority 2 changes nothing, so its first function still runs. Scheduling a
// at 3 instead of 1 replaces both function and place, which puts it behind b.
TEST_F(SchedulerTest, OneEntryPerTargetSamePriorityIgnoredOtherReplaces) {
    std::vector<std::string> log;
    Scheduler* scheduler = director()->getScheduler();
    Target a{1}, b{2};
    scheduler->schedulePerFrame([&log](float) { log.push_back("a"); }, &a, 1, false);
    scheduler->schedulePerFrame([&log](float) { log.push_back("b"); }, &b, 2, false);
    scheduler->schedulePerFrame([&log](float) { log.push_back("b again"); }, &b, 2, false);
    scheduler->schedulePerFrame([&log](float) { log.push_back("a moved"); }, &a, 3, false);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a moved"}));
}

// Frame one runs priority 0, which drops the entry at 1 and adds ones at 5 and -5. The pass has
// already gone by -5, so that entry first shows in frame two, ahead of 5.
TEST_F(SchedulerTest, ChangesDuringAFrame) {
    std::vector<std::string> log;
    Scheduler* scheduler = director()->getScheduler();
    Target first{1}, second{2}, later{3}, late{4};
    scheduler->schedulePerFrame(
        [&](float) {
            log.push_back("first");
            // Removing an entry still to run this frame, and removing itself.
            scheduler->unscheduleUpdate(&second);
            // The function goes on using its captures after this, so the scheduler must keep a
            // running callback alive until it returns, even once its entry is removed.
            scheduler->unscheduleUpdate(&first);
            // A new entry further down the order runs in this frame.
            scheduler->schedulePerFrame([&log](float) { log.push_back("later"); }, &later, 5, false);
            // A new entry ahead of the running one waits for the next frame.
            scheduler->schedulePerFrame([&log](float) { log.push_back("early"); }, &late, -5, false);
        },
        &first, 0, false);
    scheduler->schedulePerFrame([&log](float) { log.push_back("second"); }, &second, 1, false);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "later"}));
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"early", "later"}));
}

// Frame 1 starts the clocks. In frame 2 the first timer removes itself and the second, and the
// third must still get its turn in that same pass: it fires in frames 2, 3 and 4. A loop that lost
// its place after the removals would skip it once and count 2.
TEST_F(SchedulerTest, TimerRemovingItselfAndItsNeighbour) {
    Scheduler* scheduler = director()->getScheduler();
    Target t{1};
    int firstCalls = 0, secondCalls = 0, thirdCalls = 0;
    scheduler->schedule(
        [&](float) {
            ++firstCalls;
            scheduler->unschedule("first", &t);
            scheduler->unschedule("second", &t);
        },
        &t, 0.0f, false, "first");
    scheduler->schedule([&](float) { ++secondCalls; }, &t, 0.0f, false, "second");
    scheduler->schedule([&](float) { ++thirdCalls; }, &t, 0.0f, false, "third");
    step(4);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(thirdCalls, 3);
    EXPECT_FALSE(scheduler->isScheduled("first", &t));
    EXPECT_TRUE(scheduler->isScheduled("third", &t));
}

// repeat counts the calls after the first one. A nonzero delay takes the place of the interval
// before the first call; with a delay of zero the first call waits one interval.
struct TimerCase {
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int frames;
    std::vector<int> firingFrames; // one entry per call
};

class TimerTimingTest : public RuntimeTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTimingTest, FiresOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    Target t{1};
    int frame = 0;
    std::vector<int> fired;
    director()->getScheduler()->schedule([&](float) { fired.push_back(frame); }, &t, c.interval, c.repeat,
                                         c.delay, false, "timer");
    // The callback reads frame by reference, so the number has to be set before the step that may
    // fire the timer.
    for (frame = 1; frame <= c.frames; ++frame)
        step(1, c.dt);
    EXPECT_EQ(fired, c.firingFrames);
}

INSTANTIATE_TEST_SUITE_P(Timers, TimerTimingTest,
                         ::testing::Values(
                             // Every frame from the second one.
                             TimerCase{0.0f, CC_REPEAT_FOREVER, 0.0f, 0.25f, 4, {2, 3, 4}},
                             // Every second frame.
                             TimerCase{0.5f, CC_REPEAT_FOREVER, 0.0f, 0.25f, 7, {3, 5, 7}},
                             // A long frame catches up with every interval it covers.
                             TimerCase{0.25f, CC_REPEAT_FOREVER, 0.0f, 1.0f, 3, {2, 2, 2, 2, 3, 3, 3, 3}},
                             // repeat 2 means three calls.
                             TimerCase{0.0f, 2, 0.0f, 0.25f, 8, {2, 3, 4}},
                             // The delay comes first, then the interval.
                             TimerCase{0.25f, 1, 0.5f, 0.25f, 8, {3, 4}},
                             // scheduleOnce: no repeat after the delay.
                             TimerCase{0.0f, 0, 0.75f, 0.25f, 8, {4}}));

TEST_F(SchedulerTest, ReschedulingAKeyOnlyChangesItsInterval) {
    Scheduler* scheduler = director()->getScheduler();
    Target t{1};
    int calls = 0, replacementCalls = 0;
    scheduler->schedule([&](float) { ++calls; }, &t, 0.0f, false, "key");
    step(2);
    // The key is already in use, so the new function is dropped and the old one carries on at 0.5
    // s. Four frames make 1 s, which gives two more calls.
    scheduler->schedule([&](float) { ++replacementCalls; }, &t, 0.5f, false, "key");
    step(4);
    EXPECT_EQ(replacementCalls, 0);
    EXPECT_EQ(calls, 1 + 2); // frame 2, then every 0.5 s
}

TEST_F(SchedulerTest, PausedTargetsAndTimeScale) {
    Scheduler* scheduler = director()->getScheduler();
    Target t{1};
    std::vector<float> seen;
    scheduler->schedulePerFrame([&](float dt) { seen.push_back(dt); }, &t, 0, true);
    step();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(scheduler->isTargetPaused(&t));
    scheduler->resumeTarget(&t);
    step();
    // The scale set during a frame acts from the next frame on.
    scheduler->schedulePerFrame([&](float) { scheduler->setTimeScale(2.0f); }, &seen, 10, false);
    step();
    step();
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.25f, 0.5f}));
}

// Without the scale, the three frames would bring the fade to just 0.5 s: the opacity would be
// about half and the action still running.
TEST_F(SchedulerTest, TimeScaleAppliesToActions) {
    Node* node = Node::create();
    node->retain();
    node->setOpacity(0);
    director()->getActionManager()->addAction(FadeTo::create(1.0f, 255), node, false);
    director()->getScheduler()->setTimeScale(2.0f);
    step(3); // 0, then 0.5 s, then 1 s of scaled time
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    node->release();
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunAtTheEndOfTheFrame) {
    Scheduler* scheduler = director()->getScheduler();
    std::vector<std::string> log;
    Target t{1};
    scheduler->schedulePerFrame([&](float) { log.push_back("update"); }, &t, 0, false);
    std::thread worker([&] { scheduler->performFunctionInCocosThread([&] { log.push_back("delivered"); }); });
    // Joining first guarantees that the function is queued before the frame starts. It runs inside
    // step(), so the log needs no lock; had it run at once on the worker, "delivered" would come
    // first.
    worker.join();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"update", "delivered"}));
}
