// The sample's stages drawn in a window: the HUD (the player's hit-point gauge and the coin count) stays above
// whatever of the stage passes under it, and the developer script that F4 runs changes what the screen shows.
// One game per test: a window per process.
#include <gtest/gtest.h>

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
        if (ui && ui->getTargetObject() == hud) count = ui;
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
    rimo::Object* fireball = nullptr;
    for (int k = 0; k < 300 && !fireball; ++k) {
        play.step();
        fireball = play.findObject(5);
    }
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

} // namespace sample_stage_draw_test
