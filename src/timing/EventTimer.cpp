#include "timing/EventTimer.h"

#include <cmath>
#include <typeinfo>

#include "timing/Function.h"

namespace rimo {

namespace {

void replaceList(cocos2d::__Array*& slot, cocos2d::__Array* list) {
    if (slot == list) return;
    CC_SAFE_RETAIN(list);
    CC_SAFE_RELEASE(slot);
    slot = list;
}

template <typename F> void addFunc(cocos2d::__Array* list, const F& func) {
    if (!func || !list) return;
    const std::type_info& type = func.target_type();
    cocos2d::Ref* obj = nullptr;
    CCARRAY_FOREACH(list, obj) {
        auto* holder = dynamic_cast<Function<F>*>(obj);
        if (holder && holder->getFunc().target_type() == type) return;
    }
    list->addObject(Function<F>::create(func));
}

// Calls the callbacks present when the pass begins, up to the first empty slot. The list is held for the
// pass, so a callback may replace it without pulling it from under the walk.
template <typename F, typename... Args> void runList(cocos2d::__Array* list, Args... args) {
    if (!list) return;
    list->retain();
    cocos2d::Ref* obj = nullptr;
    CCARRAY_FOREACH(list, obj) {
        if (auto* holder = dynamic_cast<Function<F>*>(obj)) {
            F func = holder->getFunc();
            if (func) func(args...);
        }
    }
    list->release();
}

} // namespace

EventTimer* EventTimer::create() {
    auto* ret = new (std::nothrow) EventTimer();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

EventTimer::EventTimer() = default;

EventTimer::~EventTimer() {
    CC_SAFE_RELEASE(_startFuncList);
    CC_SAFE_RELEASE(_processingFuncList);
    CC_SAFE_RELEASE(_endFuncList);
}

bool EventTimer::init() {
    setStartFuncList(cocos2d::__Array::create());
    setProcessingFuncList(cocos2d::__Array::create());
    setEndFuncList(cocos2d::__Array::create());
    _elapsed = 0.0f;
    _duration = 0.0f;
    _state = kStateIdle;
    return true;
}

void EventTimer::setStartFuncList(cocos2d::__Array* list) {
    replaceList(_startFuncList, list);
}
void EventTimer::setProcessingFuncList(cocos2d::__Array* list) {
    replaceList(_processingFuncList, list);
}
void EventTimer::setEndFuncList(cocos2d::__Array* list) {
    replaceList(_endFuncList, list);
}

void EventTimer::setStartFunc(const std::function<void()>& func) {
    addFunc(_startFuncList, func);
}
void EventTimer::setProcessingFunc(const std::function<void(float)>& func) {
    addFunc(_processingFuncList, func);
}
void EventTimer::setEndFunc(const std::function<void()>& func) {
    addFunc(_endFuncList, func);
}

void EventTimer::start(float seconds, const std::function<void()>& onEnd) {
    setEndFunc(onEnd);
    _state = kStateStart;
    // A duration that is not a finite number would never be reached (and would turn eased values into
    // NaN): such a timer ends at once instead.
    _duration = std::isfinite(seconds) ? seconds : 0.0f;
    _elapsed = 0.0f;
    _endFuncsRan = false;
}

void EventTimer::end() {
    // Ending a timer that has already ended runs no end callbacks a second time.
    if (_state != kStateEnd) _endFuncsRan = false;
    _state = kStateEnd;
}

void EventTimer::runStartFuncs() {
    runList<std::function<void()>>(_startFuncList);
}
void EventTimer::runProcessingFuncs(float dt) {
    runList<std::function<void(float)>>(_processingFuncList, dt);
}
void EventTimer::runEndFuncs() {
    runList<std::function<void()>>(_endFuncList);
}

void EventTimer::update(float dt) {
    // A callback may drop the owner's last reference; keep the timer alive to the end of the step.
    retain();
    switch (_state) {
    case kStateIdle:
        break;
    case kStateEnd: {
        _state = kStateIdle;
        const bool ran = _endFuncsRan;
        _endFuncsRan = false;
        if (!ran) runEndFuncs();
        break;
    }
    case kStateStart:
        _state = kStateProcessing;
        runStartFuncs();
        if (_elapsed >= _duration) {
            // Nothing left to run: end now. The state stays "end" until the next update, which has no
            // end callbacks left to run.
            _state = kStateEnd;
            _endFuncsRan = true;
            runEndFuncs();
            break;
        }
        [[fallthrough]];
    case kStateProcessing:
        _elapsed += dt;
        if (_elapsed > _duration) _elapsed = _duration;
        runProcessingFuncs(dt);
        if (_elapsed >= _duration) end();
        break;
    }
    release();
}

} // namespace rimo
