/*
 * Plays short motions over the cells of the scratch project's sheet and checks what an ImagePlayer
 * shows and reports. The fixture loads the project, then make builds the animation and a player
 * whose callbacks store the last position, scale and rotation in the fixture's members. Tests call
 * play before update where they look at images, and compare texture rectangles, which identify the
 * cell shown. Requested values are read back from the player, combined ones from the callbacks.
 */
#include "AnimationTestSupport.h"

#include "../../engine/support/RuntimeTest.h"
#include "animation/ImagePlayer.h"
#include "effects/PrimitiveNode.h"

using namespace rimo;
using namespace rimo::test;

namespace {

// 30 units of 1/300 s are 0.1 s, the length that the update steps in the tests are chosen around.
FrameSpec cell(int tileX, int tileY, double centerX = 0, double centerY = 0) {
    FrameSpec f;
    f.count300 = 30;
    f.tileX = tileX;
    f.tileY = tileY;
    f.centerX = centerX;
    f.centerY = centerY;
    return f;
}

// An image player of one motion (id 1) with direction 1 on the sheet's resource, its callbacks recorded.
class ImagePlayerTest : public RuntimeTest {
protected:
    // The pictures are already on disk, written when the project member was constructed; loading
    // makes the project current before any player is built.
    void SetUp() override {
        RuntimeTest::SetUp();
        project.load();
    }

    // The motion loops forever and plays forwards. With columns 0 the cells have no size. A second
    // call points animation and anchorNode at the new player's objects. The callbacks capture the
    // fixture, so a player must not call them after the fixture is gone.
    ImagePlayer* make(const std::vector<FrameSpec>& frames, int originType = 0, int columns = 4) {
        animation = animationJson(motionJson(1, directionJson(1, 1, frames), true, 1, false), originType, columns);
        ImagePlayer* player = ImagePlayer::createWithAnimationData(animation, animation->getResourceInfoData(1));
        EXPECT_NE(player, nullptr);
        player->setPositionFunc([this](float x, float y) {
            position.set(x, y);
            ++positionCalls;
        });
        player->setScaleFunc([this](float x, float y) { scale.set(x, y); });
        player->setRotationFunc([this](float r) { rotation = r; });
        anchorNode = cocos2d::Node::create();
        player->setAnchorNode(anchorNode);
        return player;
    }

