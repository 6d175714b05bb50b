#include "script/ScriptKeepOut.h"

#include "script/ScriptNatives.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Debug.h>
#include <js/GCAPI.h>
#include <js/ScriptPrivate.h>
#include <js/SourceText.h>
#include <jsapi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "script/ScriptingCore.h"

using namespace cocos2d;

namespace rimo {

namespace {

const JSClass kKeeperGlobalClass = {"KeepOut", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr,
                                    nullptr};

// Runs in the keeper's global; given the game's global and the count of entries, gives the keeper: add(tag),
// settle(), watches() and release(). Every function of a kept-out text gets breakpoints that return at once,
// wherever its code may go on: at its entry (a call), and at every statement, call, loop and change it makes (where a
// generator's next or an async function after an await resumes it, the first it meets). Only those functions run in
// the debugger's slow way. The keeper holds no script: breakpoints go with the code they are in when it is collected.
const char kKeeperSource[] = R"js((function (gameGlobal, entered, enteredOutermost) {
    var debug = new Debugger();
    // The keeper's own failure (no stack left at the engine's limit of recursion): the function runs as it is,
    // and meets that limit as it would unwatched.
    debug.uncaughtExceptionHook = function () { return undefined; };
    var out = new Set();
    // Whether the game's global stays a debuggee with no kept-out code left (WebAssembly may come).
    var forWasm = false;
    // A second debugger tells one call from another: the frame it gives for a call that has not returned is the
    // same object at every look. It watches the game only from a look to the end of the call looked at. A frame
    // left since the last look (returned, or a generator or an async function suspended at a yield or an await,
    // which the same frame object resumes later) is no longer that look's.
    var calls = new Debugger();
    calls.uncaughtExceptionHook = debug.uncaughtExceptionHook;
    var looked = new Set();
    // A third samples where every object is allocated, while on (the scripts' memory past half its allowance).
    var memory = new Debugger();
    memory.uncaughtExceptionHook = debug.uncaughtExceptionHook;
    function leaving(frame) {
        return function () {
            frame.onPop = undefined;
            looked.delete(frame);
            return undefined;
        };
    }
    // (the engine can't end a WebAssembly frame early: kept-out WebAssembly throws an error of the game's instead, and
    // a function calling it that lets it through returns there, as a caller of kept-out code in JS goes on)
    var stop = { hit: function (frame) {
        entered();
        if (frame.type !== "wasmcall") return { return: undefined };
        var error, caller = frame.older;
        try { gameError(fileOf(frame.script)); } catch (thrown) { error = thrown; }
        thrownOut.add(error = debug.addDebuggee(gameGlobal).makeDebuggeeValue(error));
        if (caller && caller.type !== "wasmcall" && caller.onPop === undefined)
            caller.onPop = (done) => (done && thrownOut.has(done.throw) ? { return: undefined } : undefined);
        return { throw: error };
    } };
    function stopPlaces(script) {
        var places = new Set([0]);
        script.getPossibleBreakpointOffsets().forEach(function (offset) { places.add(offset); });
        script.getAllColumnOffsets().forEach(function (entry) { places.add(entry.offset); });
        script.getEffectfulOffsets().forEach(function (offset) { places.add(offset); });
        return places;
    }
    // The script file a frame's code counts as: a function's own; WebAssembly's is the file of the code that compiled
    // its module, which the engine names it by ("wasm:FILE%20line%201%20%3E%20WebAssembly.Module:HASH").
    function fileOf(script) {
        if (script.format !== "wasm") return String(script.url);
        var url = String(script.source.url);
        try { return decodeURIComponent(url.slice(url.indexOf(":") + 1, url.lastIndexOf(":"))); } catch { return ""; }
    }
    // WebAssembly that code of a kept-out text compiled, and the errors it threw.
    var wasmOut = new WeakSet(), thrownOut = new WeakSet();
    var wasmMadeOut = (script) => [...out].some((each) => each.url && fileOf(script).startsWith(each.url + " line "));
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
        add: function (tag) {
            debug.addDebuggee(gameGlobal);
            // Every function in the game now (those never called yet included: the search compiles them).
            var scripts = debug.findScripts();
            scripts.forEach(function (each) {
                if (each.source.introductionType === tag) out.add(each.source);
            });
            // The kept-out texts' and the texts they made, each once: two breakpoints that both return at one
            // place break the engine.
            scripts.forEach(function (each) {
                if (each.format === "wasm" && !wasmOut.has(each) && wasmMadeOut(each) && wasmOut.add(each))
                    each.getPossibleBreakpointOffsets().forEach(function (at) { each.setBreakpoint(at, stop); });
                if (each.format === "wasm" || !madeOut(each.source) || each.getBreakpoints().length > 0) return;
                stopPlaces(each).forEach(function (offset) { each.setBreakpoint(offset, stop); });
            });
            return true;
        },
        // Whether kept-out code is still there; none (the collector took it all): the game is watched no more.
        settle: function () {
            var kept = function (each) { return each.format === "wasm" ? wasmOut.has(each) : madeOut(each.source); };
            if (debug.findScripts().some(kept)) return true;
            debug.clearAllBreakpoints();
            if (!forWasm) debug.removeAllDebuggees();
            return false;
        },
        watchForWasm: function () { forWasm = true; return !!debug.addDebuggee(gameGlobal); },
        watches: function () {
            return debug.hasDebuggee(gameGlobal) || calls.hasDebuggee(gameGlobal);
        },
        // The script file of the innermost call running at the last look and now, the same call ("" for none),
        // and the calls running now become the last look's.
        look: function () {
            if (!calls.hasDebuggee(gameGlobal)) calls.addDebuggee(gameGlobal);
            var common = null;
            var now = [];
            for (var frame = calls.getNewestFrame(); frame; frame = frame.older) {
                if (common === null && looked.has(frame)) common = frame;
                now.push(frame);
            }
            looked = new Set(now);
            // (from the first look on, the outermost calls entered (promise jobs) are told, for their time)
            calls.onEnterFrame = function (frame) {
                if (frame.older === null && frame.script) enteredOutermost(fileOf(frame.script));
                return undefined;
            };
            now.forEach(function (each) {
                if (each.onPop === undefined) each.onPop = leaving(each);
            });
            return common === null || !common.script ? "" : fileOf(common.script);
        },
        // Allocation sites noted (`on`) or not: every object's, since one big buffer a frame must not be missed.
        track: function (on) {
            if (on) memory.addDebuggee(gameGlobal);
            memory.memory.allocationSamplingProbability = 1;
            memory.memory.trackingAllocationSites = !!on;
            return on || memory.removeAllDebuggees();
        },
        forgetCalls: function () {
            looked = new Set();
            calls.onEnterFrame = undefined;
            calls.removeAllDebuggees();
            return true;
        },
        release: function () {
            looked = new Set();
            calls.onEnterFrame = undefined;
            calls.removeAllDebuggees();
            memory.memory.trackingAllocationSites = false;
            memory.removeAllDebuggees();
            out.clear();
            debug.clearAllBreakpoints();
            debug.removeAllDebuggees();
            forWasm = false;
            return true;
        }
    };
}))js";

