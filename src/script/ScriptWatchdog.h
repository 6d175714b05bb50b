// A time limit on the calls into the project's scripts and plugins, so that a script that never ends (an
// endless loop in a plugin's update, a condition, a tile's script) can't hang the game.
//
// While a Scope lives, a watchdog thread looks every 10 ms at the processor time the main thread has spent
// since the call began (since its first look, a period after, for a call not made every frame: reading a
// thread's processor clock is a system call that would cost the hundreds of short calls of a frame more than
// they cost themselves); once that passes the limit (2 s by default), it asks the script engine to interrupt
// the call (the one script-engine call that may come from another thread). Processor time, not the clock:
// on a busy machine a script that needs a fraction of a second of work may take seconds to get it, and must
// not be stopped for that. A call blocked in a native function spends no processor time; it is interrupted
// after a much longer time on the clock (60 s by default), as soon as it is back in a script. The engine then
// calls the interrupt callback on the main thread, which notes the script files on the stack and ends the
// running script: the host call returns false as for an uncatchable error, and the game goes on. When the outermost Scope ends, the stop is logged as one line. Scopes nest; the
// outermost one sets the limit and the name. The callback must be installed on every new context (install
// is a binding module of the host: ScriptingCore::addRegisterCallback).
//
// A call past a limit outside the scripts (a native plugin that blocks or computes in its own code) can't be
// interrupted: once it returns it is stopped as one that ran too long. One still stuck past the clock's limit,
// blocked or busy in its own code, is named by the watchdog thread in one action-log line at once (its stop's line
// then goes to the console only).
//
// The calls made every frame (runGuardedFrameScript: the plugins' update) also share a budget across frames,
// so that a plugin that keeps the game slow, though each update is under the limit (one that allocates so much
// each frame that the collections take hundreds of milliseconds, or that takes a second every few frames), is
// stopped within 10 s, while one slow now and then (a scene's preparation) runs on.
//
// Memory: while a call runs (the thread asks the engine to look every 10 ms), and when it ends, what the scripts
// hold (the script engine's heap and what it allocated for its strings, array elements and buffers) is
// compared with the bound the scripts may take it to (what they held at the start of the project's scripts
// plus an allowance, 768 MB by default). Memory the rest of the game holds (a save being loaded, images) is not
// the scripts' and never counts. A call past the bound is stopped as one that runs too long, with an
// out-of-memory line, after a garbage collection could not bring the memory back under it. What is still held
// past the bound once the stopped script's memory is given back is not its: the bound then starts from there.
//
// Accounts: a plugin's functions are called each on an account of its own (runAccounted) inside the call that
// reaches them (the plugin manager's update): the time they take is theirs, not the manager's, and is limited
// as a call of its own, with a frames' budget of its own when the call around it is made every frame or the
// account's work is (a plugin's link condition or command). What an account takes in a frame, in however many
// calls, counts together against its budget. A stop in an account ends only that plugin's call; the call around it
// goes on as if it had returned.
//
// Processor time is read through one clock (setProcessorClock), which tests replace to drive it.
// runGuardedScript is the one way in for everything the game's data or a key makes the script engine run
// (commands, conditions, tile scripts, assign scripts, plugin calls, the developer script, the teardown).
// A script stopped for running too long stays out until the next project start: when a plugin's code was
// running, that plugin is taken out (script/JsPluginGlue.h), what it held is collected and the memory given
// back to the system, and the call goes on running every time; otherwise the call's key is refused.
#pragma once

#include <time.h>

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
// The same for a call made every frame (the plugins' update). Besides the limit of one call, the calls of a key
// share a budget across frames: a call that takes more than the frame allowance is slow, and counts whole; the
// slow calls of a key may take half of the game's time over a window of five time limits (5 s of the last
// 10 s), and the call that would take more is stopped as one that runs too long. The game's time passes by the
// frames' steps, or by the main thread's processor time over a frame when that is more (a frame slower than
// its step), both on clocks the tests drive. A plugin that keeps the game slow (every frame, or a second every
// few frames) is thus stopped within 10 s; one that is slow now and then (two calls of 1.5 s four frames apart,
// say), never.
bool runGuardedFrameScript(const ScriptName& where, const ScriptName& key,
                           const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body);

