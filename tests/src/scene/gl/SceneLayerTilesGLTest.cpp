// The sample stage as the game draws it: the floor, the pillar and the plank where the tile map puts them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/Image.h"
#include "support/PlayHarness.h"
#include "support/ScreenPixels.h"

namespace {

using rimo::test::Pixel;
using rimo::test::at;

bool near(Pixel a, Pixel b) {
    return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
}

} // namespace

TEST(SceneLayerTilesGL, TheStageShowsItsTiles) {
    auto play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
    ASSERT_TRUE(play->openWindow()) << play->error();
    ASSERT_TRUE(play->start(1)) << play->error();
    play->step(2);
    cocos2d::Image* shot = play->screenshot();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->getWidth(), 640);
    ASSERT_EQ(shot->getHeight(), 360);
    // The colours tools/make-sample-tiles.py paints.
    const Pixel grass{86, 176, 72}, plank{176, 120, 64}, mortar{196, 190, 180};
    EXPECT_TRUE(near(at(shot, 100, 325), grass));  // the floor's grass, row 10
    EXPECT_TRUE(near(at(shot, 420, 228), plank));  // the plank over the walker, row 7
    EXPECT_TRUE(near(at(shot, 256, 256), mortar)); // the pillar's upper-left corner, column 8 row 8
    EXPECT_FALSE(near(at(shot, 100, 315), grass)); // just above the floor
    shot->release();
}
