#include "app/SoftReset.h"

#include "base/Controller.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerKeyboard.h"

namespace rimo {

namespace {
// After the scene graph's listeners; it never stops an event.
constexpr int kListenerPriority = 1;
} // namespace

SoftReset::~SoftReset() {
    stop();
}

void SoftReset::start() {
    if (_listener) return;
    _listener = cocos2d::EventListenerKeyboard::create();
    _listener->retain();
    _listener->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event*) {
        if (static_cast<int>(code) == RESET_KEY_CODE) _keyPressed = true;
    };
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        _listener, kListenerPriority);
}

void SoftReset::stop() {
    if (!_listener) return;
    // a director that ended has dropped the listener already; removing it again does nothing
    cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
    _listener->onKeyPressed = nullptr;
    _listener->release();
    _listener = nullptr;
    _keyPressed = false;
    _buttonsHeld = false;
}

bool SoftReset::poll(bool sceneChanging) {
    // The input manager's keyboard trigger and gamepad 0 replace these device reads once it exists.
    const bool keyTriggered = _keyPressed;
    _keyPressed = false;

    const cocos2d::Controller* pad = cocos2d::Controller::getControllerByDeviceId(0);
    const bool buttonsHeld = pad && pad->getDeviceName().find("Xbox 360 Controller") != std::string::npos &&
                             pad->getKeyStatus(SELECT_BUTTON).isPressed &&
                             pad->getKeyStatus(START_BUTTON).isPressed;
    const bool buttonsPressed = buttonsHeld && !_buttonsHeld;
    _buttonsHeld = buttonsHeld;

    return !sceneChanging && (keyTriggered || buttonsPressed);
}

} // namespace rimo
