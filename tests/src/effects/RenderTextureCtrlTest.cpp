/*
 * Checks chains of render passes that draw a source node through a series of effects. A chain
 * starts with one pass that has no shader, and each effect added appends a pass carrying its own
 * shader. The chain's update then moves the effects forward in time, hides the source and leaves
 * the last pass showing. The tests call that update directly with a step in seconds and read the
 * passes, shaders and visibility afterwards. Node chains attach their passes to the source's
 * parent, whereas scene layer chains need a layer set first.
 */
#include <gtest/gtest.h>

#include "2d/Layer.h"
#include "2d/Sprite.h"
#include "effects/RenderTextureCtrl.h"
#include "base/AutoreleasePool.h"
#include "engine/support/RuntimeTest.h"

using namespace cocos2d;
using RenderPass = rimo::RenderTexture;
using rimo::RenderTextureCtrl;
using rimo::Shader;

namespace render_texture_ctrl_test {

// The sprite is the usual source and at first the parent's only child, so any further children a
// test counts are passes.
class RenderTextureCtrlTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        parent = Node::create();
        parent->retain();
        sprite = Sprite::create();
        // The parent holds the sprite from here on, so the fixture needs to retain only the
        // parent.
        parent->addChild(sprite);
    }
    void TearDown() override {
        parent->release();
        RuntimeTest::TearDown();
    }
    // Index 0 is the first pass and the effects follow in the order they were added. The cast is
    // unchecked and i must be below the list's count.
    RenderPass* pass(RenderTextureCtrl* chain, ssize_t i) {
        return static_cast<RenderPass*>(chain->getRenderTextureList()->getObjectAtIndex(i));
    }

    Node* parent = nullptr;
    Sprite* sprite = nullptr;
};

} // namespace render_texture_ctrl_test
using namespace render_texture_ctrl_test;

TEST_F(RenderTextureCtrlTest, NodeChainPlacesItsFirstPassBesideTheNodeAndHidesTheSourceAfterAFrame) {
    RenderTextureCtrl* chain = RenderTextureCtrl::create(sprite, Size(64.9f, 32), 7);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->getType(), RenderTextureCtrl::kTypeNode);
    RenderPass* first = chain->getFirstRenderTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), parent);
    EXPECT_EQ(first->getLocalZOrder(), 7);
    EXPECT_EQ(first->getPixelsWide(), 64); // whole pixels
    EXPECT_EQ(first->getPixelsHigh(), 32);
    EXPECT_FALSE(first->getSprite()->isVisible());
    Mat4 view;
    // The view moves the world by (-10, -20), so the pass's sprite has to sit at (10, 20) to
    // cancel that out.
    Mat4::createTranslation(-10, -20, 0, &view);
    chain->update(1.0f / 60, &view, nullptr);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_TRUE(first->getSprite()->isVisible());
    EXPECT_EQ(first->getSprite()->getPosition(), Vec2(10, 20)); // where the view's origin is
}

