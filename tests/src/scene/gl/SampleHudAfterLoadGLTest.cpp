// The sample's hit-point gauge drawn after a saved game is loaded: its green bar is as long as the loaded
// player's hit points out of five make it, not full.
#include "platform/GL.h"
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../../app/TempFolder.h"
#include "app/GameManager.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "object/Object.h"
#include "platform/Image.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"

namespace sample_hud_after_load_gl_test {

// The columns of the screenshot's row y (from the top) whose colour is the gauge's green (80 220 80), between
// x0 and x1.
int greenColumns(rimo::test::PlayHarness& play, int y, int x0, int x1) {
    cocos2d::Image* shot = play.screenshot();
    if (!shot) return -1;
    const int bpp = shot->hasAlpha() ? 4 : 3;
    int n = 0;
    for (int x = x0; x < x1; ++x) {
        const unsigned char* p = shot->getData() + (static_cast<size_t>(y) * shot->getWidth() + x) * bpp;
        n += p[0] < 120 && p[1] > 190 && p[2] < 120;
    }
    shot->release();
    return n;
}

void tap(rimo::test::PlayHarness& play, int key) {
    play.pressKey(play.frame() + 1, key);
    play.releaseKey(play.frame() + 2, key);
    play.step(1);
}

// P opens the pause menu; Down moves its mark a line on and Jump takes the line.
void takeMenuLine(rimo::test::PlayHarness& play, int linesDown) {
    tap(play, GLFW_KEY_P);
    for (int i = 0; i < linesDown; ++i) {
        tap(play, GLFW_KEY_DOWN);
        play.step(1);
    }
    tap(play, GLFW_KEY_Z);
}

TEST(SampleHudAfterLoadGL, TheGaugeShowsTheLoadedHitPointsOutOfFive) {
    TempFolder work("sample-hud-after-load-gl");
    rimo::test::PlayHarness play(work.path());
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(1)) << play.error();
    play.step(15);
    tap(play, GLFW_KEY_UP);
    play.step(2);
    auto setHitPoints = [&](double hp) {
        play.findObject(1)->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(hp);
        play.step(1);
    };
    // The gauge: 36 x 6 around (56, 24), the screen's top left corner; its bar runs right from x 38 by 36
    // times the hit points out of 5. Its middle row, from the top, is 24.
    const int row = 24;
    EXPECT_EQ(greenColumns(play, row, 30, 80), 36);

    setHitPoints(3);
    takeMenuLine(play, 1); // save to slot 1
    ASSERT_TRUE(std::filesystem::exists(GameManager::getInstance()->getSaveFilePath(1)));
    play.step(70);
    tap(play, GLFW_KEY_P); // resume
    play.step(10);
    setHitPoints(1);
    // 7.2 of 36.
    EXPECT_NEAR(greenColumns(play, row, 30, 80), 7, 1);

    rimo::Scene* before = play.scene();
    takeMenuLine(play, 4); // load slot 1
    play.step(5);
    ASSERT_NE(play.scene(), before);
    ASSERT_EQ(play.objectVariable(play.findObject(1), rimo::data::HPId), 3.0);
    // 21.6 of 36.
    EXPECT_NEAR(greenColumns(play, row, 30, 80), 22, 1);
}

} // namespace sample_hud_after_load_gl_test
