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
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/GameManager.h"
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

// Whether code of a plugin other than the account's (any plugin's, for the call's own account) is on the stack
// beneath the innermost script: that code may have made the native calls the account's code is found around. True
// when the stack could not be read.
bool anotherPluginBeneath(JSContext* cx, int account) {
    bool found = false;
    const bool read = eachFrameSource(cx, JS::StackCapture(JS::AllFrames()), [&](const std::string& source) {
        found = !(account > 0 && isPluginSource(account, source)) && isAnyPluginSource(source);
        return !found;
    });
    return found || !read;
}

// Adds time to an account's.
void addTime(std::vector<std::pair<int, double>>& times, int account, double seconds) {
    auto each = std::find_if(times.begin(), times.end(),
                             [account](const std::pair<int, double>& one) { return one.first == account; });
    if (each == times.end()) each = times.insert(times.end(), {account, 0.0});
    each->second += seconds;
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
    std::lock_guard<std::mutex> lock(_mutex);
    _clock = std::move(clock);
}

long long ScriptWatchdog::residentBytes() {
    // (the second number of the file: the resident pages)
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0) return 0;
    char text[128];
    const ssize_t n = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (n <= 0) return 0;
    text[n] = '\0';
    unsigned long long size = 0;
    unsigned long long resident = 0;
    if (std::sscanf(text, "%llu %llu", &size, &resident) != 2) return 0;
    return static_cast<long long>(resident) * sysconf(_SC_PAGESIZE);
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

void ScriptWatchdog::setMemoryTrigger(long long scriptsNow) {
    // (a new bound, or the scripts found under it: the looks that found no plugin's code start afresh)
    _memoryDeferrals = 0;
    const long long bound = _memoryBound.load();
    _memoryTrigger = bound > 0 ? residentBytes() + std::max(0ll, bound - scriptsNow) : 0;
}

void ScriptWatchdog::setMemoryBaseline() {
    const long long now = scriptBytes();
    _memoryBound = now > 0 ? now + _memoryAllowance.load() : 0;
    setMemoryTrigger(now);
}

void ScriptWatchdog::setMemoryAllowance(long long bytes) {
    const long long now = scriptBytes();
    _memoryAllowance = bytes > 0 ? bytes : kDefaultMemoryAllowance;
    _memoryBound = now > 0 ? now + _memoryAllowance.load() : 0;
    setMemoryTrigger(now);
}

long long ScriptWatchdog::getMemoryBound() const {
    return _memoryBound.load();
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
    _timeLimit = seconds > 0.0 ? seconds : kDefaultTimeLimit;
}

double ScriptWatchdog::getTimeLimit() const {
    return _timeLimit.load();
}

void ScriptWatchdog::setWallTimeLimit(double seconds) {
    _wallTimeLimit = seconds > 0.0 ? seconds : kDefaultWallTimeLimit;
}

std::string ScriptWatchdog::stopLine(const ScriptName& what, const std::string& note) const {
    char why[160];
    if (_stop == Stop::Memory)
        std::snprintf(why, sizeof why, "ran out of memory (the scripts went past %lld MB)", getMemoryBound() >> 20);
    else if (_stop == Stop::WallTime)
        std::snprintf(why, sizeof why, "was still running after %.1f s on the clock", _wallTimeLimit.load());
    else
        std::snprintf(why, sizeof why, "ran longer than %.1f s", _timeLimit.load());
    return "The script in " + what.str() + " " + why + " and was stopped" + (note.empty() ? std::string(".") : "; " + note + ".");
}

void ScriptWatchdog::arm(JSContext* cx, const ScriptName& what) {
    _stop = Stop::None;
    _stopAccount = kOwnAccount;
    _ended = false;
    _endedOthers = false;
    _stoppedSources.clear();
    _stoppedScriptKey = 0;
    _stoppedNobody = false;
    _lookTaken.store(false, std::memory_order_relaxed);
    _cx.store(cx, std::memory_order_relaxed);
    _what.store(&what, std::memory_order_relaxed);
    // (the thread tells the calls apart by their count)
    _calls.fetch_add(1);
    _inCall.store(true);
    // The thread, asleep while no call ran, is woken by the first call after; a call finds it awake otherwise.
    if (!_sleeping.load()) return;
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_thread.joinable()) {
        // Called on the main thread: its processor clock is the one to watch.
        _cpuClock = ownProcessorClock();
        _thread = std::thread(&ScriptWatchdog::watch, this);
        _sleeping = false;
    }
    _changed.notify_all();
}

