/*
 * Sorts device events into input records: key events pass through a fixed table that merges or
 * drops engine codes, and controller events go to the record whose slot equals the device id.
 * Events write states as they arrive; update() then ages them, so it has to run exactly once per
 * frame. init() must have succeeded first, because the event methods, reset() and update() use the
 * mouse, keyboard and controller list without checking that they exist.
 */
#include "input/InputDataRaw.h"

#include <new>

#include "base/Controller.h"

using cocos2d::__Dictionary;

namespace {

// Engine key codes (0-165) to the program's: one record per physical meaning. -1 drops the key.
struct KeyCodeTable {
    int code[166];
    KeyCodeTable() {
        // Every code starts as itself, so only the exceptions need an entry below.
        for (int i = 0; i < 166; ++i)
            code[i] = i;
        // Caps Lock, Hyper, grave accent, euro, pound and the D-pad keys.
        for (int dropped : {11, 19, 123, 154, 155, 159, 160, 161, 162, 163})
            code[dropped] = -1;
        // Right-hand modifiers read as the left-hand ones.
        code[13] = 12;
        code[15] = 14;
        code[17] = 16;
        // Keypad keys read as the main keys (keypad Enter stays its own).
        const int keypad[][2] = {{31, 71}, {32, 73}, {33, 70}, {34, 75}, {36, 21},
                                 {37, 28}, {38, 22}, {39, 26}, {40, 81}, {41, 27},
                                 {42, 24}, {43, 29}, {44, 25}, {45, 20}, {46, 23}};
        // Each pair is {keypad code, main code}: engine code 31 becomes 71, which also maps to
        // itself, so both keys write to one record.
        for (const auto& k : keypad)
            code[k[0]] = k[1];
        code[164] = 10;
        // Codes 124-149 fold onto 93-118, which keep their own values: 124 becomes 93 and 149
        // becomes 118.
        for (int i = 124; i <= 149; ++i)
            code[i] = i - 31;
    }
};

} // namespace

InputDataRaw::InputDataRaw() = default;

InputDataRaw::~InputDataRaw() = default;

bool InputDataRaw::init() {
    auto* mouse = InputMouseData::create();
    auto* gamepads = __Dictionary::create();
    auto* keyboard = InputKeyboardData::create();
    if (!mouse || !gamepads || !keyboard) return false;
    for (int i = 0; i < MAX_GAMEPAD; ++i) {
        auto* gamepad = InputGamepadData::create();
        if (!gamepad) return false;
        gamepads->setObject(gamepad, i);
    }
    // The members are set only once all records exist, so a failed init() assigns none of them.
    setMouse(mouse);
    setGamepadList(gamepads);
    setKeyboard(keyboard);
    return true;
}

InputGamepadData* InputDataRaw::getGamepad(int index) const {
    if (index < 0 || index >= MAX_GAMEPAD) return nullptr;
    return static_cast<InputGamepadData*>(_gamepadList.get()->objectForKey(index));
}

void InputDataRaw::reset() {
    _mouse.get()->reset();
    _keyboard.get()->reset();
    for (int i = 0; i < MAX_GAMEPAD; ++i)
        if (auto* gamepad = getGamepad(i)) gamepad->reset();
}

void InputDataRaw::update() {
    for (int i = 0; i < MAX_GAMEPAD; ++i)
        if (auto* gamepad = getGamepad(i)) gamepad->update();
    _keyboard.get()->update();
    _mouse.get()->update();
}

void InputDataRaw::connected(int deviceId, const char* deviceName) {
    InputGamepadData* gamepad = getGamepad(deviceId);
    // A record already connected keeps its name, kinds and states when its device is announced
    // again.
    if (!gamepad || gamepad->getConnected()) return;
    gamepad->setNameWithChar(deviceName);
    gamepad->setConnected(true);
    // The type is worked out from the name, so the name has to be set before this call; otherwise
    // the inputs would get the kinds of the old name.
    gamepad->setup(gamepad->getGamepadType());
}

void InputDataRaw::disconnected(int deviceId) {
    InputGamepadData* gamepad = getGamepad(deviceId);
    if (gamepad && gamepad->getConnected()) gamepad->reset();
}

InputGamepadData* InputDataRaw::gamepadForEvent(int deviceId, const char* deviceName) {
    InputGamepadData* gamepad = getGamepad(deviceId);
    if (gamepad && !gamepad->getConnected()) connected(deviceId, deviceName);
    return gamepad;
}

void InputDataRaw::gamepadButtonDown(int deviceId, const char* deviceName, int button) {
    if (auto* gamepad = gamepadForEvent(deviceId, deviceName)) gamepad->buttonDown(button);
}

void InputDataRaw::gamepadButtonUp(int deviceId, const char* deviceName, int button) {
    if (auto* gamepad = gamepadForEvent(deviceId, deviceName)) gamepad->buttonUp(button);
}

void InputDataRaw::gamepadButtonRepeat(int deviceId, const char* deviceName, int button) {
    if (auto* gamepad = gamepadForEvent(deviceId, deviceName)) gamepad->buttonRepeat(button);
}

// Unlike a button event, this never connects a record, having no device name to give; axisMoved()
// drops the values of an unconnected one.
void InputDataRaw::gamepadAxis(int deviceId, int axis, float value) {
    if (auto* gamepad = getGamepad(deviceId)) gamepad->axisMoved(axis, value);
}

int InputDataRaw::programKeyCode(int engineKeyCode) {
    static const KeyCodeTable table;
    if (engineKeyCode < 0 || engineKeyCode >= 166) return -1;
    return table.code[engineKeyCode];
}

void InputDataRaw::keyPressed(int engineKeyCode, int keyValue) {
    int code = programKeyCode(engineKeyCode);
    // Code 0 is a real record; only the negative value means a dropped key.
    if (code >= 0) _keyboard.get()->setPressData(code, keyValue);
}

void InputDataRaw::keyReleased(int engineKeyCode, int keyValue) {
    int code = programKeyCode(engineKeyCode);
    if (code >= 0) _keyboard.get()->setReleaseData(code, keyValue);
}

void InputDataRaw::charInput(int charCode) {
    _keyboard.get()->setCharInputData(charCode);
}

void InputDataRaw::connected(cocos2d::Controller* controller) {
    if (controller) connected(controller->getDeviceId(), controller->getDeviceName().c_str());
}

void InputDataRaw::disconnected(cocos2d::Controller* controller) {
    if (controller) disconnected(controller->getDeviceId());
}
