#include "script/ScriptWatchdog.h"

// GCC 12 takes the engine's stack roots, which link themselves into the context, for dangling pointers.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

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
#include "script/ScriptKeepOut.h"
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

// Calls `each` with the script file of every frame on the stack (as far as `capture` goes), innermost first, until it
// returns false. False when the stack could not be read.
bool eachFrameSource(JSContext* cx, JS::StackCapture capture, const std::function<bool(const std::string&)>& each) {
    KeepScriptException keep(cx);
    JS::RootedObject frame(cx);
    if (!JS::CaptureCurrentStack(cx, &frame, std::move(capture))) {
        JS_ClearPendingException(cx);
        return false;
    }
    JS::RootedString source(cx);
    JS::RootedObject parent(cx);
    while (frame) {
        if (JS::GetSavedFrameSource(cx, nullptr, frame, &source, JS::SavedFrameSelfHosted::Exclude) ==
                JS::SavedFrameResult::Ok &&
            source) {
            JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, source);
            const std::string text = chars ? chars.get() : "";
            if (!text.empty() && !each(text)) break;
        }
        if (JS::GetSavedFrameParent(cx, nullptr, frame, &parent, JS::SavedFrameSelfHosted::Exclude) !=
            JS::SavedFrameResult::Ok)
            break;
        frame = parent;
    }
    JS_ClearPendingException(cx);
    return true;
}

// The script files of the frames on the stack, innermost first, each once.
std::vector<std::string> stackSources(JSContext* cx) {
    std::vector<std::string> sources;
    eachFrameSource(cx, JS::StackCapture(JS::MaxFrames(64)), [&sources](const std::string& text) {
        if (std::find(sources.begin(), sources.end(), text) == sources.end()) sources.push_back(text);
        return true;
    });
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
        _exact = static_cast<bool>(_clock);
        // (its readings start afresh)
        _ticked = false;
        _tickFrameSeen = false;
        _pendingCharge = 0.0;
    }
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
    return heldBytes(cx);
}

long long ScriptWatchdog::heldBytes(JSContext* cx) {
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

std::string ScriptWatchdog::stopLine(const ScriptName& what, const std::string& note) const {
    char why[160];
    if (_stop == Stop::Memory)
        std::snprintf(why, sizeof why, "ran out of memory (the scripts went past %lld MB)", _memoryBound >> 20);
    else if (_stop == Stop::WallTime)
        std::snprintf(why, sizeof why, "was still running after %.1f s on the clock", _wallTimeLimit);
    else if (_stop == Stop::Budget)
        std::snprintf(why, sizeof why, "took more than %g s of the last %g s of the game's time",
                      kFrameWindowLimits * kFrameWindowShare * _timeLimit, kFrameWindowLimits * _timeLimit);
    else
        std::snprintf(why, sizeof why, "ran longer than %.1f s", _timeLimit);
    return "The script in " + what.str() + " " + why + " and was stopped" + (note.empty() ? std::string(".") : "; " + note + ".");
}

void ScriptWatchdog::arm(JSContext* cx, const ScriptName& what, const ScriptName* budgetName, bool whole) {
    _stop = Stop::None;
    _stopAccount = kOwnAccount;
    _ended = false;
    _endedOthers = false;
    _stoppedSources.clear();
    _stoppedScriptKey = 0;
    _taken.clear();
    _lastAccount = kOwnAccount;
    _chargedInCall = 0.0;
    _budgetName = budgetName;
    const cocos2d::Director* director = budgetName ? cocos2d::Director::getInstance() : nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _armed = true;
        _overWallTime = false;
        _interrupted = false;
        _announced = false;
        ++_generation;
        _cx = cx;
        _what = &what;
        // Called on the main thread: its processor clock is the one to watch.
        if (!_cpuClockKnown) {
            _cpuClock = ownProcessorClock();
            _cpuClockKnown = true;
        }
        _memoryLook = false;
        _pendingCharge = 0.0;
        // The tests' clock is read here; the thread's own only by the watching thread, the read being a system call
        // that costs a short call more than the call.
        if (_exact) _lastLook = readClock(_cpuClock);
        // A native plugin's own code is read whole: no look comes inside it, and a tick's sample of it would hold
        // what the frame did before it.
        _whole = whole && !_exact;
        if (_whole) {
            _wholeFrom = readClock(_cpuClock);
            passTickTime(_wholeFrom);
        }
        // A call made every frame says which frame it is, for the game's time.
        if (director) sayFrame(director);
        // (the thread finds the call at its next tick: the clock's limit counts from there)
        if (!_thread.joinable()) _thread = std::thread(&ScriptWatchdog::watch, this);
        // A thread that ticks every few milliseconds finds the call by itself: waking it for each of the short calls
        // a frame makes by the hundred would cost more than the calls.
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
        _overWallTime = false;
        _interrupted = false;
        _announced = false;
        _cx = nullptr;
        _what = nullptr;
        _tickedInCall = false;
    }
    _stop = Stop::None;
    _settling = false;
    _taken.clear();
    _budgetName = nullptr;
    // (the thread finds the call ended at its next tick)
    return announced;
}

