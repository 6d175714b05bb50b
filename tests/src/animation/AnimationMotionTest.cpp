#include "AnimationTestSupport.h"

#include <limits>

#include "base/Director.h"

using namespace rimo;
using namespace rimo::test;

namespace {

FrameSpec frame(int count300, int alpha = 255, int interp = 0, int playSe = -1) {
    FrameSpec f;
    f.count300 = count300;
    f.alpha = alpha;
    f.interp = interp;
    f.playSe = playSe;
    return f;
}

AnimationMotion* motion(const std::vector<FrameSpec>& frames, bool infinite, int loops, bool reverse) {
    auto* data = data::test::fromJson<data::MotionData>(motionJson(1, directionJson(1, 1, frames), infinite, loops, reverse));
    return AnimationMotion::create(data, nullptr);
}

// Steps m as a seek of that many seconds does: a step of dt while any of the seconds are left, each
// taken off in floats. Returns the steps taken.
int64_t stepLikeASeek(AnimationMotion* m, float seconds, float dt) {
    int64_t steps = 0;
    for (float left = seconds; left > 0.0f; left -= dt) {
        m->update(dt);
        ++steps;
    }
    return steps;
}

TEST(AnimationMotion, FrameAndPositionAtEachStep) {
    // Frames of 0.1 s and 0.2 s; steps of 1/16 s, which floats hold exactly.
    const std::vector<FrameSpec> twoFrames = {frame(30), frame(60)};
    struct Case {
        const char* what;
        std::vector<FrameSpec> frames;
        bool infinite;
        int loops;
        bool reverse;
        float dt;
        std::vector<int> frameAt;
        std::vector<float> timeAt;
        int finishedFromStep; // -1: never
    } cases[] = {
        {"one pass", twoFrames, false, 1, false, 0.0625f,
         {0, 1, 1, 1, 1, 1}, {0.0625f, 0.125f, 0.1875f, 0.25f, 0.3f, 0.3f}, 4},
        {"loop count 0 also plays one pass", twoFrames, false, 0, false, 0.0625f,
         {0, 1, 1, 1, 1}, {0.0625f, 0.125f, 0.1875f, 0.25f, 0.3f}, 4},
        {"endless", twoFrames, true, 1, false, 0.0625f,
         {0, 1, 1, 1, 0, 0, 1}, {0.0625f, 0.125f, 0.1875f, 0.25f, 0.0125f, 0.075f, 0.1375f}, -1},
        {"back and forth, two passes", twoFrames, false, 2, true, 0.125f,
         {1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0},
         {0.125f, 0.25f, 0.3f, 0.175f, 0.05f, 0.075f, 0.2f, 0.3f, 0.175f, 0.05f, 0.0f, 0.0f}, 10},
        {"endless motion of no length stays at 0", {frame(0)}, true, 1, false, 0.0625f,
         {0, 0, 0}, {0.0f, 0.0f, 0.0f}, -1},
        {"looped motion of no length stays at 0", {frame(0)}, false, 3, false, 0.0625f,
         {0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationMotion* m = motion(c.frames, c.infinite, c.loops, c.reverse);
        m->play(1);
        EXPECT_EQ(m->getFrameDataNo(), 0u);
        for (size_t step = 0; step < c.frameAt.size(); ++step) {
            SCOPED_TRACE(step);
            m->update(c.dt);
            EXPECT_EQ(m->getFrameDataNo(), static_cast<uint32_t>(c.frameAt[step]));
            EXPECT_NEAR(m->getTime(), c.timeAt[step], 1e-5f);
            EXPECT_EQ(m->isAllAnimationFinished(), c.finishedFromStep >= 0 && static_cast<int>(step) >= c.finishedFromStep);
        }
    }
}

TEST(AnimationMotion, APassEndingIsReportedByItsUpdate) {
    AnimationMotion* m = motion({frame(30), frame(60)}, true, 1, false);
    m->play(1);
    std::vector<bool> reached;
    for (int i = 0; i < 6; ++i) {
        m->update(0.0625f);
        reached.push_back(m->getReachedLastFrame());
    }
    EXPECT_EQ(reached, (std::vector<bool>{false, false, false, false, true, false}));
    EXPECT_TRUE(m->isAnimationFinished());
}

TEST(AnimationMotion, FramesPlayTheirSoundOncePerEntry) {
    RecordedSounds sounds;
    AnimationMotion* m = motion({frame(30, 255, 0, 3), frame(60, 255, 0, 4)}, true, 1, false);
    m->play(1);
    EXPECT_EQ(sounds.se, std::vector<int>{3});
    for (int i = 0; i < 8; ++i)
        m->update(0.0625f);
    EXPECT_EQ(sounds.se, (std::vector<int>{3, 4, 3, 4}));

    RecordedSounds quiet;
    AnimationMotion* silent = motion({frame(30, 255, 0, 3), frame(60, 255, 0, 4)}, true, 1, false);
    silent->setIgnoredSound(true);
    silent->play(1);
    for (int i = 0; i < 8; ++i)
        silent->update(0.0625f);
    EXPECT_TRUE(quiet.se.empty());
}

TEST(AnimationMotion, OpacityBetweenFrames) {
    struct Case {
        const char* what;
        std::vector<FrameSpec> frames;
        float at;
        int expected;
    } cases[] = {
        {"linear, halfway through the frame", {frame(30, 0, 1), frame(30, 255, 1)}, 0.05f, 127},
        {"none holds the frame's value", {frame(30, 10, 0), frame(30, 255, 0)}, 0.05f, 10},
        // The curve through 0, 255, 255, 0 bulges above 255 between the middle keys: limited, not wrapped.
        {"curve above 255 is limited", {frame(30, 0, 2), frame(30, 255, 2), frame(30, 255, 2), frame(30, 0, 2)},
         0.15f, 255},
        {"a first frame of no length shows its own value at play", {frame(0, 40, 1), frame(30, 255, 1)}, 0.0f, 40},
        {"so does a curve from it", {frame(0, 40, 2), frame(30, 255, 2)}, 0.0f, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationMotion* m = motion(c.frames, true, 1, false);
        int opacity = -1;
        m->getDisplayCallbacks().opacity = [&](uint8_t value) { opacity = value; };
        m->play(1);
        if (c.at > 0.0f) {
            m->update(c.at);
            m->update(0.0f);
        }
        EXPECT_EQ(opacity, c.expected);
    }
}

TEST(AnimationMotion, FrozenFrames) {
    AnimationMotion* m = motion({frame(10), frame(20)}, true, 1, false);
    m->play(1);
    m->setFixedFrame(3);
    EXPECT_EQ(m->getFixedFrameNo(), 1);
    EXPECT_NEAR(m->getTime(), 0.05f, 1e-6f);
    m->setFixedFrame(10);
    EXPECT_EQ(m->getFixedFrameNo(), 1);
    EXPECT_NEAR(m->getTime(), 29.0f / 300.0f, 1e-6f);
    // Frozen, the position and the frame stay.
    for (int i = 0; i < 5; ++i)
        m->update(0.0625f);
    EXPECT_EQ(m->getFrameDataNo(), 1u);
    EXPECT_NEAR(m->getTime(), 29.0f / 300.0f, 1e-6f);
    m->setFixedFrameNo(0);
    m->update(0.0625f);
    EXPECT_EQ(m->getFrameDataNo(), 0u);
    EXPECT_EQ(m->getFixedFrame(), 0);
}

TEST(AnimationMotion, SeekSkipsWholeEngineFrames) {
    cocos2d::Director::getInstance()->setAnimationInterval(1.0f / 60.0f);
    AnimationMotion* m = motion({frame(10), frame(20)}, true, 1, false);
    m->play(1, 0.05f);
    EXPECT_NEAR(m->getElapsed300(), 15.0f, 1e-3f);
    EXPECT_NEAR(m->getTime(), 0.05f, 1e-5f);
    EXPECT_EQ(m->getFrameDataNo(), 1u);
}

TEST(AnimationMotion, ASeekEndsWhereSteppingFrameByFrameWould) {
    // Frames whose ends no position of these steps lands on. Steps of 1/64 s and 3/64 s and motions of
    // 0.25 s and 0.75 s are held exactly by floats, so stepping and seeking can be compared exactly; a
    // back-and-forth motion repeats exactly after its turns whatever the step, so it is also seeked in the
    // engine's 1/60 s.
    const std::vector<FrameSpec> quarter = {frame(25), frame(50)};
    const std::vector<FrameSpec> threeQuarters = {frame(100), frame(25), frame(100)};
    struct Case {
        const char* what;
        std::vector<FrameSpec> frames;
        bool infinite;
        int loops;
        bool reverse;
        float dt;
    } cases[] = {
        {"looping", quarter, true, 1, false, 1.0f / 64.0f},
        {"looping, steps not dividing the length", quarter, true, 1, false, 3.0f / 64.0f},
        {"looping, three frames", threeQuarters, true, 1, false, 1.0f / 64.0f},
        {"back and forth", quarter, true, 1, true, 1.0f / 64.0f},
        {"back and forth, steps not dividing the length", quarter, true, 1, true, 3.0f / 64.0f},
        {"back and forth, three frames", threeQuarters, true, 1, true, 3.0f / 64.0f},
        {"back and forth, engine frames", quarter, true, 1, true, 1.0f / 60.0f},
        {"back and forth, three frames, engine frames", threeQuarters, true, 1, true, 1.0f / 60.0f},
        {"forward, three passes", quarter, false, 3, false, 1.0f / 64.0f},
        {"back and forth, two passes", threeQuarters, false, 2, true, 3.0f / 64.0f},
    };
    // Short plays (less than a pass, a few passes) and long ones (a minute, an hour).
    const int64_t plays[] = {1, 7, 40, 101, 3600, 216000};
    for (const Case& c : cases) {
        cocos2d::Director::getInstance()->setAnimationInterval(c.dt);
        for (int64_t frames : plays) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << frames << " frames");
            const float seek = static_cast<float>(static_cast<double>(frames) * c.dt);
            AnimationMotion* stepped = motion(c.frames, c.infinite, c.loops, c.reverse);
            stepped->play(1);
            const int64_t steps = stepLikeASeek(stepped, seek, c.dt);
            AnimationMotion* seeked = motion(c.frames, c.infinite, c.loops, c.reverse);
            seeked->play(1, seek);
            // The same place, and the same way on from there (a turned motion goes on backwards).
            for (int after = 0; after < 40; ++after) {
                SCOPED_TRACE(after);
                ASSERT_EQ(seeked->getTime(), stepped->getTime());
                ASSERT_EQ(seeked->getFrameDataNo(), stepped->getFrameDataNo());
                ASSERT_EQ(seeked->getLoopCount(), stepped->getLoopCount());
                ASSERT_EQ(seeked->isAllAnimationFinished(), stepped->isAllAnimationFinished());
                // The played time counts the whole seek (a sum of float steps, as stepping makes it, drifts
                // from it over long plays).
                const double played = static_cast<double>(steps + after) * c.dt * 300.0;
                ASSERT_NEAR(seeked->getElapsed300(), played, played * 1e-5);
                stepped->update(c.dt);
                seeked->update(c.dt);
            }
            // However long the play, only a few passes are stepped.
            EXPECT_LE(seeked->getLastSeekSteps(), 200);
        }
    }
    cocos2d::Director::getInstance()->setAnimationInterval(1.0f / 60.0f);
}

TEST(AnimationMotion, ReplayingWithTheTimeKeptCostsTheSameAfterAnHour) {
    // An endless motion replayed each minute from its played time, as a turn that keeps the time does.
    cocos2d::Director::getInstance()->setAnimationInterval(1.0f / 60.0f);
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "back and forth" : "looping");
        AnimationMotion* m = motion({frame(10), frame(20)}, true, 1, reverse);
        m->play(1);
        std::vector<int> steps;
        float seek = 0.0f;
        for (int minute = 0; minute < 60; ++minute) {
            for (int i = 0; i < 3600; ++i) m->update(1.0f / 60.0f);
            seek = m->getElapsed300() / 300.0f;
            m->play(1, seek);
            steps.push_back(m->getLastSeekSteps());
        }
        // At most two passes (0.1 s, or 0.2 s there and back) are stepped, however long the play.
        const int bound = reverse ? 25 : 13;
        for (int s : steps) EXPECT_LE(s, bound);
        // The played time counts every step of the last seek, as stepping them one by one does.
        AnimationMotion* stepped = motion({frame(10), frame(20)}, true, 1, reverse);
        stepped->play(1);
        stepLikeASeek(stepped, seek, 1.0f / 60.0f);
        EXPECT_NEAR(m->getElapsed300(), stepped->getElapsed300(), stepped->getElapsed300() * 1e-5);
    }
    // A motion that ends is not stepped past its end, but its played time counts the whole seek.
    AnimationMotion* once = motion({frame(10), frame(20)}, false, 1, false);
    once->play(1, 3600.0f);
    EXPECT_LE(once->getLastSeekSteps(), 8);
    EXPECT_TRUE(once->isAllAnimationFinished());
    AnimationMotion* stepped = motion({frame(10), frame(20)}, false, 1, false);
    stepped->play(1);
    stepLikeASeek(stepped, 3600.0f, 1.0f / 60.0f);
    EXPECT_NEAR(once->getElapsed300(), stepped->getElapsed300(), stepped->getElapsed300() * 1e-5);
}

