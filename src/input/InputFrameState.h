// The states every raw input shares: went down, held, went up. A trigger or a release lasts exactly one
// frame: the event sets it together with a "new" marker, the next endFrame() keeps it (clearing the
// marker) and the one after ends it. Events arrive between frames, so game logic sees each once.
#pragma once

struct InputFrameState {
    bool trigger = false;
    bool press = false;
    bool release = false;
    bool triggerNew = false;
    bool releaseNew = false;

    void setDown() {
        triggerNew = true;
        trigger = true;
        press = true;
    }
    void setUp() {
        press = false;
        releaseNew = true;
        release = true;
    }
    void endFrame() {
        if (trigger && !triggerNew) trigger = false;
        triggerNew = false;
        if (release && !releaseNew) release = false;
        releaseNew = false;
    }
    void clearFlags() { *this = InputFrameState(); }
    // Untouched means neither went down, is held nor went up this frame.
    bool isTouched() const { return trigger || press || release; }
};