// The keeper, made at the first text kept out; emptied with the host.
std::unique_ptr<PersistentScriptValue> s_keeper;
// Whether the keeper watches the game's global now, and whether it looked at the calls running.
bool s_watching = false;
bool s_callsLooked = false;
// The context whose collections are counted, the full collections since the last look, and how many to wait for
// before the next look (each look that finds kept-out code still there waits twice as long, up to a bound: a look
// compiles every function of the game to search it).
JSContext* s_countingIn = nullptr;
unsigned s_collections = 0;
unsigned s_collectionsToWait = 1;
constexpr unsigned kMostCollectionsToWait = 64;
unsigned long s_entries = 0;
// The scripts whose failure through kept-out code has been said since the start.
std::set<std::string> s_failuresSaid;

// Whether the keeper notes allocation sites (a keeper made anew notes none).
bool s_tracking = false;

bool countEntry(JSContext*, unsigned argc, JS::Value* vp) {
    ++s_entries;
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

void (*s_outermostEntered)(const std::string& source) = nullptr;

// The keeper's gameError(file) throws the error of the game's realm that kept-out WebAssembly the file compiled throws.
bool throwGameError(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::RootedString file(cx, JS::ToString(cx, JS::CallArgsFromVp(argc, vp).get(0)));
    JS::UniqueChars chars = file ? JS_EncodeStringToUTF8(cx, file) : nullptr;
    JSAutoRealm realm(cx, ScriptingCore::peekInstance()->getGlobalObject());
    if (chars) JS_ReportErrorUTF8(cx, "WebAssembly taken out of the game until the next start (%s)", chars.get());
    return false;
}

bool tellOutermostEntry(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (!s_outermostEntered || !args.get(0).isString()) return true;
    JS::RootedString text(cx, args[0].toString());
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, text);
    s_outermostEntered(chars ? chars.get() : "");
    return true;
}

