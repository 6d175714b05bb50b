#include <gtest/gtest.h>

#include "animation/spritestudio/AnimePlayer.h"
#include "animation/spritestudio/SSPlayerControl.h"
#include "animation/spritestudio/SsEffectRender.h"
#include "animation/spritestudio/SsPlatform.h"
#include "animation/spritestudio/SsRender.h"
#include "engine/gl/GLTestView.h"
#include "src/animation/spritestudio/SsTestFiles.h"

using namespace rimo_test;
using cocos2d::Color4B;

namespace ss_render_gl_test {

class SsRenderGL : public ::testing::Test {
protected:
    void SetUp() override {
        ss::ResourceManager::getInstance()->removeAll();
        ss::initPlatform();
        writePng("red.png", 8, 8, 255, 0, 0);
        writePng("blue.png", 8, 8, 0, 0, 255);
    }
    void TearDown() override {
        if (node) node->release();
        ss::ResourceManager::getInstance()->removeAll();
    }

    // A host node at (80, 60) playing "pack/anime" of file at frame.
    ss::AnimePlayer& show(const SsbpWriter& file, int frame) {
        const std::string key = ss::ResourceManager::getInstance()->loadFile(writeBytes("draw.ssbp", file.build()));
        EXPECT_EQ(key, "draw");
        node = ss::SSPlayerControl::create();
        node->retain();
        ss::setupShaders(node);
        ss::AnimePlayer& player = *node->getAnimePlayer();
        EXPECT_TRUE(player.setDataSet(key));
        EXPECT_TRUE(player.play("pack/anime", 0, frame));
        player.setPaused(true);
        node->setPosition(80, 60);
        return player;
    }

    rimo_test::Frame render() {
        rimo_test::beginFrame();
        ss::drawStats() = ss::DrawStats();
        cocos2d::Renderer* renderer = cocos2d::Renderer::getInstance();
        node->draw(renderer, node->getNodeToWorldTransform(), 0);
        renderer->render();
        return rimo_test::readFrame();
    }

    ss::SSPlayerControl* node = nullptr;
};

} // namespace ss_render_gl_test
using namespace ss_render_gl_test;