TEST(AnimationMotion, SeeksOfAnySizeEnd) {
    // Seconds whose count-down by 1/60 s takes the most subtractions (about 25 million), and seconds so
    // many that a subtraction takes nothing off: the seek ends, the motion is at a place of its own and
    // has played for more than a day (the count-down of the first takes off more than 1/60 s a step at
    // the end, so it plays less than its seconds).
    cocos2d::Director::getInstance()->setAnimationInterval(1.0f / 60.0f);
    for (float seek : {524287.0f, 1.0e30f, std::numeric_limits<float>::infinity()}) {
        for (bool reverse : {false, true}) {
            SCOPED_TRACE(testing::Message() << seek << (reverse ? ", back and forth for ever" : ", one pass"));
            AnimationMotion* m = motion({frame(10), frame(20)}, reverse, 1, reverse);
            m->play(1, seek);
            EXPECT_TRUE(m->isRunning());
            EXPECT_GE(m->getTime(), 0.0f);
            EXPECT_LE(m->getTime(), 0.1f);
            EXPECT_EQ(m->isAllAnimationFinished(), !reverse);
            EXPECT_GT(m->getElapsed300(), 86400.0f * 300.0f);
        }
    }
}

TEST(AnimationMotion, UnknownDirectionLeavesTheMotionStill) {
    AnimationMotion* m = motion({frame(10)}, true, 1, false);
    int calls = 0;
    m->getDisplayCallbacks().opacity = [&](uint8_t) { ++calls; };
    m->play(99);
    m->update(0.1f);
    EXPECT_FALSE(m->isRunning());
    EXPECT_EQ(calls, 0);
    m->play(1);
    EXPECT_EQ(calls, 1);
    m->stop();
    EXPECT_FALSE(m->isRunning());
    EXPECT_FALSE(m->getDisplayCallbacks().opacity);
}


