/*
 * Checks, from tables of cases, the functions that decide how a scene change looks and how long it
 * takes. chooseMoveEffect picks the effect and times of one half, planMoveEffect turns an effect
 * into a start place, opacity and motion, and stepLoadingWait advances the wait for preloading by
 * one frame. Inputs are plain values and the returned structs are compared, so no scene is built
 * here. The caller carries the wait's state and clock from frame to frame, which runWait does in
 * place of the game loop.
 */
#include "app/SceneChangeEffect.h"

#include <gtest/gtest.h>

#include "app/GameManager.h"

using rimo::MoveEffectPlan;
using Motion = rimo::MoveEffectPlan::Motion;

TEST(SceneChangeEffectTest, HalvesTakeTheirEffectAndDuration) {
    struct Case {
        bool leaving;
        // Durations are in 1/300 s: the leaving half takes pre and preD, so 300 gives 1.0 s, and
        // the entering half takes post and postD, so 150 gives 0.5 s.
        int pre, preD, post, postD;
        bool fromStart;
        int effect;
        float seconds, music;
        bool slide;
    };
    // The last row has a negative duration: -40 comes out as 0 seconds, not as a time below zero,
    // while its effect 11 passes through unchanged.
    const Case cases[] = {
        {true, 1, 300, 3, 150, false, 1, 1.0f, 1.0f, false},
        {false, 1, 300, 3, 150, false, 3, 0.5f, 0.5f, false},
        // A slide keeps the pre-move effect and duration for both halves and halves the music fade.
        {true, 7, 600, 1, 30, false, 7, 2.0f, 1.0f, true},
        {false, 9, 600, 1, 30, false, 9, 2.0f, 1.0f, true},
        // Leaving the start screen takes no time.
        {true, 1, 300, 1, 300, true, 1, 0.0f, 0.0f, false},
        {false, 1, 300, 2, 300, true, 2, 0.0f, 0.0f, false},
        {true, 11, -40, 0, 0, false, 11, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "leaving " << c.leaving << " pre " << c.pre << " post " << c.post);
        const rimo::MoveEffectTiming t = rimo::chooseMoveEffect(c.leaving, c.pre, c.preD, c.post, c.postD, c.fromStart);
        EXPECT_EQ(t.effect, c.effect);
        EXPECT_FLOAT_EQ(t.seconds, c.seconds);
        EXPECT_FLOAT_EQ(t.musicSeconds, c.music);
        EXPECT_EQ(t.slide, c.slide);
    }
}

TEST(SceneChangeEffectTest, EachEffectStartsAndMovesPerItsTable) {
    const cocos2d::Vec2 visible(640, 480);
    // The two factors differ so that a swapped axis or a forgotten scale shows up: a sideways move
    // must be 640 * 2 and an upright one 480 * 0.5.
    const cocos2d::Vec2 scale(2, 0.5f); // w' = 1280, h' = 240
    struct Case {
        int effect;
        bool leaving;
        bool white;
        cocos2d::Vec2 start;
        uint8_t opacity;
        Motion motion;
        cocos2d::Vec2 moveBy;
        bool oldToo;
    };
    // Each leaving row starts at the origin. Each entering row that moves starts one screen away
    // and its moveBy brings it back to the origin, as {0, -240} plus {0, 240}. Effects 7 to 10
    // enter with the same moves as 3 to 6 but carry the old picture along, so 7 and 10 have no
    // motion while leaving. Effects 0 and 42 just hold the picture.
    const Case cases[] = {
        {1, true, false, {0, 0}, 255, Motion::FadeOut, {0, 0}, false},
        {1, false, false, {0, 0}, 0, Motion::FadeIn, {0, 0}, false},
        {2, true, true, {0, 0}, 255, Motion::FadeOut, {0, 0}, false},
        {2, false, true, {0, 0}, 0, Motion::FadeIn, {0, 0}, false},
        {3, true, false, {0, 0}, 255, Motion::MoveBy, {0, 240}, false},
        {3, false, false, {0, -240}, 255, Motion::MoveBy, {0, 240}, false},
        {4, true, false, {0, 0}, 255, Motion::MoveBy, {0, -240}, false},
        {4, false, false, {0, 240}, 255, Motion::MoveBy, {0, -240}, false},
        {5, true, false, {0, 0}, 255, Motion::MoveBy, {-1280, 0}, false},
        {5, false, false, {1280, 0}, 255, Motion::MoveBy, {-1280, 0}, false},
        {6, true, false, {0, 0}, 255, Motion::MoveBy, {1280, 0}, false},
        {6, false, false, {-1280, 0}, 255, Motion::MoveBy, {1280, 0}, false},
        {7, true, false, {0, 0}, 255, Motion::None, {0, 0}, false},
        {7, false, false, {0, -240}, 255, Motion::MoveBy, {0, 240}, true},
        {8, false, false, {0, 240}, 255, Motion::MoveBy, {0, -240}, true},
        {9, false, false, {1280, 0}, 255, Motion::MoveBy, {-1280, 0}, true},
        {10, true, false, {0, 0}, 255, Motion::None, {0, 0}, false},
        {10, false, false, {-1280, 0}, 255, Motion::MoveBy, {1280, 0}, true},
        {0, true, false, {0, 0}, 255, Motion::Hold, {0, 0}, false},
        {42, false, false, {0, 0}, 255, Motion::Hold, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "effect " << c.effect << " leaving " << c.leaving);
        const MoveEffectPlan p = rimo::planMoveEffect(c.effect, c.leaving, visible, scale);
        EXPECT_EQ(p.backdrop, c.white ? cocos2d::Color3B::WHITE : cocos2d::Color3B::BLACK);
        EXPECT_EQ(p.start, c.start);
        EXPECT_EQ(p.startOpacity, c.opacity);
        EXPECT_EQ(p.motion, c.motion);
        EXPECT_EQ(p.moveBy, c.moveBy);
        EXPECT_EQ(p.moveOldToo, c.oldToo);
    }
}

