// The text windows, the shown images and movies and the debug menu sit above the running game: they
// register with it when made and leave when purged, and the running game goes on without them.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "app/GameManager.h"
#include "gui/GuiManager.h"
#include "media/ImageManager.h"
#include "media/MovieManager.h"
#include "menu/DebugManager.h"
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
