// The scene background headless: where each placement puts the picture, the endless scroll, the colour
// plate, overlay pictures and the filter effects addressed to the background.
#include <gtest/gtest.h>

#include "scene/SceneBackground.h"
#include "SceneFixture.h"

using cocos2d::Size;
using cocos2d::Vec2;
using rimo::SceneBackground;

namespace scene_background_test {

class SceneBackgroundTest : public SceneFixture {
protected:
    SceneBackground* startBackground(int sceneId) {
        rimo::Scene* scene = startFixture("backgrounds", sceneId);
        return scene ? scene->getSceneBackground() : nullptr;
    }
    static cocos2d::Node* sprite(SceneBackground* background, int i) {
        return static_cast<cocos2d::Node*>(background->getSpriteBackgroundList()->getObjectAtIndex(i));
    }
};

} // namespace scene_background_test
using namespace scene_background_test;

TEST(SceneBackgroundMath, SmallestMultipleAndPowerOfTwo) {
    EXPECT_EQ(SceneBackground::smallestMultiple(640, 100), 700);
    EXPECT_EQ(SceneBackground::smallestMultiple(360, 100), 400);
    EXPECT_EQ(SceneBackground::smallestMultiple(640, 640), 640);
    EXPECT_EQ(SceneBackground::smallestMultiple(640, 800), 800);
    EXPECT_EQ(SceneBackground::smallestMultiple(640, 0), 640);
    EXPECT_EQ(SceneBackground::powerOfTwo(0), 1);
    EXPECT_EQ(SceneBackground::powerOfTwo(100), 128);
    EXPECT_EQ(SceneBackground::powerOfTwo(128), 128);
}

// A 100 x 100 picture in a 640 x 360 scene.
TEST_F(SceneBackgroundTest, EachPlacementPutsThePictureWhereItBelongs) {
    struct Case {
        int sceneId;
        Vec2 position;
        Vec2 scale;
        Size backgroundSize;
    };
    const Case cases[] = {
        {1, Vec2(270, 130), Vec2(1, 1), Size(700, 400)},          // centred
        {2, Vec2(0, 0), Vec2(6.4f, 3.6f), Size(640, 360)},        // stretched
        {3, Vec2(0, -40), Vec2(1, 1), Size(700, 400)},            // tiled: the repeat covers (0, 0, 700, 400)
        {4, Vec2(0, -140), Vec2(6.4f, 6.4f), Size(640, 640)},     // cover: the overflow split top and bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneId);
        SceneBackground* background = startBackground(c.sceneId);
        ASSERT_NE(background, nullptr);
        ASSERT_EQ(background->getSpriteBackgroundList()->count(), 1);
        cocos2d::Node* first = sprite(background, 0);
        EXPECT_EQ(first->getPosition(), c.position);
        EXPECT_FLOAT_EQ(first->getScaleX(), c.scale.x);
        EXPECT_FLOAT_EQ(first->getScaleY(), c.scale.y);
        EXPECT_EQ(background->getSceneBackgroundSize(), c.backgroundSize);
        EXPECT_EQ(background->getSceneSize(), Size(640, 360));
        ASSERT_NE(background->getChildByName(SceneBackground::kColorPlateName), nullptr);
        if (c.sceneId == 3) {
            auto* tiled = static_cast<cocos2d::Sprite*>(first);
            EXPECT_EQ(tiled->getTextureRect(), cocos2d::Rect(0, 0, 700, 400));
            EXPECT_EQ(tiled->getTexture()->getContentSize(), Size(128, 128));
            EXPECT_NE(background->getShader(), nullptr);
        }
    }
}

TEST_F(SceneBackgroundTest, ASceneWithoutAPictureHasOnlyItsColourPlate) {
    SceneBackground* background = startBackground(8);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getSpriteBackgroundList()->count(), 0);
    EXPECT_NE(background->getChildByName(SceneBackground::kColorPlateName), nullptr);
    EXPECT_NE(background->getRenderTexture(), nullptr);
}

