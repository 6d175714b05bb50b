#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gl/GLTestView.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/GroupCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/Texture2D.h"
#include "renderer/TrianglesCommand.h"

using namespace cocos2d;
using rimo_test::near;

namespace {
V3F_C4B_T2F_Quad quadAt(float x, float y, float w, float h, Color4B color = Color4B::WHITE) {
    V3F_C4B_T2F_Quad q;
    q.bl.vertices = Vec3(x, y, 0);
    q.br.vertices = Vec3(x + w, y, 0);
    q.tl.vertices = Vec3(x, y + h, 0);
    q.tr.vertices = Vec3(x + w, y + h, 0);
    q.bl.texCoords = Tex2F(0, 1);
    q.br.texCoords = Tex2F(1, 1);
    q.tl.texCoords = Tex2F(0, 0);
    q.tr.texCoords = Tex2F(1, 0);
    q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = color;
    return q;
}

GLProgramState* spriteState() {
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}
} // namespace

TEST(RendererGL, QuadsOfOneTextureDrawInOneCallAndLandWhereTheModelViewPutsThem) {
    REQUIRE_VIEW();
    rimo_test::beginFrame();
    Texture2D* red = rimo_test::solidTexture(Color4B(255, 0, 0, 255));
    std::vector<V3F_C4B_T2F_Quad> quads;
    for (int i = 0; i < 10; ++i)
        quads.push_back(quadAt(0, 0, 8, 8));
    std::vector<QuadCommand> cmds(quads.size());
    Renderer* r = Renderer::getInstance();
    for (size_t i = 0; i < quads.size(); ++i) {
        Mat4 mv;
        Mat4::createTranslation(10.0f + 12.0f * i, 20.0f, 0.0f, &mv);
        cmds[i].init(0, red, spriteState(), BlendFunc::ALPHA_NON_PREMULTIPLIED, &quads[i], 1, mv, 0);
        r->addCommand(&cmds[i]);
    }
    r->render();
    EXPECT_EQ(r->getDrawnBatches(), 1);
    rimo_test::Frame f = rimo_test::readFrame();
    EXPECT_TRUE(near(f.at(14, 24), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(f.at(14 + 12 * 9, 24), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(f.at(20, 24), Color4B(0, 0, 0, 255))); // the gap between two quads
    EXPECT_TRUE(near(f.at(14, 40), Color4B(0, 0, 0, 255)));
}

// Quads take indices the renderer keeps in the GL; other triangles bring their own. Both kinds in one
// draw call, and flushes of either kind in turn within a frame, must each land in their place.
TEST(RendererGL, TrianglesAmongQuadsAndFlushesOfEitherKindDrawWhereTheyShould) {
    REQUIRE_VIEW();
    rimo_test::beginFrame();
    Texture2D* white = rimo_test::solidTexture(Color4B::WHITE);
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    // Squares 20 wide, 10 apart, from x 10; the last one is moved up to (10, 50).
    V3F_C4B_T2F_Quad quads[4] = {quadAt(10, 10, 20, 20, red), quadAt(70, 10, 20, 20, blue),
                                 quadAt(100, 10, 20, 20, green), quadAt(0, 0, 20, 20, blue)};
    // Two triangles over squares at x 40 and x 130: only the upper right half of each (br, tr, tl).
    V3F_C4B_T2F_Quad halves[2] = {quadAt(40, 10, 20, 20, green), quadAt(130, 10, 20, 20, red)};
    unsigned short upperRight[3] = {3, 2, 0}; // in quad order tl, bl, tr, br
    QuadCommand q[4];
    TrianglesCommand t[2];
    CustomCommand between[2];
    auto triangles = [&](V3F_C4B_T2F_Quad& quad) {
        TrianglesCommand::Triangles tri;
        tri.verts = &quad.tl;
        tri.vertCount = 4;
        tri.indices = upperRight;
        tri.indexCount = 3;
        return tri;
    };
    Mat4 moveUp;
    Mat4::createTranslation(10, 50, 0, &moveUp);
    const BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    q[0].init(0, white, spriteState(), blend, &quads[0], 1, Mat4::IDENTITY, 0);
    t[0].init(0, white, spriteState(), blend, triangles(halves[0]), Mat4::IDENTITY, 0);
    q[1].init(0, white, spriteState(), blend, &quads[1], 1, Mat4::IDENTITY, 0);
    between[0].init(0);
    q[2].init(0, white, spriteState(), blend, &quads[2], 1, Mat4::IDENTITY, 0);
    between[1].init(0);
    t[1].init(0, white, spriteState(), blend, triangles(halves[1]), Mat4::IDENTITY, 0);
    q[3].init(0, white, spriteState(), blend, &quads[3], 1, moveUp, 0);
    Renderer* r = Renderer::getInstance();
    for (RenderCommand* c : std::initializer_list<RenderCommand*>{&q[0], &t[0], &q[1], &between[0], &q[2],
                                                                  &between[1], &t[1], &q[3]})
        r->addCommand(c);
    r->render();
    EXPECT_EQ(r->getDrawnBatches(), 3); // one per flush: the custom commands part them

    const rimo_test::Frame f = rimo_test::readFrame();
    const Color4B black(0, 0, 0, 255);
    const struct {
        int x, y;
        Color4B expected;
    } probes[] = {
        {20, 20, red},   {35, 20, black}, {55, 25, green}, {45, 13, black}, {80, 20, blue},
        {110, 20, green}, {145, 25, red}, {135, 13, black}, {20, 60, blue}, {45, 60, black},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
        EXPECT_TRUE(near(f.at(p.x, p.y), p.expected));
    }
}

// Flushes go one after another into the same stream buffers; one that no longer fits starts them anew.
// Every flush must still draw its own vertices and indices: a full buffer's worth of quads, then quads
// and triangles that no longer fit behind them, then more behind those.
TEST(RendererGL, FlushesThatOutgrowTheStreamBuffersAllDraw) {
    REQUIRE_VIEW();
    rimo_test::beginFrame();
    Texture2D* white = rimo_test::solidTexture(Color4B::WHITE);
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), black(0, 0, 0, 255);
    const int nearlyFull = Renderer::VBO_SIZE / 4 - 100;
    // All but the last quad of the big flush lie off the view: the last one shows whether it was drawn.
    std::vector<V3F_C4B_T2F_Quad> big(static_cast<size_t>(nearlyFull), quadAt(-50, -50, 8, 8, green));
    big.back() = quadAt(10, 10, 20, 20, red);
    std::vector<V3F_C4B_T2F_Quad> second(200, quadAt(-50, -50, 8, 8, red));
    second.back() = quadAt(40, 10, 20, 20, green);
    V3F_C4B_T2F_Quad half = quadAt(70, 10, 20, 20, blue);
    unsigned short upperRight[3] = {3, 2, 0};
    V3F_C4B_T2F_Quad last = quadAt(100, 10, 20, 20, red);

    QuadCommand q[3];
    TrianglesCommand t;
    CustomCommand between[3];
    const BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    q[0].init(0, white, spriteState(), blend, big.data(), static_cast<ssize_t>(big.size()), Mat4::IDENTITY, 0);
    q[1].init(0, white, spriteState(), blend, second.data(), static_cast<ssize_t>(second.size()), Mat4::IDENTITY, 0);
    TrianglesCommand::Triangles tri;
    tri.verts = &half.tl;
    tri.vertCount = 4;
    tri.indices = upperRight;
    tri.indexCount = 3;
    t.init(0, white, spriteState(), blend, tri, Mat4::IDENTITY, 0);
    q[2].init(0, white, spriteState(), blend, &last, 1, Mat4::IDENTITY, 0);
    for (CustomCommand& c : between) c.init(0);
    Renderer* r = Renderer::getInstance();
    // Two frames: the second starts where the first left the buffers.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        rimo_test::beginFrame();
        for (RenderCommand* c : std::initializer_list<RenderCommand*>{&q[0], &between[0], &q[1], &t, &between[1],
                                                                      &q[2], &between[2]})
            r->addCommand(c);
        r->render();
        EXPECT_EQ(r->getDrawnBatches(), 3);
        const rimo_test::Frame f = rimo_test::readFrame();
        const struct {
            int x, y;
            Color4B expected;
        } probes[] = {{20, 20, red}, {50, 20, green}, {85, 25, blue}, {75, 13, black}, {110, 20, red}};
        for (const auto& p : probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
            EXPECT_TRUE(near(f.at(p.x, p.y), p.expected));
        }
    }
}

