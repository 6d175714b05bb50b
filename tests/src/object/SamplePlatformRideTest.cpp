// The sample's stage 1: the player jumps onto the platform that shuttles over the gap (x 640 to 704 on the
// lift course, 1.5 pixels a frame), rides it there and back, and walks off onto the hill on the far side.
// The platform's wall is the top 10 pixels of its 32-pixel image, so its top is 32 pixels above its
// position; the player's position is at its feet.
#include <cmath>

#include "SampleStageObjects.h"

using cocos2d::Vec2;

namespace sample_platform_ride_test {

constexpr float kTolerance = 0.6f;
constexpr float kPlatformEnd = 703.0f;

class SamplePlatformRide : public SampleStageObjects {
protected:
    void SetUp() override {
        SampleStageObjects::SetUp();
        platform = play->findObject("Platform");
        ASSERT_NE(platform, nullptr);
    }
    float platformTop() const { return play->position(platform).y - 32.0f; }
    bool standsOnPlatform() const {
        return player->getFloor() && player->getDownWallObjectList()->containsObject(platform);
    }
    // Steps until the platform is at its far end, at most one round trip.
    void stepToFarEnd() {
        for (int k = 0; k < 100 && play->position(platform).x < kPlatformEnd; ++k) play->step(1);
        ASSERT_GE(play->position(platform).x, kPlatformEnd);
    }
    rimo::Object* platform = nullptr;
};

} // namespace sample_platform_ride_test
using namespace sample_platform_ride_test;

TEST_F(SamplePlatformRide, ThePlatformCarriesThePlayerOverTheGap) {
    standReady();
    // On the ground, 40 pixels short of the gap, while the platform is on its way back from the far end:
    // a running jump comes down on its left half as it heads right again.
    player->setPosition(Vec2(600, 320));
    player->setOldPosition(Vec2(600, 320));
    stepToFarEnd();
    play->step(51);
    hold({GLFW_KEY_RIGHT});
    play->pressKey(play->frame() + 4, GLFW_KEY_Z);
    play->releaseKey(play->frame() + 21, GLFW_KEY_Z);
    int frames = 0;
    while (!standsOnPlatform() && frames < 60) {
        play->step(1);
        ++frames;
    }
    ASSERT_TRUE(standsOnPlatform()) << "frame " << play->frame();
    release({GLFW_KEY_RIGHT});

    // From the landing on, the feet stay on the platform's top every frame: no sinking, no bobbing. The
    // player slides to a stop on it, then keeps its place on it while it turns at both ends.
    for (int k = 0; k < 20; ++k) {
        play->step(1);
        SCOPED_TRACE(play->frame());
        ASSERT_TRUE(standsOnPlatform());
        EXPECT_NEAR(play->position(player).y, platformTop(), kTolerance);
    }
    const float offset = play->position(player).x - play->position(platform).x;
    float leftmost = play->position(player).x, rightmost = leftmost;
    for (int k = 0; k < 90; ++k) {
        play->step(1);
        SCOPED_TRACE(play->frame());
        ASSERT_TRUE(standsOnPlatform());
        EXPECT_NEAR(play->position(player).y, platformTop(), kTolerance);
        EXPECT_NEAR(play->position(player).x - play->position(platform).x, offset, kTolerance);
        leftmost = std::min(leftmost, play->position(player).x);
        rightmost = std::max(rightmost, play->position(player).x);
    }
    // Carried the whole run of the course, from one side of the gap to the other.
    EXPECT_NEAR(rightmost - leftmost, 63.5f, 1.5f);

    // At the far end it walks off to the right and comes down on the hill, below the platform's top. It
    // stands on the platform, so its walk speeds up from nought (4 a frame from the 17th frame): 20 frames
    // take it some 38 pixels, past the platform's end.
    stepToFarEnd();
    hold({GLFW_KEY_RIGHT});
    play->step(20);
    release({GLFW_KEY_RIGHT});
    frames = 0;
    while (!player->getFloor() && frames < 60) {
        play->step(1);
        ++frames;
    }
    EXPECT_TRUE(player->getFloor());
    EXPECT_FALSE(player->getDownWallObjectList()->containsObject(platform));
    EXPECT_GT(play->position(player).x, 720.0f);
    EXPECT_GT(play->position(player).y, platformTop() + 20.0f);
    EXPECT_LT(play->position(player).y, 320.0f);
}
