// A time limit on the calls into the project's scripts and plugins, so that a script that never ends (an
// endless loop in a plugin's update, a condition, a tile's script) can't hang the game.
//
// The watchdog stays silent until a limit is passed: nothing of the scripts' is wrapped, replaced or routed, no
// script ever runs beneath the guard's own code, and while a call is within its limits the script engine is asked
// for nothing at all (a request to look in would disturb what runs then: a regular expression being matched starts
// again when the engine is asked to look in during its match). A call costs the main thread two stores
// and a count; it reads no clock.
//
// A watching thread times the calls. It sleeps while no call runs; the first call after it fell asleep wakes it.
// While a call runs it looks every 50 ms (an eighth of the limit under a limit of 0.4 s, and sooner when the call's
// time runs out sooner) at which call runs and, when it is the same one as at its last look,
// reads the main thread's processor clock on its own thread (and the process's resident memory). Processor time,
// not the clock: on a busy machine a script that needs a fraction of a second of work may take seconds to get it,
// and must not be stopped for that. The limits of one call:
// - 2 s of the main thread's processor time (setTimeLimit);
// - 60 s on the clock, for a call blocked in a native function (setWallTimeLimit);
// - the memory bound: what the scripts hold may grow by an allowance (768 MB) from what they held at the start of
//   the project's scripts. The thread reads only the process's resident memory, which holds the scripts' and much
//   else; when that has grown by what the scripts may still take, the engine is looked into and the scripts' own
//   memory measured (the engine's heap and what it allocated for strings, array elements and buffers). Memory the
//   rest of the game holds (a save being loaded, images) is not the scripts' and never counts.
//
// Only a call past a limit is looked into: the thread asks the engine to look (the interrupt callback, the one
// request that may come from another thread), and the look comes at the script's next check. The code running then
// is the plugin record's whose code runs innermost (the host marks each plugin file it compiles with the record's
// key, JS::SetScriptPrivate), however it was reached (a getter, a proxy, a frozen object, a bound or inherited
// function, an async function or generator, a promise job, a link condition or command); else the call's own code
// (the plugin manager's or the game's script). Past the time limit, the call is looked at every half of the limit
// (a look disturbs what runs then), and the code found running at two looks in a row is charged the time between
// them: the code charged the limit is stopped, so that a plugin is stopped only for time its own code spent, never
// for the time of the code that ran before it in the call. A look is taken again at every check for as long as a
// late look may take: the time between two checks is the code's that both found (nobody's when they found different
// code: the manager's loop and the next plugin's update, a culprit's loop and the function of another's it calls),
// and the look is the code's that has half of it. Native work between two checks finding the call's own code, or a
// plugin's code that another plugin's code called, is held against nobody. A call that has run three times the
// limit since it passed it without any code charged so is ended where it stands, with nobody named.
//
// A native function can't be looked into, and has no checks: a look asked while one runs comes once it has
// returned, late, and the code that made the call may have returned since: what runs then is not what spent the
// time, and nobody is charged for it. The call is timed afresh from there, once, and said to be slow (once per
// start); a call past the limit again, a look coming late again, is ended where it stands: a plugin's code found is
// charged only when the late look before found it too, else nobody is named and nothing taken out; the call's own
// code is never charged for native time (the manager's loop calls the plugins, whose code may have made the native
// calls). A call whose look never came (it ended in the native call) is left to end, or, past the limit a second
// time, ended with nobody named. The host's own work with no checks (a compile) and a native plugin's own code are
// the call's own: past the limit, the call's own code is stopped. Past the clock's limit a call is ended where it
// stands at its next check; one still blocked in a native call 200 ms later is named by the watching thread at
// once, in the action log, and ended when it returns.
//
// A stopped plugin's code is ended at every check for the rest of the call while the others' runs on: the stop costs
// the innocent at most the rest of that one call (the plugins updated after the stopped one miss that frame's
// update, and the line says so). When the outermost call ends, the stop is logged as one line (the console and the
// log file), and the plugin stopped is taken out (script/JsPluginGlue.h: its code is kept out from then on); a stop
// of the call's own code refuses the call's key until the next project start.
//
// There is no budget across frames: a plugin can be named only by looking into the running script, and a look
// disturbs what runs then; a game made slow by a plugin is slow, not hung, and the player can still leave it.
//
// runGuardedScript is the one way in for everything the game's data or a key makes the script engine run
// (commands, conditions, tile scripts, assign scripts, plugin calls, the developer script, the teardown). The
// install is a binding module of the host (ScriptingCore::addRegisterCallback).
#pragma once

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// Enters the script engine under the limits: runs body with the started script host and its context.
// `where` names the call in the log line of a stop; `key` (may be empty) names the script: a key whose script
// was stopped for running too long is refused (body not called) until the next project start. False when no
// script host runs, when refused, or what body returned. *stopped (when given) tells whether the call was
// stopped (or refused) for running too long.
bool runGuardedScript(const ScriptName& where, const ScriptName& key,
                      const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body,
                      bool* stopped = nullptr);
