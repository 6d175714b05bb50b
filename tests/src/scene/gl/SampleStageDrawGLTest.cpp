// The sample's stages drawn in a window: the HUD (the player's hit-point gauge and the coin count) stays above
// whatever of the stage passes under it, and the developer script that F4 runs changes what the screen shows.
// One game per test: a window per process.
// GLEW before GLFW: the programs are built as one unit with the drawing tests.
#include "platform/GL.h"
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameManager.h"
#include "gui/GuiManager.h"
#include "gui/ObjectParameterUi.h"
#include "gui/TextGui.h"
#include "menu/DebugManager.h"
#include "object/Object.h"
#include "platform/Image.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PlayHarness.h"

namespace sample_stage_draw_test {

using Shot = std::unique_ptr<cocos2d::Image, void (*)(cocos2d::Image*)>;

Shot screenshotOf(rimo::test::PlayHarness& play) {
    return Shot(play.screenshot(), [](cocos2d::Image* i) { CC_SAFE_RELEASE(i); });
}

// The yellow pixels (the coin count's colour is 255 220 60; its edges blend into the sky) of a rectangle of a
// screenshot, rows from the top.
int yellowIn(cocos2d::Image* shot, int x0, int y0, int x1, int y1) {
    const int width = shot->getWidth();
    const int bpp = shot->hasAlpha() ? 4 : 3;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = shot->getData() + (static_cast<size_t>(y) * width + x) * bpp;
            n += p[0] >= 160 && p[1] >= 130 && p[2] <= 110;
        }
    }
    return n;
}

// The pixels of a rectangle (engine coordinates, y up) whose colour is the gauge's green (80 220 80).
int greenIn(cocos2d::Image* shot, const cocos2d::Rect& r) {
    const int width = shot->getWidth();
    const int height = shot->getHeight();
    const int bpp = shot->hasAlpha() ? 4 : 3;
    int n = 0;
    for (int y = static_cast<int>(r.getMinY()); y < static_cast<int>(r.getMaxY()); ++y) {
        for (int x = static_cast<int>(r.getMinX()); x < static_cast<int>(r.getMaxX()); ++x) {
            const unsigned char* p = shot->getData() + (static_cast<size_t>(height - 1 - y) * width + x) * bpp;
            n += p[0] < 120 && p[1] > 190 && p[2] < 120;
        }
    }
    return n;
}

bool consoleHas(const std::string& part) {
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(rimo::DebugManager::getInstance()->getExecuteLogWindow()->getLines(), item) {
        if (std::string(static_cast<cocos2d::__String*>(item)->getCString()).find(part) != std::string::npos)
            return true;
    }
    return false;
}

// Steps until the fire pot has thrown its first fireballs; one of them, or none.
rimo::Object* firstFireball(rimo::test::PlayHarness& play) {
    rimo::Object* fireball = nullptr;
    for (int k = 0; k < 300 && !fireball; ++k) {
        play.step();
        fireball = play.findObject(5);
    }
    return fireball;
}

TEST(SampleStageDrawGL, TheDeveloperScriptGivesACoinThatTheCountShows) {
    rimo::test::PlayHarness play;
    play.startScripts();
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(1)) << play.error();
    play.step(20);
    rimo::Object* hud = play.findObject("HUD");
    ASSERT_NE(hud, nullptr);
    rimo::ObjectParameterTextUi* count = nullptr;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
        auto* ui = dynamic_cast<rimo::ObjectParameterTextUi*>(item);
        if (ui && ui->getTargetObject() == hud && !ui->getSetting()->getShowText()) count = ui;
    }
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getTextGui()->getString(), "0");
    // The count stands in the HUD's corner, 30 left of its gauge at (56, 24): around (26, 24).
    Shot before = screenshotOf(play);
    ASSERT_TRUE(before);
    const int zero = yellowIn(before.get(), 14, 12, 38, 36);
    EXPECT_GT(zero, 10);

    // What F4 runs: plugins/test.js of the game.
    rimo::DebugManager::getInstance()->runDeveloperScript();
    play.step(2);
    EXPECT_EQ(play.commonVariable(101), 1.0);
    EXPECT_TRUE(consoleHas("plugins/test.js: a coin for the player, 1 now"));
    EXPECT_EQ(count->getTextGui()->getString(), "1");
    Shot after = screenshotOf(play);
    ASSERT_TRUE(after);
    // A "1" has fewer yellow pixels than a "0", and still some.
    const int one = yellowIn(after.get(), 14, 12, 38, 36);
    EXPECT_GT(one, 5) << zero;
    EXPECT_LT(one, zero);
}

