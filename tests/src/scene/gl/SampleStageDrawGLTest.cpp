// The sample's stages drawn in a window: the developer script that F4 runs changes what the screen shows.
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
    rimo::Object* player = play.findObject(1);
    ASSERT_NE(player, nullptr);
    rimo::ObjectParameterTextUi* count = nullptr;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
        auto* ui = dynamic_cast<rimo::ObjectParameterTextUi*>(item);
        if (ui && ui->getTargetObject() == player) count = ui;
    }
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getTextGui()->getString(), "0");
    // The count stands 30 left of and 44 above the player's feet (64, 320): around (34, 276).
    Shot before = screenshotOf(play);
    ASSERT_TRUE(before);
    const int zero = yellowIn(before.get(), 24, 264, 44, 288);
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
    const int one = yellowIn(after.get(), 24, 264, 44, 288);
    EXPECT_GT(one, 5) << zero;
    EXPECT_LT(one, zero);
}

} // namespace sample_stage_draw_test
