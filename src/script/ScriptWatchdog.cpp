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
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "app/GameManager.h"
#include "base/Director.h"
#include "script/JsPluginGlue.h"
#include "script/RimoObject.h"
#include "script/ScriptKeepOut.h"
#include "script/ScriptStack.h"
#include "script/ScriptingCore.h"

namespace rimo {

namespace {

// The engine's object of memory counters, and the getter of the one it gives no other way to read (what its things
// allocated besides its heap), made once for each context (the host's cleanup empties them): a read makes no garbage.
struct MallocCounter {
    cocos2d::PersistentScriptValue object, getter;
    bool isEmpty() const { return object.isEmpty() || getter.isEmpty(); }
};
std::unique_ptr<MallocCounter> s_mallocCounter;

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

long long ScriptWatchdog::residentBytes(bool resident) {
    // (the file's first two numbers: the pages of the address space, and those resident)
    char text[128] = {};
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    unsigned long long pages[2] = {};
    const bool read = file >= 0 && ::read(file, text, sizeof text - 1) > 0 &&
                      std::sscanf(text, "%llu %llu", &pages[0], &pages[1]) == 2;
    if (file >= 0) ::close(file);
    return read ? static_cast<long long>(pages[resident ? 1 : 0]) * sysconf(_SC_PAGESIZE) : 0;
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
    const long long bound = _memoryBound.load();
    const long long half = bound - _memoryAllowance.load() / 2;
    trackAllocationSites(bound > 0 && scriptsNow > half);
    const long long room = std::max(0ll, (scriptsNow > half ? stopsPast() : half) - scriptsNow);
    _spaceTrigger = residentBytes(false) + room;
    _memoryTrigger = bound > 0 ? residentBytes() + room : 0;
}

bool ScriptWatchdog::isPastMemoryTrigger(bool orSpace) const {
    return _memoryTrigger.load() > 0 &&
           (residentBytes() > _memoryTrigger.load() || (orSpace && residentBytes(false) > _spaceTrigger.load()));
}

void ScriptWatchdog::collected() {
    // (a collection the engine began at its own thresholds of what was allocated, buffers never written included,
    // within a call: the memory is looked at now, not a tick of the thread's later, many buffers on; the address space
    // only then, which grows by much the scripts don't hold: the engine's pools, reserves for WebAssembly)
    // (asked only while nothing is: a look the thread asks meanwhile is never overwritten)
    const unsigned call = _calls.load();
    unsigned long long was = _want.load();
    if (!_inCall.load() || _settling || wantedIn(call) != Stop::None || !isPastMemoryTrigger(true)) return;
    if (_want.compare_exchange_strong(was, (static_cast<unsigned long long>(call) << 8) | unsigned(Stop::Memory)))
        JS_RequestInterruptCallback(_cx.load());
}

void ScriptWatchdog::setMemoryAllowance(long long bytes) {
    // (what the process holds free is given back first: the resident memory the trigger counts from is memory in use)
    returnFreeMemory();
    _memoryAllowance = bytes > 0 ? bytes : kDefaultMemoryAllowance;
    // The bound an allowance above what the scripts hold now, and its cap: what the machine can hold, half its memory
    // and an eighth of the address space the process may take, of which the engine reserves much more than it uses.
    const long long scriptsNow = scriptBytes();
    long long machine = static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) / 2;
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
        machine = std::min(machine, static_cast<long long>(space.rlim_cur / 8));
    _memoryBound = scriptsNow > 0 ? scriptsNow + _memoryAllowance.load() : 0;
    _heldAfterStop = 0;
    _heldByPlugins.clear();
    _memoryCap = std::max(_memoryBound.load(), machine);
    setMemoryTrigger(scriptsNow);
}

bool ScriptWatchdog::isOverMemoryBound() {
    // (what is garbage doesn't count; no started host holds nothing)
    if (getMemoryBound() <= 0 || scriptBytes() <= stopsPast()) return false;
    cocos2d::ScriptingCore::peekInstance()->garbageCollect();
    return scriptBytes() > stopsPast();
}

void ScriptWatchdog::install(JSContext* cx, JS::Handle<JSObject*> /*global*/) {
    JS_AddInterruptCallback(cx, &ScriptWatchdog::onInterrupt);
    JS_AddFinalizeCallback(cx, [](JS::GCContext*, JSFinalizeStatus status, void*) {
        if (status == JSFINALIZE_COLLECTION_END) getInstance().collected();
    }, nullptr);
    // (the held-back jobs run for a part of the limit: runHeldBackJobs)
    if (cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance())
        core->setJobsGoOnTest(&ScriptWatchdog::jobsGoOn);
}

ScriptWatchdog::~ScriptWatchdog() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _changed.notify_all();
    if (_thread.joinable()) _thread.join();
}

