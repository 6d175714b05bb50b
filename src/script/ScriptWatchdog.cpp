#include "script/ScriptWatchdog.h"

#include <js/Interrupt.h>
#include <js/SavedFrameAPI.h>
#include <js/ScriptPrivate.h>
#include <js/Stack.h>
#include <jsapi.h>

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "app/GameManager.h"
#include "script/JsPluginGlue.h"
#include "script/RimoObject.h"
#include "script/ScriptingCore.h"

namespace rimo {

namespace {

// The script files of the frames on the stack, innermost first, each once.
std::vector<std::string> stackSources(JSContext* cx) {
    std::vector<std::string> sources;
    JS::RootedObject frame(cx);
    if (!JS::CaptureCurrentStack(cx, &frame, JS::StackCapture(JS::MaxFrames(64)))) {
        JS_ClearPendingException(cx);
        return sources;
    }
    JS::RootedString source(cx);
    JS::RootedObject parent(cx);
    while (frame) {
        if (JS::GetSavedFrameSource(cx, nullptr, frame, &source, JS::SavedFrameSelfHosted::Exclude) ==
                JS::SavedFrameResult::Ok &&
            source) {
            JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, source);
            const std::string text = chars ? chars.get() : "";
            bool seen = false;
            for (const std::string& s : sources)
                seen = seen || s == text;
            if (!text.empty() && !seen) sources.push_back(text);
        }
        if (JS::GetSavedFrameParent(cx, nullptr, frame, &parent, JS::SavedFrameSelfHosted::Exclude) !=
            JS::SavedFrameResult::Ok)
            break;
        frame = parent;
    }
    JS_ClearPendingException(cx);
    return sources;
}

// A processor clock's reading in seconds; 0 when it can't be read.
double cpuSeconds(clockid_t clock) {
    timespec now{};
    if (clock_gettime(clock, &now) != 0) return 0.0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

long long ScriptWatchdog::residentBytes() {
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    long long size = 0, resident = 0;
    const bool read = std::fscanf(file, "%lld %lld", &size, &resident) == 2;
    std::fclose(file);
    return read ? resident * static_cast<long long>(sysconf(_SC_PAGESIZE)) : 0;
}

void ScriptWatchdog::setMemoryBaseline() {
    const long long now = residentBytes();
    std::lock_guard<std::mutex> lock(_mutex);
    _memoryBound = now > 0 ? now + _memoryAllowance : 0;
}

void ScriptWatchdog::setMemoryAllowance(long long bytes) {
    const long long now = residentBytes();
    std::lock_guard<std::mutex> lock(_mutex);
    _memoryAllowance = bytes > 0 ? bytes : kDefaultMemoryAllowance;
    _memoryBound = now > 0 ? now + _memoryAllowance : 0;
}

long long ScriptWatchdog::getMemoryBound() const {
    return _memoryBound;
}

bool ScriptWatchdog::isOverMemoryBound() {
    const long long bound = getMemoryBound();
    if (bound <= 0) return false;
    // Not more often than the thread looks during a call: a frame may make many short calls.
    const auto now = std::chrono::steady_clock::now();
    if (now - _lastMemoryCheck < std::chrono::milliseconds(10)) return false;
    _lastMemoryCheck = now;
    if (residentBytes() <= bound) return false;
    // What is garbage doesn't count.
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (core && core->isStarted()) core->garbageCollect();
    return residentBytes() > bound;
}

ScriptWatchdog& ScriptWatchdog::getInstance() {
    static ScriptWatchdog watchdog;
    return watchdog;
}

void ScriptWatchdog::install(JSContext* cx, JS::Handle<JSObject*> /*global*/) {
    JS_AddInterruptCallback(cx, &ScriptWatchdog::onInterrupt);
}

ScriptWatchdog::~ScriptWatchdog() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _changed.notify_all();
    if (_thread.joinable()) _thread.join();
}

void ScriptWatchdog::setTimeLimit(double seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    _timeLimit = seconds > 0.0 ? seconds : kDefaultTimeLimit;
}

double ScriptWatchdog::getTimeLimit() const {
    return _timeLimit;
}

void ScriptWatchdog::setWallTimeLimit(double seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    _wallTimeLimit = seconds > 0.0 ? seconds : kDefaultWallTimeLimit;
}

void ScriptWatchdog::setFrameAllowance(double seconds) {
    _frameAllowance = seconds > 0.0 ? seconds : kDefaultFrameAllowance;
}

ScriptWatchdog::Scope::Scope(JSContext* cx, const std::string& what, double budgetLeft) {
    ScriptWatchdog& watchdog = getInstance();
    _outermost = watchdog._depth++ == 0;
    if (_outermost && cx) watchdog.arm(cx, what, budgetLeft);
}

ScriptWatchdog::Scope::~Scope() {
    ScriptWatchdog& watchdog = getInstance();
    --watchdog._depth;
    if (!_outermost) {
        // The script that called in here goes on running: it is stopped too, at its next check.
        if (watchdog._stopped && watchdog._cx) JS_RequestInterruptCallback(watchdog._cx);
        return;
    }
    const bool stopped = watchdog._stopped;
    const bool outOfMemory = watchdog._outOfMemory;
    const bool wallTime = watchdog._wallTimeStop;
    const bool budget = watchdog._budgetStop;
    const std::string what = watchdog._what;
    const std::string note = watchdog._note;
    double limit = 0.0;
    double wallLimit = 0.0;
    bool announced = false;
    {
        std::lock_guard<std::mutex> lock(watchdog._mutex);
        limit = watchdog._timeLimit;
        wallLimit = watchdog._wallTimeLimit;
        announced = watchdog._announced;
    }
    const long long bound = watchdog.getMemoryBound();
    watchdog.disarm();
    if (!stopped) return;
    char why[160];
    if (outOfMemory)
        std::snprintf(why, sizeof why, "ran out of memory (the process went past %lld MB)", bound >> 20);
    else if (wallTime)
        std::snprintf(why, sizeof why, "was still running after %.1f s on the clock", wallLimit);
    else if (budget)
        std::snprintf(why, sizeof why, "took more than %.1f s of processor time beyond %.0f ms a frame", limit,
                      watchdog._frameAllowance * 1000.0);
    else
        std::snprintf(why, sizeof why, "ran longer than %.1f s", limit);
    const std::string line =
        "The script in " + what + " " + why + " and was stopped" + (note.empty() ? std::string(".") : "; " + note + ".");
    // The action log has had its line from the watching thread while the call was stuck.
    if (announced)
        showScriptLine(line);
    else
        logScriptLine(line);
}

bool ScriptWatchdog::Scope::stopped() const {
    return getInstance()._stopped;
}

bool ScriptWatchdog::Scope::outOfMemory() const {
    return getInstance()._outOfMemory;
}

void ScriptWatchdog::Scope::setNote(const std::string& note) {
    getInstance()._note = note;
}

void ScriptWatchdog::arm(JSContext* cx, const std::string& what, double budgetLeft) {
    _stopped = false;
    _outOfMemory = false;
    _wallTimeStop = false;
    _budgetStop = false;
    _note.clear();
    _stoppedSources.clear();
    _stoppedScriptKey = 0;
    // Called on the main thread: its processor clock is the one to watch.
    clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0) clock = CLOCK_PROCESS_CPUTIME_ID;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _armed = true;
        _expired = false;
        _overMemory = false;
        _overWallTime = false;
        _overBudget = false;
        _interrupted = false;
        _announced = false;
        ++_generation;
        _cx = cx;
        _what = what;
        _cpuClock = clock;
        _cpuStart = cpuSeconds(clock);
        _callLimit = budgetLeft >= 0.0 && budgetLeft < _timeLimit ? budgetLeft : _timeLimit;
        _wallDeadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(_wallTimeLimit));
        if (!_thread.joinable()) _thread = std::thread(&ScriptWatchdog::watch, this);
    }
    _changed.notify_all();
}

