/*
 * Builds autoreleased float timers, so a caller that keeps one must retain it.
 */
#include "app/TimerFloat.h"

namespace rimo {

TimerFloat* TimerFloat::create(float value) {
    auto* ret = new (std::nothrow) TimerFloat();
    if (ret && ret->init(value)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

} // namespace rimo
