// A limit on the calls into the project's scripts and plugins, so that a bug that would hang or crash the game (an
// endless loop, an endless chain of promise jobs, memory that grows without end) can't, whatever code it calls; not a
// wall between the plugins, which are the game's own code in one global. Until a limit is passed nothing of the
// scripts' is wrapped, replaced or routed, and the engine is asked nothing: a call costs the main thread a dozen
// stores and a count (and a wake of the watching thread, were it asleep), and reads no clock.
//
// A watching thread reads the main thread's processor clock (not the clock on the wall: a busy machine must not stop
// a script) every 50 ms while a call runs (an eighth of the limit under 0.4 s, sooner when a look or the backstop is
// due sooner), and the process's resident memory; it sleeps once a tick of its own has gone by with no call begun.
//
// The blame. Past the limit (setTimeLimit: 2 s) the thread asks the engine to look in (the interrupt callback), again
// a limit of the scripts' own time after each look was asked (the looks' own work not counted). At a look, the time
// since the last look belongs to the innermost call running at both, the same call (the engine's debugger tells it
// from a new call of the same function, or a generator or an async function of it resumed again): a plugin's code
// (what its file made, the WebAssembly it compiled included) names the plugin, which is stopped and taken out
// (script/JsPluginGlue.h); the game's own code (a condition, a command, the manager's loop), or none (the entry's own
// loop of native calls), has the call's key refused until the next project start. Between two looks that land in
// promise jobs, a job is the plugin's whose code it runs (the handler, the async function it resumes), whoever
// queued it, and the plugin whose jobs ran most of that time is named. The same on the clock (setWallTimeLimit: 60 s)
// for a call that waits rather than works: its looks come half that limit apart. Nothing depends on when a look comes
// or how long a native call took, so the verdict is the same on a quiet and a busy machine.
//
// The backstop. A call that has spent 2.5 times the limit, or that is past the clock's limit with a look asked half
// that limit before still not taken up (stuck in one native call), is ended where it stands at its next check, naming
// nobody, though never before the call's second look, nor while a look asked is not taken up (a late look moves it, not
// the verdict). Nothing resets its count, the held-back jobs and the stop's own work included. An entry ended so again
// before the next start is refused. The player asked to end (SIGTERM, SIGINT) ends a running call so, with its line.
//
// Memory: what the scripts hold may grow by an allowance (768 MB) from what they held at the project's start; they
// are measured only once the resident memory has grown by what they may still take (or the address space has, at a
// collection of the engine's within a call).
// Past half of it, the engine notes where every object is allocated. Past the bound, garbage collected, the plugin
// that holds the most more than at the last memory stop (script/JsPluginGlue.h: what its object reaches, but what its
// code was not on the stack of; a quarter of the allowance, half a stop's step at the cap) is taken out, whatever runs
// then, its code alone ended; else the call ends naming nobody, the bound moves an allowance up, never past what the
// machine can hold, and the key's next memory stop refuses it. After a memory stop none comes until the scripts hold
// an eighth of the allowance more.
//
// A take-out runs no script: its line (the console and the action log file) is written first, and the plugin's data
// is dropped without a getter or a proxy's trap. Its code is ended at every check for the rest of the call; the jobs
// queued then run once it is kept out, in the engine's order (its own code returning at once), an eighth of the limit
// a frame.
//
// runGuardedScript is the one way in for everything the game's data or a key makes the script engine run. The install
// is a binding module of the host (ScriptingCore::addRegisterCallback).
#pragma once

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "system/FunctionRef.h"
#include "system/ScriptName.h"

struct JSContext;
class JSObject;
namespace JS {
template <typename T> class Handle;
} // namespace JS
namespace cocos2d {
class ScriptingCore;
} // namespace cocos2d

