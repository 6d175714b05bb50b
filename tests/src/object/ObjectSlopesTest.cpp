// The sample stage's hill: a slope rising from scene (704, 320) to (832, 256), half a pixel up per pixel
// to the right. The player's wall area is 24 wide centred on its x with its bottom at its position, so on
// the hill its lower right corner carries it, 0.1 above the line: y = 320 - (x + 12 - 704) / 2 - 0.1.
#include <cmath>

#include "SamplePlayerFixture.h"
#include "object/ObjectMovement.h"

using cocos2d::Vec2;

namespace {

class ObjectSlopes : public SamplePlayerFixture {
protected:
    static float onHill(float x) { return 320.0f - (x + 12.0f - 704.0f) * 0.5f - 0.1f; }
};

} // namespace

TEST_F(ObjectSlopes, AFallingObjectLandsOnTheHillAndStaysThere) {
    // From heights that give slow and fast landings (up to 8 pixels a frame).
    for (float top : {300.0f, 200.0f, 60.0f}) {
        SCOPED_TRACE(top);
        player->setPosition(720, top);
        for (int frame = 0; frame < 60; ++frame) {
            play->step();
            ASSERT_LE(play->position(player).y, onHill(720) + 1e-3f) << "below the hill in frame " << frame;
        }
        EXPECT_NEAR(play->position(player).y, onHill(720), 1e-3f);
        EXPECT_EQ(play->position(player).x, 720.0f);
        EXPECT_EQ(player->getSlopeBit(), 8);
        EXPECT_TRUE(player->getFloor());
        EXPECT_FALSE(player->getFalling());
        EXPECT_EQ(player->getSlopeTouchedTypes(), std::vector<int>{0});
    }
}

TEST_F(ObjectSlopes, AnObjectWalksUpAndDownTheHillFrameByFrame) {
    player->setPosition(720, 290);
    play->step(20);
    ASSERT_NEAR(play->position(player).y, onHill(720), 1e-3f);
    // A move of 2 a frame along x becomes 2 along the incline: 2 / sqrt(1.25) across.
    const float across = 2.0f / std::sqrt(1.25f);
    for (float dx : {100.0f, -100.0f}) {
        SCOPED_TRACE(dx > 0 ? "up" : "down");
        player->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(dx, 0), 2, false);
        float x = play->position(player).x;
        for (int frame = 0; frame < 50; ++frame) {
            play->step();
            const Vec2 p = play->position(player);
            ASSERT_NEAR(p.x - x, dx > 0 ? across : -across, 1e-3f) << "frame " << frame;
            ASSERT_NEAR(p.y, onHill(p.x), 2e-3f) << "frame " << frame;
            ASSERT_FALSE(player->getFalling()) << "frame " << frame;
            ASSERT_EQ(player->getSlopeBit(), 8) << "frame " << frame;
            x = p.x;
        }
    }
    // Back where it started.
    play->step(5);
    EXPECT_NEAR(play->position(player).x, 720.0f, 1e-3f);
    EXPECT_NEAR(play->position(player).y, onHill(720), 1e-3f);
}
