// Delivers events to listeners: fixed priorities below 0 first (ascending), then scene-graph listeners
// from the top-most node down, then fixed priorities above 0. Listeners added or removed while an event
// is being delivered take effect when the delivery is over; a removed listener is not called again.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/EventListener.h"
#include "base/Ref.h"

NS_CC_BEGIN

class Event;
class EventCustom;
class EventListenerCustom;
class Node;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The listener receives events while the node is running, ordered by where the node is drawn.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // A fixed priority other than 0: lower numbers first.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A custom-event listener with fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setPriority(EventListener* listener, int fixedPriority);
    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);
    bool hasEventListener(const EventListener::ListenerID& listenerID) const;
    // Whether a registered listener of the id (or one waiting to be added) passes the test.
    bool hasEventListener(const EventListener::ListenerID& listenerID,
                          const std::function<bool(EventListener*)>& test) const;

    // The drawing order of the scene changed around the node: scene-graph listeners are sorted again.
    void setDirtyForNode(Node* node);

private:
    struct ListenerVector {
        std::vector<EventListener*> fixed;
        std::vector<EventListener*> sceneGraph;
        size_t gt0Index = 0;
        bool fixedDirty = false;
        unsigned int sortedVersion = 0;
        bool sceneGraphDirty = true;
    };

    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    void dissociate(EventListener* listener);
    void sortListeners(ListenerVector& listeners);
    void dispatchToListeners(const ListenerVector& listeners, Event* event);
    void updateListeners();
    void removeListenersIf(const std::function<bool(EventListener*)>& predicate);

    std::unordered_map<EventListener::ListenerID, ListenerVector> _listenerMap;
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListenersMap;
    // The copies of the lists a delivery walks, one pair per depth of nested delivery (a deque: a nested
    // delivery adding a depth leaves the outer ones in place).
    struct DeliveryBuffers {
        std::vector<EventListener*> fixed;
        std::vector<EventListener*> sceneGraph;
    };
    std::deque<DeliveryBuffers> _deliveryBuffers;
    std::vector<EventListener*> _toAddedListeners;
    std::vector<EventListener*> _toRemovedListeners;
    int _inDispatch = 0;
    bool _isEnabled = false;
    unsigned int _sceneGraphVersion = 1;
};

NS_CC_END
