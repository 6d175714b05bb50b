/*
 * Gives the base action its target handling and empty progress hooks, and implements an action
 * that changes the pace of another one. The wrapper forwards start, stop and the finished test to
 * its inner action, and scales the time it passes on in each step. It owns one reference to the
 * inner action.
 */
#include "actions/Action.h"

#include <new>

#include "actions/ActionInterval.h"
#include "base/Log.h"

NS_CC_BEGIN

std::string Action::description() const {
    return "<Action | Tag = " + std::to_string(_tag) + ">";
}

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::step(float dt) {
    CC_UNUSED_PARAM(dt);
}

void Action::update(float t) {
    CC_UNUSED_PARAM(t);
}

Speed* Speed::create(ActionInterval* action, float speed) {
    Speed* ret = new (std::nothrow) Speed();
    if (ret && ret->initWithAction(action, speed)) {
        ret->autorelease();
        return ret;
    }
    // Reached when the allocation or the init failed; deleting null does nothing.
    delete ret;
    return nullptr;
}

Speed::~Speed() {
    CC_SAFE_RELEASE(_innerAction);
}

bool Speed::initWithAction(ActionInterval* action, float speed) {
    if (!action) {
        log("Speed: the inner action is null");
        return false;
    }
    action->retain();
    _innerAction = action;
    _speed = speed;
    return true;
}

void Speed::setInnerAction(ActionInterval* action) {
    if (_innerAction == action) return;
    // The new action is retained before the old one is released; null is accepted and leaves
    // nothing to run.
    CC_SAFE_RETAIN(action);
    CC_SAFE_RELEASE(_innerAction);
    _innerAction = action;
}

Speed* Speed::clone() const {
    auto inner = _innerAction ? _innerAction->clone() : nullptr;
    return inner ? Speed::create(inner, _speed) : nullptr;
}

Speed* Speed::reverse() const {
    auto inner = _innerAction ? _innerAction->reverse() : nullptr;
    return inner ? Speed::create(inner, _speed) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_innerAction) _innerAction->startWithTarget(target);
}

void Speed::stop() {
    if (_innerAction) _innerAction->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // With a speed of 2, a frame of 0.1 s advances the inner action by 0.2 s; a speed of 0 holds
    // it still.
    if (_innerAction) _innerAction->step(dt * _speed);
}

bool Speed::isDone() const {
    // Without an inner action this counts as finished, so that it is not kept running.
    return !_innerAction || _innerAction->isDone();
}

NS_CC_END
