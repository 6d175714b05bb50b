/*
 * Turns GLFW key, character, mouse and joystick reports into engine input. Key, character and
 * mouse calls each build one event on the stack and send it through the director's dispatcher
 * before returning. Joysticks are polled instead: each slot is copied into a snapshot, arranged by
 * JoystickLayout and applied to the Controller registered for that slot. Nothing is remembered
 * here between calls; whether a slot is already connected is asked of Controller each time.
 */
#include "platform/InputFeed.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "base/Controller.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventMouse.h"

NS_CC_BEGIN

namespace {

using KeyCode = EventKeyboard::KeyCode;

// The events passed in live on the caller's stack, so a listener must not keep the pointer after
// the dispatch.
void dispatch(Event* event) {
    Director::getInstance()->getEventDispatcher()->dispatchEvent(event);
}

// Works only while the engine's codes in a run are consecutive and in GLFW's order; inserting a
// code inside the letters, digits or function keys would shift the rest.
KeyCode offset(KeyCode first, int by) {
    return static_cast<KeyCode>(static_cast<int>(first) + by);
}

// GLFW keys outside the letter, digit and function-key runs.
const struct {
    // Each GLFW key appears once, as the lookup stops at the first match.
    int glfwKey;
    // May repeat: both super keys give KEY_HYPER, and the keypad's decimal and equals keys share
    // the codes of the main ones.
    KeyCode keyCode;
} kSingleKeys[] = {
    {GLFW_KEY_SPACE, KeyCode::KEY_SPACE},
    {GLFW_KEY_APOSTROPHE, KeyCode::KEY_APOSTROPHE},
    {GLFW_KEY_COMMA, KeyCode::KEY_COMMA},
    {GLFW_KEY_MINUS, KeyCode::KEY_MINUS},
    {GLFW_KEY_PERIOD, KeyCode::KEY_PERIOD},
    {GLFW_KEY_SLASH, KeyCode::KEY_SLASH},
    {GLFW_KEY_SEMICOLON, KeyCode::KEY_SEMICOLON},
    {GLFW_KEY_EQUAL, KeyCode::KEY_EQUAL},
    {GLFW_KEY_LEFT_BRACKET, KeyCode::KEY_LEFT_BRACKET},
    {GLFW_KEY_BACKSLASH, KeyCode::KEY_BACK_SLASH},
    {GLFW_KEY_RIGHT_BRACKET, KeyCode::KEY_RIGHT_BRACKET},
    {GLFW_KEY_GRAVE_ACCENT, KeyCode::KEY_GRAVE},
    {GLFW_KEY_ESCAPE, KeyCode::KEY_ESCAPE},
    {GLFW_KEY_ENTER, KeyCode::KEY_ENTER},
    {GLFW_KEY_TAB, KeyCode::KEY_TAB},
    {GLFW_KEY_BACKSPACE, KeyCode::KEY_BACKSPACE},
    {GLFW_KEY_INSERT, KeyCode::KEY_INSERT},
    {GLFW_KEY_DELETE, KeyCode::KEY_DELETE},
    {GLFW_KEY_RIGHT, KeyCode::KEY_RIGHT_ARROW},
    {GLFW_KEY_LEFT, KeyCode::KEY_LEFT_ARROW},
    {GLFW_KEY_DOWN, KeyCode::KEY_DOWN_ARROW},
    {GLFW_KEY_UP, KeyCode::KEY_UP_ARROW},
    {GLFW_KEY_PAGE_UP, KeyCode::KEY_PG_UP},
    {GLFW_KEY_PAGE_DOWN, KeyCode::KEY_PG_DOWN},
    {GLFW_KEY_HOME, KeyCode::KEY_HOME},
    {GLFW_KEY_END, KeyCode::KEY_END},
    {GLFW_KEY_CAPS_LOCK, KeyCode::KEY_CAPS_LOCK},
    {GLFW_KEY_SCROLL_LOCK, KeyCode::KEY_SCROLL_LOCK},
    {GLFW_KEY_NUM_LOCK, KeyCode::KEY_NUM_LOCK},
    {GLFW_KEY_PRINT_SCREEN, KeyCode::KEY_PRINT},
    {GLFW_KEY_PAUSE, KeyCode::KEY_PAUSE},
    {GLFW_KEY_KP_DECIMAL, KeyCode::KEY_PERIOD},
    {GLFW_KEY_KP_DIVIDE, KeyCode::KEY_KP_DIVIDE},
    {GLFW_KEY_KP_MULTIPLY, KeyCode::KEY_KP_MULTIPLY},
    {GLFW_KEY_KP_SUBTRACT, KeyCode::KEY_KP_MINUS},
    {GLFW_KEY_KP_ADD, KeyCode::KEY_KP_PLUS},
    {GLFW_KEY_KP_ENTER, KeyCode::KEY_KP_ENTER},
    {GLFW_KEY_KP_EQUAL, KeyCode::KEY_EQUAL},
    {GLFW_KEY_LEFT_SHIFT, KeyCode::KEY_LEFT_SHIFT},
    {GLFW_KEY_LEFT_CONTROL, KeyCode::KEY_LEFT_CTRL},
    {GLFW_KEY_LEFT_ALT, KeyCode::KEY_LEFT_ALT},
    {GLFW_KEY_LEFT_SUPER, KeyCode::KEY_HYPER},
    {GLFW_KEY_RIGHT_SHIFT, KeyCode::KEY_RIGHT_SHIFT},
    {GLFW_KEY_RIGHT_CONTROL, KeyCode::KEY_RIGHT_CTRL},
    {GLFW_KEY_RIGHT_ALT, KeyCode::KEY_RIGHT_ALT},
    {GLFW_KEY_RIGHT_SUPER, KeyCode::KEY_HYPER},
    {GLFW_KEY_MENU, KeyCode::KEY_MENU},
};

} // namespace

