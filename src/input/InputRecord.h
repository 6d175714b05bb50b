// The base of the raw input records (a key, a mouse button, a controller input): their frame states.
#pragma once

#include "base/Ref.h"
#include "input/InputFrameState.h"

class InputRecord : public cocos2d::Ref {
public:
    virtual bool getTrigger() const { return state.trigger; }
    virtual bool getPress() const { return state.press; }
    virtual void setPress(bool value) { state.press = value; }
    virtual bool getRelease() const { return state.release; }

    InputFrameState state;

protected:
    InputRecord() = default;
};
