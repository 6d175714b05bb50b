// A scene change as the screen shows it: the orange scene fades to black over a second and the teal scene
// fades in from black over the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "platform/Image.h"
#include "support/PlayHarness.h"
#include "support/ScreenPixels.h"

namespace {

using rimo::test::Pixel;
using rimo::test::at;

::testing::AssertionResult near(cocos2d::Image* shot, int x, int y, Pixel want) {
    const Pixel got = at(shot, x, y);
    if (std::abs(got.r - want.r) <= 6 && std::abs(got.g - want.g) <= 6 && std::abs(got.b - want.b) <= 6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << got.r << "," << got.g << ","
                                         << got.b << ", not " << want.r << "," << want.g << "," << want.b;
}

int moveState() {
    auto* layer = dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
    return layer ? layer->getMoveState() : -1;
}

} // namespace

TEST(SceneChangeGL, TheFadeShowsEachSceneAtHalfBrightnessHalfWayThroughItsHalf) {
    rimo::test::PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_TEST_FIXTURES) + "/scenes/scene-change") && play.openWindow() &&
                play.start())
        << play.error();
    cocos2d::Image* shot = play.screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(near(shot, 320, 180, {240, 120, 0}));
    shot->release();

    // The link fires once the scene has run more than 10/300 s; the leaving half starts in that frame.
    for (int i = 0; i < 10 && moveState() != 1; ++i) play.step(1);
    ASSERT_EQ(moveState(), 1);
    // Its clock reads 0 in the next frame; 30 frames later half the second has gone.
    play.step(31);
    shot = play.screenshot();
    ASSERT_NE(shot, nullptr);
    for (int x : {10, 320, 630}) EXPECT_TRUE(near(shot, x, 180, {120, 60, 0}));
    shot->release();

    // The swap after the second, then half of the entering half.
    for (int i = 0; i < 60 && moveState() == 1; ++i) play.step(1);
    ASSERT_EQ(moveState(), 2);
    play.step(31);
    shot = play.screenshot();
    ASSERT_NE(shot, nullptr);
    for (int x : {10, 320, 630}) EXPECT_TRUE(near(shot, x, 180, {0, 80, 100}));
    shot->release();

    // Sixty frame times of 1/60 s add up to just under a second in single precision: the half ends in the
    // 61st frame after its clock started.
    play.step(30);
    EXPECT_EQ(moveState(), 2);
    play.step(1);
    EXPECT_EQ(moveState(), 0);
    shot = play.screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(near(shot, 320, 180, {0, 160, 200}));
    shot->release();
}