TEST(AnimationMotion, ASeekInEngineFramesEndsWhereSteppingWouldForMotionsThatEndOrTurn) {
    // The engine's 1/60 s, and motions whose lengths no float holds (0.1 s, 31/300 s, 0.35 s), some of
    // whose frame ends the steps land on exactly (multiples of 5/300 s): a back-and-forth motion and one
    // that ends must be seeked to the bit where the same steps one by one take it, and go on the same way.
    // Each play is seeked by its seconds and, as a replay that keeps its time does, by the time a motion
    // stepped that long has played. Counted down in floats, 2 s (120 frames) take 121 steps.
    const float dt = 1.0f / 60.0f;
    const std::vector<FrameSpec> tenth = {frame(10), frame(20)};
    const std::vector<FrameSpec> odd = {frame(7), frame(13), frame(11)};
    const std::vector<FrameSpec> longer = {frame(45), frame(5), frame(55)};
    struct Case {
        const char* what;
        std::vector<FrameSpec> frames;
        bool infinite;
        int loops;
        bool reverse;
    } cases[] = {
        {"back and forth, 0.1 s", tenth, true, 1, true},
        {"back and forth, 31/300 s", odd, true, 1, true},
        {"back and forth, 0.35 s", longer, true, 1, true},
        {"forward, four passes, 31/300 s", odd, false, 4, false},
        {"back and forth, three passes, 0.35 s", longer, false, 3, true},
    };
    const int64_t plays[] = {1, 5, 13, 64, 120, 601, 3600, 216000};
    cocos2d::Director::getInstance()->setAnimationInterval(dt);
    for (const Case& c : cases) {
        for (int64_t frames : plays) {
            AnimationMotion* played = motion(c.frames, c.infinite, c.loops, c.reverse);
            played->play(1);
            for (int64_t i = 0; i < frames; ++i) played->update(dt);
            for (float seek : {static_cast<float>(static_cast<double>(frames) * dt), played->getElapsed300() / 300.0f}) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << frames << " frames, seek " << seek);
                AnimationMotion* stepped = motion(c.frames, c.infinite, c.loops, c.reverse);
                stepped->play(1);
                stepLikeASeek(stepped, seek, dt);
                AnimationMotion* seeked = motion(c.frames, c.infinite, c.loops, c.reverse);
                seeked->play(1, seek);
                for (int after = 0; after < 30; ++after) {
                    SCOPED_TRACE(after);
                    ASSERT_EQ(seeked->getTime(), stepped->getTime());
                    ASSERT_EQ(seeked->getFrameDataNo(), stepped->getFrameDataNo());
                    ASSERT_EQ(seeked->getLoopCount(), stepped->getLoopCount());
                    ASSERT_EQ(seeked->isAllAnimationFinished(), stepped->isAllAnimationFinished());
                    stepped->update(dt);
                    seeked->update(dt);
                }
                EXPECT_LE(seeked->getLastSeekSteps(), 200);
            }
        }
    }
}

