// Pictures drawn through filter effects and render-texture chains, read back and compared pixel by pixel
// with the colours each effect's rule gives (within 2 per channel).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "data/DataLog.h"
#include "effects/RenderTextureCtrl.h"
#include "effects/ShaderProgramCache.h"
#include "engine/gl/GLTestView.h"
#include "renderer/QuadCommand.h"

using namespace cocos2d;
using rimo::RenderTextureCtrl;
using rimo::Shader;

namespace {

// ---------------------------------------------------------------- the rules, in floats

struct RGBA {
    // Channels run from 0 to 1, with colours already multiplied by alpha as in the test pictures.
    // The defaults make transparent black, which storedInPass returns for a discarded fragment.
    float r = 0, g = 0, b = 0, a = 0;
};

RGBA fromBytes(Color4B c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Same form as GLSL's mix: k = 0 gives a, k = 1 gives b. The result is not clamped, so callers may
// get values outside 0..1.
float mixf(float a, float b, float k) {
    return a * (1 - k) + b * k;
}

float clamp01(float x) {
    return std::min(1.0f, std::max(0.0f, x));
}

// The inputs of a rule besides the texel. The defaults mean full intensity and a mask that is
// clear at this texel, so a test sets just what its effect reads. CRTMonitor is the one rule that
// reads time and uvY, the height of the texel's centre as a share of the picture.
struct Params {
    float intensity = 1;
    float time = 0;
    float uvY = 0.5f;
    RGBA rgba{1, 1, 1, 1};
    float alpha = 1;
    RGBA solid{1, 0, 0, 1};
    bool maskOpaque = false;
};

// The colour before blending. It may lie outside 0..1, as applyRule does not clamp; toByte and
// onScreen do that later. When discarded is set, both readers of the result skip c.
struct Out {
    RGBA c;
    bool discarded = false;
};

Out discarded() {
    Out o;
    o.discarded = true;
    return o;
}

// What the effect's fragment stage gives for the texel t (vertex colour white).
Out applyRule(Shader::ShaderKind kind, RGBA t, const Params& p) {
    const float k = p.intensity;
    // Rules that return through this change the colour and pass the texel's alpha on, so the
    // background shows through as much as it would without the effect.
    auto keepAlpha = [&](float r, float g, float b) { return Out{{r, g, b, t.a}, false}; };
    switch (kind) {
    case Shader::CRTMonitor: {
        // Two sets of dark lines, at most 0.08 + 0.05 = 0.13 deep. There is no alpha test here, so
        // an empty texel runs through the rule as well; its channels go below 0 and are clamped
        // afterwards.
        float d = std::fabs(std::sin(p.uvY * 100 - p.time * 5)) * 0.08f +
                  std::fabs(std::sin(p.uvY * 300 - p.time * 10)) * 0.05f;
        return keepAlpha(mixf(t.r, t.r - d, k), mixf(t.g, t.g - d, k), mixf(t.b, t.b - d, k));
    }
    case Shader::Noisy: { // at time 0 the noise is 0 everywhere
        if (t.a <= 0) return discarded();
        // With the noise at 0 the colour heads for black, and the alpha heads for 1: an alpha of
        // 0.5 at k = 0.5 becomes 0.75. A half transparent texel therefore hides more of the
        // background than before.
        return Out{{mixf(t.r, 0, k), mixf(t.g, 0, k), mixf(t.b, 0, k), t.a * (1 - k) + k}, false};
    }
    case Shader::ColorGray:
    case Shader::ColorSepia: {
        if (t.a <= 0) return discarded();
        // The weights add up to 1, so a grey texel keeps its brightness. Sepia uses the same y for
        // red and lowers green and blue: y = 1 gives about (1, 0.69, 0.40).
        float y = 0.299f * t.r + 0.587f * t.g + 0.114f * t.b;
        float gy = kind == Shader::ColorSepia ? y * 0.691588785f : y;
        float by = kind == Shader::ColorSepia ? y * 0.401869f : y;
        return keepAlpha(mixf(t.r, y, k), mixf(t.g, gy, k), mixf(t.b, by, k));
    }
    case Shader::ColorNega:
        if (t.a <= 0) return discarded();
        // The inverse is multiplied by alpha because colours are premultiplied. For red 0.39 at
        // alpha 0.50, 1 - 0.39 = 0.61 would be more than the alpha allows; times 0.50 it is about
        // 0.31.
        return keepAlpha(mixf(t.r, (1 - t.r) * t.a, k), mixf(t.g, (1 - t.g) * t.a, k),
                         mixf(t.b, (1 - t.b) * t.a, k));
    case Shader::ColorGameBoy: {
        if (t.a <= 0) return discarded();
        const RGBA palette[4] = {{0.612f, 0.725f, 0.086f, 1},
                                 {0.549f, 0.667f, 0.078f, 1},
                                 {0.188f, 0.392f, 0.188f, 1},
                                 {0.063f, 0.247f, 0.063f, 1}};
        // The power darkens the texel for the search alone; the mix below still starts from t. For
        // (200, 100, 50) the search colour is about (0.69, 0.25, 0.09), which is 0.45 from the
        // second palette entry and 0.49 from the first, so the second wins. The strict comparison
        // keeps the earlier entry on a tie.
        RGBA g{std::pow(t.r, 1.5f), std::pow(t.g, 1.5f), std::pow(t.b, 1.5f), 1};
        int best = 0;
        float bestDistance = 1e9f;
        for (int i = 0; i < 4; ++i) {
            float d = std::hypot(g.r - palette[i].r, g.g - palette[i].g, g.b - palette[i].b);
            if (d < bestDistance) bestDistance = d, best = i;
        }
        return keepAlpha(mixf(t.r, palette[best].r, k), mixf(t.g, palette[best].g, k),
                         mixf(t.b, palette[best].b, k));
    }
    case Shader::ColorDark:
        if (t.a <= 0) return discarded();
        return keepAlpha(mixf(t.r, 0, k), mixf(t.g, 0, k), mixf(t.b, 0, k));
    case Shader::ColorDarkMask:
        if (t.a <= 0) return discarded();
        // An opaque mask keeps the texel whatever the intensity; elsewhere the rule is that of
        // ColorDark.
        if (p.maskOpaque) return keepAlpha(t.r, t.g, t.b);
        return keepAlpha(mixf(t.r, 0, k), mixf(t.g, 0, k), mixf(t.b, 0, k));
    case Shader::ColorSolidColor:
        if (t.a <= 0) return discarded();
        return keepAlpha(mixf(t.r, p.solid.r, k), mixf(t.g, p.solid.g, k), mixf(t.b, p.solid.b, k));
    case Shader::ColorRgba: {
        if (t.a <= 0) return discarded();
        // Both branches move x by the share rgba.a x k of the way to the target. With an alpha of
        // 200 / 255 and k = 0.5 that share is about 0.39, so the full colour is not reached even
        // at k = 1.
        auto towards = [&](float x, float target) {
            if (x < target) return x + (target - x) * p.rgba.a * k;
            if (x > target) return x - (x - target) * p.rgba.a * k;
            return x;
        };
        return keepAlpha(towards(t.r, p.rgba.r), towards(t.g, p.rgba.g), towards(t.b, p.rgba.b));
    }
    case Shader::ParticleAfterimage: {
        if (t.a * p.alpha <= 0) return discarded();
        // Intensity has no part in this rule: the colour's own alpha w sets the mix, and s then
        // scales all four channels. For an opaque texel, a colour alpha of 128 and Alpha 0.5, the
        // resulting alpha is (0.498 + 0.502 x 0.502) x 0.5, about 0.375.
        const float s = t.a * p.alpha;
        const float w = p.rgba.a;
        return Out{{mixf(t.r, p.rgba.r, w) * s, mixf(t.g, p.rgba.g, w) * s, mixf(t.b, p.rgba.b, w) * s,
                    mixf(t.a, p.rgba.a, w) * s},
                   false};
    }
    case Shader::ColorShilhouetteimage:
        if (t.a <= 0) return discarded();
        // The texel decides just whether something is drawn. A half transparent texel takes the
        // colour's alpha too, so with alpha 255 it comes out opaque.
        return Out{p.rgba, false};
    case Shader::AlphaMask:
        // The mask cuts: where it is clear the fragment is dropped and the background stays.
        // Intensity is not read.
        if (t.a <= 0 || !p.maskOpaque) return discarded();
        return Out{t, false};
    case Shader::Default:
        if (t.a <= 0) return discarded();
        return Out{t, false};
    default:
        // Kinds that read neighbouring or moved texels, such as Blur and Mosaic, cannot be worked
        // out from the single texel t; their tests compute the expected colours themselves.
        // Reaching this point marks the test as failed but lets it go on.
        ADD_FAILURE() << "no colour rule for kind " << kind;
        return Out{t, false};
    }
}

GLubyte toByte(float x) {
    // The clamp has to come before the cast. A channel of -0.05 would round to -13 and wrap to 243
    // as a byte, turning a dark line bright.
    return static_cast<GLubyte>(std::lround(clamp01(x) * 255));
}

// The texel a pass keeps of a fragment drawn with premultiplied blending into transparent black.
RGBA storedInPass(const Out& o) {
    if (o.discarded) return RGBA{};
    // Going through bytes repeats the rounding between passes: 0.5 becomes 128 / 255, about 0.502,
    // and the next rule has to start from that value for long chains to stay within the tolerance.
    Color4B c(toByte(o.c.r), toByte(o.c.g), toByte(o.c.b), toByte(o.c.a));
    return fromBytes(c);
}

// The window pixel when the fragment is drawn with premultiplied blending over the background.
Color4B onScreen(const Out& o, Color4B background) {
    RGBA bg = fromBytes(background);
    if (o.discarded) return background;
    // Clamped before blending, since a negative channel would otherwise take light away from the
    // background.
    RGBA c{clamp01(o.c.r), clamp01(o.c.g), clamp01(o.c.b), clamp01(o.c.a)};
    // Colours are premultiplied, so the source is added whole and just the background is scaled.
    // (100, 50, 20, 128) over the background (40, 80, 120) gives red 100 + 40 x 127 / 255, about
    // 120, and in all (120, 90, 80).
    return Color4B(toByte(c.r + bg.r * (1 - c.a)), toByte(c.g + bg.g * (1 - c.a)), toByte(c.b + bg.b * (1 - c.a)),
                   255);
}

::testing::AssertionResult within2(Color4B actual, Color4B expected) {
    // The bytes are promoted to int before the subtraction, so a difference may be negative and
    // abs works on it. Alpha is left out of the comparison.
    if (std::abs(actual.r - expected.r) <= 2 && std::abs(actual.g - expected.g) <= 2 &&
        std::abs(actual.b - expected.b) <= 2)
        return ::testing::AssertionSuccess();
    // The casts to int make the message show numbers; a GLubyte sent to the stream would print as
    // a character.
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                         << int(actual.b) << "), expected (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ")";
}

// ---------------------------------------------------------------- pictures and drawing

const Color4B kBackground(40, 80, 120, 255);

// A w x h picture (premultiplied colours) whose colour at (x, y), y up, is f(x, y).
Texture2D* picture(int w, int h, const std::function<Color4B(int, int)>& f) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            // Flips the rows so that f can use the window's direction: with h = 8 the first stored
            // row asks for y = 7.
            Color4B c = f(x, h - 1 - row); // rows run top to bottom
            unsigned char* p = &px[(static_cast<size_t>(row) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    auto* t = new Texture2D();
    t->initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, w, h,
                    Size(static_cast<float>(w), static_cast<float>(h)));
    // Declares the colours as premultiplied without changing them, so f has to return them that
    // way: no channel above its alpha.
    t->setPremultipliedAlpha(true);
    // Nearest sampling. Linear filtering would blend texels at colour borders and spoil
    // comparisons of single pixels.
    t->setAliasTexParameters();
    // The caller does not own the texture; it has to be retained, by a sprite for example, to
    // outlive the pool's next clearing.
    t->autorelease();
    return t;
}

// A picture sprite at the origin with a chain of the picture's size over it.
class FilterChainGL : public ::testing::Test {
protected:
    void SetUp() override {
        parent = Node::create();
        // No scene holds this node, so the fixture keeps its own reference until TearDown.
        parent->retain();
    }
    // Tests with several cases also call this by hand, followed by SetUp and makeChain, to start
    // each case with a fresh node and chain. The member is not cleared here, so makeChain must run
    // before chain is used again. The safe macro covers a test that ends before it made a chain.
    void TearDown() override {
        CC_SAFE_RELEASE(chain);
        parent->release();
    }

