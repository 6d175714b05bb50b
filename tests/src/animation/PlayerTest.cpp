/*
 * Checks how an animation node chooses, keeps and drops the concrete player that shows a
 * direction, and how fades, parked plays, rotations and fractional positions behave over time. The
 * tests share a fixture that writes a small GIF and loads a scratch project; each then builds its
 * node from the same two-motion animation. The nodes hang in no scene, so nothing advances until a
 * test calls update, and the expected values follow from the summed steps. An effect needs a play
 * before it, since the concrete player comes from play, while image overlays work on an empty
 * node.
 */
#include "AnimationTestSupport.h"

#include "../../engine/support/RuntimeTest.h"
#include "animation/GifPlayer.h"
#include "animation/Player.h"
#include "animation/PlayerSprite.h"
#include "effects/RenderTextureCtrl.h"
#include "renderer/Texture2D.h"

using namespace rimo;
using namespace rimo::test;

namespace {

// A frame showing one cell of the sheet. The duration counts in 1/300 s, so the default 30 lasts
// 0.1 s, or six updates of 1/60 s; the frame and GIF tests count their updates by that.
FrameSpec cell(int tileX, int count300 = 30) {
    FrameSpec f;
    f.tileX = tileX;
    f.count300 = count300;
    return f;
}

// Motion 1: direction 1 on the sheet, direction 2 on the sheet too, direction 3 on the GIF resource,
// direction 4 on resource -1 (the animation's first). Motion 2: direction 1 on the sheet.
data::AnimationData* testAnimation(bool autoGeneration = false) {
    // One hit area on frame 0. Directions 1 and 3 carry it while 2 and 4 have none, so a change
    // from direction 1 to 2 must empty the hit list.
    std::string timelines = "[" + timelineJson(1, 1, {{0, 1, 2, 6, 8}}) + "]";
    // Only direction 1 takes the autoGeneration flag, so a test of that flag has to play direction
    // 1.
    std::string directions = directionJson(1, 1, {cell(0), cell(1)}, timelines, autoGeneration) + ", " +
                             directionJson(2, 1, {cell(2)}) + ", " + directionJson(3, 2, {cell(0), cell(0)}, timelines) +
                             ", " + directionJson(4, -1, {cell(3)});
    return animationJson(motionJson(1, directions, true, 1, false) + ", " +
                         motionJson(2, directionJson(1, 1, {cell(0), cell(1)}), true, 1, false));
}

class PlayerTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Two full-size pictures of different palette colours, 1 and 2, to match the two frames of
        // direction 3. The file is written before the project is loaded.
        writeGif(project.dir() + "anim.gif", 8, 6, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}}, 0,
                 {solidImage(0, 0, 8, 6, 1, 10), solidImage(0, 0, 8, 6, 2, 10)});
        project.load();
    }

    // Uses EXPECT because gtest's fatal ASSERT macros compile only in functions that return void.
    Player* make(bool autoGeneration = false) {
        Player* player = Player::create(testAnimation(autoGeneration));
        EXPECT_NE(player, nullptr);
        return player;
    }

    ScratchProject project{"player"};
};

// A concrete player lives as long as its resource stays the same: changing the resource replaces
// it, changing only the direction keeps it, and motion -1 removes it.
TEST_F(PlayerTest, PlayMakesThePlayerForTheDirectionsResource) {
    Player* player = make();
    EXPECT_EQ(player->getBasePlayer(), nullptr);
    EXPECT_EQ(player->getCurrentActionNo(), -1);

    // Resource -1 makes nothing on an empty node...
    player->play(1, 4, false, false);
    EXPECT_EQ(player->getBasePlayer(), nullptr);
    EXPECT_EQ(player->getType(), BasePlayer::Type::None);

    player->play(1, 3, false, false);
    EXPECT_EQ(player->getType(), BasePlayer::Type::Gif);
    EXPECT_EQ(player->getContentSize(), cocos2d::Size(8, 6));
    EXPECT_EQ(player->getVisibleCtrlNode()->getContentSize(), cocos2d::Size(8, 6));
    // The texture can be larger than the content: height 6 grows to 8 here, while the 16 x 16 cell
    // below keeps its size.
    EXPECT_EQ(player->getRenderTextureSize(), cocos2d::Size(8, 8));
    // ... but on a node that shows another resource it gives the animation's first resource.
    player->play(1, 4, false, false);
    EXPECT_EQ(player->getType(), BasePlayer::Type::Image);
    EXPECT_EQ(player->getCurrentResourceInfoId(), -1);

    player->play(1, 1, false, false);
    BasePlayer* sheet = player->getBasePlayer();
    EXPECT_EQ(player->getCurrentDirectionNo(), 1);
    EXPECT_EQ(player->getContentSize(), cocos2d::Size(16, 16));
    EXPECT_EQ(player->getRenderTextureSize(), cocos2d::Size(16, 16));
    player->play(1, 2, false, false);
    // Directions 1 and 2 both use resource 1, so the very same object must go on; comparing the
    // pointers shows that it was not rebuilt.
    EXPECT_EQ(player->getBasePlayer(), sheet);
    EXPECT_EQ(player->getCurrentResourceInfoId(), 1);

    // Unknown motions and directions are ignored.
    player->play(9, 1, false, false);
    player->play(1, 9, false, false);
    EXPECT_EQ(player->getCurrentActionNo(), 1);
    EXPECT_EQ(player->getCurrentDirectionNo(), 2);

    // Motion -1 clears the node: player, hit list and current motion go back to the state before
    // the first play. The play of motion 2 after it shows that a cleared node can be used again.
    player->play(-1, 0, false, false);
    EXPECT_EQ(player->getBasePlayer(), nullptr);
    EXPECT_EQ(player->getNodePlayer(), nullptr);
    EXPECT_EQ(player->getTimelineHitList()->count(), 0);
    EXPECT_EQ(player->getCurrentActionNo(), -1);
    player->play(2, 1, false, false);
    EXPECT_NE(player->getBasePlayer(), nullptr);
}

