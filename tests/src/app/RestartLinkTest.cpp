// A game whose first link out of the flow's start screen waits for a key and leads to a scene the project
// lacks: the game starts by its second link, and a restart, which takes the first, leaves the game as it is
// and says so in one line each time it is asked for: by F5, by the first pad's SELECT and START, or by a
// script's restart request.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "StartLinksProject.h"
#include "TempFolder.h"
#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "data/object/PlayData.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"

namespace restart_link_test {

constexpr int kTitle = 2;
constexpr int kCoins = 101; // a common variable

TEST(RestartLink, F5IntoALinkToAMissingSceneLeavesTheGameAsItIs) {
    TempFolder dir{"restart-link"};
    std::filesystem::copy(std::string(RIMO_SOURCE_DIR) + "/examples/sample", dir / "game",
                          std::filesystem::copy_options::recursive);
    rapidjson::Document project;
    project.Parse(TempFolder::read(dir / "game/data/project.json").c_str());
    addSecondStartLink(project);
    rapidjson::Value& first = project["transitionFlow"]["flowLinkList"][0];
    first["screenIdPair"][1] = 4; // scene 77
    first["noInput"] = false;
    first["useInput"] = true;
    TempFolder::write(dir / "game/data/project.json", jsonText(project));

    rimo::test::PlayHarness play(dir.path());
    ASSERT_TRUE(play.load(dir / "game") && play.start()) << play.error();
    cocos2d::RefPtr<rimo::Scene> title(play.scene());
    ASSERT_EQ(title->getSceneData()->getId(), kTitle);
    play.step(5);

    const std::string line =
        "] Can't restart the game: the first link out of the scene flow's start screen, which a restart takes, "
        "leads to scene 77, which the project does not have; it goes on.\n";
    // Every way a restart is asked for; each asks once (F5 twice, to see that a refused one asks again).
    const struct {
        const char* name;
        std::function<void()> ask;
    } ways[] = {
        {"F5", [&] {
             play.pressKey(play.frame() + 1, GLFW_KEY_F5);
             play.releaseKey(play.frame() + 3, GLFW_KEY_F5);
         }},
        {"F5 again", [&] {
             play.pressKey(play.frame() + 1, GLFW_KEY_F5);
             play.releaseKey(play.frame() + 3, GLFW_KEY_F5);
         }},
        // SELECT and START held together on the first pad, for ten frames.
        {"the pad", [&] {
             play.pressButton(play.frame() + 1, 0, GLFW_GAMEPAD_BUTTON_BACK);
             play.pressButton(play.frame() + 1, 0, GLFW_GAMEPAD_BUTTON_START);
             play.releaseButton(play.frame() + 11, 0, GLFW_GAMEPAD_BUTTON_START);
             play.releaseButton(play.frame() + 11, 0, GLFW_GAMEPAD_BUTTON_BACK);
         }},
        // A script's request, served by the game manager in the next frame.
        {"a restart request", [] { GameManager::getInstance()->restartScene(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string before = TempFolder::read(dir / "action_log.txt");
        const double elapsed = title->getElapsedTime();
        // What a restart would reset: the play state.
        GameManager::getInstance()->getPlayData()->getCommonVariableData(kCoins)->setValue(7);
        way.ask();
        play.step(12);
        // The same scene runs on, its clock going, its play state kept.
        EXPECT_EQ(play.scene(), title.get());
        EXPECT_GT(title->getElapsedTime(), elapsed);
        EXPECT_EQ(play.commonVariable(kCoins), 7.0);
        const std::string added = TempFolder::read(dir / "action_log.txt").substr(before.size());
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
        EXPECT_NE(added.find(line), std::string::npos) << added;
    }
}

} // namespace restart_link_test
