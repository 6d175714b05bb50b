// The sample's SpriteStudio windmill on stage 2: placed on the ground right of the bridge, it shows its
// SpriteStudio animation, whose blades turn 6 degrees a SpriteStudio frame. Its motion stretches frames
// 0 to 58 over 580/300 s, so a game frame (5/300 s) plays half a SpriteStudio frame.
#include <gtest/gtest.h>

#include "animation/Player.h"
#include "animation/SSPlayer.h"
#include "animation/spritestudio/AnimePlayer.h"
#include "object/Object.h"
#include "support/PlayHarness.h"

TEST(SampleWindmill, StandsOnStageTwoAndTurnsItsBlades) {
    rimo::test::PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play.error();
    ASSERT_TRUE(play.start(3)) << play.error();
    rimo::Object* windmill = play.findObject("Windmill");
    ASSERT_NE(windmill, nullptr);
    EXPECT_EQ(play.position(windmill), cocos2d::Vec2(480, 320));
    ASSERT_NE(windmill->getPlayer(), nullptr);
    auto* ss = dynamic_cast<rimo::SSPlayer*>(windmill->getPlayer()->getBasePlayer());
    ASSERT_NE(ss, nullptr);
    EXPECT_TRUE(ss->isShowing());
    EXPECT_STREQ(ss->getDataKey()->getCString(), "windmill");
    // The canvas of the animation info, its origin at the bottom centre, stands on the ground.
    EXPECT_EQ(ss->getAnimationRect(), cocos2d::Rect(32, 96, 64, 96));
    ss::AnimePlayer* core = ss->getAnimePlayer();
    ss::CustomSprite* hub = core->getPart("hub");
    ASSERT_NE(hub, nullptr);
    const float frame = core->getPlayingFrame();
    const float turn = hub->state.rotationZ;
    // 30 game frames: 150/300 s of the motion, 150 x 58 / 580 = 15 SpriteStudio frames (one less where the
    // motion's time in 1/300 s truncates just below a whole step), each turning the hub 6 degrees.
    for (int window = 1; window <= 2; ++window) {
        SCOPED_TRACE(window);
        play.step(30);
        const float advanced = core->getPlayingFrame() - frame;
        EXPECT_NEAR(advanced, 15.0f * static_cast<float>(window), 1.0f);
        EXPECT_FLOAT_EQ(hub->state.rotationZ - turn, -6.0f * advanced);
    }
}
