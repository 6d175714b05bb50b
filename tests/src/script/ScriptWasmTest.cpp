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
