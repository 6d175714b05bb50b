#include "script/ScriptWatchdog.h"

#include <js/CallAndConstruct.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/Interrupt.h>
#include <js/PropertyDescriptor.h>
#include <js/SavedFrameAPI.h>
#include <js/ScriptPrivate.h>
#include <js/Stack.h>
#include <jsapi.h>

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/GameManager.h"
#include "base/Director.h"
#include "script/JsPluginGlue.h"
#include "script/RimoObject.h"
#include "script/ScriptingCore.h"

namespace rimo {

namespace {

// While it lives, the guard does its own work in the script engine: an exception the script left pending is put
// aside, and is the script's again at the end, as it was, whatever the guard's work threw and cleared meanwhile.
class KeepScriptException {
public:
    explicit KeepScriptException(JSContext* cx) : _cx(cx), _saved(cx) {}
    ~KeepScriptException() {
        JS_ClearPendingException(_cx);
        _saved.restore();
    }
    KeepScriptException(const KeepScriptException&) = delete;
    KeepScriptException& operator=(const KeepScriptException&) = delete;

private:
    JSContext* _cx;
    JS::AutoSaveExceptionState _saved;
};

// The script engine's object that reads its memory counters, and the getter of the one the engine gives no
// other way to read (what its things allocated besides its heap), made once for each context (the host's cleanup
// empties them): reading it makes nothing for the collector. A read calls the getter as it is, as a read of the
// counter by name would after looking it up.
struct MallocCounter {
    cocos2d::PersistentScriptValue object;
    cocos2d::PersistentScriptValue getter;

    bool isEmpty() const { return object.isEmpty() || getter.isEmpty(); }
};
std::unique_ptr<MallocCounter> s_mallocCounter;

// The script files of the frames on the stack, innermost first, each once.
std::vector<std::string> stackSources(JSContext* cx) {
    KeepScriptException keep(cx);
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

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();
#endif

// Hands what the heap has free back to the system. The address-checking build keeps freed blocks aside a while
// to catch late uses; they are handed back too, so that the memory seen afterwards is the memory in use.
void returnFreeMemory() {
    malloc_trim(0);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
}

// The budget across frames counts whole microseconds: the same sums give the same verdicts.
long long toMicroseconds(double seconds) {
    return std::llround(seconds * 1e6);
}

// The calling thread's processor clock.
clockid_t ownProcessorClock() {
    clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0) clock = CLOCK_PROCESS_CPUTIME_ID;
    return clock;
}

} // namespace

double ScriptWatchdog::threadProcessorSeconds(clockid_t thread) {
    timespec now{};
    if (clock_gettime(thread, &now) != 0) return 0.0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void ScriptWatchdog::setProcessorClock(ProcessorClock clock) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _clock = std::move(clock);
    }
    // (its readings start afresh)
    _frameSeen = false;
}

// Under _mutex.
double ScriptWatchdog::readClock(clockid_t clock) {
    return _clock ? _clock(clock) : threadProcessorSeconds(clock);
}

double ScriptWatchdog::processorSeconds() {
    const clockid_t clock = ownProcessorClock();
    std::lock_guard<std::mutex> lock(_mutex);
    return readClock(clock);
}