class ScriptWatchdog {
public:
    // The limit of one call, in seconds of the main thread's processor time.
    static constexpr double kDefaultTimeLimit = 2.0;
    // The limit of one call in seconds on the clock, for a call blocked in a native function.
    static constexpr double kDefaultWallTimeLimit = 60.0;
    // What the scripts may add to the process's resident memory, in bytes.
    static constexpr long long kDefaultMemoryAllowance = 768ll << 20;
    // The processor time a call made every frame may take without running into the budget across frames, in
    // seconds: a game whose plugins take it still runs at 25 frames a second.
    static constexpr double kDefaultFrameAllowance = 0.04;
    // The window of the budget across frames, in time limits (10 s of the game's time by default); the slow
    // calls of a key may take half of it.
    static constexpr double kFrameWindowLimits = 5.0;
    // What the scripts hold, in bytes: the script engine's heap and what it allocated (0 without a started
    // script host). Main thread.
    static long long scriptBytes();
    // The processor time a thread has spent, in seconds, as the watchdog reads it (main thread and the
    // watchdog's thread). Tests drive it; it must not wait for the watchdog.
    using ProcessorClock = std::function<double(clockid_t thread)>;
    // Empty: the thread's own processor clock (threadProcessorSeconds).
    void setProcessorClock(ProcessorClock clock);
    static double threadProcessorSeconds(clockid_t thread);
    // The watchdog's processor clock for the calling thread.
    double processorSeconds();

    // Runs body (inside a limited call) on the account (a plugin's): its processor time is the account's, not
    // the call's around it, and limited as a call of its own (with a frames' budget of its own when the call
    // around it is made every frame). When it is stopped, takeOut (the account's owner taken out of the game)
    // gives the note for the stop's line; *stopped is set and true returned, so that the call around it goes on
    // (false when body threw: its exception stays pending, for the code around it to catch). Outside a limited
    // call, or within the same account, body simply runs. The guard's own work never clears, replaces or
    // swallows an exception body leaves pending. everyFrame: the account's work is made every frame (a plugin's
    // condition or command), so it has its frames' budget in any call. What an account takes in one of the game's
    // frames (its update, conditions, commands and promise jobs together) is one frame's work under the budget
    // across frames: it counts whole when it took more than the allowance, as of the frame it was done in, and is
    // settled when the account next works in a later frame.
    bool runAccounted(const std::string& account, const std::function<bool()>& body,
                      const std::function<std::string()>& takeOut, bool* stopped, bool everyFrame = false);

    static ScriptWatchdog& getInstance();
    // Installs the interrupt callback on a new context.
    static void install(JSContext* cx, JS::Handle<JSObject*> global);

    ~ScriptWatchdog();
    void setTimeLimit(double seconds);
    double getTimeLimit() const;
    void setWallTimeLimit(double seconds);
    void setFrameAllowance(double seconds);
    // The bound becomes the memory now plus the allowance (at every start of the project's scripts).
    void setMemoryBaseline();
    void setMemoryAllowance(long long bytes);
    long long getMemoryBound() const;
    // Past the bound even after a full garbage collection (main thread, outside any script).
    bool isOverMemoryBound();

    // Limits the calls into scripts made while it lives; `what` names them in the log line. A call made every
    // frame is limited by what is left of its key's budget (runGuardedFrameScript) when that is less.
    class Scope {
    public:
        Scope(JSContext* cx, const ScriptName& what, double budgetLeft = -1.0);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // The call was stopped for running too long (so far).
        bool stopped() const;
        // Stopped because the memory went past the bound.
        bool outOfMemory() const;
        // The outermost scope of the call.
        bool outermost() const { return _outermost; }
        // Added to the stop's log line (what happens to the script from now on).
        void setNote(const std::string& note);

