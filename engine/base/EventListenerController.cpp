/*
 * Turns controller events from the dispatcher into calls of the callback that fits. init gives the
 * base class a function that forwards to onEvent, which picks the callback by event type and, for
 * buttons, by comparing the current state with the previous one. Callbacks that are not set are
 * skipped.
 */
#include "base/EventListenerController.h"

#include <new>

#include "base/Controller.h"
#include "base/EventController.h"

NS_CC_BEGIN

const std::string EventListenerController::LISTENER_ID = "__cc_controller";

EventListenerController* EventListenerController::create() {
    auto listener = new (std::nothrow) EventListenerController();
    if (listener && listener->init()) {
        listener->autorelease();
        return listener;
    }
    // Reached when allocation or init failed; deleting a null pointer does nothing.
    delete listener;
    return nullptr;
}

bool EventListenerController::init() {
    // The function captures this, so it belongs to this one object. Callbacks are looked up at
    // delivery and can be set after create.
    return EventListener::init(Type::GAME_CONTROLLER, LISTENER_ID, [this](Event* event) { onEvent(event); });
}

void EventListenerController::onEvent(Event* event) {
    auto controllerEvent = static_cast<EventController*>(event);
    Controller* controller = controllerEvent->getController();
    int keyCode = controllerEvent->getKeyCode();
    switch (controllerEvent->getControllerEventType()) {
    case EventController::ControllerEventType::CONNECTION:
        if (controllerEvent->isConnected()) {
            if (onConnected) onConnected(controller, event);
        } else if (onDisconnected) {
            onDisconnected(controller, event);
        }
        break;
    case EventController::ControllerEventType::BUTTON_STATUS_CHANGED: {
        if (!controller) break;
        // The event carries only the button index, so the change is worked out from two states: up
        // then down is a press, down then up a release, down twice a repeat. Up twice calls
        // nothing.
        bool pressed = controller->getKeyStatus(keyCode).isPressed;
        bool wasPressed = controller->getPreviousKeyStatus(keyCode).isPressed;
        if (pressed && !wasPressed) {
            if (onKeyDown) onKeyDown(controller, keyCode, event);
        } else if (!pressed && wasPressed) {
            if (onKeyUp) onKeyUp(controller, keyCode, event);
        } else if (pressed && wasPressed) {
            if (onKeyRepeat) onKeyRepeat(controller, keyCode, event);
        }
        break;
    }
    case EventController::ControllerEventType::AXIS_STATUS_CHANGED:
        if (onAxisEvent) onAxisEvent(controller, keyCode, event);
        break;
    }
}

// Copies only the callbacks, onto a listener made by create, so that its forwarding function
// points to itself. The copy starts unregistered.
EventListenerController* EventListenerController::clone() {
    auto listener = EventListenerController::create();
    if (!listener) return nullptr;
    listener->onConnected = onConnected;
    listener->onDisconnected = onDisconnected;
    listener->onKeyDown = onKeyDown;
    listener->onKeyUp = onKeyUp;
    listener->onKeyRepeat = onKeyRepeat;
    listener->onAxisEvent = onAxisEvent;
    return listener;
}

NS_CC_END
