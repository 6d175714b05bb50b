// The host layer headless: where a scene's parts go in its drawing order, and the timed view transforms.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "scene/BaseLayer.h"

using cocos2d::Vec2;
using rimo::BaseLayer;
using rimo::SceneLayer;

TEST_F(SceneFixture, AttachingASceneOrdersBackgroundLayersAndMenuLayersInStepsOfTen) {
    rimo::Scene* scene = startFixture("backgrounds", 9);
    ASSERT_NE(scene, nullptr);
    auto* host = dynamic_cast<BaseLayer*>(scene->getParent());
    ASSERT_NE(host, nullptr);
    // The expected orders are offsets from the scene's own order, so the test does not depend on
    // where the host places the scene.
    const int z = scene->getLocalZOrder();
    rimo::RenderTexture* background = scene->getSceneBackground()->getRenderTexture()->getFirstRenderTexture();
    EXPECT_EQ(background->getParent(), host);
    EXPECT_EQ(background->getLocalZOrder(), z);
    struct Case {
        SceneLayer* layer;
        int order;
    };
    // A higher order is drawn later, so layer 1 lies in front of layers 2 and 3, and the menu
    // layer in front of them all.
    const Case cases[] = {{scene->getSceneLayer(3), z + 10},
                          {scene->getSceneLayer(2), z + 20},
                          {scene->getSceneLayer(1), z + 30},
                          {scene->getMenuLayer(rimo::Scene::MENU_LAYER_ID), z + 40}};
    // A layer is shown through the first pass of its chain (and its sub layer's), placed on the host.
    auto firstPass = [](SceneLayer* layer) { return layer->getRenderTexture()->getFirstRenderTexture(); };
    for (const Case& c : cases) {
        ASSERT_NE(c.layer, nullptr);
        SCOPED_TRACE(c.layer->getLayerId());
        ASSERT_NE(c.layer->getRenderTexture(), nullptr);
        EXPECT_EQ(firstPass(c.layer)->getParent(), host);
        EXPECT_EQ(firstPass(c.layer)->getLocalZOrder(), c.order);
        ASSERT_NE(c.layer->getSubSceneLayer(), nullptr);
        ASSERT_NE(c.layer->getSubSceneLayer()->getRenderTexture(), nullptr);
        EXPECT_EQ(firstPass(c.layer->getSubSceneLayer())->getParent(), host);
        // The sub layer shares the order of its owner and does not take a step of its own.
        EXPECT_EQ(firstPass(c.layer->getSubSceneLayer())->getLocalZOrder(), c.order);
    }

    // Detaching takes the background's pass off the host and lets go of the layers' detections.
    host->detachScene(scene);
    // The pointer was taken while the scene was attached, so this looks at the same pass that had
    // the host as its parent.
    EXPECT_EQ(background->getParent(), nullptr);
    EXPECT_EQ(firstPass(scene->getSceneLayer(1))->getParent(), nullptr);
    EXPECT_EQ(scene->getSceneLayer(1)->getRenderTexture()->getLayer(), nullptr);
    EXPECT_EQ(scene->getSceneLayer(1)->getGroupWallCollisionDetection(0), nullptr);
}

TEST(BaseLayer, TimedRotationScaleAndAnchor) {
    cocos2d::RefPtr<BaseLayer> layer(BaseLayer::create());
    ASSERT_NE(layer, nullptr);
    layer->setRotation(90, Vec2(0, 1), 1.0f);
    layer->update(0.5f);
    // The anchor is at its new place after the first update, while the rotation is still on its
    // way.
    EXPECT_EQ(layer->getAnchorPointValue(), Vec2(0, 1));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 1));
    // Eased out: 90 + (0 - 90) x (0.5 / 1)^2.
    EXPECT_FLOAT_EQ(layer->getRotation(), 67.5f);
    // Asking again for where it already heads does not start over.
    layer->setRotation(90, Vec2(0, 1), 1.0f);
    // Brings the elapsed time to the full second. Had the repeated request restarted the timer,
    // the angle would be short of 90 here.
    layer->update(0.5f);
    layer->update(0.0f);
    EXPECT_FLOAT_EQ(layer->getRotation(), 90.0f);

    // With a duration of 0 the change still goes through update, so the values are read after
    // updates that pass no time.
    layer->setScale(Vec2(2, 3), 0);
    layer->update(0);
    layer->update(0);
    EXPECT_EQ(layer->getScaleValue(), Vec2(2, 3));
    EXPECT_FLOAT_EQ(layer->getScaleX(), 2);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 3);
}

