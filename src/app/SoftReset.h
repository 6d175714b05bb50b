// Watches, through the input manager, for the player's soft-reset input: the F5 key, or SELECT and START
// held together on game controller 0 when it is an "Xbox 360 Controller". Each press asks for one reset:
// keys and buttons held down do not repeat it, and a press made while a scene change or a portal move is
// under way is dropped.
#pragma once

namespace rimo {

class SoftReset {
public:
    // The program's key code of F5.
    static constexpr int RESET_KEY_CODE = 51;
    // Inputs of the "Xbox 360 Controller" that the settings menu calls SELECT and START.
    static constexpr int SELECT_BUTTON = 6;
    static constexpr int START_BUTTON = 7;

    // Called once per frame, after the input manager's update: true when the input asks for a reset in
    // this frame.
    bool poll(bool sceneChanging);

private:
    bool _buttonsHeld = false;
};

} // namespace rimo
