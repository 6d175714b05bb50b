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

void dispatch(Event* event) { Director::getInstance()->getEventDispatcher()->dispatchEvent(event); }

KeyCode offset(KeyCode first, int by) { return static_cast<KeyCode>(static_cast<int>(first) + by); }

}  // namespace

EventKeyboard::KeyCode InputFeed::keyCodeFromGlfw(int glfwKey) {
    if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return offset(KeyCode::KEY_A, glfwKey - GLFW_KEY_A);
    if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9) return offset(KeyCode::KEY_0, glfwKey - GLFW_KEY_0);
    if (glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9) return offset(KeyCode::KEY_0, glfwKey - GLFW_KEY_KP_0);
    if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F12) return offset(KeyCode::KEY_F1, glfwKey - GLFW_KEY_F1);
    switch (glfwKey) {
        case GLFW_KEY_SPACE: return KeyCode::KEY_SPACE;
        case GLFW_KEY_APOSTROPHE: return KeyCode::KEY_APOSTROPHE;
        case GLFW_KEY_COMMA: return KeyCode::KEY_COMMA;
        case GLFW_KEY_MINUS: return KeyCode::KEY_MINUS;
        case GLFW_KEY_PERIOD: return KeyCode::KEY_PERIOD;
        case GLFW_KEY_SLASH: return KeyCode::KEY_SLASH;
        case GLFW_KEY_SEMICOLON: return KeyCode::KEY_SEMICOLON;
        case GLFW_KEY_EQUAL: return KeyCode::KEY_EQUAL;
        case GLFW_KEY_LEFT_BRACKET: return KeyCode::KEY_LEFT_BRACKET;
        case GLFW_KEY_BACKSLASH: return KeyCode::KEY_BACK_SLASH;
        case GLFW_KEY_RIGHT_BRACKET: return KeyCode::KEY_RIGHT_BRACKET;
        case GLFW_KEY_GRAVE_ACCENT: return KeyCode::KEY_GRAVE;
        case GLFW_KEY_ESCAPE: return KeyCode::KEY_ESCAPE;
        case GLFW_KEY_ENTER: return KeyCode::KEY_ENTER;
        case GLFW_KEY_TAB: return KeyCode::KEY_TAB;
        case GLFW_KEY_BACKSPACE: return KeyCode::KEY_BACKSPACE;
        case GLFW_KEY_INSERT: return KeyCode::KEY_INSERT;
        case GLFW_KEY_DELETE: return KeyCode::KEY_DELETE;
        case GLFW_KEY_RIGHT: return KeyCode::KEY_RIGHT_ARROW;
        case GLFW_KEY_LEFT: return KeyCode::KEY_LEFT_ARROW;
        case GLFW_KEY_DOWN: return KeyCode::KEY_DOWN_ARROW;
        case GLFW_KEY_UP: return KeyCode::KEY_UP_ARROW;
        case GLFW_KEY_PAGE_UP: return KeyCode::KEY_PG_UP;
        case GLFW_KEY_PAGE_DOWN: return KeyCode::KEY_PG_DOWN;
        case GLFW_KEY_HOME: return KeyCode::KEY_HOME;
        case GLFW_KEY_END: return KeyCode::KEY_END;
        case GLFW_KEY_CAPS_LOCK: return KeyCode::KEY_CAPS_LOCK;
        case GLFW_KEY_SCROLL_LOCK: return KeyCode::KEY_SCROLL_LOCK;
        case GLFW_KEY_NUM_LOCK: return KeyCode::KEY_NUM_LOCK;
        case GLFW_KEY_PRINT_SCREEN: return KeyCode::KEY_PRINT;
        case GLFW_KEY_PAUSE: return KeyCode::KEY_PAUSE;
        case GLFW_KEY_KP_DECIMAL: return KeyCode::KEY_PERIOD;
        case GLFW_KEY_KP_DIVIDE: return KeyCode::KEY_KP_DIVIDE;
        case GLFW_KEY_KP_MULTIPLY: return KeyCode::KEY_KP_MULTIPLY;
        case GLFW_KEY_KP_SUBTRACT: return KeyCode::KEY_KP_MINUS;
        case GLFW_KEY_KP_ADD: return KeyCode::KEY_KP_PLUS;
        case GLFW_KEY_KP_ENTER: return KeyCode::KEY_KP_ENTER;
        case GLFW_KEY_KP_EQUAL: return KeyCode::KEY_EQUAL;
        case GLFW_KEY_LEFT_SHIFT: return KeyCode::KEY_LEFT_SHIFT;
        case GLFW_KEY_LEFT_CONTROL: return KeyCode::KEY_LEFT_CTRL;
        case GLFW_KEY_LEFT_ALT: return KeyCode::KEY_LEFT_ALT;
        case GLFW_KEY_LEFT_SUPER: return KeyCode::KEY_HYPER;
        case GLFW_KEY_RIGHT_SHIFT: return KeyCode::KEY_RIGHT_SHIFT;
        case GLFW_KEY_RIGHT_CONTROL: return KeyCode::KEY_RIGHT_CTRL;
        case GLFW_KEY_RIGHT_ALT: return KeyCode::KEY_RIGHT_ALT;
        case GLFW_KEY_RIGHT_SUPER: return KeyCode::KEY_HYPER;
        case GLFW_KEY_MENU: return KeyCode::KEY_MENU;
        default: return KeyCode::KEY_NONE;
    }
}