ScriptWatchdog::Stop ScriptWatchdog::wantedIn(unsigned call) const {
    const unsigned long long wanted = _want.load();
    return static_cast<unsigned>(wanted >> 8) == call ? static_cast<Stop>(wanted & 0xff) : Stop::None;
}

void ScriptWatchdog::want(unsigned call, Stop why) {
    _want = (static_cast<unsigned long long>(call) << 8) | static_cast<unsigned long long>(why);
}

void ScriptWatchdog::disarm() {
    {
        // (the thread uses the call's name and context only under the lock, while the call runs)
        std::lock_guard<std::mutex> lock(_mutex);
        _inCall.store(false);
        _announced.store(false);
    }
    _stop = Stop::None;
    _settling = false;
}

int ScriptWatchdog::innermostAccount(JSContext* cx) {
    // The script that runs, as its host marked it: a plugin record's key, the keeper's, else none.
    const JS::Value key = JS::GetScriptedCallerPrivate(cx);
    if (!key.isInt32()) return kOwnAccount;
    if (key.toInt32() == kKeeperScriptKey) return kKeeperAccount;
    return key.toInt32() > 0 ? key.toInt32() : kOwnAccount;
}

void ScriptWatchdog::stop(int account, Stop why) {
    _stop = why;
    _stopAccount = account;
    // A plugin's stop: the promise jobs queued (behind the one running now) wait until its code is kept out, and the
    // others' then run in their order (runGuarded). A stop of the call's own code ends them as the rest of the call.
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (core && account != kOwnAccount) core->holdBackQueuedJobs();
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
            const int stopped = _stopAccount;
            bool others = false;
            const bool read = eachFrameSource(cx, JS::StackCapture(JS::AllFrames()), [&](const std::string& source) {
                others = !isPluginSource(stopped, source);
                return !others;
            });
            _endedOthers = others || !read;
        }
    }
    if (!_ended) {
        _ended = true;
        _lookTaken = true;
    }
    return true;
}

