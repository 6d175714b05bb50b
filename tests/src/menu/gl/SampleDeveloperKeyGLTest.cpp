// The real program running the sample on an X server of its own: each press of F4 runs the game's developer
// script plugins/test.js once, with the settings menu hidden; the script gives a coin and says so in the
// action log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/app/TempFolder.h"
#include "support/PlayerProgram.h"

namespace sample_developer_key_test {

using rimo::test::kPatience;
using rimo::test::kSampleCoinLine;
using rimo::test::kSampleTitle;
using rimo::test::waitFor;

TEST(SampleDeveloperKeyGLTest, EachPressOfF4RunsTheDeveloperScriptOnce) {
    TempFolder dir{"sample-developer-key"};
    rimo::test::PlayerProgram program(dir.path(), "1600x1000");
    std::string why;
    ASSERT_TRUE(program.startServer(&why)) << why;
    program.start(
        std::filesystem::absolute(std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json").string());
    const auto log = [&] { return program.read("action_log.txt"); };
    const std::string coin = kSampleCoinLine;
    const auto windowShown = [&] {
        int w = 0, h = 0;
        program.windowSize(kSampleTitle, w, h);
        return w > 0 && h > 0;
    };
    ASSERT_TRUE(waitFor(kPatience, windowShown)) << program.read("err.txt");
    // The menu takes keys once the game layer runs (after the logo screen): F4 again until it answers.
    ASSERT_TRUE(program.keyUntilLogged(kSampleTitle, "F4", coin)) << log();
    // Keys are taken in the order they were pressed, and a frame draws the menu bar after it has run the
    // script for an F4 of that frame: once F1 has shown the bar, every F4 pressed before has run. F1 again
    // hides it.
    const auto menuBarShown = [&](bool shown) {
        program.key(kSampleTitle, "F1");
        return waitFor(kPatience, [&] { return (program.rowPixels("#242424") > 600) == shown; });
    };
    ASSERT_TRUE(menuBarShown(true));
    ASSERT_TRUE(menuBarShown(false));
    const int before = program.logLines(coin);

    // One press more, one run more: one coin more.
    program.key(kSampleTitle, "F4");
    const std::string next = coin + std::to_string(before + 1) + " now";
    ASSERT_TRUE(waitFor(kPatience, [&] { return program.logLines(next) > 0; })) << log();
    ASSERT_TRUE(menuBarShown(true));
    EXPECT_EQ(program.logLines(coin), before + 1) << log();
    program.stop();
}

} // namespace sample_developer_key_test