namespace rimo {

// What a guarded call runs, with the started script host and its context.
using GuardedBody = FunctionRef<bool(cocos2d::ScriptingCore* core, JSContext* cx)>;

// Enters the script engine under the limits: runs body with the started script host and its context.
// `where` names the call in the log line of a stop; `key` (may be empty) names the script: a key whose script
// was stopped for running too long is refused (body not called) until the next project start. False when no
// script host runs, when refused, or what body returned. *stopped (when given) tells whether the call was
// stopped (or refused) for running too long.
bool runGuardedScript(const ScriptName& where, const ScriptName& key, GuardedBody body, bool* stopped = nullptr);
// The same for a call made every frame (the plugins' update).
bool runGuardedFrameScript(const ScriptName& where, const ScriptName& key, GuardedBody body);
// The same for a call into a native plugin's own code, where no look can come: a limit it passes stops it once it
// returns, as its own.
bool runGuardedNativeCall(const ScriptName& where, const ScriptName& key, bool everyFrame, GuardedBody body);

class ScriptWatchdog {
public:
    // The limit of one call, in seconds of the main thread's processor time.
    static constexpr double kDefaultTimeLimit = 2.0;
    // The limit of one call in seconds on the clock, for a call blocked in a native function.
    static constexpr double kDefaultWallTimeLimit = 60.0;
    // What the scripts may add to what they hold, in bytes.
    static constexpr long long kDefaultMemoryAllowance = 768ll << 20;
    // How often the watching thread looks at a running call.
    static constexpr std::chrono::milliseconds kPeriod{50};
    // What the scripts hold, in bytes: the script engine's heap and what it allocated (0 without a started
    // script host). Main thread.
    static long long scriptBytes();
    // The same, read in the host's global realm with no exception pending.
    static long long heldBytes(JSContext* cx);
    // The process's resident memory, or (resident false) the address space it takes, in bytes (any thread).
    static long long residentBytes(bool resident = true);
    // The processor time a thread has spent, in seconds, as the watchdog reads it (on the watching thread). Tests
    // drive it; it must not wait for the watchdog.
    using ProcessorClock = std::function<double(clockid_t thread)>;
    // Empty: the thread's own processor clock (threadProcessorSeconds).
    void setProcessorClock(ProcessorClock clock);
    static double threadProcessorSeconds(clockid_t thread);

    static ScriptWatchdog& getInstance() {
        static ScriptWatchdog watchdog;
        return watchdog;
    }
    // Installs the interrupt callback on a new context.
    static void install(JSContext* cx, JS::Handle<JSObject*> global);

    ~ScriptWatchdog();
    void setTimeLimit(double seconds) { _timeLimit = seconds > 0.0 ? seconds : kDefaultTimeLimit; }
    double getTimeLimit() const { return _timeLimit.load(); }
    void setWallTimeLimit(double seconds) { _wallTimeLimit = seconds > 0.0 ? seconds : kDefaultWallTimeLimit; }
    // The bound becomes the memory now plus the allowance (at every start of the project's scripts).
    void setMemoryBaseline() { setMemoryAllowance(_memoryAllowance.load()); }
    void setMemoryAllowance(long long bytes);
    long long getMemoryBound() const { return _memoryBound.load(); }
    // Past the bound even after a full garbage collection (main thread, outside any script).
    bool isOverMemoryBound();
    // How often the watching thread has read the main thread's processor clock, and how often it asked the engine
    // to look in (for the tests: neither while no call runs, nor the second while a call is within its limits).
    unsigned long clockReadings() const { return _clockReadings.load(); }
    unsigned long looksAsked() const { return _looksAsked.load(); }
    // Which look past the time limit, counted in its call from the first, made the last stop a look made since the
    // project's start (0: none).
    unsigned lookThatStopped() const { return _lookThatStopped; }

