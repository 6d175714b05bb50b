// Shown images in the sample game's first stage, frame by frame: how long they last, the OK key and the
// action change that close them, the stops of objects and of the game they hold (also while two overlap),
// where they go, and what happens when they can't go anywhere.
#include <GLFW/glfw3.h>

#include "../scene/SceneFixture.h"
#include "src/media/MediaTestSupport.h"

#include "data/project/ProjectData.h"
#include "media/ImageManager.h"
#include "media/MovieManager.h"
#include "scene/SceneLayer.h"

namespace {

using rimo_test::imageCommand;

// The sample's title picture.
constexpr int kImageId = 3;

class ImageDisplay : public SceneFixture {
protected:
    void SetUp() override {
        scene = startSample();
        ASSERT_NE(scene, nullptr);
        walker = play->findObject(2);
        player = play->findObject(1);
        ASSERT_NE(walker, nullptr);
        ASSERT_NE(player, nullptr);
        play->step(10);
    }
    static std::vector<rimo::Image*> images() {
        std::vector<rimo::Image*> out;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(ImageManager::getInstance()->getImageList(), item) {
            out.push_back(static_cast<rimo::Image*>(item));
        }
        return out;
    }
    static void show(rimo::Object* object, const rimo_test::Members& members) {
        ImageManager::getInstance()->addImage(object, imageCommand(kImageId, members));
    }

