// Listens to custom events of one name.
#pragma once

#include "base/EventListener.h"

NS_CC_BEGIN

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    // With an empty callback the dispatcher does not register the listener.
    bool checkAvailable() override { return static_cast<bool>(_onCustomEvent); }
    EventListenerCustom* clone() override;

    // The id is the event name to listen for, matched exactly.
    bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);

protected:
    EventListenerCustom() = default;

    // Kept in its own type so that clone can pass it on.
    std::function<void(EventCustom*)> _onCustomEvent;
};

NS_CC_END
