/*
 * Sets a listener's starting state: enabled, but paused and unregistered until the dispatcher puts
 * it in a list.
 */
#include "base/EventListener.h"

NS_CC_BEGIN

bool EventListener::init(Type type, const ListenerID& listenerID,
                         const std::function<void(Event*)>& callback) {
    _onEvent = callback;
    _type = type;
    _listenerID = listenerID;
    _isRegistered = false;
    _paused = true;
    _isEnabled = true;
    return true;
}

NS_CC_END
