// The scene background as the game draws it: each placement of a four-colour picture, the scroll, a grey
// filter, a menu layer fading over the scene, and the whole view turned and mirrored by the game layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/Image.h"
#include "scene/BaseLayer.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PlayHarness.h"
#include "support/ScreenPixels.h"

namespace {

using rimo::test::Pixel;
using rimo::test::at;

const Pixel kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kPlate{40, 60, 90};

bool near(Pixel a, Pixel b) {
    return std::abs(a.r - b.r) <= 6 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 6;
}

struct Probe {
    int x, y;
    Pixel want;
};

::testing::AssertionResult shows(cocos2d::Image* shot, const Probe& probe) {
    const int x = probe.x, y = probe.y;
    const Pixel want = probe.want;
    const Pixel got = at(shot, x, y);
    if (near(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << got.r << "," << got.g << ","
                                         << got.b << ", not " << want.r << "," << want.g << "," << want.b;
}

class SceneBackgroundGL : public ::testing::Test {
protected:
    cocos2d::Image* shoot(int sceneId, int frames = 2, float zoom = 1.0f) {
        play = std::make_unique<rimo::test::PlayHarness>();
        if (!play->load(std::string(RIMO_TEST_FIXTURES) + "/scenes/backgrounds") || !play->openWindow(zoom) ||
            !play->start(sceneId)) {
            ADD_FAILURE() << play->error();
            return nullptr;
        }
        play->step(frames);
        return play->screenshot();
    }
    void TearDown() override { play.reset(); }
    std::unique_ptr<rimo::test::PlayHarness> play;
};

} // namespace

// The 640 x 360 scene; the picture's quadrants are 50 pixels. One game per test: a window per process.
TEST_F(SceneBackgroundGL, ACentredPictureSitsInTheMiddleOfTheColourPlate) {
    cocos2d::Image* shot = shoot(1);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->getWidth(), 640);
    const Probe probes[] = {{275, 135, kRed}, {365, 135, kGreen}, {275, 225, kBlue}, {365, 225, kWhite},
                            {269, 135, kPlate}, {10, 10, kPlate}};
    for (const Probe& p : probes) EXPECT_TRUE(shows(shot, p));
    shot->release();
}

TEST_F(SceneBackgroundGL, AStretchedPictureFillsTheScreen) {
    cocos2d::Image* shot = shoot(2);
    ASSERT_NE(shot, nullptr);
    const Probe probes[] = {{10, 10, kRed}, {630, 10, kGreen}, {10, 350, kBlue}, {630, 350, kWhite}};
    for (const Probe& p : probes) EXPECT_TRUE(shows(shot, p));
    shot->release();
}

TEST_F(SceneBackgroundGL, ATiledPictureRepeatsFromTheTopLeftCornerWithSharpEdges) {
    cocos2d::Image* shot = shoot(3);
    ASSERT_NE(shot, nullptr);
    const Probe probes[] = {{10, 10, kRed}, {60, 10, kGreen}, {110, 10, kRed}, {149, 49, kRed},
                            {150, 50, kWhite}, {199, 99, kWhite}, {200, 100, kRed}, {610, 310, kRed},
                            {635, 355, kBlue}};
    for (const Probe& p : probes) EXPECT_TRUE(shows(shot, p));
    shot->release();
}

TEST_F(SceneBackgroundGL, ACoveringPictureIsCutEvenlyOnItsLongSide) {
    // Scale 6.4: 640 x 640, 140 pixels cut off at the top and at the bottom; the halves meet at 180.
    cocos2d::Image* shot = shoot(4);
    ASSERT_NE(shot, nullptr);
    const Probe probes[] = {{10, 10, kRed}, {630, 10, kGreen}, {10, 350, kBlue}, {630, 350, kWhite},
                            {10, 178, kRed}, {10, 182, kBlue}};
    for (const Probe& p : probes) EXPECT_TRUE(shows(shot, p));
    shot->release();
}

TEST_F(SceneBackgroundGL, APictureScrollingLeftKeepsTheRightEndCovered) {
    // 50 a frame: after the scene's first two frames (the project start's own step and frame 1) and one
    // more, the tiles stand 150 to the left.
    cocos2d::Image* shot = shoot(5, 1);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shows(shot, {10, 10, kGreen})); // x 10 + 150 = 160: the right half of a tile
    EXPECT_TRUE(shows(shot, {60, 10, kRed}));
    EXPECT_TRUE(shows(shot, {635, 355, kWhite})); // 785 across, 355 down: a bottom-right quarter
    shot->release();
}

TEST_F(SceneBackgroundGL, APictureScrollingRightWrapsByItsWidthAndKeepsTheLeftEndCovered) {
    cocos2d::Image* shot = shoot(6, 1);
    ASSERT_NE(shot, nullptr);
    // 50, wrapped to -650 in the scene's first frame (the project start's own step), then -600 in frame 1
    // and -550 in frame 2: x 10 is 560 into the block.
    EXPECT_TRUE(shows(shot, {10, 10, kGreen}));
    EXPECT_TRUE(shows(shot, {60, 10, kRed}));
    EXPECT_TRUE(shows(shot, {635, 10, kGreen})); // 1185 into the block: the second sprite
    shot->release();
}

