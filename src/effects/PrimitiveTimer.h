// The life time of a primitive shape: a duration and the seconds elapsed, stepped by the manager. A shape
// lives while its elapsed time has not passed its duration.
#pragma once

#include "base/Ref.h"

namespace rimo {

class PrimitiveTimer : public cocos2d::Ref {
public:
    static PrimitiveTimer* create(double seconds);

    ~PrimitiveTimer() override = default;

    virtual void update(float dt) { _timer += dt; }
    virtual double getDuration() const { return _duration; }
    virtual void setDuration(double seconds) { _duration = seconds; }
    virtual double getTimer() const { return _timer; }

    // True while the duration is at least the elapsed time.
    bool isDuration() const { return _duration >= _timer; }

protected:
    PrimitiveTimer() = default;

    double _duration = 0.0;
    double _timer = 0.0;
};

} // namespace rimo
