/*
 * Builds autoreleased Vec2 timers; when the allocation or init fails, the caller gets null.
 */
#include "app/TimerVec2.h"

namespace rimo {

TimerVec2* TimerVec2::create(const cocos2d::Vec2& value) {
    auto* ret = new (std::nothrow) TimerVec2();
    if (ret && ret->init(value)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

} // namespace rimo