TEST(SampleStageDrawGL, TheBallAndAFireballPassUnderTheHitPointGauge) {
    rimo::test::PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(1)) << play.error();
    // Until the fire pot has thrown its first fireballs; the player stays at the start, so the view does
    // not scroll: a layer's coordinates are the screen's.
    rimo::Object* fireball = firstFireball(play);
    ASSERT_NE(fireball, nullptr);
    ASSERT_FLOAT_EQ(play.scene()->getCamera()->getPosition().x, 320.0f);
    rimo::ObjectParameterGaugeUi* gauge = nullptr;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
        if (auto* ui = dynamic_cast<rimo::ObjectParameterGaugeUi*>(item)) gauge = ui;
    }
    ASSERT_NE(gauge, nullptr);
    // The gauge, 36 x 6 around its node, full (5 of 5 hit points).
    const cocos2d::Vec2 centre = gauge->getDrawNode()->convertToWorldSpace(cocos2d::Vec2::ZERO);
    const cocos2d::Rect bar(centre.x - 17, centre.y - 2, 34, 4);
    Shot clear = screenshotOf(play);
    ASSERT_TRUE(clear);
    const int full = greenIn(clear.get(), bar);
    EXPECT_GE(full, 34 * 4 - 4);

    // The ball (32 across) over the gauge's left half, a fireball over its right half.
    cocos2d::Node* ball = play.scene()->getSceneLayer(1)->getChildByName("Disk");
    ASSERT_NE(ball, nullptr);
    ball->setPosition(centre + cocos2d::Vec2(-10, 0));
    const cocos2d::Vec2 scene = rimo::Scene::getPositionSceneFromCocos2d(centre, play.scene());
    fireball->setPosition(scene + cocos2d::Vec2(10, 8));
    play.step();
    Shot covered = screenshotOf(play);
    ASSERT_TRUE(covered);
    EXPECT_EQ(greenIn(covered.get(), bar), full);
}

// Pixels of a rectangle (rows from the top) that pass a test of their colour.
template <class Test>
int pixelsIn(cocos2d::Image* shot, int x0, int y0, int x1, int y1, Test test) {
    const int bpp = shot->hasAlpha() ? 4 : 3;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, static_cast<int>(shot->getHeight())); ++y) {
        for (int x = std::max(0, x0); x < std::min(x1, static_cast<int>(shot->getWidth())); ++x) {
            const unsigned char* p = shot->getData() + (static_cast<size_t>(y) * shot->getWidth() + x) * bpp;
            n += test(p[0], p[1], p[2]);
        }
    }
    return n;
}

// Stage 1 as a new player meets it: the word COINS in the HUD's corner over the count, and the fire pot's
// fireballs drawn as balls of fire (red at the rim, yellow-white at the heart), not as the wall torches with
// their wooden sticks.
TEST(SampleStageDrawGL, TheHudNamesTheCoinsAndTheFireballsAreBallsOfFire) {
    rimo::test::PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(1)) << play.error();
    rimo::Object* fireball = firstFireball(play);
    ASSERT_NE(fireball, nullptr);
    play.step(10);
    fireball = play.findObject(5);
    ASSERT_NE(fireball, nullptr);
    // The view does not scroll while the player stays at the start: the stage's coordinates are the screen's.
    ASSERT_FLOAT_EQ(play.scene()->getCamera()->getPosition().x, 320.0f);
    Shot shot = screenshotOf(play);
    ASSERT_TRUE(shot);
    // COINS, 45 x 8 in the HUD's yellow, over the count (around (26, 24)).
    EXPECT_GT(yellowIn(shot.get(), 0, 4, 52, 15), 40);
    const cocos2d::Vec2 at = play.position(fireball);
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    auto rim = [](int r, int g, int b) { return r > 190 && g < 90 && b < 60; };
    auto stick = [](int r, int g, int b) {
        return std::abs(r - 110) < 16 && std::abs(g - 70) < 16 && std::abs(b - 30) < 16;
    };
    EXPECT_GT(pixelsIn(shot.get(), x - 16, y - 16, x + 16, y + 16, rim), 8) << x << "," << y;
    EXPECT_EQ(pixelsIn(shot.get(), x - 16, y - 16, x + 16, y + 28, stick), 0) << x << "," << y;
}

// Stage 2 as a new player meets it: its sky is dark away from the lights (stage 1's sky is 40 60 90), its exit
// door is drawn as a door (the door's wooden frame beside the EXIT sign), and standing at the door starts the
// ending.
TEST(SampleStageDrawGL, StageTwoIsDarkItsExitDoorShowsAndStandingThereStartsTheEnding) {
    rimo::test::PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(3)) << play.error();
    play.step(20);
    Shot shot = screenshotOf(play);
    ASSERT_TRUE(shot);
    // The sky over the pit, away from every light and under the greeting's window.
    auto skyLike = [](int r, int g, int b) { return r <= 20 && g <= 26 && b <= 36; };
    EXPECT_EQ(pixelsIn(shot.get(), 260, 140, 400, 240, skyLike), 140 * 100);
    // The door stands on the ground at x 448 (432 to 464, 64 high): its frame, the door picture's brown.
    auto frame = [](int r, int g, int b) { return r > 90 && r > g + 25 && g > b + 15; };
    EXPECT_GT(pixelsIn(shot.get(), 432, 256, 464, 320, frame), 40);
    // The player stands at the door (on the ground, in front of its picture); nothing is pressed.
    rimo::Object* player = play.findObject(1);
    rimo::Object* door = play.findObject(11);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(door, nullptr);
    player->setPosition(cocos2d::Vec2(456, 320));
    player->setOldPosition(cocos2d::Vec2(456, 320));
    play.step(2);
    ASSERT_EQ(play.position(player).y, 320.0f);
    play.step(10);
    EXPECT_EQ(play.currentAction(door), 2); // the ending
}

} // namespace sample_stage_draw_test
