/*
 * Runs callbacks every frame or at intervals, both filed under a target pointer. Each kind has a
 * vector that update walks in order and a map that finds a target's live record. update runs the
 * per-frame callbacks, then the timers, then the functions queued through
 * performFunctionInCocosThread. During the walks _locked is set: a removal leaves the map at once
 * but is only marked in the vector until purgeDeleted, so the indices stay valid. Targets are not
 * retained, so they must be unscheduled before they are destroyed.
 */
#include "base/Scheduler.h"

#include <algorithm>

NS_CC_BEGIN

const int Scheduler::PRIORITY_SYSTEM = INT_MIN;
// One above the system value, so a minimum of this priority passes over per-frame entries that
// have PRIORITY_SYSTEM.
const int Scheduler::PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;

// One per-frame callback. It is shared so that the walk's own copy keeps it alive while its
// callback unschedules it.
struct Scheduler::UpdateEntry {
    ccSchedulerFunc callback;
    void* target = nullptr;
    int priority = 0;
    bool paused = false;
    bool deleted = false;
};

// One interval callback, identified within its target by the selector if set, otherwise by the
// key. Neither scheduler nor target is owned.
struct Scheduler::Timer {
    Scheduler* scheduler = nullptr;
    void* target = nullptr;
    ccSchedulerFunc callback;
    SEL_SCHEDULE selector = nullptr;
    std::string key;
    float interval = 0.0f;
    float delay = 0.0f;
    unsigned int repeat = 0;
    bool useDelay = false;
    bool runForever = false;
    bool started = false;
    // Set when the timer is removed; it ends the loop in update after the current firing.
    bool aborted = false;
    float elapsed = 0.0f;
    unsigned int timesExecuted = 0;

    void setup(float seconds, unsigned int repeatCount, float delaySeconds) {
        interval = seconds;
        delay = delaySeconds;
        useDelay = delaySeconds > 0.0f;
        repeat = repeatCount;
        runForever = repeatCount == CC_REPEAT_FOREVER;
    }

    void trigger(float dt) {
        if (selector)
            (static_cast<Ref*>(target)->*selector)(dt);
        else if (callback)
            callback(dt);
    }

    // The repeat count excludes the first firing: with repeat 2 the timer is finished once
    // timesExecuted is 3.
    bool finished() const { return !runForever && timesExecuted > repeat; }

    // Removes the timer through the scheduler, so that a target left without timers goes too. The
    // list's reference is dropped here, and the copy held by Scheduler::update keeps this object
    // alive until the call returns.
    void cancel() {
        if (selector)
            scheduler->unschedule(selector, static_cast<Ref*>(target));
        else
            scheduler->unschedule(key, target);
    }

    void update(float dt) {
        if (!started) {
            // The frame after scheduling only starts the clock.
            started = true;
            elapsed = 0.0f;
            timesExecuted = 0;
            return;
        }
        elapsed += dt;
        if (useDelay) {
            if (elapsed < delay) return;
            // The callback receives the nominal delay and the surplus counts towards the first
            // interval. With delay 1, interval 0.5 and 1.6 elapsed, this fires, 0.6 is left, and a
            // repeating timer fires again in the same frame, keeping 0.1.
            trigger(delay);
            elapsed -= delay;
            ++timesExecuted;
            useDelay = false;
            if (finished()) {
                cancel();
                return;
            }
        }
        // An interval of 0 fires once every frame.
        float step = interval > 0.0f ? interval : elapsed;
        // A long frame is caught up: interval 0.5 with 1.25 elapsed fires twice and keeps 0.25.
        // The aborted test is repeated because the callback may unschedule this very timer.
        while (elapsed >= step && !aborted) {
            trigger(step);
            elapsed -= step;
            ++timesExecuted;
            if (finished()) {
                cancel();
                break;
            }
            // Matters when interval and elapsed are both 0: step is then 0 as well, and a timer
            // that runs forever would never leave the loop.
            if (elapsed <= 0.0f) break;
        }
    }
};

// The timers of one target, which share a single paused flag.
struct Scheduler::TimerTarget {
    void* target = nullptr;
    bool paused = false;
    bool deleted = false;
    // The walk's position in timers, stored here so that removeTimerAt can correct it. It is
    // signed because removing the first timer during its own turn takes it to -1 before the loop
    // adds 1.
    long timerIndex = 0;
    std::vector<std::shared_ptr<Timer>> timers;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (auto& timerTarget : _timerTargets)
        for (auto& timer : timerTarget->timers)
            timer->aborted = true;
}