EventKeyboard::KeyCode InputFeed::keyCodeFromGlfw(int glfwKey) {
    // Letters give the small letters whatever the shift state; keypad digits give the digits.
    if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return offset(KeyCode::KEY_A, glfwKey - GLFW_KEY_A);
    // The distance from the start of the run carries over: GLFW_KEY_7 is 7 past GLFW_KEY_0 and so
    // becomes KEY_0 + 7.
    if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9) return offset(KeyCode::KEY_0, glfwKey - GLFW_KEY_0);
    if (glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9)
        return offset(KeyCode::KEY_0, glfwKey - GLFW_KEY_KP_0);
    // GLFW's function keys above F12 are in neither this run nor the table and end as KEY_NONE.
    if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F12)
        return offset(KeyCode::KEY_F1, glfwKey - GLFW_KEY_F1);
    for (const auto& entry : kSingleKeys)
        if (entry.glfwKey == glfwKey) return entry.keyCode;
    // GLFW_KEY_UNKNOWN, which is -1, also ends here, being below every run and absent from the
    // table.
    return KeyCode::KEY_NONE;
}

void InputFeed::key(int glfwKey, int scancode, int action) {
    if (action != GLFW_PRESS && action != GLFW_RELEASE) return;
    // A key without an engine code is still sent, as KEY_NONE, with its scancode.
    EventKeyboard event(keyCodeFromGlfw(glfwKey), action == GLFW_PRESS, scancode);
    dispatch(&event);
}

void InputFeed::character(unsigned int codepoint) {
    // 0x10FFFF is the last Unicode code point; the bound also keeps the cast to int from changing
    // the value.
    if (codepoint > 0x10FFFF) return;
    EventKeyboard event = EventKeyboard::character(static_cast<int>(codepoint));
    dispatch(&event);
}

void InputFeed::mouseButton(int button, int action, const Vec2& cursor) {
    // Anything other than press and release would otherwise be taken for a release by the choice
    // below.
    if (action != GLFW_PRESS && action != GLFW_RELEASE) return;
    EventMouse event(action == GLFW_PRESS ? EventMouse::MouseEventType::MOUSE_DOWN
                                          : EventMouse::MouseEventType::MOUSE_UP);
    event.setCursorPosition(cursor.x, cursor.y);
    event.setMouseButton(button);
    dispatch(&event);
}

