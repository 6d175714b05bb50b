// Drawing nodes made and changed with no GL context: what they will draw is already decided.
#include <array>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "2d/FontAtlas.h"
#include "2d/FontFreeType.h"
#include "2d/Label.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "engine/renderer/TestPictures.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

namespace drawing_nodes_test {
// Gives each test a scratch directory holding one small picture saved twice, as PNG and as JPEG.
// The tests load it by path, so sprites, frames and labels go through the real loaders and the
// shared texture cache.
class DrawingNodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file names are appended straight to this path, so it has to end in a separator.
        dir = rimo_test::scratchDir("nodes");
        // 8x4: left half opaque red, right half half-transparent white.
        auto px = rimo_test::pixels(8, 4, [](int x, int) {
            return x < 4 ? std::array<unsigned char, 4>{255, 0, 0, 255}
                         : std::array<unsigned char, 4>{255, 255, 255, 128};
        });
        // A fatal failure here makes googletest skip the test body, so no test runs against a
        // missing picture.
        ASSERT_TRUE(rimo_test::writePicture(dir + "pic.png", px, 8, 4));
        ASSERT_TRUE(rimo_test::writePicture(dir + "pic.jpg", px, 8, 4));
    }
    void TearDown() override {
        // The texture cache outlives a test. Without this, a picture loaded by one test could
        // still be found under the same path by the next, and the frame test at the end expects no
        // entry before it asks for the texture.
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->removeDirectory(dir);
    }
    std::string dir;
};

Tex2F uv(const V3F_C4B_T2F& v) {
    return v.texCoords;
}
} // namespace drawing_nodes_test
using namespace drawing_nodes_test;

TEST_F(DrawingNodesTest, SpriteTakesItsSizeAndBlendFromThePicture) {
    struct Case {
        const char* file;
        BlendFunc blend;
    };
    // The blend function follows from how the loaded pixels hold their alpha: the PNG ends up with
    // premultiplied colours, the JPEG does not. Both files come from the same pixels, so the
    // format alone makes the difference.
    for (const Case& c : {Case{"pic.png", BlendFunc::ALPHA_PREMULTIPLIED},
                          Case{"pic.jpg", BlendFunc::ALPHA_NON_PREMULTIPLIED}}) {
        SCOPED_TRACE(c.file);
        Sprite* s = Sprite::create(dir + c.file);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(8, 4));
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(s->getBlendFunc(), c.blend);
        EXPECT_EQ(s->getTexture()->getPath(), dir + c.file);
    }
    // A picture that can't be loaded gives a null sprite, not an empty one, so callers have to
    // check the result.
    EXPECT_EQ(Sprite::create(dir + "missing.png"), nullptr);
}

TEST_F(DrawingNodesTest, SpriteRectAndFlipsChooseTheTextureCoordinates) {
    // The rect is in pixels with its origin at the top left of the picture: the right half, upper
    // two rows.
    Sprite* s = Sprite::create(dir + "pic.png", Rect(4, 0, 4, 2));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    struct Case {
        bool fx, fy;
        Tex2F bl, tr;
    };
    // In the 8x4 picture the rect spans u from 4/8 = 0.5 to 8/8 = 1 and v from 0 to 2/4 = 0.5. v
    // grows downwards, so the unflipped bottom left corner has the larger v. A flip swaps the two
    // u values or the two v values.
    const Case cases[] = {
        {false, false, Tex2F(0.5f, 0.5f), Tex2F(1.0f, 0.0f)},
        {true, false, Tex2F(1.0f, 0.5f), Tex2F(0.5f, 0.0f)},
        {false, true, Tex2F(0.5f, 0.0f), Tex2F(1.0f, 0.5f)},
        {true, true, Tex2F(1.0f, 0.0f), Tex2F(0.5f, 0.5f)},
    };
    // One sprite serves all the cases. Both flips are set each time, so a case doesn't depend on
    // the one before it.
    for (const Case& c : cases) {
        s->setFlippedX(c.fx);
        s->setFlippedY(c.fy);
        const auto& q = s->getQuad();
        EXPECT_FLOAT_EQ(uv(q.bl).u, c.bl.u) << c.fx << c.fy;
        EXPECT_FLOAT_EQ(uv(q.bl).v, c.bl.v) << c.fx << c.fy;
        EXPECT_FLOAT_EQ(uv(q.tr).u, c.tr.u) << c.fx << c.fy;
        EXPECT_FLOAT_EQ(uv(q.tr).v, c.tr.v) << c.fx << c.fy;
        // Flipping swaps texture coordinates only; the corners of the quad stay where they were.
        EXPECT_EQ(q.tr.vertices, Vec3(4, 2, 0));
    }
}