void Scheduler::schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused) {
    if (!target) return;
    auto found = _updateByTarget.find(target);
    if (found != _updateByTarget.end()) {
        // With an unchanged priority the existing entry stays as it is, including its callback and
        // paused flag.
        if (found->second->priority == priority) return;
        removeUpdateEntry(target);
    }
    auto entry = std::make_shared<UpdateEntry>();
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    // After every live entry of the same or a lower priority.
    auto position =
        std::upper_bound(_updates.begin(), _updates.end(), priority,
                         [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    size_t index = static_cast<size_t>(position - _updates.begin());
    _updates.insert(position, entry);
    // The insertion pushed the running entry up by one, so the index follows; otherwise the
    // running callback would be called again. An entry inserted before it waits for the next
    // frame, one inserted after it still runs in this frame.
    if (_locked && index <= _updateIndex) ++_updateIndex;
    _updateByTarget[target] = entry;
}

void Scheduler::removeUpdateEntry(void* target) {
    auto found = _updateByTarget.find(target);
    if (found == _updateByTarget.end()) return;
    auto entry = found->second;
    _updateByTarget.erase(found);
    entry->deleted = true;
    if (_locked) return; // swept at the end of the frame
    auto it = std::find(_updates.begin(), _updates.end(), entry);
    if (it != _updates.end()) _updates.erase(it);
}

void Scheduler::unscheduleUpdate(void* target) {
    removeUpdateEntry(target);
}

// The paused argument counts only when the record is created; an existing record keeps its flag.
std::shared_ptr<Scheduler::TimerTarget> Scheduler::timerTargetFor(void* target, bool paused) {
    auto found = _timerTargetByPtr.find(target);
    if (found != _timerTargetByPtr.end()) return found->second;
    auto element = std::make_shared<TimerTarget>();
    element->target = target;
    element->paused = paused;
    _timerTargets.push_back(element);
    _timerTargetByPtr[target] = element;
    return element;
}

void Scheduler::addTimer(const std::shared_ptr<Timer>& timer, void* target, bool paused) {
    timerTargetFor(target, paused)->timers.push_back(timer);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!target || key.empty()) return;
    auto element = timerTargetFor(target, paused);
    for (auto& timer : element->timers) {
        if (!timer->selector && timer->key == key) {
            // Scheduling a known key again changes the interval alone. Callback, repeat count,
            // delay and elapsed time stay as they were.
            timer->interval = interval;
            return;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->scheduler = this;
    timer->target = target;
    timer->callback = callback;
    timer->key = key;
    timer->setup(interval, repeat, delay);
    element->timers.push_back(timer);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, CC_REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!target || !selector) return;
    auto element = timerTargetFor(target, paused);
    for (auto& timer : element->timers) {
        if (timer->selector == selector) {
            // As with keys, a selector already scheduled for this target only gets the new
            // interval.
            timer->interval = interval;
            return;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->scheduler = this;
    timer->target = target;
    timer->selector = selector;
    timer->setup(interval, repeat, delay);
    element->timers.push_back(timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, CC_REPEAT_FOREVER, 0.0f, paused);
}

// The element is taken by value because a caller may pass the map's own pointer, which the first
// line destroys.
void Scheduler::removeTimerTarget(std::shared_ptr<TimerTarget> element) {
    _timerTargetByPtr.erase(element->target);
    element->deleted = true;
    for (auto& timer : element->timers)
        timer->aborted = true;
    element->timers.clear();
    if (_locked) return; // swept at the end of the frame
    auto it = std::find(_timerTargets.begin(), _timerTargets.end(), element);
    if (it != _timerTargets.end()) _timerTargets.erase(it);
}

// If timer 2 is running and timer 0 is removed, the running one slides to 1 and timerIndex drops
// with it, so the walk goes on with the former timer 3. Removing the last timer removes the
// target's record too.
void Scheduler::removeTimerAt(const std::shared_ptr<TimerTarget>& element, size_t index) {
    element->timers[index]->aborted = true;
    element->timers.erase(element->timers.begin() + static_cast<long>(index));
    // Keeps the walk over this target's timers in step when it runs.
    if (element->timerIndex >= static_cast<long>(index)) --element->timerIndex;
    if (element->timers.empty()) removeTimerTarget(element);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto found = _timerTargetByPtr.find(target);
    if (found == _timerTargetByPtr.end()) return;
    auto element = found->second;
    for (size_t i = 0; i < element->timers.size(); ++i) {
        // Selector timers are skipped, since their key is not what identifies them.
        if (!element->timers[i]->selector && element->timers[i]->key == key) {
            removeTimerAt(element, i);
            return;
        }
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    auto found = _timerTargetByPtr.find(target);
    if (found == _timerTargetByPtr.end()) return;
    auto element = found->second;
    for (size_t i = 0; i < element->timers.size(); ++i) {
        if (element->timers[i]->selector == selector) {
            removeTimerAt(element, i);
            return;
        }
    }
}

// Drops the target's timers and its per-frame entry; a target that is not scheduled is ignored.
void Scheduler::unscheduleAllForTarget(void* target) {
    auto found = _timerTargetByPtr.find(target);
    if (found != _timerTargetByPtr.end()) removeTimerTarget(found->second);
    removeUpdateEntry(target);
}

void Scheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(PRIORITY_SYSTEM);
}

// The minimum filters per-frame entries only, as timers have no priority. Each target with timers
// loses everything, including a per-frame entry below the minimum.
void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    // Collected first, because outside a frame each removal erases from _timerTargets, which would
    // break a loop over it.
    std::vector<std::shared_ptr<TimerTarget>> timerTargets;
    for (auto& element : _timerTargets)
        if (!element->deleted) timerTargets.push_back(element);
    for (auto& element : timerTargets)
        unscheduleAllForTarget(element->target);
    std::vector<void*> targets;
    for (auto& entry : _updates)
        if (!entry->deleted && entry->priority >= minPriority) targets.push_back(entry->target);
    for (void* target : targets)
        removeUpdateEntry(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto found = _timerTargetByPtr.find(const_cast<void*>(target));
    if (found == _timerTargetByPtr.end()) return false;
    for (auto& timer : found->second->timers)
        if (!timer->selector && timer->key == key) return true;
    return false;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    auto found = _timerTargetByPtr.find(const_cast<Ref*>(target));
    if (found == _timerTargetByPtr.end()) return false;
    for (auto& timer : found->second->timers)
        if (timer->selector == selector) return true;
    return false;
}

// The flag lives in the records, so pausing a target with nothing scheduled leaves no trace for
// later.
void Scheduler::pauseTarget(void* target) {
    auto timers = _timerTargetByPtr.find(target);
    if (timers != _timerTargetByPtr.end()) timers->second->paused = true;
    auto update = _updateByTarget.find(target);
    if (update != _updateByTarget.end()) update->second->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto timers = _timerTargetByPtr.find(target);
    if (timers != _timerTargetByPtr.end()) timers->second->paused = false;
    auto update = _updateByTarget.find(target);
    if (update != _updateByTarget.end()) update->second->paused = false;
}

// The timer record answers if there is one; the per-frame entry is asked only without it.
bool Scheduler::isTargetPaused(void* target) const {
    auto timers = _timerTargetByPtr.find(target);
    if (timers != _timerTargetByPtr.end()) return timers->second->paused;
    auto update = _updateByTarget.find(target);
    if (update != _updateByTarget.end()) return update->second->paused;
    return false;
}

std::set<void*> Scheduler::pauseAllTargets() {
    return pauseAllTargetsWithMinPriority(PRIORITY_SYSTEM);
}

// The returned set is meant for resumeTargets. It also holds targets that were paused before the
// call, so resuming the set wakes those as well.
std::set<void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority) {
    std::set<void*> paused;
    for (auto& element : _timerTargets) {
        if (element->deleted) continue;
        element->paused = true;
        paused.insert(element->target);
    }
    for (auto& entry : _updates) {
        if (entry->deleted || entry->priority < minPriority) continue;
        entry->paused = true;
        paused.insert(entry->target);
    }
    return paused;
}

void Scheduler::resumeTargets(const std::set<void*>& targets) {
    for (void* target : targets)
        resumeTarget(target);
}

// The mutex covers this queue alone, so other threads may add functions here, while the schedules
// belong to the thread that runs update.
void Scheduler::performFunctionInCocosThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
}

void Scheduler::removeAllFunctionsToBePerformedInCocosThread() {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.clear();
}

void Scheduler::purgeDeleted() {
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                  [](const std::shared_ptr<UpdateEntry>& e) { return e->deleted; }),
                   _updates.end());
    _timerTargets.erase(std::remove_if(_timerTargets.begin(), _timerTargets.end(),
                                       [](const std::shared_ptr<TimerTarget>& e) { return e->deleted; }),
                        _timerTargets.end());
}