    RenderTextureCtrl* makeChain(Texture2D* texture) {
        sprite = Sprite::createWithTexture(texture);
        // With the anchor at the lower left corner, texel (x, y) of the picture lands on window
        // pixel (x, y), which the tests count on when they read the frame.
        sprite->setAnchorPoint(Vec2::ZERO);
        parent->addChild(sprite);
        chain = RenderTextureCtrl::create(sprite, texture->getContentSize(), 0);
        // Kept over many frames by this reference; TearDown gives it back.
        chain->retain();
        return chain;
    }

    // Steps the chain and draws the frame; the window's pixels after the last frame.
    rimo_test::Frame draw(int frames = 1, float dt = 0.125f) {
        Renderer* renderer = Renderer::getInstance();
        for (int i = 0; i < frames; ++i) {
            rimo_test::beginFrame(Color4F(kBackground));
            Mat4 view = Mat4::IDENTITY;
            // The chain is stepped before the node is visited, so the frame shows the state after
            // the step: with dt 0.125 a fade of 0.5 s is a quarter done in its first frame.
            chain->update(dt, &view, nullptr);
            // The dirty flag makes the nodes work out their transforms anew in this visit, which
            // starts from the identity here and not from a scene.
            parent->visit(renderer, Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
            renderer->render();
        }
        return rimo_test::readFrame();
    }

    Node* parent = nullptr;
    Sprite* sprite = nullptr;
    RenderTextureCtrl* chain = nullptr;
};

// Two opaque colours, one that blends with the background, and an empty one, for which the rules
// that test alpha discard the fragment and the plain background is expected.
const Color4B kInputs[] = {
    Color4B(200, 100, 50, 255),
    Color4B(30, 180, 240, 255),
    Color4B(100, 50, 20, 128), // premultiplied, half transparent
    Color4B(0, 0, 0, 0),
};

} // namespace

// ---------------------------------------------------------------- one effect

TEST_F(FilterChainGL, EveryColourEffectGivesItsRuleForEachInputAndIntensity) {
    REQUIRE_VIEW();
    struct Case {
        Shader::ShaderKind kind;
        float intensity;
    };
    // The last three kinds stand at intensity 0 on purpose: their rules do not read it, so the
    // effect has to show all the same. Scan lines and the mask kinds need more than a flat colour
    // and have tests of their own.
    const Case cases[] = {
        {Shader::Noisy, 0.5f},           {Shader::Noisy, 1},
        {Shader::ColorGray, 0.5f},       {Shader::ColorGray, 1},
        {Shader::ColorSepia, 1},         {Shader::ColorSepia, 0.25f},
        {Shader::ColorNega, 1},          {Shader::ColorNega, 0.5f},
        {Shader::ColorGameBoy, 1},       {Shader::ColorGameBoy, 0.5f},
        {Shader::ColorDark, 0.75f},      {Shader::ColorSolidColor, 0.5f},
        {Shader::ColorRgba, 0.5f},       {Shader::ColorRgba, 1},
        {Shader::ParticleAfterimage, 0}, {Shader::ColorShilhouetteimage, 0},
        {Shader::Default, 0},
    };
    for (const Case& c : cases) {
        for (Color4B input : kInputs) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.intensity) + ", input (" +
                         std::to_string(input.r) + ", " + std::to_string(input.g) + ", " +
                         std::to_string(input.b) + ", " + std::to_string(input.a) + ")");
            TearDown();
            SetUp();
            makeChain(picture(8, 8, [&](int, int) { return input; }));
            // Zero seconds bring the intensity to its value at the first update, even though the
            // step drawn below is 0 s long.
            Shader* shader = chain->addShader(c.kind, c.intensity, 0);
            ASSERT_NE(shader, nullptr);
            Params p;
            p.intensity = c.intensity;
            if (c.kind == Shader::ColorRgba) {
                // Each colour is set on the shader and in the parameters alike; the rule can
                // predict the pixel only while the two agree.
                shader->setShaderRgbaColor(Color4B(255, 255, 0, 200));
                p.rgba = fromBytes(Color4B(255, 255, 0, 200));
            } else if (c.kind == Shader::ParticleAfterimage) {
                shader->setShaderRgbaColor(Color4B(255, 0, 0, 128));
                shader->setShaderAlpha(0.5f);
                p.rgba = fromBytes(Color4B(255, 0, 0, 128));
                p.alpha = 0.5f;
            } else if (c.kind == Shader::ColorShilhouetteimage) {
                shader->setShaderRgbaColor(Color4B(0, 255, 0, 255));
                p.rgba = fromBytes(Color4B(0, 255, 0, 255));
            } else if (c.kind == Shader::ColorSolidColor) {
                shader->setShaderSolidColor(Color3B(0, 0, 255));
                p.solid = RGBA{0, 0, 1, 1};
            }
            // A step of 0 s keeps the noise's clock at 0, where its noise is 0.
            rimo_test::Frame f = draw(1, 0.0f);
            // The picture has one colour throughout, so a single pixel away from the edges stands
            // for all of them.
            Color4B expected = onScreen(applyRule(c.kind, fromBytes(input), p), kBackground);
            EXPECT_TRUE(within2(f.at(4, 4), expected));
        }
    }
}