long long ScriptWatchdog::scriptBytes() {
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (!core || !core->isStarted()) return 0;
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    if (!global) return 0;
    KeepScriptException keep(cx);
    JSAutoRealm realm(cx, global);
    if (!s_mallocCounter || s_mallocCounter->isEmpty()) {
        s_mallocCounter.reset();
        JS::RootedObject made(cx, js::gc::NewMemoryInfoObject(cx));
        if (!made) return 0;
        auto counter = std::make_unique<MallocCounter>();
        JS::RootedValue value(cx, JS::ObjectValue(*made));
        if (!counter->object.set(value)) return 0;
        JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> property(cx);
        if (!JS_GetOwnPropertyDescriptor(cx, made, "mallocBytes", &property) || property.isNothing() ||
            !property->hasGetter() || !property->getter())
            return 0;
        value.setObject(*property->getter());
        if (!counter->getter.set(value)) return 0;
        s_mallocCounter = std::move(counter);
    }
    // The collector's own account: its heap (which the context's limit keeps well within the parameter's 32 bits),
    // and the memory its things allocated besides (string characters, array elements, buffer contents).
    double bytes = JS_GetGCParameter(cx, JSGC_BYTES);
    JS::RootedValue value(cx);
    if (JS::Call(cx, s_mallocCounter->object.get(), s_mallocCounter->getter.get(), JS::HandleValueArray::empty(),
                 &value) &&
        value.isNumber())
        bytes += value.toNumber();
    return static_cast<long long>(bytes);
}

void ScriptWatchdog::setMemoryBaseline() {
    const long long now = scriptBytes();
    std::lock_guard<std::mutex> lock(_mutex);
    _memoryBound = now > 0 ? now + _memoryAllowance : 0;
}

void ScriptWatchdog::setMemoryAllowance(long long bytes) {
    const long long now = scriptBytes();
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
    if (scriptBytes() <= bound) return false;
    // What is garbage doesn't count.
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (core && core->isStarted()) core->garbageCollect();
    return scriptBytes() > bound;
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

ScriptWatchdog::Scope::Scope(JSContext* cx, const ScriptName& what, double budgetLeft) {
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
    const std::string line = stopped ? watchdog.stopLine(watchdog._what, watchdog._note) : std::string();
    const bool announced = watchdog.disarm();
    if (!stopped) return;
    // The action log has had its line from the watching thread while the call was stuck.
    if (announced)
        showScriptLine(line);
    else
        logScriptLine(line);
}

std::string ScriptWatchdog::stopLine(const ScriptName& what, const std::string& note) const {
    char why[160];
    if (_outOfMemory)
        std::snprintf(why, sizeof why, "ran out of memory (the scripts went past %lld MB)", _memoryBound >> 20);
    else if (_wallTimeStop)
        std::snprintf(why, sizeof why, "was still running after %.1f s on the clock", _wallTimeLimit);
    else if (_budgetStop)
        std::snprintf(why, sizeof why, "took more than %g s of the last %g s in frames where it ran over %.0f ms",
                      kFrameWindowLimits * _timeLimit / 2.0, kFrameWindowLimits * _timeLimit, _frameAllowance * 1000.0);
    else
        std::snprintf(why, sizeof why, "ran longer than %.1f s", _timeLimit);
    return "The script in " + what.str() + " " + why + " and was stopped" + (note.empty() ? std::string(".") : "; " + note + ".");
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

void ScriptWatchdog::arm(JSContext* cx, const ScriptName& what, double budgetLeft) {
    _stopped = false;
    _outOfMemory = false;
    _wallTimeStop = false;
    _budgetStop = false;
    _note.clear();
    _stoppedSources.clear();
    _stoppedScriptKey = 0;
    // Called on the main thread: its processor clock is the one to watch.
    const clockid_t clock = ownProcessorClock();
    _account.clear();
    _outers.clear();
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
        _memoryLook = false;
        // A short call made on the thread's own processor clock reads it not at all: the read is a system call,
        // which costs a short call more than the call itself (and slows the script that runs after it).
        // Its time is counted from the thread's first look at it, a period after it began; only the tests'
        // clock and the calls made every frame (whose budget counts from 40 ms) are read from the start.
        _cpuStartRead = _clock || budgetLeft >= 0.0;
        if (_cpuStartRead) _cpuStart = readClock(clock);
        _callLimit = budgetLeft >= 0.0 && budgetLeft < _timeLimit ? budgetLeft : _timeLimit;
        _armedAt = std::chrono::steady_clock::now();
        _callBegan = _armedAt;
        _wallDeadline = _armedAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(_wallTimeLimit));
        if (!_thread.joinable()) _thread = std::thread(&ScriptWatchdog::watch, this);
        // A thread that looks in every few milliseconds finds the call by itself: waking it for each of the
        // short calls a frame makes by the hundred would cost more than the calls.
        if (!_sleeping) return;
    }
    _changed.notify_all();
}