TEST_F(SceneBackgroundGL, AGreyFilterOnTheBackgroundTurnsThePictureGrey) {
    cocos2d::Image* shot = shoot(7);
    ASSERT_NE(shot, nullptr);
    const Pixel red = at(shot, 275, 135);
    EXPECT_NEAR(red.r, red.g, 6);
    EXPECT_NEAR(red.g, red.b, 6);
    EXPECT_GT(red.r, 20);
    EXPECT_TRUE(shows(shot, {365, 225, kWhite}));
    shot->release();
}

TEST_F(SceneBackgroundGL, TheGameLayerTurnsAndMirrorsTheWholeScene) {
    cocos2d::Image* still = shoot(2);
    ASSERT_NE(still, nullptr);
    still->release();
    auto* host = dynamic_cast<rimo::BaseLayer*>(play->scene()->getParent());
    ASSERT_NE(host, nullptr);
    host->setFlipX(true, cocos2d::Vec2(0.5f, 0.5f), 0);
    play->step(2);
    cocos2d::Image* mirrored = play->screenshot();
    ASSERT_NE(mirrored, nullptr);
    EXPECT_TRUE(shows(mirrored, {10, 10, kGreen}));
    EXPECT_TRUE(shows(mirrored, {630, 350, kBlue}));
    mirrored->release();
    host->setFlipX(false, cocos2d::Vec2(0.5f, 0.5f), 0);
    host->setRotation(180, cocos2d::Vec2(0.5f, 0.5f), 0);
    play->step(2);
    cocos2d::Image* turned = play->screenshot();
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(shows(turned, {10, 10, kWhite}));
    EXPECT_TRUE(shows(turned, {630, 350, kRed}));
    turned->release();
}

TEST_F(SceneBackgroundGL, AMagnifiedWindowShowsThePictureCrispThroughTheChain) {
    cocos2d::Image* shot = shoot(3, 2, 2.0f);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->getWidth(), 1280);
    // Every window pixel has one of the picture's colours: no blend at the quarter edges, each scene pixel
    // two window pixels wide.
    const Probe probes[] = {{98, 20, kRed}, {99, 20, kRed}, {100, 20, kGreen}, {101, 20, kGreen},
                            {20, 99, kRed}, {20, 100, kBlue}, {199, 199, kWhite}, {200, 200, kRed}};
    for (const Probe& p : probes) EXPECT_TRUE(shows(shot, p));
    for (int x = 90; x < 110; ++x) {
        const Pixel p = at(shot, x, 20);
        EXPECT_TRUE(near(p, kRed) || near(p, kGreen)) << x;
    }
    shot->release();
}

TEST_F(SceneBackgroundGL, TheSampleTitleShowsItsPictureOnItsPlate) {
    play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
    ASSERT_TRUE(play->openWindow()) << play->error();
    ASSERT_TRUE(play->start(2)) << play->error();
    play->step(2);
    cocos2d::Image* shot = play->screenshot();
    ASSERT_NE(shot, nullptr);
    const Pixel plate{16, 24, 48};
    EXPECT_TRUE(shows(shot, {10, 10, plate}));
    EXPECT_TRUE(shows(shot, {630, 350, plate}));
    // The 320 x 80 title spans (160, 140) to (480, 220): something of it differs from the plate.
    int drawn = 0;
    for (int x = 160; x < 480; x += 4) drawn += near(at(shot, x, 180), plate) ? 0 : 1;
    EXPECT_GT(drawn, 10);
    EXPECT_TRUE(shows(shot, {158, 180, plate}));
    shot->release();
}

TEST_F(SceneBackgroundGL, AMenuLayerOverTheSceneSlides) {
    // The orange tile of the menu scene's layer 1 covers (320, 320) to (352, 352) over the plate of scene 8.
    const Pixel orange{255, 128, 0};
    cocos2d::Image* shot = shoot(8);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shows(shot, {336, 336, orange}));
    EXPECT_TRUE(shows(shot, {316, 336, kPlate}));
    shot->release();

    rimo::SceneLayer* menu = play->scene()->getMenuLayer(1);
    ASSERT_NE(menu, nullptr);
    menu->setPosition(cocos2d::Vec2(-100, 50), 0.5f);
    play->step(15);
    shot = play->screenshot();
    // Eased out: three quarters of the way after half the time, the tile's left edge near 245.
    EXPECT_TRUE(shows(shot, {250, 290, orange}));
    EXPECT_TRUE(shows(shot, {240, 290, kPlate}));
    shot->release();
    play->step(16);
    shot = play->screenshot();
    // 100 to the left and 50 up on the screen.
    EXPECT_TRUE(shows(shot, {236, 286, orange}));
    EXPECT_TRUE(shows(shot, {336, 336, kPlate}));
    shot->release();
}
