/*
 * Follows the gamepad in one input slot and gives it a name to show. checkConnection polls the raw
 * input data; a stored device name, even an empty one, marks the device as already taken in, so
 * updateName does its work once per connection.
 */
#include "menu/DebugDeviceController.h"

#include <cstring>

#include "input/InputManager.h"

namespace rimo {

namespace {

// Null when there is no input manager, no raw data or no such gamepad, so callers need a single
// check.
InputGamepadData* rawGamepad(int slot) {
    InputManager* input = InputManager::_inputManager;
    InputDataRaw* raw = input ? input->getInputDataRaw() : nullptr;
    return raw ? raw->getGamepad(slot) : nullptr;
}

} // namespace

DebugDeviceController::DebugDeviceController() {
    setDeviceId(-1);
}

DebugDeviceController* DebugDeviceController::create(int slot) {
    auto* record = new DebugDeviceController();
    if (record->init(slot)) {
        record->autorelease();
        return record;
    }
    delete record;
    return nullptr;
}

bool DebugDeviceController::init(int slot) {
    setDeviceId(slot);
    // An empty slot is no failure: the record stays nameless until checkConnection() finds a
    // device.
    if (isConnected()) updateName();
    return true;
}

bool DebugDeviceController::isConnected() const {
    InputGamepadData* pad = rawGamepad(getDeviceId());
    return pad && pad->getConnected();
}

void DebugDeviceController::checkConnection() {
    if (isConnected()) {
        updateName();
    } else if (getDeviceName()) {
        setDeviceName(nullptr);
        setInputList(nullptr);
    }
}

void DebugDeviceController::updateName() {
    if (getDeviceName()) return;
    InputGamepadData* pad = rawGamepad(getDeviceId());
    // A device without a name is listed under a name of its own and counts as a generic controller.
    const char* name = pad && pad->getName() ? pad->getName() : "";
    std::string shown = name;
    if (std::strstr(name, "Xbox 360 Controller")) {
        shown = "Controller 01";
    } else if (std::strstr(name, "Wireless Controller")) {
        shown = "Controller 02";
    } else if (shown.empty()) {
        // Slots count from 0 and the shown numbers from 1: a nameless device in slot 2 becomes
        // "Controller 3".
        shown = "Controller " + std::to_string(getDeviceId() + 1);
    }
    setDisplayName(cocos2d::__String::create(shown));
    // Keeps the device's own name, not the shown one. For a nameless device this is an empty
    // string object rather than null, which stops the early return above from being missed next
    // frame.
    setDeviceName(cocos2d::__String::create(name));
    setInputList(cocos2d::__Array::create());
}

} // namespace rimo