bool ScriptWatchdog::disarm() {
    bool announced = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        announced = _announced;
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
    _frameCall = false;
    _account.clear();
    _outers.clear();
    _note.clear();
    // (the thread finds the call ended at its next look)
    return announced;
}

// Under _mutex.
double ScriptWatchdog::readCallClock() {
    const double now = readClock(_cpuClock);
    if (!_cpuStartRead) {
        _cpuStart = now;
        _cpuStartRead = true;
    }
    return now - _cpuStart;
}

double ScriptWatchdog::callSecondsAgainst(double threshold, std::chrono::steady_clock::time_point since) {
    // (the time the host's own work took in the call, or the accounts in it, is not the call's: it takes less)
    const double onTheClock = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    std::lock_guard<std::mutex> lock(_mutex);
    // The two clocks may drift apart by a little (the clock's corrections): a margin far wider.
    if (!_clock && onTheClock * 1.01 + 1e-3 < threshold) return onTheClock;
    return readCallClock();
}

void ScriptWatchdog::watch() {
    // While a call runs, its processor time and the memory are looked at this often.
    const auto period = std::chrono::milliseconds(10);
    // A call past the clock's limit that hasn't taken up its interrupt after this is stuck outside the scripts
    // (in a native plugin, say), where it can't be stopped.
    const auto stuck = std::chrono::milliseconds(200);
    // The time after the last call that the thread keeps looking in for the next.
    const auto idleAfter = std::chrono::seconds(1);
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_quit) {
        // Past any limit and still not back in a script once the clock's limit has passed: blocked, or busy in its
        // own code.
        if (_armed && _expired && !_interrupted && !_announced) {
            const unsigned generation = _generation;
            if (_changed.wait_until(lock, std::max(_wallDeadline, _expiredAt + stuck), [&] {
                    return _quit || !_armed || _generation != generation || _interrupted;
                }))
                continue;
            // Said at once, in the action log (the console is the main thread's): the game is frozen meanwhile.
            _announced = true;
            char text[96];
            std::snprintf(text, sizeof text, " is still running after %.1f s on the clock", _wallTimeLimit);
            const std::string line = "The script in " + _what.str() + text +
                                     ", outside the scripts where it can't be stopped; it is stopped once it returns.";
            lock.unlock();
            GameManager::actionLog(true, "%s", line.c_str());
            lock.lock();
            continue;
        }
        if (!_armed || _expired) {
            // Soon after a call, the next one is likely (a frame's conditions and commands): the thread looks in
            // every period rather than be woken for it. Once the calls have stopped a while it sleeps until one.
            const auto now = std::chrono::steady_clock::now();
            if (!_armed && now - _armedAt < idleAfter) {
                _changed.wait_until(lock, now + period, [&] { return _quit || _armed; });
                continue;
            }
            _sleeping = true;
            _changed.wait(lock);
            _sleeping = false;
            continue;
        }
        const unsigned generation = _generation;
        auto wake = std::min(_wallDeadline, std::chrono::steady_clock::now() + period);
        // A call's first look comes a period after it began, however late the thread found it.
        if (generation != _lookedAt) {
            _lookedAt = generation;
            wake = std::min(_wallDeadline, _armedAt + period);
        }
        if (_changed.wait_until(lock, wake, [&] { return _quit || !_armed || _generation != generation; }))
            continue;
        // The memory is the engine's to read, on the main thread: the interrupt callback looks at it.
        if (_memoryBound > 0 && !_memoryLook) {
            _memoryLook = true;
            JS_RequestInterruptCallback(_cx);
        }
        // A thread's processor clock may be read from another thread of the process.
        const bool overTime = readCallClock() >= _callLimit;
        const bool overWallTime = std::chrono::steady_clock::now() >= _wallDeadline;
        if (!overTime && !overWallTime) continue;
        // Still the same call, past its limit. The request is safe from any thread; the context lives at
        // least until the call's scope ends, which needs this lock.
        _expired = true;
        _expiredAt = std::chrono::steady_clock::now();
        _overMemory = false;
        _overWallTime = overWallTime && !overTime;
        _overBudget = overTime && _callLimit < _timeLimit;
        JS_RequestInterruptCallback(_cx);
    }
}

