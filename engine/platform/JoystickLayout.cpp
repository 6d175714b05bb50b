/*
 * Arranges a joystick snapshot into the name, button list and axis list of a controller reading.
 * The device's names select one of three layouts: two reorder GLFW's standard gamepad state, the
 * third passes the raw lists through. Entries carry no labels, so their order is what tells one
 * button or axis from another and must stay fixed.
 */
#include "platform/JoystickLayout.h"

#include <algorithm>
#include <cctype>

NS_CC_BEGIN

namespace {

// GLFW gamepad button and axis numbers.
enum GamepadButton { A, B, X, Y, LB, RB, BACK, START, GUIDE, L3, R3, UP, RIGHT, DOWN, LEFT };
// These index the snapshot's gamepad axes directly, so the order must stay GLFW's.
enum GamepadAxis { LX, LY, RX, RY, LT, RT };

// A trigger counts as a pressed button past an eighth of its travel.
const float kTriggerPressed = -0.75f;

std::string lowered(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

JoystickLayout::Kind JoystickLayout::kindOf(const JoystickSnapshot& joystick) {
    // Without a gamepad mapping the gamepad arrays hold nothing to rearrange, whatever the name
    // says.
    if (!joystick.isGamepad) return Kind::GENERIC;
    std::string name = lowered(joystick.name);
    std::string gamepad = lowered(joystick.gamepadName);
    // Tested first: a name such as "Xbox 360 Wireless Controller" matches both checks and must be
    // taken as XBOX_360.
    if (contains(name, "xbox 360") || contains(name, "x-box 360") || contains(gamepad, "xbox 360"))
        return Kind::XBOX_360;
    if (contains(name, "wireless controller") || contains(gamepad, "ps4")) return Kind::WIRELESS;
    return Kind::GENERIC;
}

ControllerReading JoystickLayout::read(const JoystickSnapshot& joystick) {
    ControllerReading reading;
    const auto& b = joystick.gamepadButtons;
    const auto& a = joystick.gamepadAxes;
    auto pressed = [&b](int button) { return b[static_cast<size_t>(button)] != 0; };
    switch (kindOf(joystick)) {
    case Kind::XBOX_360:
        reading.name = "Xbox 360 Controller";
        // Fourteen entries; GUIDE is not reported in this layout.
        reading.buttons = {pressed(A),  pressed(B),     pressed(X),     pressed(Y),   pressed(LB),
                           pressed(RB), pressed(BACK),  pressed(START), pressed(L3),  pressed(R3),
                           pressed(UP), pressed(RIGHT), pressed(DOWN),  pressed(LEFT)};
        // The sticks' y axes change sign, so 0.5 becomes -0.5; the triggers keep GLFW's range of
        // -1 to 1.
        reading.axes = {a[LX], -a[LY], a[RX], -a[RY], a[LT], a[RT]};
        break;
    case Kind::WIRELESS:
        reading.name = contains(joystick.name, "Wireless Controller") ? joystick.name : "Wireless Controller";
        // Square Cross Circle Triangle L1 R1 L2 R2 Share Options L3 R3 PS Touchpad, then the hat.
        reading.buttons = {pressed(X), pressed(A), pressed(B), pressed(Y), pressed(LB), pressed(RB)};
        // Triggers are axes in GLFW, resting at -1 and reaching 1, so a value of -0.7 counts as
        // pressed and -0.75 itself does not.
        reading.buttons.insert(reading.buttons.end(), {a[LT] > kTriggerPressed, a[RT] > kTriggerPressed});
        // The closing false fills the touchpad's place, keeping the hat at index 14.
        reading.buttons.insert(reading.buttons.end(), {pressed(BACK), pressed(START), pressed(L3),
                                                       pressed(R3), pressed(GUIDE), false});
        reading.buttons.insert(reading.buttons.end(),
                               {pressed(UP), pressed(RIGHT), pressed(DOWN), pressed(LEFT)});
        // Unlike the layout above, y keeps its sign and the right stick's y comes last, after the
        // triggers.
        reading.axes = {a[LX], a[LY], a[RX], a[LT], a[RT], a[RY]};
        break;
    case Kind::GENERIC:
        reading.name = joystick.name;
        reading.buttons.reserve(joystick.buttons.size());
        for (unsigned char button : joystick.buttons)
            reading.buttons.push_back(button != 0);
        reading.axes = joystick.axes;
        break;
    }
    return reading;
}

NS_CC_END
