/*
 * Keeps listeners grouped by id in _listenerMap, each id with one list for fixed priorities and
 * one for scene-graph listeners. dispatchEvent finds the lists for the event, sorts them only if
 * something changed, and walks copies of them, while _inDispatch counts how deeply deliveries are
 * nested. As long as that count is above 0, additions wait in _toAddedListeners and removals in
 * _toRemovedListeners, and updateListeners applies both when the outermost delivery ends. The
 * dispatcher holds one reference to each registered listener, taken in addEventListener.
 * _nodeListenersMap holds the same scene-graph listeners by node, for sorting and for calls that
 * name a node.
 */
#include "base/EventDispatcher.h"

#include <algorithm>
#include <map>

#include "2d/Camera.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventListenerController.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/Log.h"

NS_CC_BEGIN

namespace {

// A reference: events are delivered often, and most ids are too long to be copied without allocating.
const EventListener::ListenerID& listenerIdFor(Event* event) {
    // Static because the function returns a reference, which must outlive the call.
    static const EventListener::ListenerID none;
    switch (event->getType()) {
    case Event::Type::KEYBOARD:
        return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::MOUSE:
        return EventListenerMouse::LISTENER_ID;
    case Event::Type::GAME_CONTROLLER:
        return EventListenerController::LISTENER_ID;
    case Event::Type::CUSTOM:
        // The event's name is the key, so it has to equal the id a custom listener was created
        // with.
        return static_cast<EventCustom*>(event)->getEventName();
    default:
        return none;
    }
}

// Asked again right before each call, because an earlier callback in the same delivery may have
// disabled, paused or removed this listener.
bool isLive(const EventListener* listener) {
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

// Numbers the nodes that have listeners in drawing order (later drawn, higher), global z first.
class DrawOrder {
public:
    // Keeps only a reference, so the map must outlive this object and stay unchanged while it is
    // in use.
    explicit DrawOrder(const std::unordered_map<Node*, std::vector<EventListener*>>& nodesWithListeners)
        : _nodesWithListeners(nodesWithListeners) {}

    // Walks the tree as it is drawn: children with negative local z, then the node, then the other
    // children. Sorting first matters, since the first loop stops at the first child that is not
    // negative. A node P with children A (-1) and B (0) is visited as A, P, B.
    void visit(Node* node) {
        node->sortAllChildren();
        const auto& children = node->getChildren();
        ssize_t i = 0;
        for (; i < children.size(); ++i) {
            Node* child = children.at(i);
            if (child->getLocalZOrder() >= 0) break;
            visit(child);
        }
        // Nodes without listeners get no number, but their children are still visited.
        if (_nodesWithListeners.count(node)) _byGlobalZ[node->getGlobalZOrder()].push_back(node);
        for (; i < children.size(); ++i)
            visit(children.at(i));
    }

    // Numbers start at 1, so that 0 is left for nodes the walk did not reach. If A, P and B share
    // global z 0 they get 1, 2 and 3; with P at global z 5 the result is A 1, B 2, P 3.
    std::unordered_map<Node*, int> priorities() const {
        std::unordered_map<Node*, int> result;
        int index = 0;
        for (const auto& entry : _byGlobalZ)
            for (Node* node : entry.second)
                result[node] = ++index;
        return result;
    }

private:
    const std::unordered_map<Node*, std::vector<EventListener*>>& _nodesWithListeners;
    // An ordered map, so that walking it goes from the lowest global z up; within one z the nodes
    // keep the order of the visit.
    std::map<float, std::vector<Node*>> _byGlobalZ;
};

} // namespace

EventDispatcher::EventDispatcher() = default;

// Listeners whose removal is still waiting are also still in the lists, so gathering the lists and
// the waiting additions finds each held reference. The containers are emptied before the first
// release, because a release may destroy a listener and whatever its callback holds.
EventDispatcher::~EventDispatcher() {
    std::vector<EventListener*> all;
    for (auto& entry : _listenerMap) {
        all.insert(all.end(), entry.second.fixed.begin(), entry.second.fixed.end());
        all.insert(all.end(), entry.second.sceneGraph.begin(), entry.second.sceneGraph.end());
    }
    all.insert(all.end(), _toAddedListeners.begin(), _toAddedListeners.end());
    _listenerMap.clear();
    _nodeListenersMap.clear();
    _toAddedListeners.clear();
    for (EventListener* listener : all) {
        listener->setRegistered(false);
        listener->setAssociatedNode(nullptr);
        listener->release();
    }
}

// A listener that is already registered, or has no callback to run, is ignored. The node pointer
// is stored without retaining the node.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (!listener->checkAvailable() || listener->isRegistered()) return;
    listener->setAssociatedNode(node);
    // Priority 0 is what marks a scene-graph listener later on; a listener used before with a
    // fixed priority would otherwise land in the wrong list.
    listener->setFixedPriority(0);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) return;
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners");
        return;
    }
    if (!listener->checkAvailable() || listener->isRegistered()) return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    addEventListener(listener);
}