bool ScriptWatchdog::onInterrupt(JSContext* cx) {
    ScriptWatchdog& watchdog = getInstance();
    bool overMemory = false;
    bool overWallTime = false;
    bool overBudget = false;
    bool lookAtMemory = false;
    long long bound = 0;
    {
        std::lock_guard<std::mutex> lock(watchdog._mutex);
        if (!watchdog._armed || watchdog._settling) return true;
        lookAtMemory = !watchdog._expired && watchdog._memoryLook;
        watchdog._memoryLook = false;
        bound = watchdog._memoryBound;
    }
    if (lookAtMemory && bound > 0 && scriptBytes() > bound) {
        std::lock_guard<std::mutex> lock(watchdog._mutex);
        if (!watchdog._expired) {
            watchdog._expired = true;
            watchdog._expiredAt = std::chrono::steady_clock::now();
            watchdog._overMemory = true;
            watchdog._overWallTime = false;
            watchdog._overBudget = false;
        }
    }
    {
        std::lock_guard<std::mutex> lock(watchdog._mutex);
        if (!watchdog._expired) return true;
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
    returnFreeMemory();
    if (!outOfMemory) return;
    // What is still held past the bound is not the stopped script's: the next one is measured from here, so
    // that every call is not stopped (nor the heap collected after each) for it.
    const long long now = scriptBytes();
    std::lock_guard<std::mutex> lock(_mutex);
    if (_memoryBound > 0 && now > _memoryBound) _memoryBound = now + _memoryAllowance;
}

bool runGuarded(const ScriptName& where, const ScriptName& key,
                const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body, bool* stopped,
                bool everyFrame) {
    if (stopped) *stopped = false;
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (!core || !core->isStarted()) return false;
    ScriptWatchdog& watchdog = ScriptWatchdog::getInstance();
    // A call made every frame may take its allowance and what is left of its budget.
    const bool budgeted = everyFrame && !key.empty() && watchdog._depth == 0;
    // The key's text, made once it is needed: a call made every frame's, and a look-up among refused keys.
    std::string keyText;
    if (budgeted || (!key.empty() && !watchdog._refused.empty())) keyText = key.str();
    if (!key.empty() && !watchdog._refused.empty() && watchdog.isRefused(keyText)) {
        if (stopped) *stopped = true;
        return false;
    }
    JSContext* cx = core->getGlobalContext();
    if (budgeted) watchdog.passFrameTime();
    const double budgetLeft = budgeted ? watchdog.frameBudgetLeft(keyText) : -1.0;
    ScriptWatchdog::Scope limit(cx, where, budgetLeft);
    if (limit.outermost()) watchdog._frameCall = budgeted;
    bool ok = body(core, cx);
    // From here on the guard's own work: an exception the call left pending stays the script's.
    std::optional<KeepScriptException> keep;
    if (cocos2d::ScriptingCore::peekInstance() == core && core->isStarted() && core->getGlobalContext() == cx)
        keep.emplace(cx);
    // The plugins taken out during the call: their code is kept out now that it is off the stack.
    if (limit.outermost() && arePluginsWaitingToBeKeptOut()) watchdog.hostWork(keepOutPluginsTakenOutLater);
    if (budgeted && !limit.stopped())
        watchdog.settleFrame(keyText, watchdog.callSecondsAgainst(watchdog._frameAllowance, watchdog._callBegan),
                             watchdog.gameTimeNow());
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
    if (!limit.stopped() && limit.outermost() &&
        watchdog.stopOnReturn(watchdog.callSecondsAgainst(watchdog._callLimit, watchdog._callBegan)))
        ok = false;
    if (!limit.stopped()) return ok;
    if (stopped) *stopped = true;
    if (budgeted) watchdog._slowUpdates.erase(keyText);
    if (limit.outermost()) {
        watchdog._settling = true;
        // The plugin whose function ran takes the blame; else the script itself stays out.
        bool keptOut = false;
        std::string note =
            takeOutPluginOnStack(watchdog.getStoppedScriptKey(), watchdog.getStoppedSources(), &keptOut);
        watchdog.giveBackMemory(limit.outOfMemory());
        if (note.empty() && !key.empty()) {
            watchdog.refuse(key.str());
            note = "it does not run again until the next start";
        } else if (!keptOut && !key.empty()) {
            // The plugin can't be kept out alone: the call that reaches it stays out.
            watchdog.refuse(key.str());
            note += "; its code can't be kept out, so " + where.str() + " does not run again until then";
        }
        limit.setNote(note);
    }
    return false;
}

void ScriptWatchdog::hostWork(const std::function<void()>& work) {
    const clockid_t clock = ownProcessorClock();
    bool expired = false;
    double began = 0.0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        expired = _expired;
        began = readClock(clock);
    }
    const auto wallBegan = std::chrono::steady_clock::now();
    const bool settling = _settling;
    _settling = true;
    work();
    _settling = settling;
    std::lock_guard<std::mutex> lock(_mutex);
    if (_cpuStartRead) _cpuStart += readClock(clock) - began;
    _wallDeadline += std::chrono::steady_clock::now() - wallBegan;
    if (!expired) _expired = _overMemory = _overWallTime = _overBudget = false;
}

