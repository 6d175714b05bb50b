// Actions without duration: one step updates them with 1 and they are done.
#pragma once

#include <functional>

#include "actions/Action.h"

NS_CC_BEGIN

class ActionInstant : public FiniteTimeAction {
public:
    // Null unless a subclass overrides it; a composite that clones or reverses such an action then
    // gives null as well.
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }
    // True even before the first step. Sequence relies on this to avoid running an instant action
    // again on later updates.
    bool isDone() const override { return true; }
    void step(float dt) override;
    void update(float t) override;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    // Returns the common base, because the opposite of Show is a Hide.
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

// Removes the target from its parent, with cleanup unless told otherwise.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float t) override;

    bool init(bool isNeedCleanUp);

protected:
    // Handed to the node when it is removed, and carried over by clone and reverse.
    bool _isNeedCleanUp = true;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);

    // The point where subclasses change what is called; update ends up here.
    virtual void execute();
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;

    bool initWithFunction(const std::function<void()>& func);

protected:
    std::function<void()> _function;
};

// Calls back with the target node.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);

    void execute() override;
    CallFuncN* clone() const override;

    // Fills the callback that takes a node and leaves the inherited one without parameters
    // untouched, so execute has to be overridden too.
    bool initWithFunction(const std::function<void(Node*)>& func);

protected:
    // Copied into each clone, along with whatever the function object captured.
    std::function<void(Node*)> _functionN;
};

NS_CC_END
