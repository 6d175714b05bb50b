// The sample game's player runs its action program from the keyboard: stand, walk, jump, fall, stand.
#include <GLFW/glfw3.h>

#include "../scene/SceneFixture.h"
#include "action/ObjectAction.h"
#include "data/JsonReader.h"
#include "sound/AudioManager.h"

namespace sample_actions_test {

constexpr int kStand = 1;
constexpr int kWalk = 2;
constexpr int kJump = 3;
constexpr int kFall = 4;
constexpr int kAttack = 5;

class SampleActions : public SceneFixture {
protected:
    rimo::Object* startSample() {
        play = std::make_unique<rimo::test::PlayHarness>();
        if (!play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play->start(1)) {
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

} // namespace sample_actions_test
using namespace sample_actions_test;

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
    EXPECT_TRUE(player->getJumping());
    // The jump counts itself in the common variable "Jumps" (600), once per jump, and plays its sound.
    EXPECT_EQ(play->commonVariable(600), 1);
    cocos2d::__Array* played = AudioManager::getInstance()->getSeIdList();
    ASSERT_EQ(played->count(), 1);
    EXPECT_EQ(static_cast<cocos2d::__Integer*>(played->getObjectAtIndex(0))->getValue(), 1);
    play->step(3);
    EXPECT_EQ(play->currentAction(player), kJump);
    EXPECT_EQ(play->commonVariable(600), 1);

    // The movement reports the top of the jump: the fall begins in the next update.
    int frames = 0;
    while (!player->getJumpTop() && frames < 600) {
        EXPECT_EQ(play->currentAction(player), kJump);
        play->step(1);
        ++frames;
    }
    ASSERT_TRUE(player->getJumpTop());
    play->step(1);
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

TEST_F(SampleActions, InputConditionsMatchDirectionsTriggersAndKeys) {
    rimo::Object* player = startSample();
    ASSERT_NE(player, nullptr);
    rimo::ObjectAction* action = player->getCurrentObjectAction();
    ASSERT_NE(action, nullptr);
    // A direction condition of the direction keys; bit n stands for keypad direction n.
    auto direction = [](int trigger, unsigned int bits) {
        rimo::data::JsonDocument doc;
        rimo::data::JsonReader::parse("{\"id\": 1, \"condAnd\": false, \"operationKeyId\": 0, \"triggerType\": " + std::to_string(trigger) +
                                          ", \"directionBit\": " + std::to_string(bits) +
                                          ", \"directionInputType\": 0, \"useKey\": false}",
                                      doc, nullptr);
        return rimo::data::ObjectInputConditionData::create(doc);
    };
    struct Case {
        std::vector<int> keys;
        int trigger;
        unsigned int bits;
        bool expected;
    };
    const Case cases[] = {
        {{GLFW_KEY_RIGHT, GLFW_KEY_DOWN}, 0, 1u << 3, true},
        {{GLFW_KEY_RIGHT, GLFW_KEY_DOWN, GLFW_KEY_LEFT}, 0, 1u << 3, false},
        {{GLFW_KEY_RIGHT}, 0, (1u << 4) | (1u << 6), true},
        {{GLFW_KEY_LEFT}, 0, (1u << 4) | (1u << 6), true},
        {{GLFW_KEY_LEFT, GLFW_KEY_UP}, 0, (1u << 4) | (1u << 6), false},
        {{GLFW_KEY_LEFT, GLFW_KEY_UP}, 0, 1u << 7, true},
        // Triggered: only in the frame the keys go down.
        {{GLFW_KEY_LEFT, GLFW_KEY_DOWN}, 1, 1u << 1, true},
        // Bits 0 and 5 are never looked at.
        {{}, 0, 1u | (1u << 5), false},
        {{GLFW_KEY_RIGHT}, 2, 1u << 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trigger " << c.trigger << " bits " << c.bits << " keys " << c.keys.size());
        for (int key : c.keys) play->pressKey(play->frame() + 1, key);
        play->step(1);
        EXPECT_EQ(action->checkInputConditionOne(direction(c.trigger, c.bits)), c.expected);
        for (int key : c.keys) play->releaseKey(play->frame() + 1, key);
        play->step(2);
    }
    // Held for a second frame, a triggered diagonal no longer holds.
    play->pressKey(play->frame() + 1, GLFW_KEY_LEFT);
    play->pressKey(play->frame() + 1, GLFW_KEY_DOWN);
    play->step(2);
    EXPECT_FALSE(action->checkInputConditionOne(direction(1, 1u << 1)));
    EXPECT_TRUE(action->checkInputConditionOne(direction(0, 1u << 1)));
}

TEST_F(SampleActions, AWallAheadCountsForThePlayerOnlyInTheDirectionOfItsInput) {
    rimo::Object* player = startSample();
    ASSERT_NE(player, nullptr);
    rimo::ObjectAction* action = player->getCurrentObjectAction();
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(
        R"({"id": 1, "type": 2, "ignored": false, "condAnd": false, "notFlag": false,
            "wallAhead": {"wallBit": 4, "useTileGroup": false, "tileGroup": 0}})",
        doc));
    // Held: the frames' autorelease pools would free it.
    cocos2d::RefPtr<rimo::data::ObjectActionLinkConditionWallAheadData> held =
        dynamic_cast<rimo::data::ObjectActionLinkConditionWallAheadData*>(
            rimo::data::ObjectActionLinkConditionData::create(doc));
    rimo::data::ObjectActionLinkConditionWallAheadData* ahead = held.get();
    ASSERT_NE(ahead, nullptr);
    // A wall found ahead on the right. The wall correction refills the list every frame, so the finding
    // is put back after each step.
    // On the floor: while it falls the player keeps the direction it had and reads no keys.
    play->step(15);
    player->getAheadTileWall().push_back({4, -1});
    // No input: the wall on the right doesn't count.
    EXPECT_FALSE(action->checkLinkConditionWallAhead(ahead));
    play->pressKey(play->frame() + 1, GLFW_KEY_LEFT);
    play->step(1);
    EXPECT_EQ(player->getInputDirectionId(), 4);
    player->getAheadTileWall().push_back({4, -1});
    EXPECT_FALSE(action->checkLinkConditionWallAhead(ahead));
    play->releaseKey(play->frame() + 1, GLFW_KEY_LEFT);
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->step(1);
    EXPECT_EQ(player->getInputDirectionId(), 6);
    player->getAheadTileWall().push_back({4, -1});
    EXPECT_TRUE(player->getCurrentObjectAction()->checkLinkConditionWallAhead(ahead));
}

TEST_F(SampleActions, ThePadDrivesThePlayerToo) {
    play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start(1)) << play->error();
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    // The pad's first mapped press gives it to player 1 and is not yet read as the pad's.
    play->pressButton(play->frame() + 1, 0, GLFW_GAMEPAD_BUTTON_A);
    play->releaseButton(play->frame() + 2, 0, GLFW_GAMEPAD_BUTTON_A);
    play->step(3);
    EXPECT_EQ(play->currentAction(player), kStand);
    // Button A is the jump key of the pad's mapping.
    play->pressButton(play->frame() + 1, 0, GLFW_GAMEPAD_BUTTON_A);
    play->step(1);
    EXPECT_EQ(play->currentAction(player), kJump);
}
