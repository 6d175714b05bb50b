/*
 * Drives the director frame by frame and compares a text log with the expected order of ticks,
 * frame callbacks and scene changes. Scene switches are only requested by the calls and take
 * effect after the tick, so tests step the loop before looking at the result. A fake view counts
 * polls, swaps and its end, standing in for a window. The frame pacer and the view's coordinate
 * conversion are checked here too, without the director.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/FramePacer.h"
#include "base/Scheduler.h"
#include "engine/support/RuntimeTest.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "platform/GLView.h"

using namespace cocos2d;

namespace {

// A view without a window: counts what the director asks of it.
class FakeView : public GLView {
public:
    static FakeView* create(float width, float height) {
        auto view = new FakeView();
        view->setFrameSize(width, height);
        view->autorelease();
        return view;
    }
    void end() override { ++ended; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { ++swaps; }
    void pollEvents() override { ++polls; }
    // A negative limit means the window never asks to close; otherwise it does so once that many
    // swaps were made.
    bool windowShouldClose() override { return closeAfterSwaps >= 0 && swaps >= closeAfterSwaps; }

    int ended = 0;
    int swaps = 0;
    int polls = 0;
    int closeAfterSwaps = -1;
};

// Notes its enter and exit.
class Marked : public Scene {
public:
    // The log pointer is null until set here, and the enter, exit and cleanup hooks write through
    // it, so scenes have to be made by this function.
    static Marked* create(const std::string& name, std::vector<std::string>* log) {
        auto scene = new Marked();
        scene->init();
        scene->_label = name;
        scene->_log = log;
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        // Written before the base call, so the scene's line precedes anything its children might
        // log.
        _log->push_back(_label + " enters");
        Scene::onEnter();
    }
    void onExit() override {
        _log->push_back(_label + " exits");
        Scene::onExit();
    }
    void cleanup() override {
        _log->push_back(_label + " cleaned up");
        Scene::cleanup();
    }

private:
    std::string _label;
    std::vector<std::string>* _log = nullptr;
};

} // namespace

class DirectorTest : public RuntimeTest {
protected:
    // Notes the running scene and the frame time during every tick.
    void watchTicks() {
        // The address of the log serves only as the key under which the callback is registered.
        // Times are printed by std::to_string with six decimals, hence "0.500000" in the expected
        // lines.
        director()->getScheduler()->schedulePerFrame(
            [this](float dt) {
                Scene* running = director()->getRunningScene();
                log.push_back("tick " + std::to_string(dt) + " " +
                              (running ? "with scene" : "without scene"));
            },
            &log, 0, false);
    }
    std::vector<std::string> log;
};

TEST_F(DirectorTest, TheFirstSceneRunsAfterTheFirstTickWithAZeroFrameTime) {
    watchTicks();
    director()->runWithScene(Marked::create("first", &log));
    // Both steps ask for 0.5, but starting a scene makes the first frame's time zero. That tick
    // still finds no running scene; the scene enters after it.
    step(2, 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"tick 0.000000 without scene", "first enters",
                                             "tick 0.500000 with scene"}));
}

TEST_F(DirectorTest, ReplacingSwitchesAfterTheTickAndCleansUpTheOldScene) {
    Marked* first = Marked::create("first", &log);
    director()->runWithScene(first);
    step();
    Node* child = Node::create();
    first->addChild(child);
    // Ten seconds is far longer than the test runs, so the action can only be gone because cleanup
    // stopped it.
    child->runAction(FadeOut::create(10.0f));
    // Keeps the child readable after the old scene has let go of it.
    child->retain();
    log.clear();
    Marked* second = Marked::create("second", &log);
    director()->getScheduler()->schedulePerFrame(
        [&](float) {
            // Called in the middle of a tick: the first scene is still the running one on the next
            // line, and the switch waits until the tick is over.
            director()->replaceScene(second);
            log.push_back(director()->getRunningScene() == first ? "tick on first" : "tick on other");
        },
        &log, 0, false);
    step();
    EXPECT_EQ(
        log, (std::vector<std::string>{"tick on first", "first exits", "first cleaned up", "second enters"}));
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    child->release();
}

TEST_F(DirectorTest, ZeroFrameTimeOnceAndStoppedAnimation) {
    watchTicks();
    step(1, 0.5f);
    director()->setNextDeltaTimeZero(true);
    step(2, 0.5f);
    director()->stopAnimation();
    step(1, 0.5f);
    director()->startAnimation();
    step(1, 0.5f);
    // Five steps give four lines. The zero request covers a single frame, the stopped frame
    // doesn't tick at all, and the first frame after restarting has zero time again.
    EXPECT_EQ(log, (std::vector<std::string>{"tick 0.500000 without scene", "tick 0.000000 without scene",
                                             "tick 0.500000 without scene", "tick 0.000000 without scene"}));
}

TEST_F(DirectorTest, FrameCallbacksRunAfterTheTickBeforeTheSceneSwitch) {
    Node* node = Node::create();
    node->retain();
    node->schedule([this](float) { log.push_back("timer"); }, "timer");
    // The node is never added to a scene, so nothing else would set its timer going.
    node->resume();
    director()->addFrameCallback("audio", [this](float dt) { log.push_back("audio " + std::to_string(dt)); });
    director()->runWithScene(Marked::create("scene", &log));
    step(2, 0.25f);
    director()->removeFrameCallback("audio");
    step(1, 0.25f);
    // The timer has no line for the first frame. In the second it precedes the audio callback, and
    // in the third it is alone because that callback was removed.
    EXPECT_EQ(log, (std::vector<std::string>{"audio 0.000000", "scene enters", "timer", "audio 0.250000",
                                             "timer"}));
    node->release();
}

TEST_F(DirectorTest, EndingPurgesOnTheNextFrame) {
    Marked* scene = Marked::create("scene", &log);
    director()->runWithScene(scene);
    step();
    // Held because the purge happens inside the call to mainLoop below; afterwards the director is
    // asked for afresh.
    Director* old = director();
    FakeView* view = FakeView::create(100.0f, 100.0f);
    // The extra reference lets the test read the counter after the director has dropped the view.
    view->retain();
    old->setOpenGLView(view);
    old->end();
    // Ending only marks the director; the scene keeps running until the next frame.
    EXPECT_EQ(old->getRunningScene(), scene);
    old->mainLoop(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"scene enters", "scene exits", "scene cleaned up"}));
    EXPECT_EQ(view->ended, 1);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    view->release();
}

TEST_F(DirectorTest, WithAViewEventsArePolledAndBuffersSwappedEachFrame) {
    FakeView* view = FakeView::create(960.0f, 640.0f);
    director()->setOpenGLView(view);
    step(3);
    EXPECT_EQ(view->polls, 3);
    EXPECT_EQ(view->swaps, 3);
    // With no design resolution set, the window size equals the frame size.
    EXPECT_EQ(director()->getWinSize(), Size(960.0f, 640.0f));
    // Stopped, nothing is drawn, but the window still hears its events (it can be closed or restored).
    director()->stopAnimation();
    step(2);
    EXPECT_EQ(view->polls, 5);
    EXPECT_EQ(view->swaps, 3);
}

TEST_F(DirectorTest, TheRealLoopReturnsWhenTheWindowCloses) {
    FakeView* view = FakeView::create(64.0f, 64.0f);
    view->retain();
    // The loop runs until the view wants to close, so without this limit the call below would not
    // return.
    view->closeAfterSwaps = 3;
    director()->setOpenGLView(view);
    director()->runLoop();
    EXPECT_EQ(view->swaps, 3);
    EXPECT_EQ(view->ended, 1);
    view->release();
}

TEST_F(DirectorTest, ARunningPhysicsSceneStepsItsWorldWhileItStepsItself) {
    Scene* scene = Scene::createWithPhysics();
    ASSERT_NE(scene->getPhysicsWorld(), nullptr);
    PhysicsWorld* world = scene->getPhysicsWorld();
    // Without gravity only the set velocity moves the body.
    world->setGravity(Vec2::ZERO);
    PhysicsBody* body = PhysicsBody::createCircle(1.0f);
    body->setVelocity(Vec2(10.0f, 0.0f));
    world->addBody(body);
    director()->runWithScene(scene);
    step(1); // the scene starts running with a zero frame time
    step(2, 0.5f);
    // 10 units per second over two frames of 0.5 gives 10; the zero-time first frame adds nothing.
    EXPECT_NEAR(body->getPosition().x, 10.0f, 1e-3);
    world->setAutoStep(false);
    step(2, 0.5f);
    EXPECT_NEAR(body->getPosition().x, 10.0f, 1e-3);
}

// The two lists run in parallel: each entry of frames is the number due when the pacer is called
// at the matching time.
struct PacerCase {
    const char* what;
    std::vector<double> times;
    std::vector<int> frames;
};

class FramePacerTest : public ::testing::TestWithParam<PacerCase> {};

TEST_P(FramePacerTest, FramesDueAtEachTime) {
    // The interval is a quarter second, and the times in the cases are exact binary fractions, so
    // no rounding blurs the comparison.
    FramePacer pacer(0.25, 1.0);
    std::vector<int> frames;
    for (double t : GetParam().times)
        frames.push_back(pacer.advance(t));
    EXPECT_EQ(frames, GetParam().frames) << GetParam().what;
}

// After a gap of 0.75 three frames are due. After one of 5 seconds only one is, and pacing starts
// over from there: 15.25 is due, 15.375 is early. When the clock falls from 10.0 to 9.0 nothing is
// due, but 9.25 is, so pacing follows the new time instead of waiting to pass 10.0 again.
INSTANTIATE_TEST_SUITE_P(
    Pacing, FramePacerTest,
    ::testing::Values(PacerCase{"on time", {10.0, 10.25, 10.5, 10.75}, {1, 1, 1, 1}},
                      PacerCase{"early calls wait", {10.0, 10.125, 10.25, 10.375, 10.5}, {1, 0, 1, 0, 1}},
                      PacerCase{"a short stall is caught up", {10.0, 10.75, 11.0}, {1, 3, 1}},
                      PacerCase{"a long stall is dropped", {10.0, 15.0, 15.25, 15.375}, {1, 1, 1, 0}},
                      PacerCase{"a clock going back adds nothing", {10.0, 9.0, 9.25}, {1, 0, 1}}));

TEST(GLViewTest, ShowAllLetterboxesAndConvertsWindowPoints) {
    FakeView* view = FakeView::create(960.0f, 640.0f);
    view->retain();
    // The smaller of 960/480 = 2 and 640/240 = 2.67 is used. The picture is then 960 by 480, and
    // the spare 160 is split into bars of 80.
    view->setDesignResolutionSize(480.0f, 240.0f, ResolutionPolicy::SHOW_ALL);
    EXPECT_FLOAT_EQ(view->getScaleX(), 2.0f);
    EXPECT_EQ(view->getViewPortRect(), Rect(0.0f, 80.0f, 960.0f, 480.0f));
    EXPECT_EQ(view->getVisibleSize(), Size(480.0f, 240.0f));
    EXPECT_EQ(view->getVisibleOrigin(), Vec2::ZERO);
    // The top-left of the picture, then its bottom-right.
    EXPECT_EQ(view->convertWindowPointToDesign(0.0f, 80.0f), Vec2(0.0f, 240.0f));
    // Window y runs down and design y up: 560 less the bar of 80 is 480, halved is 240 below the
    // top, which is design y 0.
    EXPECT_EQ(view->convertWindowPointToDesign(960.0f, 560.0f), Vec2(480.0f, 0.0f));
    view->setFrameZoomFactor(2.0f);
    // A zoom of 2 doubles the window's coordinates, so this is the same point as above.
    EXPECT_EQ(view->convertWindowPointToDesign(1920.0f, 1120.0f), Vec2(480.0f, 0.0f));

    // The design area covers the frame: its sides are cut off.
    view->setDesignResolutionSize(480.0f, 240.0f, ResolutionPolicy::NO_BORDER);
    // Now the larger scale, 640/240, applies. The frame shows 960 / 2.67 = 360 of the 480 design
    // units, and the missing 120 are cut evenly, which puts the visible origin at x = 60.
    EXPECT_NEAR(view->getVisibleSize().width, 360.0f, 1e-3);
    EXPECT_NEAR(view->getVisibleSize().height, 240.0f, 1e-3);
    EXPECT_NEAR(view->getVisibleOrigin().x, 60.0f, 1e-3);
    EXPECT_NEAR(view->getVisibleOrigin().y, 0.0f, 1e-3);
    view->release();
}
