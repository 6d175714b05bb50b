// The scheduler: per-frame updates ordered by priority, then timed callbacks, once per frame.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

NS_CC_BEGIN

typedef std::function<void(float)> ccSchedulerFunc;

// Repeat count of a timer that runs until it is unscheduled.
#define CC_REPEAT_FOREVER (UINT_MAX - 1)

#define CC_SCHEDULE_SELECTOR(_SELECTOR) static_cast<cocos2d::SEL_SCHEDULE>(&_SELECTOR)
#define schedule_selector(_SELECTOR) CC_SCHEDULE_SELECTOR(_SELECTOR)

class Scheduler : public Ref {
public:
    // The action manager runs at this priority, ahead of everything else.
    static const int PRIORITY_SYSTEM;
    static const int PRIORITY_NON_SYSTEM_MIN;

    Scheduler();
    ~Scheduler() override;

    // Multiplies the frame time given to every update, actions included, from the next frame on.
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    // One frame: per-frame updates in ascending priority (ties in the order they were scheduled), then
    // the timed callbacks of each target (targets in the order they were first scheduled), then the
    // functions handed over from other threads.
    void update(float dt);

    // A timed callback under a key. The first frame after scheduling only starts its clock; it then fires
    // every interval seconds (every frame for 0), after an initial delay, repeat + 1 times in all unless
    // repeat is CC_REPEAT_FOREVER. Scheduling an existing key again only changes its interval.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    // Calls target->update(dt) every frame. One per-frame entry per target: the same priority again is
    // ignored, another priority replaces the entry.
    template <class T> void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused);

    // Entries removed while a frame runs do not run later in that frame.
    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int minPriority);

    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;
    std::set<void*> pauseAllTargets();
    std::set<void*> pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(const std::set<void*>& targets);

    // Runs the function on the main thread at the end of the next frame; callable from any thread.
    void performFunctionInCocosThread(std::function<void()> function);
    void removeAllFunctionsToBePerformedInCocosThread();

private:
    struct UpdateEntry;
    struct Timer;
    struct TimerTarget;

    void removeUpdateEntry(void* target);
    void removeTimerTarget(std::shared_ptr<TimerTarget> element); // by value: the map entry may hold the last reference
    void removeTimerAt(const std::shared_ptr<TimerTarget>& element, size_t index);
    std::shared_ptr<TimerTarget> timerTargetFor(void* target, bool paused);
    void addTimer(const std::shared_ptr<Timer>& timer, void* target, bool paused);
    void purgeDeleted();

    float _timeScale = 1.0f;
    bool _locked = false;

    // Per-frame entries sorted by priority; ties keep the order of scheduling.
    std::vector<std::shared_ptr<UpdateEntry>> _updates;
    std::unordered_map<void*, std::shared_ptr<UpdateEntry>> _updateByTarget;
    size_t _updateIndex = 0;

    // Targets of timed callbacks in the order they were first scheduled.
    std::vector<std::shared_ptr<TimerTarget>> _timerTargets;
    std::unordered_map<void*, std::shared_ptr<TimerTarget>> _timerTargetByPtr;

    std::vector<std::function<void()>> _functionsToPerform;
    std::mutex _performMutex;
};

NS_CC_END
