// A one-shot timer advanced by its owner: it runs for a duration and calls its start callbacks when it
// begins, its processing callbacks on every step, and its end callbacks one update after it ended. A timer
// with nothing to run (a zero duration) calls its end callbacks in its first update, once.
// Nothing here is scheduled with the engine; the owner calls update(dt) once per frame.
#pragma once

#include <cstdint>
#include <functional>

#include "base/Array.h"
#include "base/Ref.h"

namespace rimo {

class EventTimer : public cocos2d::Ref {
public:
    enum EnumState : int32_t {
        kStateIdle = 0,
        kStateStart = 1,
        kStateProcessing = 2,
        kStateEnd = 3,
    };

    static EventTimer* create();

    ~EventTimer() override;

    // One step of dt seconds.
    virtual void update(float dt);
    // Adds onEnd to the end callbacks (see setEndFunc) and (re)starts the timer for the given seconds.
    virtual void start(float seconds, const std::function<void()>& onEnd);
    // Marks the timer ended; the end callbacks run in the next update.
    virtual void end();
    virtual bool init();
    virtual EnumState getState() const { return _state; }

    virtual cocos2d::__Array* getStartFuncList() const { return _startFuncList; }
    virtual void setStartFuncList(cocos2d::__Array* list);
    virtual cocos2d::__Array* getProcessingFuncList() const { return _processingFuncList; }
    virtual void setProcessingFuncList(cocos2d::__Array* list);
    virtual cocos2d::__Array* getEndFuncList() const { return _endFuncList; }
    virtual void setEndFuncList(cocos2d::__Array* list);

    // True from start() until the update that runs the end callbacks.
    bool isProcessing() const { return _state != kStateIdle; }
    float getElapsed() const { return _elapsed; }
    float getDuration() const { return _duration; }

    // Each list keeps at most one callback per callable type: adding a callback whose callable has the
    // type of one already listed (for example one made by the same lambda expression) keeps the earlier
    // one. Empty callbacks are not added. Callbacks stay until the whole list is replaced.
    void setStartFunc(const std::function<void()>& func);
    void setProcessingFunc(const std::function<void(float)>& func);
    void setEndFunc(const std::function<void()>& func);

protected:
    EventTimer();

    void runStartFuncs();
    void runProcessingFuncs(float dt);
    void runEndFuncs();

    EnumState _state = kStateIdle;
    float _elapsed = 0.0f;
    float _duration = 0.0f;
    // The end callbacks have run already in the step that ended the timer (a zero duration).
    bool _endFuncsRan = false;

private:
    cocos2d::__Array* _startFuncList = nullptr;
    cocos2d::__Array* _processingFuncList = nullptr;
    cocos2d::__Array* _endFuncList = nullptr;
};

} // namespace rimo