    private:
        bool _outermost = false;
    };

    // The script files on the stack when the last call was stopped, innermost first.
    const std::vector<std::string>& getStoppedSources() const { return _stoppedSources; }
    // The private value (an int32) that the host gave the script running when the last call was stopped
    // (JS::SetScriptPrivate); 0 when it has none.
    int getStoppedScriptKey() const { return _stoppedScriptKey; }

    // Keys of scripts stopped for running too long; refused by runGuardedScript until forgotten.
    bool isRefused(const std::string& key) const { return _refused.count(key) > 0; }
    void refuse(const std::string& key) { _refused.insert(key); }
    // At every project start: every script may run again, and every budget is whole.
    void forgetRefused() {
        _refused.clear();
        _slowUpdates.clear();
        _accountFrames.clear();
    }

private:
    // What an account put aside of the call around it, while it runs.
    struct Outer {
        std::string account;
        double cpuOwn = 0.0;
        double callLimit = 0.0;
        std::chrono::steady_clock::duration wallLeft{};
        bool expired = false, overMemory = false, overWallTime = false, overBudget = false, interrupted = false,
             announced = false;
    };
    friend bool runGuarded(const ScriptName&, const ScriptName&,
                           const std::function<bool(cocos2d::ScriptingCore*, JSContext*)>&, bool*, bool);
    ScriptWatchdog() = default;
    void arm(JSContext* cx, const ScriptName& what, double budgetLeft);
    // The processor time the running call (or account) has taken so far, in seconds, as far as it is compared
    // with `threshold`, for the call or account begun at `since` on the clock:
    // on the thread's own processor clock, one that took less time on the clock than the threshold can't have
    // taken more processor time, and gives its time on the clock, the processor clock unread (a system call,
    // which costs more than a short call). Another clock (the tests') is always read.
    double callSecondsAgainst(double threshold, std::chrono::steady_clock::time_point since);
    // The game's time passes from the last frame seen (by a call made every frame, or an account's work made every
    // frame) to this one.
    void passFrameTime();
    // The game's time now, in microseconds.
    long long gameTimeNow();
    // The budget left to the key's call made every frame, and its slow calls once the call took `taken`.
    // With `before`, what the key did earlier in this frame (ending at the game's time beforeEnd), counting with it.
    double frameBudgetLeft(const std::string& key, double before = 0.0, long long beforeEnd = 0);
    // The key's call (or frame's work) that took `taken`, ending at the game's time `end`.
    void settleFrame(const std::string& key, double taken, long long end);
    // The line of the stop just made, for the call named `what`.
    std::string stopLine(const ScriptName& what, const std::string& note) const;
    // The stop of a call past a limit outside the scripts, made once it has returned. True when it was.
    bool stopOnReturn(double taken);
    double readClock(clockid_t clock);
    // The processor time of the running call (or account) so far, under _mutex; a call whose start is not read
    // yet counts from now.
    double readCallClock();
    // Runs the host's own work inside a call (no script's): its time is not the call's, and no limit stops it.
    void hostWork(const std::function<void()>& work);
    // After a stop: what the stopped script held is collected, and the memory given back to the system.
    void giveBackMemory(bool outOfMemory);
    // Whether the thread said the call is stuck past the clock's limit.
    bool disarm();
    void watch();
    static bool onInterrupt(JSContext* cx);