// Speed 50 each frame over a 700-pixel wide block of four sprites.
TEST_F(SceneBackgroundTest, AScrollingPictureWrapsAtBothEndsByWholeBackgroundWidths) {
    {
        SCOPED_TRACE("left");
        SceneBackground* background = startBackground(5);
        ASSERT_NE(background, nullptr);
        ASSERT_EQ(background->getSpriteBackgroundList()->count(), 4);
        const float x0 = sprite(background, 0)->getPosition().x;
        const int frames = static_cast<int>((700 + x0) / 50);
        for (int i = 0; i < frames; ++i) background->update(1 / 60.0f);
        // Reaching -700 it comes back to 0; the others follow by the same amount.
        EXPECT_FLOAT_EQ(sprite(background, 0)->getPosition().x, 0);
        EXPECT_FLOAT_EQ(sprite(background, 1)->getPosition().x, 700);
        EXPECT_FLOAT_EQ(sprite(background, 2)->getPosition().y, sprite(background, 0)->getPosition().y + 400);
        background->update(1 / 60.0f);
        EXPECT_FLOAT_EQ(sprite(background, 0)->getPosition().x, -50);
    }
    {
        SCOPED_TRACE("right");
        SceneBackground* background = startBackground(6);
        ASSERT_NE(background, nullptr);
        // The scene's first frame (the project start's own step) moved it from 0 to 50, past the left end of
        // the scene: one width back (not to 2 x 50 - 700, which would leave the scene's right end uncovered),
        // to -650; the game's frame 1 then on to -600.
        EXPECT_FLOAT_EQ(sprite(background, 0)->getPosition().x, -600);
        background->update(1 / 60.0f);
        EXPECT_FLOAT_EQ(sprite(background, 0)->getPosition().x, -550);
        EXPECT_FLOAT_EQ(sprite(background, 1)->getPosition().x, 150);
        for (int i = 0; i < 11; ++i) background->update(1 / 60.0f);
        EXPECT_FLOAT_EQ(sprite(background, 0)->getPosition().x, 0);
        background->update(1 / 60.0f);
        EXPECT_FLOAT_EQ(sprite(background, 0)->getPosition().x, -650);
    }
}

TEST_F(SceneBackgroundTest, AFilterEffectForTheBackgroundIsOnItsChainButScreenEffectsAreNotFound) {
    SceneBackground* background = startBackground(7);
    ASSERT_NE(background, nullptr);
    rimo::Shader* grey = background->getShader(rimo::Shader::ColorGray);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(background->getShader(rimo::Shader::ColorSepia), nullptr);
    background->removeShader(rimo::Shader::ColorGray, 0);
    for (int i = 0; i < 3; ++i) background->update(1 / 60.0f);
    // Later updates of the chain step the fade; without them the background takes the shader off itself
    // once its value stands at 0.
    grey->getValue()->update(1 / 60.0f);
    for (int i = 0; i < 3; ++i) background->update(1 / 60.0f);
    EXPECT_EQ(background->getShader(rimo::Shader::ColorGray), nullptr);
}

TEST_F(SceneBackgroundTest, AnOverlayFadesInAndIsRemovedOnceFadedOut) {
    SceneBackground* background = startBackground(8);
    ASSERT_NE(background, nullptr);
    background->createSceneSprite(1, 200, Vec2(320, 180), 1.0f);
    ASSERT_EQ(background->getSceneSpriteList()->count(), 1);
    auto* overlay = static_cast<rimo::SceneSprite*>(background->getSceneSpriteList()->getObjectAtIndex(0));
    for (int i = 0; i < 30; ++i) background->update(1 / 60.0f);
    EXPECT_NEAR(overlay->getOpacity(), 100, 4);
    for (int i = 0; i < 40; ++i) background->update(1 / 60.0f);
    EXPECT_EQ(overlay->getOpacity(), 200);
    background->removeSceneSprite(0.5f);
    for (int i = 0; i < 20; ++i) background->update(1 / 60.0f);
    EXPECT_EQ(background->getSceneSpriteList()->count(), 1);
    for (int i = 0; i < 20; ++i) background->update(1 / 60.0f);
    EXPECT_EQ(background->getSceneSpriteList()->count(), 0);
    EXPECT_EQ(overlay->getParent(), nullptr);

    // Fully transparent from the start: gone as soon as its fade-in ends.
    background->createSceneSprite(1, 0, Vec2(320, 180), 0.1f);
    for (int i = 0; i < 10; ++i) background->update(1 / 60.0f);
    EXPECT_EQ(background->getSceneSpriteList()->count(), 0);
}