// With an empty callback the listener is still returned but not registered. The caller gets a
// pointer it does not own.
EventListenerCustom*
EventDispatcher::addCustomEventListener(const std::string& eventName,
                                        const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// The flag and the reference are set at once even if the listener has to wait, so a second add is
// refused and the listener stays alive until it is put in its list.
void EventDispatcher::addEventListener(EventListener* listener) {
    listener->setRegistered(true);
    listener->retain();
    if (_inDispatch == 0)
        forceAddEventListener(listener);
    else
        _toAddedListeners.push_back(listener);
}

// Puts the listener in its list and marks that list for sorting; the sort itself waits for the
// next delivery of the id. It changes _listenerMap, possibly adding an entry, so it runs only when
// no delivery is under way.
void EventDispatcher::forceAddEventListener(EventListener* listener) {
    ListenerVector& listeners = _listenerMap[listener->getListenerID()];
    if (listener->getFixedPriority() == 0) {
        Node* node = listener->getAssociatedNode();
        listeners.sceneGraph.push_back(listener);
        listeners.sceneGraphDirty = true;
        _nodeListenersMap[node].push_back(listener);
        listener->setPaused(!node->isRunning());
    } else {
        listeners.fixed.push_back(listener);
        listeners.fixedDirty = true;
        // Listeners start out paused and no node will resume this one, so without this line it
        // would receive nothing.
        listener->setPaused(false);
    }
}

// Undoes the link between listener and node on both sides. An emptied node entry is erased because
// DrawOrder numbers a node by its presence in the map, and because the key is a plain pointer that
// may outlive its node.
void EventDispatcher::dissociate(EventListener* listener) {
    Node* node = listener->getAssociatedNode();
    if (!node) return;
    auto found = _nodeListenersMap.find(node);
    if (found != _nodeListenersMap.end()) {
        auto& list = found->second;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
        if (list.empty()) _nodeListenersMap.erase(found);
    }
    listener->setAssociatedNode(nullptr);
}

// Clearing the registered flag makes a second removal do nothing, so the dispatcher's reference is
// given up once.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->isRegistered()) return;

    // A waiting listener is in no list and in no node entry yet, so it can be dropped on the spot,
    // even during a delivery.
    auto pending = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (pending != _toAddedListeners.end()) {
        _toAddedListeners.erase(pending);
        listener->setRegistered(false);
        listener->setAssociatedNode(nullptr);
        listener->release();
        return;
    }

    auto entry = _listenerMap.find(listener->getListenerID());
    if (entry == _listenerMap.end()) return;
    ListenerVector& listeners = entry->second;
    bool inGraph = std::find(listeners.sceneGraph.begin(), listeners.sceneGraph.end(), listener) !=
                   listeners.sceneGraph.end();
    bool inFixed = !inGraph && std::find(listeners.fixed.begin(), listeners.fixed.end(), listener) !=
                                   listeners.fixed.end();
    if (!inGraph && !inFixed) return;

    // Done at once even during a delivery: the cleared flag makes isLive skip the listener, and
    // the node is no longer referred to.
    listener->setRegistered(false);
    dissociate(listener);
    if (_inDispatch > 0) {
        // Still in the list being delivered to; it is skipped and dropped once the delivery is over.
        _toRemovedListeners.push_back(listener);
        return;
    }
    auto& list = inGraph ? listeners.sceneGraph : listeners.fixed;
    // Erasing keeps the order of the rest, so a scene-graph list needs no new sort.
    list.erase(std::find(list.begin(), list.end(), listener));
    // The split index has to be counted again. With priorities -1 and 2 it is 1; if it stayed 1
    // after -1 was removed, the listener with 2 would be called before the scene-graph ones.
    if (inFixed) listeners.fixedDirty = true;
    if (listeners.fixed.empty() && listeners.sceneGraph.empty()) _listenerMap.erase(entry);
    listener->release();
}