    // Keys of scripts stopped for running too long; refused by runGuardedScript until forgotten.
    bool isRefused(const std::string& key) const { return _refused.count(key) > 0; }
    void refuse(const std::string& key) { _refused.insert(key); }
    // At every project start: every script may run again.
    void forgetRefused() {
        _refused.clear();
        _unnamed.clear();
        _lookThatStopped = 0;
    }
    // Before the project's scripts are taken down: the promise jobs a stop held back that no frame has had time for
    // yet run now, in their order, watched as a call: one backstop at most, and what is still left then is dropped.
    void finishHeldBackJobs();

private:
    friend bool runGuarded(const ScriptName&, const ScriptName&, GuardedBody, bool*, bool, bool);
    // Why a call was stopped (or is to be looked into). Ending: the player was asked to end (a stop signal) while the
    // call ran. Clock: a look on the clock, past half its limit (stopped at it: on the clock's limit).
    enum class Stop : int { None, Time, Memory, WallTime, Backstop, Ending, Clock };
    // The call's own code (the manager's, the game's): a plugin's is its record's key, above 0.
    static constexpr int kOwnAccount = 0;
    // The keeper's code (script/ScriptKeepOut.h), returning from code kept out: never ended.
    static constexpr int kKeeperAccount = -1;
    // Nobody: time gone by in native work, or in code a stop took out.
    static constexpr int kNobody = -2;
    // The backstop, in limits.
    static constexpr double kBackstop = 2.5;
    // How often the thread reads the clocks of a running call: kPeriod, an eighth of the limit under a limit of 0.4 s.
    static std::chrono::duration<double> period(double limit) {
        return std::chrono::duration<double>(
            std::max(0.001, std::min(std::chrono::duration<double>(kPeriod).count(), limit / 8)));
    }
    // The call a look found owning the time: a plugin's (its key), the call's own code's, or nobody's.
    static int ownerNow(JSContext* cx, int innermost);
    ScriptWatchdog() = default;
    // A call begins and ends (main thread): the watching thread sees them.
    void arm(JSContext* cx, const ScriptName& what);
    // No stop made in the call (yet).
    void clearStop();
    void disarm();
    // The account whose code is innermost on the stack.
    static int innermostAccount(JSContext* cx);
    void stop(int account, Stop why);
    // The stop at the backstop or the clock's limit.
    void stopAtBackstop(Stop why);
    // Whether the script running now, in a stopped call, is ended: any code where the stop is made (`here`), past
    // the backstop, or when the call's own was stopped or nobody named; else the stopped plugin's code.
    bool endsNow(JSContext* cx, bool here);
    // The line of the stop just made, for the call named `what`.
    std::string stopLine(const ScriptName& what, const std::string& note) const;
    // What a stop made takes out or refuses, and the line that says it (main thread, the call's code off the stack).
    void reportStop(const ScriptName& where, const ScriptName& key);
    // After a stop: what the stopped script held is collected, and the memory given back to the system.
    void giveBackMemory(bool outOfMemory, bool unnamed);
    // The resident memory and address space past which the scripts are measured: now, plus what they may still take.
    void setMemoryTrigger(long long scriptsNow);
    // What the scripts are stopped past: the bound, and (at the cap) an eighth of the allowance more than they held
    // after the last memory stop, so that no call is stopped for what another left held.
    long long stopsPast() const { return std::max(_memoryBound.load(), _heldAfterStop + _memoryAllowance.load() / 8); }
    bool isPastMemoryTrigger(bool orSpace) const;
    // A collection of the engine's ended (main thread): the memory and the address space are compared with their
    // triggers.
    void collected();
    // The limit the thread found passed in the call (by its count), or None.
    Stop wantedIn(unsigned call) const;
    void want(unsigned call, Stop why, bool taken = false);
    void watch();
    static bool onInterrupt(JSContext* cx);
    // The main thread's processor time, as the watchdog reads it (main thread).
    double processorNow();
    // A look past the time limit (why: Time) or on the clock (Clock), and the stop it makes.
    void lookPastTimeLimit(JSContext* cx, int innermost, Stop why);
    // Past the bound, what is garbage collected: the plugin whose code allocated most of what is alive is stopped.
    void lookPastMemoryBound();
    int leaker();
    // The time since the last outermost call entered goes to its account; an outermost call is entered (a job).
    void noteOutermostTime(double now);
    static void outermostEntered(const std::string& source);
    // Runs the promise jobs queued, for a part of the limit at most, within the call that runs (the rest wait for the
    // next frames' calls); false when they had no time for all. After a stop in the call, short of its backstop.
    bool runHeldBackJobs(cocos2d::ScriptingCore* core, bool afterStop);
    // Whether the run of the held-back jobs goes on to the next job (asked by the host before each).
    static bool jobsGoOn();
    // The jobs a stop held back that an earlier call had no time for, run as a call of their own.
    void runJobsLeft(cocos2d::ScriptingCore* core, bool all);

