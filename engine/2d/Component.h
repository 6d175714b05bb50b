// Components: named parts attached to a node, updated with it and entering and exiting with it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

class Node;

class Component : public Ref {
public:
    static Component* create();
    virtual bool init() { return true; }

    bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    virtual void setOwner(Node* owner) { _owner = owner; }

    virtual void update(float delta) { CC_UNUSED_PARAM(delta); }
    // With the owner's onEnter and onExit.
    virtual void onEnter() {}
    virtual void onExit() {}
    // When attached to and detached from the owner.
    virtual void onAdd() {}
    virtual void onRemove() {}

protected:
    Component() = default;
    ~Component() override = default;

    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
};

// The components of one node, by unique name, in the order they were added.
class ComponentContainer {
public:
    explicit ComponentContainer(Node* node) : _owner(node) {}
    ~ComponentContainer();

    Component* get(const std::string& name) const;
    // Refuses a component without a unique name or one that already has an owner.
    bool add(Component* com);
    bool remove(const std::string& name);
    bool remove(Component* com);
    // Also unschedules the owner's update, when there were components.
    void removeAll();
    void visit(float delta);
    void onEnter();
    void onExit();
    bool isEmpty() const { return _components.empty(); }

private:
    void forEach(const std::function<void(Component*)>& call);

    Node* _owner;
    std::vector<Component*> _components; // retained
};

NS_CC_END