// Collects first and removes afterwards, because removeEventListener may erase from the very lists
// and map being walked. Listeners already removed but still in a list are passed over.
void EventDispatcher::removeListenersIf(const std::function<bool(EventListener*)>& predicate) {
    std::vector<EventListener*> doomed;
    for (auto& entry : _listenerMap) {
        for (EventListener* listener : entry.second.fixed)
            if (listener->isRegistered() && predicate(listener)) doomed.push_back(listener);
        for (EventListener* listener : entry.second.sceneGraph)
            if (listener->isRegistered() && predicate(listener)) doomed.push_back(listener);
    }
    for (EventListener* listener : _toAddedListeners)
        if (predicate(listener)) doomed.push_back(listener);
    for (EventListener* listener : doomed)
        removeEventListener(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType) {
    removeListenersIf([listenerType](EventListener* l) { return l->getType() == listenerType; });
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName) {
    removeListenersIf([&customEventName](EventListener* l) {
        return l->getType() == EventListener::Type::CUSTOM && l->getListenerID() == customEventName;
    });
}

void EventDispatcher::removeAllEventListeners() {
    removeListenersIf([](EventListener*) { return true; });
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        // A copy, because each removal takes the listener out of the original list and the last
        // one erases the map entry.
        auto listeners = found->second;
        for (EventListener* listener : listeners)
            removeEventListener(listener);
    }
    // Waiting listeners are not in _nodeListenersMap yet, so they are looked up by their node.
    std::vector<EventListener*> pending;
    for (EventListener* listener : _toAddedListeners)
        if (listener->getAssociatedNode() == target) pending.push_back(listener);
    for (EventListener* listener : pending)
        removeEventListener(listener);
    if (recursive) {
        // Copied so that the loop does not depend on the child list staying as it is while
        // listeners are released.
        auto children = target->getChildren();
        for (Node* child : children)
            removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end())
        for (EventListener* listener : found->second)
            listener->setPaused(true);
    for (EventListener* listener : _toAddedListeners)
        if (listener->getAssociatedNode() == target) listener->setPaused(true);
    if (recursive)
        for (Node* child : target->getChildren())
            pauseEventListenersForTarget(child, true);
}

// Besides clearing the paused flag it asks for a new sort, so the next delivery uses the node's
// current place in the drawing order.
void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end())
        for (EventListener* listener : found->second)
            listener->setPaused(false);
    for (EventListener* listener : _toAddedListeners)
        if (listener->getAssociatedNode() == target) listener->setPaused(false);
    setDirtyForNode(target);
    if (recursive)
        for (Node* child : target->getChildren())
            resumeEventListenersForTarget(child, true);
}

// Changes a listener only if it is in the fixed list of its id. Priority 0 is refused because it
// would mark the listener as a scene-graph one. A delivery under way goes on with its copied
// order.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || fixedPriority == 0) return;
    auto entry = _listenerMap.find(listener->getListenerID());
    if (entry == _listenerMap.end()) return;
    auto& fixed = entry->second.fixed;
    if (std::find(fixed.begin(), fixed.end(), listener) == fixed.end()) return;
    if (listener->getFixedPriority() != fixedPriority) {
        listener->setFixedPriority(fixedPriority);
        entry->second.fixedDirty = true;
    }
}

