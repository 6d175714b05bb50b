// The sample's stage 1 objects that show object behaviours: the fire pot throwing fans of fireballs, the lift
// carrying its lantern, and the after-images of the player's dash.
#include <GLFW/glfw3.h>

#include <cmath>
#include <vector>

#include "../scene/SceneFixture.h"
#include "object/Bullet.h"
#include "object/ConnectObject.h"
#include "object/ObjectAfterImage.h"
#include "animation/AnimationMotion.h"
#include "animation/Player.h"

using cocos2d::Vec2;

namespace {

constexpr int kFirePot = 4;
constexpr int kFireball = 5;
constexpr int kLift = 6;
constexpr int kLantern = 7;
constexpr int kWalk = 2;
constexpr int kDash = 6;
constexpr int kDashEnd = 7;

} // namespace

class SampleBehaviours : public SceneFixture {
protected:
    void SetUp() override { ASSERT_NE(startSample(), nullptr); }
    std::vector<rimo::Bullet*> fireballs() const {
        std::vector<rimo::Bullet*> out;
        for (rimo::Object* object : play->objects())
            if (auto* bullet = dynamic_cast<rimo::Bullet*>(object))
                if (bullet->getObjectData()->getId() == kFireball) out.push_back(bullet);
        return out;
    }
    int afterImagesOnScreen(rimo::Object* object) const {
        int n = 0;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(object->getObjectAfterImage()->getAfterImageList(), item) {
            n += static_cast<rimo::ObjectAfterImage::AfterImage*>(item)->getActive() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(SampleBehaviours, TheFirePotThrowsAFanOfThreeFireballsEverySecond) {
    rimo::Object* pot = play->findObject(kFirePot);
    ASSERT_NE(pot, nullptr);
    const Vec2 centre = pot->getCenterPosition();
    // Nothing before the pot has smouldered for a second (the scene ran its first frame in the project
    // start, before the game's frame 1).
    while (play->frame() < 57) {
        play->step(1);
        ASSERT_TRUE(fireballs().empty()) << "frame " << play->frame();
    }
    play->step(5);
    std::vector<rimo::Bullet*> fan = fireballs();
    ASSERT_EQ(fan.size(), 3u);
    for (rimo::Bullet* ball : fan) EXPECT_EQ(ball->getParentObject(), pot);
    const std::vector<Vec2> start{fan[0]->getPosition(), fan[1]->getPosition(), fan[2]->getPosition()};
    // 10 frames on: to the left, and 15 degrees above and below it, 3 px a frame on each axis.
    play->step(10);
    const float angles[] = {270, 285, 255};
    for (size_t i = 0; i < fan.size(); ++i) {
        SCOPED_TRACE("fireball " + std::to_string(i));
        const float a = angles[i] * 0.017453292f;
        const Vec2 step(3 * std::sin(a), -3 * std::cos(a));
        EXPECT_NEAR(fan[i]->getPosition().x, start[i].x + 10 * step.x, 0.05f);
        EXPECT_NEAR(fan[i]->getPosition().y, start[i].y + 10 * step.y, 0.05f);
        EXPECT_NEAR(start[i].x, centre.x, 3.1f);
    }
    // A fan a second; never more than nine fireballs of the pot at once, and they leave at the screen's left
    // edge (they fly 3 px a frame from x 576).
    size_t most = 0;
    for (int k = 0; k < 300; ++k) {
        play->step(1);
        most = std::max(most, fireballs().size());
        for (rimo::Bullet* ball : fireballs()) ASSERT_GT(ball->getPosition().x, -40.0f);
    }
    EXPECT_EQ(most, 9u);
}

TEST_F(SampleBehaviours, TheLanternRidesOnTheLiftsHookBothWays) {
    rimo::Object* lift = play->findObject(kLift);
    auto* lantern = dynamic_cast<rimo::ConnectObject*>(play->findObject(kLantern));
    ASSERT_NE(lift, nullptr);
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(lantern->getConnectBaseObject(), lift);
    // The hook is the middle of the plank's top edge: 32 px above the lift's position.
    float lowest = lift->getPosition().x, highest = lowest;
    for (int k = 0; k < 300; ++k) {
        play->step(1);
        const Vec2 at = lift->getPosition();
        lowest = std::min(lowest, at.x);
        highest = std::max(highest, at.x);
        ASSERT_EQ(lantern->getPosition(), at + Vec2(0, -32)) << "frame " << play->frame();
    }
    // The lift rode right for two seconds, then back.
    EXPECT_GT(highest - lowest, 100.0f);
    EXPECT_LT(lift->getPosition().x, highest);
}

TEST_F(SampleBehaviours, TheDashLeavesAfterImagesUntilItEnds) {
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->step(2);
    ASSERT_EQ(play->currentAction(player), kWalk);
    EXPECT_EQ(afterImagesOnScreen(player), 0);
    // The attack key while walking: a dash. A snapshot every 0.05 s (3 frames), each for 0.2 s, four at most.
    play->pressKey(play->frame() + 1, GLFW_KEY_X);
    play->releaseKey(play->frame() + 2, GLFW_KEY_X);
    play->step(1);
    ASSERT_EQ(play->currentAction(player), kDash);
    EXPECT_TRUE(play->objectSwitch(player, 11));
    std::vector<int> shown;
    for (int k = 0; k < 15; ++k) {
        play->step(1);
        shown.push_back(afterImagesOnScreen(player));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4}));
    // After 0.3 s the dash ends: the switch goes off and every after-image with it.
    int frames = 0;
    while (play->currentAction(player) == kDash && frames < 60) {
        play->step(1);
        ++frames;
    }
    EXPECT_EQ(play->currentAction(player), kDashEnd);
    play->step(1);
    EXPECT_FALSE(play->objectSwitch(player, 11));
    EXPECT_EQ(afterImagesOnScreen(player), 0);
    EXPECT_EQ(play->currentAction(player), kWalk);
}

TEST_F(SampleBehaviours, ADashSnapshotKeepsThePoseAndPlaceItWasTakenIn) {
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    auto frameOf = [](rimo::Player* p) {
        rimo::AnimationMotion* motion = p && p->getBasePlayer() ? p->getBasePlayer()->getCurrentAnimationMotion() : nullptr;
        return motion ? motion->getFrameDataNo() : -1;
    };
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->step(2);
    play->pressKey(play->frame() + 1, GLFW_KEY_X);
    play->releaseKey(play->frame() + 2, GLFW_KEY_X);
    play->step(3);
    // The first snapshot, taken in this frame, sits last in the pool.
    ASSERT_EQ(afterImagesOnScreen(player), 1);
    cocos2d::__Array* pool = player->getObjectAfterImage()->getAfterImageList();
    auto* first = static_cast<rimo::ObjectAfterImage::AfterImage*>(pool->getLastObject());
    ASSERT_TRUE(first->getActive());
    rimo::Player* copy = first->getCopy();
    ASSERT_NE(copy, nullptr);
    const Vec2 takenAt = player->getPlayer()->getPosition();
    const int takenFrame = frameOf(player->getPlayer());
    EXPECT_EQ(copy->getPosition(), takenAt);
    EXPECT_EQ(frameOf(copy), takenFrame);
    // Nine frames on, the player has moved and its dash shows another frame; the snapshot stays as taken.
    play->step(9);
    ASSERT_TRUE(first->getActive());
    EXPECT_NE(player->getPlayer()->getPosition(), takenAt);
    EXPECT_NE(frameOf(player->getPlayer()), takenFrame);
    EXPECT_EQ(copy->getPosition(), takenAt);
    EXPECT_EQ(frameOf(copy), takenFrame);
}
