// The picture of stage 2 that the post before the warp pipe shows in the sample game, frame by frame: it
// opens through the post's Display Image command when the player comes near, stands above the post for
// one second (60 frames), and closes early on OK, but never on the press of the frame that opened it.
#include <GLFW/glfw3.h>

#include "../scene/SceneFixture.h"

#include "media/ImageManager.h"

namespace {

class SampleImages : public SceneFixture {
protected:
    // Walks the player right until the post shows its picture; the frame it opened in, -1 if it didn't.
    // With okFrame, OK is pressed in that frame.
    int walkToThePost(int okFrame = -1) {
        if (!startSample()) return -1;
        if (okFrame >= 0) play->pressKey(okFrame, GLFW_KEY_ENTER);
        post = play->findObject("Preview post");
        rimo::Object* player = play->findObject(1);
        if (!player) return -1;
        // The player starts at x 64; the post stands at x 1072, the warp pipe at 1136.
        player->setPosition(cocos2d::Vec2(960.0f, play->position(player).y));
        play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
        for (int i = 0; i < 300; ++i) {
            play->step();
            if (!post) post = play->findObject("Preview post");
            if (count() > 0) {
                play->releaseKey(play->frame() + 1, GLFW_KEY_RIGHT);
                return play->frame();
            }
        }
        return -1;
    }
    static ssize_t count() { return ImageManager::getInstance()->getImageList()->count(); }
    static rimo::Image* first() {
        return static_cast<rimo::Image*>(ImageManager::getInstance()->getImageList()->getObjectAtIndex(0));
    }

    rimo::Object* post = nullptr;
};

TEST_F(SampleImages, ThePostShowsStageTwoAboveItselfForOneSecond) {
    const int opened = walkToThePost();
    ASSERT_GE(opened, 0);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(play->currentAction(post), 2);
    rimo::Image* image = first();
    EXPECT_EQ(image->getObject(), post);
    EXPECT_EQ(image->getImageData()->getId(), 101);
    EXPECT_EQ(image->getSprite()->getContentSize(), cocos2d::Size(160, 90));
    EXPECT_EQ(image->getSprite()->getParent(), post->getSceneLayer());
    // 80 pixels above the post's centre, in engine coordinates.
    EXPECT_EQ(image->getSprite()->getPosition(),
              rimo::Scene::getPositionCocos2dFromScene(post->getCenterPosition() + cocos2d::Vec2(0, -80),
                                                       play->scene()));
    // The opening frame ran its first update. The timer adds the frame time in single precision: sixty
    // frames make 0.9999997 s, short of 1 s, so the 61st update ends it.
    for (int frame = opened + 1; frame <= opened + 60; ++frame) {
        play->step();
        SCOPED_TRACE(frame);
        EXPECT_EQ(count(), frame < opened + 60 ? 1 : 0);
    }
}

TEST_F(SampleImages, OkClosesThePictureButNotWithThePressOfItsOpeningFrame) {
    // A first walk finds the frame the picture opens in; the same walk again presses OK in that frame.
    const int opened = walkToThePost();
    ASSERT_GE(opened, 0);
    play.reset();
    ASSERT_EQ(walkToThePost(opened), opened);
    // Still held in the next frames: no new press, nothing closes.
    play->releaseKey(opened + 4, GLFW_KEY_ENTER);
    play->pressKey(opened + 8, GLFW_KEY_ENTER);
    for (int frame = opened + 1; frame <= opened + 8; ++frame) {
        play->step();
        SCOPED_TRACE(frame);
        EXPECT_EQ(count(), frame < opened + 8 ? 1 : 0);
    }
}

} // namespace