// One counter serves all nodes: each id compares it with the version it was last sorted at.
// Marking is therefore cheap, and an id that receives no events is not sorted.
void EventDispatcher::setDirtyForNode(Node* node) {
    CC_UNUSED_PARAM(node);
    ++_sceneGraphVersion;
}

bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const {
    return hasEventListener(listenerID, [](EventListener*) { return true; });
}

// Listeners that are paused or disabled count too. The registered check leaves out those removed
// during a delivery but still in a list; waiting ones are registered already and need no check.
bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID,
                                       const std::function<bool(EventListener*)>& test) const {
    auto entry = _listenerMap.find(listenerID);
    if (entry != _listenerMap.end()) {
        for (EventListener* listener : entry->second.fixed)
            if (listener->isRegistered() && test(listener)) return true;
        for (EventListener* listener : entry->second.sceneGraph)
            if (listener->isRegistered() && test(listener)) return true;
    }
    for (EventListener* listener : _toAddedListeners)
        if (listener->getListenerID() == listenerID && test(listener)) return true;
    return false;
}

// Sorts just the parts that are out of date. Both sorts are stable, so listeners of equal
// priority, or on the same node, keep the order they had.
void EventDispatcher::sortListeners(ListenerVector& listeners) {
    if (listeners.fixedDirty) {
        std::stable_sort(listeners.fixed.begin(), listeners.fixed.end(),
                         [](const EventListener* a, const EventListener* b) {
                             return a->getFixedPriority() < b->getFixedPriority();
                         });
        // The index of the first positive priority, as 0 is not allowed among fixed listeners.
        // Priorities -5, -1, 1, 3 give 2.
        listeners.gt0Index = static_cast<size_t>(
            std::count_if(listeners.fixed.begin(), listeners.fixed.end(),
                          [](const EventListener* l) { return l->getFixedPriority() < 0; }));
        listeners.fixedDirty = false;
    }
    if (listeners.sceneGraph.empty()) return;
    if (!listeners.sceneGraphDirty && listeners.sortedVersion == _sceneGraphVersion) return;
    DrawOrder order(_nodeListenersMap);
    if (Scene* root = Director::getInstance()->getRunningScene()) order.visit(root);
    // Visiting sorts children, which may report itself; the order computed here is current.
    std::unordered_map<Node*, int> priority = order.priorities();
    auto priorityOf = [&priority](const EventListener* l) {
        auto found = priority.find(l->getAssociatedNode());
        // A node outside the running scene has no number; its 0 puts its listeners behind those of
        // the nodes that are drawn.
        return found == priority.end() ? 0 : found->second;
    };
    std::stable_sort(listeners.sceneGraph.begin(), listeners.sceneGraph.end(),
                     [&priorityOf](const EventListener* a, const EventListener* b) {
                         return priorityOf(a) > priorityOf(b);
                     });
    listeners.sceneGraphDirty = false;
    // Taken after the visit, so that a change reported by the visit itself does not cause another
    // sort next time.
    listeners.sortedVersion = _sceneGraphVersion;
}

