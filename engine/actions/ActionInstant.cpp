/*
 * Implements actions that do their whole work in a single update: showing, hiding or removing a
 * node, and calling a function. A step ignores the frame time and calls update with 1, while a
 * composite such as a sequence calls update directly. The overrides of update ignore the progress,
 * so each call performs the effect again, and it is up to the caller to make it once.
 */
#include "actions/ActionInstant.h"

#include <new>

#include "2d/Node.h"

#include "base/Autoreleased.h"

NS_CC_BEGIN

void ActionInstant::step(float dt) {
    CC_UNUSED_PARAM(dt);
    // Virtual, so the subclass's effect runs here.
    update(1.0f);
}

void ActionInstant::update(float t) {
    CC_UNUSED_PARAM(t);
}

Show* Show::create() {
    return autoreleased(new (std::nothrow) Show(), true);
}

Show* Show::clone() const {
    return Show::create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float t) {
    CC_UNUSED_PARAM(t);
    // Does nothing before a start or after a stop, when the target is null.
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new (std::nothrow) Hide(), true);
}

Hide* Hide::clone() const {
    return Hide::create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::update(float t) {
    CC_UNUSED_PARAM(t);
    if (_target) _target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp) {
    auto action = new (std::nothrow) RemoveSelf();
    return autoreleased(action, action && action->init(isNeedCleanUp));
}

bool RemoveSelf::init(bool isNeedCleanUp) {
    _isNeedCleanUp = isNeedCleanUp;
    return true;
}

RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(_isNeedCleanUp);
}

RemoveSelf* RemoveSelf::reverse() const {
    // A removal has no opposite here, so the reverse removes the node too, with the same cleanup
    // setting.
    return RemoveSelf::create(_isNeedCleanUp);
}

void RemoveSelf::update(float t) {
    CC_UNUSED_PARAM(t);
    if (_target) _target->removeFromParentAndCleanup(_isNeedCleanUp);
}

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto action = new (std::nothrow) CallFunc();
    return autoreleased(action, action && action->initWithFunction(func));
}

bool CallFunc::initWithFunction(const std::function<void()>& func) {
    _function = func;
    return true;
}

void CallFunc::execute() {
    // An empty function is skipped, since calling it would throw or abort.
    if (_function) _function();
}

CallFunc* CallFunc::clone() const {
    return CallFunc::create(_function);
}

CallFunc* CallFunc::reverse() const {
    // The virtual clone keeps the type, so reversing a CallFuncN gives another CallFuncN with its
    // own callback.
    return clone();
}

void CallFunc::update(float t) {
    CC_UNUSED_PARAM(t);
    // Goes through the virtual execute, which is how CallFuncN gets its callback run without
    // overriding update.
    execute();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto action = new (std::nothrow) CallFuncN();
    return autoreleased(action, action && action->initWithFunction(func));
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func) {
    _functionN = func;
    return true;
}

void CallFuncN::execute() {
    // The node is the current target, which is null if this runs outside a start and stop.
    if (_functionN) _functionN(_target);
}

CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(_functionN);
}

NS_CC_END