    std::mutex _mutex;
    std::condition_variable _changed;
    std::thread _thread;
    bool _quit = false;
    int _depth = 0;           // main thread only
    bool _armed = false;      // under _mutex
    bool _expired = false;    // under _mutex
    bool _stopped = false;    // main thread: the interrupt ended the call
    bool _outOfMemory = false; // main thread: ... for the memory's bound
    bool _overMemory = false;  // under _mutex: the thread saw the memory past the bound
    bool _overWallTime = false; // under _mutex: ... the clock past the wall-time limit
    bool _wallTimeStop = false; // main thread: the interrupt ended the call for the wall-time limit
    bool _overBudget = false;   // under _mutex: the thread saw the call past what was left of its budget
    bool _budgetStop = false;   // main thread: the interrupt ended the call for its budget
    bool _interrupted = false;  // under _mutex: the main thread took up the interrupt of the call
    bool _announced = false;    // under _mutex: the thread said the call is stuck past the clock's limit
    bool _settling = false;     // main thread: the stopped call has ended; what the host runs now is its own
    bool _memoryLook = false;   // under _mutex: the thread asks the interrupt callback to look at the memory
    bool _frameCall = false;    // main thread: the limited call is one made every frame
    std::string _account;       // main thread: the account of the innermost call (empty: the call's own)
    std::vector<Outer> _outers; // main thread: the calls around the accounts running now
    ProcessorClock _clock;      // under _mutex
    unsigned _generation = 0; // under _mutex: which call the thread waits on
    unsigned _lookedAt = 0;   // under _mutex: the last call the thread has begun to look at
    bool _sleeping = false;   // under _mutex: the thread waits until a call wakes it
    std::chrono::steady_clock::time_point _armedAt; // under _mutex: when the last call began
    std::chrono::steady_clock::time_point _callBegan; // main thread: the same
    JSContext* _cx = nullptr;
    clockid_t _cpuClock = CLOCK_THREAD_CPUTIME_ID;        // under _mutex: the main thread's processor clock
    double _cpuStart = 0.0;                               // under _mutex: its reading when the call began
    bool _cpuStartRead = false; // under _mutex: _cpuStart is read (else at the first look: readCallClock)
    double _callLimit = kDefaultTimeLimit;                // under _mutex: the processor time the call may take
    std::chrono::steady_clock::time_point _wallDeadline;  // under _mutex
    std::chrono::steady_clock::time_point _expiredAt;     // under _mutex: when the thread found it past a limit
    ScriptName _what{""}; // written under _mutex: the outermost call's name, read only while the call runs
    std::string _note;                      // main thread
    std::vector<std::string> _stoppedSources; // main thread
    int _stoppedScriptKey = 0;                // main thread
    std::set<std::string> _refused;         // main thread
    // The calls made every frame of a key that took more than the allowance, within the budget's window: when
    // each began and ended in the game's time, in microseconds.
    struct SlowCall {
        long long begin = 0, end = 0;
    };
    std::map<std::string, std::deque<SlowCall>> _slowUpdates; // main thread
    long long _gameTime = 0;          // main thread: in microseconds, passed as the frames a frame call sees
    bool _frameSeen = false;          // main thread: _lastFrame is read (since the processor clock was set)
    unsigned _lastFrame = 0;          // main thread: the director's frame count at the last frame seen
    double _lastFrameProcessor = 0.0; // main thread: the processor clock's reading then
    unsigned long _framesSeen = 0;    // main thread: the frames passFrameTime has seen begin
    // main thread: what each account took in the frame it last worked in (one of _framesSeen; 0: none), not
    // settled yet, and the game's time its last work there ended
    struct AccountFrame {
        unsigned long frame = 0;
        long long end = 0;
        double taken = 0.0;
    };
    std::map<std::string, AccountFrame> _accountFrames;
    double _frameAllowance = kDefaultFrameAllowance; // main thread
    double _timeLimit = kDefaultTimeLimit;          // under _mutex
    double _wallTimeLimit = kDefaultWallTimeLimit;  // under _mutex
    long long _memoryAllowance = kDefaultMemoryAllowance; // under _mutex
    long long _memoryBound = 0;                           // under _mutex; 0: none yet
};

} // namespace rimo