// The third argument of play keeps the time, but only within one motion. Nine updates make 0.15 s,
// which is inside frame 1 (0.1 to 0.2 s). That frame survives a detour through direction 2, which
// has a single frame; a play without the flag, or of another motion, starts at frame 0.
TEST_F(PlayerTest, KeepTimeContinuesTheSameMotion) {
    Player* player = make();
    player->play(1, 1, false, false);
    for (int i = 0; i < 9; ++i)
        player->update(1.0f / 60.0f);
    AnimationMotion* motion = player->getBasePlayer()->getCurrentAnimationMotion();
    EXPECT_EQ(motion->getFrameDataNo(), 1u);
    player->play(1, 2, true, false);
    player->play(1, 1, true, false);
    EXPECT_EQ(motion->getFrameDataNo(), 1u);
    player->play(1, 1, false, false);
    EXPECT_EQ(motion->getFrameDataNo(), 0u);
    player->play(2, 1, true, false);
    EXPECT_EQ(player->getBasePlayer()->getCurrentAnimationMotion()->getFrameDataNo(), 0u);
}

// While the current animation is held, plays change nothing at once. Of the two asked for here,
// the later one, motion 2, is what shows after the release.
TEST_F(PlayerTest, ParkedPlaysWaitForTheRelease) {
    Player* player = make();
    player->play(1, 1, false, false);
    player->continuePlayCurrentAnime();
    player->play(1, 2, false, false);
    player->play(2, 1, false, false);
    EXPECT_EQ(player->getCurrentActionNo(), 1);
    EXPECT_EQ(player->getCurrentDirectionNo(), 1);
    player->stopAnimeContinuePlaying();
    EXPECT_EQ(player->getCurrentActionNo(), 2);
    // Nothing parked: the release plays nothing.
    player->continuePlayCurrentAnime();
    player->stopAnimeContinuePlaying();
    EXPECT_EQ(player->getCurrentActionNo(), 2);
}

TEST_F(PlayerTest, PositionKeepsFractionsAndDrawsAtWholePixels) {
    Player* player = make();
    player->setPosition(10.7f, -3.2f, false);
    EXPECT_EQ(player->getPosition(), cocos2d::Vec2(10.7f, -3.2f));
    // Drawn coordinates are cut towards zero: 10.7 gives 10, where rounding would give 11, and
    // -3.2 gives -3, where a floor would give -4.
    EXPECT_EQ(player->getDispPosition(), cocos2d::Vec2(10.0f, -3.0f));
    EXPECT_FLOAT_EQ(player->getNodeToParentTransform().m[12], 10.7f);
    // Returns the position before the addition; the node is now at (11.7, -2.2).
    EXPECT_EQ(player->addPosition(cocos2d::Vec2(1.0f, 1.0f)), cocos2d::Vec2(10.7f, -3.2f));
    player->setPosition(5.5f, 5.5f, true);
    // With true as the last argument the drawn place stays that of (11.7, -2.2), cut to (11, -2),
    // although the stored position is now (5.5, 5.5).
    EXPECT_EQ(player->getDispPosition(), cocos2d::Vec2(11.0f, -2.0f));
    // Like addPosition it returns the old value, here 0. The turn lands on the origin node inside
    // the player.
    EXPECT_EQ(player->addRotation(30.0f), 0.0f);
    EXPECT_EQ(player->getOriginNode()->getRotation(), 30.0f);
}

