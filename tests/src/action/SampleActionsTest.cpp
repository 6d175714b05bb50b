// The sample game's player runs its action program from the keyboard: stand, walk, jump, fall, stand.
#include <GLFW/glfw3.h>

#include "../scene/SceneFixture.h"

namespace {

constexpr int kStand = 1;
constexpr int kWalk = 2;
constexpr int kJump = 3;
constexpr int kFall = 4;
constexpr int kAttack = 5;

class SampleActions : public SceneFixture {
protected:
    rimo::Object* startSample() {
        play = std::make_unique<rimo::test::PlayHarness>();
        if (!play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play->start()) {
            ADD_FAILURE() << play->error();
            return nullptr;
        }
        // The keyboard becomes player 1's controller at its first key (Down: no link of the player reads it).
        play->pressKey(play->frame() + 1, GLFW_KEY_DOWN);
        play->releaseKey(play->frame() + 2, GLFW_KEY_DOWN);
        play->step(3);
        return play->findObject(1);
    }
};

} // namespace

TEST_F(SampleActions, ThePlayerStandsWalksJumpsFallsAndLands) {
    rimo::Object* player = startSample();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(play->currentAction(player), kStand);

    // Right held: the walk link (direction 6 pressed) is taken in the frame the key is seen.
    const int pressed = play->frame() + 1;
    play->pressKey(pressed, GLFW_KEY_RIGHT);
    play->step(1);
    EXPECT_EQ(play->currentAction(player), kWalk);
    EXPECT_EQ(player->getMoveDirection(), 6);
    play->step(5);
    EXPECT_EQ(play->currentAction(player), kWalk);

    // Jump (Z) goes down while walking: the higher-priority jump link wins over staying.
    play->pressKey(play->frame() + 1, GLFW_KEY_Z);
    play->releaseKey(play->frame() + 2, GLFW_KEY_Z);
    play->step(1);
    EXPECT_EQ(play->currentAction(player), kJump);
    EXPECT_TRUE(player->getJumpActionFlag());
    play->step(3);
    EXPECT_EQ(play->currentAction(player), kJump);

    // The movement reports the top of the jump: the fall begins in the next update.
    player->setJumpTopFlag(true);
    play->step(1);
    player->setJumpTopFlag(false);
    EXPECT_EQ(play->currentAction(player), kFall);
    play->step(3);
    EXPECT_EQ(play->currentAction(player), kFall);

    // A floor under the player (a tile wall touched from above, side bit 8): it stands again.
    player->getLinkConditionTileWall().push_back({8, -1});
    play->releaseKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->step(1);
    player->getLinkConditionTileWall().clear();
    EXPECT_EQ(play->currentAction(player), kStand);
}

TEST_F(SampleActions, WalkingStopsWhenNoKeyIsHeldAndTheAttackRunsToTheEndOfItsAnimation) {
    rimo::Object* player = startSample();
    ASSERT_NE(player, nullptr);
    play->pressKey(play->frame() + 1, GLFW_KEY_LEFT);
    play->releaseKey(play->frame() + 4, GLFW_KEY_LEFT);
    play->step(3);
    EXPECT_EQ(play->currentAction(player), kWalk);
    EXPECT_EQ(player->getMoveDirection(), 4);
    // In the frame Left goes up it is released, not yet untouched; "no input" holds from the next.
    play->step(1);
    EXPECT_EQ(play->currentAction(player), kWalk);
    play->step(1);
    EXPECT_EQ(play->currentAction(player), kStand);

    play->pressKey(play->frame() + 1, GLFW_KEY_X);
    play->releaseKey(play->frame() + 2, GLFW_KEY_X);
    play->step(1);
    EXPECT_EQ(play->currentAction(player), kAttack);
    // The attack returns to standing once its motion has played all of its animation.
    int frames = 0;
    while (play->currentAction(player) == kAttack && frames < 600) {
        play->step(1);
        ++frames;
    }
    EXPECT_EQ(play->currentAction(player), kStand);
    EXPECT_GT(frames, 1);
}
