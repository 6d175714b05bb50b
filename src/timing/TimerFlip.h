// A flip scale turned over linearly from +1 to -1 or back, passing through 0 halfway. Owners use the
// scale as a horizontal or vertical scale factor.
#pragma once

#include "timing/EventTimer.h"

namespace rimo {

class TimerFlip : public EventTimer {
public:
    static TimerFlip* create();

    using EventTimer::start;

    void update(float dt) override;
    void end() override;
    bool init() override;
    virtual float getScale() const { return _scale; }

    // Turns from the flip state `from` to `to` (true is flipped, scale -1) over the seconds; nothing when
    // they are equal. The scale itself moves only with the updates.
    void start(bool from, bool to, float seconds);
    void reset();
    bool getFlip() const { return getFlip(_scale); }
    static bool getFlip(float scale) { return scale < 0.0f; }

protected:
    TimerFlip() = default;

    float _startScale = 1.0f;
    float _targetScale = 1.0f;
    float _scale = 1.0f;
};

} // namespace rimo