TEST_F(DrawingNodesTest, TrimmedFrameSitsAtItsOffsetInsideTheOriginalSize) {
    Texture2D* tex = TextureCache::getInstance()->addImage(dir + "pic.png");
    // The frame is a 4x4 piece cut from a 10x10 original. The offset tells how far the centre of
    // the piece lies from the centre of the original.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(tex, Rect(0, 0, 4, 4), false, Vec2(1, -1), Size(10, 10));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(s, nullptr);
    // The content size is that of the original, so trimming a picture doesn't move anything placed
    // relative to the sprite.
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    // Centred (3, 3) plus the offset (1, -1).
    EXPECT_EQ(s->getQuad().bl.vertices, Vec3(4, 2, 0));
    // The lower left corner (4, 2) plus the 4x4 size of the piece.
    EXPECT_EQ(s->getQuad().tr.vertices, Vec3(8, 6, 0));
    EXPECT_EQ(s->getSpriteFrame(), frame);
}

TEST_F(DrawingNodesTest, OpacityScalesColourOnlyForPremultipliedPictures) {
    struct Case {
        const char* file;
        Color4B expected;
    };
    // With premultiplied pixels the vertex colour has to carry the opacity as well: 200 * 128 /
    // 255 is about 100 and 50 * 128 / 255 about 25. For the JPEG the colour stays as set and only
    // alpha changes.
    for (const Case& c :
         {Case{"pic.png", Color4B(100, 25, 0, 128)}, Case{"pic.jpg", Color4B(200, 50, 0, 128)}}) {
        Sprite* s = Sprite::create(dir + c.file);
        ASSERT_NE(s, nullptr);
        s->setColor(Color3B(200, 50, 0));
        s->setOpacity(128);
        const Color4B& got = s->getQuad().tl.colors;
        // One step of slack, so that the check doesn't depend on whether the product is rounded or
        // cut.
        EXPECT_NEAR(got.r, c.expected.r, 1) << c.file;
        EXPECT_NEAR(got.g, c.expected.g, 1) << c.file;
        EXPECT_EQ(got.a, c.expected.a) << c.file;
    }
}

TEST_F(DrawingNodesTest, EmptySpriteShowsTheWhiteTexture) {
    auto* s = Sprite::create();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), Sprite::getWhiteTexture());
    // Given a rect alone, the sprite takes its content size from it, which is how a sprite without
    // a picture gets an extent.
    s->setTextureRect(Rect(0, 0, 30, 20));
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
}

TEST_F(DrawingNodesTest, BatchNodeGivesItsTextureToItsSprites) {
    Texture2D* a = TextureCache::getInstance()->addImage(dir + "pic.png");
    Texture2D* b = TextureCache::getInstance()->addImage(dir + "pic.jpg");
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(a, 29);
    Sprite* s = Sprite::createWithTexture(b, Rect(0, 0, 2, 2));
    // Joining the batch replaces the texture the sprite was made with, because a batch draws its
    // children with one texture. The sprite's rect is kept.
    batch->addChild(s);
    EXPECT_EQ(s->getTexture(), a);
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 2, 2));
    // A change of the batch's texture has to reach the sprites already in it, not just those added
    // later.
    batch->setTexture(b);
    EXPECT_EQ(s->getTexture(), b);
}

