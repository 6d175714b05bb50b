// Listens to game controllers: connections, buttons and axes by raw index.
#pragma once

#include "base/EventListener.h"

NS_CC_BEGIN

class Controller;

class EventListenerController : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerController* create();

    EventListenerController* clone() override;
    bool checkAvailable() override { return true; }

    std::function<void(Controller*, Event*)> onConnected;
    std::function<void(Controller*, Event*)> onDisconnected;
    // keyCode is the raw button index.
    std::function<void(Controller*, int keyCode, Event*)> onKeyDown;
    std::function<void(Controller*, int keyCode, Event*)> onKeyUp;
    std::function<void(Controller*, int keyCode, Event*)> onKeyRepeat;
    // keyCode is the raw axis index; the value is Controller::getAxisRawStatus(keyCode).
    std::function<void(Controller*, int keyCode, Event*)> onAxisEvent;

    bool init();

private:
    void onEvent(Event* event);
};

NS_CC_END