void countCollection(JS::GCContext*, JSFinalizeStatus status, void*) {
    if (status == JSFINALIZE_COLLECTION_END) ++s_collections;
}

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
        !JS_DefineFunction(cx, global, "gameError", throwGameError, 1, 0) ||
        !text.init(cx, kKeeperSource, std::strlen(kKeeperSource), JS::SourceOwnership::Borrowed))
        return false;
    JS::RootedScript script(cx, JS::Compile(cx, compile, text));
    if (!script) return false;
    // (marked, so that the time its breakpoints take is nobody's: the script watchdog charges the code it finds
    // running)
    JS::SetScriptPrivate(script, JS::Int32Value(kKeeperScriptKey));
    JSFunction* entered = JS_NewFunction(cx, countEntry, 0, 0, "entered");
    JSFunction* outermost = JS_NewFunction(cx, tellOutermostEntry, 1, 0, "enteredOutermost");
    if (!entered || !outermost || !JS_ExecuteScript(cx, script, &make) || !JS_WrapObject(cx, &wrapped)) return false;
    JS::RootedValueArray<3> args(cx);
    args[0].setObject(*wrapped);
    args[1].setObject(*JS_GetFunctionObject(entered));
    args[2].setObject(*JS_GetFunctionObject(outermost));
    JS::RootedValue keeper(cx);
    if (!JS::Call(cx, JS::UndefinedHandleValue, make, args, &keeper) || !keeper.isObject()) return false;
    if (s_countingIn != cx && JS_AddFinalizeCallback(cx, countCollection, nullptr)) s_countingIn = cx;
    s_keeper = std::make_unique<PersistentScriptValue>();
    s_tracking = false;
    return s_keeper->set(keeper);
}

// Calls the keeper's function `name` (with the tag when there is one). False when the call failed; else *result
// is whether it returned true, and *text (when given) the string it returned.
bool callKeeper(JSContext* cx, const char* name, const char* tag, bool* result, std::string* text = nullptr) {
    JS::RootedObject keeper(cx, &s_keeper->get().toObject());
    JSAutoRealm realm(cx, keeper);
    JS::RootedValue arg(cx);
    if (tag) {
        JSString* text = JS_NewStringCopyZ(cx, tag);
        if (!text) return false;
        arg.setString(text);
    }
    JS::RootedValue returned(cx);
    const bool ok = JS_CallFunctionName(cx, keeper, name,
                                        tag ? JS::HandleValueArray(arg) : JS::HandleValueArray::empty(), &returned);
    if (ok && text && returned.isString()) {
        JS::RootedString string(cx, returned.toString());
        JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, string);
        *text = chars ? chars.get() : "";
    }
    // The engine's own failure (out of memory, a refused debuggee): the caller does without.
    JS_ClearPendingException(cx);
    *result = ok && returned.isTrue();
    return ok;
}