TEST_F(DrawingNodesTest, RenderTextureWorksHeadless) {
    RenderTexture* rt = RenderTexture::create(64, 32, Texture2D::PixelFormat::RGBA8888, 0x88F0);
    ASSERT_NE(rt, nullptr);
    Sprite* sprite = rt->getSprite();
    ASSERT_NE(sprite, nullptr);
    // Checked as a fatal assertion because the next line reads the first child.
    ASSERT_FALSE(rt->getChildren().empty());
    EXPECT_EQ(rt->getChildren().at(0), sprite);
    // GL keeps the rows of a render target from the bottom up, whereas pictures are read from the
    // top down, so the sprite showing the target has to be flipped.
    EXPECT_TRUE(sprite->isFlippedY());
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    EXPECT_TRUE(rt->getTexture()->hasPremultipliedAlpha());
    // Drawing into it queues commands; without a context the queue is dropped, not executed.
    Sprite* content = Sprite::create(dir + "pic.png");
    // The content is visited between begin and end so that its commands land inside the pass that
    // draws to the texture.
    rt->beginWithClear(0, 0, 0, 0);
    content->visit(Renderer::getInstance(), Mat4::IDENTITY, 0);
    rt->end();
    EXPECT_GT(Renderer::getInstance()->getQueuedCommandCount(), 0);
    Renderer::getInstance()->render();
    EXPECT_EQ(Renderer::getInstance()->getQueuedCommandCount(), 0);
    // With no context there are no pixels to read back, so the result is null and callers have to
    // expect that.
    EXPECT_EQ(rt->newImage(), nullptr);
    // A size with a zero side is refused.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

TEST(DrawNodeTest, ShapesBecomeTrianglesAndLines) {
    DrawNode* d = DrawNode::create();
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->getLineWidth(), 2.0f);
    EXPECT_EQ(d->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    struct Case {
        std::function<void(DrawNode*)> draw;
        size_t triangleVerts, lineVerts;
    };
    const Vec2 poly[5] = {Vec2(0, 0), Vec2(10, 0), Vec2(12, 8), Vec2(5, 12), Vec2(-2, 8)};
    // The counts follow from the shapes. A dot or filled rectangle is two triangles, 6 vertices.
    // Outlines are separate segments with two vertices each: 4 sides give 8, a 36-part circle 72,
    // and its line to the centre 2 more. The filled polygon gives 9, its border 5 * 18 = 90. A
    // border width of 0 or a null point list adds nothing.
    const Case cases[] = {
        {[](DrawNode* n) { n->drawDot(Vec2(5, 5), 3, Color4F::RED); }, 6, 0},
        {[](DrawNode* n) { n->drawLine(Vec2(0, 0), Vec2(5, 5), Color4F::RED); }, 0, 2},
        {[](DrawNode* n) { n->drawRect(Vec2(0, 0), Vec2(5, 5), Color4F::RED); }, 0, 8},
        {[](DrawNode* n) { n->drawSolidRect(Vec2(0, 0), Vec2(5, 5), Color4F::RED); }, 6, 0},
        {[](DrawNode* n) { n->drawCircle(Vec2(0, 0), 5, 0, 36, false, 1, 1, Color4F::RED); }, 0, 72},
        {[](DrawNode* n) { n->drawCircle(Vec2(0, 0), 5, 0, 36, true, 1, 1, Color4F::RED); }, 0, 74},
        {[](DrawNode* n) { n->drawEllipse(Vec2(0, 0), 5, 3, 0, 1, 1, 360, Color4F::RED); }, 0, 720},
        // Fill as a fan (3 triangles), border as 5 segments of 6 triangles each.
        {[&](DrawNode* n) { n->drawPolygon(poly, 5, Color4F::RED, 0.5f, Color4F::BLUE); }, 9 + 5 * 18, 0},
        {[&](DrawNode* n) { n->drawPolygon(poly, 5, Color4F::RED, 0, Color4F::BLUE); }, 9, 0},
        {[&](DrawNode* n) { n->drawPolygon(nullptr, 5, Color4F::RED, 1, Color4F::BLUE); }, 0, 0},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        // The node gathers shapes until it is cleared; without this the counts would add up over
        // the cases.
        d->clear();
        cases[i].draw(d);
        EXPECT_EQ(d->getTriangleVertices().size(), cases[i].triangleVerts) << i;
        EXPECT_EQ(d->getLineVertices().size(), cases[i].lineVerts) << i;
    }
}

TEST(DrawNodeTest, EllipsePointsLieOnTheTurnedScaledEllipse) {
    DrawNode* d = DrawNode::create();
    const float rx = 20, ry = 10, angle = 0.5f, sx = 2, sy = 1;
    d->drawEllipse(Vec2(100, 50), rx, ry, angle, sx, sy, 64, Color4F::WHITE);
    for (const auto& v : d->getLineVertices()) {
        // Undo the scale and the turn: the point must satisfy the ellipse equation.
        float x = (v.vertices.x - 100) / sx, y = (v.vertices.y - 50) / sy;
        float ux = x * std::cos(-angle) - y * std::sin(-angle);
        float uy = x * std::sin(-angle) + y * std::cos(-angle);
        EXPECT_NEAR(ux * ux / (rx * rx) + uy * uy / (ry * ry), 1.0f, 1e-3f);
    }
    // Straight colours: the colour is not multiplied by alpha.
    d->clear();
    d->drawSolidRect(Vec2(0, 0), Vec2(1, 1), Color4F(1, 0.5f, 0, 0.5f));
    // 0.5 * 255 = 127.5 is cut to 127, not rounded up. Had alpha been multiplied in, red would be
    // 127 instead of 255.
    EXPECT_EQ(d->getTriangleVertices()[0].colors, Color4B(255, 127, 0, 127));
}

TEST(ClippingNodeTest, AlphaThresholdPutsTheAlphaTestOnTheWholeStencil) {
    Sprite* stencil = Sprite::create();
    Sprite* inner = Sprite::create();
    stencil->addChild(inner);
    ClippingNode* clip = ClippingNode::create(stencil);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getStencil(), stencil);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 1.0f);
    // Taken before the threshold changes, as the state both nodes must have left afterwards.
    GLProgramState* plain = stencil->getGLProgramState();
    clip->setAlphaThreshold(0.5f);
    // The child is checked too: a stencil can be a whole tree, and a node still on its old program
    // would mark its transparent pixels as well.
    for (Node* n : {static_cast<Node*>(stencil), static_cast<Node*>(inner)}) {
        ASSERT_NE(n->getGLProgramState(), plain);
        EXPECT_EQ(n->getGLProgramState()->getGLProgram(),
                  GLProgramCache::getInstance()->getGLProgram(
                      GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV));
    }
    clip->setInverted(true);
    EXPECT_TRUE(clip->isInverted());
}

