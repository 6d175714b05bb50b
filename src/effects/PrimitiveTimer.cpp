/*
 * Makes an autoreleased timer with no time elapsed; a caller that keeps it must retain it.
 */
#include "effects/PrimitiveTimer.h"

#include <new>

namespace rimo {

PrimitiveTimer* PrimitiveTimer::create(double seconds) {
    auto* timer = new (std::nothrow) PrimitiveTimer();
    if (!timer) return nullptr;
    timer->_duration = seconds;
    timer->autorelease();
    return timer;
}

} // namespace rimo
