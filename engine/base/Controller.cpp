/*
 * Keeps the list of connected controllers and turns device readings into events. deviceConnected()
 * and deviceDisconnected() own the life of each controller, and applyReading() compares a new
 * reading with the stored state and dispatches one event per change. Events are dispatched
 * synchronously, so a listener can call back into this code and even delete the controller being
 * processed. State is therefore updated before each dispatch and checked again after it.
 */
#include "base/Controller.h"

#include <algorithm>

#include "base/Director.h"
#include "base/EventController.h"
#include "base/EventDispatcher.h"

NS_CC_BEGIN

namespace {

// The list is built on first use, so it does not depend on the order in which static objects of
// different files are initialised.
std::vector<Controller*>& controllers() {
    static std::vector<Controller*> all;
    return all;
}

bool s_discovering = false;

// Returned by reference for button indices out of range, so it has to outlive the calls.
const Controller::KeyStatus kReleased;

void dispatch(EventController& event) {
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

} // namespace

Controller::Controller(int deviceId, const std::string& deviceName)
    : _deviceName(deviceName), _deviceId(deviceId) {}

const std::vector<Controller*>& Controller::getAllController() {
    return controllers();
}

// Tags need not be unique: the controller that connected first wins. TAG_UNSET finds the first one
// without a tag.
Controller* Controller::getControllerByTag(int tag) {
    for (Controller* controller : controllers())
        if (controller->_controllerTag == tag) return controller;
    return nullptr;
}

Controller* Controller::getControllerByDeviceId(int deviceId) {
    for (Controller* controller : controllers())
        if (controller->_deviceId == deviceId) return controller;
    return nullptr;
}

void Controller::startDiscoveryController() {
    // Only the flag changes here; controllers already connected stay in the list when discovery
    // stops.
    s_discovering = true;
}

void Controller::stopDiscoveryController() {
    s_discovering = false;
}

bool Controller::isDiscoveringController() {
    return s_discovering;
}

const Controller::KeyStatus& Controller::getKeyStatus(int keyCode) const {
    if (keyCode < 0 || keyCode >= static_cast<int>(_allKeyStatus.size())) return kReleased;
    return _allKeyStatus[static_cast<size_t>(keyCode)];
}

const Controller::KeyStatus& Controller::getPreviousKeyStatus(int keyCode) const {
    if (keyCode < 0 || keyCode >= static_cast<int>(_allKeyPrevStatus.size())) return kReleased;
    return _allKeyPrevStatus[static_cast<size_t>(keyCode)];
}

float Controller::getAxisRawStatus(int axis) const {
    if (axis < 0 || axis >= static_cast<int>(_axisStatus.size())) return 0.0f;
    return _axisStatus[static_cast<size_t>(axis)];
}

Controller* Controller::deviceConnected(int deviceId, const std::string& deviceName) {
    // A slot holds at most one controller; a repeated report dispatches no event and leaves the
    // stored name as it is.
    if (Controller* existing = getControllerByDeviceId(deviceId)) return existing;
    auto controller = new Controller(deviceId, deviceName);
    controller->_connected = true;
    // Listed before the event goes out, so that listeners can already find it by its device id.
    controllers().push_back(controller);
    EventController event(EventController::ControllerEventType::CONNECTION, controller, true);
    dispatch(event);
    return controller;
}

void Controller::deviceDisconnected(int deviceId) {
    Controller* controller = getControllerByDeviceId(deviceId);
    if (!controller) return;
    auto& all = controllers();
    // Unlisted first, so lookups made by listeners no longer find it, while the pointer in the
    // event stays valid until the dispatch returns.
    all.erase(std::find(all.begin(), all.end(), controller));
    controller->_connected = false;
    EventController event(EventController::ControllerEventType::CONNECTION, controller, false);
    dispatch(event);
    delete controller;
}

void Controller::removeAllControllers() {
    // Takes the front one each time instead of iterating, because every disconnection changes the
    // list and its listeners may change it too.
    while (!controllers().empty())
        deviceDisconnected(controllers().front()->_deviceId);
}

void Controller::dispatchButton(int index, bool pressed) {
    size_t i = static_cast<size_t>(index);
    // The old state is saved before the change, so a listener can compare getPreviousKeyStatus()
    // with getKeyStatus(). No member may be touched after the dispatch, as this object may be gone
    // by then.
    _allKeyPrevStatus[i] = _allKeyStatus[i];
    _allKeyStatus[i].isPressed = pressed;
    _allKeyStatus[i].value = pressed ? 1.0f : 0.0f;
    EventController event(EventController::ControllerEventType::BUTTON_STATUS_CHANGED, this, index);
    dispatch(event);
}

void Controller::applyReading(const std::vector<bool>& buttons, const std::vector<float>& axes) {
    // The arrays grow but never shrink. New buttons start released, so one that is at rest when it
    // first appears causes no event.
    if (_allKeyStatus.size() < buttons.size()) {
        _allKeyStatus.resize(buttons.size());
        _allKeyPrevStatus.resize(buttons.size());
    }
    // An axis is reported when it first appears, at rest too, so that a listener knows its resting value
    // before the first move: a move from a rest of exactly 0 would otherwise be the first value it hears.
    const size_t known = _axisStatus.size();
    if (known < axes.size()) _axisStatus.resize(axes.size(), 0.0f);
    // Copied to a local because the checks below must not read a member of a controller that a
    // listener has deleted.
    int deviceId = _deviceId;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (_allKeyStatus[i].isPressed == buttons[i]) continue;
        dispatchButton(static_cast<int>(i), buttons[i]);
        // A listener may have disconnected the device.
        if (getControllerByDeviceId(deviceId) != this) return;
    }
    for (size_t i = 0; i < axes.size(); ++i) {
        // With nothing known, a reading of {0, -1} reports both axes; a following {0, -0.5}
        // reports only axis 1.
        if (i < known && _axisStatus[i] == axes[i]) continue;
        _axisStatus[i] = axes[i];
        EventController event(EventController::ControllerEventType::AXIS_STATUS_CHANGED, this,
                              static_cast<int>(i));
        dispatch(event);
        // Compares addresses without following this, then leaves before touching any member if the
        // controller is no longer listed.
        if (getControllerByDeviceId(deviceId) != this) return;
    }
}

NS_CC_END
