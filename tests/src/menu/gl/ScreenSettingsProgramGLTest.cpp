// The real program with a settings file whose screen fields are out of range: it opens, runs its first
// scene (where the menu applies the screen settings again) and keeps running, its window no larger than
// the largest window side.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/GLViewImpl.h"
#include "src/app/TempFolder.h"

namespace screen_settings_program_gl_test {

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

// The player runs from a folder of its own (a link to the program and its files): its action log and save
// folder are the test's.
class ScreenSettingsProgramGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string build = std::filesystem::absolute(RIMO_BINARY_DIR).string();
        ASSERT_EQ(shell("cd '" + dir.path() + "' && { ln '" + build + "/rimo-player' . 2>/dev/null || cp '" +
                        build + "/rimo-player' .; } && ln -s '" + build + "/resources' resources"),
                  0);
        // An X server of its own, one that answers (another one starting at the same moment may take the
        // display it was given).
        bool answers = false;
        for (int attempt = 0; attempt < 3 && !answers; ++attempt) {
            std::filesystem::remove(dir / "display.txt");
            ASSERT_EQ(shell("cd '" + dir.path() + "' && { Xvfb -displayfd 3 -noreset -screen 0 1600x1000x24 " +
                            "3>display.txt >/dev/null 2>&1 & echo $! > xvfb.pid; }"),
                      0);
            ASSERT_TRUE(waitFor(10, [&] {
                display = TempFolder::read(dir / "display.txt");
                return !display.empty() && display.back() == '\n';
            }));
            display.pop_back();
            answers = shell("DISPLAY=:" + display + " xdotool getdisplaygeometry >/dev/null 2>&1") == 0;
            if (!answers) shell("kill " + TempFolder::read(dir / "xvfb.pid") + " 2>/dev/null");
        }
        ASSERT_TRUE(answers) << "no X server could be started";
    }
    void TearDown() override {
        stopPlayer();
        const std::string id = TempFolder::read(dir / "xvfb.pid");
        if (!id.empty()) shell("kill " + id + " 2>/dev/null");
    }
    // Starts the player on the sample game with this settings file.
    void startPlayer(const std::string& config) {
        std::string folder = dir.path();
        folder.pop_back();
        const std::string program = std::filesystem::path(folder).filename().string();
        TempFolder::write(dir / ("data/" + program + "/save/config.json"), config);
        std::filesystem::remove(dir / "action_log.txt");
        const std::string project =
            std::filesystem::absolute(std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json")
                .string();
        ASSERT_EQ(shell("cd '" + dir.path() + "' && (DISPLAY=:" + display + " XDG_DATA_HOME='" + dir.path() +
                        "data' exec ./rimo-player '" + project + "') >/dev/null 2>err.txt & echo $! > '" +
                        dir.path() + "player.pid'"),
                  0);
    }
    void stopPlayer() {
        const std::string id = TempFolder::read(dir / "player.pid");
        if (id.empty()) return;
        shell("kill " + id + " 2>/dev/null");
        waitFor(5, [&] { return !playerRunning(); });
        shell("kill -9 " + id + " 2>/dev/null");
        std::filesystem::remove(dir / "player.pid");
    }
    // Alive and not a zombie.
    bool playerRunning() {
        std::string id = TempFolder::read(dir / "player.pid");
        while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
            id.pop_back();
        const std::string stat = id.empty() ? std::string() : TempFolder::read("/proc/" + id + "/stat");
        const size_t close = stat.rfind(')');
        return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
    }
    // The player window's size (0 x 0 without one).
    void windowSize(int& width, int& height) {
        width = height = 0;
        shell("cd '" + dir.path() + "' && export DISPLAY=:" + display +
              " && xdotool getwindowgeometry --shell $(xdotool search --name 'Rimo Sample' | head -1) > "
              "geo.txt "
              "2>/dev/null");
        std::istringstream in(TempFolder::read(dir / "geo.txt"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("WIDTH=", 0) == 0) width = std::atoi(line.c_str() + 6);
            if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
        }
    }
    // How many pixels of the screen's row 8 have the menu bar's colour (the window sits at the top left).
    int menuBarPixels() {
        shell("cd '" + dir.path() + "' && DISPLAY=:" + display +
              " import -window root -crop 1200x1+40+8 +repage row.txt 2>/dev/null");
        const std::string row = TempFolder::read(dir / "row.txt");
        int n = 0;
        for (size_t at = row.find("#242424"); at != std::string::npos; at = row.find("#242424", at + 1))
            ++n;
        return n;
    }
    // action: "keydown" or "keyup".
    void key(const std::string& action, const std::string& name) {
        // No window manager: focus the window directly.
        shell("cd '" + dir.path() + "' && DISPLAY=:" + display +
              " xdotool search --name 'Rimo Sample' windowfocus --sync " + action + " " + name + " 2>/dev/null");
    }
    // Lines of the action log that say a magnification can't be used.
    int magnificationLines() {
        const std::string log = TempFolder::read(dir / "action_log.txt");
        int n = 0;
        const std::string line = "can't be used; the window";
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    }

    TempFolder dir{"screen-settings-program"};
    std::string display;
};