void ScriptWatchdog::watch() {
    // A call past the clock's limit that hasn't taken up its look after this is stuck outside the scripts (in a
    // native call, say), where it can't be stopped.
    const auto stuck = std::chrono::milliseconds(200);
    std::unique_lock<std::mutex> lock(_mutex);
    unsigned timed = 0;  // the call timed, by its count
    bool timing = false;
    double processorFrom = 0.0;
    std::chrono::steady_clock::time_point wallFrom;
    std::chrono::steady_clock::time_point wallAskedAt;
    double askedFrom = 0.0; // the main thread's processor time at the last request
    double lastProcessor = 0.0; // and at the last reading
    // Past the limit, a call is looked at every half of the limit, no more often: a look disturbs what runs then (a
    // regular expression being matched starts again), and one of less than half the limit is disturbed once at most.
    const auto samplePeriod = [this] {
        return std::max(period(_timeLimit.load()).count(), _timeLimit.load() / 2);
    };
    // The wait until the next tick: a period, or less when the call's time runs out sooner (the main thread's
    // processor time grows no faster than the clock, so that the tick comes no later than the time is out).
    std::chrono::duration<double> wait = period(_timeLimit.load());
    while (!_quit) {
        wait = period(_timeLimit.load());
        if (timing && _inCall.load() && _calls.load() == timed && wantedIn(timed) == Stop::None) {
            const double left = _sampling.load() ? samplePeriod() - (lastProcessor - askedFrom)
                                                  : _timeLimit.load() - (lastProcessor - processorFrom);
            wait = std::max(std::chrono::duration<double>(0.001), std::min(wait, std::chrono::duration<double>(left)));
        }
        if (!_inCall.load()) {
            // Asleep until the next call: no call runs, and nothing is read.
            timing = false;
            _sleeping = true;
            _changed.wait(lock, [&] { return _quit || _inCall.load(); });
            _sleeping = false;
        } else if (_changed.wait_for(lock, wait, [&] { return _quit; })) {
            break;
        }
        if (_quit) break;
        if (!_inCall.load()) continue;
        const unsigned call = _calls.load();
        const ProcessorClock clock = _clock;
        lock.unlock();
        const double processor = clock ? clock(_cpuClock) : threadProcessorSeconds(_cpuClock);
        lastProcessor = processor;
        ++_clockReadings;
        const auto now = std::chrono::steady_clock::now();
        const bool retime = _retime.exchange(false);
        const bool firstSight = !timing || call != timed;
        if (firstSight) {
            // A call begun since the last look: its time counts from here, on the clock for as long as it runs.
            timing = true;
            timed = call;
            processorFrom = processor;
            wallFrom = now;
            _sampling = false;
            _wallAsked = false;
        } else if (retime) {
            // (a look found the time spent where no code can be named for it: the processor time counts afresh from
            // that look, the clock's never)
            processorFrom = std::min(processor, _retimeAt.load());
        }
        const Stop wanted = wantedIn(timed);
        Stop why = Stop::None;
        if (!firstSight && !_wallAsked.load() &&
            now - wallFrom >= std::chrono::duration<double>(_wallTimeLimit.load())) {
            // (the clock's limit is asked for even while a look for the processor time waits: it comes first)
            why = Stop::WallTime;
        } else if (wanted == Stop::None) {
            if (firstSight) {
                // (a call too short to be seen twice is looked at for the memory alone)
                if (_memoryTrigger.load() > 0 && residentBytes() > _memoryTrigger.load()) why = Stop::Memory;
            } else if (_sampling.load() ? processor - askedFrom >= samplePeriod()
                                        : processor - processorFrom >= _timeLimit.load())
                why = Stop::Time;
            else if (_memoryTrigger.load() > 0 && residentBytes() > _memoryTrigger.load())
                why = Stop::Memory;
        } else if (wanted == Stop::WallTime && !_lookTaken.load() && !_announced.load() &&
                   now - wallAskedAt >= stuck) {
            // Past the clock's limit and still not back in a script: blocked, or busy in a native call. Said at once,
            // in the action log (the console is the main thread's): the game is frozen meanwhile.
            std::string name;
            lock.lock();
            const ScriptName* what = _inCall.load() && _calls.load() == timed ? _what.load() : nullptr;
            if (what) {
                name = what->str();
                _announced = true;
            }
            lock.unlock();
            if (what) {
                char text[256];
                std::snprintf(text, sizeof text,
                              " is still running after %.1f s on the clock, in a native call that can't be"
                              " interrupted; the game is frozen until that call returns, and the script is then"
                              " stopped.",
                              _wallTimeLimit.load());
                const std::string line = "The script in " + name + text;
                GameManager::actionLog(true, "%s", line.c_str());
            }
        }
        if (why != Stop::None) {
            lock.lock();
            // (the call's context lives while it runs, and it ends only once this is done)
            bool asked = false;
            if (_inCall.load() && _calls.load() == timed) {
                _askedAt = std::numeric_limits<double>::infinity();
                if (why == Stop::WallTime) {
                    _wallAsked = true;
                    _lookTaken = false;
                    wallAskedAt = now;
                }
                want(timed, why);
                askedFrom = processor;
                ++_looksAsked;
                JS_RequestInterruptCallback(_cx.load());
                asked = true;
            }
            lock.unlock();
            // (read after the request: the main thread's time from here to its look is its own code's)
            if (asked) _askedAt = clock ? clock(_cpuClock) : threadProcessorSeconds(_cpuClock);
        }
        lock.lock();
    }
}

