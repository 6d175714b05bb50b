// What the script guard reads of the script engine's stack where a script's check stopped it: the frames running
// (eachFrame). The guard's own work there leaves an exception the script had pending as it was (KeepScriptException).
#pragma once

#include <js/Exception.h>
#include <jsapi.h>

#include <cstdint>
#include <functional>
#include <string>

namespace rimo {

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

// Calls `each` with the script file, line and column of every frame on the stack, innermost first, and whether the
// frame is one that queued the promise job running now (the frames from there on are no longer running), until it
// returns false. False when the stack could not be read.
bool eachFrame(JSContext* cx, const std::function<bool(const std::string&, uint32_t, uint32_t, bool)>& each);

} // namespace rimo
