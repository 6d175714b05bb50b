// Start-up of a game whose screen is larger than the display's: the window shows the whole game scaled down,
// its aspect kept, says so once in the action log, and keeps that size when the first scene applies the
// game's screen settings, with the game's magnification on or off.
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "app/ActionLog.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "base/Director.h"
#include "platform/GLViewImpl.h"
#include "script/ScriptingCore.h"
#include "src/app/TempFolder.h"
#include "system/CommandLine.h"

namespace large_screen_startup_gl_test {

using cocos2d::Director;
using cocos2d::GLViewImpl;
using cocos2d::Size;

// Counts the places where part begins. The search goes on one character after each hit, so
// overlapping hits count too: "aa" is found twice in "aaa".
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Starts the whole application twice on a copy of the sample made too large for the display, with
// magnifyWindow on and off, and expects the same scaled window and a single log message each time.
TEST(LargeScreenStartupGLTest, AGameLargerThanTheScreenIsShownScaledDownOnce) {
    const Size screen = GLViewImpl::primaryWorkArea();
    ASSERT_GT(screen.width, 0.0f);
    // Half as large again as the display, and then some, in each direction.
    const int width = static_cast<int>(screen.width * 1.5f) + 2;
    const int height = static_cast<int>(screen.height * 1.25f) + 2;
    // The smaller ratio makes both directions fit. On a work area of 1920x1080 the game is
    // 2882x1352, the ratios are about 0.666 and 0.799, and the zoom of 0.666 gives a window of
    // 1920x901.
    const float zoom = std::min(screen.width / width, screen.height / height);
    const struct {
        const char* name;
        const char* magnify;
    } cases[] = {{"magnified", "true"}, {"not magnified", "false"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the log read below holds the messages of one start only.
        TempFolder dir{"large-screen-startup"};
        std::filesystem::copy(std::string(RIMO_SOURCE_DIR) + "/examples/sample", dir / "game",
                              std::filesystem::copy_options::recursive);
        std::string project = TempFolder::read(dir / "game/data/project.json");
        project = std::regex_replace(project, std::regex("\"screenWidth\": *640"),
                                     "\"screenWidth\": " + std::to_string(width));
        project = std::regex_replace(project, std::regex("\"screenHeight\": *360"),
                                     "\"screenHeight\": " + std::to_string(height));
        project = std::regex_replace(project, std::regex("\"magnifyWindow\": *true"),
                                     std::string("\"magnifyWindow\": ") + c.magnify);
        // regex_replace returns the text unchanged when nothing matches, so this catches a sample
        // whose width is no longer written as 640.
        ASSERT_NE(project.find("\"screenWidth\": " + std::to_string(width)), std::string::npos);
        TempFolder::write(dir / "game/data/project.json", project);

        // Keeps the user data of the run inside the test's folder; the last argument lets the
        // second case replace the first one's value.
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        rimo::ActionLog::actionLog().setFolders(dir.path(), dir.path());
        GLViewImpl::setStartHidden(true);
        // Has a name because argv holds only a pointer to its characters; a temporary would be
        // gone after its statement.
        const std::string projectFile = dir / "game/data/project.json";
        const char* argv[] = {"rimo-player", projectFile.c_str()};
        rimo::CommandLine::set(2, argv);
        {
            // Lives in an inner block, so the application is destroyed before the log folders and
            // the command line are reset and the folder is deleted.
            auto app = std::make_unique<AppDelegate>();
            app->initGLContextAttrs();
            ASSERT_TRUE(app->applicationDidFinishLaunching());
            Director* director = Director::getInstance();
            auto* view = dynamic_cast<GLViewImpl*>(director->getOpenGLView());
            ASSERT_NE(view, nullptr);
            // Past the logo into the game's first scene, which applies the game's screen settings, and on.
            int frames = 0;
            // At most 1200 frames, 20 seconds of game time, so a start that never reaches a scene
            // fails instead of hanging.
            for (; frames < 1200 && !GameManager::getInstance()->getCurrentScene(); ++frames)
                director->mainLoop(1.0f / 60.0f);
            ASSERT_NE(GameManager::getInstance()->getCurrentScene(), nullptr) << frames << " frames";
            // Another half second of game time, in which a late change of the window's size would
            // show.
            for (int i = 0; i < 30; ++i)
                director->mainLoop(1.0f / 60.0f);

            EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), zoom);
            // The frame keeps the game's full size; only the zoom shrinks the real window, whose
            // size is their product, rounded.
            EXPECT_EQ(view->getFrameSize(), Size(static_cast<float>(width), static_cast<float>(height)));
            EXPECT_EQ(view->getDesignResolutionSize(), view->getFrameSize());
            int w = 0, h = 0;
            glfwGetWindowSize(view->getWindow(), &w, &h);
            EXPECT_EQ(w, std::lround(width * zoom));
            EXPECT_EQ(h, std::lround(height * zoom));
            EXPECT_LE(w, screen.width);
            EXPECT_LE(h, screen.height);

            const std::string log = TempFolder::read(dir / "action_log.txt");
            // A second message would mean that the scene's screen settings reported the size
            // again.
            EXPECT_EQ(countOf(log, "is larger than the screen"), 1) << log.substr(0, 3000);
            EXPECT_EQ(countOf(log, "can't be used"), 0) << log.substr(0, 3000);

            director->end();
            // In cocos2d-x end() only asks for the teardown; the next loop carries it out.
            director->mainLoop(0.0f);
        }
        // Both settings are global and refer to this pass's folder and strings, which are gone
        // when the pass ends.
        rimo::ActionLog::actionLog().setFolders("", "");
        rimo::CommandLine::set(0, nullptr);
    }
    cocos2d::ScriptingCore::shutdownEngine();
}

} // namespace large_screen_startup_gl_test
