#include "script/ScriptKeepOut.h"

#include "script/ScriptNatives.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Debug.h>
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
        passing = false;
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
    // The functions whose calls are made through a wrapper (route): by script, what each function of it
    // (each closure) is called through. `passing`: the wrapper's own call of the function is on its way.
    // `calls`: the routed calls on their way, innermost last, each with the frames of the function that run in it.
    var routes = new Map();
    var passing = false;
    var calls = [];
    function routedCall(frame, byCallee) {
        var call = calls.length ? calls[calls.length - 1] : null;
        if (passing) {
            passing = false;
            if (call) call.frames.add(frame);
            return undefined;
        }
        var wrapper = frame.constructing ? undefined : byCallee.get(frame.callee);
        if (!wrapper) return undefined;
        // An arrow function has no `this` of its own: the frame tells of it with a plain object, which the call
        // can't be given (nor does the arrow see it).
        var self = frame.this;
        if (self !== null && typeof self === 'object' && !(self instanceof Debugger.Object)) self = undefined;
        // The function calling itself on the same object (recursion) goes on on the account it is on, as deep as
        // it would go unrouted.
        if (call && call.wrapper === wrapper && call.self === self && call.frames.has(frame.older)) {
            call.frames.add(frame);
            return undefined;
        }
        calls.push({ wrapper: wrapper, self: self, frames: new Set() });
        passing = true;
        var done;
        try {
            done = wrapper.apply(self, Array.from(frame.arguments));
        } finally {
            passing = false;
            calls.pop();
        }
        // (what the wrapper threw is thrown by the function; an end it could not catch ends it too)
        if (!done) return null;
        return 'throw' in done ? { throw: done.throw } : { return: done.return };
    }
    function unroute(script) {
        if (!routes.has(script)) return;
        script.clearAllBreakpoints();
        routes.delete(script);
    }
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
                unroute(each);
                stopPlaces(each).forEach(function (offset) { each.setBreakpoint(offset, stop); });
            });
            return true;
        },
        route: function (fn, wrapper) {
            var game = debug.addDebuggee(gameGlobal);
            var called = game.makeDebuggeeValue(fn);
            var script = called.script;
            // (a generator's body runs in its next calls, not in this one. An async function's call is answered
            // before its promise is made: the caller is given the promise of the wrapper's call, the very one a call
            // of it gives.)
            if (!script || script.isGeneratorFunction || stopped.has(script)) return false;
            var byCallee = routes.get(script);
            if (!byCallee) {
                byCallee = new Map();
                routes.set(script, byCallee);
                script.setBreakpoint(0, { hit: function (frame) { return routedCall(frame, byCallee); } });
            }
            byCallee.set(called, game.makeDebuggeeValue(wrapper));
            return true;
        },
        release: function () {
            routes.clear();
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
        !text.init(cx, kKeeperSource, std::strlen(kKeeperSource), JS::SourceOwnership::Borrowed) ||
        !JS::Evaluate(cx, compile, text, &make) || !JS_WrapObject(cx, &wrapped))
        return false;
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

bool routeCallsThrough(JS::HandleValue function, JS::HandleValue wrapper) {
    return callKeeperOnGame("route", {function, wrapper});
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
