// Menu layers over a running scene, headless: fade, slide, self-removal and how they are built.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "effects/RenderTextureCtrl.h"
#include "base/RefPtr.h"
#include "base/AutoreleasePool.h"

using cocos2d::Vec2;
using rimo::SceneLayer;

namespace scene_menu_layer_test {

class SceneMenuLayerTest : public SceneFixture {
protected:
    SceneLayer* startHud() {
        rimo::Scene* scene = startFixture("backgrounds", 8);
        return scene ? scene->getMenuLayer(rimo::Scene::MENU_LAYER_ID) : nullptr;
    }
};

} // namespace scene_menu_layer_test

using scene_menu_layer_test::SceneMenuLayerTest;

TEST_F(SceneMenuLayerTest, AFadeToZeroWithRemovalTakesTheLayerAwayInItsNextUpdate) {
    SceneLayer* hud = startHud();
    ASSERT_NE(hud, nullptr);
    cocos2d::RefPtr<SceneLayer> keep(hud);
    cocos2d::RefPtr<rimo::RenderTexture> pass(hud->getRenderTexture()->getFirstRenderTexture());
    hud->setFade(0, 0, true);
    EXPECT_TRUE(hud->isFadeout());
    EXPECT_EQ(play->scene()->getMenuLayer(rimo::Scene::MENU_LAYER_ID), hud);
    play->step(1);
    EXPECT_EQ(play->scene()->getMenuLayer(rimo::Scene::MENU_LAYER_ID), nullptr);
    EXPECT_EQ(hud->getParent(), nullptr);
    EXPECT_EQ(pass->getParent(), nullptr);
    EXPECT_EQ(hud->getRenderTexture(), nullptr);
    EXPECT_EQ(hud->getSubSceneLayer()->getParent(), nullptr);
    EXPECT_FALSE(hud->getRemoveSelfFlag());
    play->step(2); // the scene goes on without it

    // Once let go, the layer goes with its objects.
    const int objects = rimo::Object::_objectCount;
    const int held = static_cast<int>(hud->getObjectList()->count());
    ASSERT_GT(held, 0);
    keep = nullptr;
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(rimo::Object::_objectCount, objects - held);
}

TEST_F(SceneMenuLayerTest, AFadeWithoutRemovalLeavesAnInvisibleLayerWhoseObjectsKeepRunning) {
    SceneLayer* hud = startHud();
    ASSERT_NE(hud, nullptr);
    // The layer is shown through its first pass: the fade lands on that pass's sprite.
    cocos2d::Sprite* shown = hud->getRenderTexture()->getFirstRenderTexture()->getSprite();
    hud->setFade(0, 1, false);
    play->step(30);
    EXPECT_FALSE(hud->isFadeout());
    // Eased out: three quarters of the way after half the time.
    EXPECT_NEAR(hud->getAlphaValue()->getValue(), 255 * 0.25f, 1.0f);
    EXPECT_EQ(shown->getOpacity(), static_cast<int>(hud->getAlphaValue()->getValue()));
    play->step(31);
    EXPECT_TRUE(hud->isFadeout());
    EXPECT_EQ(shown->getOpacity(), 0);
    EXPECT_EQ(play->scene()->getMenuLayer(rimo::Scene::MENU_LAYER_ID), hud);
    EXPECT_EQ(hud->getObjectList()->count(), 2);
    EXPECT_NE(hud->getParent(), nullptr);

    // Back in again; a fade towards the value it already heads for does not start over.
    hud->setFade(255, 0.5f, false);
    play->step(15);
    const float halfway = hud->getAlphaValue()->getValue();
    hud->setFade(255, 0.5f, false);
    play->step(15);
    EXPECT_GT(halfway, 0);
    EXPECT_EQ(hud->getAlphaValue()->getValue(), 255);
    EXPECT_EQ(shown->getOpacity(), 255);
}

