// Sprites, a label, a draw node, a clipping node and a render texture drawn into the window and read back.
#include <array>

#include <gtest/gtest.h>

#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "2d/FontAtlasCache.h"
#include "2d/Label.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "engine/gl/GLTestView.h"
#include "platform/Image.h"
#include "renderer/CustomCommand.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;
using rimo_test::near;

namespace {
Texture2D* solid(Color4B c, int w = 8, int h = 8) {
    return rimo_test::solidTexture(c, w, h);
}

Sprite* spriteAt(Texture2D* t, float x, float y) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(x, y);
    return s;
}

void drawTree(Node* root) {
    root->visit(Renderer::getInstance(), Mat4::IDENTITY, 0);
    Renderer::getInstance()->render();
}
} // namespace

TEST(DrawingSceneGL, SpritesLabelDrawNodeAndRenderTextureShowWhereTheyShould) {
    REQUIRE_VIEW();
    rimo_test::beginFrame(Color4F(0, 0, 0, 1));
    Node* root = Node::create();

    // A red sprite, scaled 2x, flipped (a solid picture looks the same), half transparent over black.
    Sprite* red = spriteAt(solid(Color4B(255, 0, 0, 255)), 4, 4);
    red->setScale(2);
    red->setOpacity(128);
    root->addChild(red);

    // A green filled rectangle and a blue dot from a draw node.
    DrawNode* shapes = DrawNode::create();
    shapes->drawSolidRect(Vec2(30, 4), Vec2(50, 20), Color4F(0, 1, 0, 1));
    shapes->drawDot(Vec2(70, 12), 6, Color4F(0, 0, 1, 1));
    root->addChild(shapes);

    // A render texture filled with yellow, then a magenta sprite drawn into its lower-left corner.
    RenderTexture* rt = RenderTexture::create(32, 32);
    rt->setPosition(120, 20); // its sprite is centred there
    rt->beginWithClear(1, 1, 0, 1);
    spriteAt(solid(Color4B(255, 0, 255, 255)), 0, 0)->visit(Renderer::getInstance(), Mat4::IDENTITY, 0);
    rt->end();
    root->addChild(rt);

    // White text, large and nearest-filtered.
    Label* label =
        Label::createWithTTF(TTFConfig("/usr/share/fonts/opentype/mplus/Mplus1Code-Regular.otf", 40), "#",
                             TextHAlignment::LEFT, 0);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(4, 50);
    label->setAliasTexParameters();
    root->addChild(label);

    drawTree(root);
    rimo_test::Frame f = rimo_test::readFrame();

    EXPECT_TRUE(near(f.at(12, 12), Color4B(128, 0, 0, 255), 4)); // red at half opacity over black
    EXPECT_TRUE(near(f.at(25, 12), Color4B(0, 0, 0, 255)));      // past the scaled sprite
    EXPECT_TRUE(near(f.at(40, 12), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(f.at(70, 12), Color4B(0, 0, 255, 255))); // the dot's centre
    EXPECT_TRUE(near(f.at(75, 17), Color4B(0, 0, 0, 255)));   // outside its circle, inside its square
    // Render texture: 32x32 centred at (120, 20): yellow, with magenta in its lower-left 8x8.
    EXPECT_TRUE(near(f.at(125, 25), Color4B(255, 255, 0, 255)));
    EXPECT_TRUE(near(f.at(106, 6), Color4B(255, 0, 255, 255)));
    // The label put some white pixels in its box.
    int white = 0;
    Size ls = label->getContentSize();
    for (int y = 50; y < 50 + static_cast<int>(ls.height); ++y) {
        for (int x = 4; x < 4 + static_cast<int>(ls.width); ++x)
            white += near(f.at(x, y), Color4B::WHITE, 10);
    }
    EXPECT_GT(white, 20);
}

TEST(DrawingSceneGL, ManySpritesOfOneTextureTakeOneDrawCall) {
    REQUIRE_VIEW();
    rimo_test::beginFrame();
    Texture2D* t = solid(Color4B(10, 20, 30, 255));
    Texture2D* other = solid(Color4B(200, 20, 30, 255));
    Node* root = Node::create();
    for (int i = 0; i < 500; ++i)
        root->addChild(spriteAt(t, static_cast<float>(i % 150), static_cast<float>(i / 150) * 10));
    drawTree(root);
    EXPECT_EQ(Renderer::getInstance()->getDrawnBatches(), 1);

    // A sprite of another texture in the middle splits the run in three.
    Renderer::getInstance()->clearDrawStats();
    root->addChild(spriteAt(other, 0, 0), 0);
    root->reorderChild(root->getChildren().at(250), 1);
    root->addChild(spriteAt(t, 5, 5), 2);
    drawTree(root);
    EXPECT_EQ(Renderer::getInstance()->getDrawnBatches(), 3);
}

TEST(DrawingSceneGL, ClippingShowsChildrenOnlyInsideTheStencil) {
    REQUIRE_VIEW();
    for (bool inverted : {false, true}) {
        rimo_test::beginFrame();
        DrawNode* stencil = DrawNode::create();
        stencil->drawSolidRect(Vec2(20, 20), Vec2(40, 40), Color4F::WHITE);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        Sprite* content = spriteAt(solid(Color4B(0, 255, 0, 255), 60, 60), 0, 0);
        clip->addChild(content);
        Node* root = Node::create();
        root->addChild(clip);
        drawTree(root);
        rimo_test::Frame f = rimo_test::readFrame();
        Color4B in = inverted ? Color4B(0, 0, 0, 255) : Color4B(0, 255, 0, 255);
        Color4B out = inverted ? Color4B(0, 255, 0, 255) : Color4B(0, 0, 0, 255);
        EXPECT_TRUE(near(f.at(30, 30), in)) << inverted;
        EXPECT_TRUE(near(f.at(10, 10), out)) << inverted;
        EXPECT_TRUE(near(f.at(50, 50), out)) << inverted;
    }
}

TEST(DrawingSceneGL, RenderTextureReadsBackInsideACustomCommand) {
    REQUIRE_VIEW();
    rimo_test::beginFrame();
    RenderTexture* rt = RenderTexture::create(16, 8);
    rt->beginWithClear(0, 0, 1, 1);
    spriteAt(solid(Color4B(255, 0, 0, 255), 4, 4), 0, 4)->visit(Renderer::getInstance(), Mat4::IDENTITY, 0);
    rt->end();
    Image* captured = nullptr;
    CustomCommand read;
    read.init(0);
    read.func = [&] { captured = rt->newImage(true); };
    Renderer::getInstance()->addCommand(&read);
    Renderer::getInstance()->render();
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->getWidth(), 16);
    // Rows top to bottom: the red square drawn at y 4..8 is in the top rows.
    const unsigned char* top = captured->getData();
    const unsigned char* bottom = captured->getData() + 7 * 16 * 4;
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 0);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[2], 255);
    captured->release();
}

