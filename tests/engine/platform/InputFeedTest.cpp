/*
 * Follows raw GLFW input on its way to cocos2d events and pins each stage down. Table tests fix
 * the integers behind KeyCode and what InputFeed::keyCodeFromGlfw returns; the layout test builds
 * JoystickSnapshot values by hand and checks the ControllerReading that JoystickLayout::read makes
 * of them. The fixture tests push snapshots into InputFeed::joystick and compare a text log filled
 * by controller listeners. Order matters there, because a snapshot produces events according to
 * how it differs from the one before it in the same slot.
 */
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Controller.h"
#include "base/EventDispatcher.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerController.h"
#include "engine/support/RuntimeTest.h"
#include "platform/InputFeed.h"
#include "platform/JoystickLayout.h"

using namespace cocos2d;
using KeyCode = EventKeyboard::KeyCode;

namespace {

struct KeyNumber {
    KeyCode code;
    int number;
};

struct GlfwKey {
    int glfwKey;
    int number;
};

} // namespace

// Settings files store these numbers: they must never move.
TEST(KeyCodeNumbering, MatchesTheStoredValues) {
    // The numbers are literals, so a key inserted or moved in the enum shows up as a mismatch.
    // Runs are checked at their ends: KEY_F1 is 47 and KEY_F12 is 58, eleven apart, so an extra
    // key between them would break the second. KEY_ESCAPE and KEY_BACK share 6 on purpose of the
    // table: two names, one stored value.
    const KeyNumber table[] = {
        {KeyCode::KEY_NONE, 0},         {KeyCode::KEY_PAUSE, 1},
        {KeyCode::KEY_PRINT, 3},        {KeyCode::KEY_ESCAPE, 6},
        {KeyCode::KEY_BACK, 6},         {KeyCode::KEY_BACKSPACE, 7},
        {KeyCode::KEY_TAB, 8},          {KeyCode::KEY_RETURN, 10},
        {KeyCode::KEY_CAPS_LOCK, 11},   {KeyCode::KEY_SHIFT, 12},
        {KeyCode::KEY_RIGHT_SHIFT, 13}, {KeyCode::KEY_CTRL, 14},
        {KeyCode::KEY_RIGHT_CTRL, 15},  {KeyCode::KEY_ALT, 16},
        {KeyCode::KEY_RIGHT_ALT, 17},   {KeyCode::KEY_MENU, 18},
        {KeyCode::KEY_HYPER, 19},       {KeyCode::KEY_INSERT, 20},
        {KeyCode::KEY_HOME, 21},        {KeyCode::KEY_PG_UP, 22},
        {KeyCode::KEY_DELETE, 23},      {KeyCode::KEY_END, 24},
        {KeyCode::KEY_PG_DOWN, 25},     {KeyCode::KEY_LEFT_ARROW, 26},
        {KeyCode::KEY_RIGHT_ARROW, 27}, {KeyCode::KEY_UP_ARROW, 28},
        {KeyCode::KEY_DOWN_ARROW, 29},  {KeyCode::KEY_NUM_LOCK, 30},
        {KeyCode::KEY_KP_PLUS, 31},     {KeyCode::KEY_KP_DIVIDE, 34},
        {KeyCode::KEY_KP_ENTER, 35},    {KeyCode::KEY_KP_HOME, 36},
        {KeyCode::KEY_KP_FIVE, 40},     {KeyCode::KEY_KP_DELETE, 46},
        {KeyCode::KEY_F1, 47},          {KeyCode::KEY_F4, 50},
        {KeyCode::KEY_F5, 51},          {KeyCode::KEY_F12, 58},
        {KeyCode::KEY_SPACE, 59},       {KeyCode::KEY_EXCLAM, 60},
        {KeyCode::KEY_APOSTROPHE, 67},  {KeyCode::KEY_SLASH, 75},
        {KeyCode::KEY_0, 76},           {KeyCode::KEY_9, 85},
        {KeyCode::KEY_COLON, 86},       {KeyCode::KEY_EQUAL, 89},
        {KeyCode::KEY_AT, 92},          {KeyCode::KEY_CAPITAL_A, 93},
        {KeyCode::KEY_CAPITAL_Z, 118},  {KeyCode::KEY_LEFT_BRACKET, 119},
        {KeyCode::KEY_GRAVE, 123},      {KeyCode::KEY_A, 124},
        {KeyCode::KEY_Z, 149},          {KeyCode::KEY_LEFT_BRACE, 150},
        {KeyCode::KEY_TILDE, 153},      {KeyCode::KEY_EURO, 154},
        {KeyCode::KEY_YEN, 156},        {KeyCode::KEY_SEARCH, 158},
        {KeyCode::KEY_DPAD_LEFT, 159},  {KeyCode::KEY_DPAD_CENTER, 163},
        {KeyCode::KEY_ENTER, 164},      {KeyCode::KEY_PLAY, 165},
    };
    for (const KeyNumber& k : table)
        EXPECT_EQ(static_cast<int>(k.code), k.number);
}