bool ScriptWatchdog::onInterrupt(JSContext* cx) {
    ScriptWatchdog& watchdog = getInstance();
    if (!watchdog._inCall.load() || watchdog._settling) return true;
    if (watchdog._jobsUntil > 0.0) {
        // The jobs held back at a stop run for a part of the limit a frame, looked at at every check: the rest wait,
        // in their order, for the next frame.
        if (watchdog.processorNow() < watchdog._jobsUntil) {
            JS_RequestInterruptCallback(cx);
        } else {
            watchdog._jobsUntil = 0.0;
            watchdog._jobsCut = true;
            if (cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance()) core->holdBackQueuedJobs();
        }
    }
    // The code of a plugin taken out (whose keep-out waits while scripts are on the stack, or its promise jobs held
    // back at its stop, run once it is kept out) ends as it is found, and the keeper's own return from such code runs
    // on: the time they take is what the plugin left behind, already named, and the call is timed afresh from here,
    // once (a call past the limit a second time goes on being looked at, and ends by the rules of the others).
    const int innermost = innermostAccount(cx);
    if (innermost == kKeeperAccount || isPluginTakenOut(innermost)) {
        const unsigned call = watchdog._calls.load(std::memory_order_relaxed);
        if (watchdog._stop == Stop::None && watchdog.wantedIn(call) != Stop::None) {
            watchdog.beginLooks(call);
            watchdog._hasLast = false;
            if (watchdog._confirming || watchdog._takenOutRetimed) {
                // (once in a call at most: found again, or reached from the call's own code, it is a look that
                // finds nobody's code, and the call goes on being looked at)
                watchdog._sampling = true;
            } else {
                watchdog._takenOutRetimed = true;
                watchdog._retimeAt = watchdog.processorNow();
                watchdog._sampling = false;
                watchdog._passedSet = false;
                watchdog._retime = true;
            }
            watchdog._confirming = false;
            watchdog.want(call, Stop::None);
            watchdog._lookTaken = false;
        }
        JS_RequestInterruptCallback(cx);
        return innermost == kKeeperAccount;
    }
    if (watchdog._stop == Stop::None) {
        const unsigned call = watchdog._calls.load(std::memory_order_relaxed);
        const Stop want = watchdog.wantedIn(call);
        // (a request of another's, or one the call no longer needs)
        if (want == Stop::None) return true;
        watchdog._lookTaken = true;
        if (want == Stop::Memory) {
            const long long held = scriptBytes();
            if (held <= watchdog.getMemoryBound()) {
                watchdog._memoryDeferrals = 0;
                // The resident memory grew by what is not the scripts': they are measured again once it has grown
                // by what they may still take.
                watchdog.setMemoryTrigger(held);
                watchdog._lookTaken = false;
                watchdog.want(call, Stop::None);
                return true;
            }
        }
        // The code innermost takes the blame.
        const int account = innermostAccount(cx);
        // Memory past the bound found in the call's own code (the manager's, between two plugins' updates, say): the
        // look goes on at every check of the call until a plugin's code runs, which is taken for it; a call that ends
        // first counts as one that found none (runGuarded), and only after a few is the call's own code taken for it.
        if (want == Stop::Memory && account == kOwnAccount && !cocos2d::ScriptingCore::isHostCheck() &&
            watchdog._memoryDeferrals < kMemoryDeferrals) {
            JS_RequestInterruptCallback(cx);
            return true;
        }
        if (want == Stop::Time || want == Stop::WallTime) {
            watchdog.lookPastTimeLimit(cx, account, want == Stop::WallTime);
            if (watchdog._stop == Stop::None) return true;
        } else {
            watchdog.stop(account, want);
            watchdog._stoppedSources = stackSources(cx);
            watchdog._stoppedScriptKey = account;
        }
    }
    return !watchdog.endsNow(cx);
}

double ScriptWatchdog::processorNow() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _clock ? _clock(_cpuClock) : threadProcessorSeconds(_cpuClock);
}

void ScriptWatchdog::beginLooks(unsigned call) {
    if (_lookedCall == call) return;
    _lookedCall = call;
    _retimed = false;
    _takenOutRetimed = false;
    _lateSeen = false;
    _hasLast = false;
    _passedSet = false;
    _confirming = false;
    _charges.clear();
}