// Drawing that goes on into a render texture whose begin/end still waits in the queue joins it: the texture
// is drawn once, what was drawn first is kept, and nothing queued in between is lost. After the queue ran,
// going on is a begin without a clear.
TEST(DrawingSceneGL, ARenderTextureBegunAgainBeforeTheQueueRunsIsDrawnOnce) {
    REQUIRE_VIEW();
    rimo_test::beginFrame();
    Renderer* renderer = Renderer::getInstance();
    RenderTexture* rt = RenderTexture::create(16, 8);
    int runs = 0, between = 0;
    CustomCommand count, other;
    count.init(0);
    count.func = [&] { ++runs; };
    other.init(0);
    other.func = [&] { ++between; };

    rt->beginWithClear(0, 0, 1, 1);
    renderer->addCommand(&count);
    spriteAt(solid(Color4B(255, 0, 0, 255), 4, 4), 0, 4)->visit(renderer, Mat4::IDENTITY, 0);
    rt->end();
    rt->beginAgain(); // straight after its end
    spriteAt(solid(Color4B(0, 255, 0, 255), 4, 4), 4, 4)->visit(renderer, Mat4::IDENTITY, 0);
    rt->end();
    renderer->addCommand(&other);
    rt->beginAgain(); // after another command
    spriteAt(solid(Color4B(255, 255, 0, 255), 4, 4), 8, 4)->visit(renderer, Mat4::IDENTITY, 0);
    rt->end();
    renderer->render();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(between, 1);

    rt->beginAgain(); // the queue ran: drawn on, not cleared
    spriteAt(solid(Color4B(255, 255, 255, 255), 4, 4), 12, 4)->visit(renderer, Mat4::IDENTITY, 0);
    rt->end();
    renderer->render();
    EXPECT_EQ(runs, 1);
    Image* image = rt->newImage(true);
    ASSERT_NE(image, nullptr);
    // Top row, left to right: red, green, yellow, white; bottom row: the blue clear.
    const std::array<std::array<int, 3>, 5> want = {
        {{255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {255, 255, 255}, {0, 0, 255}}};
    const int xs[5] = {1, 5, 9, 13, 1}, ys[5] = {1, 1, 1, 1, 6};
    for (int i = 0; i < 5; ++i) {
        const unsigned char* p = image->getData() + (ys[i] * 16 + xs[i]) * 4;
        EXPECT_EQ(p[0], want[i][0]) << i;
        EXPECT_EQ(p[1], want[i][1]) << i;
        EXPECT_EQ(p[2], want[i][2]) << i;
    }
    image->release();
}

namespace drawing_scene_gl_test {
Color4B pixelOf(RenderTexture* rt, int x, int y) {
    Image* image = rt->newImage(false);
    if (!image) return Color4B(1, 2, 3, 4);
    const unsigned char* p = image->getData() + (y * rt->getPixelsWide() + x) * 4;
    const Color4B c(p[0], p[1], p[2], p[3]);
    image->release();
    return c;
}
} // namespace drawing_scene_gl_test

// A render texture that would only be cleared again to the clear it holds is left alone (nothing is
// queued); one cleared to another colour, or drawn into, is drawn, and what was drawn is cleared away by
// the next clear even if that clear is all it gets.
TEST(DrawingSceneGL, ARenderTextureIsClearedAgainOnlyWhenItHoldsSomethingElse) {
    using drawing_scene_gl_test::pixelOf;
    REQUIRE_VIEW();
    rimo_test::beginFrame();
    Renderer* renderer = Renderer::getInstance();
    RenderTexture* rt = RenderTexture::create(16, 8);
    const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255), green(0, 255, 0, 255);
    const struct {
        Color4F clear;
        bool square;        // a green square drawn at the lower left after the clear
        bool queued;        // anything left in the queue to run
        Color4B lowerLeft;  // then the texture's pixels
        Color4B upperRight;
    } steps[] = {
        {Color4F(1, 0, 0, 1), false, true, red, red},
        {Color4F(1, 0, 0, 1), false, false, red, red},
        {Color4F(1, 0, 0, 1), true, true, green, red},
        {Color4F(1, 0, 0, 1), false, true, red, red},
        {Color4F(1, 0, 0, 1), false, false, red, red},
        {Color4F(0, 0, 1, 1), false, true, blue, blue},
    };
    int i = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << i++);
        rt->beginWithClear(step.clear.r, step.clear.g, step.clear.b, step.clear.a);
        if (step.square) spriteAt(solid(Color4B(0, 255, 0, 255), 4, 4), 0, 0)->visit(renderer, Mat4::IDENTITY, 0);
        rt->end();
        EXPECT_EQ(renderer->getQueuedCommandCount() > 0, step.queued);
        renderer->render();
        EXPECT_TRUE(near(pixelOf(rt, 1, 1), step.lowerLeft));
        EXPECT_TRUE(near(pixelOf(rt, 14, 6), step.upperRight));
    }
}

// The sprite of a render texture that holds only transparent black is not drawn (it would change no
// pixel); once something is drawn into the texture it shows again.
TEST(DrawingSceneGL, TheSpriteOfATransparentRenderTextureIsLeftOutUntilItHoldsSomething) {
    REQUIRE_VIEW();
    Renderer* renderer = Renderer::getInstance();
    RenderTexture* rt = RenderTexture::create(16, 16);
    rt->setPosition(40, 40); // the sprite is centred there
    const Color4B grey(64, 64, 64, 255), red(255, 0, 0, 255);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        rimo_test::beginFrame(Color4F(0.25f, 0.25f, 0.25f, 1));
        rt->beginWithClear(0, 0, 0, 0);
        if (frame == 2) spriteAt(solid(red, 4, 4), 0, 0)->visit(renderer, Mat4::IDENTITY, 0);
        rt->end();
        renderer->clearDrawStats();
        drawTree(rt);
        EXPECT_EQ(renderer->getDrawnBatches(), frame == 2 ? 2 : 0);
        const rimo_test::Frame f = rimo_test::readFrame();
        EXPECT_TRUE(near(f.at(40, 40), grey));
        EXPECT_TRUE(near(f.at(33, 33), frame == 2 ? red : grey));
    }
}