    rimo::Scene* scene = nullptr;
    rimo::Object* walker = nullptr;
    rimo::Object* player = nullptr;
};

TEST_F(ImageDisplay, ShowsForItsDurationInItsObjectsLayer) {
    // 30/300 s: six frames of 1/60 s.
    show(walker, {{"durationUnlimited", "false"}, {"duration300", "30"}});
    ASSERT_EQ(images().size(), 1u);
    cocos2d::RefPtr<cocos2d::Sprite> sprite(images()[0]->getSprite());
    EXPECT_EQ(sprite->getParent(), walker->getSceneLayer());
    for (int update = 1; update <= 6; ++update) {
        play->step();
        SCOPED_TRACE(update);
        EXPECT_EQ(images().size(), update < 6 ? 1u : 0u);
    }
    EXPECT_EQ(sprite->getParent(), nullptr);
}

TEST_F(ImageDisplay, TheOkPressOfTheOpeningFrameDoesNotCloseItButTheNextPressDoes) {
    // An OK image listed first, then one that ends at its first update: the removal of the second must
    // not give the first a second closing test in the same frame.
    show(walker, {{"closeByOk", "true"}});
    show(walker, {{"durationUnlimited", "false"}, {"duration300", "0"}});
    ASSERT_EQ(images().size(), 2u);
    rimo::Image* ok = images()[0];
    const int f = play->frame();
    // Enter is the sample's OK key.
    play->pressKey(f + 1, GLFW_KEY_ENTER);
    play->releaseKey(f + 3, GLFW_KEY_ENTER);
    play->pressKey(f + 6, GLFW_KEY_ENTER);
    for (int frame = f + 1; frame <= f + 6; ++frame) {
        play->step();
        SCOPED_TRACE(frame);
        const auto now = images();
        if (frame < f + 6) {
            ASSERT_EQ(now.size(), 1u);
            EXPECT_EQ(now[0], ok);
        } else {
            EXPECT_TRUE(now.empty());
        }
    }
}

TEST_F(ImageDisplay, ClosesInTheFrameItsObjectChangesAction) {
    show(player, {{"hideOnObjectActionChange", "true"}});
    play->pressKey(play->frame() + 3, GLFW_KEY_RIGHT);
    bool changed = false;
    for (int i = 0; i < 10 && !changed; ++i) {
        play->step();
        changed = play->currentAction(player) != 1;
        EXPECT_EQ(images().size(), changed ? 0u : 1u);
    }
    EXPECT_TRUE(changed);
}

// Two stopping images overlap: the first ends after 6 updates, the second after 12 (with game stops the
// second only counts while it is the first game-stopping one). The walker stands still as long as either
// is open and moves again in the frame after the last one closed.
TEST_F(ImageDisplay, AStopLastsUntilNoStoppingImageRemains) {
    struct Case {
        const char* stop;
        int secondDuration300;
    };
    for (const Case& c : {Case{"stopGame", 30}, Case{"stopObject", 60}}) {
        SCOPED_TRACE(c.stop);
        ImageManager::getInstance()->removeImage(walker);
        play->step(5);
        show(walker, {{"durationUnlimited", "false"}, {"duration300", "30"}, {c.stop, "true"}});
        show(walker, {{"durationUnlimited", "false"},
                      {"duration300", std::to_string(c.secondDuration300)},
                      {c.stop, "true"}});
        const float x = play->position(walker).x;
        for (int update = 1; update <= 12; ++update) {
            play->step();
            SCOPED_TRACE(update);
            EXPECT_EQ(images().size(), update < 6 ? 2u : update < 12 ? 1u : 0u);
            EXPECT_EQ(play->position(walker).x, x);
            if (update < 12) {
                EXPECT_EQ(std::string(c.stop) == "stopGame" ? scene->getWaitDuration300()
                                                            : walker->getWaitDuration300(),
                          -1);
            }
        }
        EXPECT_EQ(scene->getWaitDuration300(), 0);
        EXPECT_EQ(walker->getWaitDuration300(), 0);
        play->step();
        EXPECT_NE(play->position(walker).x, x);
    }
}

TEST_F(ImageDisplay, ImagesLeaveWithTheirObjectAndReleaseTheirStops) {
    show(walker, {{"stopGame", "true"}, {"stopObject", "true"}});
    play->step(3);
    ASSERT_EQ(images().size(), 1u);
    ImageManager::getInstance()->removeImage(walker);
    EXPECT_TRUE(images().empty());
    EXPECT_EQ(scene->getWaitDuration300(), 0);
    EXPECT_EQ(walker->getWaitDuration300(), 0);
}

TEST_F(ImageDisplay, APriorityImageOfAMenuObjectLeavesTheMenuLayerItWasShownIn) {
    // The menu scene's layer 1, shown as the Show Menu Screen command shows it.
    rimo::data::SceneData* menuScene = rimo::data::ProjectData::getCurrent()->getSceneData(rimo::Scene::MENU_SCENE_ID);
    ASSERT_NE(menuScene, nullptr);
    rimo::SceneLayer* menu = scene->createMenuLayer(menuScene, 1, cocos2d::Size(640, 360));
    ASSERT_NE(menu, nullptr);
    scene->getMenuLayerList()->setObject(menu, 1);
    scene->getLayer()->addChild(menu);
    rimo::Object* hud = menu->addOtherSceneObject(walker, cocos2d::Vec2(100, 100));
    ASSERT_NE(hud, nullptr);
    show(hud, {{"priority", "true"}, {"priorityMostFront", "false"}, {"durationUnlimited", "false"},
               {"duration300", "10"}});
    ASSERT_EQ(images().size(), 1u);
    cocos2d::RefPtr<cocos2d::Sprite> sprite(images()[0]->getSprite());
    EXPECT_EQ(sprite->getParent(), menu);
    EXPECT_EQ(images()[0]->getLayerId(), 0);
    play->step(2);
    EXPECT_TRUE(images().empty());
    EXPECT_EQ(sprite->getParent(), nullptr);
}

// The layer capture draws an object's own image with the object and hides it, so the layer's drawing does
// not draw it a second time; an image with priority is drawn where it hangs and stays shown. Headless too.
TEST_F(ImageDisplay, TheCaptureTakesAnObjectsOwnImageButNotAPriorityImage) {
    show(walker, {{"durationUnlimited", "true"}});
    show(player, {{"priority", "true"}, {"priorityMostFront", "false"}, {"durationUnlimited", "true"}});
    ASSERT_EQ(images().size(), 2u);
    cocos2d::Sprite* own = images()[0]->getSprite();
    cocos2d::Sprite* priority = images()[1]->getSprite();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(priority, nullptr);
    EXPECT_TRUE(own->isVisible());
    play->step();
    EXPECT_FALSE(own->isVisible());
    EXPECT_TRUE(priority->isVisible());
}

TEST_F(ImageDisplay, AnImageWithNoLayerToGoToIsDroppedAndStopsNothing) {
    const int layerId = walker->getLayerId();
    walker->setLayerId(42);
    show(walker, {{"stopGame", "true"}, {"stopObject", "true"}});
    walker->setLayerId(layerId);
    EXPECT_TRUE(images().empty());
    EXPECT_EQ(scene->getWaitDuration300(), 0);
    EXPECT_EQ(walker->getWaitDuration300(), 0);
    // A connection point the walker's frame lacks shows nothing either.
    show(walker, {{"useConnect", "true"}, {"connectId", "7"}, {"stopGame", "true"}});
    EXPECT_TRUE(images().empty());
    EXPECT_EQ(scene->getWaitDuration300(), 0);
}

TEST_F(ImageDisplay, SceneAlignmentPlacesThePictureInTheSceneArea) {
    rimo::data::ImageData* image = rimo::data::ProjectData::getCurrent()->getImageData(kImageId);
    ASSERT_NE(image, nullptr);
    const float w = static_cast<float>(image->getTexWidth()), h = static_cast<float>(image->getTexHeight());
    const cocos2d::Vec2 area = scene->getSceneSize();
    struct Case {
        int horz, vert;
        float x, y; // scene coordinates
    };
    const Case cases[] = {{0, 0, area.x / 2, area.y / 2},
                          {1, 1, w / 2, h / 2},
                          {2, 2, area.x - w / 2, area.y - h / 2},
                          {5, 0, 0.0f, area.y / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horz << "," << c.vert);
        show(walker, {{"positionType", "2"}, {"horzAlign", std::to_string(c.horz)},
                      {"vertAlign", std::to_string(c.vert)}, {"adjustX", "3"}, {"adjustY", "4"}});
        ASSERT_FALSE(images().empty());
        cocos2d::Sprite* sprite = images().back()->getSprite();
        EXPECT_EQ(sprite->getPosition(), rimo::Scene::getPositionCocos2dFromScene(cocos2d::Vec2(c.x + 3, c.y + 4), scene));
        EXPECT_EQ(sprite->getContentSize(), cocos2d::Size(w, h));
    }
}

} // namespace
