// The sample game played with a pad of each controller template: the "Xbox 360 Controller" pad, the
// "Wireless Controller" pad and a joystick of no known kind. Each pad is plugged in at rest as GLFW reports
// it, and its D-pad, left stick and face buttons are pressed through the window's input feed; the project's
// mapping rows must turn them into the operation keys that walk, jump and attack.
#include <GLFW/glfw3.h>

#include <set>
#include <string>
#include <vector>

#include "../object/SampleWalk.h"
#include "../scene/SceneFixture.h"
#include "SamplePadDevices.h"
#include "input/InputManager.h"

using cocos2d::JoystickSnapshot;
using cocos2d::Vec2;

namespace {

// The sample's operation keys.
constexpr int kPadJump = 1;
constexpr int kPadAttack = 2;
constexpr int kPadUp = 9;
constexpr int kPadDown = 10;
constexpr int kPadLeft = 11;
constexpr int kPadRight = 12;
constexpr int kPadOk = 26;
constexpr int kPadCancel = 27;
const int kPadKeys[] = {kPadJump, kPadAttack, kPadUp, kPadDown, kPadLeft, kPadRight, kPadOk, kPadCancel};

// The player's actions.
constexpr int kPadStand = 1;
constexpr int kPadJumpAction = 3;
constexpr int kPadAttackAction = 5;

// One way of pressing: a button (GLFW's gamepad order for a mapped pad, else the raw button), or an axis
// pushed to value (GLFW's gamepad axis for a mapped pad, else the raw axis).
struct PadPress {
    bool axis;
    int index;
    float value;
};

struct PadTemplate {
    const char* name;
    JoystickSnapshot device;
    PadPress dpadUp, dpadRight, dpadDown, dpadLeft;
    PadPress stickUp, stickRight, stickDown, stickLeft;
    PadPress a, b, start, back;
};

PadPress button(int index) {
    return {false, index, 1.0f};
}

PadPress axis(int index, float value) {
    return {true, index, value};
}

std::vector<PadTemplate> padTemplates() {
    const PadPress dpad[] = {button(GLFW_GAMEPAD_BUTTON_DPAD_UP), button(GLFW_GAMEPAD_BUTTON_DPAD_RIGHT),
                             button(GLFW_GAMEPAD_BUTTON_DPAD_DOWN), button(GLFW_GAMEPAD_BUTTON_DPAD_LEFT)};
    // GLFW's y axes point down.
    const PadPress stick[] = {axis(GLFW_GAMEPAD_AXIS_LEFT_Y, -1.0f), axis(GLFW_GAMEPAD_AXIS_LEFT_X, 1.0f),
                              axis(GLFW_GAMEPAD_AXIS_LEFT_Y, 1.0f), axis(GLFW_GAMEPAD_AXIS_LEFT_X, -1.0f)};
    const PadPress faces[] = {button(GLFW_GAMEPAD_BUTTON_A), button(GLFW_GAMEPAD_BUTTON_B),
                              button(GLFW_GAMEPAD_BUTTON_START), button(GLFW_GAMEPAD_BUTTON_BACK)};
    auto mapped = [&](const char* name, JoystickSnapshot device) {
        return PadTemplate{name,     device,   dpad[0],  dpad[1],  dpad[2],  dpad[3],  stick[0],
                           stick[1], stick[2], stick[3], faces[0], faces[1], faces[2], faces[3]};
    };
    // A joystick that GLFW has no mapping for: 12 buttons (the first two the face buttons, then Back and
    // Start at 6 and 7), its stick and D-pad on raw axes 0 and 1.
    JoystickSnapshot generic;
    generic.name = "USB Gamepad";
    generic.buttons.assign(12, GLFW_RELEASE);
    generic.axes.assign(2, 0.0f);
    const PadPress genericStick[] = {axis(1, -1.0f), axis(0, 1.0f), axis(1, 1.0f), axis(0, -1.0f)};
    return {
        mapped("Xbox 360 Controller", mappedSamplePad("Microsoft X-Box 360 pad", "Xbox Controller", 15)),
        mapped("Wireless Controller",
               mappedSamplePad("Sony Interactive Entertainment Wireless Controller", "PS4 Controller", 17)),
        {"a joystick of no known kind", generic, genericStick[0], genericStick[1], genericStick[2],
         genericStick[3], genericStick[0], genericStick[1], genericStick[2], genericStick[3], button(0),
         button(1), button(7), button(6)},
    };
}

class SamplePadTest : public SceneFixture {
protected:
    // The sample's stage 1 with the pad plugged in at rest in slot 0 in its second frame.
    void startWith(const PadTemplate& pad) {
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start(1))
            << play->error();
        play->plugPad(play->frame() + 1, 0, pad.device);
        player = play->findObject(1);
        ASSERT_NE(player, nullptr);
    }
    // Pressed from the next frame on.
    void press(const PadPress& how) {
        if (how.axis)
            play->moveAxis(play->frame() + 1, 0, how.index, how.value);
        else
            play->pressButton(play->frame() + 1, 0, how.index);
    }
    void release(const PadPress& how) {
        if (how.axis)
            play->moveAxis(play->frame() + 1, 0, how.index, 0.0f);
        else
            play->releaseButton(play->frame() + 1, 0, how.index);
    }
    // Plugged in at rest in place of the pad, before the next frame.
    void plugInstead(const PadTemplate& pad) { play->plugPad(play->frame() + 1, 0, pad.device); }
    // The sample's operation keys that are held now.
    static std::set<int> heldKeys() {
        std::set<int> held;
        for (int key : kPadKeys) {
            if (InputManager::getInstance()->isPressed(key, -1)) held.insert(key);
        }
        return held;
    }
    // Lands the player and gives the pad to player 1 with a tap of the D-pad up (up moves nothing here).
    void standReadyWith(const PadTemplate& pad) {
        play->step(15);
        press(pad.dpadUp);
        play->step(1);
        release(pad.dpadUp);
        play->step(2);
        ASSERT_TRUE(player->getFloor());
        ASSERT_EQ(play->currentAction(player), kPadStand);
    }
    rimo::Object* player = nullptr;
};