TEST_F(RenderTextureCtrlTest, EachEffectAddsAPassCarryingItsShaderAtTheLastPassesZ) {
    RenderTextureCtrl* chain = RenderTextureCtrl::create(sprite, Size(16, 16), 3);
    // The last two arguments are the intensity to reach and the seconds to get there. With 0
    // seconds gray is at 0.5 after the first frame, while dark, going to 1 in 1 s, is at 0.25
    // after a step of 0.25.
    Shader* gray = chain->addShader(Shader::ColorGray, 0.5f, 0);
    Shader* dark = chain->addShader(Shader::ColorDark, 1, 1);
    Shader* gray2 = chain->addShader(Shader::ColorGray, 1, 0);
    // Three effects and the first pass make four; a second effect of the same kind gets a pass of
    // its own and does not replace the earlier one.
    ASSERT_EQ(chain->getRenderTextureList()->count(), 4);
    EXPECT_EQ(pass(chain, 0)->getShader(), nullptr);
    EXPECT_EQ(pass(chain, 1)->getShader(), gray);
    EXPECT_EQ(pass(chain, 3)->getShader(), gray2);
    EXPECT_EQ(pass(chain, 3)->getParent(), parent);
    EXPECT_EQ(pass(chain, 3)->getLocalZOrder(), 3);
    // The pass's sprite shares the shader's program state, which is how drawing the pass applies
    // the effect.
    EXPECT_EQ(pass(chain, 2)->getSprite()->getGLProgramState(), dark->getProgramState());
    EXPECT_EQ(chain->getShader(Shader::ColorGray), gray); // the first added of the kind
    EXPECT_FALSE(chain->isShader(Shader::Blur));
    // A fresh effect reads 0 until the first frame, then moves over its seconds.
    EXPECT_FALSE(dark->getIgnored());
    EXPECT_FLOAT_EQ(dark->getIntensity(), 0.0f);
    chain->update(0.25f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(gray->getIntensity(), 0.5f);
    EXPECT_FLOAT_EQ(dark->getIntensity(), 0.25f);
    EXPECT_EQ(chain->getLastRenderTexture(), pass(chain, 3));
    // A kind that cannot be made gives null and adds no pass, so the count below is still four.
    EXPECT_EQ(chain->addShader(static_cast<Shader::ShaderKind>(40), 1, 0), nullptr);
    EXPECT_EQ(chain->getRenderTextureList()->count(), 4);
}

TEST_F(RenderTextureCtrlTest, AfterAFrameOnlyTheLastPassShows) {
    RenderTextureCtrl* chain = RenderTextureCtrl::create(sprite, Size(16, 16), 0);
    chain->addShader(Shader::ColorGray, 1, 0);
    chain->addShader(Shader::ColorNega, 1, 0);
    // Visibility is settled by the update, so the checks below hold only after a frame has been
    // stepped.
    chain->update(1.0f / 60, nullptr, nullptr);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FALSE(pass(chain, 0)->getSprite()->isVisible());
    EXPECT_FALSE(pass(chain, 1)->getSprite()->isVisible());
    EXPECT_TRUE(pass(chain, 2)->getSprite()->isVisible());
}

TEST_F(RenderTextureCtrlTest, RemovingAShaderTakesItsPassOutOfTheChainAndOffItsParent) {
    RenderTextureCtrl* chain = RenderTextureCtrl::create(sprite, Size(16, 16), 0);
    Shader* gray = chain->addShader(Shader::ColorGray, 1, 0);
    Shader* nega = chain->addShader(Shader::ColorNega, 1, 0);
    // Taken before the removal, because index 1 gives the nega pass afterwards.
    RenderPass* grayPass = pass(chain, 1);
    chain->removeShader(gray);
    EXPECT_EQ(grayPass->getParent(), nullptr);
    ASSERT_EQ(chain->getRenderTextureList()->count(), 2);
    EXPECT_EQ(pass(chain, 1)->getShader(), nega);
    EXPECT_EQ(chain->getShaderList()->count(), 1);
    chain->removeShader(Shader::ColorNega);
    EXPECT_EQ(chain->getRenderTextureList()->count(), 1);
    EXPECT_EQ(chain->getShaderList()->count(), 0);
    chain->removeShader(Shader::ColorNega); // nothing left: nothing happens
    // The cast selects the overload taking a shader pointer rather than a kind.
    chain->removeShader(static_cast<Shader*>(nullptr));
    EXPECT_EQ(chain->getRenderTextureList()->count(), 1);
}

TEST_F(RenderTextureCtrlTest, RemovingEveryShaderKeepsOnlyTheFirstPass) {
    RenderTextureCtrl* chain = RenderTextureCtrl::create(sprite, Size(16, 16), 0);
    chain->addShader(Shader::ColorGray, 1, 0);
    chain->addShader(Shader::ColorNega, 1, 0);
    RenderPass* first = chain->getFirstRenderTexture();
    // The first pass is taken off its parent too but stays in the list, so whoever goes on using
    // the chain has to add it to a parent again.
    chain->removeShaderAll();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(chain->getShaderList()->count(), 0);
    ASSERT_EQ(chain->getRenderTextureList()->count(), 1);
    EXPECT_EQ(chain->getFirstRenderTexture(), first);
    // Placed again and stepped, the chain shows its source through the first pass alone.
    parent->addChild(first);
    chain->update(1.0f / 60, nullptr, nullptr);
    EXPECT_TRUE(first->getSprite()->isVisible());
}

TEST_F(RenderTextureCtrlTest, LayerAndBackgroundChainsWorkOnlyWithALayer) {
    Layer* sceneLayer = Layer::create();
    RenderTextureCtrl* chain = RenderTextureCtrl::createForSceneLayer(sceneLayer, Size(32, 16), 5);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->getType(), RenderTextureCtrl::kTypeSceneLayer);
    EXPECT_EQ(chain->getFirstRenderTexture()->getLocalZOrder(), 5);
    EXPECT_EQ(chain->getFirstRenderTexture()->getParent(), nullptr); // the owner places it
    ASSERT_NE(chain->getTileRenderTexture(), nullptr);
    ASSERT_NE(chain->getObjRenderTexture(), nullptr);
    EXPECT_FALSE(chain->getTileRenderTexture()->isVisible());
    // The object pass has a shader from the start, unlike a chain's first pass.
    ASSERT_NE(chain->getObjRenderTexture()->getShader(), nullptr);
    EXPECT_EQ(chain->getObjRenderTexture()->getShader()->getKind(), Shader::Default);

    // Without a layer the frame's step does nothing, and removing everything does nothing.
    chain->addShader(Shader::ColorDark, 1, 0);
    chain->update(0.1f, nullptr, nullptr);
    EXPECT_TRUE(sceneLayer->isVisible());
    chain->removeShaderAll();
    // The first pass and the dark one: the removal above left both in place because no layer was
    // set.
    EXPECT_EQ(chain->getRenderTextureList()->count(), 2);

    Layer* gameLayer = Layer::create();
    gameLayer->addChild(chain->getFirstRenderTexture());
    // From here on new passes go under this layer. The first pass was added to it by hand, as the
    // chain does not place that one itself.
    chain->setLayer(gameLayer);
    Shader* nega = chain->addShader(Shader::ColorNega, 1, 0);
    // Index 2, since the dark pass added before the layer was set still takes index 1.
    EXPECT_EQ(pass(chain, 2)->getParent(), gameLayer);
    EXPECT_EQ(pass(chain, 2)->getShader(), nega);
    chain->update(0.1f, nullptr, nullptr);
    EXPECT_FALSE(sceneLayer->isVisible());
    EXPECT_TRUE(pass(chain, 2)->getSprite()->isVisible());

    // A background chain takes a plain node as its source and has no tile pass.
    RenderTextureCtrl* background = RenderTextureCtrl::createForSceneBackground(Node::create(), Size(32, 16), 0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getType(), RenderTextureCtrl::kTypeSceneBackground);
    EXPECT_EQ(background->getTileRenderTexture(), nullptr);
    EXPECT_EQ(RenderTextureCtrl::create(nullptr, Size(8, 8), 0), nullptr);
    // A size with a zero side is refused like a missing source: the result is null, so callers
    // have to check it.
    EXPECT_EQ(RenderTextureCtrl::create(sprite, Size(0, 8), 0), nullptr);
}

