// A time limit on the calls into the project's scripts and plugins, so that a script that never ends (an
// endless loop in a plugin's update, a condition, a tile's script) can't hang the game.
//
// The watchdog watches and never touches: nothing of the scripts' is wrapped, replaced or routed, and no script
// ever runs beneath the guard's own code. While calls are made, a watchdog thread ticks every 10 ms: it reads the
// main thread's processor clock (a system call, made on its own thread, so that the hundreds of short calls a frame
// makes read no clock at all), and when a call is running asks the script engine to look in (the interrupt
// callback, the one script-engine request that may come from another thread). Each look charges the processor time
// of the tick to the account whose code is innermost on the stack at that moment, a sample: a plugin record's (the
// host marks each plugin file it compiles with the record's key, JS::SetScriptPrivate), however its code was
// reached (a getter, a proxy, a frozen object, a bound or inherited function, an async function or generator, a
// promise job, a link condition or command, a native function it called), or else the call's own (the plugin
// manager's or the game's script). Processor time, not the clock: on a busy machine a script that needs a fraction
// of a second of work may take seconds to get it, and must not be stopped for that. A call blocked in a native
// function spends no processor time; it is stopped after a much longer time on the clock (60 s by default), as soon
// as it is back in a script.
//
// An account that has taken more than the limit (2 s by default) in one call is stopped: the look ends the running
// script (the host call returns false as for an uncatchable error) and, for the rest of that call, ends again
// whatever code of that account runs (its promise jobs queued behind, say), while the other accounts' code runs
// on. The stop costs the innocent at most the rest of that one call (the plugins updated after the stopped one
// miss that frame's update, and the line says so). When the outermost call ends, the stop is logged as one line,
// and the plugin stopped is taken out (script/JsPluginGlue.h: its code is kept out from then on); a stop of the
// call's own code refuses the call's key until the next project start.
//
// A call past a limit outside the scripts (a native plugin that blocks or computes in its own code) can't be
// interrupted: once it returns it is stopped as one that ran too long. One still stuck past the clock's limit,
// blocked or busy in its own code, is named by the watchdog thread in one action-log line at once (its stop's line
// then goes to the console only).
//
// Budget by shares: a plugin's account (and the call's own, for a call made every frame: the plugins' update, a
// native plugin's) may take at most three quarters of the game's time over a window of five limits (7.5 s of the
// last 10 s). The game's time passes by the frames' steps, or by the main thread's processor time over a frame when
// that is more (a frame slower than its step; on the thread's own clock, as the ticks see the frames pass). The verdict depends only on the account's share of the game: the
// same at any speed of the machine. A plugin that keeps the game to itself is stopped within about 10 s; one that
// takes 60 % of every frame, or is slow now and then (a scene's preparation), runs on.
//
// Memory: while a call runs (each look), and when it ends, what the scripts hold (the script engine's heap and what
// it allocated for its strings, array elements and buffers) is compared with the bound the scripts may take it to
// (what they held at the start of the project's scripts plus an allowance, 768 MB by default). Memory the rest of
// the game holds (a save being loaded, images) is not the scripts' and never counts. A call past the bound is
// stopped as one that runs too long, with an out-of-memory line, after a garbage collection could not bring the
// memory back under it; the code innermost then takes the blame. What is still held past the bound once the
// stopped script's memory is given back is not its: the bound then starts from there.
//
// Processor time is read through one clock (setProcessorClock), which tests replace to drive it: a clock of theirs is
// cheap to read, so the main thread reads it at every call and look, and passes the game's time frame by frame; one
// that moves in jumps is looked at as it moves (lookNow). runGuardedScript is the one way in for everything the game's data or
// a key makes the script engine run (commands, conditions, tile scripts, assign scripts, plugin calls, the
// developer script, the teardown). The install is a binding module of the host (ScriptingCore::addRegisterCallback).
#pragma once

#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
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
class Director;
class ScriptingCore;
} // namespace cocos2d

