// Actions: timed changes run on a node by the action manager.
#pragma once

#include <string>

#include "base/Ref.h"

NS_CC_BEGIN

class Node;

class Action : public Ref, public Clonable {
public:
    static const int INVALID_TAG = -1;

    Action* clone() const override { return nullptr; }
    virtual Action* reverse() const { return nullptr; }
    virtual std::string description() const;

    // True once the action has finished; the action manager then stops and drops it.
    virtual bool isDone() const { return true; }
    // Called before the first step, with the node the action runs on.
    virtual void startWithTarget(Node* target);
    // Called when the action is stopped; afterwards the target is null.
    virtual void stop() { _target = nullptr; }
    // One frame of dt seconds.
    virtual void step(float dt);
    // Progress t from 0 to 1.
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* originalTarget) { _originalTarget = originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

protected:
    Action() = default;
    ~Action() override = default;

    Node* _originalTarget = nullptr;
    // The node the action changes; it can differ from the node that runs it.
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
};

// An action with a duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* reverse() const override { return nullptr; }
    FiniteTimeAction* clone() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;
    ~FiniteTimeAction() override = default;

    float _duration = 0.0f;
};

class ActionInterval;

// Runs an inner action faster or slower.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _innerAction; }
    void setInnerAction(ActionInterval* action);

    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

    bool initWithAction(ActionInterval* action, float speed);

protected:
    Speed() = default;
    ~Speed() override;

    float _speed = 0.0f;
    ActionInterval* _innerAction = nullptr;
};

NS_CC_END
