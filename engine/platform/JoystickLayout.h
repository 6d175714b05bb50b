// Turns what GLFW reports about a joystick into the controller layout the player's templates expect.
//
// The templates were made for the raw layouts of two pads as the player saw them before: the pad named
// "Xbox 360 Controller" (14 buttons A B X Y LB RB Back Start L3 R3 and the pad up right down left; axes left
// x, left y up positive, right x, right y up positive, left and right trigger resting at -1) and the pad
// named "Wireless Controller" (18 buttons Square Cross Circle Triangle L1 R1 L2 R2 Share Options L3 R3 PS
// Touchpad and the hat up right down left; axes left x, left y down positive, right x, L2, R2, right y).
// Such pads are recognised through GLFW's gamepad mapping and laid out that way; any other joystick keeps
// GLFW's raw buttons (hats last) and axes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/Macros.h"

NS_CC_BEGIN

// One joystick as GLFW reports it. Tests build these by hand; the real ones come from polling.
struct JoystickSnapshot {
    bool present = false;
    std::string name;        // glfwGetJoystickName
    std::string gamepadName; // glfwGetGamepadName, empty without a gamepad mapping
    bool isGamepad = false;
    std::vector<float> axes;                        // glfwGetJoystickAxes
    std::vector<unsigned char> buttons;             // glfwGetJoystickButtons, hats last
    std::array<unsigned char, 15> gamepadButtons{}; // GLFWgamepadstate, GLFW_GAMEPAD_BUTTON_* order
    std::array<float, 6> gamepadAxes{};             // GLFWgamepadstate, GLFW_GAMEPAD_AXIS_* order (y down)
};

// The controller as the engine reports it.
struct ControllerReading {
    std::string name;
    std::vector<bool> buttons;
    std::vector<float> axes;
};

class JoystickLayout {
public:
    enum class Kind {
        GENERIC,
        XBOX_360,
        WIRELESS,
    };

    static Kind kindOf(const JoystickSnapshot& joystick);
    static ControllerReading read(const JoystickSnapshot& joystick);
};

NS_CC_END