TEST_F(FilterChainGL, MaskEffectsKeepOrCutWhereTheMaskIsOpaque) {
    REQUIRE_VIEW();
    // The mask is opaque on the left half only.
    Texture2D* mask = picture(8, 8, [](int x, int) { return x < 4 ? Color4B(0, 0, 0, 255) : Color4B(0, 0, 0, 0); });
    for (Shader::ShaderKind kind : {Shader::ColorDarkMask, Shader::AlphaMask}) {
        for (Color4B input : kInputs) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", input alpha " + std::to_string(input.a));
            TearDown();
            SetUp();
            makeChain(picture(8, 8, [&](int, int) { return input; }));
            Shader* shader = chain->addShader(kind, 0.75f, 0);
            shader->setMaskTexture(mask);
            rimo_test::Frame f = draw();
            Params p;
            p.intensity = 0.75f;
            p.maskOpaque = true;
            // Column 1 lies under the opaque half of the mask and column 6 under the clear half,
            // both away from the border at column 4. On the clear side ColorDarkMask leaves a
            // quarter of the colour, 200 becoming 50, while AlphaMask shows the background.
            EXPECT_TRUE(within2(f.at(1, 4), onScreen(applyRule(kind, fromBytes(input), p), kBackground)));
            p.maskOpaque = false;
            EXPECT_TRUE(within2(f.at(6, 4), onScreen(applyRule(kind, fromBytes(input), p), kBackground)));
        }
    }
}

