// The real program running the sample on an X server of its own: each press of F4 runs the game's developer
// script plugins/test.js once, with the settings menu hidden; the script gives a coin and says so in the
// action log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "src/app/TempFolder.h"
#include "support/PlayerProgram.h"

namespace sample_developer_key_test {

using rimo::test::waitFor;

constexpr const char* kSampleTitle = "Rimo Sample";

int linesWith(const std::string& log, const std::string& part) {
    int n = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++n;
    return n;
}

TEST(SampleDeveloperKeyGLTest, EachPressOfF4RunsTheDeveloperScriptOnce) {
    TempFolder dir{"sample-developer-key"};
    rimo::test::PlayerProgram program(dir.path(), "1600x1000");
    std::string why;
    ASSERT_TRUE(program.startServer(&why)) << why;
    program.start(
        std::filesystem::absolute(std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json").string());
    const auto log = [&] { return program.read("action_log.txt"); };
    const std::string coin = "plugins/test.js: a coin for the player, ";
    const auto windowShown = [&] {
        int w = 0, h = 0;
        program.windowSize(kSampleTitle, w, h);
        return w > 0 && h > 0;
    };
    ASSERT_TRUE(waitFor(30, windowShown)) << program.read("err.txt");

    // The menu listens once the game layer runs (after the logo screen): F4 again until it answers.
    bool ran = false;
    for (int attempt = 0; attempt < 8 && !ran; ++attempt) {
        program.key(kSampleTitle, "F4");
        ran = waitFor(3, [&] { return linesWith(log(), coin) > 0; });
    }
    ASSERT_TRUE(ran) << log();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int before = linesWith(log(), coin);
    // One press more, one run more: one coin more.
    program.key(kSampleTitle, "F4");
    const std::string next = coin + std::to_string(before + 1) + " now";
    ASSERT_TRUE(waitFor(5, [&] { return linesWith(log(), next) > 0; })) << log();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(linesWith(log(), coin), before + 1) << log();
    program.stop();
}

} // namespace sample_developer_key_test