struct Case {
    std::string name;
    std::string config;
    bool fullScreen;
    long long magnification; // what the window is asked for: the file's, else the sample's own 2
};

// The case by its name in test listings, not by its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Each field at each value, in a process (and X server) of its own: a player start at a window of thousands
// of pixels is slow, and ctest runs the cases side by side.
std::vector<Case> outOfRangeCases() {
    const long long values[] = {0, -1, -2147483647LL - 1, 13, 1000, INT_MAX};
    const char* const names[] = {"Zero", "MinusOne", "IntMin", "Thirteen", "Thousand", "IntMax"};
    std::vector<Case> cases;
    for (size_t i = 0; i < std::size(values); ++i) {
        const long long value = values[i];
        const std::string text = std::to_string(value);
        cases.push_back({std::string("Magnification") + names[i],
                         R"({"displayData": {"screenSettings": 0, "magnifyWindow": true, "windowMagnification": )" +
                             text + "}}",
                         false, value >= 1 ? value : 2});
        if (value != 0)
            cases.push_back({std::string("ScreenSettings") + names[i],
                             R"({"displayData": {"screenSettings": )" + text + "}}", true, 0});
    }
    return cases;
}

class OutOfRangeScreenSettings : public ScreenSettingsProgramGLTest, public ::testing::WithParamInterface<Case> {};

TEST_P(OutOfRangeScreenSettings, LeaveThePlayerRunning) {
    const int side = cocos2d::GLViewImpl::MAX_WINDOW_SIDE;
    const Case& c = GetParam();
    SCOPED_TRACE(c.config);
    startPlayer(c.config);
    // the sample's screen is 640 x 360: the largest whole zoom that fits the side and the 1600 x 1000 screen
    const long long zoom = std::min<long long>({c.magnification, side / 640, 1600 / 640, 1000 / 360});
    const int wantedWidth = c.fullScreen ? 1600 : static_cast<int>(640 * zoom);
    const int wantedHeight = c.fullScreen ? 1000 : static_cast<int>(360 * zoom);
    int w = 0, h = 0;
    // The window at its size: start-up is over.
    EXPECT_TRUE(waitFor(120, [&] {
        windowSize(w, h);
        return w == wantedWidth || !playerRunning();
    })) << w << " x " << h << "\n" << TempFolder::read(dir / "err.txt");
    // The menu answers F1 once the game's first scene runs, and a key held from the logo into the game is
    // forgotten. F1 is held until the menu shows, else pressed again, each time waited for twice as long,
    // so that a press the player has taken but not yet drawn is not undone by the next however slow the
    // frames are (the whole wait only guards against a hang).
    bool shown = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    for (double seconds = 2; !shown && playerRunning() && std::chrono::steady_clock::now() < giveUp; seconds *= 2) {
        key("keydown", "F1");
        shown = waitFor(seconds, [&] { return menuBarPixels() > 600 || !playerRunning(); }) && playerRunning();
        key("keyup", "F1");
    }
    EXPECT_TRUE(shown) << TempFolder::read(dir / "err.txt");
    EXPECT_TRUE(playerRunning()) << TempFolder::read(dir / "err.txt");
    // The first scene applied the settings again: the same size.
    windowSize(w, h);
    EXPECT_EQ(w, wantedWidth);
    EXPECT_EQ(h, wantedHeight);
    // one line for a magnification the window can't take, none otherwise
    if (!c.fullScreen) {
        EXPECT_EQ(magnificationLines(), c.magnification > zoom ? 1 : 0) << TempFolder::read(dir / "action_log.txt");
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSettingsProgramGLTest, OutOfRangeScreenSettings, ::testing::ValuesIn(outOfRangeCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace screen_settings_program_gl_test
