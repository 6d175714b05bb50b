// The real program on an X server of its own, which the test then shuts down: the window's display
// connection is gone, and the player must end cleanly (exit status 1, no crash) with its action log whole.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "src/app/TempFolder.h"

namespace {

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

class DisplayLossProgramGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(RIMO_BINARY_DIR) + "/rimo-player", dir / "rimo-player");
        std::filesystem::create_directory_symlink(std::string(RIMO_BINARY_DIR) + "/resources", dir / "resources");
    }
    void TearDown() override {
        // Whatever a failed case left running: only the processes this test started.
        const std::string player = TempFolder::read(dir / "player.pid");
        if (!player.empty() && TempFolder::read(dir / "rc.txt").empty()) shell("kill " + player + " 2>/dev/null");
        const std::string xvfb = TempFolder::read(dir / "xvfb.pid");
        if (!xvfb.empty()) shell("kill " + xvfb + " 2>/dev/null");
    }
    TempFolder dir{"display-loss"};
};

TEST_F(DisplayLossProgramGLTest, LostDisplayEndsThePlayerCleanlyEvenWithAHugeTitle) {
    const std::string sample =
        TempFolder::read(std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json");
    const std::string title = "\"Rimo Sample\"";
    std::string huge = sample;
    huge.replace(huge.find(title), title.size(), "\"" + std::string(16 << 20, 'T') + "\"");
    TempFolder::write(dir / "sample/data/project.json", sample);
    TempFolder::write(dir / "huge/data/project.json", huge);

    const struct {
        const char* project;
        const char* titleLine; // nullptr: none
    } cases[] = {
        {"sample", nullptr},
        {"huge", "] The game title is 16777216 bytes long; the window shows its first 1024.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        for (const char* file : {"display.txt", "rc.txt", "err.txt", "action_log.txt", "player.pid", "xvfb.pid"})
            std::filesystem::remove(dir / file);
        // An X server that picks its own display number and writes it to fd 3.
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
                        "data' ./rimo-player " + c.project + "/data/project.json >/dev/null 2>err.txt & " +
                        "echo $! > player.pid; wait $!; echo $? > rc.txt) & }"),
                  0);
        // The header's last section is written once the window is up.
        ASSERT_TRUE(waitFor(30, [&] {
            return TempFolder::read(dir / "action_log.txt").find("# Language:") != std::string::npos;
        })) << TempFolder::read(dir / "err.txt");
        shell("kill " + TempFolder::read(dir / "xvfb.pid"));
        std::filesystem::remove(dir / "xvfb.pid");
        ASSERT_TRUE(waitFor(20, [&] { return !TempFolder::read(dir / "rc.txt").empty(); }));

        EXPECT_EQ(TempFolder::read(dir / "rc.txt"), "1\n") << TempFolder::read(dir / "err.txt");
        EXPECT_NE(TempFolder::read(dir / "err.txt").find("rimo-player: the connection to the display :" + display +
                                                         " was lost\n"),
                  std::string::npos)
            << TempFolder::read(dir / "err.txt");
        const std::string log = TempFolder::read(dir / "action_log.txt");
        const std::string last = "] The connection to the display :" + display + " was lost; the player ends.\n";
        ASSERT_GE(log.size(), last.size());
        EXPECT_EQ(log.substr(log.size() - last.size()), last) << log.substr(log.size() > 400 ? log.size() - 400 : 0);
        if (c.titleLine) {
            EXPECT_NE(log.find(c.titleLine), std::string::npos);
        }
    }
}

} // namespace