ScriptingCore* startedHost() {
    ScriptingCore* core = ScriptingCore::peekInstance();
    return core && core->isStarted() ? core : nullptr;
}

// The keeper, made at its first use; null when there is no host, or it could not be made.
JSContext* keeperContext() {
    ScriptingCore* core = startedHost();
    if (!core) return nullptr;
    JSContext* cx = core->getGlobalContext();
    if (s_keeper && !s_keeper->isEmpty()) return cx;
    JS::RootedObject game(cx, core->getGlobalObject());
    if (makeKeeper(cx, game)) return cx;
    JS_ClearPendingException(cx);
    s_keeper.reset();
    return nullptr;
}

// Calls the keeper's function `name` (the keeper made first when `make`, else only if there is one): whether it
// returned true.
bool askKeeper(const char* name, bool make = false) {
    ScriptingCore* core = startedHost();
    const bool kept = core && s_keeper && !s_keeper->isEmpty();
    JSContext* cx = make ? keeperContext() : kept ? core->getGlobalContext() : nullptr;
    bool result = false;
    return cx && callKeeper(cx, name, nullptr, &result) && result;
}

} // namespace

bool keepOutScriptsTagged(const char* tag) {
    JSContext* cx = tag ? keeperContext() : nullptr;
    bool added = false;
    if (!cx || !callKeeper(cx, "add", tag, &added) || !added) return false;
    s_watching = true;
    // (the collection that follows a stop takes what the stopped plugin held: the next look may find it gone)
    s_collections = 0;
    s_collectionsToWait = 1;
    return true;
}

void letGoOnceKeptOutCodeIsGone() {
    if (!s_watching || s_collections < s_collectionsToWait) return;
    ScriptingCore* core = startedHost();
    if (!core || !s_keeper || s_keeper->isEmpty()) return;
    s_collections = 0;
    bool stillThere = true;
    if (callKeeper(core->getGlobalContext(), "settle", nullptr, &stillThere)) s_watching = stillThere;
    // Let go: what the engine compiled of the game's scripts while they were watched goes too (a collection that
    // discards the compiled code), so that they are compiled afresh, as unwatched, and run as they ran before.
    if (!s_watching) core->garbageCollect();
    s_collectionsToWait = s_watching ? std::min(2 * s_collectionsToWait, kMostCollectionsToWait) : 1;
}

bool watchForWebAssembly() {
    return askKeeper("watchForWasm", true);
}

std::string lookAtCalls() {
    JSContext* cx = keeperContext();
    bool ignored = false;
    std::string common;
    if (cx && callKeeper(cx, "look", nullptr, &ignored, &common)) s_callsLooked = true;
    return common;
}

void setOutermostEntryHook(void (*hook)(const std::string& source)) {
    s_outermostEntered = hook;
}

void forgetLookedCalls() {
    if (!s_callsLooked) return;
    s_callsLooked = false;
    askKeeper("forgetCalls");
}

void trackAllocationSites(bool on) {
    JSContext* cx = on == s_tracking ? nullptr : keeperContext();
    bool ignored = false;
    if (cx && callKeeper(cx, "track", on ? "on" : nullptr, &ignored)) s_tracking = on;
}

bool isKeepingOutScripts() {
    return s_watching;
}

bool isGameGlobalADebuggee() {
    return askKeeper("watches");
}

unsigned long keptOutEntries() {
    return s_entries;
}

bool isFirstFailureThroughKeptOut(const std::string& script) {
    return s_failuresSaid.insert(script).second;
}

void releaseKeptOutScripts() {
    askKeeper("release");
    ScriptingCore* core = startedHost();
    if (core && s_countingIn == core->getGlobalContext()) JS_RemoveFinalizeCallback(s_countingIn, countCollection);
    s_countingIn = nullptr;
    s_keeper.reset();
    s_watching = false;
    s_callsLooked = false;
    s_tracking = false;
    s_failuresSaid.clear();
}

} // namespace rimo
