// The sample's Stage 1: the platform travels the lift course over the gap and back, and the coin block
// above the path, hit from below, pays one coin, rings, and turns into an empty block.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "SceneFixture.h"
#include "scene/SceneLayer.h"
#include "scene/TileMap.h"
#include "sound/AudioManager.h"

using cocos2d::Vec2;

namespace sample_platform_and_coin_block_test {

constexpr int kCoins = 101;
constexpr int kCoinSound = 2;

class SampleStageOne : public SceneFixture {
protected:
    rimo::Tile* coinBlock() const {
        auto* map = static_cast<rimo::TileMap*>(
            play->scene()->getSceneLayer(1)->getTileMapList()->getObjectAtIndex(0));
        return map->getTile(5, 7);
    }
    static int timesPlayed(int id) {
        cocos2d::__Array* played = AudioManager::getInstance()->getSeIdList();
        int n = 0;
        for (ssize_t i = 0; i < played->count(); ++i)
            n += static_cast<cocos2d::__Integer*>(played->getObjectAtIndex(i))->getValue() == id ? 1 : 0;
        return n;
    }
    // Player 1 jumps (Z) from where it stands and comes down again.
    void jump() {
        play->pressKey(play->frame() + 1, GLFW_KEY_Z);
        play->releaseKey(play->frame() + 20, GLFW_KEY_Z);
        play->step(40);
    }
};

} // namespace sample_platform_and_coin_block_test
using namespace sample_platform_and_coin_block_test;

// The platform goes 1.5 pixels a frame from (640, 288) to (704, 288) and turns back at each end; every frame's
// place is the distance travelled folded into the 64-pixel run. The project start steps the scene once before
// the game's frame 1 (a first update, in which the platform does not move yet), so after frame f the
// platform has moved in f updates.
TEST_F(SampleStageOne, ThePlatformShuttlesAlongTheLiftCourse) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* platform = play->findObject("Platform");
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->getObjectData()->getId(), 8u);
    while (play->frame() < 200) {
        SCOPED_TRACE(play->frame());
        const float travelled = 1.5f * static_cast<float>(play->frame());
        const float folded = std::fmod(travelled, 128.0f);
        const float x = 640.0f + (folded <= 64.0f ? folded : 128.0f - folded);
        EXPECT_FLOAT_EQ(play->position(platform).x, x);
        EXPECT_FLOAT_EQ(play->position(platform).y, 288.0f);
        play->step(1);
    }
}

TEST_F(SampleStageOne, TheCoinBlockPaysOnceWhenHitFromBelow) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(coinBlock(), nullptr);
    EXPECT_EQ(coinBlock()->getX(), 0);
    // The keyboard becomes player 1's controller at its first key.
    play->pressKey(play->frame() + 1, GLFW_KEY_DOWN);
    play->releaseKey(play->frame() + 2, GLFW_KEY_DOWN);
    play->step(30);
    // A jump at the start does not reach the block (two tiles above the ground, three columns on).
    jump();
    EXPECT_EQ(play->commonVariable(kCoins), 0);

    // Under the block (columns 5, x 160 to 192; its bottom 64 pixels above the ground), the head hits it.
    player->setPosition(Vec2(176, 320));
    player->setOldPosition(Vec2(176, 320));
    play->step(2);
    const int rung = timesPlayed(kCoinSound);
    play->pressKey(play->frame() + 1, GLFW_KEY_Z);
    play->releaseKey(play->frame() + 20, GLFW_KEY_Z);
    float highest = 320.0f;
    for (int f = 0; f < 40; ++f) {
        play->step(1);
        highest = std::min(highest, play->position(player).y);
    }
    // Stopped by the block's bottom (y 256) with its 32-pixel height, short of the free jump's top.
    EXPECT_FLOAT_EQ(highest, 288.0f);
    EXPECT_EQ(play->commonVariable(kCoins), 1);
    EXPECT_EQ(timesPlayed(kCoinSound), rung + 1);
    rimo::Tile* block = coinBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getX(), 1);
    EXPECT_EQ(block->getTileData(), nullptr);
    EXPECT_EQ(block->getWallBit(), 15);

    // The empty block is still a wall, and pays nothing more.
    jump();
    EXPECT_EQ(play->commonVariable(kCoins), 1);
    EXPECT_EQ(coinBlock(), block);
}