TEST(KeyCodeNumbering, GlfwKeysMapAsOnTheDesktop) {
    // Several GLFW keys may land on one number: keypad 0 and top-row 0 both give 76, and both
    // super keys give 19. Letters take the small-letter codes from 124, not the capitals from 93,
    // and the main Enter key gives KEY_ENTER (164), not KEY_RETURN (10). Keys without a
    // counterpart give 0, KEY_NONE; GLFW_KEY_UNKNOWN is -1, so the lookup must cope with a
    // negative key.
    const GlfwKey table[] = {
        {GLFW_KEY_A, 124},
        {GLFW_KEY_Z, 149},
        {GLFW_KEY_0, 76},
        {GLFW_KEY_9, 85},
        {GLFW_KEY_KP_0, 76},
        {GLFW_KEY_KP_9, 85},
        {GLFW_KEY_KP_DECIMAL, 74},
        {GLFW_KEY_KP_DIVIDE, 34},
        {GLFW_KEY_KP_MULTIPLY, 33},
        {GLFW_KEY_KP_SUBTRACT, 32},
        {GLFW_KEY_KP_ADD, 31},
        {GLFW_KEY_KP_ENTER, 35},
        {GLFW_KEY_KP_EQUAL, 89},
        {GLFW_KEY_ENTER, 164},
        {GLFW_KEY_ESCAPE, 6},
        {GLFW_KEY_BACKSPACE, 7},
        {GLFW_KEY_TAB, 8},
        {GLFW_KEY_SPACE, 59},
        {GLFW_KEY_LEFT_SHIFT, 12},
        {GLFW_KEY_RIGHT_SHIFT, 13},
        {GLFW_KEY_LEFT_CONTROL, 14},
        {GLFW_KEY_RIGHT_CONTROL, 15},
        {GLFW_KEY_LEFT_ALT, 16},
        {GLFW_KEY_RIGHT_ALT, 17},
        {GLFW_KEY_LEFT_SUPER, 19},
        {GLFW_KEY_RIGHT_SUPER, 19},
        {GLFW_KEY_MENU, 18},
        {GLFW_KEY_F1, 47},
        {GLFW_KEY_F5, 51},
        {GLFW_KEY_F12, 58},
        {GLFW_KEY_F13, 0},
        {GLFW_KEY_LEFT, 26},
        {GLFW_KEY_UP, 28},
        {GLFW_KEY_PAGE_DOWN, 25},
        {GLFW_KEY_PRINT_SCREEN, 3},
        {GLFW_KEY_PAUSE, 1},
        {GLFW_KEY_CAPS_LOCK, 11},
        {GLFW_KEY_GRAVE_ACCENT, 123},
        {GLFW_KEY_APOSTROPHE, 67},
        {GLFW_KEY_SEMICOLON, 87},
        {GLFW_KEY_BACKSLASH, 120},
        {GLFW_KEY_WORLD_1, 0},
        {GLFW_KEY_UNKNOWN, 0},
    };
    // All rows share one EXPECT line, so the streamed key number is what identifies the failing
    // row.
    for (const GlfwKey& k : table)
        EXPECT_EQ(static_cast<int>(InputFeed::keyCodeFromGlfw(k.glfwKey)), k.number)
            << "GLFW key " << k.glfwKey;
}

