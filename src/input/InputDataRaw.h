// Everything the input devices report, before any game mapping: the keyboard, the mouse and up to 16 game
// controllers. The engine's listeners write here between frames; update() at the start of each frame ends
// the previous frame's triggers and releases.
#pragma once

#include "base/Dictionary.h"
#include "data/Record.h"
#include "input/InputGamepadData.h"
#include "input/InputKeyboardData.h"
#include "input/InputMouseData.h"

namespace cocos2d {
class Controller;
}

class InputDataRaw : public cocos2d::Ref {
public:
    static constexpr int MAX_GAMEPAD = 16;
    static constexpr int MAX_TOUCH = 10;

    CREATE_FUNC(InputDataRaw);
    ~InputDataRaw() override;

    virtual bool init();
    RIMO_PROPERTY(InputMouseData*, mouse, Mouse)
    RIMO_PROPERTY(cocos2d::__Dictionary*, gamepadList, GamepadList)
    RIMO_PROPERTY(InputKeyboardData*, keyboard, Keyboard)

public:
    void reset();
    void update();

    // A device the engine knows: its record takes the device's name and type. Devices outside 0-15 are
    // ignored, and so is an already connected record.
    void connected(cocos2d::Controller* controller);
    void disconnected(cocos2d::Controller* controller);
    void connected(int deviceId, const char* deviceName);
    void disconnected(int deviceId);

    // Controller events by device id; a button event connects an unconnected record first.
    void gamepadButtonDown(int deviceId, const char* deviceName, int button);
    void gamepadButtonUp(int deviceId, const char* deviceName, int button);
    void gamepadButtonRepeat(int deviceId, const char* deviceName, int button);
    void gamepadAxis(int deviceId, int axis, float value);

    // Keyboard events with the engine's key code (0-165); codes the game doesn't use are dropped.
    void keyPressed(int engineKeyCode, int keyValue);
    void keyReleased(int engineKeyCode, int keyValue);
    void charInput(int charCode);
    // The program's key code of an engine key code, -1 for keys that are dropped.
    static int programKeyCode(int engineKeyCode);

    // The controller record 0-15, null outside.
    InputGamepadData* getGamepad(int index) const;

protected:
    InputDataRaw();
    // The record of a device that takes events, connecting it first when asked; null for ids outside 0-15.
    InputGamepadData* gamepadForEvent(int deviceId, const char* deviceName);
};
