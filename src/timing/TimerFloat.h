// A float that moves to a target over a duration, eased (see EasedValueTimer).
#pragma once

#include "timing/EasedValueTimer.h"

namespace rimo {

class TimerFloat : public EasedValueTimer<float> {
public:
    static TimerFloat* create(float value) { return createTimer<TimerFloat>(value); }

protected:
    TimerFloat() = default;
    friend class EasedValueTimer<float>;
};

} // namespace rimo
