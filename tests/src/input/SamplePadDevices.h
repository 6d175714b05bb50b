// Pads as GLFW reports them, for the tests that play the sample by pad: plugged in at rest.
#pragma once

#include <GLFW/glfw3.h>

#include "platform/JoystickLayout.h"

// A pad GLFW maps as a gamepad: its names, its raw buttons and six raw axes, the gamepad's axes at rest (the
// triggers at -1).
inline cocos2d::JoystickSnapshot mappedSamplePad(const char* name, const char* gamepadName, int rawButtons) {
    cocos2d::JoystickSnapshot pad;
    pad.name = name;
    pad.gamepadName = gamepadName;
    pad.isGamepad = true;
    pad.buttons.assign(static_cast<size_t>(rawButtons), GLFW_RELEASE);
    pad.axes.assign(6, 0.0f);
    pad.gamepadAxes = {0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f};
    return pad;
}