TEST(LabelTest, TrueTypeLabelSizesToItsText) {
    const char* mono = "/usr/share/fonts/opentype/mplus/Mplus1Code-Regular.otf";
    Label* label = Label::createWithTTF(TTFConfig(mono, 20), "ab", TextHAlignment::LEFT, 0);
    ASSERT_NE(label, nullptr);
    // Asking for the size is what makes the label place its letters, so this has to come before
    // the atlas is asked for the definition of a letter.
    const Size size = label->getContentSize(); // lays the text out
    FontLetterDefinition a;
    ASSERT_TRUE(label->getFontAtlas()->getLetterDefinitionForChar(U'a', &a));
    float lh = label->getFontAtlas()->getLineHeight();
    // The font is monospaced, so the advance of one letter is enough to work out every width here.
    EXPECT_EQ(size, Size(2.0f * a.xAdvance, lh));
    label->setString("abcd\nab");
    // The width is that of the longest line, "abcd", and the height counts both lines.
    EXPECT_EQ(label->getContentSize(), Size(4.0f * a.xAdvance, 2 * lh));
    EXPECT_EQ(label->getStringNumLines(), 2);
    // One character: its advance by one line.
    label->setString("a");
    EXPECT_EQ(label->getContentSize(), Size(static_cast<float>(a.xAdvance), lh));
    EXPECT_EQ(Label::createWithTTF(TTFConfig("/nonexistent.ttf", 20), "x"), nullptr);
}