void InputFeed::key(int glfwKey, int scancode, int action) {
    if (action != GLFW_PRESS && action != GLFW_RELEASE) return;
    EventKeyboard event(keyCodeFromGlfw(glfwKey), action == GLFW_PRESS, scancode);
    dispatch(&event);
}

void InputFeed::character(unsigned int codepoint) {
    if (codepoint > 0x10FFFF) return;
    EventKeyboard event = EventKeyboard::character(static_cast<int>(codepoint));
    dispatch(&event);
}

void InputFeed::mouseButton(int button, int action, const Vec2& cursor) {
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
    event.setScrollData(static_cast<float>(xOffset), -static_cast<float>(yOffset));
    event.setCursorPosition(cursor.x, cursor.y);
    dispatch(&event);
}

void InputFeed::joystick(int jid, const JoystickSnapshot& state) {
    if (jid < 0 || jid > GLFW_JOYSTICK_LAST) return;
    if (!state.present) {
        Controller::deviceDisconnected(jid);
        return;
    }
    ControllerReading reading = JoystickLayout::read(state);
    Controller* controller = Controller::getControllerByDeviceId(jid);
    if (!controller) controller = Controller::deviceConnected(jid, reading.name);
    // A listener may have dropped the controller while hearing of its connection.
    if (Controller::getControllerByDeviceId(jid) == controller) controller->applyReading(reading.buttons, reading.axes);
}

void InputFeed::pollJoysticks() {
    if (!Controller::isDiscoveringController()) return;
    for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
        JoystickSnapshot state;
        state.present = glfwJoystickPresent(jid) == GLFW_TRUE;
        if (state.present) {
            const char* name = glfwGetJoystickName(jid);
            state.name = name ? name : "";
            int count = 0;
            const float* axes = glfwGetJoystickAxes(jid, &count);
            if (axes && count > 0) state.axes.assign(axes, axes + count);
            const unsigned char* buttons = glfwGetJoystickButtons(jid, &count);
            if (buttons && count > 0) state.buttons.assign(buttons, buttons + count);
            GLFWgamepadstate gamepad;
            if (glfwJoystickIsGamepad(jid) == GLFW_TRUE && glfwGetGamepadState(jid, &gamepad) == GLFW_TRUE) {
                state.isGamepad = true;
                const char* gamepadName = glfwGetGamepadName(jid);
                state.gamepadName = gamepadName ? gamepadName : "";
                for (size_t i = 0; i < state.gamepadButtons.size(); ++i) state.gamepadButtons[i] = gamepad.buttons[i];
                for (size_t i = 0; i < state.gamepadAxes.size(); ++i) state.gamepadAxes[i] = gamepad.axes[i];
            }
        } else if (!Controller::getControllerByDeviceId(jid)) {
            continue;
        }
        joystick(jid, state);
    }
}

NS_CC_END
