// A time limit on the calls into the project's scripts and plugins, so that a script that never ends (an
// endless loop in a plugin's update) can't hang the game.
//
// While a Scope lives, a watchdog thread waits for the limit (2 s by default) to pass; if the call is still
// running then, it asks the script engine to interrupt it (the one script-engine call that may come from
// another thread). The engine then calls the interrupt callback on the main thread, which logs one line
// and ends the running script: the host call returns false as for an uncatchable error, and the game goes
// on. Scopes nest; the outermost one sets the limit. The callback must be installed on every new context
// (install is a binding module of the host: ScriptingCore::addRegisterCallback).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct JSContext;
class JSObject;
namespace JS {
template <typename T> class Handle;
} // namespace JS

namespace rimo {

class ScriptWatchdog {
public:
    // The limit of one call, in seconds.
    static constexpr double kDefaultTimeLimit = 2.0;

    static ScriptWatchdog& getInstance();
    // Installs the interrupt callback on a new context.
    static void install(JSContext* cx, JS::Handle<JSObject*> global);

    ~ScriptWatchdog();
    void setTimeLimit(double seconds);
    double getTimeLimit() const;

    // Limits the calls into scripts made while it lives; `what` names them in the log line.
    class Scope {
    public:
        Scope(JSContext* cx, const std::string& what);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    ScriptWatchdog() = default;
    void arm(JSContext* cx, const std::string& what);
    void disarm();
    void watch();
    static bool onInterrupt(JSContext* cx);

    std::mutex _mutex;
    std::condition_variable _changed;
    std::thread _thread;
    bool _quit = false;
    int _depth = 0;           // main thread only
    bool _armed = false;      // under _mutex
    bool _expired = false;    // under _mutex
    bool _reported = false;   // under _mutex: the stop of this call is logged
    unsigned _generation = 0; // under _mutex: which call the thread waits on
    JSContext* _cx = nullptr;
    std::chrono::steady_clock::time_point _deadline;
    std::string _what;
    double _timeLimit = kDefaultTimeLimit;
};

} // namespace rimo
