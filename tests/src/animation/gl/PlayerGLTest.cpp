// An animation node drawing a cell of a sprite sheet and a GIF picture into the window, read back.
#include "../AnimationTestSupport.h"

#include "../../../engine/support/RuntimeTest.h"
#include "animation/Player.h"
#include "engine/gl/GLTestView.h"

using namespace rimo;
using namespace rimo::test;

namespace {

// Draws through a root node that belongs to no scene: a test adds players to it with add(), and
// draw() visits it directly and reads the window back.
class PlayerGL : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Two pictures of 8 x 6, one filled with palette entry 1 (red) and one with entry 2
        // (green), so the colour alone tells which is showing. The file is written before the
        // project loads.
        writeGif(project.dir() + "anim.gif", 8, 6, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}}, 0,
                 {solidImage(0, 0, 8, 6, 1, 10), solidImage(0, 0, 8, 6, 2, 10)});
        project.load();
        FrameSpec first, second;
        first.tileX = 2;
        first.tileY = 1;
        second.tileX = 1;
        // Direction 1 takes resource 1, the sheet, and direction 2 takes resource 2, the GIF; both
        // share the same two frames.
        std::string directions = directionJson(1, 1, {first, second}) + ", " + directionJson(2, 2, {first, second});
        animation = animationJson(motionJson(1, directions, true, 1, false));
        root = cocos2d::Node::create();
        root->retain();
    }
    void TearDown() override {
        root->release();
        RuntimeTest::TearDown();
    }

    rimo_test::Frame draw() {
        rimo_test::beginFrame(cocos2d::Color4F(0, 0, 0, 1));
        // The visit only queues the drawing commands; render() carries them out, so the pixels
        // can't be read before it.
        root->visit(cocos2d::Renderer::getInstance(), cocos2d::Mat4::IDENTITY, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
        cocos2d::Renderer::getInstance()->render();
        return rimo_test::readFrame();
    }

    Player* add(int direction, float x, float y) {
        Player* player = Player::create(animation);
        // The root retains the player, which keeps the returned pointer valid until TearDown
        // releases the root.
        root->addChild(player);
        player->play(1, direction, false, false);
        player->setPosition(x, y, false);
        return player;
    }

    ScratchProject project{"player-gl"};
    data::AnimationData* animation = nullptr;
    cocos2d::Node* root = nullptr;
};

TEST_F(PlayerGL, SheetCellHangsFromTheNodesPosition) {
    REQUIRE_VIEW();
    // The origin is the cell's top-left corner: the 16 x 16 cell spans x 40..55, y 69..84 (y up).
    add(1, 40.6f, 85.0f);
    std::array<unsigned char, 4> c = cellColour(2, 1);
    const cocos2d::Color4B cellColour(c[0], c[1], c[2], 255);
    const cocos2d::Color4B black(0, 0, 0, 255);
    rimo_test::Frame frame = draw();
    // The four corner pixels and one inside must have the cell's colour, and the pixel just beyond
    // each side must stay black. The x of 40.6 is drawn from pixel 40, and 85 - 16 gives the
    // lowest row, 69.
    struct Probe {
        int x, y;
        cocos2d::Color4B colour;
    } probes[] = {{40, 84, cellColour}, {55, 84, cellColour}, {40, 69, cellColour}, {55, 69, cellColour},
                  {47, 76, cellColour}, {39, 76, black},      {56, 76, black},      {47, 85, black},
                  {47, 68, black}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_TRUE(rimo_test::near(frame.at(p.x, p.y), p.colour));
    }
}

TEST_F(PlayerGL, GifPictureFollowsTheMotion) {
    REQUIRE_VIEW();
    // Hung from (100, 60), the 8 x 6 picture covers x 100 to 107 and y 54 to 59. The probes at x
    // 108 and y 53 are the first pixels outside.
    Player* player = add(2, 100.0f, 60.0f);
    rimo_test::Frame frame = draw();
    EXPECT_TRUE(rimo_test::near(frame.at(100, 59), cocos2d::Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(rimo_test::near(frame.at(107, 54), cocos2d::Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(rimo_test::near(frame.at(108, 54), cocos2d::Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(rimo_test::near(frame.at(104, 53), cocos2d::Color4B(0, 0, 0, 255)));
    // The motion's second frame starts at 0.1 s; its picture shows from the update after.
    for (int i = 0; i < 8; ++i)
        player->update(1.0f / 60.0f);
    frame = draw();
    // Eight updates make about 0.133 s, enough for the change at 0.1 s and the one update it lags
    // behind.
    EXPECT_TRUE(rimo_test::near(frame.at(104, 57), cocos2d::Color4B(0, 255, 0, 255)));
}

} // namespace
