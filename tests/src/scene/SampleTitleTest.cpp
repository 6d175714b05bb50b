// The sample game's title scene: its picture on the background, its menu layer and the HUD over it.
#include "SceneFixture.h"

#include "scene/SceneBackground.h"

using cocos2d::Vec2;

TEST_F(SceneFixture, TheSampleTitleShowsItsPictureUnderItsMenuLayerAndTheHud) {
    play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
    ASSERT_TRUE(play->start(2)) << play->error();
    rimo::Scene* scene = play->scene();

    // The 320 x 80 title, centred on the 640 x 360 screen.
    rimo::SceneBackground* background = scene->getSceneBackground();
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(background->getSpriteBackgroundList()->count(), 1);
    auto* title = static_cast<cocos2d::Sprite*>(background->getSpriteBackgroundList()->getObjectAtIndex(0));
    EXPECT_EQ(title->getContentSize(), cocos2d::Size(320, 80));
    EXPECT_EQ(title->getPosition(), Vec2(160, 140));

    // The title's own menu layer, then the HUD, both above the scene's layer.
    rimo::SceneLayer* menu = scene->getMenuLayer(2);
    rimo::SceneLayer* hud = scene->getMenuLayer(rimo::Scene::MENU_LAYER_ID);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(hud, nullptr);
    const int z = scene->getLocalZOrder();
    auto order = [](rimo::SceneLayer* layer) {
        return layer->getRenderTexture()->getFirstRenderTexture()->getLocalZOrder();
    };
    EXPECT_EQ(order(scene->getSceneLayer(1)), z + 10);
    EXPECT_EQ(order(menu), z + 20);
    EXPECT_EQ(order(hud), z + 30);

    // The menu fades out and back in; the HUD stays.
    menu->setFade(0, 0.5f, false);
    play->step(31);
    EXPECT_TRUE(menu->isFadeout());
    EXPECT_FALSE(hud->isFadeout());
    menu->setFade(255, 0.5f, false);
    play->step(31);
    EXPECT_EQ(menu->getRenderTexture()->getFirstRenderTexture()->getSprite()->getOpacity(), 255);
}
