// The real program with a settings file whose screen fields are out of range: it opens, runs its first
// scene (where the menu applies the screen settings again) and keeps running, its window no larger than
// the screen and the largest window side.
#include <gtest/gtest.h>

#include <algorithm>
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

using rimo::test::kPatience;
using rimo::test::kSampleCoinLine;
using rimo::test::kSampleTitle;
using rimo::test::waitFor;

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
    int magnificationLines() const { return program.logLines("can't be used; the window"); }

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
    // the sample's screen is 640 x 360: the largest whole zoom that fits the side and the 1600 x 1000 screen
    const long long zoom = std::min<long long>({c.magnification, side / 640, 1600 / 640, 1000 / 360});
    const int wantedWidth = c.fullScreen ? 1600 : static_cast<int>(640 * zoom);
    const int wantedHeight = c.fullScreen ? 1000 : static_cast<int>(360 * zoom);
    int w = 0, h = 0;
    // The window at its size: start-up is over.
    EXPECT_TRUE(waitFor(kPatience, [&] {
        program.windowSize(kSampleTitle, w, h);
        return w == wantedWidth || !program.running();
    })) << w << " x " << h << "\n" << program.read("err.txt");
    // The menu takes keys once the game's first scene runs: F4 (the sample's developer script, which may be
    // pressed again without harm) shows when, and F1 then shows the menu bar.
    EXPECT_TRUE(program.keyUntilLogged(kSampleTitle, "F4", kSampleCoinLine))
        << program.read("err.txt");
    program.key(kSampleTitle, "F1");
    const bool shown =
        waitFor(kPatience, [&] { return program.rowPixels("#242424") > 600 || !program.running(); }) &&
        program.running();
    EXPECT_TRUE(shown) << program.read("err.txt");
    EXPECT_TRUE(program.running()) << program.read("err.txt");
    // The first scene applied the settings again: the same size.
    program.windowSize(kSampleTitle, w, h);
    EXPECT_EQ(w, wantedWidth);
    EXPECT_EQ(h, wantedHeight);
    // one line for a magnification the window can't take, none otherwise
    if (!c.fullScreen) {
        EXPECT_EQ(magnificationLines(), c.magnification > zoom ? 1 : 0) << program.read("action_log.txt");
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSettingsProgramGLTest, OutOfRangeScreenSettings, ::testing::ValuesIn(outOfRangeCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace screen_settings_program_gl_test
