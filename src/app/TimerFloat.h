// A float that moves to a target over a duration, eased (see ValueTimer).
#pragma once

#include "app/ValueTimer.h"

namespace rimo {

class TimerFloat : public ValueTimer<float> {
public:
    static TimerFloat* create(float value) { return createTimer<TimerFloat>(value); }

protected:
    TimerFloat() = default;
    friend class ValueTimer<float>;
};

} // namespace rimo