void ScriptWatchdog::disarm() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _armed = false;
        _expired = false;
        _overMemory = false;
        _overWallTime = false;
        _overBudget = false;
        _interrupted = false;
        _announced = false;
        _cx = nullptr;
    }
    _stopped = false;
    _outOfMemory = false;
    _wallTimeStop = false;
    _budgetStop = false;
    _settling = false;
    _note.clear();
    _changed.notify_all();
}

double ScriptWatchdog::callSeconds() {
    std::lock_guard<std::mutex> lock(_mutex);
    return cpuSeconds(_cpuClock) - _cpuStart;
}

void ScriptWatchdog::watch() {
    // While a call runs, its processor time and the memory are looked at this often.
    const auto period = std::chrono::milliseconds(10);
    // A call past the clock's limit that hasn't taken up its interrupt after this is stuck outside the scripts
    // (in a native plugin, say), where it can't be stopped.
    const auto stuck = std::chrono::milliseconds(200);
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_quit) {
        if (_armed && _expired && _overWallTime && !_interrupted && !_announced) {
            const unsigned generation = _generation;
            if (_changed.wait_for(lock, stuck, [&] {
                    return _quit || !_armed || _generation != generation || _interrupted;
                }))
                continue;
            // Said at once, in the action log (the console is the main thread's): the game is frozen meanwhile.
            _announced = true;
            char text[96];
            std::snprintf(text, sizeof text, " is still running after %.1f s on the clock", _wallTimeLimit);
            const std::string line = "The script in " + _what + text +
                                     ", outside the scripts where it can't be stopped; it is stopped once it returns.";
            lock.unlock();
            GameManager::actionLog(true, "%s", line.c_str());
            lock.lock();
            continue;
        }
        if (!_armed || _expired) {
            _changed.wait(lock);
            continue;
        }
        const unsigned generation = _generation;
        const auto wake = std::min(_wallDeadline, std::chrono::steady_clock::now() + period);
        if (_changed.wait_until(lock, wake, [&] { return _quit || !_armed || _generation != generation; }))
            continue;
        const long long bound = _memoryBound;
        const clockid_t clock = _cpuClock;
        lock.unlock();
        const bool over = bound > 0 && residentBytes() > bound;
        // A thread's processor clock may be read from another thread of the process.
        const double cpu = cpuSeconds(clock);
        lock.lock();
        if (_quit || !_armed || _generation != generation) continue;
        const bool overTime = cpu - _cpuStart >= _callLimit;
        const bool overWallTime = std::chrono::steady_clock::now() >= _wallDeadline;
        if (!over && !overTime && !overWallTime) continue;
        // Still the same call, past its limit. The request is safe from any thread; the context lives at
        // least until the call's scope ends, which needs this lock.
        _expired = true;
        _overMemory = over;
        _overWallTime = overWallTime && !over && !overTime;
        _overBudget = overTime && !over && _callLimit < _timeLimit;
        JS_RequestInterruptCallback(_cx);
    }
}

