/*
 * Caches the answer of a bool callback between updates: execute() asks the callback at most once,
 * and update() clears the mark so that the next execute() asks again.
 */
#include "timing/IfCallFunc.h"

#include <new>

namespace rimo {

IfCallFunc* IfCallFunc::create(const std::function<bool()>& func) {
    auto* ret = new (std::nothrow) IfCallFunc();
    if (ret && ret->initWithFunction(func)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool IfCallFunc::initWithFunction(const std::function<bool()>& func) {
    _function = func;
    _result = false;
    _executed = false;
    return true;
}

IfCallFunc* IfCallFunc::clone() const {
    return IfCallFunc::create(_function);
}

IfCallFunc* IfCallFunc::reverse() const {
    return clone();
}

void IfCallFunc::update(float t) {
    CC_UNUSED_PARAM(t);
    _executed = false;
}

bool IfCallFunc::execute() {
    // A sequence can ask twice in one frame, first in step() and then in update(); the second call
    // gets the kept answer.
    if (!_function || _executed) return _result;
    _executed = true;
    _result = _function();
    return _result;
}

} // namespace rimo