TEST_F(SceneMenuLayerTest, ASlideOutStaysOutUntilASlideBackHasFinished) {
    SceneLayer* hud = startHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->isSlideout());
    hud->setPosition(Vec2(0, -100), 0.5f);
    play->step(1);
    EXPECT_TRUE(hud->isSlideout());
    play->step(30);
    EXPECT_EQ(hud->getPosition(), Vec2(0, -100));
    hud->setPosition(Vec2(0, 0), 0.5f);
    play->step(15);
    EXPECT_TRUE(hud->isSlideout());
    EXPECT_GT(hud->getPosition().y, -100);
    play->step(16);
    EXPECT_FALSE(hud->isSlideout());
    EXPECT_EQ(hud->getPosition(), Vec2::ZERO);
}

TEST_F(SceneMenuLayerTest, ASlideRunsAtTheMenuGameSpeed) {
    SceneLayer* hud = startHud();
    ASSERT_NE(hud, nullptr);
    // At 50 % a slide of 0.5 s takes 60 frames: after 31 (when it would be over at full speed) it is still
    // under way, after 61 it has arrived.
    play->scene()->getSceneGameSpeed()->set(rimo::SceneGameSpeed::kTypeMenu, 50, -1);
    hud->setPosition(Vec2(0, -100), 0.5f);
    play->step(31);
    EXPECT_GT(hud->getPosition().y, -100.0f);
    EXPECT_LT(hud->getPosition().y, -50.0f);
    play->step(30);
    EXPECT_EQ(hud->getPosition(), Vec2(0, -100));
}

TEST_F(SceneMenuLayerTest, AMenuLayerHasAPhysicsListAndNoCommonDetection) {
    SceneLayer* hud = startHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getType(), SceneLayer::kTypeMenu);
    ASSERT_NE(hud->getPhysicsObjectList(), nullptr);
    // The object of group -1 is made and runs, with nothing to register its hit area with.
    EXPECT_EQ(hud->getGroupCollisionDetection(-1), nullptr);
    ASSERT_NE(play->findObject("Shade"), nullptr);
    play->step(3);
    EXPECT_EQ(hud->getObjectList()->count(), 2);
}

TEST_F(SceneMenuLayerTest, HidingAMenuLayerHidesItsSubLayerToo) {
    SceneLayer* hud = startHud();
    ASSERT_NE(hud, nullptr);
    hud->setIsVisible(false);
    EXPECT_FALSE(hud->isVisible());
    ASSERT_NE(hud->getSubSceneLayer(), nullptr);
    EXPECT_FALSE(hud->getSubSceneLayer()->getIsVisible());
    hud->setIsVisible(true);
    EXPECT_TRUE(hud->getSubSceneLayer()->isVisible());
}

TEST_F(SceneMenuLayerTest, AMenuLayerMakesThePhysicsPartsOfItsLayer) {
    rimo::Scene* scene = startFixture("rope-links");
    ASSERT_NE(scene, nullptr);
    ASSERT_GT(scene->getSceneLayer(1)->getPhysicsObjectList()->count(), 0);
    // The same layer built as a menu layer: its joints, ropes and bodies are made as well.
    cocos2d::RefPtr<SceneLayer> menu(
        SceneLayer::createMenu(scene, scene->getSceneData(), 1, cocos2d::Size(640, 360), false));
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(menu->getPhysicsObjectList()->count(), 0);
}

TEST_F(SceneMenuLayerTest, TheTopDrawingOrderLeavesTheHudLayerOut) {
    SceneLayer* hud = startHud();
    ASSERT_NE(hud, nullptr);
    rimo::Scene* scene = play->scene();
    rimo::RenderTexture* first = hud->getRenderTexture()->getFirstRenderTexture();
    ASSERT_NE(first, nullptr);
    // The scene's layers and the other menus give the top order; the HUD, even drawn above all of them,
    // does not.
    const int top = scene->getTopPrioritySceneLayer();
    ASSERT_GE(top, 0);
    first->setLocalZOrder(500);
    EXPECT_EQ(scene->getTopPrioritySceneLayer(), top);
    EXPECT_LT(top, 500);
}
