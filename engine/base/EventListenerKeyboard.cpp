/*
 * Splits keyboard events into typed characters, key presses and key releases. The dispatcher calls
 * the function set in init, which forwards to onEvent, and that calls the callbacks that are set.
 * At least one must be set before the listener is added, or it is refused.
 */
#include "base/EventListenerKeyboard.h"

#include <new>

NS_CC_BEGIN

const std::string EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto listener = new (std::nothrow) EventListenerKeyboard();
    if (listener && listener->init()) {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

bool EventListenerKeyboard::init() {
    // Captures this, so the function is tied to this object and is not shared with a clone.
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, [this](Event* event) { onEvent(event); });
}

void EventListenerKeyboard::onEvent(Event* event) {
    auto keyboardEvent = static_cast<EventKeyboard*>(event);
    // Tested first because a character event has no key and is not marked as pressed; without the
    // return it would also be reported as a release.
    if (keyboardEvent->isCharacter()) {
        if (onCharInput) onCharInput(keyboardEvent->getCharCode(), event);
        return;
    }
    auto keyCode = keyboardEvent->getKeyCode();
    // The two forms are independent: if both are set, both are called, the plain one first.
    if (keyboardEvent->isPressed()) {
        if (onKeyPressed) onKeyPressed(keyCode, event);
        if (onKeyPressedWithValue) onKeyPressedWithValue(keyCode, keyboardEvent->getKeyValue(), event);
    } else {
        if (onKeyReleased) onKeyReleased(keyCode, event);
        if (onKeyReleasedWithValue) onKeyReleasedWithValue(keyCode, keyboardEvent->getKeyValue(), event);
    }
}

// Only the callbacks carry over; priority, node and registration do not.
EventListenerKeyboard* EventListenerKeyboard::clone() {
    auto listener = EventListenerKeyboard::create();
    if (!listener) return nullptr;
    listener->onKeyPressed = onKeyPressed;
    listener->onKeyReleased = onKeyReleased;
    listener->onKeyPressedWithValue = onKeyPressedWithValue;
    listener->onKeyReleasedWithValue = onKeyReleasedWithValue;
    listener->onCharInput = onCharInput;
    return listener;
}

bool EventListenerKeyboard::checkAvailable() {
    return onKeyPressed || onKeyReleased || onKeyPressedWithValue || onKeyReleasedWithValue || onCharInput;
}

NS_CC_END