TEST(BaseLayer, FlipsTurnThroughZeroAndAFlippedLayerIsNotFlippedAgain) {
    cocos2d::RefPtr<BaseLayer> layer(BaseLayer::create());
    ASSERT_NE(layer, nullptr);
    layer->setFlipX(true, Vec2(0.5f, 0.5f), 1.0f);
    layer->update(0.5f);
    // Halfway from 1 to -1 the layer has no width. The rotation's easing would give -1 + 2 x 0.25
    // = -0.5 at this moment, so a flip follows another curve. Near zero a fixed tolerance is
    // needed, because EXPECT_FLOAT_EQ allows just a few rounding steps.
    EXPECT_NEAR(layer->getScaleX(), 0.0f, 1e-5f);
    layer->update(0.5f);
    layer->update(0.0f);
    EXPECT_FLOAT_EQ(layer->getScaleX(), -1.0f);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);
    // Already mirrored: only the anchor moves.
    layer->setFlipX(true, Vec2(0, 0), 1.0f);
    layer->update(0.5f);
    // Checked at half time on purpose: a second flip under way would show a scale near 0 here.
    EXPECT_FLOAT_EQ(layer->getScaleX(), -1.0f);
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
}

TEST(BaseLayer, ResetDropsAChangeUnderWay) {
    cocos2d::RefPtr<BaseLayer> layer(BaseLayer::create());
    ASSERT_NE(layer, nullptr);
    layer->setRotation(90, Vec2(0, 0), 1.0f);
    layer->setFlipY(true, Vec2(0, 0), 1.0f);
    // A quarter of the way in, both changes are still running when the reset comes.
    layer->update(0.25f);
    layer->reset();
    EXPECT_EQ(layer->getTimerRotation()->getTargetValue(), 0.0f);
    // Four quarters make up the full duration of the dropped changes, so a timer still running
    // would have reached 90 degrees and a vertical scale of -1 by the end.
    for (int i = 0; i < 4; ++i) layer->update(0.25f);
    EXPECT_FLOAT_EQ(layer->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);
    // The reset also moves the anchor back to the middle from the corner that the two calls had
    // asked for.
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SceneFixture, AttachingASceneAgainRestoresItsGravityAtFullStrengthWithoutATimeLimit) {
    rimo::Scene* scene = startFixture("backgrounds", 9);
    ASSERT_NE(scene, nullptr);
    BaseLayer* host = scene->getBaseLayer();
    ASSERT_NE(host, nullptr);
    rimo::SceneGravity* gravity = scene->getSceneGravity();
    ASSERT_NE(gravity, nullptr);
    // Kept before the change below, as the reference for both the halved and the restored vector.
    const Vec2 full = gravity->getGravity();
    // The first argument works as a percentage of full strength: 50 gives exactly half the vector.
    // Direction is passed back unchanged, so strength alone accounts for the difference.
    gravity->set(50, gravity->getRotation(), 3000, false, false);
    EXPECT_EQ(gravity->getGravity(), full * 0.5f);
    host->detachScene(scene);
    // The same scene object goes back to the same host, so the values checked next come from the
    // detach and attach and not from a fresh start.
    host->attachScene(scene);
    EXPECT_EQ(gravity->getGravity(), full);
    // -1 stands for no time limit, so the duration given above must not survive the new
    // attachment.
    EXPECT_EQ(gravity->getDuration300(), -1);
}
