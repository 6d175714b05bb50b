// Steps the actions of every node once per frame, ahead of the scheduled updates.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"

NS_CC_BEGIN

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target at once; its first step comes at the manager's next run over the
    // target. The target is retained while it has actions. paused only applies to a target without
    // actions so far.
    void addAction(Action* action, Node* target, bool paused);
    // Removed actions are not stopped.
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeActionsByFlags(unsigned int flags, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    ssize_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag);

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    Vector<Node*> pauseAllRunningActions();
    void resumeTargets(const Vector<Node*>& targetsToResume);

    // One frame: each unpaused target in the order it got its first action, each of its actions in
    // order; done actions are stopped and dropped.
    void update(float dt);

private:
    struct Element;

    std::shared_ptr<Element> elementFor(const Node* target) const;
    void removeActionAt(const std::shared_ptr<Element>& element, size_t index);
    void removeElement(const std::shared_ptr<Element>& element);

    std::vector<std::shared_ptr<Element>> _elements;
    std::unordered_map<const Node*, std::shared_ptr<Element>> _elementByTarget;
    bool _locked = false;
};

NS_CC_END