void ScriptWatchdog::passFrameTime() {
    const cocos2d::Director* director = cocos2d::Director::getInstance();
    const unsigned frame = director->getTotalFrames();
    const double processor = processorSeconds();
    if (_frameSeen && frame == _lastFrame) return;
    ++_framesSeen;
    if (_frameSeen) {
        // The frames since the last one seen, or the processor time they took when that is more (a frame slower
        // than its step, on the clock the limits are read on). (A new director counts from 0 again.)
        const unsigned frames = frame > _lastFrame ? frame - _lastFrame : 1;
        const double steps = frames * static_cast<double>(director->getDeltaTime());
        _gameTime += toMicroseconds(std::max(steps, processor - _lastFrameProcessor));
    }
    _frameSeen = true;
    _lastFrame = frame;
    _lastFrameProcessor = processor;
}

long long ScriptWatchdog::gameTimeNow() {
    // Within a frame, the game's time passes as the processor time the frame has taken so far.
    return _gameTime + (_frameSeen ? std::max(0ll, toMicroseconds(processorSeconds() - _lastFrameProcessor)) : 0);
}

double ScriptWatchdog::frameBudgetLeft(const std::string& key, double before, long long beforeEnd) {
    const long long window = toMicroseconds(kFrameWindowLimits * _timeLimit);
    const long long half = toMicroseconds(kFrameWindowLimits * _timeLimit / 2.0);
    const long long now = gameTimeNow();
    // How long the call may take: the most x such that x, and what the key's slow calls took within the window
    // that ends x from now, make at most half of it. That sum only grows with x (a past call leaves the window
    // as fast as the time passes, at most), so it is followed from one point where it bends to the next.
    long long x = half;
    const auto found = _slowUpdates.find(key);
    if (found != _slowUpdates.end() || before > 0.0) {
        // What is no longer within the window is forgotten.
        std::deque<SlowCall>& calls = _slowUpdates[key];
        while (!calls.empty() && calls.front().end <= now - window)
            calls.pop_front();
        // What the key did earlier in this frame counts with the call once the two take more than the allowance.
        if (before > 0.0) calls.push_back({beforeEnd - toMicroseconds(before), beforeEnd});
        // The sum once the call has taken `after`.
        const auto taken = [&](long long after) {
            long long sum = after;
            for (const SlowCall& call : calls)
                sum += std::max(0ll, call.end - std::max(call.begin, now + after - window));
            return sum;
        };
        std::vector<long long> bends;
        for (const SlowCall& call : calls)
            for (const long long at : {call.begin, call.end})
                if (at + window > now) bends.push_back(at + window - now);
        std::sort(bends.begin(), bends.end());
        long long from = 0;
        long long atFrom = taken(0);
        // (past half already: the allowance only)
        bool bounded = atFrom > half;
        x = -1;
        for (const long long to : bends) {
            if (bounded) break;
            const long long atTo = taken(to);
            if (atTo > half) {
                bounded = true;
                // (between two bends the sum grows in a straight line)
                x = from + static_cast<long long>(static_cast<double>(half - atFrom) * static_cast<double>(to - from) /
                                                  static_cast<double>(atTo - atFrom));
                break;
            }
            from = to;
            atFrom = atTo;
        }
        // Past the last bend every past call has left the window.
        if (!bounded) x = from + (half - atFrom);
        if (before > 0.0) calls.pop_back();
    }
    // The call may take what is left of the allowance, or what is left of the budget when more; taking exactly what
    // is left is not more than half.
    return std::max(_frameAllowance - before, static_cast<double>(x + 1) * 1e-6);
}

