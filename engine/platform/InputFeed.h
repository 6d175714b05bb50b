// Where the window's device callbacks enter the engine: each call turns one GLFW report into events for
// the listeners. Everything takes plain numbers, so it runs without a window.
#pragma once

#include "base/EventKeyboard.h"
#include "math/Vec2.h"
#include "platform/JoystickLayout.h"

NS_CC_BEGIN

class InputFeed {
public:
    // The key callback (GLFW key, scancode, action 0 release, 1 press, 2 repeat). The scancode becomes the
    // event's key value; repeats are not presses and are dropped.
    static void key(int glfwKey, int scancode, int action);
    // The character callback (a Unicode code point).
    static void character(unsigned int codepoint);
    // Buttons 0 left, 1 right, 2 middle; action 0 release, 1 press. The cursor in design coordinates, y up.
    static void mouseButton(int button, int action, const Vec2& cursor);
    // heldButton: the button held during the move, or -1.
    static void mouseMove(const Vec2& cursor, int heldButton = -1);
    // GLFW's offsets; the event's y is negated (the wheel turned away from the user gives a negative y).
    static void mouseScroll(double xOffset, double yOffset, const Vec2& cursor);
    // One joystick slot (0-15): connects, disconnects and reports what changed.
    static void joystick(int jid, const JoystickSnapshot& state);
    // Reads GLFW joysticks 0-15 and feeds them; only after glfwInit and while controller discovery runs.
    static void pollJoysticks();

    // The engine key code of a GLFW key (KEY_NONE for keys without one).
    static EventKeyboard::KeyCode keyCodeFromGlfw(int glfwKey);
};

NS_CC_END