void ScriptWatchdog::lookPastTimeLimit(JSContext* cx, int account, bool wallTime) {
    const unsigned call = _calls.load(std::memory_order_relaxed);
    beginLooks(call);
    const double now = processorNow();
    const double limit = _timeLimit.load();
    if (!_passedSet) {
        // (the first look of this pass past the limit: the call's time past it counts from here)
        _passedSet = true;
        _passedAt = now;
    }
    // A script's next check comes within microseconds of the request; one that comes later comes after code that has
    // none (a native call, say), whose caller may have returned since: what runs now is not what spent that time.
    const double gap = now - (_confirming ? _confirmPrevious : _askedAt.load());
    bool late = gap > lateLook(limit);
    // The look is taken again at every check for as long as a late look may take (or until a check comes late): the
    // code found at one check may only have been called, or returned to, between native calls that other code made
    // (the manager's loop between two plugins' updates, a plugin's function that a culprit calls between its own
    // native calls). The time between two checks is the code's that both found, and nobody's when they found
    // different code; time in native work between two checks finding the call's own code is not charged to it (it may
    // only be calling what a plugin put in its way), nor is time in native work between two checks finding a plugin's
    // code that another plugin's code called. The look is the code's that has at least half of it; else it counts as
    // late, found in the call's own code when that has the native work, and else in nobody's.
    if (!wallTime && !cocos2d::ScriptingCore::isHostCheck() && !_ownIsNative) {
        const bool first = !_confirming;
        if (first) {
            _confirming = true;
            _confirmLate = late;
            _confirmFrom = now;
            _confirmAccount = account;
            _confirmMixed = late && account > 0 && anotherPluginBeneath(cx, account);
            _confirmOwnNative = 0.0;
            _confirmTimes.clear();
        } else if (account != _confirmPreviousAccount) {
            _confirmMixed = true;
        } else if (gap <= lateLook(limit) / 8) {
            // (checks of script code come microseconds apart: a gap of more than a few milliseconds is native work)
            addTime(_confirmTimes, account, gap);
        } else if (account == kOwnAccount) {
            _confirmOwnNative += gap;
        } else if (!anotherPluginBeneath(cx, account)) {
            addTime(_confirmTimes, account, gap);
        }
        _confirmPreviousAccount = account;
        if ((first || !late) && now - _confirmFrom < lateLook(limit)) {
            _confirmPrevious = now;
            JS_RequestInterruptCallback(cx);
            return;
        }
        _confirming = false;
        const double span = now - _confirmFrom;
        const auto most = std::max_element(
            _confirmTimes.begin(), _confirmTimes.end(),
            [](const std::pair<int, double>& a, const std::pair<int, double>& b) { return a.second < b.second; });
        if (_confirmLate) {
            // (a look that came late: the code it found, when no other code ran around it)
            late = true;
            account = _confirmMixed ? kUnknownAccount : _confirmAccount;
        } else if (most != _confirmTimes.end() && 2 * most->second >= span) {
            late = false;
            account = most->first;
        } else {
            late = true;
            account = 2 * _confirmOwnNative >= span ? kOwnAccount : kUnknownAccount;
        }
    }
    _confirming = false;
    bool end = wallTime;
    // (the call goes on, looked at again at the thread's next tick when sampling)
    const auto goOn = [this, call](bool sampling) {
        _sampling = sampling;
        want(call, Stop::None);
        _lookTaken = false;
    };
    if (!end && late && (cocos2d::ScriptingCore::isHostCheck() || _ownIsNative)) {
        // The host's own work that has no checks (a compile, say), or a native plugin's own code: the call's own.
        account = kOwnAccount;
        end = true;
    }
    // (a late look finding the plugin code the last look found: it ran before and after the time, which is its
    // own; the call's own code is never charged for time gone by in native calls: it calls the plugins, which may
    // have made them)
    const bool sameCode =
        _hasLast && _lastAccount == account && account != kUnknownAccount && !(late && account == kOwnAccount);
    // Past the limit a second time in code no look could name: ended where it stands, as the call's own,
    // the code found then blamed for nothing (it did not make the native call that took the time).
    bool nobody = false;
    if (!end && late && !sameCode) {
        _lateSeen = true;
        if (!_retimed) {
            // Nobody can be named for the time: the call is timed afresh from here, once. The code found is
            // kept: a late look finding it again finds the code that ran before and after the time.
            _retimed = true;
            _hasLast = true;
            _lastLate = true;
            _lastAccount = account;
            _lastAt = now;
            _passedSet = false;
            _retimeAt = now;
            _retime = true;
            goOn(false);
            return;
        }
        end = true;
        nobody = true;
        account = kOwnAccount;
        _stoppedNobody = true;
    }
    // (an on-time look after a late one charges nothing for the time between them: it went by in native code)
    if (!end && !late && _hasLast && _lastLate) _hasLast = false;
    if (!end) {
        // On time: the code innermost runs now. It is charged the time since the last look when that look found its
        // code too, and stopped once that reaches the limit: code that ran past the limit on its own. Time between two
        // looks finding different code is nobody's; a call that has spent three times the limit since it first
        // passed it without any code reaching it is ended where it stands, with nobody named.
        if (_hasLast && _lastAccount == account) {
            auto charge = std::find_if(_charges.begin(), _charges.end(),
                                       [account](const std::pair<int, double>& each) { return each.first == account; });
            if (charge == _charges.end()) charge = _charges.insert(_charges.end(), {account, 0.0});
            charge->second += now - _lastAt;
            end = charge->second >= limit;
        }
        if (!end && now - _passedAt >= 3 * limit) {
            // (no code ran the limit on its own: the call is ended where it stands, blaming nobody)
            end = true;
            nobody = true;
            account = kOwnAccount;
            _stoppedNobody = true;
        }
        if (!end) {
            _hasLast = true;
            _lastLate = late;
            _lastAccount = account;
            _lastAt = now;
            goOn(true);
            return;
        }
    }
    stop(account, wallTime ? Stop::WallTime : Stop::Time);
    _stoppedSources = nobody ? std::vector<std::string>() : stackSources(cx);
    _stoppedScriptKey = account;
}