// Runs in three stages: negative fixed priorities, scene graph, positive fixed priorities. A
// listener that stops the event ends all of them. The copied pointers stay valid because removed
// listeners are released only after the outermost delivery.
void EventDispatcher::dispatchToListeners(const ListenerVector& listeners, Event* event) {
    // Copies: a nested delivery may sort the lists again. Each depth of delivery keeps its own buffers,
    // so that copying allocates nothing once they have grown.
    const size_t depth = static_cast<size_t>(std::max(_inDispatch, 1)) - 1;
    while (_deliveryBuffers.size() <= depth)
        _deliveryBuffers.emplace_back();
    std::vector<EventListener*>& fixed = _deliveryBuffers[depth].fixed;
    std::vector<EventListener*>& graph = _deliveryBuffers[depth].sceneGraph;
    fixed.assign(listeners.fixed.begin(), listeners.fixed.end());
    graph.assign(listeners.sceneGraph.begin(), listeners.sceneGraph.end());
    size_t gt0 = std::min(listeners.gt0Index, fixed.size());
    auto deliver = [event](EventListener* listener) {
        // Null for fixed-priority listeners, which have no node.
        event->setCurrentTarget(listener->getAssociatedNode());
        listener->callEvent(event);
        return event->isStopped();
    };

    for (size_t i = 0; i < gt0; ++i)
        if (isLive(fixed[i]) && deliver(fixed[i])) return;

    Scene* scene = Director::getInstance()->getRunningScene();
    if (event->getType() == Event::Type::MOUSE && scene && !graph.empty()) {
        // Mouse events go through the cameras, the last drawn first, to the nodes each camera shows.
        auto cameras = scene->getCameras();
        bool stopped = false;
        for (auto it = cameras.rbegin(); it != cameras.rend() && !stopped; ++it) {
            Camera* camera = *it;
            if (!camera->isVisible()) continue;
            Camera::_visitingCamera = camera;
            auto flag = static_cast<unsigned short>(camera->getCameraFlag());
            for (EventListener* listener : graph) {
                Node* node = listener->getAssociatedNode();
                // The mask says which cameras show the node: mask 3 passes for flag 2, mask 1 does
                // not. A node shown by two cameras gets the event once for each, unless it is
                // stopped.
                if (!isLive(listener) || !node || (node->getCameraMask() & flag) == 0) continue;
                if (deliver(listener)) {
                    stopped = true;
                    break;
                }
            }
        }
        Camera::_visitingCamera = nullptr;
        if (stopped) return;
    } else {
        for (EventListener* listener : graph)
            if (isLive(listener) && deliver(listener)) return;
    }

    for (size_t i = gt0; i < fixed.size(); ++i)
        if (isLive(fixed[i]) && deliver(fixed[i])) return;
}

// The entry stays valid through the callbacks, because _listenerMap gains and loses no entries
// while _inDispatch is above 0.
void EventDispatcher::dispatchEvent(Event* event) {
    if (!_isEnabled || !event) return;
    auto entry = _listenerMap.find(listenerIdFor(event));
    if (entry == _listenerMap.end()) return;
    ++_inDispatch;
    sortListeners(entry->second);
    dispatchToListeners(entry->second, event);
    --_inDispatch;
    if (_inDispatch == 0) updateListeners();
}

// The event lives on the stack, so listeners must not keep a pointer to it after their callback
// returns.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

// Removals come before additions: a listener removed and added again within one delivery first
// loses its old place and then gets a new one, with one reference left.
void EventDispatcher::updateListeners() {
    std::vector<EventListener*> released;
    std::vector<EventListener*> removed;
    removed.swap(_toRemovedListeners);
    for (EventListener* listener : removed) {
        auto entry = _listenerMap.find(listener->getListenerID());
        if (entry == _listenerMap.end()) continue;
        for (auto* list : {&entry->second.sceneGraph, &entry->second.fixed}) {
            auto it = std::find(list->begin(), list->end(), listener);
            if (it == list->end()) continue;
            list->erase(it);
            released.push_back(listener);
            break;
        }
        entry->second.fixedDirty = true;
        // Comes last in the loop body, since erasing makes the iterator unusable.
        if (entry->second.fixed.empty() && entry->second.sceneGraph.empty()) _listenerMap.erase(entry);
    }
    std::vector<EventListener*> added;
    added.swap(_toAddedListeners);
    for (EventListener* listener : added)
        forceAddEventListener(listener);
    // Last: releasing may destroy a listener, and with it objects that reach back into the dispatcher.
    for (EventListener* listener : released)
        listener->release();
}

NS_CC_END