namespace {
// Steps the wait once per frame with the preloading ending after loadFrames frames; returns the frames until
// it is done and whether the loading scene was shown (and taken down).
struct WaitRun {
    int frames = 0;
    bool shown = false;
    bool hidden = false;
};
WaitRun runWait(int loadFrames) {
    WaitRun run;
    int state = 0;
    // Negative means the clock has not been started, and the step is then given 0 seconds.
    int timerStart = -1;
    // The bound ends a wait that never finishes; frames then stays 0, which matches no case, so
    // the test fails instead of hanging.
    for (int frame = 1; frame < 1000; ++frame) {
        // Worked out before the step, so the frame that starts the clock still passes 0 and the
        // next one passes 1/60. With the clock started in frame 2, frame 62 reads exactly 1.0 and
        // frame 63 reads 61/60.
        const float timer = timerStart < 0 ? 0.0f : static_cast<float>(frame - timerStart) / 60.0f;
        const rimo::LoadingWaitStep step = rimo::stepLoadingWait(state, frame <= loadFrames, timer);
        if (step.startTimer) timerStart = frame;
        run.shown |= step.showLoadingScene;
        run.hidden |= step.hideLoadingScene;
        state = step.state;
        if (step.done) {
            // A finished wait must be back in state 0, ready for the next scene change.
            EXPECT_EQ(state, 0);
            run.frames = frame;
            return run;
        }
    }
    return run;
}
} // namespace

TEST(SceneChangeEffectTest, LoadingSceneShowsOnlyAfterASecondOfPreloading) {
    struct Case {
        int loadFrames;
        bool shown;
        int frames;
    };
    const Case cases[] = {
        {0, false, 3},    // nothing to load: start, timer, done
        {30, false, 31},  // done within the second
        {62, false, 63},  // at exactly a second the scene is not shown yet
        {63, true, 65},   // strictly over a second: shown on the next frame, down on the one after
        {200, true, 201}, // shown while preloading runs, down on the frame it has ended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "preloading for " << c.loadFrames << " frames");
        const WaitRun run = runWait(c.loadFrames);
        EXPECT_EQ(run.shown, c.shown);
        // A scene that was shown must also be taken down, and one that was not shown must get no
        // request to hide it.
        EXPECT_EQ(run.hidden, c.shown);
        EXPECT_EQ(run.frames, c.frames);
    }
}

TEST(SceneChangeEffectTest, AnUnknownLoadingStateStartsOver) {
    // Still loading with 5 s on the clock would be reason to show the loading scene in a running
    // wait, so this proves that the unknown state alone decides the result.
    const rimo::LoadingWaitStep step = rimo::stepLoadingWait(17, true, 5.0f);
    EXPECT_EQ(step.state, 0);
    EXPECT_FALSE(step.done);
    EXPECT_FALSE(step.showLoadingScene);
}