TEST(RendererGL, GlobalZDecidesOrderThenArrival) {
    REQUIRE_VIEW();
    rimo_test::beginFrame();
    Texture2D* red = rimo_test::solidTexture(Color4B(255, 0, 0, 255));
    Texture2D* green = rimo_test::solidTexture(Color4B(0, 255, 0, 255));
    Texture2D* blue = rimo_test::solidTexture(Color4B(0, 0, 255, 255));
    V3F_C4B_T2F_Quad q[4] = {quadAt(10, 10, 20, 20), quadAt(10, 10, 20, 20), quadAt(40, 10, 20, 20),
                             quadAt(40, 10, 20, 20)};
    QuadCommand c[4];
    Renderer* r = Renderer::getInstance();
    // Left square: blue at z 1 is queued first but drawn over red at z -1.
    c[0].init(1, blue, spriteState(), BlendFunc::DISABLE, &q[0], 1, Mat4::IDENTITY, 0);
    c[1].init(-1, red, spriteState(), BlendFunc::DISABLE, &q[1], 1, Mat4::IDENTITY, 0);
    // Right square: equal z, the later one wins.
    c[2].init(0, red, spriteState(), BlendFunc::DISABLE, &q[2], 1, Mat4::IDENTITY, 0);
    c[3].init(0, green, spriteState(), BlendFunc::DISABLE, &q[3], 1, Mat4::IDENTITY, 0);
    for (auto& cmd : c)
        r->addCommand(&cmd);
    r->render();
    rimo_test::Frame f = rimo_test::readFrame();
    EXPECT_TRUE(near(f.at(20, 20), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(near(f.at(50, 20), Color4B(0, 255, 0, 255)));
    EXPECT_EQ(r->getQueuedCommandCount(), 0);
}

TEST(RendererGL, CustomAndGroupCommandsRunAtTheirPlace) {
    REQUIRE_VIEW();
    rimo_test::beginFrame();
    std::vector<std::string> order;
    CustomCommand a, b, inner;
    GroupCommand group;
    a.init(0);
    a.func = [&] { order.push_back("a"); };
    b.init(5);
    b.func = [&] { order.push_back("b"); };
    inner.init(100);
    inner.func = [&] { order.push_back("inner"); };
    group.init(2);
    Renderer* r = Renderer::getInstance();
    r->addCommand(&b);
    r->addCommand(&group);
    r->pushGroup(group.getRenderQueueID());
    r->addCommand(&inner);
    r->popGroup();
    r->addCommand(&a);
    r->render();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "inner", "b"}));
}