TEST(AnimationMotion, ASeekOverManyPassesOfAnEndlessLoopEndsWhereSteppingWould) {
    // Endless loops whose lengths and frame rates floats hold only roughly: every pass leaves a remainder
    // rounded its own way, so the place after many passes is found only by taking the passes as the steps
    // take them. Motions of 0.1 s, 31/300 s, 0.35 s and 0.02 s (shorter than two frames of 1/60 s).
    const std::vector<FrameSpec> tenth = {frame(10), frame(20)};
    const std::vector<FrameSpec> odd = {frame(7), frame(13), frame(11)};
    const std::vector<FrameSpec> longer = {frame(45), frame(5), frame(55)};
    const std::vector<FrameSpec> brief = {frame(2), frame(4)};
    const std::vector<FrameSpec>* lengths[] = {&tenth, &odd, &longer, &brief};
    const int64_t plays[] = {1, 13, 120, 601, 3600, 36000};
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 50.0f}) {
        cocos2d::Director::getInstance()->setAnimationInterval(dt);
        for (const std::vector<FrameSpec>* frames : lengths) {
            for (int64_t n : plays) {
                const float seek = static_cast<float>(static_cast<double>(n) * dt);
                SCOPED_TRACE(testing::Message() << "1/" << 1.0f / dt << " s, " << frames->size() << " frames, "
                                                << n << " steps");
                AnimationMotion* stepped = motion(*frames, true, 1, false);
                stepped->play(1);
                stepLikeASeek(stepped, seek, dt);
                AnimationMotion* seeked = motion(*frames, true, 1, false);
                seeked->play(1, seek);
                for (int after = 0; after < 30; ++after) {
                    SCOPED_TRACE(after);
                    ASSERT_EQ(seeked->getTime(), stepped->getTime());
                    ASSERT_EQ(seeked->getFrameDataNo(), stepped->getFrameDataNo());
                    // A pass's end is reported by the update that made it (the seek's own closing update of
                    // no time reports none).
                    if (after > 0) {
                        ASSERT_EQ(seeked->getReachedLastFrame(), stepped->getReachedLastFrame());
                    }
                    stepped->update(dt);
                    seeked->update(dt);
                }
                EXPECT_LE(seeked->getLastSeekSteps(), 200);
            }
        }
    }
    cocos2d::Director::getInstance()->setAnimationInterval(1.0f / 60.0f);
}

