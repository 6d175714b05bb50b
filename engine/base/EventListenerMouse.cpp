/*
 * Hands mouse events to the callback for pressing, releasing, moving or scrolling. init registers
 * a function with the base class that forwards to onEvent, and the event's own type decides which
 * callback runs.
 */
#include "base/EventListenerMouse.h"

#include <new>

NS_CC_BEGIN

const std::string EventListenerMouse::LISTENER_ID = "__cc_mouse";

EventListenerMouse* EventListenerMouse::create() {
    auto listener = new (std::nothrow) EventListenerMouse();
    if (listener && listener->init()) {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

bool EventListenerMouse::init() {
    // Bound to this object; the callbacks are read at each event, so they may be set or replaced
    // after create.
    return EventListener::init(Type::MOUSE, LISTENER_ID, [this](Event* event) { onEvent(event); });
}

// The cast holds because the dispatcher uses this listener id only for mouse events. Types without
// a case are ignored.
void EventListenerMouse::onEvent(Event* event) {
    auto mouseEvent = static_cast<EventMouse*>(event);
    switch (mouseEvent->getMouseEventType()) {
    case EventMouse::MouseEventType::MOUSE_DOWN:
        if (onMouseDown) onMouseDown(mouseEvent);
        break;
    case EventMouse::MouseEventType::MOUSE_UP:
        if (onMouseUp) onMouseUp(mouseEvent);
        break;
    case EventMouse::MouseEventType::MOUSE_MOVE:
        if (onMouseMove) onMouseMove(mouseEvent);
        break;
    case EventMouse::MouseEventType::MOUSE_SCROLL:
        if (onMouseScroll) onMouseScroll(mouseEvent);
        break;
    default:
        break;
    }
}

// Builds a fresh listener so that events reach the clone's own callbacks, which can then be
// changed separately.
EventListenerMouse* EventListenerMouse::clone() {
    auto listener = EventListenerMouse::create();
    if (!listener) return nullptr;
    listener->onMouseDown = onMouseDown;
    listener->onMouseUp = onMouseUp;
    listener->onMouseMove = onMouseMove;
    listener->onMouseScroll = onMouseScroll;
    return listener;
}

NS_CC_END