TEST_F(FilterChainGL, ScanLinesDarkenEachRowByTheRowAndTheClock) {
    REQUIRE_VIEW();
    const Color4B input(200, 150, 100, 255);
    makeChain(picture(16, 16, [&](int, int) { return input; }));
    chain->addShader(Shader::CRTMonitor, 0.8f, 0);
    // Three steps of 0.125 s bring the shader's clock to 0.375, the time given to the rule below.
    rimo_test::Frame f = draw(3, 0.125f);
    for (int y = 0; y < 16; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        Params p;
        p.intensity = 0.8f;
        p.time = 0.375f;
        // The rule needs the centre of the row: row 0 of 16 lies at 0.5 / 16 = 0.03125. The lines
        // are fine enough that using the row's edge would give other depths.
        p.uvY = (y + 0.5f) / 16;
        EXPECT_TRUE(within2(f.at(7, y), onScreen(applyRule(Shader::CRTMonitor, fromBytes(input), p), kBackground)));
    }
}

TEST_F(FilterChainGL, NoiseIsGreyAndOpaqueOverEveryDrawnTexel) {
    REQUIRE_VIEW();
    // The right half is nearly transparent. The background has three different channels, so it
    // would break the grey checks wherever the noise failed to become opaque.
    makeChain(picture(16, 16, [](int x, int) { return x < 8 ? Color4B(200, 40, 40, 255) : Color4B(10, 5, 2, 20); }));
    chain->addShader(Shader::Noisy, 1, 0);
    rimo_test::Frame f = draw(2, 0.3f);
    int distinct = 0;
    Color4B first = f.at(0, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            Color4B c = f.at(x, y);
            EXPECT_NEAR(c.r, c.g, 1) << x << "," << y;
            EXPECT_NEAR(c.g, c.b, 1) << x << "," << y;
            // Counts the pixels whose red differs from the first one's; more than 16 of the 256
            // have to.
            distinct += c.r != first.r;
        }
    }
    EXPECT_GT(distinct, 16); // noise, not one flat grey
}

