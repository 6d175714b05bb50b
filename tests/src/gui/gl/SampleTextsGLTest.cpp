// The sample's texts as the screen shows them on stage 2, a stage under 70 % darkness: the greeting at the
// top stands on the stage's menu layer, which the darkness does not reach, so its white letters show white;
// the exit door's label is lit by the door's lamp; the HUD's coins stand on the menu layer too.
// The credits roll once the ending movie is over, the darkness lifted by the door. libvlc plays in real
// time, so the ending is stepped at the game's pace. One game per test: a window per process.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

// GLEW before GLFW: the programs are built as one unit with the drawing tests.
#include "platform/GL.h"
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include "media/MovieManager.h"
#include "platform/Image.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"

namespace sample_texts_test {

struct Letters {
    int white = 0;      // pixels whose every channel is at least 220
    int brightest = 0;  // the largest channel of any pixel
};

// The letter pixels of a rectangle of a screenshot, rows from the top.
Letters lettersIn(cocos2d::Image* shot, int x0, int y0, int x1, int y1) {
    Letters out;
    const int width = shot->getWidth();
    const int bpp = shot->hasAlpha() ? 4 : 3;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = shot->getData() + (static_cast<size_t>(y) * width + x) * bpp;
            if (std::min({p[0], p[1], p[2]}) >= 220) ++out.white;
            out.brightest = std::max({out.brightest, int{p[0]}, int{p[1]}, int{p[2]}});
        }
    }
    return out;
}

using Shot = std::unique_ptr<cocos2d::Image, void (*)(cocos2d::Image*)>;

Shot screenshotOf(rimo::test::PlayHarness& play) {
    Shot shot(play.screenshot(), [](cocos2d::Image* i) { CC_SAFE_RELEASE(i); });
    if (shot && std::getenv("RIMO_SAMPLE_TEXTS_SHOT")) shot->saveToFile(std::getenv("RIMO_SAMPLE_TEXTS_SHOT"));
    return shot;
}

TEST(SampleTextsGL, StageTwoTextsShowAtTheirOwnBrightness) {
    auto play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample"));
    ASSERT_TRUE(play->openWindow());
    ASSERT_TRUE(play->start(3)) << play->error();
    play->step(10);
    ASSERT_NE(play->scene(), nullptr);
    ASSERT_EQ(play->scene()->getSceneData()->getId(), 3);
    Shot shot = screenshotOf(*play);
    ASSERT_TRUE(shot);
    // The window: 440 x 40 around (320, 40), its text one line of white letters.
    const Letters greeting = lettersIn(shot.get(), 100, 20, 540, 60);
    EXPECT_GE(greeting.brightest, 240);
    EXPECT_GT(greeting.white, 100);
    // The exit door's "EXIT", white letters over the door at (448, 320) on the far bank, under a lamp of the
    // door's own.
    const Letters exit = lettersIn(shot.get(), 424, 288, 472, 316);
    EXPECT_GE(exit.brightest, 220) << exit.white;
    // The coins left of the hit-point gauge in the HUD's corner, around (26, 24), yellow letters on the
    // stage's menu layer, which the darkness does not reach either.
    const Letters coins = lettersIn(shot.get(), 12, 14, 40, 34);
    EXPECT_GE(coins.brightest, 200) << coins.white;
}

TEST(SampleTextsGL, TheCreditsShowAtTheirOwnBrightness) {
    auto play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample"));
    ASSERT_TRUE(play->openWindow());
    ASSERT_TRUE(play->start(3)) << play->error();
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    cocos2d::__Array* movies = MovieManager::getInstance()->getMovieList();
    for (int i = 0; i < 300 && movies->count() == 0; ++i)
        play->step();
    ASSERT_EQ(movies->count(), 1);
    for (int i = 0; i < 120 * 60 && movies->count() > 0; ++i) { // (a hang guard only: a busy machine plays it slower)
        play->step();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    ASSERT_EQ(movies->count(), 0);
    // The credits start below their box's bottom and rise a pixel a frame: after 100 frames their first
    // lines stand in the box.
    play->step(100);
    Shot shot = screenshotOf(*play);
    ASSERT_TRUE(shot);
    // The box: 360 x 160 around (320, 120).
    const Letters credits = lettersIn(shot.get(), 140, 40, 500, 200);
    EXPECT_GE(credits.brightest, 240);
    EXPECT_GT(credits.white, 100);
}

} // namespace sample_texts_test