// The same for a call made every frame (the plugins' update).
bool runGuardedFrameScript(const ScriptName& where, const ScriptName& key,
                           const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body);
// The same for a call into a native plugin's own code, where no look can come: a limit it passes stops it once it
// returns, as its own.
bool runGuardedNativeCall(const ScriptName& where, const ScriptName& key, bool everyFrame,
                          const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body);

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
    // The process's resident memory, in bytes (any thread).
    static long long residentBytes();
    // The processor time a thread has spent, in seconds, as the watchdog reads it (on the watching thread). Tests
    // drive it; it must not wait for the watchdog.
    using ProcessorClock = std::function<double(clockid_t thread)>;
    // Empty: the thread's own processor clock (threadProcessorSeconds).
    void setProcessorClock(ProcessorClock clock);
    static double threadProcessorSeconds(clockid_t thread);

    static ScriptWatchdog& getInstance();
    // Installs the interrupt callback on a new context.
    static void install(JSContext* cx, JS::Handle<JSObject*> global);

    ~ScriptWatchdog();
    void setTimeLimit(double seconds);
    double getTimeLimit() const;
    void setWallTimeLimit(double seconds);
    // The bound becomes the memory now plus the allowance (at every start of the project's scripts).
    void setMemoryBaseline();
    void setMemoryAllowance(long long bytes);
    long long getMemoryBound() const;
    // Past the bound even after a full garbage collection (main thread, outside any script).
    bool isOverMemoryBound();
    // How often the watching thread has read the main thread's processor clock, and how often it asked the engine
    // to look in (for the tests: neither while no call runs, nor the second while a call is within its limits).
    unsigned long clockReadings() const { return _clockReadings.load(); }
    unsigned long looksAsked() const { return _looksAsked.load(); }

    // Keys of scripts stopped for running too long; refused by runGuardedScript until forgotten.
    bool isRefused(const std::string& key) const { return _refused.count(key) > 0; }
    void refuse(const std::string& key) { _refused.insert(key); }
    // At every project start: every script may run again (and a slow call is said again).
    void forgetRefused() {
        _refused.clear();
        _saidSlow.clear();
    }
    // Before the project's scripts are taken down: the promise jobs a stop held back that no frame has had time for
    // yet run now, all of them (the taken-out plugin's code they call still kept out), watched as a call.
    void finishHeldBackJobs();

