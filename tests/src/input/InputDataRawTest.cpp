#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "input/InputDataRaw.h"

using cocos2d::Vec2;

namespace {

// Flags of one input in one frame, written "tpr" (trigger, press, release) with "-" for a clear flag.
std::string flags(const InputFrameState& s) {
    return std::string(s.trigger ? "t" : "-") + (s.press ? "p" : "-") + (s.release ? "r" : "-");
}

// Engine key codes used below.
enum {
    kEngineA = 124,
    kEngineCapitalA = 93,
    kEngineE = 128,
    kProgramE = 97,
    kEngineY = 148,
    kProgramY = 117,
    kEngineZ = 149,
    kProgramZ = 118,
    kEngineCapsLock = 11,
};

class InputDataRawTest : public ::testing::Test {
protected:
    void SetUp() override {
        raw = InputDataRaw::create();
        ASSERT_NE(raw, nullptr);
        raw->retain();
    }
    void TearDown() override { raw->release(); }

    InputKeyboardData* keyboard() { return raw->getKeyboard(); }
    InputMouseData* mouse() { return raw->getMouse(); }

    InputDataRaw* raw = nullptr;
};

TEST_F(InputDataRawTest, KeyStatesLastOneFrameAfterTheirEvent) {
    // Events happen between frames; update() starts each frame.
    struct Case {
        const char* name;
        std::vector<std::vector<int>> eventsBeforeFrame; // per frame: +1 press, -1 release
        std::vector<const char*> seen;                   // flags seen in each frame
    } cases[] = {
        {"press, hold, release", {{+1}, {}, {}, {-1}, {}}, {"tp-", "-p-", "-p-", "--r", "---"}},
        {"press and release between two frames", {{+1, -1}, {}}, {"t-r", "---"}},
        {"release then press again in one gap", {{+1}, {-1, +1}, {}}, {"tp-", "tpr", "-p-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* fresh = InputDataRaw::create();
        ASSERT_NE(fresh, nullptr);
        for (size_t frame = 0; frame < c.eventsBeforeFrame.size(); ++frame) {
            for (int e : c.eventsBeforeFrame[frame]) {
                if (e > 0)
                    fresh->keyPressed(kEngineA, 38);
                else
                    fresh->keyReleased(kEngineA, 38);
            }
            fresh->update();
            EXPECT_EQ(flags(fresh->getKeyboard()->getInputData(kEngineCapitalA)->state), c.seen[frame])
                << "frame " << frame;
        }
    }
}

TEST_F(InputDataRawTest, EngineKeyCodesMapOntoTheGamesKeys) {
    const struct {
        int engine;
        int program; // -1: dropped
    } cases[] = {
        {kEngineCapsLock, -1},
        {19, -1},
        {123, -1},
        {154, -1},
        {155, -1},
        {159, -1},
        {163, -1},
        {13, 12},
        {15, 14},
        {17, 16}, // right-hand modifiers
        {31, 71},
        {37, 28},
        {40, 81},
        {46, 23},  // keypad keys
        {35, 35},  // keypad Enter stays
        {164, 10}, // Enter is Return
        {kEngineA, kEngineCapitalA},
        {149, 118}, // small letters are the capitals
        {kEngineCapitalA, kEngineCapitalA},
        {0, 0},
        {165, 165},
        {-1, -1},
        {166, -1},
        {1000, -1}, // outside the engine's codes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        EXPECT_EQ(InputDataRaw::programKeyCode(c.engine), c.program);
    }
    raw->keyPressed(kEngineCapsLock, 66);
    raw->keyPressed(123, 49);
    raw->keyPressed(161, 111);
    EXPECT_EQ(keyboard()->getInputList()->count(), 0u);
    raw->keyPressed(kEngineA, 38);
    raw->keyReleased(kEngineCapitalA, 38);
    EXPECT_EQ(keyboard()->getInputList()->count(), 1u);
    EXPECT_TRUE(keyboard()->getInputData(kEngineCapitalA)->state.release);
}

TEST_F(InputDataRawTest, CharactersFindTheirKeysInPressOrder) {
    // Two quick presses, then their characters: paired in press order.
    raw->keyPressed(kEngineZ, 52);
    raw->keyPressed(kEngineY, 29);
    raw->charInput('z');
    raw->charInput('y');
    raw->update();
    EXPECT_EQ(keyboard()->getInputDataByChar('z')->keyCode, kProgramZ);
    EXPECT_EQ(keyboard()->getInputDataByChar('y')->keyCode, kProgramY);
    EXPECT_EQ(flags(keyboard()->getInputDataByChar('z')->state), "tp-");
    EXPECT_EQ(flags(keyboard()->getInputData(kProgramZ)->state), "tp-");
    // A character with no key waiting is ignored; an unknown code or character reads as the empty record.
    EXPECT_EQ(keyboard()->setCharInputData('x'), nullptr);
    EXPECT_EQ(flags(keyboard()->getInputData(555)->state), "---");
    EXPECT_EQ(flags(keyboard()->getInputDataByChar('x')->state), "---");
}

TEST_F(InputDataRawTest, TypedCharactersNeverAnswerForKeyCodes) {
    // A character's number is some other key's code: 'a' is 97 (the E key), '3' is 51 (F5), ';' is 59
    // (Space), 's' is 115 (the W key). Key-code queries see only the key that went down.
    const struct {
        const char* name;
        int engineKey;
        int keyValue;
        int character;
        int programKey;
    } cases[] = {
        {"a", kEngineA, 38, 'a', kEngineCapitalA},
        {"3", 79, 12, '3', 79},
        {";", 87, 47, ';', 87},
        {"s", 142, 39, 's', 111},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* fresh = InputDataRaw::create();
        ASSERT_NE(fresh, nullptr);
        fresh->keyPressed(c.engineKey, c.keyValue);
        fresh->charInput(c.character);
        fresh->update();
        InputKeyboardData* keys = fresh->getKeyboard();
        EXPECT_EQ(flags(keys->getInputData(c.character)->state), "---");
        EXPECT_EQ(flags(keys->getInputData(c.programKey)->state), "tp-");
        EXPECT_EQ(keys->getInputDataByChar(c.character)->keyCode, c.programKey);
    }
}

TEST_F(InputDataRawTest, TypedCharacterKeepsAnotherKeyOfTheSameNumber) {
    // The E key is program code 97, the number of the character "a".
    raw->keyPressed(kEngineE, 26);
    raw->charInput('e');
    raw->update();
    raw->keyReleased(kEngineE, 26);
    raw->update();
    raw->update();
    // The E key is untouched now; typing "a" leaves its record where it is.
    raw->keyPressed(kEngineA, 38);
    raw->charInput('a');
    raw->update();
    EXPECT_EQ(keyboard()->getInputData(kProgramE)->keyCode, kProgramE);
    EXPECT_EQ(flags(keyboard()->getInputData(kProgramE)->state), "---");
    raw->keyPressed(kEngineE, 26);
    raw->update();
    EXPECT_EQ(flags(keyboard()->getInputData(kProgramE)->state), "tp-");
    EXPECT_EQ(keyboard()->getInputDataByChar('a')->keyCode, kEngineCapitalA);
}

TEST_F(InputDataRawTest, ResetKeepsHeldKeysSoTheirReleaseIsSeen) {
    raw->keyPressed(kEngineA, 38);
    raw->keyPressed(kEngineE, 26);
    raw->keyReleased(kEngineE, 26);
    raw->update();
    raw->update();
    raw->reset();
    ASSERT_EQ(keyboard()->getInputList()->count(), 1u);
    raw->keyReleased(kEngineA, 38);
    raw->update();
    EXPECT_EQ(flags(keyboard()->getInputData(kEngineCapitalA)->state), "--r");
    // The reset also emptied the queue of keys waiting for characters.
    EXPECT_EQ(keyboard()->setCharInputData('a'), nullptr);
}

TEST_F(InputDataRawTest, MouseButtonsMoveAndWheelOverFrames) {
    mouse()->buttonDown(0, Vec2(10, 20));
    raw->update();
    EXPECT_EQ(flags(mouse()->getInputData(0)->state), "tp-");
    EXPECT_EQ(mouse()->getStartPoint(), Vec2(10, 20));
    mouse()->moved(Vec2(15, 25));
    raw->update();
    EXPECT_TRUE(mouse()->getMove());
    EXPECT_EQ(mouse()->getMovePoint(), Vec2(15, 25)); // dragged
    EXPECT_EQ(mouse()->getOldPoint(), Vec2(0, 0));
    raw->update();
    EXPECT_FALSE(mouse()->getMove());
    mouse()->buttonUp(0, Vec2(30, 40));
    raw->update();
    EXPECT_EQ(flags(mouse()->getInputData(0)->state), "--r");
    EXPECT_EQ(mouse()->getMovePoint(), Vec2(30, 40));

    // One wheel notch: the amount with the trigger, a quiet frame, the release with the old amount, nothing.
    mouse()->setScrollPoint(Vec2(0, -1));
    struct Frame {
        bool trigger, release;
        float scroll, oldScroll;
    } expected[] = {{true, false, -1, 0}, {false, false, 0, -1}, {false, true, 0, -1}, {false, false, 0, 0}};
    for (const Frame& f : expected) {
        raw->update();
        EXPECT_EQ(mouse()->getWheelTrigger(), f.trigger);
        EXPECT_EQ(mouse()->getWheelRelease(), f.release);
        EXPECT_EQ(mouse()->getScrollPoint().y, f.scroll);
        EXPECT_EQ(mouse()->getOldScrollPoint().y, f.oldScroll);
    }
}

TEST_F(InputDataRawTest, MousePointConversionToTheSceneSpace) {
    const struct {
        Vec2 point;
        cocos2d::Size from, to;
        Vec2 expected;
    } cases[] = {
        {Vec2(0, 0), {640, 480}, {640, 480}, Vec2(0, 480)},
        {Vec2(320, 480), {640, 480}, {1280, 960}, Vec2(640, 0)},
        {Vec2(100, 100), {0, 0}, {640, 480}, Vec2(0, 480)}, // an empty view maps to its origin
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputMouseData::CalcTransLeftUp(c.point, c.from, c.to), c.expected);
}

// ---------------------------------------------------------------- game controllers

TEST_F(InputDataRawTest, TriggerAxisRestingAtMinusOne) {
    raw->connected(0, "Xbox 360 Controller");
    InputGamepadData::InputData* leftTrigger = raw->getGamepad(0)->getInput(18 + 4);
    const struct {
        float value;
        const char* seen;
    } steps[] = {
        {-1.0f, "---"}, // the first value never counts
        {-0.7f, "--r"}, // a change short of -0.5 reads as a release
        {0.0f, "tp-"},  // past -0.5
        {0.5f, "tp-"},  // every change while down triggers again
        {0.5f, "-p-"},  // the same value changes nothing
        {-0.9f, "--r"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        raw->gamepadAxis(0, 4, s.value);
        raw->update();
        EXPECT_EQ(flags(leftTrigger->state), s.seen);
    }
}

// Each known template has its two triggers, resting at -1 and held past half their travel, on its own
// axes: 4 and 5 on the "Xbox 360 Controller", 3 and 4 on the "Wireless Controller". Any other axis of them
// is a stick, held past half its travel from the centre. Movements of 0.05 or less read as the centre.
TEST_F(InputDataRawTest, EachKnownTemplateHasItsTriggersOnItsOwnAxes) {
    const struct {
        const char* name;
        int axis;
        bool trigger;
    } cases[] = {
        {"Xbox 360 Controller", 0, false}, {"Xbox 360 Controller", 3, false}, {"Xbox 360 Controller", 4, true},
        {"Xbox 360 Controller", 5, true},  {"Wireless Controller", 2, false}, {"Wireless Controller", 3, true},
        {"Wireless Controller", 4, true},  {"Wireless Controller", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " axis " + std::to_string(c.axis));
        auto* fresh = InputDataRaw::create();
        ASSERT_NE(fresh, nullptr);
        fresh->connected(0, c.name);
        InputGamepadData::InputData* input = fresh->getGamepad(0)->getInput(18 + c.axis);
        fresh->gamepadAxis(0, c.axis, -1.0f);
        fresh->update();
        fresh->gamepadAxis(0, c.axis, -0.2f);
        fresh->update();
        // From -1 to -0.2: a trigger pressed most of its way, a stick come back towards its centre.
        EXPECT_EQ(flags(input->state), c.trigger ? "tp-" : "--r");
        fresh->gamepadAxis(0, c.axis, 0.05f);
        fresh->update();
        EXPECT_EQ(input->value, 0.0f);
        EXPECT_EQ(flags(input->state), c.trigger ? "tp-" : "--r"); // every change counts again
        fresh->gamepadAxis(0, c.axis, 0.9f);
        fresh->update();
        EXPECT_EQ(input->value, 0.9f);
        EXPECT_EQ(flags(input->state), "tp-");
    }
}

// The ids after a known template's six axes are the stick directions derived each frame: a device of that
// name reporting more axes must not press them between two frames.
TEST_F(InputDataRawTest, AxesPastTheSixthOfAKnownTemplateLeaveItsStickDirectionsAlone) {
    for (const char* name : {"Xbox 360 Controller", "Wireless Controller"}) {
        SCOPED_TRACE(name);
        auto* fresh = InputDataRaw::create();
        ASSERT_NE(fresh, nullptr);
        fresh->connected(0, name);
        fresh->update();
        for (int axis = 6; axis < 14; ++axis) {
            fresh->gamepadAxis(0, axis, 0.0f);
            fresh->gamepadAxis(0, axis, 1.0f);
        }
        for (int half = 24; half < 32; ++half) {
            EXPECT_EQ(flags(fresh->getGamepad(0)->getInput(half)->state), "---") << "half " << half;
            EXPECT_EQ(fresh->getGamepad(0)->getInput(half)->value, 0.0f) << "half " << half;
        }
        fresh->update();
        for (int half = 24; half < 32; ++half)
            EXPECT_EQ(flags(fresh->getGamepad(0)->getInput(half)->state), "---") << "half " << half;
    }
}

TEST_F(InputDataRawTest, OtherControllersSplitEachAxisIntoTwoButtons) {
    raw->connected(3, "USB Gamepad");
    InputGamepadData* pad = raw->getGamepad(3);
    ASSERT_EQ(pad->getGamepadType(), InputGamepadData::kGamepadTypeOther);
    raw->gamepadAxis(3, 0, 0.8f); // first values: no flag, even beyond the threshold
    raw->update();
    EXPECT_EQ(flags(pad->getInput(19)->state), "---");
    raw->gamepadAxis(3, 0, 0.0f);
    raw->update();
    raw->gamepadAxis(3, 0, -0.8f);
    raw->update();
    EXPECT_EQ(flags(pad->getInput(18)->state), "tp-");
    EXPECT_EQ(flags(pad->getInput(19)->state), "---");
    EXPECT_EQ(pad->getInput(18)->value, -1.0f);
    raw->gamepadAxis(3, 0, 0.3f);
    raw->update();
    EXPECT_EQ(flags(pad->getInput(18)->state), "--r");
    // Axis 6 fills the last pair, axis 7 has none.
    raw->gamepadAxis(3, 7, 1.0f);
    raw->update();
}

TEST_F(InputDataRawTest, KnownControllersDeriveStickDirections) {
    const struct {
        const char* name;
        int axis;
        float value;
        int half; // 24 left stick up, 25 right, 26 down, 27 left, 28-31 the right stick
    } cases[] = {
        {"Xbox 360 Controller", 1, 0.9f, 24},       {"Xbox 360 Controller", 1, -0.9f, 26},
        {"Xbox 360 Controller", 0, 0.9f, 25},       {"Xbox 360 Controller", 3, 0.9f, 28},
        {"Xbox 360 Controller", 2, -0.9f, 31},      {"Wireless Controller", 1, -0.9f, 24},
        {"Wireless Controller", 5, 0.9f, 30},       {"Wireless Controller", 2, 0.9f, 29},
        {"Sony Wireless Controller", 0, -0.9f, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " axis " + std::to_string(c.axis));
        auto* fresh = InputDataRaw::create();
        fresh->connected(0, c.name);
        fresh->gamepadAxis(0, c.axis, 0.0f);
        fresh->update();
        fresh->update();
        fresh->gamepadAxis(0, c.axis, c.value);
        fresh->update();
        InputGamepadData* pad = fresh->getGamepad(0);
        for (int half = 24; half < 32; ++half)
            EXPECT_EQ(flags(pad->getInput(half)->state), half == c.half ? "tp-" : "---") << "half " << half;
        fresh->update();
        EXPECT_EQ(flags(pad->getInput(c.half)->state), "-p-");
        fresh->gamepadAxis(0, c.axis, 0.1f);
        fresh->update();
        EXPECT_EQ(flags(pad->getInput(c.half)->state), "--r");
    }
}

TEST_F(InputDataRawTest, ControllerEventsConnectAndDisconnect) {
    // A button event of an unknown device connects its record.
    raw->gamepadButtonDown(2, "Wireless Controller", 1);
    raw->update();
    InputGamepadData* pad = raw->getGamepad(2);
    EXPECT_TRUE(pad->getConnected());
    EXPECT_STREQ(pad->getName(), "Wireless Controller");
    EXPECT_EQ(flags(pad->getInput(1)->state), "tp-");
    raw->gamepadButtonRepeat(2, "Wireless Controller", 1);
    raw->update();
    EXPECT_EQ(flags(pad->getInput(1)->state), "-p-");
    // An axis of an unconnected device does nothing; devices 16 and above and ids past 31 are dropped.
    raw->gamepadAxis(5, 0, 1.0f);
    EXPECT_FALSE(raw->getGamepad(5)->getInput(18)->hasValue);
    raw->gamepadButtonDown(16, "Xbox 360 Controller", 0);
    raw->gamepadButtonDown(-1, "Xbox 360 Controller", 0);
    raw->gamepadButtonDown(2, "Wireless Controller", 32);
    EXPECT_EQ(raw->getGamepad(16), nullptr);

    raw->gamepadAxis(2, 0, 0.7f);
    raw->disconnected(2);
    EXPECT_FALSE(pad->getConnected());
    EXPECT_EQ(pad->getName(), nullptr);
    EXPECT_EQ(flags(pad->getInput(1)->state), "---"); // a button is forgotten
    EXPECT_EQ(pad->getInput(18)->value, 0.7f);        // an axis keeps its value
}

} // namespace
