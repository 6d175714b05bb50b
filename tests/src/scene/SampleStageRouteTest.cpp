// The ways through the sample's stages, played with keys: stage 1's one-way plank carries the player, a
// landing on the hill or on the platform ends the fall so that the jump key works again; stage 2's bridge
// deck carries the player over the pit to the exit door, and a player who gets into the pit walks up a ramp
// to the start.
//
// The player's position is its feet (scene coordinates, y down); its wall area is 24 wide, 12 either side
// of the position. On a slope it stands 0.1 above the point of the slope under its lower corner on the
// slope's higher side. Links read what the last update found: an action changes the frame after a landing.
// Stage 1: floor at 320, pillar at x 256 to 288 (top 256), plank at x 384 to 512 (top 224, passable from
// below), hill rising from (704, 320) to (832, 256). Stage 2: floor at 320 left of x 224 and right of x 416,
// the pit between them 40 deep (its floor is the stage's bottom, 360).
#include <GLFW/glfw3.h>

#include <algorithm>
#include <vector>

#include "SceneFixture.h"
#include "data/object/PlayData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ProjectData.h"
#include "data/project/TextData.h"

using cocos2d::Vec2;

namespace sample_stage_route_test {

constexpr int kStand = 1;
constexpr int kWalk = 2;
constexpr int kJump = 3;
constexpr int kFall = 4;
constexpr int kStageTwo = 3;
constexpr int kExitDoor = 11;
constexpr int kDoorClosed = 1;
constexpr int kDoorEnding = 2;

class SampleStageRoute : public SceneFixture {
protected:
    // Starts the scene and lands the player; its first key press gives it the keyboard.
    void startStage(int sceneId) {
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
        ASSERT_TRUE(play->start(sceneId)) << play->error();
        player = play->findObject(1);
        ASSERT_NE(player, nullptr);
        play->step(15);
        tap(GLFW_KEY_UP);
        play->step(2);
        ASSERT_TRUE(player->getFloor());
    }
    void putPlayer(const Vec2& at) {
        player->setPosition(at);
        player->setOldPosition(at);
    }
    void tap(int key) {
        play->pressKey(play->frame() + 1, key);
        play->releaseKey(play->frame() + 2, key);
    }
    // Right after a landing, with Right held: the next frame ends the fall (the player stands, or walks on);
    // let go, the player stands, and the jump key jumps.
    void expectTheFallEndsAndTheJumpKeyJumps() {
        play->step();
        const int action = play->currentAction(player);
        EXPECT_TRUE(action == kStand || action == kWalk) << action;
        play->releaseKey(play->frame() + 1, GLFW_KEY_RIGHT);
        play->step(20);
        ASSERT_EQ(play->currentAction(player), kStand);
        const float standing = play->position(player).y;
        tap(GLFW_KEY_Z);
        play->step(2);
        EXPECT_EQ(play->currentAction(player), kJump);
        EXPECT_LT(play->position(player).y, standing);
    }
    rimo::Object* player = nullptr;
};

TEST_F(SampleStageRoute, ThePlayerJumpsFromThePillarOntoThePlankAndWalksAlongIt) {
    startStage(1);
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    // Onto the pillar, then from its top towards the plank.
    std::vector<float> jumpAt = {190, 297};
    int onPlank = 0;
    bool stoodOnPlank = false;
    for (int k = 0; k < 200 && play->position(player).x < 520; ++k) {
        if (!jumpAt.empty() && play->position(player).x >= jumpAt.front()) {
            tap(GLFW_KEY_Z);
            jumpAt.erase(jumpAt.begin());
        }
        play->step();
        const Vec2 at = play->position(player);
        // From the frame after the landing (the links read what the last update found) it stands there.
        if (at.y == 224.0f && at.x > 384 - 12 && at.x < 512 + 12 && onPlank++ > 0) {
            EXPECT_TRUE(player->getFloor());
            stoodOnPlank = stoodOnPlank || play->currentAction(player) == kStand;
            EXPECT_NE(play->currentAction(player), kFall);
        }
    }
    EXPECT_TRUE(jumpAt.empty());
    // It lands on the plank, stands a moment (the fall ends there) and walks the plank's length at 4 a frame.
    EXPECT_TRUE(stoodOnPlank);
    EXPECT_GT(onPlank, (512 - 420) / 4);
}

TEST_F(SampleStageRoute, ALandingOnTheHillEndsTheFallAndTheJumpKeyJumpsFromIt) {
    startStage(1);
    // On the floor before the gap; a jump over it comes down on the hill.
    putPlayer(Vec2(600, 320));
    play->step();
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->step(20);
    tap(GLFW_KEY_Z);
    int landed = -1;
    for (int k = 0; k < 60 && landed < 0; ++k) {
        play->step();
        if (player->getSlopeBit() & 8) landed = play->frame();
    }
    ASSERT_GE(landed, 0) << "never came down on the hill";
    const Vec2 at = play->position(player);
    // On the hill: 320 minus half the distance its right corner has come from the hill's foot, 0.1 above.
    EXPECT_NEAR(at.y, 320 - (at.x + 12 - 704) * 0.5f - 0.1f, 0.01f);
    expectTheFallEndsAndTheJumpKeyJumps();
}

TEST_F(SampleStageRoute, ALandingOnThePlatformEndsTheFallAndTheJumpKeyJumpsFromIt) {
    startStage(1);
    rimo::Object* platform = play->findObject("Platform");
    ASSERT_NE(platform, nullptr);
    // A running jump from the floor before the gap as the platform (on its course over the gap, x 640 to
    // 704) heads right again: the player comes down on it.
    putPlayer(Vec2(600, 320));
    for (int k = 0; k < 100 && play->position(platform).x < 703; ++k) play->step();
    play->step(51);
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->pressKey(play->frame() + 4, GLFW_KEY_Z);
    play->releaseKey(play->frame() + 21, GLFW_KEY_Z);
    bool landed = false;
    for (int k = 0; k < 60 && !landed; ++k) {
        play->step();
        landed = player->getFloor() && player->getDownWallObjectList()->containsObject(platform);
    }
    ASSERT_TRUE(landed) << "never came down on the platform";
    expectTheFallEndsAndTheJumpKeyJumps();
}

TEST_F(SampleStageRoute, TheBridgeDeckCarriesThePlayerOverThePitToTheExitDoor) {
    startStage(kStageTwo);
    rimo::Object* door = play->findObject(kExitDoor);
    ASSERT_NE(door, nullptr);
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    float lowest = 0;
    float reached = 0;
    for (int k = 0; k < 240 && play->currentAction(door) == kDoorClosed; ++k) {
        play->step();
        lowest = std::max(lowest, play->position(player).y);
        reached = play->position(player).x;
    }
    // Over the pit (x 224 to 416) the deck holds the player at the floor's height, 0.1 above it.
    EXPECT_LE(lowest, 320.0f);
    EXPECT_EQ(play->currentAction(door), kDoorEnding);
    // The door, on the far bank at x 448, opens when the player comes within 40 of it, off the deck's end.
    EXPECT_GT(reached, 400.0f);
    EXPECT_LT(reached, 448.0f);
}

TEST_F(SampleStageRoute, APlayerInThePitReachesNoDoorAndWalksUpTheRampToTheStart) {
    startStage(kStageTwo);
    rimo::Object* door = play->findObject(kExitDoor);
    ASSERT_NE(door, nullptr);
    // However it got there: the deck lets nothing fall through from above.
    putPlayer(Vec2(380, 360));
    play->step(2);
    ASSERT_EQ(play->position(player).y, 360.0f);

    // Right, the pit's far wall (x 416) stops it; the door on the bank above is out of reach.
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->step(60);
    EXPECT_EQ(play->position(player), Vec2(416 - 12, 360));
    EXPECT_EQ(play->currentAction(door), kDoorClosed);
    play->releaseKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->step(30);

    // Left, up the ramp from (320, 360) to the near bank's edge (224, 320), and on to the start.
    play->pressKey(play->frame() + 1, GLFW_KEY_LEFT);
    int onRamp = 0;
    for (int k = 0; k < 200 && play->position(player).x > 100; ++k) {
        play->step();
        const Vec2 at = play->position(player);
        const float corner = at.x - 12; // the lower left corner, on the ramp's higher side
        if (corner > 226 && corner < 318) {
            ++onRamp;
            EXPECT_NEAR(at.y, 320 + (corner - 224) * 40 / 96 - 0.1f, 0.01f) << at.x;
        }
    }
    EXPECT_GT(onRamp, 10);
    EXPECT_LE(play->position(player).x, 100.0f);
    EXPECT_EQ(play->position(player).y, 320.0f);
    EXPECT_EQ(play->currentAction(door), kDoorClosed);
}

TEST_F(SampleStageRoute, StageTwosGreetingReadsRightForAnyNumberOfCoins) {
    startStage(kStageTwo);
    rimo::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    const rimo::data::TextData* greeting = project->getTextData(201);
    ASSERT_NE(greeting, nullptr);
    // The coins of the run, in the common variable "Coins collected" (104).
    const struct {
        double coins;
        const char* en;
        const char* ja;
    } cases[] = {{0, "Rimo Sample: stage 2, coins so far: 0", "リモ サンプル: ステージ2、これまでのコイン 0"},
                 {1, "Rimo Sample: stage 2, coins so far: 1", "リモ サンプル: ステージ2、これまでのコイン 1"},
                 {12, "Rimo Sample: stage 2, coins so far: 12", "リモ サンプル: ステージ2、これまでのコイン 12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        GameManager::getInstance()->getPlayData()->getCommonVariableData(104)->setValue(c.coins);
        for (const auto& [language, shown] : {std::pair{"en_US", c.en}, std::pair{"ja_JP", c.ja}}) {
            std::vector<int> visited{201};
            EXPECT_EQ(project->getExpandedText(language, greeting->getText(language), visited), shown);
        }
    }
}

} // namespace sample_stage_route_test