private:
    friend bool runGuarded(const ScriptName&, const ScriptName&,
                           const std::function<bool(cocos2d::ScriptingCore*, JSContext*)>&, bool*, bool, bool);
    // Why a call was stopped (or is to be looked into).
    enum class Stop : int { None, Time, Memory, WallTime };
    // The account of the call's own code (the manager's, the game's): a plugin's is its record's key, above 0.
    static constexpr int kOwnAccount = 0;
    // The keeper's code (script/ScriptKeepOut.h), returning from code kept out: never ended.
    static constexpr int kKeeperAccount = -1;
    // No account: the checks around the native work a look came after found more than one account's code.
    static constexpr int kUnknownAccount = -2;
    // A look that comes more than this much of the main thread's processor time after it was asked comes late (a
    // sixteenth of the limit under a limit of 0.4 s).
    static constexpr double kLateLook = 0.025;
    static double lateLook(double limit) { return std::min(kLateLook, limit / 16); }
    // How often the thread looks at a running call: kPeriod, an eighth of the limit under a limit of 0.4 s.
    static std::chrono::duration<double> period(double limit) {
        return std::chrono::duration<double>(
            std::max(0.001, std::min(std::chrono::duration<double>(kPeriod).count(), limit / 8)));
    }
    ScriptWatchdog() = default;
    // A call begins and ends (main thread): the watching thread sees them.
    void arm(JSContext* cx, const ScriptName& what);
    void disarm();
    // The account whose code is innermost on the stack.
    static int innermostAccount(JSContext* cx);
    void stop(int account, Stop why);
    // Whether the script running now, in a stopped call, is ended (the stopped account's code, or any code when the
    // call's own was stopped).
    bool endsNow(JSContext* cx);
    // The line of the stop just made, for the call named `what`.
    std::string stopLine(const ScriptName& what, const std::string& note) const;
    // After a stop: what the stopped script held is collected, and the memory given back to the system.
    void giveBackMemory(bool outOfMemory);
    // The resident memory past which the scripts' own is measured: now, plus what they may still take.
    void setMemoryTrigger(long long scriptsNow);
    // The limit the thread found passed in the call (by its count), or None.
    Stop wantedIn(unsigned call) const;
    void want(unsigned call, Stop why);
    void watch();
    static bool onInterrupt(JSContext* cx);
    // The main thread's processor time, as the watchdog reads it (main thread).
    double processorNow();
    // A look past the time limit (main thread): the time since the last look is charged to the code found innermost
    // at both, and the code past the limit on its own is stopped; a look that came late (the time went by in code
    // with no checks: a native call) times the call afresh once, and ends it where it stands the second time.
    void lookPastTimeLimit(JSContext* cx, int account, bool wallTime);
    // The looks' state is of this call (reset at its first look).
    void beginLooks(unsigned call);
    // The line said once for each call left running past the limit in a native call (main thread).
    void saySlow(const ScriptName& what);
    // Runs the promise jobs held back at a plugin's stop, for a part of the limit at most: what is left of them (the
    // taken-out plugin's, each returning at once, and the others' behind them) runs in the next frames' calls.
    void runHeldBackJobs(cocos2d::ScriptingCore* core);
    // The queued promise jobs run, watched as a call of their own.
    static void runQueuedJobsWatched();

    // Shared with the watching thread.
    std::atomic<unsigned> _calls{0};       // outermost calls begun
    std::atomic<bool> _inCall{false};      // one runs
    std::atomic<bool> _sleeping{true};     // the thread waits for the next call (or is not made yet)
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
    std::atomic<long long> _memoryTrigger{0}; // the resident memory that has the scripts' measured; 0: none
    std::atomic<bool> _announced{false};      // the thread said the call is stuck past the clock's limit
    // The main thread's processor time right after the thread asked for a look (infinite until read): a look taken
    // long after it was asked comes after code that has no checks (a native call) and may have returned since.
    std::atomic<double> _askedAt{0.0};
    std::atomic<bool> _retime{false}; // the look found the time spent by code gone from the stack: time it afresh
    std::atomic<double> _retimeAt{0.0}; // the main thread's processor time to time it from
    std::atomic<bool> _sampling{false}; // the call is past its limit: the thread asks for a look at every tick
    std::atomic<bool> _wallAsked{false}; // the thread asked for a look for the clock's limit in this call

    // _mutex: the thread's waits, the clock it reads, and the call's name and context while the thread uses them
    // (a call ends only once the thread is done with them).
    std::mutex _mutex;
    std::condition_variable _changed;
    std::thread _thread;
    bool _quit = false;                           // under _mutex
    ProcessorClock _clock;                        // under _mutex
    clockid_t _cpuClock = CLOCK_THREAD_CPUTIME_ID; // the main thread's processor clock, set at its first call

    // Main thread only.
    int _depth = 0;
    bool _settling = false;     // the stopped call has ended; what the host runs now is its own
    Stop _stop = Stop::None;    // why the call was stopped (None: it runs)
    int _stopAccount = kOwnAccount; // the account stopped
    bool _ended = false;        // the stop ended some of the call's code
    bool _endedOthers = false;  // the code it ended had others' code beneath it (cut short with it)
    std::vector<std::string> _stoppedSources; // the script files on the stack at the stop
    int _stoppedScriptKey = 0;                // the innermost plugin key then
    bool _stoppedNobody = false; // the call was ended for native time nobody can be named for
    // The looks past the time limit in this call: whether it was timed afresh, the account found innermost at the
    // last look and the processor time then, and each account's time found between two looks finding its code.
    unsigned _lookedCall = 0;   // the call these are of (by its count)
    bool _ownIsNative = false; // the call's own code is a native plugin's: the time no script's code took is its own
    bool _retimed = false;
    bool _lateSeen = false;     // a look came late in this call (the call is left running: saySlow)
    int _lastAccount = 0;
    bool _hasLast = false;
    bool _lastLate = false;     // the last look came late (after native work)
    bool _takenOutRetimed = false; // the call was timed afresh for code a stop took out
    bool _passedSet = false;    // _passedAt is set for this pass past the limit
    bool _confirming = false;   // a look is taken again at the next checks
    bool _confirmLate = false;  // its first check came late
    double _confirmFrom = 0.0;  // the processor time then
    double _confirmPrevious = 0.0; // and at the last of those checks
    int _confirmAccount = 0;    // the account its first check found
    int _confirmPreviousAccount = 0; // and its last check
    bool _confirmMixed = false; // a later check found another's, or another plugin's code was beneath the first
    double _confirmOwnNative = 0.0; // the native work between two checks finding the call's own code
    std::vector<std::pair<int, double>> _confirmTimes; // each account's time between two checks finding its code
    double _lastAt = 0.0;
    double _passedAt = 0.0;     // the processor time of the first look in this pass
    std::vector<std::pair<int, double>> _charges;
    std::set<std::string> _saidSlow; // calls said to be slow since the project's start
    // The held-back jobs: the processor time at which their run stops for this frame (0: no run), whether it was
    // stopped so, and the host whose queue still holds some of them (null: none).
    double _jobsUntil = 0.0;
    bool _jobsCut = false;
    cocos2d::ScriptingCore* _jobsLeftIn = nullptr;
    // Looks at memory past the bound that found no plugin's code to take for it, since the last stop for memory.
    static constexpr int kMemoryDeferrals = 3;
    int _memoryDeferrals = 0;
    std::set<std::string> _refused;
};

} // namespace rimo