int ScriptWatchdog::innermostAccount(JSContext* cx) {
    // The script that runs, as its host marked it: a plugin record's key, the keeper's, else none.
    const JS::Value key = JS::GetScriptedCallerPrivate(cx);
    if (!key.isInt32()) return kOwnAccount;
    if (key.toInt32() == kKeeperScriptKey) return kKeeperAccount;
    return key.toInt32() > 0 ? key.toInt32() : kOwnAccount;
}

void ScriptWatchdog::lookNow(JSContext* cx) {
    if (_depth == 0 || _settling || _stop != Stop::None) return;
    double seconds = 0.0;
    long long game = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_armed) return;
        takeLooked(&seconds, &game);
    }
    charge(innermostAccount(cx), seconds, game);
    if (_stop == Stop::None) return;
    _stoppedSources = stackSources(cx);
    _stoppedScriptKey = innermostAccount(cx);
    // (ended at the script's next check)
    JS_RequestInterruptCallback(cx);
}

void ScriptWatchdog::takeLooked(double* seconds, long long* game) {
    if (_exact) {
        const double now = readClock(_cpuClock);
        *seconds = now - _lastLook;
        _lastLook = now;
        // Within a frame, the game's time passes as the processor time the frame has taken so far.
        *game = _gameTime + (_frameSeen ? std::max(0ll, toMicroseconds(now - _lastFrameProcessor)) : 0);
    } else {
        *seconds = _pendingCharge;
        _pendingCharge = 0.0;
        *game = _tickGameTime + toMicroseconds(_sinceFrame);
    }
}

void ScriptWatchdog::takeWhole(double* seconds, long long* game) {
    const double now = readClock(_cpuClock);
    *seconds = std::max(0.0, now - _wholeFrom - _chargedInCall);
    // (the ticks' samples are the call's, read whole now)
    _pendingCharge = 0.0;
    passTickTime(now);
    *game = _tickGameTime + toMicroseconds(_sinceFrame);
}

void ScriptWatchdog::passTickTime(double now) {
    // A reading at either end of a call read whole stands for a tick that charges nobody: the next tick's sample
    // holds neither what came before the call nor the call's end, and the game's time passes by what it took.
    if (_ticked) _sinceFrame += std::max(0.0, now - _tickProcessor);
    _tickProcessor = now;
    _ticked = true;
}

void ScriptWatchdog::charge(int account, double seconds, long long game) {
    _lastAccount = account;
    _chargedInCall += seconds;
    // (what the keeper takes to return from code kept out is nobody's: the plugin's is out, and its calls are not
    // the caller's doing)
    if (seconds <= 0.0 || account == kKeeperAccount) return;
    auto taken = std::find_if(_taken.begin(), _taken.end(), [account](const auto& each) { return each.first == account; });
    if (taken == _taken.end()) taken = _taken.insert(_taken.end(), {account, 0.0});
    taken->second += seconds;
    if (taken->second >= _timeLimit) return stop(account, Stop::Time);
    // A plugin's account has its budget across frames in every call; the call's own, in a call made every frame.
    if (account == kOwnAccount && !_budgetName) return;
    if (overShare(shareName(account), toMicroseconds(seconds), game)) stop(account, Stop::Budget);
}

