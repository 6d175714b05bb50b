// A cocos2d::Vec2 that moves to a target over a duration, eased (see ValueTimer).
#pragma once

#include "app/ValueTimer.h"
#include "math/Vec2.h"

namespace rimo {

class TimerVec2 : public ValueTimer<cocos2d::Vec2> {
public:
    static TimerVec2* create(const cocos2d::Vec2& value) { return createTimer<TimerVec2>(value); }

protected:
    TimerVec2() = default;
    friend class ValueTimer<cocos2d::Vec2>;
};

} // namespace rimo