// The expected values follow from an offset taken off when setting and added when reading: 90 for
// game type 0, 180 for type 1. Setting 30 gives 30 - 90 = -60, stored as 300, and reads back as
// 300 + 90 = 390, a full turn above what was set. For type 1 it is 30 - 180 = -150, stored as 210,
// and again 390. Setting 120 stays positive, so 30 is stored and 120 comes back. Without auto
// generation the angle passes unchanged.
TEST_F(PlayerTest, CentreRotationOfAutoGeneratedDirections) {
    struct Case {
        int gameType;
        bool autoGeneration;
        float set;
        float node;
        float back;
    } cases[] = {
        {0, true, 30, 300, 390}, {1, true, 30, 210, 390}, {0, true, 120, 30, 120}, {0, false, 30, 30, 30},
    };
    for (const Case& c : cases) {
        // Packs the case into one number: 1030.5 is game type 1, angle 30, auto generation on.
        SCOPED_TRACE(c.gameType * 1000 + c.set + (c.autoGeneration ? 0.5f : 0.0f));
        project.load(c.gameType);
        Player* player = make(c.autoGeneration);
        player->play(1, 1, false, false);
        EXPECT_EQ(player->isAutoGeneration(), c.autoGeneration);
        player->setCenterRotation(c.set);
        EXPECT_FLOAT_EQ(player->getAutoGenerationRotation(), c.node);
        EXPECT_FLOAT_EQ(player->getCenterRotation(), c.back);
    }
}

TEST_F(PlayerTest, DebugDrawingsFollowTheAreasAndStartHidden) {
    Player* player = make();
    player->play(1, 1, false, false);
    ASSERT_EQ(player->getTimelineHitList()->count(), 1);
    auto* drawing = static_cast<cocos2d::Node*>(player->getTimelineHitList()->getObjectAtIndex(0));
    EXPECT_EQ(drawing->getParent(), player);
    EXPECT_FALSE(drawing->isVisible());
    player->setVisibelTimelineAll(true);
    EXPECT_TRUE(drawing->isVisible());
    // Direction 2 has no timelines, so the old drawing must leave both the list and the node.
    player->play(1, 2, false, false);
    EXPECT_EQ(player->getTimelineHitList()->count(), 0);
    EXPECT_EQ(drawing->getParent(), nullptr);
}

TEST_F(PlayerTest, GifTextureFollowsTheMotionsFrame) {
    Player* player = make();
    player->play(1, 3, false, false);
    auto* gif = static_cast<GifPlayer*>(player->getNodePlayer());
    cocos2d::Texture2D* first = gif->getTexture();
    ASSERT_NE(first, nullptr);
    // Each frame of the motion lasts 0.1 s: the picture changes when the motion's frame does.
    player->update(1.0f / 60.0f);
    cocos2d::Texture2D* shown = gif->getTexture();
    EXPECT_EQ(gif->getGifAnimation()->getCurrentIndex(), 0);
    // Four updates so far make 0.067 s, still in the first frame; the four after them reach 0.133
    // s, in the second.
    for (int i = 0; i < 3; ++i)
        player->update(1.0f / 60.0f);
    EXPECT_EQ(gif->getTexture(), shown);
    for (int i = 0; i < 4; ++i)
        player->update(1.0f / 60.0f);
    EXPECT_EQ(gif->getGifAnimation()->getCurrentIndex(), 1);
    EXPECT_NE(gif->getTexture(), shown);
}