void ScriptWatchdog::saySlow(const ScriptName& what) {
    // (said once for each call, and for a bounded number of them)
    if (_saidSlow.size() >= 64 || !_saidSlow.insert(what.str()).second) return;
    char text[200];
    std::snprintf(text, sizeof text,
                  " ran past its %.1f s limit in a native call, which can't be interrupted, and no script's code can"
                  " be named for that time: it is left running, and the game is slow while it does.",
                  _timeLimit.load());
    logScriptLine("The script in " + what.str() + text);
}

void ScriptWatchdog::giveBackMemory(bool outOfMemory) {
    if (outOfMemory) _memoryDeferrals = 0;
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (core && core->isStarted()) core->garbageCollect();
    returnFreeMemory();
    const long long now = scriptBytes();
    // What is still held past the bound is not the stopped script's: the next one is measured from here, so
    // that every call is not stopped (nor the heap collected after each) for it.
    if (outOfMemory && getMemoryBound() > 0 && now > getMemoryBound()) _memoryBound = now + _memoryAllowance.load();
    setMemoryTrigger(now);
}

bool runGuarded(const ScriptName& where, const ScriptName& key,
                const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body, bool* stopped,
                bool nativeOwn, bool everyFrame) {
    if (stopped) *stopped = false;
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (!core || !core->isStarted()) return false;
    ScriptWatchdog& watchdog = ScriptWatchdog::getInstance();
    if (!key.empty() && !watchdog._refused.empty() && watchdog.isRefused(key.str())) {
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
    // (the jobs a stop held back that the frame of the stop had no time for run before the frame's call)
    if (everyFrame && watchdog._jobsLeftIn) {
        if (core == watchdog._jobsLeftIn)
            watchdog.runHeldBackJobs(core);
        else
            watchdog._jobsLeftIn = nullptr;
    }
    watchdog.arm(cx, where);
    watchdog._ownIsNative = nativeOwn;
    ++watchdog._depth;
    bool ok = body(core, cx);
    --watchdog._depth;
    // From here on the guard's own work: an exception the call left pending stays the script's.
    const bool hostAlive =
        cocos2d::ScriptingCore::peekInstance() == core && core->isStarted() && core->getGlobalContext() == cx;
    std::optional<KeepScriptException> keep;
    if (hostAlive && JS_IsExceptionPending(cx)) keep.emplace(cx);
    if (watchdog._stop == ScriptWatchdog::Stop::None) {
        const unsigned call = watchdog._calls.load(std::memory_order_relaxed);
        const auto want = watchdog.wantedIn(call);
        const bool looked = watchdog._lookedCall == call;
        // A limit the thread found passed that no look took up: the call ended in code with no checks (a native call,
        // say). Past the clock's limit, or past the time limit a second time, it is stopped now that it has returned,
        // as its own; past the time limit once, nobody can be named for it and it is left to end (but a native
        // plugin's own call is its own code: it is stopped).
        if (want == ScriptWatchdog::Stop::None) {
        } else if (want == ScriptWatchdog::Stop::WallTime ||
                   (want == ScriptWatchdog::Stop::Time && (watchdog._ownIsNative || (looked && watchdog._retimed)))) {
            watchdog.stop(ScriptWatchdog::kOwnAccount, want);
            // (past the processor's limit a second time in a call that was timed afresh for native work nobody could
            // be named for: ended, as such a call is, with nobody named)
            if (want == ScriptWatchdog::Stop::Time && !watchdog._ownIsNative) watchdog._stoppedNobody = true;
        } else if (want == ScriptWatchdog::Stop::Time && !(looked && watchdog._hasLast)) {
            watchdog.saySlow(where);
        } else if (want == ScriptWatchdog::Stop::Memory && hostAlive) {
            // (a look that did not come: the memory is looked at again in a later call, a few times before the call's
            // own code is taken for it)
            if (!watchdog.isOverMemoryBound())
                watchdog.setMemoryTrigger(ScriptWatchdog::scriptBytes());
            else if (watchdog._memoryDeferrals < ScriptWatchdog::kMemoryDeferrals)
                ++watchdog._memoryDeferrals;
            else
                watchdog.stop(ScriptWatchdog::kOwnAccount, want);
        }
        // (a call timed afresh after a late look, and not stopped since: it was left running)
        if (watchdog._lateSeen && looked && watchdog._stop == ScriptWatchdog::Stop::None) watchdog.saySlow(where);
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
    // The plugin whose code was stopped takes the blame; the call's own code stopped blames the plugin whose code
    // was innermost (or whose file was nearest on the stack), and else the script itself stays out.
    const bool ownStopped = watchdog._stopAccount == ScriptWatchdog::kOwnAccount;
    // A call ended for time no look could name anyone for (native calls, or many scripts' code): nothing is
    // taken out or refused for it (the code that spent it is not known); it is ended again whenever it does
    // so again.
    const bool nobody = watchdog._stoppedNobody;
    bool keptOut = false;
    std::string note =
        nobody      ? std::string()
        : ownStopped ? takeOutPluginOnStack(watchdog._stoppedScriptKey, watchdog._stoppedSources, &keptOut)
                     : takeOutPluginOnStack(watchdog._stopAccount, {}, &keptOut);
    const bool pluginTakenOut = !note.empty();
    watchdog.giveBackMemory(watchdog._stop == ScriptWatchdog::Stop::Memory);
    if (nobody) {
        note = "no script's code can be named for that time (it went by in native calls, or in many scripts'"
               " code), so nothing is taken out. What was left of the call was skipped this once";
    } else if (note.empty() && !key.empty()) {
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
    watchdog.disarm();
    // (a line of the watching thread may have said the call was stuck; this one says what was stopped)
    logScriptLine(line);
    // The promise jobs the stop held back run now, the stopped plugin's code kept out, watched as a call of their own.
    if (!ownStopped && cocos2d::ScriptingCore::peekInstance() == core && core->isStarted())
        watchdog.runHeldBackJobs(core);
    return false;
}

void ScriptWatchdog::finishHeldBackJobs() {
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (!_jobsLeftIn || core != _jobsLeftIn || !core->isStarted()) {
        _jobsLeftIn = nullptr;
        return;
    }
    _jobsLeftIn = nullptr;
    runQueuedJobsWatched();
}

void ScriptWatchdog::runQueuedJobsWatched() {
    runGuarded("the promise jobs", "", [](cocos2d::ScriptingCore* jobsCore, JSContext*) {
        jobsCore->runQueuedJobs();
        return true;
    }, nullptr, false, false);
}

void ScriptWatchdog::runHeldBackJobs(cocos2d::ScriptingCore* core) {
    // (a queue that grew without end until its plugin's stop holds more jobs than the frame has time for: the
    // taken-out plugin's code they call returns at once, and once an eighth of the limit is spent on it the rest
    // waits, in its order, for the next frame; the others' jobs queued meanwhile run behind them)
    _jobsLeftIn = nullptr;
    _jobsCut = false;
    _jobsUntil = processorNow() + _timeLimit.load() / 8;
    JS_RequestInterruptCallback(core->getGlobalContext());
    runQueuedJobsWatched();
    _jobsUntil = 0.0;
    if (_jobsCut && cocos2d::ScriptingCore::peekInstance() == core && core->isStarted()) _jobsLeftIn = core;
    _jobsCut = false;
}

bool runGuardedScript(const ScriptName& where, const ScriptName& key,
                      const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body, bool* stopped) {
    return runGuarded(where, key, body, stopped, false, false);
}

bool runGuardedFrameScript(const ScriptName& where, const ScriptName& key,
                           const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body) {
    return runGuarded(where, key, body, nullptr, false, true);
}

bool runGuardedNativeCall(const ScriptName& where, const ScriptName& key, bool /*everyFrame*/,
                          const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body) {
    return runGuarded(where, key, body, nullptr, true, false);
}

} // namespace rimo
