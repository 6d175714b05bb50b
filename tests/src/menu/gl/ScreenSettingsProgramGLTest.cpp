// The real program with a settings file whose screen fields are out of range: it opens, runs its first
// scene (where the menu applies the screen settings again) and keeps running, its window no larger than
// the largest window side.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "platform/GLViewImpl.h"
#include "src/app/TempFolder.h"
#include "support/PlayerProgram.h"

namespace screen_settings_program_gl_test {

using rimo::test::waitFor;

constexpr const char* kSampleTitle = "Rimo Sample";

// The player runs from a folder of its own (a link to the program and its files): its action log and the
// data home that holds the game's save folder are the test's.
class ScreenSettingsProgramGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(program.startServer(&why)) << why;
    }
    // Starts the player on the sample game with this settings file.
    void startPlayer(const std::string& config) {
        const std::string game = std::filesystem::canonical(std::string(RIMO_SOURCE_DIR) + "/examples/sample").string();
        // The sample's save folder under the test's data home.
        TempFolder::write(GameManager::saveDirFrom(dir / "data/rimo-player/", game) + "config.json", config);
        program.start(game + "/data/project.json");
    }
    // Lines of the action log that say a magnification can't be used.
    int magnificationLines() {
        const std::string log = program.read("action_log.txt");
        int n = 0;
        const std::string line = "can't be used; the window";
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    }

    TempFolder dir{"screen-settings-program"};
    rimo::test::PlayerProgram program{dir.path(), "1600x1000"};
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
    ASSERT_TRUE(waitFor(30, [&] {
        int w = 0, h = 0;
        program.windowSize(kSampleTitle, w, h);
        return w > 0;
    })) << program.read("err.txt");
    // The logo screen, then the first scene starts and applies the screen settings; the menu answers F1
    // once the game runs (slowly in a window of thousands of pixels, the more so on a loaded machine: up to
    // three minutes).
    bool shown = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (!shown && program.running() && std::chrono::steady_clock::now() < giveUp) {
        program.key(kSampleTitle, "F1");
        shown = waitFor(4, [&] { return program.rowPixels("#242424") > 600 || !program.running(); }) && program.running();
    }
    EXPECT_TRUE(shown) << program.read("err.txt");
    int w = 0, h = 0;
    EXPECT_TRUE(program.running()) << program.read("err.txt");
    waitFor(c.fullScreen ? 10 : 5, [&] {
        program.windowSize(kSampleTitle, w, h);
        return c.fullScreen ? w == 1600 : w > 0;
    });
    if (c.fullScreen) {
        EXPECT_EQ(w, 1600);
        EXPECT_EQ(h, 1000);
    } else {
        // the sample's screen is 640 x 360: the largest whole zoom that fits the side
        const long long zoom = std::min<long long>(c.magnification, side / 640);
        EXPECT_EQ(w, 640 * zoom);
        EXPECT_EQ(h, 360 * zoom);
        // one line for a magnification the window can't take, none otherwise
        EXPECT_EQ(magnificationLines(), c.magnification > zoom ? 1 : 0) << program.read("action_log.txt");
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSettingsProgramGLTest, OutOfRangeScreenSettings, ::testing::ValuesIn(outOfRangeCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace screen_settings_program_gl_test