TEST(RendererGL, ProgramStateUniformsReachTheShader) {
    REQUIRE_VIEW();
    rimo_test::beginFrame();
    const char* frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_tint;
void main() { gl_FragColor = u_tint * texture2D(CC_Texture0, v_texCoord).a; }
)";
    std::string vert;
    ASSERT_TRUE(GLProgramCache::getBuiltinSources(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, &vert,
                                                  nullptr));
    GLProgram* program = GLProgram::createWithByteArrays(vert.c_str(), frag);
    ASSERT_NE(program, nullptr);
    ASSERT_FALSE(program->isBroken()) << program->getLastError();
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformVec4("u_tint", Vec4(0, 1, 1, 1));
    Texture2D* white = rimo_test::solidTexture(Color4B::WHITE);
    V3F_C4B_T2F_Quad q = quadAt(10, 10, 20, 20);
    QuadCommand c;
    c.init(0, white, state, BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY, 0);
    Renderer::getInstance()->addCommand(&c);
    Renderer::getInstance()->render();
    EXPECT_TRUE(near(rimo_test::readFrame().at(20, 20), Color4B(0, 255, 255, 255)));
}

TEST(RendererGL, BrokenShaderIsReportedNotFatal) {
    REQUIRE_VIEW();
    auto* p = new GLProgram();
    EXPECT_FALSE(p->initWithByteArrays("void main() { gl_Position = nonsense; }", "void main() {}"));
    EXPECT_TRUE(p->isBroken());
    EXPECT_NE(p->getLastError().find("vertex"), std::string::npos);
    p->use(); // no effect, no crash
    EXPECT_EQ(p->getUniformLocation("CC_PMatrix"), -1);
    p->release();
}

