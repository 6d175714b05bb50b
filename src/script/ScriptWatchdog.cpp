#include "script/ScriptWatchdog.h"

#include <js/Interrupt.h>
#include <jsapi.h>

#include <cstdio>

#include "script/RimoObject.h"

namespace rimo {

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

ScriptWatchdog::Scope::Scope(JSContext* cx, const std::string& what) {
    ScriptWatchdog& watchdog = getInstance();
    if (watchdog._depth++ == 0 && cx) watchdog.arm(cx, what);
}

ScriptWatchdog::Scope::~Scope() {
    ScriptWatchdog& watchdog = getInstance();
    if (--watchdog._depth == 0) watchdog.disarm();
}

void ScriptWatchdog::arm(JSContext* cx, const std::string& what) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _armed = true;
        _expired = false;
        _reported = false;
        ++_generation;
        _cx = cx;
        _what = what;
        _deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(_timeLimit));
        if (!_thread.joinable()) _thread = std::thread(&ScriptWatchdog::watch, this);
    }
    _changed.notify_all();
}

void ScriptWatchdog::disarm() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _armed = false;
        _expired = false;
        _cx = nullptr;
    }
    _changed.notify_all();
}

void ScriptWatchdog::watch() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_quit) {
        if (!_armed || _expired) {
            _changed.wait(lock);
            continue;
        }
        const unsigned generation = _generation;
        const auto deadline = _deadline;
        if (_changed.wait_until(lock, deadline, [&] { return _quit || !_armed || _generation != generation; }))
            continue;
        // Still the same call, past its limit. The request is safe from any thread; the context lives at
        // least until the call's scope ends, which needs this lock.
        _expired = true;
        JS_RequestInterruptCallback(_cx);
    }
}

bool ScriptWatchdog::onInterrupt(JSContext* /*cx*/) {
    ScriptWatchdog& watchdog = getInstance();
    std::string what;
    double limit = 0.0;
    {
        std::lock_guard<std::mutex> lock(watchdog._mutex);
        if (!watchdog._expired || !watchdog._armed) return true;
        if (watchdog._reported) return false;
        watchdog._reported = true;
        what = watchdog._what;
        limit = watchdog._timeLimit;
    }
    char line[64];
    std::snprintf(line, sizeof line, "%.1f s", limit);
    logScriptLine("The script in " + what + " ran longer than " + line + " and was stopped.");
    return false;
}

} // namespace rimo
