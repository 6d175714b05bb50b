// The real program on an X server of its own: F1 shows the menu bar, Escape goes to full screen and back to
// the magnified window, F1 again hides the bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/app/TempFolder.h"
#include "support/PlayerProgram.h"

namespace menu_program_test {

using rimo::test::kPatience;
using rimo::test::kSampleCoinLine;
using rimo::test::kSampleTitle;
using rimo::test::waitFor;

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
    ASSERT_TRUE(waitFor(kPatience, [&] { return windowSize() == "1280x720"; }))
        << windowSize() << program.read("err.txt");
    // The menu takes keys once the game layer runs (after the logo screen): F4, which may be pressed again
    // without harm, shows when. F1 and Escape are toggles, each pressed once from then on.
    ASSERT_TRUE(program.keyUntilLogged(kSampleTitle, "F4", kSampleCoinLine)) << program.read("action_log.txt");
    EXPECT_LT(menuBarPixels(), 100);

    program.key(kSampleTitle, "F1");
    ASSERT_TRUE(waitFor(kPatience, [&] { return menuBarPixels() > 600; })) << menuBarPixels();

    program.key(kSampleTitle, "Escape");
    EXPECT_TRUE(waitFor(kPatience, [&] { return windowSize() == "1600x1000"; })) << windowSize();
    program.key(kSampleTitle, "Escape");
    EXPECT_TRUE(waitFor(kPatience, [&] { return windowSize() == "1280x720"; })) << windowSize();

    program.key(kSampleTitle, "F1");
    EXPECT_TRUE(waitFor(kPatience, [&] { return menuBarPixels() < 100; })) << menuBarPixels();
}

} // namespace menu_program_test
