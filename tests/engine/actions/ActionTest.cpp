/*
 * Runs actions through the action manager in fixed time steps and checks what they do to a node,
 * to a list of progress values or to a list of named marks. Tests hand an action to the fixture,
 * step the runtime, then compare the results with values worked out by hand. The timing rule
 * behind most of the numbers is that an interval's first step reports progress 0 whatever its dt,
 * and later steps add theirs. With steps of 0.25 s, elapsed time t is therefore reached at step t
 * / 0.25 + 1, so a one-second action ends at the fifth step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "actions/ActionManager.h"
#include "engine/support/RuntimeTest.h"

using namespace cocos2d;

namespace {

// Records the progress values it is updated with.
class ProgressRecorder : public ActionInterval {
public:
    // Keeps a bare pointer to the caller's vector, so the vector must outlive the last step the
    // action takes. Tests either step the action to its end or stop it before a local vector goes
    // out of scope.
    static ProgressRecorder* create(float duration, std::vector<float>* seen) {
        auto action = new ProgressRecorder();
        action->initWithDuration(duration);
        action->_seen = seen;
        action->autorelease();
        return action;
    }
    // Receives the progress after the base class or a wrapping ease or speed has worked on it, so
    // the list shows the value a real action would have been given.
    void update(float t) override { _seen->push_back(t); }

private:
    std::vector<float>* _seen = nullptr;
};

} // namespace

class ActionTest : public RuntimeTest {
protected:
    // The node is never added to a scene, so the retain is what keeps this autoreleased object
    // alive across steps; TearDown gives that reference back before the base fixture shuts down.
    void SetUp() override {
        RuntimeTest::SetUp();
        node = Node::create();
        node->retain();
    }
    void TearDown() override {
        node->release();
        RuntimeTest::TearDown();
    }
    // Runs the action on the (not running) test node as on a running one.
    void run(Action* action) { director()->getActionManager()->addAction(action, node, false); }
    // The frame numbers at which each mark was hit, stepping frames of dt until the action is gone.
    std::vector<std::pair<std::string, int>> framesOf(FiniteTimeAction* action, float dt = 0.25f,
                                                      int limit = 40) {
        // The loop counts in the member rather than a local, because the callbacks made by mark
        // read it while step is running. The limit is what ends the loop for an action that never
        // finishes.
        run(action);
        for (frame = 1; frame <= limit && node->getNumberOfRunningActions() > 0; ++frame)
            step(1, dt);
        // The loop leaves the counter one past the last frame stepped. Marks are not cleared here,
        // so a test calling this twice must clear them in between.
        lastFrame = frame - 1;
        return marks;
    }
    // The callback holds a copy of the name but reaches the frame counter and the list through the
    // fixture, recording the frame current when it fires, not when it was created.
    CallFunc* mark(const std::string& name) {
        return CallFunc::create([this, name] { marks.emplace_back(name, frame); });
    }

    Node* node = nullptr;
    int frame = 0;
    int lastFrame = 0;
    std::vector<std::pair<std::string, int>> marks;
};

TEST_F(ActionTest, IntervalStartsAtZeroThenAddsEachFrame) {
    std::vector<float> seen;
    run(ProgressRecorder::create(1.0f, &seen));
    // One step more than needed: the action ends at the fifth, so a sixth value in the list would
    // show it being updated after its end.
    step(6);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, ZeroDurationIntervalTakesTwoSteps) {
    // Negative and not-a-number durations count as none, rather than never ending.
    for (float duration : {0.0f, -1.0f, std::nanf("")}) {
        SCOPED_TRACE(duration);
        std::vector<float> seen;
        run(ProgressRecorder::create(duration, &seen));
        step(3);
        // Even with no duration the first step reports 0 and the second 1; the third adds nothing
        // because the action is already gone.
        EXPECT_EQ(seen, (std::vector<float>{0.0f, 1.0f}));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
        node->stopAllActions();
    }
}

TEST_F(ActionTest, SequenceSplitsByDurationAndRunsInstantsOnTheirTurn) {
    auto result = framesOf(
        Sequence::create(DelayTime::create(0.5f), mark("a"), DelayTime::create(0.5f), mark("b"), nullptr));
    // The delays end at 0.5 s and 1.0 s elapsed, which are steps 3 and 5, and each instant fires
    // in the very step that ends the delay before it.
    EXPECT_EQ(result, (std::vector<std::pair<std::string, int>>{{"a", 3}, {"b", 5}}));
    EXPECT_EQ(lastFrame, 5);
}

TEST_F(ActionTest, SequenceStartingWithAnInstantRunsItInTheFirstStep) {
    auto result = framesOf(Sequence::create(mark("first"), DelayTime::create(0.5f), mark("last"), nullptr));
    EXPECT_EQ(result, (std::vector<std::pair<std::string, int>>{{"first", 1}, {"last", 3}}));
}

TEST_F(ActionTest, SequenceWithoutDurationRunsEverythingOnceInTheFirstStep) {
    auto result = framesOf(Sequence::create(DelayTime::create(0.0f), mark("a"), mark("b"), nullptr));
    // A lone interval of no duration needs two steps, but a sequence whose total is zero goes
    // through all its parts in one. Comparing the whole list also catches a mark that fires twice.
    EXPECT_EQ(result, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 1}}));
    marks.clear();
    result = framesOf(Sequence::create(MoveBy::create(0.0f, Vec2(5.0f, 0.0f)), mark("c"), nullptr));
    EXPECT_EQ(result, (std::vector<std::pair<std::string, int>>{{"c", 1}}));
    // The move has no time to run in, yet its full offset must still be applied.
    EXPECT_FLOAT_EQ(node->getPositionX(), 5.0f);
}

TEST_F(ActionTest, SequenceFromAVectorTimesLikeTheListForm) {
    Vector<FiniteTimeAction*> actions;
    actions.pushBack(DelayTime::create(0.25f));
    actions.pushBack(mark("a"));
    actions.pushBack(DelayTime::create(0.5f));
    actions.pushBack(mark("b"));
    auto result = framesOf(Sequence::create(actions));
    // The marks fall at 0.25 s and 0.75 s elapsed, hence steps 2 and 4.
    EXPECT_EQ(result, (std::vector<std::pair<std::string, int>>{{"a", 2}, {"b", 4}}));
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>()), nullptr);
    EXPECT_EQ(Sequence::create(nullptr, nullptr), nullptr);
}

TEST_F(ActionTest, RepeatAndRepeatForever) {
    auto repeat = framesOf(Repeat::create(Sequence::create(DelayTime::create(0.5f), mark("r"), nullptr), 3));
    // Rounds follow on without a lost frame: they end at 0.5, 1.0 and 1.5 s, steps 3, 5 and 7.
    // Restarting with a fresh zero step would push the later marks back.
    EXPECT_EQ(repeat, (std::vector<std::pair<std::string, int>>{{"r", 3}, {"r", 5}, {"r", 7}}));
    EXPECT_EQ(lastFrame, 7);

    marks.clear();
    auto forever = framesOf(
        RepeatForever::create(Sequence::create(DelayTime::create(0.5f), mark("f"), nullptr)), 0.25f, 9);
    EXPECT_EQ(forever, (std::vector<std::pair<std::string, int>>{{"f", 3}, {"f", 5}, {"f", 7}, {"f", 9}}));
    // The frame limit stopped the loop, not the action, which is still registered on the node.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

TEST_F(ActionTest, FadeToGoesFromTheOpacityAtStart) {
    node->setOpacity(255);
    run(FadeTo::create(1.0f, 0));
    std::vector<int> opacities;
    for (int i = 0; i < 5; ++i) {
        step();
        opacities.push_back(node->getOpacity());
    }
    // The fractions are cut off, not rounded: 255 * 0.75 = 191.25, 255 * 0.5 = 127.5 and 255 *
    // 0.25 = 63.75.
    EXPECT_EQ(opacities, (std::vector<int>{255, 191, 127, 63, 0}));
}

TEST_F(ActionTest, MoveByKeepsMovesMadeFromOutside) {
    run(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)));
    step(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.0f);
    node->setPositionX(node->getPositionX() + 10.0f);
    step();
    // The outside shift takes x from 25 to 35 and the next quarter adds 25. An action that wrote
    // start plus progress would give 50 and lose the shift.
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
    step(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 110.0f);
}

TEST_F(ActionTest, SpawnRunsTogetherAndPadsTheShorter) {
    run(Spawn::create(MoveTo::create(1.0f, Vec2(100.0f, 40.0f)), FadeOut::create(0.5f), nullptr));
    step(3);
    // At the third step 0.5 s have elapsed: the fade is complete while the move is half way, and
    // the spawn goes on until the longer action ends.
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    step(2);
    EXPECT_EQ(node->getPosition(), Vec2(100.0f, 40.0f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, SpeedScalesTheStep) {
    std::vector<float> seen;
    run(Speed::create(ProgressRecorder::create(1.0f, &seen), 2.0f));
    step(4);
    // Each 0.25 s step counts as 0.5 s for the inner action, which still gets its zero first and
    // so ends at the third step.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

struct TurnCase {
    float start;
    float target;
    // The raw rotation at half time, not wrapped into 0 to 360, so it tells the direction of the
    // turn: from 350 to 10 it passes 360, while the long way round would pass 180.
    float halfway;
};

class RotateToTest : public ActionTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RotateToTest, TurnsTheShortWay) {
    node->setRotation(GetParam().start);
    run(RotateTo::create(1.0f, GetParam().target));
    step(3);
    EXPECT_NEAR(node->getRotation(), GetParam().halfway, 1e-3);
    step(2);
    // The final rotation may differ from the target by a full turn, such as 370 for a target of
    // 10, so the difference is compared modulo 360.
    EXPECT_NEAR(std::fmod(node->getRotation() - GetParam().target, 360.0f), 0.0f, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Turns, RotateToTest,
                         ::testing::Values(TurnCase{350.0f, 10.0f, 360.0f}, TurnCase{10.0f, 350.0f, 0.0f},
                                           TurnCase{0.0f, 90.0f, 45.0f}, TurnCase{-90.0f, 90.0f, 0.0f}));

TEST_F(ActionTest, ScaleRotateTintAndVisibility) {
    node->setScale(2.0f);
    node->setRotation(10.0f);
    node->setColor(Color3B(0, 100, 200));
    node->setVisible(true);
    run(Sequence::create(Spawn::create(ScaleBy::create(1.0f, 1.5f), RotateBy::create(1.0f, 80.0f),
                                       TintTo::create(1.0f, Color3B(200, 100, 0)), nullptr),
                         Hide::create(), nullptr));
    // The spawn reaches its end at the fifth step and Hide runs in that same step. ScaleBy
    // multiplies the starting scale, 2 * 1.5 = 3, while RotateBy adds to the starting angle, 10 +
    // 80 = 90.
    step(5);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f);
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 0));
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionTest, EasesKeepTheEnds) {
    std::vector<std::function<ActionInterval*(ActionInterval*)>> eases = {
        [](ActionInterval* a) { return EaseIn::create(a, 2.0f); },
        [](ActionInterval* a) { return EaseOut::create(a, 2.0f); },
        [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); },
        [](ActionInterval* a) { return EaseExponentialIn::create(a); },
        [](ActionInterval* a) { return EaseExponentialOut::create(a); },
        [](ActionInterval* a) { return EaseExponentialInOut::create(a); },
        [](ActionInterval* a) { return EaseSineIn::create(a); },
        [](ActionInterval* a) { return EaseSineOut::create(a); },
        [](ActionInterval* a) { return EaseSineInOut::create(a); },
        [](ActionInterval* a) { return EaseBounceIn::create(a); },
        [](ActionInterval* a) { return EaseBounceOut::create(a); },
        [](ActionInterval* a) { return EaseBounceInOut::create(a); },
        [](ActionInterval* a) { return EaseBackIn::create(a); },
        [](ActionInterval* a) { return EaseBackOut::create(a); },
        [](ActionInterval* a) { return EaseBackInOut::create(a); },
        [](ActionInterval* a) { return EaseQuadraticActionIn::create(a); },
        [](ActionInterval* a) { return EaseQuadraticActionOut::create(a); },
        [](ActionInterval* a) { return EaseQuadraticActionInOut::create(a); },
        [](ActionInterval* a) { return EaseCubicActionIn::create(a); },
        [](ActionInterval* a) { return EaseCubicActionOut::create(a); },
        [](ActionInterval* a) { return EaseCubicActionInOut::create(a); },
        [](ActionInterval* a) { return EaseElasticIn::create(a, 0.3f); },
        [](ActionInterval* a) { return EaseElasticOut::create(a, 0.3f); },
        [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.3f); },
    };
    for (size_t i = 0; i < eases.size(); ++i) {
        std::vector<float> seen;
        ActionInterval* ease = eases[i](ProgressRecorder::create(1.0f, &seen));
        ASSERT_NE(ease, nullptr);
        // The recorder defines neither clone nor reverse, so a MoveBy is wrapped for those two
        // checks; it is never run.
        ActionInterval* move = eases[i](MoveBy::create(1.0f, Vec2(1.0f, 0.0f)));
        EXPECT_NE(move->reverse(), nullptr) << "ease " << i;
        EXPECT_NE(move->clone(), nullptr) << "ease " << i;
        run(ease);
        step(5);
        // One value per step means the ease forwards each update exactly once, the first at
        // progress 0 and the last at 1.
        ASSERT_EQ(seen.size(), 5u) << "ease " << i;
        EXPECT_NEAR(seen.front(), 0.0f, 1e-3) << "ease " << i;
        EXPECT_NEAR(seen.back(), 1.0f, 1e-2) << "ease " << i;
    }
}

TEST_F(ActionTest, OvershootingEasesHoldFadesAndTintsAtTheirLimits) {
    struct Case {
        bool in; // back-in dips below the start early, back-out passes the end late
        int frames;
        int expected;
    };
    // Two frames is progress 0.25, where back-in gives about -0.064 and an opacity near -16; four
    // frames is 0.75, where back-out gives about 1.064 and an opacity near 271. Without a clamp, a
    // byte would wrap these to about 240 and 15.
    for (const Case& c : {Case{true, 2, 0}, Case{false, 4, 255}}) {
        SCOPED_TRACE(c.in);
        node->setOpacity(0);
        node->setColor(Color3B::BLACK);
        // The cast gives both branches of the conditional a common pointer type, as the two ease
        // classes are otherwise unrelated to each other.
        auto ease = [&c](ActionInterval* a) -> ActionInterval* {
            return c.in ? static_cast<ActionInterval*>(EaseBackIn::create(a)) : EaseBackOut::create(a);
        };
        run(Spawn::create(ease(FadeTo::create(1.0f, 255)), ease(TintTo::create(1.0f, Color3B::WHITE)),
                          nullptr));
        step(c.frames);
        EXPECT_EQ(static_cast<int>(node->getOpacity()), c.expected);
        EXPECT_EQ(static_cast<int>(node->getColor().r), c.expected);
        // Neither case has run to its end, so the actions are dropped here before they can write
        // over the next case's starting values.
        node->stopAllActions();
    }
}

TEST_F(ActionTest, EaseCurvesAtTheMiddle) {
    struct Case {
        // A plain function pointer needs an exact match of return type, which is why the lambdas
        // below spell out ActionInterval* instead of returning their own ease class.
        ActionInterval* (*make)(ActionInterval*);
        float atHalf;
    };
    // At progress 0.5 the power eases give 0.5^2 and 0.5^(1/2), quadratic out 0.5 * (2 - 0.5),
    // cubic in 0.5^3, and bounce out 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75.
    const Case cases[] = {
        {[](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2.0f); }, 0.25f},
        {[](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2.0f); }, 0.70710678f},
        {[](ActionInterval* a) -> ActionInterval* { return EaseSineInOut::create(a); }, 0.5f},
        {[](ActionInterval* a) -> ActionInterval* { return EaseQuadraticActionOut::create(a); }, 0.75f},
        {[](ActionInterval* a) -> ActionInterval* { return EaseCubicActionIn::create(a); }, 0.125f},
        {[](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); }, 0.765625f},
    };
    for (const Case& c : cases) {
        std::vector<float> seen;
        run(c.make(ProgressRecorder::create(1.0f, &seen)));
        step(3);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_NEAR(seen[2], c.atHalf, 1e-5);
        // Finishes the action, so that it no longer holds a pointer to the vector when this
        // round's scope ends.
        step(2);
    }
}

TEST_F(ActionTest, ActionsOfANodeWaitUntilItRuns) {
    Node* fresh = Node::create();
    // The node has no parent during the first steps, so it needs a reference of its own to survive
    // them.
    fresh->retain();
    fresh->runAction(FadeOut::create(0.5f));
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    step(3);
    // Had time counted while the node was outside the scene, the half-second fade would be over by
    // now. The three steps after addChild are exactly what it needs from a fresh start.
    EXPECT_EQ(fresh->getOpacity(), 255);
    scene->addChild(fresh);
    step(3);
    EXPECT_EQ(fresh->getOpacity(), 0);
    fresh->release();
}

TEST_F(ActionTest, RemoveSelfInsideASequenceDropsTheNode) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    step();
    Node* child = Node::create();
    bool after = false;
    child->runAction(Sequence::create(DelayTime::create(0.25f), RemoveSelf::create(),
                                      CallFunc::create([&after] { after = true; }), nullptr));
    scene->addChild(child);
    step(3);
    EXPECT_EQ(scene->getChildrenCount(), 1); // the default camera
    // The callback comes after RemoveSelf in the sequence, so the rest of the sequence must still
    // run once the node has been taken out of its parent.
    EXPECT_TRUE(after);
}

TEST_F(ActionTest, StoppingDropsActionsWithoutFinishingThem) {
    std::vector<float> seen;
    run(ProgressRecorder::create(1.0f, &seen));
    auto fade = FadeOut::create(1.0f);
    fade->setTag(7);
    run(fade);
    step(2);
    EXPECT_EQ(node->getActionByTag(7), fade);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    node->stopAllActions();
    step(2);
    // Only the values 0 and 0.25 from before the stop are there; stopping neither jumps to
    // progress 1 nor lets later steps through.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}