TEST(RendererGL, TextureForgottenAfterUploadTakesUpdatesAgain) {
    REQUIRE_VIEW();
    const unsigned char px[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    auto* t = new Texture2D();
    ASSERT_TRUE(t->initWithData(px, sizeof(px), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    ASSERT_NE(t->getName(), 0u);
    t->releaseGLTexture(); // as after losing the context: the uploaded pixels are gone
    EXPECT_FALSE(t->isUploaded());
    const unsigned char green[4] = {0, 255, 0, 255};
    EXPECT_TRUE(t->updateWithData(green, 1, 1, 1, 1));
    const std::vector<unsigned char>& pending = t->getPendingData();
    ASSERT_EQ(pending.size(), 16u);
    EXPECT_EQ(pending[0], 0);           // blank, not the old pixels
    EXPECT_EQ(pending[3 * 4 + 1], 255); // the update
    t->release();
}

// After another texture unit was used (a program state's texture uniform), updating a texture that is
// still known to be bound on unit 0 must change that texture, not the one on the active unit.
TEST(RendererGL, TextureUpdateReachesItsTextureWhateverUnitIsActive) {
    REQUIRE_VIEW();
    const unsigned char red[4] = {255, 0, 0, 255};
    const unsigned char green[4] = {0, 255, 0, 255};
    auto* a = new Texture2D();
    auto* b = new Texture2D();
    ASSERT_TRUE(a->initWithData(red, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
    ASSERT_TRUE(b->initWithData(red, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
    const GLuint nameA = a->getName(), nameB = b->getName(); // uploaded first: that binds them too
    GL::bindTexture2DN(0, nameA);
    GL::bindTexture2DN(1, nameB);
    ASSERT_TRUE(a->updateWithData(green, 0, 0, 1, 1));

    auto pixelOf = [](Texture2D* t) {
        unsigned char px[4] = {0, 0, 0, 0};
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t->getName());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return Color4B(px[0], px[1], px[2], px[3]);
    };
    EXPECT_EQ(pixelOf(a), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixelOf(b), Color4B(255, 0, 0, 255));
    GL::invalidateStateCache();
    a->release();
    b->release();
}

// Whatever the renderer does to draw the first quad over a black screen cheaply, every picture stays the
// one blending gives: half-transparent red (premultiplied) over what lies under it.
TEST(RendererGL, TranslucentQuadsOverTheClearedScreenBlendWithWhatIsUnderThem) {
    REQUIRE_VIEW();
    const Color4B halfRed(128, 0, 0, 128), halfBlue(0, 0, 128, 128);
    struct Case {
        const char* name;
        Color4F clear;
        bool greenFirst;                  // a custom command paints the screen green before the quads
        std::vector<V3F_C4B_T2F_Quad> reds; // one batch of red quads
        bool blueAfter;                   // then a blue quad of another texture over x 20..40
        std::vector<std::pair<int, Color4B>> want; // pixels on the row y = 15
    };
    V3F_C4B_T2F_Quad twisted = quadAt(10, 10, 20, 20);
    twisted.br = twisted.tl; // both triangles are the same one: it is drawn twice
    const std::vector<Case> cases = {
        {"two overlapping quads of one batch", Color4F(0, 0, 0, 1), false,
         {quadAt(10, 10, 20, 20), quadAt(20, 10, 20, 20)}, false,
         {{15, Color4B(128, 0, 0, 255)}, {25, Color4B(192, 0, 0, 255)}, {35, Color4B(128, 0, 0, 255)}}},
        {"a quad whose triangles overlap", Color4F(0, 0, 0, 1), false, {twisted}, false,
         {{12, Color4B(192, 0, 0, 255)}}},
        {"a quad over a grey clear", Color4F(0.5f, 0.5f, 0.5f, 1), false, {quadAt(10, 10, 20, 20)}, false,
         {{15, Color4B(192, 64, 64, 255)}, {50, Color4B(128, 128, 128, 255)}}},
        {"a quad over what a custom command drew", Color4F(0, 0, 0, 1), true, {quadAt(10, 10, 20, 20)}, false,
         {{15, Color4B(128, 128, 0, 255)}, {50, Color4B(0, 255, 0, 255)}}},
        {"a quad of another texture over the first", Color4F(0, 0, 0, 1), false, {quadAt(10, 10, 20, 20)}, true,
         {{15, Color4B(128, 0, 0, 255)}, {25, Color4B(64, 0, 128, 255)}, {35, Color4B(0, 0, 128, 255)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rimo_test::beginFrame(c.clear);
        Renderer* r = Renderer::getInstance();
        CustomCommand green;
        green.init(-1);
        green.func = [] {
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        };
        if (c.greenFirst) r->addCommand(&green);
        std::vector<V3F_C4B_T2F_Quad> reds = c.reds;
        QuadCommand red, blue;
        red.init(0, rimo_test::solidTexture(halfRed), spriteState(), BlendFunc::ALPHA_PREMULTIPLIED, reds.data(),
                 static_cast<ssize_t>(reds.size()), Mat4::IDENTITY, 0);
        r->addCommand(&red);
        V3F_C4B_T2F_Quad blueQuad = quadAt(20, 10, 20, 20);
        if (c.blueAfter) {
            blue.init(0, rimo_test::solidTexture(halfBlue), spriteState(), BlendFunc::ALPHA_PREMULTIPLIED,
                      &blueQuad, 1, Mat4::IDENTITY, 0);
            r->addCommand(&blue);
        }
        r->render();
        rimo_test::Frame f = rimo_test::readFrame();
        for (const auto& [x, color] : c.want) {
            const Color4B got = f.at(x, 15);
            EXPECT_TRUE(near(got, color, 2)) << "x " << x << ": " << int(got.r) << "," << int(got.g) << ","
                                             << int(got.b);
        }
    }
}
