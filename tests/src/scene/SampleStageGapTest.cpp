// Stage 1's gap between the floor and the hill (x 640 to 704, 40 deep: its floor is the stage's bottom, 360)
// traps no one: a player in it stands on its floor, so the jump key works, and a jump towards either bank,
// 76.5 high, lifts its feet over the bank's top (320). The platform's course runs over the gap: a jump whose
// head meets the platform falls back into the gap, and the next jump gets out.
#include <GLFW/glfw3.h>

#include "SceneFixture.h"

using cocos2d::Vec2;

namespace sample_stage_gap_test {

constexpr int kStand = 1;
constexpr int kWalk = 2;

TEST_F(SceneFixture, APlayerInStageOnesGapJumpsOutOntoEitherBank) {
    play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
    ASSERT_TRUE(play->start(1)) << play->error();
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    play->step(15);
    play->pressKey(play->frame() + 1, GLFW_KEY_UP);
    play->releaseKey(play->frame() + 2, GLFW_KEY_UP);
    play->step(2);

    const struct {
        const char* way;
        float from;
        int key;
    } cases[] = {{"left from the gap's left wall", 652, GLFW_KEY_LEFT},
                 {"left from its middle", 672, GLFW_KEY_LEFT},
                 {"left from its right wall", 692, GLFW_KEY_LEFT},
                 {"right from the gap's left wall", 652, GLFW_KEY_RIGHT},
                 {"right from its middle", 672, GLFW_KEY_RIGHT},
                 {"right from its right wall", 692, GLFW_KEY_RIGHT}};
    // Each case in turn, the platform wherever its course has taken it by then.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        player->setPosition(Vec2(c.from, 340));
        player->setOldPosition(Vec2(c.from, 340));
        play->step(20);
        ASSERT_EQ(play->position(player).y, 360.0f);
        ASSERT_NEAR(play->position(player).x, c.from, 0.5f);
        ASSERT_TRUE(player->getFloor());
        ASSERT_EQ(play->currentAction(player), kStand);

        play->pressKey(play->frame() + 1, c.key);
        int jumps = 0;
        bool out = false;
        for (int k = 0; k < 400 && !out; ++k) {
            // Jump whenever it stands or walks on the gap's floor.
            const int action = play->currentAction(player);
            if (play->position(player).y == 360.0f && (action == kStand || action == kWalk) && player->getFloor()) {
                play->pressKey(play->frame() + 1, GLFW_KEY_Z);
                play->releaseKey(play->frame() + 2, GLFW_KEY_Z);
                ++jumps;
            }
            play->step();
            const Vec2 at = play->position(player);
            // On a bank: the floor left of the gap, or the hill right of it.
            out = player->getFloor() && at.y <= 320.0f && (at.x < 640 - 12 || at.x > 704 + 12);
        }
        // Let go, it comes to a stop.
        play->releaseKey(play->frame() + 1, c.key);
        play->step(30);
        EXPECT_TRUE(out) << "still in the gap at " << play->position(player).x << ", " << play->position(player).y;
        EXPECT_GE(jumps, 1);
        EXPECT_LE(jumps, 3);
    }
}

} // namespace sample_stage_gap_test
