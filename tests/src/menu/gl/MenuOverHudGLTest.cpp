// The settings menu over the sample's HUD, as the window shows them: the HUD's hit-point gauge (a menu layer of
// the game) is covered by a menu window moved over it and dimmed with the rest of the screen under the Game
// Data popup, in the first scene, after a scene change and after a save file's load.
#include <gtest/gtest.h>
#include <GLFW/glfw3.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <string>

#include "app/GameManager.h"
#include "base/Director.h"
#include "base/RefPtr.h"
#include "data/object/PlayData.h"
#include "imgui/IMGUIGLViewImpl.h"
#include "menu/DebugManager.h"
#include "menu/DebugMenuAccess.h"
#include "platform/Image.h"
#include "platform/Screenshot.h"
#include "scene/Scene.h"
#include "src/app/TempFolder.h"
#include "support/PlayHarness.h"

namespace menu_over_hud_gl_test {

// The gauge: 36 x 6 around (56, 24) of the game's screen from its top left, its bar green (80 220 80) from x 38
// while the player has all five hit points; the window shows the screen magnified (twice for the sample).
constexpr int kGaugeRow = 24;
constexpr int kGaugeLeft = 30;
constexpr int kGaugeRight = 80;
constexpr int kGaugeBar = 36;

struct Counts {
    int green = 0;  // the gauge's own green
    int dimmed = 0; // that green under the modal popup's dimming (0.8 0.8 0.8 at 0.35): 123 214 123
};

bool near(const unsigned char* p, int r, int g, int b) {
    const auto close = [](int a, int b) { return a - b <= 4 && b - a <= 4; };
    return close(p[0], r) && close(p[1], g) && close(p[2], b);
}

// How many of the window's pixels show one of the game's screen across.
int magnification(const cocos2d::Image* shot) {
    const float screen = cocos2d::Director::getInstance()->getOpenGLView()->getDesignResolutionSize().width;
    return static_cast<int>(static_cast<float>(shot->getWidth()) / screen + 0.5f);
}

// The window's pixels of the gauge's middle row as the last frame left them, counted in the game's pixels.
Counts gaugeRow() {
    Counts counts;
    cocos2d::Image* shot = cocos2d::utils::captureViewport();
    if (!shot) return counts;
    const int zoom = magnification(shot);
    const int bpp = shot->hasAlpha() ? 4 : 3;
    const int row = kGaugeRow * zoom + zoom / 2;
    for (int x = kGaugeLeft * zoom; x < kGaugeRight * zoom; x += zoom) {
        const unsigned char* p = shot->getData() + (static_cast<size_t>(row) * shot->getWidth() + x) * bpp;
        counts.green += near(p, 80, 220, 80);
        counts.dimmed += near(p, 123, 214, 123);
    }
    shot->release();
    return counts;
}

class MenuOverHudGL : public ::testing::Test {
protected:
    void SetUp() override {
        play = std::make_unique<rimo::test::PlayHarness>(work.path());
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
        // The player's window: it hosts the menu's ImGui context.
        rimo::data::ProjectData* project = GameManager::getInstance()->getProjectData();
        const cocos2d::Rect rect(0, 0, static_cast<float>(project->getScreenWidth()),
                                 static_cast<float>(project->getScreenHeight()));
        cocos2d::GLViewImpl::setStartHidden(true);
        cocos2d::IMGUIGLViewImpl* view = cocos2d::IMGUIGLViewImpl::createWithRect("menu-over-hud", rect, 1.0f);
        ASSERT_NE(view, nullptr);
        cocos2d::Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(rect.size.width, rect.size.height, cocos2d::ResolutionPolicy::SHOW_ALL);
        ASSERT_TRUE(view->isImGuiReady());
        ASSERT_TRUE(play->start(1)) << play->error();
        play->step(20);
    }

    static rimo::DebugManager* menu() { return rimo::DebugManager::getInstance(); }

    // The Sound window, opened as its menu item opens it, moved so that it covers the gauge.
    void soundWindowOverTheGauge() {
        menu()->setMenuVisible(true);
        menu()->openSoundWindow(true);
        play->step(2);
        ImGui::SetWindowPos(rimo::menu::tr("Sound"), ImVec2(0, 10));
        play->step(2);
    }
    // The Game Data popup, its dimming of the screen at full strength (ImGui ramps it up with the wall clock).
    void gameDataPopup() {
        menu()->setMenuVisible(true);
        menu()->gameDataOpen = true;
        play->step(2);
        ImGui::GetCurrentContext()->DimBgRatio = 1.0f;
        play->step(1);
    }
    void closeMenu() {
        menu()->openSoundWindow(false);
        menu()->gameDataOpen = false;
        menu()->setMenuVisible(false);
        play->step(2);
    }

    TempFolder work{"menu-over-hud-gl"};
    std::unique_ptr<rimo::test::PlayHarness> play;
};

TEST_F(MenuOverHudGL, TheMenuCoversAndDimsTheHudAlsoAfterASceneChangeAndALoad) {
    using rimo::data::PlayData;
    PlayData* data = GameManager::getInstance()->getPlayData();
    const auto request = [&](int switchId) {
        data->getCommonSwitchData(switchId)->setValue(true);
        play->step(1);
    };
    // Stage 1 again, as a scene request makes it, then as a save file brings it back: each time the old scene
    // ends and a new one starts in its place.
    const char* const whens[] = {"the first scene", "after a scene change", "after a load"};
    for (const char* when : whens) {
        SCOPED_TRACE(when);
        EXPECT_EQ(gaugeRow().green, kGaugeBar);

        soundWindowOverTheGauge();
        EXPECT_EQ(gaugeRow().green, 0);
        closeMenu();
        EXPECT_EQ(gaugeRow().green, kGaugeBar);

        gameDataPopup();
        const Counts dimmed = gaugeRow();
        EXPECT_EQ(dimmed.green, 0);
        EXPECT_EQ(dimmed.dimmed, kGaugeBar);
        closeMenu();

        cocos2d::RefPtr<rimo::Scene> before(play->scene());
        if (when == whens[0]) {
            GameManager::getInstance()->startScene(1);
        } else if (when == whens[1]) {
            data->getCommonVariableData(PlayData::FileSlotId)->setValue(1);
            request(PlayData::SaveFileId);
            request(PlayData::LoadFileId);
        } else {
            break;
        }
        play->step(20);
        ASSERT_NE(play->scene(), before.get());
        ASSERT_EQ(play->scene()->getSceneData()->getId(), 1);
    }
}

} // namespace menu_over_hud_gl_test
