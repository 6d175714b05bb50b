// WebAssembly under the script limits: a plugin's WebAssembly is the plugin's own code (the plugin whose file compiled
// it), so a plugin whose update runs a looping export is named for it, and once a plugin is taken out its exports no
// longer run, whoever calls them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/DebugManager.h"
#include "src/script/ScriptPlayFixture.h"

namespace script_wasm_test {

// (loop (br 0)), exported as "loop".
const char kEndlessLoop[] =
    "0,97,115,109,1,0,0,0, 1,4,1,96,0,0, 3,2,1,0, 7,8,1,4,108,111,111,112,0,0, 10,9,1,7,0,3,64,12,0,11,11";
// (loop (call $env.tick) (br 0)), exported as "loop": each turn calls the imported JS function env.tick.
const char kLoopCallingTick[] = "0,97,115,109,1,0,0,0, 1,4,1,96,0,0, 2,12,1,3,101,110,118,4,116,105,99,107,0,0,"
                                " 3,2,1,0, 7,8,1,4,108,111,111,112,0,1, 10,11,1,9,0,3,64,16,0,12,0,11,11";
// (func (result i32) (i32.const 42)), exported as "answer".
const char kAnswer[] = "0,97,115,109,1,0,0,0, 1,5,1,96,0,1,127, 3,2,1,0, 7,10,1,6,97,110,115,119,101,114,0,0,"
                       " 10,6,1,4,0,65,42,11";

// A plugin file whose expression instantiates the module (bytes) with env.tick spending a millisecond of the tests'
// clock, and gives a plugin whose update runs `update` with the instance's exports as `wasm`.
std::string wasmPlugin(const char* bytes, const std::string& update) {
    return std::string("(function () { var wasm = new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([") +
           bytes + "])), { env: { tick: function () { spendProcessorMs(1); } } }).exports;"
                   " return { wasm: wasm, update: function () { " + update + " } }; })()";
}

class ScriptWasmTest : public ScriptPlayFixture {
protected:
    // The project with these plugin files (records 2, 3, ... in order) beside the counter (record 1), started afresh.
    void startWith(const std::vector<std::string>& plugins) { startWithPlugins(plugins); }
    int counted() { return eval("Rimo.plugins.getById(1).n").asInt(); }
    std::string takenOutLine(int id) {
        return "plugin " + std::to_string(id) + " (" + gameFile("plugins/p" + std::to_string(id) + ".js") +
               ") is taken out";
    }
    static int stopLineCount() { return consoleCount("and was stopped"); }
};

TEST_F(ScriptWasmTest, TheEngineHasWebAssembly) {
    EXPECT_EQ(eval("typeof WebAssembly").asString(), "object");
    EXPECT_EQ(eval(std::string("new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([") + kAnswer +
                   "]))).exports.answer()")
                  .asInt(),
              42);
}

// A plugin whose update runs a looping WebAssembly export is named within two stop frames (its WebAssembly is its
// own code, compiled by its file), the honest plugin beside it (which calls a WebAssembly export of its own every
// frame) never, and the game goes on. The loop that calls a JS import spends the tests' driven clock; the pure loop
// spends real processor time, under a short limit of the real clock.
TEST_F(ScriptWasmTest, APluginWhoseUpdateRunsALoopingWebAssemblyExportIsNamed) {
    const struct {
        const char* name;
        const char* bytes;
        bool drivenClock;
        bool compiledWhileCodeIsKeptOut; // compiled in the update, after another plugin was taken out
    } rows[] = {
        {"a loop calling a JS import", kLoopCallingTick, true, false},
        {"(loop (br 0))", kEndlessLoop, false, false},
        {"a loop calling a JS import, compiled while code is kept out", kLoopCallingTick, true, true},
        {"(loop (br 0)), compiled while code is kept out", kEndlessLoop, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string loop = row.drivenClock ? "for (;;) spendProcessorMs(1);" : "for (;;) {}";
        const std::string looping =
            row.compiledWhileCodeIsKeptOut
                ? std::string("({ update: function () { if (!globalThis.armed) return; new WebAssembly.Instance("
                              "new WebAssembly.Module(new Uint8Array([") +
                      row.bytes + "])), { env: { tick: function () { spendProcessorMs(1); } } }).exports.loop(); } })"
                : wasmPlugin(row.bytes, "if (globalThis.armed) wasm.loop();");
        startWith({looping, wasmPlugin(kAnswer, "results.push(wasm.answer()); ++frame;"),
                   "({ update: function () { Rimo.keptOut = Rimo.keptOut || function () { return 1; };"
                   " if (globalThis.first) " + loop + " } })"});
        if (row.drivenClock) {
            shortLimitOnTheTestsClock();
        } else {
            rimo::ScriptWatchdog::getInstance().setProcessorClock(nullptr);
            rimo::ScriptWatchdog::getInstance().setTimeLimit(0.2);
        }
        play.step(1);
        if (row.compiledWhileCodeIsKeptOut) {
            eval("first = true;");
            play.step(1);
            eval("first = false;");
            ASSERT_TRUE(consoleHas(takenOutLine(4))) << ::testing::PrintToString(consoleLines());
            rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
        }
        eval("armed = true; frame = 0;");
        int stopFrames = 0;
        for (int i = 0; i < 6; ++i) {
            const int before = stopLineCount();
            play.step(1);
            stopFrames += stopLineCount() > before;
        }
        eval("armed = false;");
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_GE(stopFrames, 1) << lines;
        EXPECT_LE(stopFrames, 2) << lines;
        EXPECT_TRUE(consoleHas(takenOutLine(2))) << lines;
        EXPECT_FALSE(consoleHas(takenOutLine(3))) << lines;
        EXPECT_FALSE(consoleHas("does not run again")) << lines;
        const int before = counted();
        const int frames = eval("frame").asInt();
        play.step(2);
        EXPECT_EQ(counted(), before + 2) << lines;
        EXPECT_EQ(eval("frame").asInt(), frames + 2) << lines;
        EXPECT_EQ(eval("results.every(function (r) { return r === 42; })").asBool(), true);
        EXPECT_EQ(stopLineCount(), stopFrames) << lines;
    }
}

// Once a plugin is taken out, its WebAssembly stays out as its functions do: another plugin (or the game) calling an
// export of its instance gets no result from it, the failure said at most once, and the game goes on. The module is
// compiled in the plugin's update, after another plugin was taken out.
TEST_F(ScriptWasmTest, ATakenOutPluginsWebAssemblyStaysOut) {
    startWith({std::string("({ update: function () { if (!Rimo.answer) Rimo.answer = new WebAssembly.Instance("
                           "new WebAssembly.Module(new Uint8Array([") +
                   kAnswer + "]))).exports.answer; if (globalThis.armed) for (;;) spendProcessorMs(1); } })",
               "({ update: function () { if (!Rimo.answer) return; try { results.push(Rimo.answer()); }"
               " catch (e) { results.push('threw'); } ++frame; } })",
               "({ update: function () { Rimo.keptOut = Rimo.keptOut || function () { return 1; };"
               " if (globalThis.first) for (;;) spendProcessorMs(1); } })"});
    shortLimitOnTheTestsClock();
    eval("first = true;");
    play.step(1);
    eval("first = false; Rimo.answer = null;");
    ASSERT_TRUE(consoleHas(takenOutLine(4))) << ::testing::PrintToString(consoleLines());
    rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    play.step(1);
    EXPECT_EQ(eval("results.indexOf(42)").asInt(), 0);
    eval("armed = true;");
    play.step(1);
    eval("armed = false; results = []; frame = 0;");
    ASSERT_TRUE(consoleHas(takenOutLine(2))) << ::testing::PrintToString(consoleLines());
    // (the exported function is all that is left of the plugins taken out: the collections that let go of code kept
    // out once it is gone keep it out)
    eval("delete Rimo.keptOut;");
    const int before = counted();
    for (int i = 0; i < 4; ++i) {
        core->garbageCollect();
        play.step(1);
    }
    const auto lines = ::testing::PrintToString(consoleLines());
    EXPECT_EQ(eval("frame").asInt(), 4) << lines;
    // (an exception, as the caller of a taken-out plugin's function may get)
    EXPECT_EQ(eval("results.join()").asString(), "threw,threw,threw,threw") << lines;
    EXPECT_TRUE(eval("(function () { try { return Rimo.answer() !== 42; } catch (e) { return true; } })()").asBool());
    EXPECT_EQ(counted(), before + 4) << lines;
    EXPECT_LE(consoleCount("taken out of the game"), 1) << lines;
}

} // namespace script_wasm_test

namespace script_wasm_test {

// A plugin file's expression that compiles the answer module at load, before anything was taken out, and hands its
// export to the others through the shared object (Rimo.answer) and a global (answer), with an update that loops
// when armed.
std::string exportingAtLoad() {
    return std::string("(function () { var wasm = new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([") +
           kAnswer + "]))).exports; Rimo.answer = globalThis.answer = wasm.answer;"
                     " return { update: function () { if (globalThis.armed) for (;;) spendProcessorMs(1); } }; })()";
}

// WebAssembly a plugin compiled at load, while nothing was kept out yet, stays out with its plugin: once the plugin
// is taken out, another plugin calling its export every frame, or the game calling it, gets no result from it (the
// failure said at most once); an honest plugin beside it that compiled a module of its own at load runs on, and the
// game goes on.
TEST_F(ScriptWasmTest, WebAssemblyCompiledAtLoadStaysOutWithItsPlugin) {
    eval("var seen = [];");
    startWith({exportingAtLoad(),
               "({ update: function () { try { seen.push(Rimo.answer()); } catch (e) { seen.push('threw'); } } })",
               wasmPlugin(kAnswer, "results.push(wasm.answer()); ++frame;")});
    shortLimitOnTheTestsClock();
    eval("seen = [];");
    play.step(1);
    ASSERT_EQ(eval("seen.join()").asString(), "42");
    eval("armed = true;");
    play.step(1);
    eval("armed = false; seen = []; results = []; frame = 0;");
    ASSERT_TRUE(consoleHas(takenOutLine(2))) << ::testing::PrintToString(consoleLines());
    const int before = counted();
    for (int i = 0; i < 4; ++i) {
        // (the collections that let go of code kept out once it is gone keep it out: the export still lives)
        core->garbageCollect();
        play.step(1);
    }
    const auto lines = ::testing::PrintToString(consoleLines());
    // (an exception, as the caller of a taken-out plugin's function may get)
    EXPECT_EQ(eval("seen.join()").asString(), "threw,threw,threw,threw") << lines;
    EXPECT_TRUE(eval("(function () { try { return answer() !== 42; } catch (e) { return true; } })()").asBool());
    EXPECT_TRUE(
        eval("(function () { try { return Rimo.answer() !== 42; } catch (e) { return true; } })()").asBool());
    EXPECT_EQ(counted(), before + 4) << lines;
    EXPECT_EQ(eval("frame").asInt(), 4) << lines;
    EXPECT_EQ(eval("results.join()").asString(), "42,42,42,42") << lines;
    EXPECT_FALSE(consoleHas(takenOutLine(3))) << lines;
    EXPECT_FALSE(consoleHas(takenOutLine(4))) << lines;
    EXPECT_LE(consoleCount("taken out of the game"), 1) << lines;
}

} // namespace script_wasm_test

namespace script_wasm_test {

// How a plugin's file reaches the engine's WebAssembly: by its name, through a name a file it require()s gave it (the
// plugin's own text then never names it), through a name the file the game's plugins/prepare.js require()s gave it
// before any plugin loads, or through the helpers of a require()d file, which compile for it.
struct WasmWay {
    const char* name;
    const char* before;  // run first in the code that compiles
    const char* wasm;    // the expression of the WebAssembly namespace
    const char* prepare; // the game's plugins/prepare.js
    // The plugin's own code compiles the module (else the helpers of a file shared by all: the plugin may be named
    // for a loop in it, or the entry refused, but never another plugin that calls it).
    bool pluginCompiles;
};
// (the names stay on the global, which the game's starts keep: a row's start watches for WebAssembly only as its own
// files make it)
const WasmWay kWays[] = {
    {"by name", "", "WebAssembly", "", true},
    {"through a name a require()d file gave", "require('plugins/wasm-name.js');", "WasmApi", "", true},
    {"through a name the game's prepare.js had a file give", "", "WasmApi", "require('plugins/wasm-name.js');", true},
    {"through a require()d file's helpers", "require('plugins/wasm-helpers.js');", "WasmHelpers", "", false},
};

// The expression of the exports of the module (bytes) instantiated the way given, with env.tick spending a
// millisecond of the tests' clock.
std::string exportsOf(const WasmWay& way, const char* bytes) {
    return std::string("(function () { ") + way.before + " var W = " + way.wasm +
           "; return new W.Instance(new W.Module(new Uint8Array([" + bytes +
           "])), { env: { tick: function () { spendProcessorMs(1); } } }).exports; })()";
}

class ScriptWasmWaysTest : public ScriptWasmTest {
protected:
    void SetUp() override {
        ScriptWasmTest::SetUp();
        writeGameFile("plugins/wasm-name.js", "var WasmApi = WebAssembly;\n");
        writeGameFile("plugins/wasm-helpers.js",
                      "var WasmHelpers = { Module: function (bytes) { return new WebAssembly.Module(bytes); },"
                      " Instance: function (module, imports) { return new WebAssembly.Instance(module, imports); } };\n");
    }
    void startWith(const WasmWay& way, const std::vector<std::string>& plugins) {
        writeGameFile("plugins/prepare.js", way.prepare);
        ScriptWasmTest::startWith(plugins);
    }
    // Plays the frames: how many of them had a stop.
    int framesWithAStop(int frames) {
        int stopped = 0;
        for (int i = 0; i < frames; ++i) {
            const int lines = stopLineCount();
            play.step(1);
            stopped += stopLineCount() > lines;
        }
        return stopped;
    }
};

// A plugin that hands a looping WebAssembly export to an event bus (another plugin, whose update calls its
// subscribers) is named for the loop within two stop frames, the bus never, and the game and the bus go on: whether
// the plugin names WebAssembly or reaches it through a require()d file's name for it, and whether it compiles the
// module at load or in a later update. A module a shared file's helpers compiled for it names it or has the entry
// refused, never the bus.
TEST_F(ScriptWasmWaysTest, ALoopInAPluginsWebAssemblyIsThePluginsWhoeverCallsIt) {
    for (const WasmWay& way : kWays) {
        for (const bool atLoad : {true, false}) {
            SCOPED_TRACE(std::string(way.name) + (atLoad ? ", compiled at load" : ", compiled in a later update"));
            // (the bus calls its subscribers while armed: the export is called by the bus's update alone)
            const std::string looping =
                atLoad ? "(function () { var loop = " + exportsOf(way, kLoopCallingTick) +
                             ".loop; return { update: function () { if (this.added) return; this.added = true;"
                             " Bus.subscribers.push(loop); } }; })()"
                       : "({ update: function () { if (this.added || !globalThis.armed) return; this.added = true;"
                         " Bus.subscribers.push(" + exportsOf(way, kLoopCallingTick) + ".loop); } })";
            startWith(way, {looping, "(globalThis.Bus = { subscribers: [], update: function () { ++frame;"
                                " if (globalThis.armed) for (var k = 0; k < this.subscribers.length; ++k)"
                                " this.subscribers[k](); } })"});
            shortLimitOnTheTestsClock();
            play.step(1);
            eval("armed = true; frame = 0;");
            const int stopFrames = framesWithAStop(6);
            eval("armed = false;");
            const int counterBefore = counted();
            const int busBefore = eval("frame").asInt();
            play.step(2);
            const auto lines = ::testing::PrintToString(consoleLines());
            EXPECT_TRUE(stopFrames == 1 || stopFrames == 2) << stopFrames << " stop frames " << lines;
            EXPECT_FALSE(consoleHas(takenOutLine(3))) << lines;
            if (way.pluginCompiles) {
                EXPECT_TRUE(consoleHas(takenOutLine(2)) && !consoleHas("does not run again")) << lines;
            } else {
                EXPECT_TRUE(consoleHas(takenOutLine(2)) || consoleHas("does not run again")) << lines;
            }
            // the game goes on, and the bus with it (but when the plugins' update is refused), with no stop after
            const bool refused = consoleHas("does not run again");
            EXPECT_EQ(counted() - counterBefore, refused ? 0 : 2) << lines;
            EXPECT_EQ(eval("frame").asInt() - busBefore, refused ? 0 : 2) << lines;
            EXPECT_EQ(stopLineCount(), stopFrames) << lines;
            eval("globalThis.Bus = undefined;");
        }
    }
}

// Once a plugin is taken out (for a loop of its own, once its export has answered), the export of the WebAssembly it
// compiled at load answers neither another plugin calling it every frame nor the game; an honest plugin that compiles
// a module of its own the same way after the take-out gets its answer every frame, and the game goes on. The engine
// can't make the export return at once as a taken-out plugin's JS function does: a caller that catches meets an Error
// of the game's that says so, and plays on; a caller that lets it through returns there, and is never dropped by the
// manager (which drops a plugin whose update throws) nor named.
TEST_F(ScriptWasmWaysTest, ATakenOutPluginsWebAssemblyStaysOutWhoeverCallsIt) {
    for (const WasmWay& way : kWays) {
        if (!way.pluginCompiles) continue;
        SCOPED_TRACE(way.name);
        eval("var seen = [], calls = 0, after = [];");
        startWith(way, {"(function () { Rimo.answer = " + exportsOf(way, kAnswer) +
                            ".answer; return { update: function () { if (seen.length > 0) for (;;) spendProcessorMs(1); } }; })()",
                        "({ update: function () { try { seen.push(Rimo.answer()); } catch (e) { seen.push(e instanceof Error"
                        " && /^WebAssembly taken out of the game until the next start \\(.*p2\\.js line /.test(e.message)"
                        " ? 'threw' : 'threw ' + e); } } })",
                        "({ update: function () { if (seen.length < 2) return; this.answer = this.answer || " +
                            exportsOf(way, kAnswer) + ".answer; results.push(this.answer()); } })",
                        "({ update: function () { if (seen.length < 2) return; ++calls; after.push(Rimo.answer()); } })"});
        shortLimitOnTheTestsClock();
        eval("seen = []; results = [];");
        const int counterBefore = counted();
        // (the collections that let go of code kept out once it is gone keep it out: the export still lives)
        for (int i = 0; i < 6; ++i) {
            core->garbageCollect();
            play.step(1);
        }
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_TRUE(consoleHas(takenOutLine(2))) << lines;
        EXPECT_FALSE(consoleHas(takenOutLine(3)) || consoleHas(takenOutLine(4)) || consoleHas(takenOutLine(5)))
            << lines;
        EXPECT_FALSE(consoleHas("Plugin 3 stopped") || consoleHas("Plugin 5 stopped")) << lines;
        EXPECT_EQ(stopLineCount(), 1) << lines;
        // the export answers before the take-out only (the stop frame skipped the rest of its call, and the caller
        // that catches met the error in each frame after it); the honest plugin's own answers every frame after it;
        // the caller that lets the error through was called in each of them, and went no further than the call
        for (const char* check : {"seen.join() === '42,threw,threw,threw,threw'",
                                  "(function () { try { return Rimo.answer() !== 42; } catch (e) { return true; } })()",
                                  "results.join() === '42,42,42,42'", "calls === 4 && after.length === 0"})
            EXPECT_TRUE(eval(check).asBool()) << check << ": " << eval("JSON.stringify([seen, results, after])").asString();
        EXPECT_EQ(counted() - counterBefore, 6) << lines;
        eval("Rimo.answer = null;");
    }
}

} // namespace script_wasm_test

namespace script_wasm_test {

// An honest plugin that calls a taken-out plugin's export every frame and lets what it meets through, however its
// call is made (a callback, an async function after an await, a generator, a promise job, a catch that throws it on),
// is never dropped by the manager nor named, and the game goes on: the function that made the call returns there,
// and what the plugin would have done after it is not done.
TEST_F(ScriptWasmTest, ACallerThatLetsATakenOutExportsErrorThroughIsNeverDropped) {
    const struct {
        const char* name;
        const char* update; // calls `Rimo.answer` once for each count in `calls`
        int callsAFrame;
    } callers[] = {
        {"a plain call", "++calls; after.push(Rimo.answer());", 1},
        {"callbacks of forEach", "[1, 2].forEach(function () { ++calls; after.push(Rimo.answer()); });", 2},
        {"an async function after an await",
         "(async function () { await null; ++calls; after.push(Rimo.answer()); })();", 1},
        {"a generator", "var g = (function* () { ++calls; yield Rimo.answer(); after.push('resumed'); })(); g.next();"
                        " if (!g.next().done) after.push('more');",
         1},
        {"a promise job", "Promise.resolve().then(function () { ++calls; after.push(Rimo.answer()); });", 1},
        {"a call caught, then one let through", "try { Rimo.answer(); } catch (e) {} ++calls; after.push(Rimo.answer());",
         1},
        {"a catch that throws it on", "try { Rimo.answer(); } catch (e) { ++calls; throw e; } after.push('past');",
         1},
    };
    for (const auto& caller : callers) {
        SCOPED_TRACE(caller.name);
        eval("var calls = 0, after = [];");
        startWith({exportingAtLoad(), std::string("({ update: function () { if (!globalThis.calling) return; ") +
                                          caller.update + " } })"});
        shortLimitOnTheTestsClock();
        eval("armed = true;");
        play.step(1);
        eval("armed = false; calling = true;");
        ASSERT_TRUE(consoleHas(takenOutLine(2))) << ::testing::PrintToString(consoleLines());
        const int before = counted();
        play.step(4);
        eval("calling = false;");
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(eval("calls").asInt(), 4 * caller.callsAFrame) << lines;
        EXPECT_EQ(eval("JSON.stringify(after)").asString(), "[]") << lines;
        EXPECT_FALSE(consoleHas("Plugin 3 stopped") || consoleHas(takenOutLine(3))) << lines;
        EXPECT_EQ(stopLineCount(), 1) << lines;
        EXPECT_EQ(counted(), before + 4) << lines;
        EXPECT_TRUE(eval("Rimo.plugins.getById(3) !== null").asBool());
    }
}

} // namespace script_wasm_test
