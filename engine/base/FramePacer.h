// Paces frames of a fixed step: elapsed time accumulates and each whole step built up is one frame due.
// A stall longer than the limit is dropped (one frame runs, then the pace starts again) rather than caught
// up with a burst of frames.
#pragma once

#include "base/Macros.h"

NS_CC_BEGIN

class FramePacer {
public:
    FramePacer(double step, double maxStall);

    // The number of frames due at time now (seconds on a monotonic clock). The first call has one frame
    // due.
    int advance(double now);
    // Seconds from the last call until the next frame is due.
    double timeUntilNextFrame() const;

    double getStep() const { return _step; }
    void setStep(double step);

private:
    double _step;
    double _maxStall;
    double _accumulator = 0.0;
    double _last = 0.0;
    bool _started = false;
};

NS_CC_END