    ScratchProject project{"image-player"};
    data::AnimationData* animation = nullptr;
    cocos2d::Node* anchorNode = nullptr;
    cocos2d::Vec2 position;
    cocos2d::Vec2 scale;
    float rotation = 0.0f;
    // Counts callbacks, so that a test can tell a repeated report from none at all; position alone
    // wouldn't show it.
    int positionCalls = 0;
};

TEST_F(ImagePlayerTest, FirstPlayShowsTheFirstFrameAtOnce) {
    ImagePlayer* player = make({cell(2, 1), cell(3, 0)});
    EXPECT_FALSE(player->isNowPlaying(1, 1));
    player->play(1, 1, 0.0f, false);
    EXPECT_TRUE(player->isNowPlaying(1, 1));
    // Cells are 16 x 16, so tile (2, 1) starts at (32, 16).
    EXPECT_EQ(player->getTextureRect(), cocos2d::Rect(32, 16, 16, 16));
    // A frame's image shows from the update after the one that entered it.
    player->update(0.125f);
    EXPECT_EQ(player->getTextureRect(), cocos2d::Rect(32, 16, 16, 16));
    // No time needs to pass for the new image to appear, only another update.
    player->update(0.0f);
    EXPECT_EQ(player->getTextureRect(), cocos2d::Rect(48, 0, 16, 16));
    EXPECT_EQ(player->getAnchorPoint(), cocos2d::Vec2(0.0f, 1.0f));
}

TEST_F(ImagePlayerTest, OriginByOriginType) {
    struct Case {
        // With 16 x 16 cells, type 0 leaves the origin at zero, type 1 moves it by half the width
        // and half the height, and type 2 by half the width and the full height.
        int originType;
        cocos2d::Vec2 origin;
    } cases[] = {{0, {0, 0}}, {1, {-8, 8}}, {2, {-8, 16}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.originType);
        ImagePlayer* player = make({cell(0, 0)}, c.originType);
        player->play(1, 1, 0.0f, false);
        EXPECT_EQ(player->getOrigin(), c.origin);
        // The requested position comes back; the callback gets it moved by the origin.
        player->setPosition(100.0f, 50.0f);
        EXPECT_EQ(player->getPosition(), cocos2d::Vec2(100, 50));
        // For type 1 the callback gets (100 - 8, 50 + 8) = (92, 58).
        EXPECT_EQ(position, cocos2d::Vec2(100, 50) + c.origin);
    }
}

TEST_F(ImagePlayerTest, RealValuesCombineRequestedAndMotionValues) {
    ImagePlayer* player = make({cell(0, 0)});
    player->setPosition(10.0f, 20.0f);
    player->setOffset(2.0f, 3.0f);
    player->setCenter(1.0f, 1.0f);
    // x adds up, 10 + 2 + 1 = 13, while y takes offset and centre away, 20 - 3 - 1 = 16.
    EXPECT_EQ(position, cocos2d::Vec2(13, 16));
    int calls = positionCalls;
    // Setting an unchanged offset must not report the position again.
    player->setOffset(2.0f, 3.0f);
    EXPECT_EQ(positionCalls, calls);

    player->setInnerScale(2.0f, 0.5f);
    player->setScale(-1.0f, 1.0f);
    // Scales multiply, 2 x -1 and 0.5 x 1, so a negative request mirrors the picture; rotations
    // below add up. The getters return only the requested part.
    EXPECT_EQ(scale, cocos2d::Vec2(-2.0f, 0.5f));
    EXPECT_EQ(player->getScaleX(), -1.0f);
    player->setInnerRotation(15.0f);
    player->setRotation(30.0f);
    EXPECT_EQ(rotation, 45.0f);
    EXPECT_EQ(player->getRotation(), 30.0f);
}

TEST_F(ImagePlayerTest, CentreMovesTheAnchorNodesAnchor) {
    ImagePlayer* player = make({cell(0, 0, 4, 8)});
    player->play(1, 1, 0.0f, false);
    // The centre in pixels becomes a share of the cell: 4 / 16 = 0.25 and, with y turned round, -8
    // / 16 = -0.5.
    EXPECT_EQ(anchorNode->getAnchorPoint(), cocos2d::Vec2(0.25f, -0.5f));
    EXPECT_EQ(player->getCenter(), cocos2d::Vec2(4, 8));
}

TEST_F(ImagePlayerTest, FrameOfNoSizeLeavesTheAnchorAlone) {
    // No columns means no cell width to divide the centre by. The centre itself is still stored,
    // but the anchor stays where it was.
    ImagePlayer* player = make({cell(0, 0, 4, 8)}, 0, 0);
    player->play(1, 1, 0.0f, false);
    EXPECT_EQ(player->getContentSize(), cocos2d::Size::ZERO);
    EXPECT_EQ(anchorNode->getAnchorPoint(), cocos2d::Vec2::ZERO);
    EXPECT_EQ(player->getCenter(), cocos2d::Vec2(4, 8));
    EXPECT_EQ(player->getOrigin(), cocos2d::Vec2::ZERO);
}

TEST_F(ImagePlayerTest, FreezingAndReleasing) {
    ImagePlayer* player = make({cell(0, 0), cell(1, 0), cell(2, 0), cell(3, 0), cell(0, 1)});
    EXPECT_EQ(player->getFixedFrameNo(), -1);
    player->play(1, 1, 0.0f, false);
    // Index 3 is the fourth frame, tile (3, 0); the number read back after the updates is 4.
    player->setFixedFrameNo(3);
    player->update(0.0625f);
    player->update(0.0f);
    EXPECT_EQ(player->getFixedFrameNo(), 4);
    EXPECT_EQ(player->getTextureRect(), cocos2d::Rect(48, 0, 16, 16));
    // Released, the motion resumes at the end of the frozen frame, also across a new play.
    player->setFixedFrameNo(-1);
    AnimationMotion* motion = player->getCurrentAnimationMotion();
    // Four frames of 30 units end at 120 / 300 = 0.4 s. The play that follows must not rewind to
    // zero.
    EXPECT_NEAR(motion->getTime(), 120.0f / 300.0f, 1e-6f);
    player->play(1, 1, 0.0f, false);
    EXPECT_NEAR(motion->getTime(), 120.0f / 300.0f, 1e-6f);
    // 0.4 s is where the fifth frame, index 4, begins.
    EXPECT_EQ(motion->getFrameDataNo(), 4u);
}

TEST_F(ImagePlayerTest, PauseAndUnknownMotion) {
    ImagePlayer* player = make({cell(0, 0), cell(1, 0)});
    player->play(1, 1, 0.0f, false);
    player->getCurrentAnimationMotion()->setIgnored(true);
    // A play of a motion the player doesn't have keeps the current one, paused.
    player->play(5, 1, 0.0f, false);
    EXPECT_TRUE(player->isNowPlaying(1, 1));
    // Playing the current motion again doesn't lift the pause either.
    player->play(1, 1, 0.0f, false);
    EXPECT_TRUE(player->getCurrentAnimationMotion()->getIgnored());
    // 0.2 s would be enough to leave the first frame, so an unchanged image shows that the pause
    // holds.
    player->update(0.2f);
    EXPECT_EQ(player->getTextureRect(), cocos2d::Rect(0, 0, 16, 16));
}

TEST_F(ImagePlayerTest, DebugFrameFollowsTheContentSize) {
    ImagePlayer* player = make({cell(0, 0)});
    EXPECT_EQ(player->getDebugNode(), nullptr);
    player->setVisibleDebugDisplay(true);
    PrimitiveNode* frame = PrimitiveNode::createWithType(PrimitiveNode::kTypeRectangle);
    // The player finds the node to resize by this name among its children.
    player->addChild(frame, 0, BasePlayer::DebugDisplayName);
    player->play(1, 1, 0.0f, false);
    player->update(0.0f);
    // The start values differ from the expected ones, so a rectangle that was never set can't
    // pass.
    float x = -1, y = -1, w = 0, h = 0;
    frame->getRectangle(&x, &y, &w, &h);
    EXPECT_EQ(cocos2d::Rect(x, y, w, h), cocos2d::Rect(0, 0, 16, 16));
    player->setVisibleDebugDisplay(false);
    EXPECT_FALSE(frame->isVisible());
}

} // namespace
