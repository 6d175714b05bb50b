// The real program with the sample game on an X server of its own, ended by SIGTERM or SIGINT (a window
// manager, a terminal's Ctrl+C): it ends as when its window is closed, with exit status 0, its plugins
// unloaded and Rimo taken down, and says so in the action log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "src/app/TempFolder.h"

namespace stop_signal_program_test {

// Waits up to the seconds for the condition.
bool waitFor(double seconds, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

int shell(const std::string& command) {
    return std::system(command.c_str());
}

class StopSignalProgramGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(RIMO_BINARY_DIR) + "/rimo-player", dir / "rimo-player");
        std::filesystem::create_directory_symlink(std::string(RIMO_BINARY_DIR) + "/resources", dir / "resources");
        std::filesystem::copy(std::string(RIMO_SOURCE_DIR) + "/examples/sample", dir / "game",
                              std::filesystem::copy_options::recursive);
        // The plugin manager says when the player unloads the plugins.
        const std::string init = TempFolder::read(dir / "game/plugins/init.js");
        TempFolder::write(dir / "game/plugins/init.js",
                          init + "\n(function () { var unload = Rimo.plugins.unloadPlugins; "
                                 "Rimo.plugins.unloadPlugins = function () { Rimo.log('plugins unloaded'); "
                                 "unload.call(this); }; })();\nRimo.log('plugins ready');\n");
    }
    void TearDown() override {
        // Whatever a failed case left running: only the processes this test started.
        const std::string player = TempFolder::read(dir / "player.pid");
        if (!player.empty() && TempFolder::read(dir / "rc.txt").empty()) shell("kill -9 " + player + " 2>/dev/null");
        const std::string xvfb = TempFolder::read(dir / "xvfb.pid");
        if (!xvfb.empty()) shell("kill " + xvfb + " 2>/dev/null");
    }
    TempFolder dir{"stop-signal"};
};

TEST_F(StopSignalProgramGLTest, EndsAsWhenTheWindowIsClosed) {
    const struct {
        const char* name;
        int number;
    } cases[] = {{"TERM", 15}, {"INT", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file : {"display.txt", "rc.txt", "err.txt", "action_log.txt", "player.pid", "xvfb.pid"})
            std::filesystem::remove(dir / file);
        ASSERT_EQ(shell("cd '" + dir.path() + "' && { Xvfb -displayfd 3 -noreset -screen 0 800x600x24 3>display.txt " +
                        ">/dev/null 2>&1 & echo $! > xvfb.pid; }"),
                  0);
        std::string display;
        ASSERT_TRUE(waitFor(10, [&] {
            display = TempFolder::read(dir / "display.txt");
            return !display.empty() && display.back() == '\n';
        }));
        display.pop_back();
        ASSERT_EQ(shell("cd '" + dir.path() + "' && { (DISPLAY=:" + display + " XDG_DATA_HOME='" + dir.path() +
                        "data' ./rimo-player game/data/project.json >/dev/null 2>err.txt & " +
                        "echo $! > player.pid; wait $!; echo $? > rc.txt) & }"),
                  0);
        // The scripts start with the game canvas, after the logo.
        ASSERT_TRUE(waitFor(60, [&] {
            return TempFolder::read(dir / "action_log.txt").find("] plugins ready\n") != std::string::npos;
        })) << TempFolder::read(dir / "err.txt");
        shell(std::string("kill -") + c.name + " " + TempFolder::read(dir / "player.pid"));
        ASSERT_TRUE(waitFor(20, [&] { return !TempFolder::read(dir / "rc.txt").empty(); }));
        shell("kill " + TempFolder::read(dir / "xvfb.pid"));
        std::filesystem::remove(dir / "xvfb.pid");

        EXPECT_EQ(TempFolder::read(dir / "rc.txt"), "0\n") << TempFolder::read(dir / "err.txt");
        const std::string log = TempFolder::read(dir / "action_log.txt");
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

} // namespace stop_signal_program_test
