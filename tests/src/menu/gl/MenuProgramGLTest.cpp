// The real program on an X server of its own: F1 shows the menu bar, Escape goes to full screen and back to
// the magnified window, F1 again hides the bar.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "src/app/TempFolder.h"
#include "support/PlayerProgram.h"

namespace menu_program_test {

using rimo::test::waitFor;

constexpr const char* kSampleTitle = "Rimo Sample";

TEST(MenuProgramGLTest, F1ShowsTheMenuBarAndEscapeSwitchesToFullScreenAndBack) {
    TempFolder dir{"menu-program"};
    rimo::test::PlayerProgram program(dir.path(), "1600x1000");
    std::string why;
    ASSERT_TRUE(program.startServer(&why)) << why;
    program.start(
        std::filesystem::absolute(std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json").string());
    const auto windowSize = [&] {
        int w = 0, h = 0;
        program.windowSize(kSampleTitle, w, h);
        return std::to_string(w) + "x" + std::to_string(h);
    };
    const auto menuBarPixels = [&] { return program.rowPixels("#242424"); };
    ASSERT_TRUE(waitFor(30, [&] { return windowSize() == "1280x720"; })) << windowSize() << program.read("err.txt");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(menuBarPixels(), 100);

    // The menu listens once the game layer runs (after the logo screen): F1 again until it answers.
    bool shown = false;
    for (int attempt = 0; attempt < 8 && !shown; ++attempt) {
        program.key(kSampleTitle, "F1");
        shown = waitFor(3, [&] { return menuBarPixels() > 600; });
    }
    ASSERT_TRUE(shown) << menuBarPixels();

    program.key(kSampleTitle, "Escape");
    EXPECT_TRUE(waitFor(5, [&] { return windowSize() == "1600x1000"; })) << windowSize();
    program.key(kSampleTitle, "Escape");
    EXPECT_TRUE(waitFor(5, [&] { return windowSize() == "1280x720"; })) << windowSize();

    program.key(kSampleTitle, "F1");
    EXPECT_TRUE(waitFor(5, [&] { return menuBarPixels() < 100; })) << menuBarPixels();
}

} // namespace menu_program_test
