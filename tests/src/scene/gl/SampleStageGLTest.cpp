// The sample stage drawn in a window: the objects' animations show where the objects stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "object/Object.h"
#include "platform/Image.h"
#include "support/PlayHarness.h"

namespace {

// The stage's background colour.
constexpr int kPlate[3] = {40, 60, 90};

// Whether some pixel of the square (engine coordinates, y up, half side r) differs from the background.
bool drawsAround(cocos2d::Image* image, int cx, int cy, int r) {
    const int w = image->getWidth();
    const int h = image->getHeight();
    const unsigned char* data = image->getData();
    for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y) {
        for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x) {
            const unsigned char* p = data + (static_cast<size_t>(h - 1 - y) * w + x) * 4;
            if (std::abs(p[0] - kPlate[0]) > 16 || std::abs(p[1] - kPlate[1]) > 16 || std::abs(p[2] - kPlate[2]) > 16)
                return true;
        }
    }
    return false;
}

} // namespace

// One window per process: a second harness's window draws nothing, so the scrolled view is checked here too.
TEST(SampleStageGL, TheObjectsAreDrawnWhereTheyStandAndMoveWithTheView) {
    rimo::test::PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.openWindow());
    ASSERT_TRUE(play.start(1)) << play.error();
    play.step(2);
    cocos2d::Image* image = play.screenshot();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 640);
    EXPECT_EQ(image->getHeight(), 360);
    // Scene height 360: the player at scene (64, 288) stands at engine (64, 72), the walker at (400, 72).
    EXPECT_TRUE(drawsAround(image, 64, 72, 40));
    EXPECT_TRUE(drawsAround(image, 400, 72, 40));
    EXPECT_FALSE(drawsAround(image, 600, 300, 20));
    image->release();

    // The player goes to the far end of the stage: the view scrolls by 640 and stops at the scene's edge.
    rimo::Object* player = play.findObject(1);
    ASSERT_NE(player, nullptr);
    player->setPosition(1200, 288);
    play.step(2);
    image = play.screenshot();
    ASSERT_NE(image, nullptr);
    // Screen points below are engine coordinates: scene x = screen x + 640, scene y = 360 - screen y.
    const struct {
        const char* what;
        int x, y, r;
        bool drawn;
    } checks[] = {
        {"the player, at scene (1200, 288)", 560, 88, 14, true},
        {"no walker: it stands at scene x 400, off the left edge", 400, 88, 14, false},
        // Above the hill's ramp, which rises from scene (704, 320) through (768, 288).
        {"no torch: it burns at scene x 128", 120, 96, 10, false},
        {"bottom-left corner: the gap in the floor (columns 20 and 21)", 16, 16, 14, false},
        {"bottom-right corner: the floor under the end wall", 624, 16, 14, true},
        {"right edge: the end wall (column 39, rows 4 to 11)", 624, 200, 14, true},
        {"top-left corner: the HUD's coin count and gauge, over the sky", 40, 336, 14, true},
        {"under the HUD: sky", 40, 290, 14, false},
        {"top-right corner: sky above the wall", 624, 344, 14, false},
        // The back layer scrolls at half speed: its tile at scene (832, 160) shows at 832 - 320.
        {"the back layer's tile, moved half the way", 528, 184, 8, true},
        {"where that tile would be at full speed", 192, 184, 8, false},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drawsAround(image, c.x, c.y, c.r), c.drawn);
    }
    image->release();
}