std::string ScriptWatchdog::shareName(int account) const {
    if (account != kOwnAccount) return "plugin " + std::to_string(account);
    return _budgetName ? _budgetName->str() : std::string();
}

void ScriptWatchdog::sayFrame(const cocos2d::Director* director) {
    _frame = director->getTotalFrames();
    _step = director->getDeltaTime();
    _frameKnown = true;
}

void ScriptWatchdog::sayFrame() {
    const cocos2d::Director* director = cocos2d::Director::getInstance();
    std::lock_guard<std::mutex> lock(_mutex);
    sayFrame(director);
}

void ScriptWatchdog::passFrameTime() {
    // (the thread's own clock passes the game's time at the watching thread's ticks)
    if (!_exact) return;
    const cocos2d::Director* director = cocos2d::Director::getInstance();
    const unsigned frame = director->getTotalFrames();
    const double processor = processorSeconds();
    if (_frameSeen && frame == _lastFrame) return;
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

bool ScriptWatchdog::overShare(const std::string& name, long long taken, long long now) {
    const long long window = toMicroseconds(kFrameWindowLimits * _timeLimit);
    const long long allowed = toMicroseconds(kFrameWindowLimits * kFrameWindowShare * _timeLimit);
    const long long from = now - window;
    Share& share = _shares[name];
    // What is no longer within the window is forgotten.
    while (!share.slices.empty() && share.slices.front().end <= from) {
        share.total -= share.slices.front().end - share.slices.front().begin;
        share.slices.pop_front();
    }
    const long long begin = now - taken;
    if (!share.slices.empty() && share.slices.back().end >= begin) {
        // (work that goes on where the last ended)
        const long long end = std::max(share.slices.back().end, now);
        share.total += end - share.slices.back().end;
        share.slices.back().end = end;
    } else {
        share.slices.push_back({begin, now});
        share.total += taken;
    }
    // The slices follow one another: only the first may begin before the window.
    const long long before = std::max(0ll, from - share.slices.front().begin);
    return share.total - before > allowed;
}

void ScriptWatchdog::stop(int account, Stop why) {
    _stop = why;
    _stopAccount = account;
    // A plugin's stop: the promise jobs queued (behind the one running now) wait until its code is kept out, and the
    // others' then run in their order (runGuarded). A stop of the call's own code ends them as the rest of the call.
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (core && account != kOwnAccount) core->holdBackQueuedJobs();
    // (a budget starts whole again at its account's next start)
    _shares.erase(shareName(account));
}

bool ScriptWatchdog::endsNow(JSContext* cx) {
    // Every check of the rest of the call looks again: the stopped account's code may be reached again (its promise
    // jobs queued behind the one stopped, say), while the others' runs on.
    JS_RequestInterruptCallback(cx);
    const int account = innermostAccount(cx);
    // (the keeper returns from the code it keeps out at once: it is never ended, which would end that code's caller)
    const bool ends = account != kKeeperAccount &&
                      (_stopAccount == kOwnAccount || account == _stopAccount || isPluginTakenOut(account));
    if (!ends) return false;
    // What the end cuts short: the stopped plugin's own code alone (a promise job of its own), or the others' code
    // beneath it too (the manager's call, the plugins it would update next, a job of another's that called it).
    if (!_endedOthers) {
        if (_stopAccount == kOwnAccount) {
            _endedOthers = true;
        } else {
            // (every frame, however deep the plugin's own go; a stack that can't be read may hold others')
            const int account = _stopAccount;
            bool others = false;
            const bool read = eachFrameSource(cx, JS::StackCapture(JS::AllFrames()), [&](const std::string& source) {
                others = !isPluginSource(account, source);
                return !others;
            });
            _endedOthers = others || !read;
        }
    }
    if (!_ended) {
        _ended = true;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _interrupted = true;
        }
        _changed.notify_all();
    }
    return true;
}

