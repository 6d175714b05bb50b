// The sample's pause menu and GAME OVER as the screen shows them: the menu's window in the middle of the screen
// with its mark on the chosen line, and both at their own brightness over the dark stage 2. One game per test:
// a window per process.
//
// The windows stand centred on the screen: the menu 240 x 272 (x 200 to 440, y 44 to 316 from the top), black
// at 85 % with a white border, its text white and left-aligned from x 216, the unmarked lines two spaces in;
// GAME OVER 240 x 56 (y 152 to 208), black, its text (255, 96, 96).

// GLEW before GLFW: the programs are built as one unit with the drawing tests.
#include "platform/GL.h"
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/object/PlayData.h"
#include "data/object/PlaySwitchData.h"
#include "data/object/PlayVariableData.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "platform/Image.h"
#include "support/PlayHarness.h"
#include "support/ScreenPixels.h"

namespace sample_flow_gl_test {

using rimo::test::PlayHarness;

using Shot = std::unique_ptr<cocos2d::Image, void (*)(cocos2d::Image*)>;

Shot shoot(PlayHarness& play) {
    return Shot(play.screenshot(), [](cocos2d::Image* image) { CC_SAFE_RELEASE(image); });
}

bool bright(cocos2d::Image* image, int x, int y, int least) {
    const rimo::test::Pixel p = rimo::test::at(image, x, y);
    return p.r > least && p.g > least && p.b > least;
}

// The runs of rows (first, last) between top and bottom in which some pixel of the columns left to right is
// bright: the lines of text standing in those columns.
std::vector<std::pair<int, int>> lineBands(cocos2d::Image* image, int left, int right, int top, int bottom) {
    std::vector<std::pair<int, int>> bands;
    for (int y = top; y < bottom; ++y) {
        bool lit = false;
        for (int x = left; x < right && !lit; ++x)
            lit = bright(image, x, y, 128);
        if (!lit) continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

// The menu's border: white at its left and right edges and along its top, and black inside.
void expectMenuWindow(cocos2d::Image* image) {
    auto whiteNear = [&](int x, int y, bool alongX) {
        for (int d = -2; d <= 2; ++d) {
            if (bright(image, alongX ? x + d : x, alongX ? y : y + d, 200)) return true;
        }
        return false;
    };
    EXPECT_TRUE(whiteNear(200, 180, true));
    EXPECT_TRUE(whiteNear(440, 180, true));
    EXPECT_TRUE(whiteNear(320, 44, false));
    const rimo::test::Pixel inside = rimo::test::at(image, 208, 300);
    EXPECT_LT(inside.r + inside.g + inside.b, 60) << inside.r << "," << inside.g << "," << inside.b;
}

// The index, among the lines of the text column, of the line the mark stands on: the mark is the middle one of
// the three things drawn in the mark's column (the P of PAUSED, the mark, the Z of the keys' line); -1 when the
// columns do not show that.
int markedIndex(cocos2d::Image* image) {
    const auto lines = lineBands(image, 234, 420, 48, 312);
    const auto marks = lineBands(image, 214, 229, 48, 312);
    EXPECT_EQ(lines.size(), 10u);
    EXPECT_EQ(marks.size(), 3u);
    if (marks.size() != 3) return -1;
    const auto mark = marks[1];
    for (size_t i = 0; i < lines.size(); ++i) {
        if (mark.first <= lines[i].second && lines[i].first <= mark.second) return static_cast<int>(i);
    }
    return -1;
}

// Pixels of GAME OVER's red in its window.
int redPixels(cocos2d::Image* image) {
    int red = 0;
    for (int y = 152; y < 208; ++y) {
        for (int x = 200; x < 440; ++x) {
            const rimo::test::Pixel p = rimo::test::at(image, x, y);
            red += p.r > 200 && p.g < 150 && p.b < 150;
        }
    }
    return red;
}

void tap(PlayHarness& play, int key) {
    play.pressKey(play.frame() + 1, key);
    play.releaseKey(play.frame() + 2, key);
    play.step(1);
}

// After the key (and a frame for the menu to show again), the menu stands with its mark on the line of that
// index among the text's lines (0 PAUSED, 1 Resume, 2 Save to slot 1, ...).
void expectMenuMarkedAfter(PlayHarness& play, int key, int index) {
    tap(play, key);
    play.step(2);
    Shot shot = shoot(play);
    ASSERT_TRUE(shot);
    expectMenuWindow(shot.get());
    EXPECT_EQ(markedIndex(shot.get()), index);
}

// Takes the player's hit points: once the player has gone, GAME OVER shows in red.
void expectGameOverInRed(PlayHarness& play) {
    rimo::Object* player = play.findObject(1);
    ASSERT_NE(player, nullptr);
    player->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(0);
    for (int i = 0; i < 10 && play.findObject(1); ++i)
        play.step(1);
    ASSERT_EQ(play.findObject(1), nullptr);
    play.step(1);
    Shot over = shoot(play);
    ASSERT_TRUE(over);
    EXPECT_GT(redPixels(over.get()), 40);
}

TEST(SampleFlowGL, TheMenuShowsItsMarkOnTheChosenLineAndGameOverShowsInRed) {
    PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(1)) << play.error();
    play.step(20);
    Shot stage = shoot(play);
    ASSERT_TRUE(stage);
    // No window yet: the sky where its left edge will stand.
    EXPECT_FALSE(bright(stage.get(), 200, 180, 200));

    ASSERT_NO_FATAL_FAILURE(expectMenuMarkedAfter(play, GLFW_KEY_P, 1));
    ASSERT_NO_FATAL_FAILURE(expectMenuMarkedAfter(play, GLFW_KEY_DOWN, 2));

    // Resumed: the window is gone.
    tap(play, GLFW_KEY_P);
    play.step(1);
    Shot resumed = shoot(play);
    ASSERT_TRUE(resumed);
    EXPECT_FALSE(bright(resumed.get(), 200, 180, 200));

    expectGameOverInRed(play);
}

TEST(SampleFlowGL, OverTheDarkStageTwoTheMenuAndGameOverShowAtTheirOwnBrightness) {
    PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(3)) << play.error();
    // After the greeting's three seconds.
    play.step(200);
    ASSERT_NO_FATAL_FAILURE(expectMenuMarkedAfter(play, GLFW_KEY_P, 1));
    tap(play, GLFW_KEY_P);
    play.step(1);
    expectGameOverInRed(play);
}

// The yellow pixels (the coin count's colour is 255 220 60) of the count's corner, around (26, 24).
int countPixels(cocos2d::Image* image) {
    int n = 0;
    for (int y = 12; y < 36; ++y) {
        for (int x = 14; x < 38; ++x) {
            const rimo::test::Pixel p = rimo::test::at(image, x, y);
            n += p.r >= 160 && p.g >= 130 && p.b <= 110;
        }
    }
    return n;
}

// A game begun at the title after a game over that left three coins and the lamp lit (stage 2 lights it) is
// drawn as a new game from the first frame of its stage: through the change to stage 1 and after it, the
// count's corner shows what it shows once the game runs ("0"), and the sky above the player is the sky's
// colour, untouched by a lamp's light.
TEST(SampleFlowGL, ANewGameIsDrawnWithItsOwnCountAndNoLampFromItsFirstFrame) {
    PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(1)) << play.error();
    play.step(20);
    auto* playData = rimo::data::PlayData::getCurrent();
    playData->getCommonVariableData(101)->setValue(3.0);
    playData->getCommonSwitchData(103)->setValue(true);
    play.step(1);
    auto sceneId = [&] { return play.scene() ? static_cast<int>(play.scene()->getSceneData()->getId()) : -1; };
    play.findObject(1)->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(0);
    for (int k = 0; k < 600 && sceneId() != 2; ++k)
        play.step();
    ASSERT_EQ(sceneId(), 2);
    play.step(40);
    tap(play, GLFW_KEY_Z);
    for (int k = 0; k < 200 && sceneId() != 1; ++k)
        play.step();
    ASSERT_EQ(sceneId(), 1);
    // From the frame that made the stage: the change's entering half and a second of play.
    std::vector<int> counts;
    std::vector<rimo::test::Pixel> above, sky;
    for (int k = 0; k < 90; ++k) {
        Shot shot = shoot(play);
        ASSERT_TRUE(shot);
        counts.push_back(countPixels(shot.get()));
        // 60 above the player standing at the start (the view does not scroll there), and far off in the sky.
        above.push_back(rimo::test::at(shot.get(), 64, 240));
        sky.push_back(rimo::test::at(shot.get(), 320, 80));
        play.step();
    }
    ASSERT_GT(counts.back(), 10);
    for (size_t k = 0; k < counts.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k) + " of the new stage");
        EXPECT_EQ(counts[k], counts.back());
        EXPECT_LE(std::abs(above[k].r - sky[k].r) + std::abs(above[k].g - sky[k].g) + std::abs(above[k].b - sky[k].b),
                  6)
            << above[k].r << "," << above[k].g << "," << above[k].b << " under the sky's " << sky[k].r << ","
            << sky[k].g << "," << sky[k].b;
        if (HasFailure()) break;
    }
}