TEST_F(SsRenderGL, TwoPartsDrawWhereTheFramePutsThem) {
    REQUIRE_VIEW();
    show(twoPartFile(), 5);
    rimo_test::Frame f = render();
    // Red stays at (-10, 0) from the node; blue is at 10 + 5 on frame 5. Each is 8 x 8 about its centre.
    EXPECT_TRUE(near(f.at(70, 60), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(f.at(67, 57), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(f.at(95, 60), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(near(f.at(98, 63), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(near(f.at(80, 60), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(f.at(90, 60), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(f.at(100, 60), Color4B(0, 0, 0, 255)));
    EXPECT_EQ(ss::drawStats().draws, 2);
    EXPECT_EQ(ss::drawStats().textureBinds, 2);

    // Frame 9 moves blue on; moving the node moves both.
    node->getAnimePlayer()->setPlayingFrame(9);
    node->setPosition(80, 30);
    f = render();
    EXPECT_TRUE(near(f.at(99, 30), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(near(f.at(70, 30), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(f.at(70, 60), Color4B(0, 0, 0, 255)));
}

TEST_F(SsRenderGL, PartsOfOneTextureAndBlendBindAndBlendOnce) {
    REQUIRE_VIEW();
    SsbpWriter w = twoPartFile();
    w.packs[0].animations[0].inits[2].cellIndex = 0;
    for (auto& frame : w.packs[0].animations[0].frames)
        frame[2].v.cellIndex = 0;
    show(w, 0);
    rimo_test::Frame f = render();
    EXPECT_TRUE(near(f.at(90, 60), Color4B(255, 0, 0, 255)));
    EXPECT_EQ(ss::drawStats().draws, 2);
    EXPECT_EQ(ss::drawStats().textureBinds, 1);
    EXPECT_EQ(ss::drawStats().blendChanges, 1);
}

TEST_F(SsRenderGL, PartColoursMixAddAndTint) {
    REQUIRE_VIEW();
    SsbpWriter w = twoPartFile();
    // Frame 0: blue mixed a quarter with green; frame 1: red plus a green added; frame 2: red with
    // a deformed corner (drawn as a fan) and the player's tint.
    SsbpWriter::Block mix = block(2, ss::kFlagPartsColor);
    mix.colorTarget = ss::kColorTargetWhole;
    mix.colorRate[0] = 0.25f;
    mix.color[0] = 0xFF00FF00;
    SsbpWriter::Block add = block(1, ss::kFlagPartsColor);
    add.colorTarget = ss::kColorTargetWhole;
    add.colorBlendType = 2;
    add.color[0] = 0xFF00FF00;
    SsbpWriter::Block deform = block(1, ss::kFlagVertexTransform);
    deform.deformCorners = ss::kCornerTopRight;
    deform.deform[1][0] = 4;
    auto& frames = w.packs[0].animations[0].frames;
    frames[0][2] = mix;
    frames[1][1] = add;
    frames[2][1] = deform;
    ss::AnimePlayer& player = show(w, 0);
    rimo_test::Frame f = render();
    EXPECT_TRUE(near(f.at(90, 60), Color4B(0, 64, 191, 255))) << int(f.at(90, 60).g) << " " << int(f.at(90, 60).b);
    player.setPlayingFrame(1);
    player.update(0);
    f = render();
    EXPECT_TRUE(near(f.at(70, 60), Color4B(255, 255, 0, 255)));
    player.setPlayingFrame(2);
    player.setPlayerColor(128, 255, 255);
    player.update(0);
    f = render();
    EXPECT_TRUE(near(f.at(70, 60), Color4B(128, 0, 0, 255)));
    EXPECT_TRUE(near(f.at(76, 62), Color4B(128, 0, 0, 255))); // the stretched top-right corner
    EXPECT_TRUE(near(f.at(76, 57), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(f.at(90, 60), Color4B(0, 0, 255, 255)));
}

// The sample game's windmill: the post stands under the node, the blades turn about the hub and sparks
// rise from it (the same way at every showing: the effect has a fixed seed).
TEST_F(SsRenderGL, TheSampleWindmillTurnsAndSparks) {
    REQUIRE_VIEW();
    const std::string path = std::string(RIMO_SOURCE_DIR) + "/examples/sample/anim/windmill.ssbp";
    ASSERT_EQ(ss::ResourceManager::getInstance()->loadFile(path), "windmill");
    node = ss::SSPlayerControl::create();
    node->retain();
    ss::setupShaders(node);
    ss::AnimePlayer& player = *node->getAnimePlayer();
    ASSERT_TRUE(player.setDataSet("windmill"));
    ASSERT_TRUE(player.play("windmill/turn"));
    node->setPosition(80, 20);
    for (int i = 0; i < 15; ++i)
        node->update(1.0f / 30);
    rimo_test::Frame f = render();
    EXPECT_TRUE(near(f.at(80, 40), Color4B(120, 80, 40, 255)));  // the post, 48 pixels high
    // After 15 frames the blades have turned 90 degrees: they stand upright above and below the hub.
    EXPECT_TRUE(near(f.at(80, 68 + 6), Color4B(230, 230, 240, 255)));
    EXPECT_TRUE(near(f.at(66, 68), Color4B(0, 0, 0, 255))); // where a blade was at frame 0
    EXPECT_GT(player.getPart("sparks")->effect->getDrawnCount(), 0);
}

// A mask part (drawn after the parts it cuts) keeps parts with mask influence off its opaque texels.
TEST_F(SsRenderGL, MaskPartsCutOnlyPartsWithMaskInfluence) {
    REQUIRE_VIEW();
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits == 0) GTEST_SKIP() << "the view has no stencil buffer";
    for (int influence : {1, 0}) {
        SCOPED_TRACE(influence);
        ss::ResourceManager::getInstance()->removeAll();
        SsbpWriter w = twoPartFile();
        SsbpWriter::Pack& pack = w.packs[0];
        // Part 1 (blue, twice as large) under part 2 (the red cell as a mask).
        pack.parts = {{"root", -1, 1}, {"blue", 0, 0, 0, "", "", influence}, {"mask", 0, 9}};
        ss::PartValues blue = partAt(1, 0, 0);
        blue.scaleX = blue.scaleY = 2;
        ss::PartValues mask = partAt(0, 0, 0);
        mask.maskThreshold = 255;
        pack.animations[0].inits = {partAt(-1, 0, 0), blue, mask};
        for (auto& frame : pack.animations[0].frames)
            frame = {block(0, 0), block(1, 0), block(2, 0)};
        show(w, 0);
        rimo_test::Frame f = render();
        const Color4B centre = influence ? Color4B(0, 0, 0, 255) : Color4B(0, 0, 255, 255);
        EXPECT_TRUE(near(f.at(80, 60), centre));
        EXPECT_TRUE(near(f.at(86, 60), Color4B(0, 0, 255, 255)));
        node->release();
        node = nullptr;
    }
}

// Reverse subtraction (alpha blend type 3) takes the part's colour off what is below; the next part of
// type 0 blends normally again. A local opacity key overrides the part's opacity.
TEST_F(SsRenderGL, BlendTypesAndLocalOpacity) {
    REQUIRE_VIEW();
    SsbpWriter w = twoPartFile();
    SsbpWriter::Pack& pack = w.packs[0];
    pack.parts = {{"root", -1, 1}, {"blue", 0, 0, 3}, {"red", 0, 0, 0}};
    ss::PartValues red = partAt(0, 10, 0);
    red.opacity = 128;
    red.localOpacity = 255;
    pack.animations[0].inits = {partAt(-1, 0, 0), partAt(1, -10, 0), red};
    for (auto& frame : pack.animations[0].frames)
        frame = {block(0, 0), block(1, 0), block(2, ss::kFlagLocalOpacity, red)};
    show(w, 0);
    rimo_test::beginFrame(cocos2d::Color4F(1, 1, 1, 1));
    cocos2d::Renderer* renderer = cocos2d::Renderer::getInstance();
    node->draw(renderer, node->getNodeToWorldTransform(), 0);
    renderer->render();
    rimo_test::Frame f = rimo_test::readFrame();
    EXPECT_TRUE(near(f.at(70, 60), Color4B(255, 255, 0, 255)));
    EXPECT_TRUE(near(f.at(90, 60), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(f.at(80, 60), Color4B(255, 255, 255, 255)));
}

// A mesh part bound to the player's space draws its triangles where its vertices say.
TEST_F(SsRenderGL, AMeshPartDrawsItsTriangles) {
    REQUIRE_VIEW();
    SsbpWriter w = twoPartFile();
    SsbpWriter::Pack& pack = w.packs[0];
    pack.parts = {{"root", -1, 1}, {"mesh", 0, 6}};
    pack.animations[0].inits = {partAt(-1, 0, 0), partAt(1, 0, 0)};
    SsbpWriter::Mesh mesh;
    mesh.bind = true;
    mesh.uvs = {0, 0, 1, 0, 0, 1};
    mesh.indices = {0, 1, 2};
    pack.animations[0].meshes[1] = mesh;
    for (auto& frame : pack.animations[0].frames) {
        SsbpWriter::Block b = block(1, 0);
        b.flags2 = ss::kFlag2MeshVertices;
        b.meshVertices = {0, 0, 0, 30, 0, 0, 0, 30, 0}; // a right triangle up and right of the node
        frame = {block(0, 0), b};
    }
    ss::AnimePlayer& player = show(w, 0);
    ASSERT_EQ(player.getParts()[1]->meshVertexCount, 3);
    rimo_test::Frame f = render();
    EXPECT_TRUE(near(f.at(85, 65), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(near(f.at(105, 85), Color4B(0, 0, 0, 255))); // beyond the hypotenuse
    EXPECT_TRUE(near(f.at(75, 55), Color4B(0, 0, 0, 255)));
    EXPECT_EQ(ss::drawStats().draws, 1);
}