TEST_F(FilterChainGL, BlurAveragesTheNeighbourhoodByItsWeights) {
    REQUIRE_VIEW();
    const int w = 16;
    auto colour = [](int x, int) { return x < 8 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255); };
    makeChain(picture(w, w, colour));
    chain->addShader(Shader::Blur, 1, 0);
    rimo_test::Frame f = draw();
    // Radius 5 and 5 samples: whole-texel offsets -5 .. 4 on both axes, weights (5 - |x|)(5 - |y|).
    for (int x = 0; x < w; ++x) {
        SCOPED_TRACE("column " + std::to_string(x));
        float r = 0, b = 0, total = 0;
        for (int dx = -5; dx < 5; ++dx) {
            for (int dy = -5; dy < 5; ++dy) {
                float weight = static_cast<float>((5 - std::abs(dx)) * (5 - std::abs(dy)));
                // Neighbours beyond the picture repeat its edge column. Rows do not matter, as the
                // colour depends on x alone.
                Color4B s = colour(std::min(w - 1, std::max(0, x + dx)), 0);
                r += s.r * weight, b += s.b * weight, total += weight;
            }
        }
        // The weights add up to 25 x 25 = 625. At column 8 the offsets -4 to -1 reach the red half
        // with 1 + 2 + 3 + 4 = 10 of 25 shares, so red is 255 x 10 / 25 = 102 and blue 153.
        Color4B expected(static_cast<GLubyte>(std::lround(r / total)), 0, static_cast<GLubyte>(std::lround(b / total)),
                         255);
        EXPECT_TRUE(within2(f.at(x, 8), expected));
    }
}

