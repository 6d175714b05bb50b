/*
 * Runs rimo::Sequence and its gate, IfCallFunc, mostly under an ActionManager stepped by 0.25 s,
 * and compares a written trace, the number of frames and the done state. The first update begins
 * an action without advancing its time, so a sequence needs one frame more than its durations
 * suggest. Several actions may run in one frame when they take no time. A closed gate holds the
 * sequence and its elapsed time until its condition returns true.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Node.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "actions/ActionManager.h"
#include "timing/IfCallFunc.h"
#include "timing/Sequence.h"
#include "base/AutoreleasePool.h"

using cocos2d::ActionManager;
using cocos2d::CallFunc;
using cocos2d::DelayTime;
using cocos2d::FiniteTimeAction;
using cocos2d::Node;
using rimo::IfCallFunc;
using rimo::Sequence;

namespace sequence_test {

// Writes each progress value it is updated with into a trace, as "name:t".
class Recorder : public cocos2d::ActionInterval {
public:
    // The trace is borrowed, not owned, and must stay valid for as long as the recorder is
    // updated.
    static Recorder* create(const char* name, float duration, std::string* trace) {
        auto* r = new Recorder();
        r->initWithDuration(duration);
        r->_name = name;
        r->_trace = trace;
        r->autorelease();
        return r;
    }
    // Four characters cut the number rather than round it, so two thirds is written as 0.66.
    void update(float t) override { *_trace += _name + ":" + std::to_string(t).substr(0, 4) + " "; }

private:
    std::string _name;
    std::string* _trace = nullptr;
};

// Counts stop() calls.
class StopProbe : public cocos2d::ActionInstant {
public:
    static StopProbe* create() {
        auto* p = new StopProbe();
        p->autorelease();
        return p;
    }
    void stop() override {
        ++stops;
        ActionInstant::stop();
    }
    int stops = 0;
};

class SequenceTest : public ::testing::Test {
protected:
    // The fixture holds its own reference to the node, independent of the pool and of the manager.
    void SetUp() override {
        manager = new ActionManager();
        node = Node::create();
        node->retain();
    }
    void TearDown() override {
        // The manager goes first, while the node that its remaining actions target is still held.
        delete manager;
        node->release();
    }
    void run(cocos2d::Action* action) { manager->addAction(action, node, false); }
    // A finished action is removed within the update that finishes it, so this turns false in that
    // same frame.
    bool running() const { return manager->getNumberOfRunningActionsInTarget(node) > 0; }
    CallFunc* mark(const char* name) {
        return CallFunc::create([this, name] { trace += std::string(name) + " "; });
    }

    cocos2d::AutoreleasePool pool;
    ActionManager* manager = nullptr;
    Node* node = nullptr;
    std::string trace;
};

} // namespace sequence_test
using namespace sequence_test;

TEST_F(SequenceTest, GateHoldsTheSequenceWithoutTime) {
    int calls = 0;
    bool open = false;
    Sequence* seq = Sequence::create(DelayTime::create(0.5f), IfCallFunc::create([&] {
                                         ++calls;
                                         return open;
                                     }),
                                     mark("after"), nullptr);
    ASSERT_NE(seq, nullptr);
    // A reference of the test's own, since the manager drops the sequence once it is done and the
    // last frame still reads it.
    seq->retain();
    run(seq);
    struct Frame {
        bool openBefore;
        int calls;
        float elapsed;
        const char* trace;
        bool done;
    } frames[] = {
        {false, 0, 0.0f, "", false},      {false, 0, 0.25f, "", false},
        {false, 1, 0.5f, "", false}, // the delay ends; the gate asks for the first time
        {false, 2, 0.5f, "", false},      {false, 3, 0.5f, "", false},
        {true, 4, 0.75f, "after ", true}, // open: the gate is passed and the call runs in the same frame
    };
    int n = 0;
    for (const Frame& f : frames) {
        ++n;
        open = f.openBefore;
        // The elapsed time goes 0, 0.25, 0.5 and then stands still while the gate is asked once a
        // frame. The frame that opens it adds its own step again, which gives 0.75.
        manager->update(0.25f);
        EXPECT_EQ(calls, f.calls) << "frame " << n;
        EXPECT_FLOAT_EQ(seq->getElapsed(), f.elapsed) << "frame " << n;
        EXPECT_EQ(trace, f.trace) << "frame " << n;
        EXPECT_EQ(seq->isDone(), f.done) << "frame " << n;
        EXPECT_EQ(running(), !f.done) << "frame " << n;
    }
    seq->release();
}

TEST_F(SequenceTest, SplitsProgressByDuration) {
    struct Case {
        const char* name;
        cocos2d::Vector<FiniteTimeAction*> actions;
        int frames;
        const char* trace;
    };
    std::vector<Case> cases;
    // A last action that takes time is stopped with the sequence as soon as it has begun.
    cases.push_back({"two timed actions",
                     {Recorder::create("a", 0.5f, &trace), Recorder::create("b", 0.5f, &trace)},
                     3,
                     "a:0.00 a:0.50 a:1.00 b:0.00 "});
    cases.push_back(
        {"instant actions all run in the first frame", {mark("x"), mark("y"), mark("z")}, 1, "x y z "});
    // In the second frame the time reaches 0.25 s, so "a" completes, "m" runs and "b" begins at 0.
    // The next steps are thirds of 0.75 s. The instant action at the end is what lets "b" run to
    // 1.00.
    cases.push_back(
        {"timed, instant, timed",
         {Recorder::create("a", 0.25f, &trace), mark("m"), Recorder::create("b", 0.75f, &trace), mark("end")},
         5,
         "a:0.00 a:1.00 m b:0.00 b:0.33 b:0.66 b:1.00 end "});
    for (Case& c : cases) {
        trace.clear();
        run(Sequence::create(c.actions));
        int frames = 0;
        // The limit ends the loop if a sequence never finishes, and the frame count then fails the
        // case.
        while (running() && frames < 20) {
            manager->update(0.25f);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(trace, c.trace) << c.name;
    }
}

TEST_F(SequenceTest, LastGateDecidesWhenTheSequenceIsDone) {
    bool open = false;
    run(Sequence::create(DelayTime::create(0.25f), IfCallFunc::create([&] { return open; }), nullptr));
    // The last of these updates is at 1 s, well past the delay of 0.25 s, so only the gate still
    // holds the sequence.
    for (int i = 0; i < 5; ++i)
        manager->update(0.25f);
    EXPECT_TRUE(running());
    open = true;
    manager->update(0.25f);
    EXPECT_FALSE(running());
}

// A delay in last place is not waited for. To wait it out, another action must follow it, as in
// the gate test above.
TEST_F(SequenceTest, SequenceEndingInADelayIsDoneWhenTheDelayBegins) {
    run(Sequence::create(mark("go"), DelayTime::create(1.0f), nullptr));
    manager->update(0.25f);
    EXPECT_EQ(trace, "go ");
    EXPECT_FALSE(running());
}

TEST_F(SequenceTest, CreateCloneAndStop) {
    EXPECT_EQ(Sequence::create(static_cast<FiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(Sequence::create(cocos2d::Vector<FiniteTimeAction*>()), nullptr);

    StopProbe* first = StopProbe::create();
    StopProbe* second = StopProbe::create();
    DelayTime* delay = DelayTime::create(1.0f);
    Sequence* seq = Sequence::create(delay, first, second, nullptr);
    const unsigned before = delay->getReferenceCount();
    Sequence* copy = seq->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(delay->getReferenceCount(), before + 1); // the clone holds the same action objects
    EXPECT_NE(seq->reverse(), nullptr);

    // Stopping a sequence stops every action, started or not.
    seq->startWithTarget(node);
    seq->stop();
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(second->stops, 1);
}

TEST_F(SequenceTest, GateRunDirectlyCompletesWithoutCalling) {
    int calls = 0;
    IfCallFunc* gate = IfCallFunc::create([&] {
        ++calls;
        return true;
    });
    run(gate);
    manager->update(0.25f);
    // An update by the manager does not ask the condition; that happens through execute(), so a
    // gate outside a sequence holds nothing back.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(running());
}

TEST_F(SequenceTest, GateCallsOncePerUpdate) {
    int calls = 0;
    IfCallFunc* gate = IfCallFunc::create([&] { return ++calls >= 2; });
    // result() only reads the stored answer, which is false until the condition has been asked.
    EXPECT_FALSE(gate->result());
    EXPECT_FALSE(gate->execute());
    EXPECT_FALSE(gate->execute()); // kept answer, no second call
    EXPECT_EQ(calls, 1);
    // The update discards the kept answer without asking, so the next execute() makes the second
    // call, and that one returns true.
    gate->update(0.0f);
    EXPECT_TRUE(gate->execute());
    EXPECT_TRUE(gate->result());
    EXPECT_EQ(calls, 2);

    // The copy shares the condition but not the answer: it starts at false and makes its own call,
    // the third.
    IfCallFunc* copy = gate->clone();
    EXPECT_FALSE(copy->result());
    EXPECT_TRUE(copy->execute());
    EXPECT_EQ(calls, 3);
    // A gate without a condition answers false and so stays closed.
    EXPECT_FALSE(IfCallFunc::create(nullptr)->execute());
}