TEST_F(RenderTextureCtrlTest, PauseAndClearColourReachEveryPass) {
    RenderTextureCtrl* chain = RenderTextureCtrl::create(sprite, Size(16, 16), 0);
    Shader* a = chain->addShader(Shader::CRTMonitor, 1, 0);
    Shader* b = chain->addShader(Shader::Noisy, 1, 0);
    chain->setClearColor(Color4F(0.5f, 0, 0, 1));
    // Three passes: the first one and one for each of the two effects.
    for (ssize_t i = 0; i < 3; ++i)
        EXPECT_EQ(pass(chain, i)->getClearColor(), Color4F(0.5f, 0, 0, 1));
    chain->update(0.5f, nullptr, nullptr);
    chain->pauseShader();
    // Time spent paused is not made up later: 0.5 s counts, this 0.5 s does not, and the 0.5 s
    // after resuming brings the total to 1.0.
    chain->update(0.5f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(a->getTime(), 0.5f);
    EXPECT_FLOAT_EQ(b->getTime(), 0.5f);
    chain->resumeShader();
    chain->update(0.5f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(a->getTime(), 1.0f);
}

TEST_F(RenderTextureCtrlTest, AChainGoingAwayTakesItsPassesOffTheParent) {
    RenderTextureCtrl* chain = RenderTextureCtrl::create(sprite, Size(16, 16), 0);
    // The extra reference keeps the chain alive until the release below. The autorelease pool
    // still holds its own, so the chain goes away only when the pool is cleared, and must not be
    // used after that.
    chain->retain();
    chain->addShader(Shader::ColorGray, 1, 0);
    // The sprite, the first pass and the gray pass.
    EXPECT_EQ(parent->getChildrenCount(), 3);
    chain->release();
    // The parent outlives this because the fixture retained it, and the sprite because the parent
    // holds it.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(parent->getChildrenCount(), 1);
}

TEST_F(RenderTextureCtrlTest, APassDrawsItsSubTexturesAndStepsItsShaderInTheEngineUpdate) {
    RenderPass* target = RenderPass::create(16, 16, Texture2D::PixelFormat::RGBA8888);
    RenderPass* sub = RenderPass::create(8, 8, Texture2D::PixelFormat::RGBA8888);
    target->addRenderTexture(sub);
    // The same texture may be listed twice, and removing it takes out one entry at a time.
    target->addRenderTexture(sub);
    EXPECT_EQ(target->getSubRenderTextures()->count(), 2);
    target->removeRenderTexture(sub);
    EXPECT_EQ(target->getSubRenderTextures()->count(), 1);
    target->removeAllRenderTexture();
    EXPECT_EQ(target->getSubRenderTextures()->count(), 0);
    EXPECT_EQ(target->getContentSize(), Size(16, 16));
    Shader* shader = target->addShader(Shader::CRTMonitor, 1, 0);
    EXPECT_TRUE(shader->getIgnored()); // a pass's own shader stays ignored
    EXPECT_EQ(target->getRenderTextureNode()->getGLProgramState(), shader->getProgramState());
    target->update(0.25f);
    EXPECT_FLOAT_EQ(shader->getTime(), 0.25f);
    // An ignored shader still counts its time, but its intensity stays at 0 even though it was
    // given 0 seconds to reach 1.
    EXPECT_FLOAT_EQ(shader->getIntensity(), 0.0f);
    Layer* layer = Layer::create();
    Node* middle = Node::create();
    layer->addChild(middle);
    middle->addChild(target);
    // The layer is found through the node in between, so it need not be the pass's direct parent.
    EXPECT_EQ(target->getLayer(), layer);
}