TEST_F(SamplePadTest, EachInputOfEveryTemplateHoldsItsOwnOperationKey) {
    for (const PadTemplate& pad : padTemplates()) {
        SCOPED_TRACE(pad.name);
        startWith(pad);
        play->step(15);
        const struct {
            const char* input;
            PadPress how;
            int key;
        } rows[] = {
            {"D-pad up", pad.dpadUp, kPadUp},          {"D-pad right", pad.dpadRight, kPadRight},
            {"D-pad down", pad.dpadDown, kPadDown},    {"D-pad left", pad.dpadLeft, kPadLeft},
            {"stick up", pad.stickUp, kPadUp},         {"stick right", pad.stickRight, kPadRight},
            {"stick down", pad.stickDown, kPadDown},   {"stick left", pad.stickLeft, kPadLeft},
            {"A", pad.a, kPadJump},                    {"B", pad.b, kPadAttack},
            {"Start", pad.start, kPadOk},              {"Back", pad.back, kPadCancel},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.input);
            press(row.how);
            play->step(1);
            EXPECT_EQ(heldKeys(), std::set<int>{row.key});
            release(row.how);
            play->step(1);
            EXPECT_EQ(heldKeys(), std::set<int>{});
        }
    }
}

// The walk is the keyboard's (SampleWalk.h) whichever pad, D-pad or stick drives it.
TEST_F(SamplePadTest, TheDpadAndTheStickOfEveryTemplateWalkThePlayer) {
    for (const PadTemplate& pad : padTemplates()) {
        for (const bool stick : {false, true}) {
            SCOPED_TRACE(std::string(pad.name) + (stick ? ", stick" : ", D-pad"));
            startWith(pad);
            standReadyWith(pad);
            ASSERT_EQ(play->position(player), Vec2(64, 320));
            press(stick ? pad.stickRight : pad.dpadRight);
            expectSampleWalk(*play, player, sampleWalkStart());
            EXPECT_EQ(player->getInputDirectionId(), 6);
        }
    }
}

TEST_F(SamplePadTest, TheFaceButtonsOfEveryTemplateJumpAndAttack) {
    for (const PadTemplate& pad : padTemplates()) {
        SCOPED_TRACE(pad.name);
        startWith(pad);
        standReadyWith(pad);
        // B from standing: the attack.
        press(pad.b);
        play->step(1);
        EXPECT_EQ(play->currentAction(player), kPadAttackAction);
        release(pad.b);
        play->step(40);
        ASSERT_EQ(play->currentAction(player), kPadStand);
        // A: the jump gives 9 up and takes 0.5 of gravity in its first frame, 1 less in the next.
        press(pad.a);
        play->step(1);
        EXPECT_EQ(play->currentAction(player), kPadJumpAction);
        EXPECT_FLOAT_EQ(play->position(player).y, 311.5f);
        play->step(1);
        EXPECT_FLOAT_EQ(play->position(player).y, 303.5f);
        EXPECT_EQ(play->position(player).x, 64.0f);
    }
}

// A pad pulled out while its stick is pushed lets its key go, and a pad plugged into the slot afterwards
// starts at rest whatever the one before held: its sticks are read afresh, not taken over.
TEST_F(SamplePadTest, APadPulledOutWithItsStickPushedLeavesNoKeyHeldForTheNextPad) {
    const std::vector<PadTemplate> pads = padTemplates();
    const struct {
        int before, after;
    } swaps[] = {{0, 0}, {0, 1}, {1, 0}, {2, 2}};
    for (const auto& swap : swaps) {
        const PadTemplate& before = pads[static_cast<size_t>(swap.before)];
        const PadTemplate& after = pads[static_cast<size_t>(swap.after)];
        SCOPED_TRACE(std::string(before.name) + ", then " + after.name);
        startWith(before);
        standReadyWith(before);
        press(before.stickRight);
        play->step(1);
        ASSERT_EQ(heldKeys(), std::set<int>{kPadRight});
        play->unplugPad(play->frame() + 1, 0);
        play->step(1);
        EXPECT_EQ(heldKeys(), std::set<int>{});
        plugInstead(after);
        for (int frame = 1; frame <= 3; ++frame) {
            play->step(1);
            EXPECT_EQ(heldKeys(), std::set<int>{}) << "frame " << frame << " of the new pad";
        }
        press(after.stickUp);
        play->step(1);
        EXPECT_EQ(heldKeys(), std::set<int>{kPadUp});
    }
}

} // namespace