namespace {

JoystickSnapshot gamepad(const std::string& name, const std::string& gamepadName) {
    JoystickSnapshot s;
    s.present = true;
    s.isGamepad = true;
    s.name = name;
    s.gamepadName = gamepadName;
    // GLFW orders these as left x, left y, right x, right y, left trigger, right trigger. A
    // released trigger rests at -1, so zero here would mean one pulled halfway.
    s.gamepadAxes = {0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f};
    return s;
}

} // namespace

TEST(JoystickLayoutTest, KnownPadsTakeTheLayoutsTheTemplatesExpect) {
    JoystickSnapshot xbox = gamepad("Microsoft X-Box 360 pad", "Xbox Controller");
    xbox.gamepadButtons[GLFW_GAMEPAD_BUTTON_A] = 1;
    xbox.gamepadButtons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] = 1;
    // GLFW counts stick y as positive downwards, while this layout wants up positive, hence the
    // -0.8 expected below.
    xbox.gamepadAxes[GLFW_GAMEPAD_AXIS_LEFT_Y] = 0.8f; // stick pulled down
    xbox.gamepadAxes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 0.5f;
    ControllerReading x = JoystickLayout::read(xbox);
    EXPECT_EQ(x.name, "Xbox 360 Controller");
    // The sizes are asserted, not just expected, because the indexing below would run past the end
    // of a shorter vector.
    ASSERT_EQ(x.buttons.size(), 14u);
    ASSERT_EQ(x.axes.size(), 6u);
    EXPECT_TRUE(x.buttons[0]);
    // D-pad left is button 14 in GLFW's numbering and moves to 13 in this layout.
    EXPECT_TRUE(x.buttons[13]);
    // Exactly two pressed buttons also shows that the half-pulled trigger is reported as an axis
    // only.
    EXPECT_EQ(std::count(x.buttons.begin(), x.buttons.end(), true), 2);
    EXPECT_FLOAT_EQ(x.axes[1], -0.8f); // up positive
    EXPECT_FLOAT_EQ(x.axes[4], -1.0f);
    EXPECT_FLOAT_EQ(x.axes[5], 0.5f);

    JoystickSnapshot ds4 = gamepad("Sony Interactive Entertainment Wireless Controller", "PS4 Controller");
    ds4.gamepadButtons[GLFW_GAMEPAD_BUTTON_A] = 1; // cross
    ds4.gamepadButtons[GLFW_GAMEPAD_BUTTON_DPAD_UP] = 1;
    // A full pull is reported twice in this layout: as axis 3 at 1.0 and as button 6. That is why
    // three buttons count as pressed below although only two were set.
    ds4.gamepadAxes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = 1.0f;
    ds4.gamepadAxes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = -0.6f;
    ControllerReading w = JoystickLayout::read(ds4);
    EXPECT_EQ(w.name, "Sony Interactive Entertainment Wireless Controller");
    ASSERT_EQ(w.buttons.size(), 18u);
    ASSERT_EQ(w.axes.size(), 6u);
    EXPECT_TRUE(w.buttons[1]);  // cross
    EXPECT_TRUE(w.buttons[6]);  // L2 pressed down
    EXPECT_TRUE(w.buttons[14]); // hat up
    EXPECT_EQ(std::count(w.buttons.begin(), w.buttons.end(), true), 3);
    EXPECT_FLOAT_EQ(w.axes[3], 1.0f);
    // Right stick y moves from GLFW index 3 to index 5 and keeps its sign, unlike left y in the
    // first layout.
    EXPECT_FLOAT_EQ(w.axes[5], -0.6f);

    // isGamepad and the gamepad arrays are not filled in here, so the raw axes and buttons must
    // come through in their own order, with nonzero buttons read as true.
    JoystickSnapshot other;
    other.present = true;
    other.name = "Generic USB Joystick";
    other.axes = {0.25f, -1.0f, 0.0f};
    other.buttons = {0, 1, 0, 0, 1};
    ControllerReading g = JoystickLayout::read(other);
    EXPECT_EQ(g.name, "Generic USB Joystick");
    EXPECT_EQ(g.axes, other.axes);
    EXPECT_EQ(g.buttons, (std::vector<bool>{false, true, false, false, true}));
}