namespace rimo {

// Enters the script engine under the time limit: runs body with the started script host and its context.
// `where` names the call in the log line of a stop; `key` (may be empty) names the script: a key whose script
// was stopped for running too long is refused (body not called) until the next project start. False when no
// script host runs, when refused, or what body returned. *stopped (when given) tells whether the call was
// stopped (or refused) for running too long.
bool runGuardedScript(const ScriptName& where, const ScriptName& key,
                      const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body,
                      bool* stopped = nullptr);
// The same for a call made every frame (the plugins' update, a native plugin's): besides the limit of one call, the
// call's own code has the budget by shares across frames, under its key.
bool runGuardedFrameScript(const ScriptName& where, const ScriptName& key,
                           const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body);
// The same for a call into a native plugin's own code (made every frame or not), where no look can come: the main
// thread's processor time is read at its start and its end, and what the looks of the scripts it ran did not charge
// is charged to the call whole.
bool runGuardedNativeCall(const ScriptName& where, const ScriptName& key, bool everyFrame,
                          const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body);

class ScriptWatchdog {
public:
    // The limit of one account's time in one call, in seconds of the main thread's processor time.
    static constexpr double kDefaultTimeLimit = 2.0;
    // The limit of one call in seconds on the clock, for a call blocked in a native function.
    static constexpr double kDefaultWallTimeLimit = 60.0;
    // What the scripts may add to the process's resident memory, in bytes.
    static constexpr long long kDefaultMemoryAllowance = 768ll << 20;
    // The window of the budget across frames, in time limits (10 s of the game's time by default), and the share
    // of it an account may take.
    static constexpr double kFrameWindowLimits = 5.0;
    static constexpr double kFrameWindowShare = 0.75;
    // What the scripts hold, in bytes: the script engine's heap and what it allocated (0 without a started
    // script host). Main thread.
    static long long scriptBytes();
    // The same, read in the host's global realm with no exception pending.
    static long long heldBytes(JSContext* cx);
    // The processor time a thread has spent, in seconds, as the watchdog reads it (main thread and the
    // watchdog's thread). Tests drive it; it must not wait for the watchdog.
    using ProcessorClock = std::function<double(clockid_t thread)>;
    // Empty: the thread's own processor clock (threadProcessorSeconds).
    void setProcessorClock(ProcessorClock clock);
    static double threadProcessorSeconds(clockid_t thread);
    // The watchdog's processor clock for the calling thread.
    double processorSeconds();
    // Looks at what runs now, as the thread's looks do (main thread, inside a native function a script called): the
    // processor time since the last look is charged to the account whose code is innermost, and a limit it passes
    // stops the call at the script's next check. For a clock that moves in jumps (the tests').
    void lookNow(JSContext* cx);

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

    // Keys of scripts stopped for running too long; refused by runGuardedScript until forgotten.
    bool isRefused(const std::string& key) const { return _refused.count(key) > 0; }
    void refuse(const std::string& key) { _refused.insert(key); }
    // At every project start: every script may run again, and every budget is whole.
    void forgetRefused() {
        _refused.clear();
        _shares.clear();
    }

private:
    friend bool runGuarded(const ScriptName&, const ScriptName&,
                           const std::function<bool(cocos2d::ScriptingCore*, JSContext*)>&, bool*, bool, bool);
    // Why a call was stopped.
    enum class Stop { None, Time, Budget, Memory, WallTime };
    // The account of the call's own code (the manager's, the game's): a plugin's is its record's key, above 0.
    static constexpr int kOwnAccount = 0;
    // The keeper's code (script/ScriptKeepOut.h), returning from code kept out: charged to nobody.
    static constexpr int kKeeperAccount = -1;
    ScriptWatchdog() = default;
    // budgetName: the call's key when it is made every frame (its own budget), else null; whole: the call is read on
    // the processor clock at its start and its end (a native plugin's).
    void arm(JSContext* cx, const ScriptName& what, const ScriptName* budgetName, bool whole);
    // For a call read whole, on the thread's own clock: what it took that no look charged, and the game's time now
    // (under _mutex).
    void takeWhole(double* seconds, long long* game);
    // The main thread's processor time read `now` on the thread's own clock, as a tick reads it without charging it
    // (under _mutex).
    void passTickTime(double now);
    // Whether the thread said the call is stuck past the clock's limit.
    bool disarm();
    // The account whose code is innermost on the stack.
    static int innermostAccount(JSContext* cx);
    // Charges processor time to the account, its work ending at the game's time `game` (microseconds); a limit it
    // passes stops it.
    void charge(int account, double seconds, long long game);
    // The processor time since the last look, and the game's time now (under _mutex).
    void takeLooked(double* seconds, long long* game);
    // The account's name in the budget ("": none).
    std::string shareName(int account) const;
    // The watching thread's tick (under _mutex).
    void tick(std::chrono::steady_clock::time_point now);
    void stop(int account, Stop why);
    // Whether the script running now, in a stopped call, is ended (the stopped account's code, or any code when the
    // call's own was stopped).
    bool endsNow(JSContext* cx);
    // The game's time passes from the last frame seen (by a call made every frame) to this one (the tests' clock).
    void passFrameTime();
    // A call made every frame says which frame it is, for the ticks that pass the game's time (the thread's own
    // clock); the first under _mutex.
    void sayFrame(const cocos2d::Director* director);
    void sayFrame();
    // The account's time within the budget's window once `taken` more ends at the game's time `now` (microseconds);
    // whether that is more than its share.
    bool overShare(const std::string& name, long long taken, long long now);
    // The line of the stop just made, for the call named `what`.
    std::string stopLine(const ScriptName& what, const std::string& note) const;
    double readClock(clockid_t clock);
    // After a stop: what the stopped script held is collected, and the memory given back to the system.
    void giveBackMemory(bool outOfMemory);
    void watch();
    static bool onInterrupt(JSContext* cx);