bool ScriptWatchdog::onInterrupt(JSContext* cx) {
    ScriptWatchdog& watchdog = getInstance();
    bool overMemory = false;
    bool overWallTime = false;
    bool overBudget = false;
    {
        std::lock_guard<std::mutex> lock(watchdog._mutex);
        if (!watchdog._expired || !watchdog._armed || watchdog._settling) return true;
        overMemory = watchdog._overMemory;
        overWallTime = watchdog._overWallTime;
        overBudget = watchdog._overBudget;
        watchdog._interrupted = true;
    }
    watchdog._changed.notify_all();
    if (!watchdog._stopped) {
        watchdog._stopped = true;
        watchdog._outOfMemory = overMemory;
        watchdog._wallTimeStop = overWallTime;
        watchdog._budgetStop = overBudget;
        watchdog._stoppedSources = stackSources(cx);
        // The script that was running, as its host marked it (0: not marked).
        const JS::Value key = JS::GetScriptedCallerPrivate(cx);
        watchdog._stoppedScriptKey = key.isInt32() ? key.toInt32() : 0;
    }
    // The call may go on with other scripts (the promise jobs queued behind the one stopped): each is ended at
    // its first check.
    JS_RequestInterruptCallback(cx);
    return false;
}

void ScriptWatchdog::giveBackMemory(bool outOfMemory) {
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (core && core->isStarted()) core->garbageCollect();
    malloc_trim(0);
    if (!outOfMemory) return;
    // What is still held past the bound is not the stopped script's: the next one is measured from here, so
    // that every call is not stopped (nor the heap collected after each) for it.
    const long long now = residentBytes();
    std::lock_guard<std::mutex> lock(_mutex);
    if (_memoryBound > 0 && now > _memoryBound) _memoryBound = now + _memoryAllowance;
}