void ScriptWatchdog::watch() {
    // While calls are made, the thread ticks this often.
    const auto period = std::chrono::milliseconds(10);
    // A call past the clock's limit that hasn't taken up its stop after this is stuck outside the scripts (in a
    // native plugin, say), where it can't be stopped.
    const auto stuck = std::chrono::milliseconds(200);
    // The time after the last call that the thread keeps ticking for the next.
    const auto idleAfter = std::chrono::seconds(1);
    std::unique_lock<std::mutex> lock(_mutex);
    auto nextTick = std::chrono::steady_clock::now() + period;
    while (!_quit) {
        // Past the clock's limit and still not back in a script: blocked, or busy in its own code.
        if (_armed && _overWallTime && !_interrupted && !_announced) {
            const unsigned generation = _generation;
            if (_changed.wait_until(lock, std::max(_wallDeadline, _expiredAt + stuck), [&] {
                    return _quit || !_armed || _generation != generation || _interrupted;
                }))
                continue;
            // Said at once, in the action log (the console is the main thread's): the game is frozen meanwhile.
            _announced = true;
            char text[96];
            std::snprintf(text, sizeof text, " is still running after %.1f s on the clock", _wallTimeLimit);
            const std::string line = "The script in " + (_what ? _what->str() : std::string()) + text +
                                     ", outside the scripts where it can't be stopped; it is stopped once it returns.";
            lock.unlock();
            GameManager::actionLog(true, "%s", line.c_str());
            lock.lock();
            continue;
        }
        // Once the calls have stopped a while it sleeps until one; its ticks then start afresh.
        if (!_armed && _generation == _seenGeneration && std::chrono::steady_clock::now() - _lastActive >= idleAfter) {
            _sleeping = true;
            _ticked = false;
            _changed.wait(lock, [&] { return _quit || _armed; });
            _sleeping = false;
            nextTick = std::chrono::steady_clock::now() + period;
            continue;
        }
        if (_changed.wait_until(lock, nextTick, [&] { return _quit; })) continue;
        const auto now = std::chrono::steady_clock::now();
        nextTick = std::max(nextTick + period, now);
        tick(now);
    }
}

void ScriptWatchdog::tick(std::chrono::steady_clock::time_point now) {
    // A call begun since the last tick: the clock's limit counts from here.
    if (_generation != _seenGeneration) {
        _seenGeneration = _generation;
        _wallDeadline = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(_wallTimeLimit));
        _lastActive = now;
    }
    if (_armed) _lastActive = now;
    // The thread's own clock is read here, on this thread: the processor time the main thread spent since the last
    // tick is the call's when one runs, for the look it asks for (a sample: the code found running takes it), and
    // passes the game's time by the frames the calls made every frame saw, or by the processor time they took when
    // that is more.
    if (!_exact && _cpuClockKnown) {
        const double processor = readClock(_cpuClock);
        if (_ticked) {
            const double spent = std::max(0.0, processor - _tickProcessor);
            if (_armed) {
                _pendingCharge += spent;
                _tickedInCall = true;
            }
            _sinceFrame += spent;
            if (_frameKnown && !_tickFrameSeen) {
                // (the time before the first frame seen has passed all the same: the game's time never goes back)
                _tickGameTime += toMicroseconds(_sinceFrame);
                _tickFrame = _frame;
                _tickFrameSeen = true;
                _sinceFrame = 0.0;
            } else if (_frameKnown && _frame != _tickFrame) {
                // (a new director counts from 0 again)
                const unsigned frames = _frame > _tickFrame ? _frame - _tickFrame : 1;
                _tickGameTime += toMicroseconds(std::max(frames * _step, _sinceFrame));
                _sinceFrame = 0.0;
                _tickFrame = _frame;
            }
        }
        _tickProcessor = processor;
        _ticked = true;
    }
    if (!_armed) return;
    // The memory is the engine's to read, on the main thread: the look reads it.
    _memoryLook = _memoryBound > 0;
    if (now >= _wallDeadline && !_overWallTime) {
        _overWallTime = true;
        _tickedInCall = true;
        _expiredAt = now;
    }
    // The request is safe from any thread; the context lives at least until the call ends, which needs this lock.
    JS_RequestInterruptCallback(_cx);
}