// Turns controller events into log lines, so a test can check their kind, values and order with
// one vector comparison.
class ControllerFeedTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        auto listener = EventListenerController::create();
        listener->onConnected = [this](Controller* c, Event*) {
            log.push_back("connected " + std::to_string(c->getDeviceId()) + " " + c->getDeviceName());
        };
        listener->onDisconnected = [this](Controller* c, Event*) {
            log.push_back("disconnected " + std::to_string(c->getDeviceId()));
        };
        listener->onKeyDown = [this](Controller*, int key, Event*) {
            log.push_back("down " + std::to_string(key));
        };
        listener->onKeyUp = [this](Controller*, int key, Event*) {
            log.push_back("up " + std::to_string(key));
        };
        listener->onAxisEvent = [this](Controller* c, int axis, Event*) {
            // The value is read back from the controller inside the callback, so it must be stored
            // before the event goes out. std::to_string prints six decimals: 0.5 becomes
            // "0.500000".
            log.push_back("axis " + std::to_string(axis) + " " + std::to_string(c->getAxisRawStatus(axis)));
        };
        // A fixed-priority listener is not tied to a node. Cocos2d reserves priority 0 for
        // scene-graph listeners, so the value must be nonzero.
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    std::vector<std::string> log;
};

TEST_F(ControllerFeedTest, ConnectionButtonsAxesAndDisconnection) {
    JoystickSnapshot pad;
    pad.present = true;
    pad.name = "Pad";
    pad.axes = {0.0f, -1.0f};
    pad.buttons = {0, 0, 0};
    // The first snapshot in a slot announces the controller and then both axes. The three buttons
    // are all up and log nothing.
    InputFeed::joystick(3, pad);
    pad.buttons[2] = 1;
    InputFeed::joystick(3, pad);
    InputFeed::joystick(3, pad); // nothing changed
    pad.buttons[2] = 0;
    // Two changes travel in one snapshot: the button release is logged before the axis move, and
    // axis 1, still at -1, stays silent.
    pad.axes[0] = 0.5f;
    InputFeed::joystick(3, pad);
    ASSERT_EQ(Controller::getAllController().size(), 1u);
    EXPECT_FLOAT_EQ(Controller::getAllController()[0]->getAxisRawStatus(0), 0.5f);
    // The axis still holds 0.5 when the pad goes away, yet only the disconnection is logged.
    pad.present = false;
    InputFeed::joystick(3, pad);
    InputFeed::joystick(16, pad);
    // Every axis is told at connection, the one at rest too.
    EXPECT_EQ(log, (std::vector<std::string>{"connected 3 Pad", "axis 0 0.000000", "axis 1 -1.000000", "down 2",
                                             "up 2", "axis 0 0.500000", "disconnected 3"}));
    EXPECT_TRUE(Controller::getAllController().empty());
}

TEST_F(ControllerFeedTest, SlotsOutsideTheRangeAreIgnored) {
    JoystickSnapshot pad;
    pad.present = true;
    pad.name = "Pad";
    // The button is held down, so a wrongly accepted snapshot would leave both a connection and a
    // press in the log. GLFW slots run from 0 to 15; 16 and -1 sit just outside each end.
    pad.buttons = {1};
    InputFeed::joystick(16, pad);
    InputFeed::joystick(-1, pad);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Controller::getAllController().empty());
}