TEST_F(FilterChainGL, MosaicShowsOneTexelPerBlock) {
    REQUIRE_VIEW();
    const Color4B a(250, 200, 0, 255), b(0, 60, 200, 255);
    // Colour changes away from the block edges, so a sample on an edge reads the same either side.
    auto colour = [&](int x, int) { return x < 13 || x >= 33 ? a : b; };
    for (float intensity : {1.0f, 0.5f}) {
        SCOPED_TRACE("intensity " + std::to_string(intensity));
        TearDown();
        SetUp();
        makeChain(picture(40, 40, colour));
        chain->addShader(Shader::Mosaic, intensity, 0);
        rimo_test::Frame f = draw();
        // Intensity scales the size of the blocks, not the strength of a mix: 10 texels at
        // intensity 1, 5 at 0.5.
        const float level = 10 * intensity;
        for (int x = 0; x < 40; ++x) {
            // A column whose block index is a whole number plus a half rounds either way on the GPU.
            const float block = (x + 0.5f) / level + 0.5f;
            // At level 5, column 2 gives 2.5 / 5 + 0.5 = 1 exactly, where a tiny rounding
            // difference picks another block, so such columns are passed over.
            if (std::fabs(block - std::round(block)) < 1e-3f) continue;
            // Blocks are centred on the multiples of the level: at level 10, columns 5 to 14 give
            // a block of 1 and show texel 10. The last columns ask for texel 40, which the next
            // line holds at 39.
            int sample = static_cast<int>(static_cast<int>(block) * level);
            EXPECT_TRUE(within2(f.at(x, 20), colour(std::min(39, sample), 0))) << "column " << x;
        }
    }
}

TEST_F(FilterChainGL, ChromaticAberrationShiftsRedRightAndBlueLeft) {
    REQUIRE_VIEW();
    auto colour = [](int x, int) {
        return Color4B(static_cast<GLubyte>(x * 7), 128, static_cast<GLubyte>(255 - x * 7), 255);
    };
    makeChain(picture(32, 8, colour));
    chain->addShader(Shader::ColorChromaticAberration, 0.6f, 0);
    rimo_test::Frame f = draw();
    for (int x = 0; x < 32; ++x) {
        // The default shift of 5 texels times 0.6 is 3. Column 10 takes red from column 7, which
        // is 49, and blue from column 13, which is 164; green stays. At the sides the edge column
        // is repeated.
        Color4B expected(colour(std::max(0, x - 3), 0).r, 128, colour(std::min(31, x + 3), 0).b, 255);
        EXPECT_TRUE(within2(f.at(x, 4), expected)) << "column " << x;
    }
}

TEST_F(FilterChainGL, TextureRepeatRepeatsTheFirstTile) {
    REQUIRE_VIEW();
    auto colour = [](int x, int y) { return Color4B(static_cast<GLubyte>(x * 8), static_cast<GLubyte>(y * 8), 90, 255); };
    makeChain(picture(32, 32, colour));
    Shader* shader = chain->addShader(Shader::TextureRepeat, 1, 0);
    shader->setShaderTextureRepeat(Size(32, 32), Size(8, 8));
    rimo_test::Frame f = draw();
    // 3 and 8 share no factor, so the sampled rows and columns still meet each of the eight
    // positions within a tile.
    for (int y = 0; y < 32; y += 3) {
        for (int x = 0; x < 32; x += 3) {
            EXPECT_TRUE(within2(f.at(x, y), colour(x % 8, y % 8))) << x << "," << y;
        }
    }
}

