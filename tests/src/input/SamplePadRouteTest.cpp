// The sample played with a pad alone, as a new player with a pad plays it: A at the title starts stage 1; the
// D-pad walks and A jumps onto the pillar, under the coin block, over the gap and onto the low wall; Up on the
// D-pad at the door leads to stage 2, where the bridge deck carries the player to the exit door, which
// starts the ending.
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "../scene/SceneFixture.h"

namespace sample_pad_route_test {

constexpr int kStageOne = 1;
constexpr int kTitle = 2;
constexpr int kStageTwo = 3;
constexpr int kCoins = 101;
constexpr int kExitDoor = 11;
constexpr int kExitDoorEnding = 2;

class SamplePadRoute : public SceneFixture {
protected:
    int sceneId() const { return play->scene() ? play->scene()->getSceneData()->getId() : -1; }
    // Steps until that scene runs with no scene change under way.
    bool stepInto(int id, int frames) {
        for (int k = 0; k < frames && (sceneId() != id || GameManager::getInstance()->isSceneChanging()); ++k)
            play->step();
        return sceneId() == id && !GameManager::getInstance()->isSceneChanging();
    }
    void tapButton(int button) {
        play->pressButton(play->frame() + 1, 0, button);
        play->releaseButton(play->frame() + 2, 0, button);
    }
};

TEST_F(SamplePadRoute, APadAlonePlaysFromTheTitleThroughBothStagesToTheEnding) {
    play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
    ASSERT_TRUE(play->start(-1)) << play->error();
    ASSERT_TRUE(stepInto(kTitle, 240)) << sceneId();
    play->step(30);
    ASSERT_EQ(sceneId(), kTitle);
    tapButton(GLFW_GAMEPAD_BUTTON_A);
    ASSERT_TRUE(stepInto(kStageOne, 240)) << sceneId();
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    play->step(15);

    // Right on the D-pad, with jumps from where it stands: under the coin block (x 160 to 192), onto the
    // pillar, over the gap and onto the low wall.
    play->pressButton(play->frame() + 1, 0, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    std::vector<float> jumpAt = {168, 230, 560, 920};
    for (int k = 0; k < 900 && play->position(player).x < 1200.0f; ++k) {
        if (!jumpAt.empty() && play->position(player).x >= jumpAt.front() && player->getFloor()) {
            tapButton(GLFW_GAMEPAD_BUTTON_A);
            jumpAt.erase(jumpAt.begin());
        }
        play->step();
        ASSERT_EQ(sceneId(), kStageOne);
    }
    EXPECT_TRUE(jumpAt.empty());
    ASSERT_GE(play->position(player).x, 1200.0f);
    // The coin block paid its coin.
    EXPECT_EQ(play->commonVariable(kCoins), 1.0);
    play->releaseButton(play->frame() + 1, 0, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    play->pressButton(play->frame() + 1, 0, GLFW_GAMEPAD_BUTTON_DPAD_UP);
    ASSERT_TRUE(stepInto(kStageTwo, 240)) << sceneId();
    play->releaseButton(play->frame() + 1, 0, GLFW_GAMEPAD_BUTTON_DPAD_UP);

    // Stage 2: right over the bridge's deck, never below the banks' top, to the exit door.
    player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    rimo::Object* exit = play->findObject(kExitDoor);
    ASSERT_NE(exit, nullptr);
    play->step(5);
    play->pressButton(play->frame() + 1, 0, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    for (int k = 0; k < 600 && play->currentAction(exit) != kExitDoorEnding; ++k) {
        play->step();
        ASSERT_EQ(sceneId(), kStageTwo);
        ASSERT_LE(play->position(player).y, 320.0f);
    }
    EXPECT_EQ(play->currentAction(exit), kExitDoorEnding);
}

} // namespace sample_pad_route_test
