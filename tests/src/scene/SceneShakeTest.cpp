// The shake of a scene's view, frame by frame with the seeded 15-bit generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/AutoreleasePool.h"
#include "data/JsonReader.h"
#include "scene/SceneShake.h"
#include "system/Random.h"

using rimo::SceneShake;
using rimo::data::ObjectCommandSceneShakeData;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Times are in 1/300 s: the defaults swing 10 to each side, horizontally only, with an interval of
// 0.1 s (6 frames) for 1 s (60 frames).
struct Settings {
    int width = 10;
    int widthDispersion = 0;
    int height = 0;
    int heightDispersion = 0;
    int interval300 = 30;
    int duration300 = 300;
    bool fadeIn = false;
    bool fadeOut = false;
};

// Builds the command through the JSON factory, from its type number alone, then overwrites the
// fields the tests vary. A wrong type is reported and gives null.
ObjectCommandSceneShakeData* command(const Settings& s) {
    rimo::data::JsonDocument doc;
    EXPECT_TRUE(rimo::data::JsonReader::parse(R"({"commandType": 43})", doc));
    auto* c = dynamic_cast<ObjectCommandSceneShakeData*>(rimo::data::ObjectCommandData::create(doc));
    EXPECT_NE(c, nullptr);
    if (!c) return nullptr;
    c->setWidth(s.width);
    c->setWidthDispersion(s.widthDispersion);
    c->setHeight(s.height);
    c->setHeightDispersion(s.heightDispersion);
    c->setInterval300(s.interval300);
    c->setDuration300(s.duration300);
    c->setFadeIn(s.fadeIn);
    c->setFadeOut(s.fadeOut);
    return c;
}

// The offsets of frames 1..n after a start with the seed.
std::vector<cocos2d::Vec2> run(const Settings& s, unsigned seed, int n, SceneShake** out = nullptr) {
    SceneShake* shake = SceneShake::create(nullptr);
    // Seeding comes right before the start, so the shake's first draw is the seed's first number
    // and runs can be repeated.
    rimo::srand(seed);
    shake->start(command(s));
    std::vector<cocos2d::Vec2> offsets;
    for (int i = 0; i < n; ++i) {
        shake->update(kFrame);
        offsets.push_back(shake->getMoveXY());
    }
    // Nothing here retains the shake, so a caller must use it while its own autorelease pool is
    // still alive.
    if (out) *out = shake;
    return offsets;
}

// Frames count from 1 and both ends are included, so from must be at least 1 and to at most the
// number of offsets.
float largestX(const std::vector<cocos2d::Vec2>& offsets, int from, int to) {
    float m = 0.0f;
    for (int i = from; i <= to; ++i) m = std::max(m, std::fabs(offsets[i - 1].x));
    return m;
}

TEST(SceneShake, SwingsBetweenTheWidthsAndReturnsToRest) {
    cocos2d::AutoreleasePool pool;
    rimo::srand(7);
    // Repeats the shake's first draw, scaled to 0..100, to know which side comes first; run()
    // seeds with 7 again, so this draw does not shift the sequence.
    const bool firstNegative = static_cast<float>(rimo::rand()) / 32768.0f * 100.0f > 50.0f;
    SceneShake* shake = nullptr;
    // 70 frames are ten more than the shake lasts, so the last offset shows the view at rest.
    const std::vector<cocos2d::Vec2> x = run(Settings{}, 7, 70, &shake);
    // The first half swing (0.05 s) goes from the centre to one side; by the seed's first draw.
    EXPECT_NEAR(x[2].x, firstNegative ? -10.0f : 10.0f, 1e-3f);
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(x[i].y, 0.0f) << i;
        lowest = std::min(lowest, x[i].x);
        highest = std::max(highest, x[i].x);
    }
    EXPECT_NEAR(lowest, -10.0f, 1e-3f);
    EXPECT_NEAR(highest, 10.0f, 1e-3f);
    // Full swings of 0.1 s: the side changes every 6 frames.
    EXPECT_NEAR(x[8].x, -x[2].x, 0.5f);
    EXPECT_NEAR(x[14].x, x[2].x, 0.5f);
    // After 1 s the shake ends and the view is back.
    EXPECT_EQ(x.back(), cocos2d::Vec2::ZERO);
    EXPECT_EQ(shake->getState(), SceneShake::kStateIdle);
    EXPECT_EQ(shake->getFadeType(), SceneShake::kFadeTypeNone);
    EXPECT_EQ(shake->getObjCommand(), nullptr);
}

TEST(SceneShake, TheSameSeedShakesTheSameWay) {
    cocos2d::AutoreleasePool pool;
    Settings s;
    s.widthDispersion = 6;
    s.height = 4;
    s.heightDispersion = 3;
    const auto a = run(s, 11, 60);
    const auto b = run(s, 11, 60);
    EXPECT_EQ(a, b);
    // With dispersion the amplitudes lie within width ± dispersion / 2.
    for (const auto& v : a) {
        // Width 10 with dispersion 6 allows 10 + 3 = 13; height 4 with dispersion 3 allows 4 + 1.5
        // = 5.5.
        EXPECT_LE(std::fabs(v.x), 13.0f + 1e-3f);
        EXPECT_LE(std::fabs(v.y), 5.5f + 1e-3f);
    }
}

TEST(SceneShake, FadesShapeTheAmplitude) {
    cocos2d::AutoreleasePool pool;
    Settings in;
    in.fadeIn = true;
    const auto grow = run(in, 3, 60);
    // The first swing is taken at r = 0: no amplitude.
    EXPECT_EQ(grow[2].x, 0.0f);
    // Peaks come every 6 frames, so windows of 11 frames each hold at least one; shorter windows
    // could miss it and compare only the slopes.
    EXPECT_GT(largestX(grow, 50, 60), largestX(grow, 5, 15));

    Settings out;
    out.fadeOut = true;
    const auto die = run(out, 3, 60);
    // A fade out starts at full strength, so the first peak still has the whole width of 10.
    EXPECT_NEAR(std::fabs(die[2].x), 10.0f, 1e-3f);
    EXPECT_LT(largestX(die, 50, 60), largestX(die, 5, 15));

    Settings both;
    both.fadeIn = both.fadeOut = true;
    const auto peak = run(both, 3, 60);
    // With both fades the amplitude is largest around the middle, frame 30, and small near either
    // end.
    EXPECT_GT(largestX(peak, 25, 40), largestX(peak, 1, 12));
    EXPECT_GT(largestX(peak, 25, 40), largestX(peak, 50, 60));
}

// Zero length and interval would turn a ratio over either into infinity or NaN, which the finite
// check would catch; both fades are on to cover their share of the arithmetic. The shake must be
// idle within five frames.
TEST(SceneShake, AShakeOfNoLengthOrIntervalEndsWithoutHarm) {
    cocos2d::AutoreleasePool pool;
    Settings s;
    s.duration300 = 0;
    s.interval300 = 0;
    s.fadeIn = s.fadeOut = true;
    SceneShake* shake = nullptr;
    const auto x = run(s, 5, 5, &shake);
    for (const auto& v : x) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    EXPECT_EQ(x.back(), cocos2d::Vec2::ZERO);
    EXPECT_EQ(shake->getState(), SceneShake::kStateIdle);
}

} // namespace