bool runGuarded(const std::string& where, const std::string& key,
                const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body, bool* stopped,
                bool everyFrame) {
    if (stopped) *stopped = false;
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (!core || !core->isStarted()) return false;
    ScriptWatchdog& watchdog = ScriptWatchdog::getInstance();
    if (!key.empty() && watchdog.isRefused(key)) {
        if (stopped) *stopped = true;
        return false;
    }
    JSContext* cx = core->getGlobalContext();
    // A call made every frame may take its allowance and what is left of its budget.
    const bool budgeted = everyFrame && !key.empty() && watchdog._depth == 0;
    const auto debt = watchdog._frameDebts.find(key);
    const double owed = budgeted && debt != watchdog._frameDebts.end() ? debt->second : 0.0;
    const double budgetLeft = budgeted ? watchdog._frameAllowance + std::max(0.0, watchdog.getTimeLimit() - owed) : -1.0;
    ScriptWatchdog::Scope limit(cx, where, budgetLeft);
    bool ok = body(core, cx);
    // (looked up again: the call may have started the project afresh, which forgets every debt)
    if (budgeted && !limit.stopped()) {
        const double taken = watchdog.callSeconds() - watchdog._frameAllowance;
        const auto now = watchdog._frameDebts.find(key);
        const double before = now != watchdog._frameDebts.end() ? now->second : 0.0;
        watchdog._frameDebts[key] = std::max(0.0, before + taken);
    }
    // A call too short for the thread to see it still may not leave the memory past the bound.
    if (!limit.stopped() && limit.outermost() && watchdog.isOverMemoryBound()) {
        watchdog._stopped = true;
        watchdog._outOfMemory = true;
        watchdog._stoppedSources.clear();
        watchdog._stoppedScriptKey = 0;
        ok = false;
    }
    // One that went past a limit outside the scripts (a native plugin that blocks or computes in its own code),
    // where no interrupt could end it, is stopped now that it has returned.
    if (!limit.stopped() && limit.outermost()) {
        std::lock_guard<std::mutex> lock(watchdog._mutex);
        if (watchdog._expired && !watchdog._interrupted) {
            watchdog._stopped = true;
            watchdog._outOfMemory = watchdog._overMemory;
            watchdog._wallTimeStop = watchdog._overWallTime;
            watchdog._budgetStop = watchdog._overBudget;
            watchdog._stoppedSources.clear();
            watchdog._stoppedScriptKey = 0;
            ok = false;
        }
    }
    if (!limit.stopped()) return ok;
    if (stopped) *stopped = true;
    if (budgeted) watchdog._frameDebts.erase(key);
    if (limit.outermost()) {
        watchdog._settling = true;
        // The plugin whose function ran takes the blame; else the script itself stays out.
        bool keptOut = false;
        std::string note =
            takeOutPluginOnStack(watchdog.getStoppedScriptKey(), watchdog.getStoppedSources(), &keptOut);
        watchdog.giveBackMemory(limit.outOfMemory());
        if (note.empty() && !key.empty()) {
            watchdog.refuse(key);
            note = "it does not run again until the next start";
        } else if (!keptOut && !key.empty()) {
            // The plugin can't be kept out alone: the call that reaches it stays out.
            watchdog.refuse(key);
            note += "; its code can't be kept out, so " + where + " does not run again until then";
        }
        limit.setNote(note);
    }
    return false;
}

bool runGuardedScript(const std::string& where, const std::string& key,
                      const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body, bool* stopped) {
    return runGuarded(where, key, body, stopped, false);
}

bool runGuardedFrameScript(const std::string& where, const std::string& key,
                           const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body) {
    return runGuarded(where, key, body, nullptr, true);
}

} // namespace rimo