// The mean brightness of a screenshot, 0 to 255.
double brightness(cocos2d::Image* image) {
    double sum = 0.0;
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            const rimo::test::Pixel p = rimo::test::at(image, x, y);
            sum += (p.r + p.g + p.b) / 3.0;
        }
    }
    return sum / (image->getWidth() * image->getHeight());
}

// Z at the title leads to stage 1 with a fade: the title fades out to black and the stage fades in from it,
// half a second each (a hold of the two pictures would show no frame darker than either).
TEST(SampleFlowGL, TheTitleFadesOutAndStageOneFadesIn) {
    PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(2)) << play.error();
    play.step(40);
    Shot title = shoot(play);
    ASSERT_TRUE(title);
    const double titleLight = brightness(title.get());
    tap(play, GLFW_KEY_Z);
    std::vector<double> light;
    for (int k = 0; k < 75; ++k) {
        Shot shot = shoot(play);
        ASSERT_TRUE(shot);
        light.push_back(brightness(shot.get()));
        play.step();
    }
    ASSERT_NE(play.scene(), nullptr);
    ASSERT_EQ(play.scene()->getSceneData()->getId(), 1);
    Shot stage = shoot(play);
    ASSERT_TRUE(stage);
    const double stageLight = brightness(stage.get());
    const auto darkest = std::min_element(light.begin(), light.end());
    EXPECT_LT(*darkest, 0.15 * std::min(titleLight, stageLight)) << titleLight << " " << stageLight;
    // Halfway down and halfway up: a picture at about half its brightness.
    const size_t at = static_cast<size_t>(darkest - light.begin());
    ASSERT_GE(at, 15u);
    ASSERT_LT(at + 15, light.size());
    EXPECT_NEAR(light[at - 15], 0.5 * titleLight, 0.2 * titleLight);
    EXPECT_NEAR(light[at + 15], 0.5 * stageLight, 0.2 * stageLight);
}

} // namespace sample_flow_gl_test
