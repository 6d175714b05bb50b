// Watches for the player's soft-reset input: the F5 key, or SELECT and START held together on the first
// game controller when it is an "Xbox 360 Controller". Each press asks for one reset: keys held down do
// not repeat it, and a press made while a scene change or a portal move is under way is dropped.
#pragma once

namespace cocos2d {
class EventListenerKeyboard;
}

namespace rimo {

class SoftReset {
public:
    // The engine's key code of F5.
    static constexpr int RESET_KEY_CODE = 51;
    // Raw buttons of the "Xbox 360 Controller" that the settings menu calls SELECT and START.
    static constexpr int SELECT_BUTTON = 6;
    static constexpr int START_BUTTON = 7;

    SoftReset() = default;
    ~SoftReset();
    SoftReset(const SoftReset&) = delete;
    SoftReset& operator=(const SoftReset&) = delete;

    // Starts listening to the keyboard through the director's event dispatcher.
    void start();
    void stop();

    // Called once per frame: true when the input asks for a reset in this frame.
    bool poll(bool sceneChanging);

private:
    cocos2d::EventListenerKeyboard* _listener = nullptr;
    bool _keyPressed = false;
    bool _buttonsHeld = false;
};

} // namespace rimo
