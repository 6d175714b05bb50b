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
    // 30 game frames: 150/300 s of the motion, 150 x 58 / 580 = 15 SpriteStudio frames, 90 degrees.
    play.step(30);
    EXPECT_FLOAT_EQ(core->getPlayingFrame() - frame, 15.0f);
    EXPECT_FLOAT_EQ(hub->state.rotationZ - turn, -90.0f);
    play.step(30);
    EXPECT_FLOAT_EQ(core->getPlayingFrame() - frame, 30.0f);
    EXPECT_FLOAT_EQ(hub->state.rotationZ - turn, -180.0f);
}