TEST_F(PlayerTest, ImageOverlaysFadeInAndOut) {
    Player* player = make();
    player->setExecActionSprite(2, 200, 1.0f);
    // Image 2 already has an overlay, so this call adds none and leaves the running fade alone:
    // the opacity of 100 below is half of 200. Image 99 adds nothing either.
    player->setExecActionSprite(2, 100, 0.0f);
    player->setExecActionSprite(99, 100, 0.0f);
    ASSERT_EQ(player->getExecActionSpriteList()->count(), 1);
    auto* overlay = static_cast<PlayerSprite*>(player->getExecActionSpriteList()->getObjectAtIndex(0));
    EXPECT_EQ(overlay->getParent(), player->getOriginNode());
    EXPECT_EQ(overlay->getOpacity(), 0);
    // Half a second into a fade to 200 over 1 second.
    for (int i = 0; i < 2; ++i)
        player->update(0.25f);
    EXPECT_EQ(overlay->getOpacity(), 100);
    // A fade-out while fading in starts where the fade is.
    player->removeExecActionSprite(0.5f);
    player->update(0.25f);
    // Half of the 0.5 s fade has passed, so 100 has dropped to 50.
    EXPECT_EQ(overlay->getOpacity(), 50);
    for (int i = 0; i < 4 && player->getExecActionSpriteList()->count() > 0; ++i)
        player->update(0.25f);
    EXPECT_EQ(player->getExecActionSpriteList()->count(), 0);
    EXPECT_EQ(overlay->getParent(), nullptr);

    // Seconds 0: full at the first update. Opacity 0: gone once its timer ended.
    player->setExecActionSprite(2, 180, 0.0f);
    auto* instant = static_cast<PlayerSprite*>(player->getExecActionSpriteList()->getObjectAtIndex(0));
    player->update(0.0f);
    EXPECT_EQ(instant->getOpacity(), 180);
    player->removeExecActionSprite(0.0f);
    for (int i = 0; i < 3; ++i)
        player->update(0.0f);
    EXPECT_EQ(player->getExecActionSpriteList()->count(), 0);

    // An overlay of opacity 0 goes once its fade has ended, one overlay per update.
    player->setExecActionSprite(2, 0, 0.5f);
    player->update(0.25f);
    // The opacity has been 0 from the start, yet the overlay stays until its 0.5 s are over; only
    // half of them have passed.
    EXPECT_EQ(player->getExecActionSpriteList()->count(), 1);
    for (int i = 0; i < 3; ++i)
        player->update(0.25f);
    EXPECT_EQ(player->getExecActionSpriteList()->count(), 0);
}

TEST_F(PlayerTest, FilterEffectsFadeOutAndLeaveTheChain) {
    Player* player = make();
    // Without a concrete player there is nothing to filter, so no shader is made.
    EXPECT_EQ(player->setShader(Shader::ColorGray, 1.0f, 0.0f), nullptr);
    player->play(1, 1, false, false);
    Shader* gray = player->setShader(Shader::ColorGray, 1.0f, 0.0f);
    ASSERT_NE(gray, nullptr);
    ASSERT_NE(player->getRenderTexture(), nullptr);
    EXPECT_EQ(player->getRenderTexture()->getParent(), player);
    EXPECT_EQ(player->getShader(Shader::ColorGray), gray);
    // Setting an effect that is already there changes its intensity and returns the same object
    // instead of adding a second one.
    EXPECT_EQ(player->setShader(Shader::ColorGray, 0.5f, 0.0f), gray);
    for (int i = 0; i < 3; ++i)
        player->update(0.25f);
    EXPECT_FLOAT_EQ(gray->getIntensity(), 0.5f);

    player->removeShader(Shader::ColorGray, 1.0f);
    // A second removal must not add another fade: the update count below is that of a single one.
    player->removeShader(Shader::ColorGray, 1.0f);
    int updates = 0;
    // The limit of 20 ends the loop if the shader never leaves. The fade runs from 0.5 to 0 over 1
    // s, so two updates of 0.25 s bring it to 0.25.
    while (player->getShader(Shader::ColorGray) && updates < 20) {
        player->update(0.25f);
        ++updates;
        if (updates == 2) {
            EXPECT_NEAR(gray->getIntensity(), 0.25f, 1e-5f);
        }
    }
    // The move reaches 0 in the fourth update, its end runs in the fifth, the sixth takes the shader off.
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(player->getShader(Shader::ColorGray), nullptr);
}

TEST_F(PlayerTest, SettingAnEffectAgainCancelsItsFadeOut) {
    Player* player = make();
    player->play(1, 1, false, false);
    Shader* sepia = player->setShader(Shader::ColorSepia, 1.0f, 0.0f);
    player->update(0.25f);
    player->removeShader(Shader::ColorSepia, 1.0f);
    player->update(0.25f);
    EXPECT_EQ(player->setShader(Shader::ColorSepia, 0.8f, 0.25f), sepia);
    // Three seconds, well past the 1 s fade-out begun above: had it still been running, the shader
    // would be gone by now.
    for (int i = 0; i < 12; ++i)
        player->update(0.25f);
    EXPECT_EQ(player->getShader(Shader::ColorSepia), sepia);
    EXPECT_FLOAT_EQ(sepia->getIntensity(), 0.8f);

    // Removing every effect, then the concrete player, leaves no chain.
    player->removeAllShader();
    for (int i = 0; i < 4; ++i)
        player->update(0.25f);
    EXPECT_EQ(player->getShader(Shader::ColorSepia), nullptr);
    player->play(-1, 0, false, false);
    EXPECT_EQ(player->getRenderTexture(), nullptr);
}

} // namespace
