#include "script/ScriptWatchdog.h"

#include <js/Interrupt.h>
#include <js/SavedFrameAPI.h>
#include <js/Stack.h>
#include <jsapi.h>

#include <cstdio>

#include "script/JsPluginGlue.h"
#include "script/RimoObject.h"
#include "script/ScriptingCore.h"

namespace rimo {

namespace {

// The script files of the frames on the stack, innermost first, each once.
std::vector<std::string> stackSources(JSContext* cx) {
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

} // namespace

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
    _outermost = watchdog._depth++ == 0;
    if (_outermost && cx) watchdog.arm(cx, what);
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
    const std::string what = watchdog._what;
    const std::string note = watchdog._note;
    const double limit = watchdog._timeLimit;
    watchdog.disarm();
    if (!stopped) return;
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.1f s", limit);
    logScriptLine("The script in " + what + " ran longer than " + seconds + " and was stopped" +
                  (note.empty() ? std::string(".") : "; " + note + "."));
}

bool ScriptWatchdog::Scope::stopped() const {
    return getInstance()._stopped;
}

void ScriptWatchdog::Scope::setNote(const std::string& note) {
    getInstance()._note = note;
}

void ScriptWatchdog::arm(JSContext* cx, const std::string& what) {
    _stopped = false;
    _note.clear();
    _stoppedSources.clear();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _armed = true;
        _expired = false;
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
    _stopped = false;
    _note.clear();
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

bool ScriptWatchdog::onInterrupt(JSContext* cx) {
    ScriptWatchdog& watchdog = getInstance();
    {
        std::lock_guard<std::mutex> lock(watchdog._mutex);
        if (!watchdog._expired || !watchdog._armed) return true;
    }
    if (!watchdog._stopped) {
        watchdog._stopped = true;
        watchdog._stoppedSources = stackSources(cx);
    }
    return false;
}

bool runGuardedScript(const std::string& where, const std::string& key,
                      const std::function<bool(cocos2d::ScriptingCore* core, JSContext* cx)>& body, bool* stopped) {
    if (stopped) *stopped = false;
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    if (!core || !core->isStarted()) return false;
    ScriptWatchdog& watchdog = ScriptWatchdog::getInstance();
    if (!key.empty() && watchdog.isRefused(key)) {
        if (stopped) *stopped = true;
        return false;
    }
    JSContext* cx = core->getGlobalContext();
    ScriptWatchdog::Scope limit(cx, where);
    const bool ok = body(core, cx);
    if (!limit.stopped()) return ok;
    if (stopped) *stopped = true;
    if (limit.outermost()) {
        // The plugin whose function ran takes the blame; else the script itself stays out.
        std::string note = takeOutPluginOnStack(watchdog.getStoppedSources());
        if (note.empty() && !key.empty()) {
            watchdog.refuse(key);
            note = "it does not run again until the next start";
        }
        limit.setNote(note);
    }
    return false;
}

} // namespace rimo