bool ScriptWatchdog::onInterrupt(JSContext* cx) {
    ScriptWatchdog& watchdog = getInstance();
    bool lookAtMemory = false;
    bool overWallTime = false;
    long long bound = 0;
    {
        std::lock_guard<std::mutex> lock(watchdog._mutex);
        if (!watchdog._armed || watchdog._settling) return true;
        lookAtMemory = watchdog._memoryLook;
        watchdog._memoryLook = false;
        overWallTime = watchdog._overWallTime;
        bound = watchdog._memoryBound;
    }
    // The code of a plugin taken out whose keep-out waits (scripts were on the stack) ends as it is found.
    if (isPluginTakenOut(innermostAccount(cx))) {
        JS_RequestInterruptCallback(cx);
        return false;
    }
    if (watchdog._stop == Stop::None) {
        watchdog.lookNow(cx);
        Stop why = Stop::None;
        if (watchdog._stop == Stop::None && lookAtMemory && bound > 0 && scriptBytes() > bound) why = Stop::Memory;
        else if (watchdog._stop == Stop::None && overWallTime) why = Stop::WallTime;
        if (why != Stop::None) {
            // The code innermost takes the blame.
            watchdog.stop(innermostAccount(cx), why);
            watchdog._stoppedSources = stackSources(cx);
            watchdog._stoppedScriptKey = innermostAccount(cx);
        }
    }
    return watchdog._stop == Stop::None || !watchdog.endsNow(cx);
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
                bool everyFrame, bool native) {
    if (stopped) *stopped = false;
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (!core || !core->isStarted()) return false;
    ScriptWatchdog& watchdog = ScriptWatchdog::getInstance();
    // A call made every frame has its own code's budget across frames, under its key, and passes the game's time
    // (refused or not: the frames pass all the same, and the plugins' budgets are shares of them).
    const bool budgeted = everyFrame && !key.empty();
    if (budgeted && watchdog._depth == 0) watchdog.passFrameTime();
    if (!key.empty() && !watchdog._refused.empty() && watchdog.isRefused(key.str())) {
        // (on the thread's own clock the ticks pass the game's time by the frames a call made every frame says)
        if (budgeted && watchdog._depth == 0) watchdog.sayFrame();
        if (stopped) *stopped = true;
        return false;
    }
    JSContext* cx = core->getGlobalContext();
    // Calls nest: the outermost one is watched, with its name.
    if (watchdog._depth > 0) {
        ++watchdog._depth;
        const bool ok = body(core, cx);
        --watchdog._depth;
        if (watchdog._stop == ScriptWatchdog::Stop::None) return ok;
        if (stopped) *stopped = true;
        return false;
    }
    watchdog.arm(cx, where, budgeted ? &key : nullptr, native);
    ++watchdog._depth;
    bool ok = body(core, cx);
    --watchdog._depth;
    // From here on the guard's own work: an exception the call left pending stays the script's.
    const bool hostAlive =
        cocos2d::ScriptingCore::peekInstance() == core && core->isStarted() && core->getGlobalContext() == cx;
    std::optional<KeepScriptException> keep;
    if (hostAlive && JS_IsExceptionPending(cx)) keep.emplace(cx);
    if (watchdog._stop == ScriptWatchdog::Stop::None) {
        // What the call took since the last look is the last look's account's: a call past the limit outside the
        // scripts (a native plugin that blocks or computes in its own code), where no look could end it, is stopped
        // now that it has returned.
        double seconds = 0.0;
        long long game = 0;
        bool stuck = false;
        // (on the thread's own clock, what a tick left for a look that did not come: most calls are over before any)
        if (watchdog._exact || watchdog._tickedInCall || watchdog._whole) {
            std::lock_guard<std::mutex> lock(watchdog._mutex);
            if (watchdog._whole)
                watchdog.takeWhole(&seconds, &game);
            else
                watchdog.takeLooked(&seconds, &game);
            stuck = watchdog._overWallTime;
        }
        // (a call read whole: what no look charged is its own code's, not the account of the script it ran last, a
        // plugin's that it called, say)
        const int account = watchdog._whole ? ScriptWatchdog::kOwnAccount : watchdog._lastAccount;
        if (seconds > 0.0) watchdog.charge(account, seconds, game);
        if (watchdog._stop == ScriptWatchdog::Stop::None && stuck) watchdog.stop(account, ScriptWatchdog::Stop::WallTime);
        // A call too short for the thread to see it still may not leave the memory past the bound. (Read here, where
        // the call's exception is put aside, in the realm it ran in when that is the host's: the common case.)
        const long long bound = watchdog.getMemoryBound();
        const bool inGlobal =
            hostAlive && !JS_IsExceptionPending(cx) && JS::GetCurrentRealmOrNull(cx) == JS::GetObjectRealmOrNull(core->getGlobalObject());
        if (watchdog._stop == ScriptWatchdog::Stop::None && bound > 0 &&
            (inGlobal ? ScriptWatchdog::heldBytes(cx) : ScriptWatchdog::scriptBytes()) > bound &&
            watchdog.isOverMemoryBound())
            watchdog.stop(ScriptWatchdog::kOwnAccount, ScriptWatchdog::Stop::Memory);
    }
    if (watchdog._stop == ScriptWatchdog::Stop::None) {
        // The plugins taken out while scripts were on the stack: their code is kept out now that it is off it.
        if (arePluginsWaitingToBeKeptOut()) {
            watchdog._settling = true;
            keepOutPluginsTakenOutLater();
        }
        watchdog.disarm();
        return ok;
    }
    if (stopped) *stopped = true;
    watchdog._settling = true;
    // The plugin whose account was stopped takes the blame; the call's own code stopped blames the plugin whose code
    // was innermost (or whose file was nearest on the stack), and else the script itself stays out.
    const bool ownStopped = watchdog._stopAccount == ScriptWatchdog::kOwnAccount;
    bool keptOut = false;
    std::string note = ownStopped ? takeOutPluginOnStack(watchdog._stoppedScriptKey, watchdog._stoppedSources, &keptOut)
                                  : takeOutPluginOnStack(watchdog._stopAccount, {}, &keptOut);
    const bool pluginTakenOut = !note.empty();
    watchdog.giveBackMemory(watchdog._stop == ScriptWatchdog::Stop::Memory);
    if (note.empty() && !key.empty()) {
        watchdog.refuse(key.str());
        note = "it does not run again until the next start";
    } else if (!keptOut && !key.empty()) {
        // The plugin can't be kept out alone: the call that reaches it stays out.
        watchdog.refuse(key.str());
        note += "; its code can't be kept out, so " + where.str() + " does not run again until then";
    }
    std::string line = watchdog.stopLine(where, note);
    // What the stop cost the rest of the call (the plugins updated after the stopped one, say).
    if (pluginTakenOut && watchdog._endedOthers) line += " What was left of the call was skipped this once.";
    const bool announced = watchdog.disarm();
    // The action log has had its line from the watching thread while the call was stuck.
    if (announced)
        showScriptLine(line);
    else
        logScriptLine(line);
    // The promise jobs the stop held back run now, the stopped plugin's code kept out, watched as a call of their own.
    if (!ownStopped && cocos2d::ScriptingCore::peekInstance() == core && core->isStarted())
        runGuarded("the promise jobs", "", [](cocos2d::ScriptingCore* jobsCore, JSContext*) {
            jobsCore->runQueuedJobs();
            return true;
        }, nullptr, false, false);
    return false;
}

bool runGuardedScript(const ScriptName& where, const ScriptName& key,
                      const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body, bool* stopped) {
    return runGuarded(where, key, body, stopped, false, false);
}

bool runGuardedFrameScript(const ScriptName& where, const ScriptName& key,
                           const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body) {
    return runGuarded(where, key, body, nullptr, true, false);
}

bool runGuardedNativeCall(const ScriptName& where, const ScriptName& key, bool everyFrame,
                          const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body) {
    return runGuarded(where, key, body, nullptr, everyFrame, true);
}

} // namespace rimo
