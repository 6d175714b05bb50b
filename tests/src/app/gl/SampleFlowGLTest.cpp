// The sample's GAME OVER as the screen shows it: at its own brightness over the dark stage 2. One game per test:
// a window per process.
//
// The window stands centred on the screen, 240 x 56 (x 200 to 440, y 152 to 208 from the top), black, its text
// (255, 96, 96).

// GLEW before GLFW: the programs are built as one unit with the drawing tests.
#include "platform/GL.h"
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/object/PlayData.h"
#include "object/Object.h"
#include "platform/Image.h"
#include "support/PlayHarness.h"
#include "support/ScreenPixels.h"

namespace sample_flow_gl_test {

using rimo::test::PlayHarness;

using Shot = std::unique_ptr<cocos2d::Image, void (*)(cocos2d::Image*)>;

Shot shoot(PlayHarness& play) {
    return Shot(play.screenshot(), [](cocos2d::Image* image) { CC_SAFE_RELEASE(image); });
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

TEST(SampleFlowGL, GameOverShowsAtItsOwnBrightnessOverTheDarkStageTwo) {
    PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(3)) << play.error();
    // After the greeting's three seconds.
    play.step(200);
    expectGameOverInRed(play);
}

} // namespace sample_flow_gl_test