    std::mutex _mutex;
    std::condition_variable _changed;
    std::thread _thread;
    bool _quit = false;
    int _depth = 0;            // main thread only
    bool _armed = false;       // under _mutex
    bool _overWallTime = false; // under _mutex: the thread saw the call past the clock's limit
    bool _interrupted = false;  // under _mutex: the main thread took up the stop of the call
    bool _announced = false;    // under _mutex: the thread said the call is stuck past the clock's limit
    bool _memoryLook = false;   // under _mutex: the thread asks the interrupt callback to look at the memory
    bool _settling = false;     // main thread: the stopped call has ended; what the host runs now is its own
    Stop _stop = Stop::None;    // main thread: why the call was stopped (None: it runs)
    int _stopAccount = kOwnAccount; // main thread: the account stopped
    bool _ended = false;        // main thread: the stop ended some of the call's code
    bool _endedOthers = false;  // main thread: the code it ended had others' code beneath it (cut short with it)
    ProcessorClock _clock;      // under _mutex
    // under _mutex: the clock is the tests' (setProcessorClock), cheap to read: the main thread reads it at each call
    // and look, and passes the game's time frame by frame. Else the watching thread alone reads the main thread's
    // processor clock, at its ticks.
    bool _exact = false;
    unsigned _generation = 0;   // under _mutex: which call the thread waits on
    bool _sleeping = false;     // under _mutex: the thread waits until a call wakes it
    unsigned _seenGeneration = 0;                        // under _mutex: the last call the thread's ticks found
    std::chrono::steady_clock::time_point _lastActive;   // under _mutex: the last tick that found a call
    JSContext* _cx = nullptr;                            // under _mutex
    clockid_t _cpuClock = CLOCK_THREAD_CPUTIME_ID;       // under _mutex: the main thread's processor clock
    bool _cpuClockKnown = false;                         // under _mutex
    double _lastLook = 0.0; // under _mutex: the tests' clock at the last look
    // under _mutex, the thread's own clock: the main thread's processor time at the last tick, what it spent since in
    // the calls (the next look's), the frame the last call made every frame saw and its step, the frame the game's
    // time has passed to, the processor time spent since, and the game's time (microseconds)
    double _tickProcessor = 0.0;
    bool _ticked = false;
    double _pendingCharge = 0.0;
    unsigned _frame = 0;
    double _step = 0.0;
    bool _frameKnown = false;
    unsigned _tickFrame = 0;
    bool _tickFrameSeen = false;
    double _sinceFrame = 0.0;
    long long _tickGameTime = 0;
    int _lastAccount = kOwnAccount; // main thread: the account the last look charged
    // main thread: the call is read whole (a native plugin's), from this reading of the thread's own clock; what the
    // call's looks charged so far
    bool _whole = false;
    double _wholeFrom = 0.0;
    double _chargedInCall = 0.0;
    std::chrono::steady_clock::time_point _wallDeadline; // under _mutex
    std::chrono::steady_clock::time_point _expiredAt;    // under _mutex: when the thread found it past the clock
    const ScriptName* _what = nullptr; // under _mutex: the outermost call's name, while it runs
    // The thread ticked in the running call (it left a look's time, or found the call past the clock's limit): the
    // call's end looks at what it left.
    std::atomic<bool> _tickedInCall{false};
    const ScriptName* _budgetName = nullptr; // main thread: the key of a call made every frame, while it runs
    // main thread: what each account took in the call so far, in seconds
    std::vector<std::pair<int, double>> _taken;
    std::vector<std::string> _stoppedSources; // main thread: the script files on the stack at the stop
    int _stoppedScriptKey = 0;                // main thread: the innermost plugin key then
    std::set<std::string> _refused;           // main thread
    // The accounts' work within the budget's window, in the game's time (microseconds), by account name.
    struct Slice {
        long long begin = 0, end = 0;
    };
    struct Share {
        std::deque<Slice> slices; // one after another
        long long total = 0;      // their sum
    };
    std::map<std::string, Share> _shares; // main thread
    // The game's time on the tests' clock, in microseconds, passed as the frames a call made every frame sees
    long long _gameTime = 0;          // main thread
    bool _frameSeen = false;          // main thread: _lastFrame is read (since the processor clock was set)
    unsigned _lastFrame = 0;          // main thread: the director's frame count at the last frame seen
    double _lastFrameProcessor = 0.0; // main thread: the processor clock's reading then
    double _timeLimit = kDefaultTimeLimit;          // under _mutex
    double _wallTimeLimit = kDefaultWallTimeLimit;  // under _mutex
    long long _memoryAllowance = kDefaultMemoryAllowance; // under _mutex
    long long _memoryBound = 0;                           // under _mutex; 0: none yet
};

} // namespace rimo
