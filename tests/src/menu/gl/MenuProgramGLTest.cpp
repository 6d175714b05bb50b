// The real program on an X server of its own: F1 shows the menu bar, Escape goes to full screen and back to
// the magnified window, F1 again hides the bar.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "src/app/TempFolder.h"

namespace {

bool waitFor(double seconds, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

int shell(const std::string& command) {
    return std::system(command.c_str());
}

class MenuProgramGLTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* pid : {"player.pid", "xvfb.pid"}) {
            const std::string id = TempFolder::read(dir / pid);
            if (!id.empty()) shell("kill " + id + " 2>/dev/null");
        }
    }
    std::string x(const std::string& command) {
        return "cd '" + dir.path() + "' && export DISPLAY=:" + display + " && " + command;
    }
    // The player window's size, "WxH".
    std::string windowSize() {
        shell(x("xdotool getwindowgeometry --shell $(xdotool search --name 'Rimo Sample' | head -1) > geo.txt 2>/dev/null"));
        std::istringstream in(TempFolder::read(dir / "geo.txt"));
        std::string line, w, h;
        while (std::getline(in, line)) {
            if (line.rfind("WIDTH=", 0) == 0) w = line.substr(6);
            if (line.rfind("HEIGHT=", 0) == 0) h = line.substr(7);
        }
        return w + "x" + h;
    }
    // How many pixels of the screen's row 8 have the menu bar's colour (the window sits at the top left).
    int menuBarPixels() {
        shell(x("import -window root -crop 1200x1+40+8 +repage row.txt 2>/dev/null"));
        const std::string row = TempFolder::read(dir / "row.txt");
        int n = 0;
        for (size_t at = row.find("#242424"); at != std::string::npos; at = row.find("#242424", at + 1)) ++n;
        return n;
    }
    void key(const std::string& name) {
        // No window manager: focus the window directly.
        shell(x("xdotool search --name 'Rimo Sample' windowfocus --sync key --delay 120 " + name + " 2>/dev/null"));
    }
    TempFolder dir{"menu-program"};
    std::string display;
};

TEST_F(MenuProgramGLTest, F1ShowsTheMenuBarAndEscapeSwitchesToFullScreenAndBack) {
    ASSERT_EQ(shell("cd '" + dir.path() + "' && { Xvfb -displayfd 3 -noreset -screen 0 1600x1000x24 3>display.txt " +
                    ">/dev/null 2>&1 & echo $! > xvfb.pid; }"),
              0);
    ASSERT_TRUE(waitFor(10, [&] {
        display = TempFolder::read(dir / "display.txt");
        return !display.empty() && display.back() == '\n';
    }));
    display.pop_back();
    const std::string player = std::filesystem::absolute(std::string(RIMO_BINARY_DIR) + "/rimo-player").string();
    const std::string project =
        std::filesystem::absolute(std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json").string();
    ASSERT_EQ(shell(x("XDG_DATA_HOME='" + dir.path() + "data' " + player + " " + project +
                      " >/dev/null 2>err.txt & echo $! > player.pid")),
              0);
    ASSERT_TRUE(waitFor(30, [&] { return windowSize() == "1280x720"; }))
        << windowSize() << TempFolder::read(dir / "err.txt");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(menuBarPixels(), 100);

    // The menu listens once the game layer runs (after the logo screen): F1 again until it answers.
    bool shown = false;
    for (int attempt = 0; attempt < 8 && !shown; ++attempt) {
        key("F1");
        shown = waitFor(3, [&] { return menuBarPixels() > 600; });
    }
    ASSERT_TRUE(shown) << menuBarPixels();

    key("Escape");
    EXPECT_TRUE(waitFor(5, [&] { return windowSize() == "1600x1000"; })) << windowSize();
    key("Escape");
    EXPECT_TRUE(waitFor(5, [&] { return windowSize() == "1280x720"; })) << windowSize();

    key("F1");
    EXPECT_TRUE(waitFor(5, [&] { return menuBarPixels() < 100; })) << menuBarPixels();
}

} // namespace
