// Listens to mouse buttons, movement and the wheel.
#pragma once

#include "base/EventListener.h"
#include "base/EventMouse.h"

NS_CC_BEGIN

class EventListenerMouse : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerMouse* create();

    EventListenerMouse* clone() override;
    // Returns true whichever of the four callbacks are set, so a listener with none still passes.
    // Calling an empty std::function throws std::bad_function_call, so test a callback before
    // invoking it.
    bool checkAvailable() override { return true; }

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

    bool init();

private:
    void onEvent(Event* event);
};

NS_CC_END
