/*
 * Keeps a node's components in a list that retains them and passes the node's update, enter and
 * exit calls on to each. add and remove pair the retain with a release and set or clear the owner,
 * which also marks whether a component is still attached. The passes go through forEach, which
 * tolerates changes to the list while it runs.
 */
#include "2d/Component.h"

#include <algorithm>
#include <new>

#include "2d/Node.h"
#include "base/Log.h"

NS_CC_BEGIN

Component* Component::create() {
    auto component = new (std::nothrow) Component();
    if (component && component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

ComponentContainer::~ComponentContainer() {
    for (Component* component : _components) {
        component->setOwner(nullptr);
        component->release();
    }
}

Component* ComponentContainer::get(const std::string& name) const {
    for (Component* component : _components)
        if (component->getName() == name) return component;
    return nullptr;
}

bool ComponentContainer::add(Component* com) {
    if (!com) return false;
    // One owner at a time: a component has to be removed from its old node before it can be added
    // to another.
    if (com->getOwner()) {
        log("Component '%s' already belongs to a node", com->getName().c_str());
        return false;
    }
    if (get(com->getName())) {
        log("A component named '%s' is already on the node", com->getName().c_str());
        return false;
    }
    com->retain();
    _components.push_back(com);
    com->setOwner(_owner);
    com->onAdd();
    return true;
}

bool ComponentContainer::remove(Component* com) {
    auto it = std::find(_components.begin(), _components.end(), com);
    if (it == _components.end()) return false;
    // Taken off the list first, so onRemove can no longer find it there, yet still sees its owner.
    // The release comes last because it may destroy the component.
    _components.erase(it);
    com->onRemove();
    com->setOwner(nullptr);
    com->release();
    return true;
}

bool ComponentContainer::remove(const std::string& name) {
    // An unknown name gives null, which is not in the list, so the result is false.
    return remove(get(name));
}

void ComponentContainer::removeAll() {
    // With none left there is nothing to stop: the owner's update may be its own.
    if (_components.empty()) return;
    std::vector<Component*> components;
    // The swap empties the container before any callback runs, so onRemove cannot disturb this
    // loop.
    components.swap(_components);
    for (Component* component : components) {
        component->onRemove();
        component->setOwner(nullptr);
        component->release();
    }
    _owner->unscheduleUpdate();
}

void ComponentContainer::forEach(const std::function<void(Component*)>& call) {
    // A retained copy: a call may add or remove components.
    std::vector<Component*> components = _components;
    for (Component* component : components)
        component->retain();
    for (Component* component : components) {
        // A component detached by an earlier call has lost its owner and is skipped. One added
        // during the pass waits for the next.
        if (component->getOwner() == _owner) call(component);
        component->release();
    }
}

void ComponentContainer::visit(float delta) {
    forEach([delta](Component* component) { component->update(delta); });
}

void ComponentContainer::onEnter() {
    forEach([](Component* component) { component->onEnter(); });
}

void ComponentContainer::onExit() {
    forEach([](Component* component) { component->onExit(); });
}

NS_CC_END
