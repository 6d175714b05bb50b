/*
 * Steps the running actions of many targets once per frame and owns them meanwhile. A target gets
 * an element with its first action and loses it with its last; a map finds the element by target,
 * while a list fixes the order in which update walks them. Steps may add or remove actions at
 * will, so removal during a frame empties an element and marks it deleted, and the end of update
 * drops it from the list. Each element holds one reference on its target and one on each of its
 * actions, given back on removal or destruction.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "2d/Node.h"
#include "actions/Action.h"

NS_CC_BEGIN

struct ActionManager::Element {
    // Retained once per element, so a target removed and added again within one frame is held
    // twice until that frame ends.
    Node* target = nullptr;
    bool paused = false;
    // Set once the element has left the map; during a frame it stays in the list until update
    // clears it out.
    bool deleted = false;
    // Signed because removals may bring it to -1, from where the loop's increment leads back to 0.
    long actionIndex = 0;
    std::vector<Action*> actions; // retained
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Both members are emptied before anything is released, so a destructor that calls back into
    // the manager finds no elements.
    auto elements = _elements;
    _elements.clear();
    _elementByTarget.clear();
    for (auto& element : elements) {
        for (Action* action : element->actions)
            action->release();
        element->actions.clear();
        element->target->release();
    }
}

// A null target yields null, since addAction never stores a null key. The returned shared pointer
// keeps the element alive even if it is removed while the caller still works on it.
std::shared_ptr<ActionManager::Element> ActionManager::elementFor(const Node* target) const {
    auto found = _elementByTarget.find(target);
    return found == _elementByTarget.end() ? nullptr : found->second;
}

// The paused argument counts only when the target has no element yet; otherwise the existing state
// stays. An action already listed for this target is ignored and not restarted.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto element = elementFor(target);
    if (!element) {
        element = std::make_shared<Element>();
        element->target = target;
        element->paused = paused;
        target->retain();
        _elements.push_back(element);
        _elementByTarget[target] = element;
    }
    if (std::find(element->actions.begin(), element->actions.end(), action) != element->actions.end()) return;
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

// Expects an element whose action list is already empty. The caller must hold its own shared
// pointer, because the element is still read after it is erased from the list.
void ActionManager::removeElement(const std::shared_ptr<Element>& element) {
    _elementByTarget.erase(element->target);
    element->deleted = true;
    // While a frame runs the target stays retained until the frame is over: the action being stepped
    // may belong to it.
    if (_locked) return;
    auto it = std::find(_elements.begin(), _elements.end(), element);
    if (it != _elements.end()) _elements.erase(it);
    element->target->release();
}

// With actions A, B, C and the walk at index 1, removing A or B moves the index to 0 and the next
// increment lands on 1, which is then C. Removing C leaves the index alone.
void ActionManager::removeActionAt(const std::shared_ptr<Element>& element, size_t index) {
    Action* action = element->actions[index];
    element->actions.erase(element->actions.begin() + static_cast<long>(index));
    // Keeps the walk over this target's actions in step when it runs.
    if (element->actionIndex >= static_cast<long>(index)) --element->actionIndex;
    // Released only after the list and index agree again, as this may destroy the action.
    action->release();
    if (element->actions.empty()) removeElement(element);
}

void ActionManager::removeAllActions() {
    // Walks a copy because each removal may erase from the list; the deleted check skips elements
    // that went away in the meantime.
    auto elements = _elements;
    for (auto& element : elements)
        if (!element->deleted) removeAllActionsFromTarget(element->target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto element = elementFor(target);
    if (!element) return;
    std::vector<Action*> actions;
    actions.swap(element->actions);
    // Ends a walk over this element: update sees the negative index and does not touch the action
    // as a listed one.
    element->actionIndex = -1;
    for (Action* action : actions)
        action->release();
    removeElement(element);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto element = elementFor(action->getOriginalTarget());
    if (!element) return;
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end())
        removeActionAt(element, static_cast<size_t>(it - element->actions.begin()));
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto element = elementFor(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAt(element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto element = elementFor(target);
    if (!element) return;
    // The index advances only past actions that stay, since a removal shifts the next one into the
    // same place.
    for (size_t i = 0; i < element->actions.size() && !element->deleted;) {
        Action* action = element->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target)
            removeActionAt(element, i);
        else
            ++i;
    }
}

void ActionManager::removeActionsByFlags(unsigned int flags, Node* target) {
    if (flags == 0) return;
    auto element = elementFor(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size() && !element->deleted;) {
        Action* action = element->actions[i];
        // One shared bit is enough: flags 6 match an action with flags 2.
        if ((action->getFlags() & flags) != 0 && action->getOriginalTarget() == target)
            removeActionAt(element, i);
        else
            ++i;
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto element = elementFor(target);
    if (!element) return nullptr;
    for (Action* action : element->actions)
        if (action->getTag() == tag) return action;
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto element = elementFor(target);
    return element ? static_cast<ssize_t>(element->actions.size()) : 0;
}

ssize_t ActionManager::getNumberOfRunningActions() const {
    ssize_t count = 0;
    for (auto& element : _elements)
        if (!element->deleted) count += static_cast<ssize_t>(element->actions.size());
    return count;
}

size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) {
    auto element = elementFor(target);
    if (!element) return 0;
    return static_cast<size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                             [tag](const Action* a) { return a->getTag() == tag; }));
}

// Does nothing for a target without actions, and the state is lost when its last action goes.
void ActionManager::pauseTarget(Node* target) {
    if (auto element = elementFor(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (auto element = elementFor(target)) element->paused = false;
}

Vector<Node*> ActionManager::pauseAllRunningActions() {
    Vector<Node*> paused;
    for (auto& element : _elements) {
        if (element->deleted || element->paused) continue;
        element->paused = true;
        // Targets already paused are left out, so passing the result to resumeTargets does not
        // wake them.
        paused.pushBack(element->target);
    }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targetsToResume) {
    for (Node* node : targetsToResume)
        resumeTarget(node);
}

void ActionManager::update(float dt) {
    if (_locked) return; // a frame is already running
    _locked = true;
    // Targets that get their first action during the walk are appended and still visited.
    for (size_t e = 0; e < _elements.size(); ++e) {
        // A copy rather than a reference, since a step may append to the list and move its
        // storage.
        std::shared_ptr<Element> element = _elements[e];
        if (element->paused || element->deleted) continue;
        for (element->actionIndex = 0; element->actionIndex < static_cast<long>(element->actions.size());
             ++element->actionIndex) {
            Action* action = element->actions[static_cast<size_t>(element->actionIndex)];
            // Keeps the action alive through its own step, which may remove it from the manager.
            action->retain();
            action->step(dt);
            // Unless the step removed it, a finished action is stopped and dropped.
            bool stillHere = !element->deleted && element->actionIndex >= 0 &&
                             element->actionIndex < static_cast<long>(element->actions.size()) &&
                             element->actions[static_cast<size_t>(element->actionIndex)] == action;
            if (stillHere && action->isDone()) {
                action->stop();
                // Searched afresh because stop may have changed the list.
                auto it = std::find(element->actions.begin(), element->actions.end(), action);
                if (it != element->actions.end())
                    removeActionAt(element, static_cast<size_t>(it - element->actions.begin()));
            }
            action->release();
            if (element->deleted) break;
        }
    }
    _locked = false;
    std::vector<std::shared_ptr<Element>> gone;
    for (auto& element : _elements)
        if (element->deleted) gone.push_back(element);
    if (gone.empty()) return;
    // The list is cleaned before any target is released, so code run by a target's destructor
    // meets no deleted elements and may change the list freely.
    _elements.erase(std::remove_if(_elements.begin(), _elements.end(),
                                   [](const std::shared_ptr<Element>& e) { return e->deleted; }),
                    _elements.end());
    for (auto& element : gone)
        element->target->release();
}

NS_CC_END