std::string ScriptWatchdog::stopLine(const ScriptName& what, const std::string& note) const {
    char why[160];
    if (_stop == Stop::Memory)
        std::snprintf(why, sizeof why, "ran out of memory (the scripts went past %lld MB)", getMemoryBound() >> 20);
    else if (_stop == Stop::WallTime || _stop == Stop::Clock)
        std::snprintf(why, sizeof why, "was still running after %.1f s on the clock", _wallTimeLimit.load());
    else if (_stop == Stop::Ending)
        std::snprintf(why, sizeof why, "was still running when the player was asked to end");
    else
        std::snprintf(why, sizeof why, "ran longer than %.1f s",
                      (_stop == Stop::Backstop ? kBackstop : 1.0) * _timeLimit.load());
    return "The script in " + what.str() + " " + why + " and was stopped" +
           (note.empty() ? std::string(".") : "; " + note + ".");
}

void ScriptWatchdog::clearStop() {
    _stop = Stop::None;
    _stopAccount = kOwnAccount;
    _ended = false;
    _endedOthers = false;
    _jobsHeld = false;
    _backstopped = false;
}

void ScriptWatchdog::arm(JSContext* cx, const ScriptName& what) {
    clearStop();
    _lookTaken.store(false, std::memory_order_relaxed);
    _lookWork.store(0.0, std::memory_order_relaxed);
    _beganBeforeEnd.store(!cocos2d::Director::isEndRequestedFromSignal(), std::memory_order_relaxed);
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

void ScriptWatchdog::want(unsigned call, Stop why, bool taken) {
    // (taken up: no longer wanted, unless the thread found another limit passed meanwhile, the backstop say)
    unsigned long long wanted = (static_cast<unsigned long long>(call) << 8) | static_cast<unsigned long long>(why);
    if (!taken) _want = wanted;
    else _want.compare_exchange_strong(wanted, wanted & ~0xffull);
}

void ScriptWatchdog::disarm() {
    // (the thread uses the call's name and context only while it marks them used and finds the call running: once it
    // is seen ended, they are the caller's again)
    _inCall.store(false);
    while (_using.load()) std::this_thread::yield();
    _announced.store(false, std::memory_order_relaxed);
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

int ScriptWatchdog::ownerNow(JSContext* cx, int innermost) {
    // (code a stop took out, or the keeper returning from it, is the call of the plugin whose code reached it, as
    // anything beneath that call; else nobody's, never the call's own code's)
    const bool inCodeTakenOut = innermost == kKeeperAccount || isPluginTakenOut(innermost);
    // The outermost frame running now that is a plugin's (not taken out).
    int key = 0;
    const bool read = eachFrame(cx, [&](const std::string& source, uint32_t, uint32_t, bool queued) {
        if (const int plugin = queued ? 0 : pluginKeyOfSource(source, innermost)) key = plugin;
        return !queued;
    });
    return read && !(inCodeTakenOut && key == 0) ? std::max(key, kOwnAccount) : kNobody;
}

void ScriptWatchdog::stop(int account, Stop why) {
    _stop = why;
    _stopAccount = account;
    _lookTaken = true;
    // The promise jobs queued (behind the one running now) wait until the stopped plugin's code is kept out, and then
    // run in their order (runGuarded), or in the next frames.
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (core) {
        core->holdBackQueuedJobs();
        _jobsHeld = true;
    }
}

void ScriptWatchdog::stopAtBackstop(Stop why) {
    // (a native plugin's own code, and the host's own work with no checks (a compile), are the call's own: its key is
    // refused; else nobody is named, as at the player's end)
    if (why != Stop::Ending && (_ownIsNative || cocos2d::ScriptingCore::isHostCheck()))
        stop(kOwnAccount, why == Stop::Backstop ? Stop::Time : why);
    else
        stop(kNobody, why);
}

bool ScriptWatchdog::endsNow(JSContext* cx, bool here) {
    // Every check of the rest of the call looks again (but after a memory stop made in others' code, which runs on at
    // its pace): the stopped plugin's code may be reached again (its jobs queued behind the one stopped, say).
    if (here || _backstopped || _stop != Stop::Memory) JS_RequestInterruptCallback(cx);
    const int account = innermostAccount(cx);
    // (the keeper returns from the code it keeps out at once: it is never ended, which would end that code's caller)
    const bool ends = account != kKeeperAccount &&
                      (here || _backstopped || _stopAccount <= kOwnAccount || account == _stopAccount ||
                       isPluginTakenOut(account));
    if (!ends) return false;
    // What the end cuts short: the stopped plugin's own code alone (a promise job of its own), or the others' code
    // beneath it too (the manager's call, the plugins it would update next, a job of another's that called it).
    if (!_endedOthers) {
        if (_stopAccount <= kOwnAccount || _backstopped) {
            _endedOthers = true;
        } else {
            // (every frame, however deep the plugin's own go; a stack that can't be read may hold others')
            const int stopped = _stopAccount;
            bool others = false;
            const bool read = eachFrame(cx, [&](const std::string& source, uint32_t, uint32_t, bool queued) {
                others = !queued && !isPluginSource(stopped, source);
                return !queued && !others;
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
    unsigned seen = _calls.load() - 1; // the calls begun at the last tick
    bool timing = false;
    double processorFrom = 0.0;  // the main thread's processor time at the call's start
    double lookedFrom = 0.0;     // and at the last request for a look past the limit (the start: none yet)
    double workBefore = 0.0;     // the looks' own work in the call until that request
    unsigned asks = 0;           // the looks past the time limit asked in the call
    double lastProcessor = 0.0;  // and at the last reading
    bool ending = false;         // the backstop or the clock's limit asked for the call's end
    std::chrono::steady_clock::time_point wallFrom;
    std::chrono::steady_clock::time_point lookedAt; // the last look past the time limit asked (the call's start: none)
    std::chrono::steady_clock::time_point askedAt;  // the last look of any kind asked (the same)
    std::chrono::steady_clock::time_point endAskedAt;
    while (!_quit) {
        const double limit = _timeLimit.load();
        // The wait until the next tick: a period, or less when the next look or the backstop is due sooner (the main
        // thread's processor time grows no faster than the clock, so that the tick comes no later than that).
        std::chrono::duration<double> wait = period(limit);
        if (timing && !ending && _inCall.load() && _calls.load() == timed) {
            // (no backstop before the second look, nor while a look asked is not taken up: a period then)
            const double backstop = processorFrom + kBackstop * limit;
            const double next = lookedFrom + (_lookWork.load() - workBefore) + limit;
            const double due = wantedIn(timed) == Stop::None ? (asks < 2 ? next : std::min(backstop, next))
                               : _lookTaken.load()           ? backstop
                                                             : lastProcessor + limit;
            wait = std::max(std::chrono::duration<double>(0.001),
                            std::min(wait, std::chrono::duration<double>(due - lastProcessor)));
        }
        if (!_inCall.load() && _calls.load() == seen) {
            // Asleep until the next call once a tick has gone by with none begun (a game's frames keep it awake, so
            // that their calls needn't wake it): nothing is read.
            timing = false;
            _sleeping = true;
            _changed.wait(lock, [&] { return _quit || _inCall.load(); });
            _sleeping = false;
        } else if (seen = _calls.load(); _changed.wait_for(lock, wait, [&] { return _quit; })) {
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
        const bool firstSight = !timing || call != timed;
        if (firstSight) {
            // A call begun since the last look: its time counts from here, and nothing sets it back.
            timing = true;
            timed = call;
            processorFrom = processor;
            _callFrom = processor;
            lookedFrom = processor;
            workBefore = _lookWork.load();
            asks = 0;
            wallFrom = now;
            lookedAt = now;
            askedAt = now;
            ending = false;
        }
        const Stop wanted = wantedIn(timed);
        // The clock's looks: one when half its limit has gone by since the last look was asked (or the call began),
        // so that the second comes at the limit at the earliest. Past the limit, a look still not taken up half a
        // limit after it was asked is stuck outside the scripts, in one native call: the call ends at the backstop.
        const std::chrono::duration<double> halfWall(_wallTimeLimit.load() / 2);
        Stop why = Stop::None;
        if (ending) {
            if (wanted == Stop::WallTime && !_lookTaken.load() && !_announced.load() && now - endAskedAt >= stuck) {
                // Past the clock's limit and still not back in a script: blocked, or busy in a native call. Said at
                // once, in the action log (the console is the main thread's): the game is frozen meanwhile.
                std::string name;
                _using.store(true);
                const ScriptName* what = _inCall.load() && _calls.load() == timed ? _what.load() : nullptr;
                if (what) name = what->str();
                _using.store(false);
                if (what && !_announced.exchange(true))
                    GameManager::actionLog(true,
                                           "The script in %s is still running after %.1f s on the clock, in a native"
                                           " call that can't be interrupted; the game is frozen until that call "
                                           "returns, and the script is then stopped.",
                                           name.c_str(), _wallTimeLimit.load());
            }
        } else if (_beganBeforeEnd.load() && cocos2d::Director::isEndRequestedFromSignal()) {
            why = Stop::Ending;
        } else if (wanted != Stop::None && now - askedAt >= halfWall &&
                   now - wallFrom >= std::chrono::duration<double>(_wallTimeLimit.load())) {
            why = Stop::WallTime;
        } else if (processor - processorFrom >= kBackstop * limit) {
            // (after the call's second look, however late this thread asked it, and after a look asked is taken up:
            // what lasted from one look to the next, a limit apart, is named as it is on a quiet machine)
            if (wanted == Stop::None ? asks >= 2 : _lookTaken.load())
                why = Stop::Backstop;
            else if (wanted == Stop::None && processor - lookedFrom - (_lookWork.load() - workBefore) >= limit)
                why = Stop::Time;
        } else if (wanted == Stop::None && now - lookedAt >= halfWall) {
            why = Stop::Clock;
        } else if (wanted == Stop::None) {
            // (a limit after the last request, the look's own work not counted: however long it takes, the next look
            // comes after a limit of the scripts' own time)
            if (processor - lookedFrom - (_lookWork.load() - workBefore) >= limit)
                why = Stop::Time;
            else if (isPastMemoryTrigger(false))
                why = Stop::Memory;
        }
        if (why != Stop::None) {
            // (the call's context lives while it runs, and it ends only once this is done)
            _using.store(true);
            bool asked = false;
            if (_inCall.load() && _calls.load() == timed) {
                if (why == Stop::WallTime || why == Stop::Backstop || why == Stop::Ending) {
                    ending = true;
                    _lookTaken = false;
                    endAskedAt = now;
                } else {
                    askedAt = now;
                    _lookTaken = false;
                    // (a look past the time limit, on either: the next on the processor comes a limit after it, on
                    // the clock half a limit)
                    if (why != Stop::Memory) {
                        ++asks;
                        lookedAt = now;
                        lookedFrom = processor;
                        _lookAsked = processor;
                        workBefore = _lookWork.load();
                    }
                }
                want(timed, why);
                JS_RequestInterruptCallback(_cx.load());
                asked = true;
            }
            _using.store(false);
            if (asked) ++_looksAsked;
        }
        lock.lock();
    }
}

bool ScriptWatchdog::onInterrupt(JSContext* cx) {
    ScriptWatchdog& watchdog = getInstance();
    if (!watchdog._inCall.load() || watchdog._settling) return true;
    const Stop want = watchdog.wantedIn(watchdog._calls.load(std::memory_order_relaxed));
    if ((want == Stop::WallTime || want == Stop::Backstop || want == Stop::Ending) && !watchdog._backstopped) {
        // The backstop: the call ends here and at every check after, whatever runs (a stop made before it included).
        watchdog._lookTaken = true;
        watchdog._backstopped = true;
        if (watchdog._stop == Stop::None) watchdog.stopAtBackstop(want);
        return !watchdog.endsNow(cx, true);
    }
    if (watchdog._stop != Stop::None) return !watchdog.endsNow(cx, false);
    const int innermost = innermostAccount(cx);
    if (want == Stop::Time || want == Stop::Clock)
        watchdog.lookPastTimeLimit(cx, innermost, want);
    else if (want == Stop::Memory)
        watchdog.lookPastMemoryBound();
    // (the call found past the time limit ends where it stands: the code running now is that call's, whoever's it is;
    // a memory stop that names a plugin ends that plugin's code alone)
    if (watchdog._stop != Stop::None) return !watchdog.endsNow(cx, want != Stop::Memory);
    return true;
}

double ScriptWatchdog::processorNow() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _clock ? _clock(_cpuClock) : threadProcessorSeconds(_cpuClock);
}

void ScriptWatchdog::lookPastTimeLimit(JSContext* cx, int innermost, Stop why) {
    const unsigned call = _calls.load(std::memory_order_relaxed);
    // (the looks' state is of this call, from its first)
    const bool first = _lookedCall != call;
    if (first) {
        _lookedCall = call;
        _looksInCall = 0;
        _lookedInJob = false;
        _jobTime.clear();
        _outermostFrom = 0.0;
    }
    ++_looksInCall;
    // The time since the last look belongs to the innermost call that was running at both looks, the same call: a
    // plugin's code names the plugin, the game's own code (or none: the entry's native loop) has its entry refused.
    // Between two looks that land in promise jobs and no call of both, the plugin whose jobs alone ran between them.
    const double lookFrom = processorNow();
    noteOutermostTime(lookFrom);
    std::string common;
    int owner = kNobody;
    setOutermostEntryHook(&ScriptWatchdog::outermostEntered);
    {
        KeepScriptException keep(cx);
        common = lookAtCalls();
        owner = ownerNow(cx, innermost);
    }
    const cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    const cocos2d::ScriptingCore::JobRun job = core ? core->runningJob() : cocos2d::ScriptingCore::JobRun();
    if (!first) {
        if (!common.empty()) {
            const int key = pluginKeyOfSource(common, innermost);
            _lookThatStopped = _looksInCall;
            stop(key > 0 ? key : kOwnAccount, why);
            return;
        }
        if (!job.runs && !_lookedInJob) {
            _lookThatStopped = _looksInCall;
            stop(kOwnAccount, why);
            return;
        }
        // (between two looks in jobs: the plugin whose jobs ran most of the time; jobs of no plugin's code, such as
        // bound natives, run on to the backstop)
        double total = 0.0;
        auto most = _jobTime.end();
        for (auto each = _jobTime.begin(); each != _jobTime.end(); ++each) {
            total += each->second;
            if (most == _jobTime.end() || each->second > most->second) most = each;
        }
        if (job.runs && _lookedInJob && most != _jobTime.end() && most->first > 0 && 2 * most->second > total) {
            _lookThatStopped = _looksInCall;
            stop(most->first, why);
            return;
        }
    }
    // A look taken up past the backstop is the call's last, the backstop ends the call here, if it was asked before it
    // (the call was in work with no checks: a native call), or at the host's check after a compile, or is the second.
    const double backstop = _callFrom + kBackstop * _timeLimit;
    if (lookFrom >= backstop && (_looksInCall >= 2 || _lookAsked < backstop || cocos2d::ScriptingCore::isHostCheck())) {
        _backstopped = true;
        want(call, why, true);
        return stopAtBackstop(Stop::Backstop);
    }
    _lookedInJob = job.runs;
    _jobTime.clear();
    _outermostAccount = std::max(owner, kOwnAccount);
    // (the look's own work is nobody's: the scripts' time counts again from here)
    _outermostFrom = processorNow();
    _lookWork = _lookWork.load() + (_outermostFrom - lookFrom);
    want(call, why, true);
}

void ScriptWatchdog::noteOutermostTime(double now) {
    if (_outermostFrom > 0.0) _jobTime[_outermostAccount] += now - _outermostFrom;
    _outermostFrom = now;
}

void ScriptWatchdog::outermostEntered(const std::string& source) {
    ScriptWatchdog& watchdog = getInstance();
    if (!watchdog._inCall.load(std::memory_order_relaxed) || watchdog._lookedCall != watchdog._calls.load()) return;
    watchdog.noteOutermostTime(watchdog.processorNow());
    const int key = pluginKeyOfSource(source);
    watchdog._outermostAccount = key > 0 ? key : kOwnAccount;
}

void ScriptWatchdog::lookPastMemoryBound() {
    const unsigned call = _calls.load(std::memory_order_relaxed);
    if (isOverMemoryBound()) return stop(leaker(), Stop::Memory);
    // (the resident memory grew by what is not the scripts': they are measured again once it has grown by what they
    // may still take)
    setMemoryTrigger(scriptBytes());
    want(call, Stop::Memory, true);
}

int ScriptWatchdog::leaker() {
    // (the plugin that holds the most of what is alive, script/JsPluginGlue.h, more than at the last memory stop: at
    // the cap, where the stops come an eighth of the allowance apart, a leak begun since is named as one from the start)
    const long long least = std::min(_memoryAllowance.load() / 4, (stopsPast() - _heldAfterStop) / 2);
    std::pair<int, long long> most{kNobody, least - 1};
    const std::map<int, long long> held = bytesHeldByPlugins();
    for (const auto& [key, bytes] : held)
        if (bytes - _heldByPlugins[key] > most.second) most = {key, bytes - _heldByPlugins[key]};
    _heldByPlugins = held;
    return most.first;
}

void ScriptWatchdog::giveBackMemory(bool outOfMemory, bool unnamed) {
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (core && core->isStarted()) core->garbageCollect();
    returnFreeMemory();
    const long long now = scriptBytes();
    // What is still held past the bound is not the stopped script's, and a stop that named nobody gave back nothing for
    // sure: the bound moves an allowance above it, so that every call is not stopped for it, and no further than the cap.
    const long long bound = getMemoryBound();
    if (outOfMemory && bound > 0 && (now > bound || unnamed))
        _memoryBound = std::min(std::max(now, bound) + _memoryAllowance.load(), _memoryCap);
    if (outOfMemory) _heldAfterStop = now;
    setMemoryTrigger(now);
}

void ScriptWatchdog::reportStop(const ScriptName& where, const ScriptName& key) {
    // A plugin's call past the limit: the plugin is taken out. The call's own code: its key is refused. Nobody named
    // (the backstop, memory no plugin's call was seen growing): nothing is taken out or refused.
    const bool nobody = _stopAccount == kNobody;
    if (_stop == Stop::Ending) {
        // (nothing is taken out, refused or collected: the player ends)
        logGuardLine(stopLine(where, std::string()));
        return;
    }
    bool keptOut = false;
    std::string note = _stopAccount > 0 ? takeOutPluginOnStack(_stopAccount, {}, &keptOut) : std::string();
    const bool pluginTakenOut = !note.empty();
    const bool again = nobody && !key.empty() && !_unnamed.insert(key.str()).second;
    if (again) {
        // (the same bug again, however many calls apart: no bug is backstopped frame after frame, nor every other)
        refuse(key.str());
        note = "it was stopped so before with nobody to name, so it does not run again until the next start";
        if (key.str() == "Rimo.plugins.updatePlugins") note += " (the game plays on without its plugins)";
    } else if (nobody) {
        note = _stop == Stop::Memory ? "no plugin holds enough of what its code allocated, so nothing is taken out"
                                     : "no plugin's own call can be named for it (it went by in native work, in code"
                                       " taken out, or in many calls), so nothing is taken out";
    } else if (!pluginTakenOut && !key.empty()) {
        refuse(key.str());
        note = "it does not run again until the next start";
    } else if (pluginTakenOut && !keptOut && !key.empty()) {
        // The plugin can't be kept out alone: the call that reaches it stays out.
        refuse(key.str());
        note += "; its code can't be kept out, so " + where.str() + " does not run again until then";
    }
    std::string line = stopLine(where, note);
    // What the stop cost the rest of the call (the plugins updated after the stopped one, say).
    if ((pluginTakenOut || nobody) && _endedOthers) line += " What was left of the call was skipped this once.";
    // (a line of the watching thread may have said the call was stuck; this one says what was stopped, before the
    // plugin's data is dropped)
    logGuardLine(line);
    if (pluginTakenOut) dropDataOfPluginsTakenOut();
    giveBackMemory(_stop == Stop::Memory, nobody);
}

bool runGuarded(const ScriptName& where, const ScriptName& key, GuardedBody body, bool* stopped, bool nativeOwn,
                bool everyFrame) {
    if (stopped) *stopped = false;
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (!core || !core->isStarted()) return false;
    ScriptWatchdog& watchdog = ScriptWatchdog::getInstance();
    // (the jobs a stop held back that an earlier frame had no time for run before the frame's call, refused or not)
    if (everyFrame && watchdog._jobsLeftIn && watchdog._depth == 0) watchdog.runJobsLeft(core, false);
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
    watchdog.arm(cx, where);
    watchdog._ownIsNative = nativeOwn;
    ++watchdog._depth;
    const bool ok = body(core, cx);
    --watchdog._depth;
    // (a call within its limits, with nothing of the guard's to do after it, is done)
    const unsigned armed = watchdog._calls.load(std::memory_order_relaxed);
    if (watchdog._stop == ScriptWatchdog::Stop::None && watchdog.wantedIn(armed) == ScriptWatchdog::Stop::None &&
        watchdog._lookedCall != armed && !arePluginsWaitingToBeKeptOut()) {
        watchdog.disarm();
        return ok;
    }
    // From here on the guard's own work: an exception the call left pending stays the script's.
    const auto hostAlive = [core, cx] {
        return cocos2d::ScriptingCore::peekInstance() == core && core->isStarted() && core->getGlobalContext() == cx;
    };
    std::optional<KeepScriptException> keep;
    if (hostAlive() && JS_IsExceptionPending(cx)) keep.emplace(cx);
    bool anyStop = false;
    for (;;) {
        if (watchdog._stop == ScriptWatchdog::Stop::None) {
            // A limit the thread found passed that no look took up: the call ended in code with no checks (a native
            // call, say). The backstop's and the clock's end it now, naming nobody, as does the backstop that waited for
            // a look; a native plugin's own call past the time limit is its own; memory past the bound names nobody.
            using Stop = ScriptWatchdog::Stop;
            const auto want = watchdog.wantedIn(armed);
            if (want == Stop::WallTime || want == Stop::Backstop || want == Stop::Ending) {
                watchdog.stopAtBackstop(want);
            } else if (want == Stop::Time && watchdog._ownIsNative) {
                watchdog.stop(ScriptWatchdog::kOwnAccount, want);
            } else if (want == ScriptWatchdog::Stop::Memory && hostAlive()) {
                watchdog.lookPastMemoryBound();
            } else if ((want != Stop::None || watchdog._lookedCall == armed) && !anyStop &&
                       watchdog.processorNow() - watchdog._callFrom >= ScriptWatchdog::kBackstop * watchdog._timeLimit) {
                watchdog.stopAtBackstop(Stop::Backstop);
            }
            watchdog.want(armed, want, true);
        }
        if (watchdog._stop == ScriptWatchdog::Stop::None) break;
        const bool ending = watchdog._stop == ScriptWatchdog::Stop::Backstop ||
                            watchdog._stop == ScriptWatchdog::Stop::WallTime ||
                            watchdog._stop == ScriptWatchdog::Stop::Ending || watchdog._backstopped;
        watchdog._settling = true;
        // (the backstop reached while the jobs held back at this call's stop ran ends them, with no line of its own:
        // the call has had its line, and the rest run in the next frames; a later frame's run of them is a call of its
        // own, with its line)
        if (!(ending && anyStop)) watchdog.reportStop(where, key);
        anyStop = true;
        // (a native plugin's own code has returned by now: what this call runs from here on, the jobs held back, is
        // scripts' code, and a limit reached in it is theirs, never one more stop of the native plugin)
        watchdog._ownIsNative = false;
        const bool held = watchdog._jobsHeld;
        // (a look the stopped call still wanted is taken up; the backstop or the clock's limit asked meanwhile, while
        // the stop's own work ran, ends the call here: the thread asks for them once a call)
        const unsigned call = watchdog._calls.load(std::memory_order_relaxed);
        const auto pending = watchdog.wantedIn(call);
        const bool pastBackstop = ending || pending == ScriptWatchdog::Stop::Backstop ||
                                  pending == ScriptWatchdog::Stop::WallTime || pending == ScriptWatchdog::Stop::Ending;
        if (!pastBackstop) watchdog.want(call, pending, true);
        watchdog.clearStop();
        watchdog._settling = false;
        if (!held || !hostAlive()) break;
        // The promise jobs the stop held back run now, the stopped plugin's code kept out, as part of this call (its
        // backstop counts them); past the backstop, in the next frames.
        if (pastBackstop || !watchdog.runHeldBackJobs(core, true)) {
            watchdog._jobsLeftIn = core;
            if (pastBackstop) break;
        }
    }
    if (stopped && anyStop) *stopped = true;
    // The guard's own work: the calls the looks walked are watched no more, and the plugins taken out while scripts
    // were on the stack are kept out now that it is off it.
    watchdog._settling = true;
    if (watchdog._lookedCall == watchdog._calls.load(std::memory_order_relaxed)) forgetLookedCalls();
    if (arePluginsWaitingToBeKeptOut()) keepOutPluginsTakenOutLater();
    watchdog.disarm();
    return anyStop ? false : ok;
}

bool ScriptWatchdog::jobsGoOn() {
    // The jobs held back at a stop run for a part of the limit, the time looked at before each of them (not at the
    // script's checks, which would begin a regular expression being matched again at each): the rest wait, in their
    // order, for the next frame.
    ScriptWatchdog& watchdog = getInstance();
    if (watchdog._jobsUntil <= 0.0 || watchdog.processorNow() < watchdog._jobsUntil) return true;
    watchdog._jobsUntil = 0.0;
    watchdog._jobsCut = true;
    return false;
}

bool ScriptWatchdog::runHeldBackJobs(cocos2d::ScriptingCore* core, bool afterStop) {
    // (a queue that grew without end until its plugin's stop holds more jobs than the call has time for, in the
    // engine's order, the taken-out plugin's code they call returning at once: once an eighth of the limit is spent, or
    // the stopped call comes near its backstop, the rest waits, held back in its order, for the next frames)
    _jobsCut = false;
    const double limit = _timeLimit.load();
    _jobsUntil = processorNow() + limit / 8;
    if (afterStop) _jobsUntil = std::min(_jobsUntil, _callFrom.load() + (kBackstop - 0.125) * limit);
    ++_depth;
    core->runQueuedJobs();
    --_depth;
    _jobsUntil = 0.0;
    const bool all = !_jobsCut;
    _jobsCut = false;
    if (!all) core->holdBackQueuedJobs();
    return all;
}

void ScriptWatchdog::runJobsLeft(cocos2d::ScriptingCore* core, bool all) {
    // (jobs of a host gone since are gone with it)
    const bool same = core == _jobsLeftIn && core->isStarted();
    _jobsLeftIn = nullptr;
    if (!same) return;
    runGuarded("the promise jobs", "", [this, all](cocos2d::ScriptingCore* jobsCore, JSContext*) {
        if (all)
            jobsCore->runQueuedJobs();
        else if (!runHeldBackJobs(jobsCore, false))
            _jobsLeftIn = jobsCore;
        return true;
    }, nullptr, false, false);
}

void ScriptWatchdog::finishHeldBackJobs() {
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    // (the run ends at its backstop, and what is still left then goes with the game's scripts, so that the
    // next start neither waits for it nor runs it)
    if (core && _jobsLeftIn == core) runJobsLeft(core, true);
    if (core && _jobsLeftIn == core) {
        _jobsLeftIn = nullptr;
        core->dropQueuedJobs();
    }
}

bool runGuardedScript(const ScriptName& where, const ScriptName& key, GuardedBody body, bool* stopped) {
    return runGuarded(where, key, body, stopped, false, false);
}

bool runGuardedFrameScript(const ScriptName& where, const ScriptName& key, GuardedBody body) {
    return runGuarded(where, key, body, nullptr, false, true);
}

bool runGuardedNativeCall(const ScriptName& where, const ScriptName& key, bool /*everyFrame*/, GuardedBody body) {
    return runGuarded(where, key, body, nullptr, true, false);
}

} // namespace rimo
