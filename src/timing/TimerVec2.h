// A cocos2d::Vec2 that moves to a target over a duration, eased (see EasedValueTimer).
#pragma once

#include "timing/EasedValueTimer.h"
#include "math/Vec2.h"

namespace rimo {

class TimerVec2 : public EasedValueTimer<cocos2d::Vec2> {
public:
    static TimerVec2* create(const cocos2d::Vec2& value) { return createTimer<TimerVec2>(value); }

protected:
    TimerVec2() = default;
    friend class EasedValueTimer<cocos2d::Vec2>;
};

} // namespace rimo