void ScriptWatchdog::settleFrame(const std::string& key, double taken, long long end) {
    // A call within the allowance is not slow; one beyond it counts, for the game's time it took.
    if (taken <= _frameAllowance) return;
    _slowUpdates[key].push_back({end - toMicroseconds(taken), end});
}

bool ScriptWatchdog::stopOnReturn(double taken) {
    std::lock_guard<std::mutex> lock(_mutex);
    // (the thread may not have looked since the limit passed)
    const bool overTime = taken >= _callLimit;
    if (!(_expired && !_interrupted) && !overTime) return false;
    _stopped = true;
    _outOfMemory = _expired && _overMemory;
    _wallTimeStop = _expired && _overWallTime;
    _budgetStop = _expired ? _overBudget : _callLimit < _timeLimit;
    _stoppedSources.clear();
    _stoppedScriptKey = 0;
    return true;
}

bool ScriptWatchdog::runAccounted(const std::string& account, const std::function<bool()>& body,
                                  const std::function<std::string()>& takeOut, bool* stopped, bool everyFrame) {
    *stopped = false;
    if (_depth == 0 || _settling || _stopped || account.empty() || account == _account) return body();
    const clockid_t clock = ownProcessorClock();
    const bool budgeted = _frameCall || everyFrame;
    double limit = _timeLimit;
    if (budgeted) {
        // The account's work of a frame is one: what it took in an earlier frame is settled, and what it took in
        // this one so far is part of this call's.
        passFrameTime();
        AccountFrame& thisFrame = _accountFrames[account];
        if (thisFrame.frame != _framesSeen) {
            if (thisFrame.frame != 0) settleFrame(account, thisFrame.taken, thisFrame.end);
            thisFrame = AccountFrame{_framesSeen, 0, 0.0};
        }
        limit = std::max(0.0, std::min(_timeLimit, frameBudgetLeft(account, thisFrame.taken, thisFrame.end)));
    }
    std::chrono::steady_clock::time_point began;
    {
        // The call around it is put aside: its own time stops, and its limits wait.
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_armed) return body();
        const double now = readClock(clock);
        const auto wallNow = std::chrono::steady_clock::now();
        began = wallNow;
        Outer outer;
        outer.account = _account;
        // (a call whose start is not read yet counts from here)
        outer.cpuOwn = _cpuStartRead ? now - _cpuStart : 0.0;
        outer.callLimit = _callLimit;
        outer.wallLeft = _wallDeadline - wallNow;
        outer.expired = _expired;
        outer.overMemory = _overMemory;
        outer.overWallTime = _overWallTime;
        outer.overBudget = _overBudget;
        outer.interrupted = _interrupted;
        outer.announced = _announced;
        _outers.push_back(outer);
        _account = account;
        _cpuStart = now;
        _cpuStartRead = true;
        _callLimit = limit;
        _wallDeadline = wallNow + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(_wallTimeLimit));
        _expired = _overMemory = _overWallTime = _overBudget = _interrupted = _announced = false;
        ++_generation;
    }
    _changed.notify_all();
    const bool ok = body();
    // From here on the guard's own work: an exception the plugin's code threw stays the script's.
    const bool threw = !ok && _cx && JS_IsExceptionPending(_cx);
    std::optional<KeepScriptException> keep;
    if (_cx) keep.emplace(_cx);
    // (a frame's work adds up, call by call: each of an account made every frame is read exactly)
    const double taken = callSecondsAgainst(budgeted ? 0.0 : limit, began);
    if (!_stopped && !stopOnReturn(taken) && isOverMemoryBound()) {
        // (a call too short for the thread to see it)
        _stopped = _outOfMemory = true;
        _wallTimeStop = _budgetStop = false;
    }
    const bool wasStopped = _stopped;
    std::string line;
    bool announced = false;
    if (wasStopped) {
        _slowUpdates.erase(account);
        _accountFrames.erase(account);
        _settling = true;
        const std::string note = takeOut();
        giveBackMemory(_outOfMemory);
        line = stopLine(_what, note);
        std::lock_guard<std::mutex> lock(_mutex);
        announced = _announced;
    } else if (budgeted) {
        // (looked up again: the call may have started the project afresh, which forgets every account)
        AccountFrame& now = _accountFrames[account];
        if (now.frame != _framesSeen) now = AccountFrame{_framesSeen, 0, 0.0};
        now.taken += taken;
        now.end = gameTimeNow();
    }
    {
        // The call around it takes up where it was, its limits with it.
        std::lock_guard<std::mutex> lock(_mutex);
        const Outer outer = _outers.back();
        _outers.pop_back();
        const double now = readClock(clock);
        _account = outer.account;
        _cpuStart = now - outer.cpuOwn;
        _callLimit = outer.callLimit;
        _wallDeadline = std::chrono::steady_clock::now() + outer.wallLeft;
        _expired = outer.expired;
        _overMemory = outer.overMemory;
        _overWallTime = outer.overWallTime;
        _overBudget = outer.overBudget;
        _interrupted = outer.interrupted;
        _announced = outer.announced;
        ++_generation;
        // A stop of the call around it that was asked for while the account ran is asked for again.
        if (_expired && !_interrupted && _cx) JS_RequestInterruptCallback(_cx);
    }
    _changed.notify_all();
    _stopped = _outOfMemory = _wallTimeStop = _budgetStop = false;
    _settling = false;
    if (!wasStopped) return ok;
    *stopped = true;
    if (announced)
        showScriptLine(line);
    else
        logScriptLine(line);
    // What the plugin threw as it was stopped still reaches the code that called it.
    return !threw;
}

bool runGuardedScript(const ScriptName& where, const ScriptName& key,
                      const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body, bool* stopped) {
    return runGuarded(where, key, body, stopped, false);
}

bool runGuardedFrameScript(const ScriptName& where, const ScriptName& key,
                           const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body) {
    return runGuarded(where, key, body, nullptr, true);
}

} // namespace rimo