void Scheduler::update(float dt) {
    if (_locked) return; // a frame is already running
    _locked = true;
    if (_timeScale != 1.0f) dt *= _timeScale;

    for (_updateIndex = 0; _updateIndex < _updates.size(); ++_updateIndex) {
        // Copied rather than referenced, because the callback may insert into _updates and move
        // its storage.
        std::shared_ptr<UpdateEntry> entry = _updates[_updateIndex];
        if (!entry->paused && !entry->deleted) entry->callback(dt);
    }

    // Targets scheduled during the walk are appended and still visited.
    for (size_t t = 0; t < _timerTargets.size(); ++t) {
        std::shared_ptr<TimerTarget> element = _timerTargets[t];
        if (element->paused || element->deleted) continue;
        for (element->timerIndex = 0; element->timerIndex < static_cast<long>(element->timers.size());
             ++element->timerIndex) {
            // This copy keeps the timer alive when its callback or cancel takes it out of the
            // list.
            std::shared_ptr<Timer> timer = element->timers[static_cast<size_t>(element->timerIndex)];
            timer->update(dt);
            if (element->deleted) break;
        }
    }

    // Swept while _locked is still set: if destroying a callback's captures unschedules something,
    // that only marks a record and does not erase from the vector being swept.
    purgeDeleted();
    _locked = false;

    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        // Taken out under the mutex and run without it, so a function can queue another without
        // deadlock; the new one waits for the next update.
        functions.swap(_functionsToPerform);
    }
    for (auto& function : functions)
        function();
}

NS_CC_END