TEST(FilterShaderGL, TextureRepeatWrapsWholeUnitsToZero) {
    REQUIRE_VIEW();
    // A coordinate of two or more whole units wraps to 0 (the start of the tile), not to one unit.
    Texture2D* texture = picture(32, 32, [](int x, int) { return Color4B(static_cast<GLubyte>(x * 8), 0, 0, 255); });
    Shader* shader = Shader::create(Size(32, 32), Shader::TextureRepeat);
    shader->setShaderTextureRepeat(Size(32, 32), Size(8, 8)); // unit 0.25
    struct Case {
        float u;
        int column;
    };
    // With a unit of 0.25, u = 0.2 stays as it is and reads texel 0.2 x 32 = 6.4, column 6. For
    // 0.6 two units are taken off and 0.1 x 32 = 3.2 reads column 3. The three whole multiples
    // have to give column 0.
    for (Case c : {Case{0.2f, 6}, Case{0.25f, 0}, Case{0.5f, 0}, Case{0.75f, 0}, Case{0.6f, 3}}) {
        SCOPED_TRACE("u " + std::to_string(c.u));
        rimo_test::beginFrame();
        V3F_C4B_T2F_Quad q;
        q.bl.vertices = Vec3(0, 0, 0);
        q.br.vertices = Vec3(8, 0, 0);
        q.tl.vertices = Vec3(0, 8, 0);
        q.tr.vertices = Vec3(8, 8, 0);
        // All four corners share one coordinate, so the whole quad samples a single point and the
        // pixel read does not depend on interpolation.
        q.bl.texCoords = q.br.texCoords = q.tl.texCoords = q.tr.texCoords = Tex2F(c.u, 0.1f);
        q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = Color4B::WHITE;
        QuadCommand cmd;
        cmd.init(0, texture, shader->getProgramState(), BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY, 0);
        // The renderer keeps a pointer to the command, and the command one to the quad, so both
        // have to stay alive until render returns.
        Renderer::getInstance()->addCommand(&cmd);
        Renderer::getInstance()->render();
        EXPECT_TRUE(within2(rimo_test::readFrame().at(4, 4), Color4B(static_cast<GLubyte>(c.column * 8), 0, 0, 255)));
    }
}

// ---------------------------------------------------------------- chains, fades, failures

TEST_F(FilterChainGL, AChainWithoutEffectsShowsItsSourceUnchanged) {
    REQUIRE_VIEW();
    makeChain(picture(8, 8, [](int x, int) { return x < 4 ? Color4B(10, 200, 30, 255) : Color4B(100, 50, 20, 128); }));
    rimo_test::Frame f = draw();
    EXPECT_TRUE(within2(f.at(1, 1), Color4B(10, 200, 30, 255)));
    // The half transparent side must be blended just once, giving (120, 90, 80). Multiplying by
    // alpha a second time on the way through the chain would bring red down to about 70.
    EXPECT_TRUE(within2(f.at(6, 1), onScreen(Out{fromBytes(Color4B(100, 50, 20, 128)), false}, kBackground)));
}

TEST_F(FilterChainGL, ChainsOfTwoAndThreeEffectsComposeTheSingleResults) {
    REQUIRE_VIEW();
    struct Step {
        Shader::ShaderKind kind;
        float intensity;
    };
    // The first two chains hold the same effects in both orders and, apart from rounding, come to
    // the same colour, because the grey weights add up to 1.
    const std::vector<std::vector<Step>> chains = {
        {{Shader::ColorGray, 1}, {Shader::ColorNega, 1}},
        {{Shader::ColorNega, 1}, {Shader::ColorGray, 1}},
        {{Shader::ColorSepia, 0.5f}, {Shader::ColorDark, 0.5f}, {Shader::ColorNega, 0.75f}},
        {{Shader::ColorGameBoy, 1}, {Shader::ColorSolidColor, 0.25f}, {Shader::ColorGray, 0.5f}},
    };
    for (size_t i = 0; i < chains.size(); ++i) {
        for (Color4B input : kInputs) {
            SCOPED_TRACE("chain " + std::to_string(i) + ", input alpha " + std::to_string(input.a));
            TearDown();
            SetUp();
            makeChain(picture(8, 8, [&](int, int) { return input; }));
            for (const Step& s : chains[i])
                chain->addShader(s.kind, s.intensity, 0);
            rimo_test::Frame f = draw();
            RGBA t = fromBytes(input);
            Out o{t, false};
            // Follows the chain pass by pass: each result is rounded as a pass would keep it and
            // becomes the next texel. The last result is blended onto the window from o, without
            // that rounding. An empty input is discarded by each effect in turn and ends as
            // background.
            for (size_t k = 0; k < chains[i].size(); ++k) {
                Params p;
                p.intensity = chains[i][k].intensity;
                o = applyRule(chains[i][k].kind, t, p);
                t = storedInPass(o); // what the next pass captures
            }
            EXPECT_TRUE(within2(f.at(4, 4), onScreen(o, kBackground)));
        }
    }
}