TEST(LabelTest, UnknownSystemFontFallsBackToTheInstalledOne) {
    Label* label = Label::createWithSystemFont("Hello", "Arial", 18);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().width, 0);
    // A name that matches no font still gives a usable label, and its config names the file really
    // used rather than the name asked for.
    EXPECT_EQ(label->getTTFConfig().fontFilePath, FontFreeType::getSystemFontFile());
}

TEST_F(DrawingNodesTest, CharMapLabelUsesTheLayoutString) {
    // pic.png is 8x4: two 4x4 cells holding "+" and "-".
    Label* label = Label::createWithCharMap(dir + "pic.png", 4, 4, std::string("+-"));
    ASSERT_NE(label, nullptr);
    // "x" is not in the layout string, so it gives no letter and takes no room: three letters of 4
    // pixels make 12.
    label->setString("-+-x");
    EXPECT_EQ(label->getContentSize(), Size(12, 4));
    const auto& letters = label->getLetters();
    ASSERT_EQ(letters.size(), 3u);
    // "-" is the second cell and so starts at x = 4; "+" is the first.
    EXPECT_EQ(letters[0].texRect.origin, Vec2(4, 0));
    EXPECT_EQ(letters[1].texRect.origin, Vec2(0, 0));
}

TEST(GLViewImplTest, NoDisplayMeansNoWindowAndAClearFailure) {
    // Unit tests run with DISPLAY unset.
    EXPECT_EQ(GLViewImpl::createWithRect("no display", Rect(0, 0, 64, 48), 2.0f, true), nullptr);
}

TEST(GLViewImplTest, WindowTitlesAreCutAtACharacterBoundary) {
    const size_t max = GLViewImpl::MAX_TITLE_BYTES;
    const std::string threeByte = "\xE3\x81\x82"; // one Japanese character
    std::string longCjk;
    // Runs past the limit by at least 10 bytes, so the title is sure to need cutting.
    while (longCjk.size() < max + 10)
        longCjk += threeByte;
    // With a limit of 1024, 1024 / 3 * 3 = 1023 bytes remain, which is 341 whole characters. The
    // string with the zero byte is given its length, 11, since building it from the literal alone
    // would already stop at the zero.
    const struct {
        const char* name;
        std::string viewName;
        std::string title;
    } cases[] = {
        {"short", "Rimo Sample", "Rimo Sample"},
        {"exactly the longest", std::string(max, 'T'), std::string(max, 'T')},
        {"16 MB", std::string(16 << 20, 'T'), std::string(max, 'T')},
        // 1024 is not a multiple of 3: the character that would be split goes whole.
        {"multi-byte characters", longCjk, longCjk.substr(0, max / 3 * 3)},
        {"a zero byte ends it", std::string("Game\0hidden", 11), "Game"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, as the titles themselves can be megabytes long.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GLViewImpl::windowTitleFor(c.viewName), c.title);
    }
}

TEST_F(DrawingNodesTest, SpriteFrameFromAFileLoadsItsTextureWhenAsked) {
    SpriteFrame* frame =
        SpriteFrame::create(dir + "pic.png", Rect(4, 0, 4, 4), false, Vec2(0, 0), Size(4, 4));
    ASSERT_NE(frame, nullptr);
    // Making the frame only records the path; nothing has been loaded yet.
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(dir + "pic.png"), nullptr);
    // The first request loads the picture through the cache, so the frame and others who load the
    // same path share one texture.
    ASSERT_NE(frame->getTexture(), nullptr);
    EXPECT_EQ(frame->getTexture(), TextureCache::getInstance()->getTextureForKey(dir + "pic.png"));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(s, nullptr);
    // The frame's rect starts at pixel 4 of 8, which is 0.5.
    EXPECT_FLOAT_EQ(s->getQuad().bl.texCoords.u, 0.5f);
    // A missing file shows up only when the texture is asked for: the frame itself is still made.
    EXPECT_EQ(SpriteFrame::create(dir + "missing.png", Rect(0, 0, 1, 1))->getTexture(), nullptr);
}