void InputFeed::mouseMove(const Vec2& cursor, int heldButton) {
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    event.setCursorPosition(cursor.x, cursor.y);
    event.setMouseButton(heldButton);
    dispatch(&event);
}

void InputFeed::mouseScroll(double xOffset, double yOffset, const Vec2& cursor) {
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    // Only y changes sign: offsets (0, 1) reach listeners as (0, -1).
    event.setScrollData(static_cast<float>(xOffset), -static_cast<float>(yOffset));
    event.setCursorPosition(cursor.x, cursor.y);
    dispatch(&event);
}

void InputFeed::joystick(int jid, const JoystickSnapshot& state) {
    // The slot number serves as the controller's device id, so values outside GLFW's range are
    // dropped before Controller sees them.
    if (jid < 0 || jid > GLFW_JOYSTICK_LAST) return;
    if (!state.present) {
        Controller::deviceDisconnected(jid);
        return;
    }
    // Read before the lookup because a new controller is registered under the name the layout
    // chose, which can differ from the device's own.
    ControllerReading reading = JoystickLayout::read(state);
    Controller* controller = Controller::getControllerByDeviceId(jid);
    // Only the first report of a slot connects it; later ones find the controller and just apply
    // the new reading. The first reading is applied right after connecting, without waiting for
    // the next poll.
    if (!controller) controller = Controller::deviceConnected(jid, reading.name);
    // A listener may have dropped the controller while hearing of its connection.
    if (Controller::getControllerByDeviceId(jid) == controller)
        controller->applyReading(reading.buttons, reading.axes);
}

void InputFeed::pollJoysticks() {
    // While discovery is off no slot is read, so disconnections go unnoticed too.
    if (!Controller::isDiscoveringController()) return;
    for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
        // Made anew for each slot, so that no buttons or axes carry over from the one before.
        JoystickSnapshot state;
        state.present = glfwJoystickPresent(jid) == GLFW_TRUE;
        if (state.present) {
            const char* name = glfwGetJoystickName(jid);
            // GLFW returns null when the device has gone since the presence check, and a
            // std::string must not be built from null.
            state.name = name ? name : "";
            int count = 0;
            const float* axes = glfwGetJoystickAxes(jid, &count);
            // The array belongs to GLFW, so its values are copied. The count is used up here
            // because the button query overwrites it.
            if (axes && count > 0) state.axes.assign(axes, axes + count);
            const unsigned char* buttons = glfwGetJoystickButtons(jid, &count);
            if (buttons && count > 0) state.buttons.assign(buttons, buttons + count);
            GLFWgamepadstate gamepad;
            // Both calls must succeed before gamepad is read, as it starts uninitialised. The raw
            // axes and buttons above are kept in either case, for devices without a gamepad
            // mapping.
            if (glfwJoystickIsGamepad(jid) == GLFW_TRUE && glfwGetGamepadState(jid, &gamepad) == GLFW_TRUE) {
                state.isGamepad = true;
                const char* gamepadName = glfwGetGamepadName(jid);
                state.gamepadName = gamepadName ? gamepadName : "";
                // The loops run to the snapshot's array sizes, which must not exceed GLFW's 15
                // buttons and 6 axes.
                for (size_t i = 0; i < state.gamepadButtons.size(); ++i)
                    state.gamepadButtons[i] = gamepad.buttons[i];
                for (size_t i = 0; i < state.gamepadAxes.size(); ++i)
                    state.gamepadAxes[i] = gamepad.axes[i];
            }
        } else if (!Controller::getControllerByDeviceId(jid)) {
            // An empty slot with no controller is skipped. One that still has a controller goes on
            // with present false, which makes joystick report the disconnection.
            continue;
        }
        joystick(jid, state);
    }
}

NS_CC_END
