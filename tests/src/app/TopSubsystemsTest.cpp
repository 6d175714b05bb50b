// The text windows, the shown images and movies, the debug menu and the scripts sit above the running game
// and the game manager: start-up registers them with the game manager, they register with the running game
// when made and leave when purged, and the game goes on without them.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "app/GameManager.h"
#include "app/GameScripts.h"
#include "app/GameSubsystems.h"
#include "app/LoadingScene.h"
#include "gui/FontManager.h"
#include "gui/GuiManager.h"
#include "media/ImageManager.h"
#include "media/MovieManager.h"
#include "menu/DebugManager.h"
#include "script/DllPluginManager.h"
#include "scene/DebugMenu.h"
#include "scene/ShownMedia.h"
#include "scene/TextWindows.h"

#include "../scene/SceneFixture.h"
#include "GameManagerFixture.h"

namespace top_subsystems_test {

using TopSubsystems = GameManagerFixture;
class RunningGameAlone : public SceneFixture {};

// The text windows, images and movies gone.
void removeAll() {
    GuiManager::purge();
    ImageManager::purge();
    MovieManager::purge();
}

// Nothing registered above the game manager; what was registered comes back after the test.
class NothingRegistered : public SceneFixture {
protected:
    void TearDown() override {
        SceneFixture::TearDown();
        rimo::registerGameSubsystems(saved);
    }
    // After the harness is made (it registers them as start-up does): none registered, none made.
    void registerNone() {
        rimo::registerGameSubsystems({nullptr, nullptr, nullptr, nullptr, nullptr});
        removeAll();
        FontManager::purge();
        rimo::DebugManager::purge();
        DllPluginManagerLinux::purge();
    }

    rimo::GameSubsystems saved = rimo::gameSubsystems();
};

} // namespace top_subsystems_test
using namespace top_subsystems_test;

TEST_F(TopSubsystems, TheyRegisterWhenMadeAndLeaveWhenPurged) {
    GameManager::purge();
    ASSERT_NE(GameManager::getInstance(), nullptr);
    ASSERT_NE(GuiManager::peekInstance(), nullptr);
    EXPECT_EQ(rimo::TextWindows::getCurrent(), GuiManager::peekInstance());
    EXPECT_EQ(rimo::ShownImages::getCurrent(), ImageManager::peekInstance());
    EXPECT_EQ(rimo::ShownMovies::getCurrent(), MovieManager::peekInstance());
    // The menu waits for its first use.
    EXPECT_EQ(rimo::DebugMenu::getIfMade(), nullptr);
    rimo::DebugMenu* menu = rimo::DebugMenu::get();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, rimo::DebugManager::getInstanceIfMade());
    EXPECT_EQ(rimo::DebugMenu::getIfMade(), menu);

    // Purged with the game manager, none is left registered behind.
    GameManager::purge();
    EXPECT_EQ(rimo::TextWindows::getCurrent(), nullptr);
    EXPECT_EQ(rimo::ShownImages::getCurrent(), nullptr);
    EXPECT_EQ(rimo::ShownMovies::getCurrent(), nullptr);
    EXPECT_EQ(rimo::DebugMenu::getIfMade(), nullptr);
}

TEST_F(RunningGameAlone, TheSampleRunsWithoutTextWindowsPicturesOrMovies) {
    play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
    removeAll();
    ASSERT_TRUE(play->start(1)) << play->error();
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    play->step(15);
    const float startX = play->position(player).x;
    // The first press gives the keyboard to player 1, then Right walks.
    play->pressKey(play->frame() + 1, GLFW_KEY_UP);
    play->releaseKey(play->frame() + 2, GLFW_KEY_UP);
    play->pressKey(play->frame() + 4, GLFW_KEY_RIGHT);
    play->step(40);
    EXPECT_GT(play->position(player).x, startX + 40.0f);
    EXPECT_EQ(play->scene(), GameManager::getInstance()->getCurrentScene());
    // Nothing of the running game made any of them again (the game manager makes the menu at the project's
    // start; the running game asks it through the menu's own interface).
    EXPECT_EQ(GuiManager::peekInstance(), nullptr);
    EXPECT_EQ(ImageManager::peekInstance(), nullptr);
    EXPECT_EQ(MovieManager::peekInstance(), nullptr);
}

TEST_F(NothingRegistered, TheGameManagerRunsTheSampleWithoutThem) {
    play = std::make_unique<rimo::test::PlayHarness>();
    registerNone();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
    ASSERT_TRUE(play->start(1)) << play->error();
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    play->step(15);
    const float startX = play->position(player).x;
    play->pressKey(play->frame() + 1, GLFW_KEY_UP);
    play->releaseKey(play->frame() + 2, GLFW_KEY_UP);
    play->pressKey(play->frame() + 4, GLFW_KEY_RIGHT);
    play->step(40);
    EXPECT_GT(play->position(player).x, startX + 40.0f);

    GameManager* manager = GameManager::getInstance();
    // A save keeps no plugin state and a load gives none back; the loading screen has no label to show.
    EXPECT_TRUE(manager->saveData());
    EXPECT_TRUE(manager->loadData());
    EXPECT_NE(LoadingScene::create(), nullptr);
    // No script runs: the body is not called.
    bool ran = false;
    EXPECT_FALSE(rimo::runGameScript("a test", "", [&ran](cocos2d::ScriptingCore*, JSContext*) {
        ran = true;
        return true;
    }));
    EXPECT_FALSE(ran);
    // A soft reset and a stop of the project go through without them.
    manager->restartProjectData();
    play->step(2);
    manager->stopProjectData();
    play->step(2);

    EXPECT_EQ(GuiManager::peekInstance(), nullptr);
    EXPECT_EQ(ImageManager::peekInstance(), nullptr);
    EXPECT_EQ(MovieManager::peekInstance(), nullptr);
    EXPECT_EQ(rimo::DebugManager::getInstanceIfMade(), nullptr);
    EXPECT_EQ(rimo::DebugMenu::get(), nullptr);
    EXPECT_EQ(DllPluginManagerLinux::peekInstance(), nullptr);
    EXPECT_EQ(rimo::TextWindows::getCurrent(), nullptr);
}
