// The real program with the sample game on an X server of its own, ended by SIGTERM or SIGINT (a window
// manager, a terminal's Ctrl+C): it ends as when its window is closed, with exit status 0, its plugins
// unloaded and Rimo taken down, and says so in the action log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/app/TempFolder.h"
#include "support/PlayerProgram.h"

namespace stop_signal_program_test {

using rimo::test::kPatience;
using rimo::test::kSampleCoinLine;
using rimo::test::kSampleTitle;
using rimo::test::waitFor;

TEST(StopSignalProgramGLTest, EndsAsWhenTheWindowIsClosed) {
    TempFolder dir{"stop-signal"};
    rimo::test::PlayerProgram program(dir.path(), "800x600");
    std::filesystem::copy(std::string(RIMO_SOURCE_DIR) + "/examples/sample", dir / "game",
                          std::filesystem::copy_options::recursive);
    // The plugin manager says when the player unloads the plugins.
    const std::string init = TempFolder::read(dir / "game/plugins/init.js");
    TempFolder::write(dir / "game/plugins/init.js",
                      init + "\n(function () { var unload = Rimo.plugins.unloadPlugins; "
                             "Rimo.plugins.unloadPlugins = function () { Rimo.log('plugins unloaded'); "
                             "unload.call(this); }; })();\nRimo.log('plugins ready');\n");
    const struct {
        const char* name;
        int number;
    } cases[] = {{"TERM", 15}, {"INT", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        ASSERT_TRUE(program.startServer(&why)) << why;
        program.start("game/data/project.json");
        // The scripts start with the game canvas, after the logo.
        ASSERT_TRUE(waitFor(kPatience, [&] {
            return program.read("action_log.txt").find("] plugins ready\n") != std::string::npos;
        })) << program.read("err.txt");
        // The signal comes once the game's frames run (the first, which compile the drawing's programs, may
        // outlast the player's grace on a busy machine): the developer script runs in a frame's drawing.
        ASSERT_TRUE(program.keyUntilLogged(kSampleTitle, "F4", kSampleCoinLine)) << program.read("err.txt");
        program.signal(c.name);
        ASSERT_TRUE(waitFor(kPatience, [&] { return !program.exitStatus().empty(); }));
        program.endServer();

        EXPECT_EQ(program.exitStatus(), "0\n") << program.read("err.txt");
        const std::string log = program.read("action_log.txt");
        const size_t ends = log.find("] Signal " + std::to_string(c.number) + " (SIG" + c.name +
                                     "): the player ends as when its window is closed.\n");
        ASSERT_NE(ends, std::string::npos) << log.substr(log.size() > 600 ? log.size() - 600 : 0);
        // then the plugins are unloaded and Rimo taken down
        const size_t unloaded = log.find("] plugins unloaded\n", ends);
        EXPECT_NE(unloaded, std::string::npos) << log.substr(ends);
        EXPECT_NE(log.find("] Rimo: [object Object]\n", unloaded == std::string::npos ? ends : unloaded),
                  std::string::npos)
            << log.substr(ends);
    }
}

// A frame that never ends (a native plugin's update that doesn't return) doesn't keep the player from a
// SIGTERM: it ends on its own a little after the signal, saying so, with exit status 0 and its action log
// whole. (The wait below only guards against the hang this is about.)
TEST(StopSignalProgramGLTest, EndsWithoutWaitingForAFrameThatDoesNotEnd) {
    TempFolder dir{"stop-signal-stalled"};
    rimo::test::PlayerProgram program(dir.path(), "800x600");
    std::filesystem::copy(std::string(RIMO_SOURCE_DIR) + "/examples/sample", dir / "game",
                          std::filesystem::copy_options::recursive);
    // Native plugins load from "plugins/linux/" beside the program, which the test's folder holds.
    std::filesystem::create_directories(dir / "plugins/linux");
    std::filesystem::copy_file(std::string(RIMO_BINARY_DIR) + "/test-plugins/stalling.so",
                               dir / "plugins/linux/stalling.so");
    std::string why;
    ASSERT_TRUE(program.startServer(&why)) << why;
    program.start("game/data/project.json");
    ASSERT_TRUE(waitFor(kPatience, [&] { return std::filesystem::exists(dir / "stalled") || !program.running(); }))
        << program.read("err.txt");
    ASSERT_TRUE(program.running()) << program.read("err.txt");
    program.signal("TERM");
    ASSERT_TRUE(waitFor(kPatience, [&] { return !program.exitStatus().empty(); })) << program.read("err.txt");
    program.endServer();

    EXPECT_EQ(program.exitStatus(), "0\n") << program.read("err.txt");
    const std::string log = program.read("action_log.txt");
    EXPECT_NE(log.find("] Signal 15 (SIGTERM): the player has not ended within 3 s (a frame has not ended); it "
                       "ends now.\n"),
              std::string::npos)
        << log.substr(log.size() > 600 ? log.size() - 600 : 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
    EXPECT_NE(program.read("err.txt").find("not ended within 3 s of signal 15"), std::string::npos)
        << program.read("err.txt");
}

} // namespace stop_signal_program_test
