// Listens to keys and typed characters.
#pragma once

#include "base/EventKeyboard.h"
#include "base/EventListener.h"

NS_CC_BEGIN

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerKeyboard* create();

    EventListenerKeyboard* clone() override;
    bool checkAvailable() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;
    // The key with the device's number for the physical key, the same for a press and its release.
    std::function<void(EventKeyboard::KeyCode, int keyValue, Event*)> onKeyPressedWithValue;
    std::function<void(EventKeyboard::KeyCode, int keyValue, Event*)> onKeyReleasedWithValue;
    // A typed character as a Unicode code point.
    std::function<void(int charCode, Event*)> onCharInput;

    bool init();

private:
    void onEvent(Event* event);
};

NS_CC_END