    // Shared with the watching thread.
    std::atomic<unsigned> _calls{0};       // outermost calls begun
    std::atomic<bool> _inCall{false};      // one runs
    std::atomic<bool> _sleeping{true};     // the thread waits for the next call (or is not made yet)
    std::atomic<bool> _using{false};       // the thread uses the call's name and context (while it runs)
    // The limit the thread found passed, with the call it found it in: (call << 8) | Stop.
    std::atomic<unsigned long long> _want{0};
    std::atomic<bool> _lookTaken{false};   // the main thread took up the look
    std::atomic<JSContext*> _cx{nullptr};
    std::atomic<const ScriptName*> _what{nullptr}; // the outermost call's name, while it runs
    std::atomic<unsigned long> _clockReadings{0};
    std::atomic<unsigned long> _looksAsked{0};
    std::atomic<double> _timeLimit{kDefaultTimeLimit};
    std::atomic<double> _wallTimeLimit{kDefaultWallTimeLimit};
    std::atomic<long long> _memoryAllowance{kDefaultMemoryAllowance};
    std::atomic<long long> _memoryBound{0};   // 0: none yet
    long long _memoryCap = 0;                 // how far a stop may move the bound up (main thread)
    long long _heldAfterStop = 0;             // what the scripts held after the last memory stop (main thread)
    std::map<int, long long> _heldByPlugins;  // and what each plugin held at it
    std::atomic<long long> _memoryTrigger{0}; // the resident memory that has the scripts' measured; 0: none
    std::atomic<long long> _spaceTrigger{0};  // the same, of the address space (buffers never written grow only it)
    std::atomic<bool> _announced{false};      // the thread said the call is stuck past the clock's limit
    std::atomic<bool> _beganBeforeEnd{false}; // the call began before the player was asked to end
    // The main thread's processor time at the start of the call the thread times.
    std::atomic<double> _callFrom{0.0};
    // And when the last look past the time limit was asked.
    std::atomic<double> _lookAsked{0.0};
    // The processor time the looks past the limit that let the call go on took, their own work (not the scripts').
    std::atomic<double> _lookWork{0.0};

    // _mutex: the thread's waits and the clock it reads.
    std::mutex _mutex;
    std::condition_variable _changed;
    std::thread _thread;
    bool _quit = false;                           // under _mutex
    ProcessorClock _clock;                        // under _mutex
    clockid_t _cpuClock = CLOCK_THREAD_CPUTIME_ID; // the main thread's processor clock, set at its first call

    // Main thread only.
    int _depth = 0;
    bool _ownIsNative = false;  // the call's own code is a native plugin's: the time no script's code took is its own
    bool _settling = false;     // the stopped call has ended; what the host runs now is its own
    Stop _stop = Stop::None;    // why the call was stopped (None: it runs)
    int _stopAccount = kOwnAccount; // the account stopped (kNobody: none named)
    bool _ended = false;        // the stop ended some of the call's code
    bool _endedOthers = false;  // the code it ended had others' code beneath it (cut short with it)
    bool _jobsHeld = false;     // the stop held back the promise jobs queued
    bool _backstopped = false;  // the call passed the backstop: every check ends it
    // The looks of this call: the call they are of.
    unsigned _lookedCall = 0;
    unsigned _looksInCall = 0;     // the looks past the time limit taken in it
    unsigned _lookThatStopped = 0; // lookThatStopped()
    // Whether the last look landed in a promise job; the processor time since it of each account whose outermost
    // call (a job) ran, the account of the one running now and since when.
    bool _lookedInJob = false;
    std::map<int, double> _jobTime;
    int _outermostAccount = kOwnAccount;
    double _outermostFrom = 0.0;
    // The held-back jobs: the processor time at which their run stops for this call (0: no run), whether it was
    // stopped so, and the host whose queue still holds some of them (null: none).
    double _jobsUntil = 0.0;
    bool _jobsCut = false;
    cocos2d::ScriptingCore* _jobsLeftIn = nullptr;
    std::set<std::string> _refused;
    // Keys of calls ended naming nobody (the backstop, the clock's limit, the memory bound): ended so again before
    // the next start, they are refused.
    std::set<std::string> _unnamed;
};

} // namespace rimo
