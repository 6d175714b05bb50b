#include <gtest/gtest.h>

#include "2d/Layer.h"
#include "2d/Sprite.h"
#include "effects/RenderTextureCtrl.h"
#include "engine/support/RuntimeTest.h"

using namespace cocos2d;
using RenderPass = rimo::RenderTexture;
using rimo::RenderTextureCtrl;
using rimo::Shader;

namespace {

class RenderTextureCtrlTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        parent = Node::create();
        parent->retain();
        sprite = Sprite::create();
        parent->addChild(sprite);
    }
    void TearDown() override {
        parent->release();
        RuntimeTest::TearDown();
    }
    RenderPass* pass(RenderTextureCtrl* chain, ssize_t i) {
        return static_cast<RenderPass*>(chain->getRenderTextureList()->getObjectAtIndex(i));
    }

    Node* parent = nullptr;
    Sprite* sprite = nullptr;
};

} // namespace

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
    Mat4::createTranslation(-10, -20, 0, &view);
    chain->update(1.0f / 60, &view, nullptr);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_TRUE(first->getSprite()->isVisible());
    EXPECT_EQ(first->getSprite()->getPosition(), Vec2(10, 20)); // where the view's origin is
}
