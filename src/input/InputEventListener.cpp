/*
 * Connects the engine's input events to the raw input records. Each register method creates one
 * listener, gives it callbacks that forward the event's data, and attaches it to the node. The
 * callbacks capture nothing: they ask raw() for the current manager's records when an event
 * arrives, and drop the event when there are none.
 */
#include "input/InputEventListener.h"

#include "2d/Node.h"
#include "base/Controller.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerController.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "input/InputManager.h"

using namespace cocos2d;

namespace {

// The raw input of the running manager, null before it has one.
InputDataRaw* raw() {
    // Looked up anew for each event, so listeners may be registered before the manager exists and
    // will follow it if it is replaced.
    InputManager* manager = InputManager::_inputManager;
    return manager ? manager->getInputDataRaw() : nullptr;
}

} // namespace

void InputEventListener::registerInputListener(EventDispatcher* dispatcher, Node* node) {
    registerGamepadListener(dispatcher, node);
    registerMouseListener(dispatcher, node);
    registerKeyboardListener(dispatcher, node);
    // Discovery starts last so that the connection callbacks are already in place when devices are
    // reported.
    Controller::startDiscoveryController();
}

void InputEventListener::registerGamepadListener(EventDispatcher* dispatcher, Node* node) {
    auto* listener = EventListenerController::create();
    // Without a dispatcher or a listener this method gives up alone; registerInputListener() still
    // goes on to the next one.
    if (!dispatcher || !listener) return;
    listener->onConnected = [](Controller* controller, Event*) {
        if (InputDataRaw* r = raw()) r->connected(controller);
    };
    listener->onDisconnected = [](Controller* controller, Event*) {
        if (InputDataRaw* r = raw()) r->disconnected(controller);
    };
    // The device name goes along because the button may belong to a record not yet connected, and
    // connecting it needs the name to choose the type.
    listener->onKeyDown = [](Controller* controller, int button, Event*) {
        if (InputDataRaw* r = raw())
            r->gamepadButtonDown(controller->getDeviceId(), controller->getDeviceName().c_str(), button);
    };
    listener->onKeyUp = [](Controller* controller, int button, Event*) {
        if (InputDataRaw* r = raw())
            r->gamepadButtonUp(controller->getDeviceId(), controller->getDeviceName().c_str(), button);
    };
    listener->onKeyRepeat = [](Controller* controller, int button, Event*) {
        if (InputDataRaw* r = raw())
            r->gamepadButtonRepeat(controller->getDeviceId(), controller->getDeviceName().c_str(), button);
    };
    // Forwards the raw reading: InputGamepadData::axisMoved() applies the dead zone and the
    // thresholds itself.
    listener->onAxisEvent = [](Controller* controller, int axis, Event*) {
        if (InputDataRaw* r = raw())
            r->gamepadAxis(controller->getDeviceId(), axis, controller->getAxisRawStatus(axis));
    };
    // Scene graph priority ties the listener to the node, and the dispatcher holds on to it, so no
    // pointer has to be stored here for removing it later.
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
}

void InputEventListener::registerMouseListener(EventDispatcher* dispatcher, Node* node) {
    auto* listener = EventListenerMouse::create();
    if (!dispatcher || !listener) return;
    listener->onMouseDown = [](EventMouse* event) {
        if (InputDataRaw* r = raw()) r->getMouse()->buttonDown(event->getMouseButton(), event->getLocation());
    };
    listener->onMouseUp = [](EventMouse* event) {
        if (InputDataRaw* r = raw()) r->getMouse()->buttonUp(event->getMouseButton(), event->getLocation());
    };
    listener->onMouseMove = [](EventMouse* event) {
        if (InputDataRaw* r = raw()) r->getMouse()->moved(event->getLocation());
    };
    listener->onMouseScroll = [](EventMouse* event) {
        if (InputDataRaw* r = raw())
            r->getMouse()->setScrollPoint(Vec2(event->getScrollX(), event->getScrollY()));
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
}

void InputEventListener::registerKeyboardListener(EventDispatcher* dispatcher, Node* node) {
    auto* listener = EventListenerKeyboard::create();
    if (!dispatcher || !listener) return;
    // The enum value travels as a plain number; keyPressed() translates it to the program's code.
    listener->onKeyPressedWithValue = [](EventKeyboard::KeyCode code, int keyValue, Event*) {
        if (InputDataRaw* r = raw()) r->keyPressed(static_cast<int>(code), keyValue);
    };
    listener->onKeyReleasedWithValue = [](EventKeyboard::KeyCode code, int keyValue, Event*) {
        if (InputDataRaw* r = raw()) r->keyReleased(static_cast<int>(code), keyValue);
    };
    // Characters bypass the key code table, as they are not key codes.
    listener->onCharInput = [](int charCode, Event*) {
        if (InputDataRaw* r = raw()) r->charInput(charCode);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
}