TEST_F(FilterChainGL, AFadeReachesItsValueOnTheFrameItsSecondsEnd) {
    REQUIRE_VIEW();
    const Color4B input(240, 160, 80, 255);
    makeChain(picture(8, 8, [&](int, int) { return input; }));
    chain->addShader(Shader::ColorDark, 1, 0.5f);
    // Steps of 1/8 s: 1/4, 1/2, 3/4 of the way, then there on the fourth frame, and staying.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1, 1};
    for (float k : expected) {
        SCOPED_TRACE("intensity " + std::to_string(k));
        rimo_test::Frame f = draw(1, 0.125f);
        Params p;
        p.intensity = k;
        // Red goes 180, 120, 60, 0 and stays at 0. The alpha is kept, so the end is black and not
        // the background.
        EXPECT_TRUE(within2(f.at(4, 4), onScreen(applyRule(Shader::ColorDark, fromBytes(input), p), kBackground)));
    }
}

TEST_F(FilterChainGL, RemovingAnEffectMidFadeLeavesTheOthersWorkingOnTheSource) {
    REQUIRE_VIEW();
    const Color4B input(240, 160, 80, 255);
    makeChain(picture(8, 8, [&](int, int) { return input; }));
    Shader* dark = chain->addShader(Shader::ColorDark, 1, 1);
    chain->addShader(Shader::ColorNega, 1, 0);
    draw(2, 0.125f); // the darkness is a quarter of the way
    chain->removeShader(dark);
    EXPECT_EQ(chain->getShaderList()->count(), 1);
    // One effect is left with two render textures, so the removed effect's pass has to go along
    // with it.
    EXPECT_EQ(chain->getRenderTextureList()->count(), 2);
    rimo_test::Frame f = draw();
    // The defaults stand for full intensity. The inverse of (240, 160, 80) is (15, 95, 175); a
    // darkness still at work before it would give a brighter red than 15.
    Params p;
    EXPECT_TRUE(within2(f.at(4, 4), onScreen(applyRule(Shader::ColorNega, fromBytes(input), p), kBackground)));
}

TEST_F(FilterChainGL, RemovingEveryEffectLeavesAReusedChainUnfiltered) {
    REQUIRE_VIEW();
    const Color4B input(240, 160, 80, 255);
    makeChain(picture(8, 8, [&](int, int) { return input; }));
    chain->addShader(Shader::ColorNega, 1, 0);
    chain->addShader(Shader::ColorGray, 1, 0);
    draw();
    chain->removeShaderAll();
    // The owner places the first pass again, as a layer that comes back does.
    parent->addChild(chain->getFirstRenderTexture());
    rimo_test::Frame f = draw();
    EXPECT_TRUE(within2(f.at(4, 4), input));
}

TEST_F(FilterChainGL, AnEffectWhoseProgramFailsIsReportedOnceAndTheNodeIsDrawnWithoutIt) {
    REQUIRE_VIEW();
    std::vector<std::string> lines;
    rimo::data::setLogSink([&](const char* line) { lines.push_back(line); });
    rimo::ShaderProgramCache::setFragmentSourceOverride(Shader::ColorGray, "void main() { this is not GLSL }");
    const Color4B input(240, 160, 80, 255);
    makeChain(picture(8, 8, [&](int, int) { return input; }));
    chain->addShader(Shader::ColorGray, 1, 0);
    rimo_test::Frame first = draw();
    // The second frame shows that the failure is reported once and not again with each draw.
    rimo_test::Frame second = draw();
    rimo::ShaderProgramCache::setFragmentSourceOverride(Shader::ColorGray, "");
    // The sink writes to a local vector, so it is taken off before the assertions: a failing
    // ASSERT_EQ leaves the test at once, and a later log line would reach a vector that is gone.
    rimo::data::setLogSink(nullptr);
    EXPECT_TRUE(within2(first.at(4, 4), input));
    EXPECT_TRUE(within2(second.at(4, 4), input));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("filter effect 4"), std::string::npos);
}

TEST_F(FilterChainGL, TwoEffectsOfOneKindKeepTheirOwnIntensities) {
    REQUIRE_VIEW();
    const Color4B input(240, 160, 80, 255);
    makeChain(picture(8, 8, [&](int, int) { return input; }));
    chain->addShader(Shader::ColorDark, 0.5f, 0);
    chain->addShader(Shader::ColorDark, 0.25f, 0);
    rimo_test::Frame f = draw();
    Params half, quarter;
    half.intensity = 0.5f;
    quarter.intensity = 0.25f;
    // 240 x 0.5 = 120, then 120 x 0.75 = 90. If the two effects shared one intensity, red would be
    // 60 or 135 instead.
    Out o = applyRule(Shader::ColorDark, storedInPass(applyRule(Shader::ColorDark, fromBytes(input), half)), quarter);
    EXPECT_TRUE(within2(f.at(4, 4), onScreen(o, kBackground)));
}
