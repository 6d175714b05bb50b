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

TEST(SampleStageGL, ThePlayerAndTheWalkerAreDrawnWhereTheyStand) {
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
}
