#include "script/ScriptKeepOut.h"

#include "script/ScriptNatives.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Debug.h>
#include <js/ScriptPrivate.h>
#include <js/SourceText.h>
#include <jsapi.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "script/ScriptingCore.h"

using namespace cocos2d;

namespace rimo {

namespace {

const JSClass kKeeperGlobalClass = {"KeepOut", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr,
                                    nullptr};

// Runs in the keeper's global; given the game's global, gives the keeper: add(function) and release().
// Every function of a kept-out text gets breakpoints that return at once, wherever its code may go on: at
// its entry (a call), and at every statement, call, loop and change it makes (where a generator's next or an
// async function after an await resumes it, the first it meets). Only those functions run in the debugger's
// slow way; the game's other code runs as before.
const char kKeeperSource[] = R"js((function (gameGlobal) {
    var debug = new Debugger();
    // The keeper's own failure (no stack left at the engine's limit of recursion): the function runs as it is,
    // and meets that limit as it would unwatched.
    debug.uncaughtExceptionHook = function () {
        return undefined;
    };
    var out = new Set();
    var stop = { hit: function () { return { return: undefined }; } };
    function stopPlaces(script) {
        var places = new Set([0]);
        script.getPossibleBreakpointOffsets().forEach(function (offset) { places.add(offset); });
        script.getAllColumnOffsets().forEach(function (entry) { places.add(entry.offset); });
        script.getEffectfulOffsets().forEach(function (offset) { places.add(offset); });
        return places;
    }
    // The functions that have their breakpoints: once each, as two breakpoints that both return at one
    // place break the engine.
    var stopped = new Set();
    // A text kept out, or one that code of a kept-out text made (eval, new Function), however deep.
    function madeOut(source) {
        for (var depth = 0; source && depth < 64; ++depth) {
            if (out.has(source)) return true;
            var by = source.introductionScript;
            source = by ? by.source : null;
        }
        return false;
    }
    return {
        add: function (fn) {
            var script = debug.addDebuggee(gameGlobal).makeDebuggeeValue(fn).script;
            if (!script) return false;
            if (out.has(script.source)) return true;
            out.add(script.source);
            // Every function of the text and of the texts it made, those never called yet included (the
            // search compiles them).
            debug.findScripts().forEach(function (each) {
                if (stopped.has(each) || !madeOut(each.source)) return;
                stopped.add(each);
                stopPlaces(each).forEach(function (offset) { each.setBreakpoint(offset, stop); });
            });
            return true;
        },
        release: function () {
            out.clear();
            stopped.clear();
            debug.clearAllBreakpoints();
            debug.removeAllDebuggees();
            return true;
        }
    };
}))js";

// The keeper, made at the first source kept out; emptied with the host.
std::unique_ptr<PersistentScriptValue> s_keeper;

// Makes the keeper in a compartment of its own (the debugger can't watch its own).
bool makeKeeper(JSContext* cx, JS::HandleObject game) {
    JS::RealmOptions options;
    options.creationOptions().setNewCompartmentAndZone();
    JS::RootedObject global(cx,
                            JS_NewGlobalObject(cx, &kKeeperGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    if (!global) return false;
    JSAutoRealm realm(cx, global);
    JS::CompileOptions compile(cx);
    compile.setFileAndLine("keep-out", 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    JS::RootedValue make(cx);
    JS::RootedObject wrapped(cx, game);
    if (!JS::InitRealmStandardClasses(cx) || !JS_DefineDebuggerObject(cx, global) ||
        !text.init(cx, kKeeperSource, std::strlen(kKeeperSource), JS::SourceOwnership::Borrowed))
        return false;
    JS::RootedScript script(cx, JS::Compile(cx, compile, text));
    if (!script) return false;
    // (marked, so that the time its breakpoints take is nobody's: the script watchdog charges the code it finds
    // running)
    JS::SetScriptPrivate(script, JS::Int32Value(kKeeperScriptKey));
    if (!JS_ExecuteScript(cx, script, &make) || !JS_WrapObject(cx, &wrapped)) return false;
    JS::RootedValueArray<1> args(cx);
    args[0].setObject(*wrapped);
    JS::RootedValue keeper(cx);
    if (!JS::Call(cx, JS::UndefinedHandleValue, make, args, &keeper) || !keeper.isObject()) return false;
    s_keeper = std::make_unique<PersistentScriptValue>();
    return s_keeper->set(keeper);
}

// Calls the keeper's function `name` with the arguments (values of the game's global); true when it returned
// true.
bool callKeeper(JSContext* cx, const char* name, std::initializer_list<JS::HandleValue> args) {
    JS::RootedObject keeper(cx, &s_keeper->get().toObject());
    JSAutoRealm realm(cx, keeper);
    JS::RootedValueVector wrapped(cx);
    JS::RootedValue each(cx);
    for (JS::HandleValue arg : args) {
        each = arg;
        if (!JS_WrapValue(cx, &each) || !wrapped.append(each)) return false;
    }
    JS::RootedValue result(cx);
    return JS_CallFunctionName(cx, keeper, name, JS::HandleValueArray(wrapped), &result) && result.isTrue();
}

// Calls the keeper's function `name` (made first when there is none yet) with the arguments.
bool callKeeperOnGame(const char* name, std::initializer_list<JS::HandleValue> args) {
    ScriptingCore* core = ScriptingCore::peekInstance();
    if (!core || !core->isStarted()) return false;
    for (JS::HandleValue arg : args)
        if (!arg.isObject() || !JS::IsCallable(&arg.toObject())) return false;
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject game(cx, core->getGlobalObject());
    const bool ok = ((s_keeper && !s_keeper->isEmpty()) || makeKeeper(cx, game)) && callKeeper(cx, name, args);
    // The engine's own failure (out of memory, a refused debuggee): the caller does without.
    JS_ClearPendingException(cx);
    return ok;
}

} // namespace

bool keepOutScriptOf(JS::HandleValue function) {
    return callKeeperOnGame("add", {function});
}

void releaseKeptOutScripts() {
    ScriptingCore* core = ScriptingCore::peekInstance();
    if (s_keeper && !s_keeper->isEmpty() && core && core->isStarted()) {
        JSContext* cx = core->getGlobalContext();
        callKeeper(cx, "release", {});
        JS_ClearPendingException(cx);
    }
    s_keeper.reset();
}

} // namespace rimo