TEST(AnimationMotion, ASeekOfLoopsNoLongerThanAFrameEndsWhereSteppingWould) {
    // Loops shorter than the engine's 1/60 s frame (every step wraps, some to a later place in the loop),
    // as long as one, back-and-forth ones as short, and motions of no length or without frames: a seek of
    // any number of frames, up to an hour, ends where the same steps one by one take the motion, and goes on
    // the same way; a day costs no more steps.
    const float dt = 1.0f / 60.0f;
    struct Case {
        const char* what;
        std::vector<FrameSpec> frames;
        bool infinite;
        bool reverse;
    } cases[] = {
        {"looping, 3/300 s", {frame(3)}, true, false},
        {"looping, 4/300 s in two frames", {frame(1), frame(3)}, true, false},
        {"looping, 1/300 s", {frame(1)}, true, false},
        {"looping, one frame's length", {frame(5)}, true, false},
        {"looping, one frame's length in two frames", {frame(2), frame(3)}, true, false},
        {"back and forth, 3/300 s", {frame(1), frame(2)}, true, true},
        {"back and forth, one frame's length", {frame(5)}, true, true},
        {"looping, no length", {frame(0)}, true, false},
        {"back and forth, no length", {frame(0), frame(0)}, true, true},
        {"one pass, no length", {frame(0)}, false, false},
        {"looping, no frames", {}, true, false},
        {"back and forth, no frames", {}, true, true},
    };
    const int64_t plays[] = {1, 2, 3, 4, 7, 61, 3600, 216000};
    cocos2d::Director::getInstance()->setAnimationInterval(dt);
    for (const Case& c : cases) {
        for (int64_t frames : plays) {
            const float seek = static_cast<float>(static_cast<double>(frames) * dt);
            SCOPED_TRACE(testing::Message() << c.what << ", " << frames << " frames");
            AnimationMotion* stepped = motion(c.frames, c.infinite, 1, c.reverse);
            stepped->play(1);
            stepLikeASeek(stepped, seek, dt);
            AnimationMotion* seeked = motion(c.frames, c.infinite, 1, c.reverse);
            seeked->play(1, seek);
            for (int after = 0; after < 20; ++after) {
                SCOPED_TRACE(after);
                ASSERT_EQ(seeked->getTime(), stepped->getTime());
                ASSERT_EQ(seeked->getFrameDataNo(), stepped->getFrameDataNo());
                ASSERT_EQ(seeked->isAllAnimationFinished(), stepped->isAllAnimationFinished());
                if (after > 0) {
                    ASSERT_EQ(seeked->getReachedLastFrame(), stepped->getReachedLastFrame());
                }
                stepped->update(dt);
                seeked->update(dt);
            }
            EXPECT_LE(seeked->getLastSeekSteps(), 200);
        }
        SCOPED_TRACE(testing::Message() << c.what << ", a day");
        AnimationMotion* day = motion(c.frames, c.infinite, 1, c.reverse);
        day->play(1, 86400.0f);
        EXPECT_LE(day->getLastSeekSteps(), 200);
        EXPECT_GE(day->getTime(), 0.0f);
    }
}

TEST(AnimationMotion, ASeekOfNoTimeOrOfNoNumberStartsAtTheBeginning) {
    // What a file or a script may give as the seek: nothing to skip, the motion starts as a play without one.
    cocos2d::Director::getInstance()->setAnimationInterval(1.0f / 60.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (bool reverse : {false, true}) {
        for (float seek : {0.0f, -0.0f, -0.5f, -1.0e30f, -inf, nan, -nan}) {
            SCOPED_TRACE(testing::Message() << seek << (reverse ? ", back and forth" : ", looping"));
            AnimationMotion* m = motion({frame(10), frame(20)}, true, 1, reverse);
            m->play(1);
            m->update(0.05f);
            m->play(1, seek);
            EXPECT_EQ(m->getTime(), 0.0f);
            EXPECT_EQ(m->getFrameDataNo(), 0u);
            EXPECT_EQ(m->getElapsed300(), 0.0f);
            EXPECT_EQ(m->getLastSeekSteps(), 0);
            EXPECT_TRUE(m->isRunning());
        }
    }
}

} // namespace
