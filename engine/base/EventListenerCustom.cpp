/*
 * Wraps a callback that takes an EventCustom in the general callback the base class stores; the
 * event name becomes the listener id.
 */
#include "base/EventListenerCustom.h"

#include <new>

#include "base/EventCustom.h"

NS_CC_BEGIN

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    auto listener = new (std::nothrow) EventListenerCustom();
    if (listener && listener->init(eventName, callback)) {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

bool EventListenerCustom::init(const ListenerID& listenerId,
                               const std::function<void(EventCustom*)>& callback) {
    _onCustomEvent = callback;
    // The cast relies on the dispatcher sending custom events under this id.
    return EventListener::init(Type::CUSTOM, listenerId, [this](Event* event) {
        if (_onCustomEvent) _onCustomEvent(static_cast<EventCustom*>(event));
    });
}

// Goes through create, so the new listener's wrapper captures the new object; its registration is
// not copied.
EventListenerCustom* EventListenerCustom::clone() {
    return EventListenerCustom::create(_listenerID, _onCustomEvent);
}

NS_CC_END
