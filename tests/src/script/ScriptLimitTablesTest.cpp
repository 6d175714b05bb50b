// The script limits as an honest plugin and a hanging one meet them, with the plugins' work itself as long as the run
// says (RIMO_TEST_PROCESSOR_TIME_SCALE: 4 is a machine four times slower, 0.25 one four times faster). Honest work
// of any kind (a long regular expression, a long JSON.parse, native work, slow frames, bursts) runs on with the
// engine never asked to look in; a plugin that would hang the game is stopped alone, named in one line, with the
// game frozen no longer than the limit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "action/ObjectAction.h"
#include "data/object/ObjectActionLinkData.h"
#include "data/object/ObjectCommandData.h"
#include "menu/DebugManager.h"
#include "object/Object.h"
#include "script/JsPluginGlue.h"
#include "src/script/ScriptConditionLink.h"
#include "src/script/ScriptPlayFixture.h"

namespace script_limit_tables_test {

// A culprit's row: its plugin files (records 2, 3, ...), the game's condition asked every armed frame (or null), the
// plugin named (0: none), whether an entry is refused, and whether the counter plugin is updated after (false: the
// manager's entry is refused).
struct CulpritRow {
    const char* name;
    std::vector<std::string> plugins;
    const char* condition;
    int named;
    bool refused;
    bool counterGoesOn = true;
};

class ScriptLimitTablesTest : public ScriptPlayFixture {
protected:
    // The project with these plugin files (records 2, 3, ... in order) beside the counter (record 1), started afresh.
    void startWith(const std::vector<std::string>& plugins) { startWithPlugins(plugins); }
    int counted() { return eval("Rimo.plugins.getById(1).n").asInt(); }
    // Object 2 checks a link condition of the game's own, the script given (no double quotes in it).
    void askScriptCondition(const std::string& script) {
        auto* action = play.findObject(2) ? play.findObject(2)->getCurrentObjectAction() : nullptr;
        ASSERT_NE(action, nullptr);
        rimo::data::JsonDocument document;
        ASSERT_TRUE(rimo::data::JsonReader::parse(scriptConditionLinkJson(9, 1, 1, script), document, nullptr));
        action->checkLinkCondition(rimo::data::ObjectActionLinkData::create(document));
    }
    static std::vector<std::string> stopLines() {
        std::vector<std::string> found;
        for (const std::string& line : consoleLines())
            if (line.find("and was stopped") != std::string::npos) found.push_back(line);
        return found;
    }
    // Arms the culprit for the frames, the game's condition (when given) asked before each: how many of them had a
    // stop line.
    int armedFramesWithAStop(int frames, const char* condition) {
        eval("armed = true;");
        int stopFrames = 0;
        for (int i = 0; i < frames; ++i) {
            const int before = static_cast<int>(stopLines().size());
            if (condition) askScriptCondition(condition);
            play.step(1);
            stopFrames += static_cast<int>(stopLines().size()) > before;
        }
        eval("armed = false;");
        return stopFrames;
    }
    // Whether the plugin of the record (its file plugins/p<id>.js) was said to be taken out.
    bool saidTakenOut(int id) {
        const std::string record = std::to_string(id);
        return consoleHas("plugin " + record + " (" + gameFile("plugins/p" + record + ".js") + ") is taken out");
    }
};

// Honest work of every kind runs on at every speed of the machine, under the player's own limits, and sees what it
// sees with no guard: its results, no error, every frame's update. The engine is never asked to look in.
TEST_F(ScriptLimitTablesTest, HonestWorkRunsOnAtEverySpeedAndTheEngineIsNeverAskedToLookIn) {
    const struct {
        const char* name;
        std::vector<std::string> plugins;
        int frames;
        const char* results; // what the plugins recorded, the same as with no guard
    } rows[] = {
        // (the match grows twice as long with each letter: the text grows a letter a frame until a match takes 30 ms
        // (times the run's scale), then it is matched five frames, then grows again until a match takes 150-300 ms)
        {"a regular expression of 30-80 ms every frame, and one of 300 ms once",
         {"({ n: 12, phase: 0, each: 0, update: function () { if (!globalThis.armed || this.phase === 3) return; try {"
          " var t = Date.now(), r = /^(a+)+$/.test('a'.repeat(this.n) + '!'), ms = Date.now() - t;"
          " if (this.phase === 0) { if (ms < 30 * WORK_SCALE) ++this.n; else this.phase = 1; }"
          " else if (this.phase === 1) { results.push(r); if (++this.each === 5) this.phase = 2; }"
          " else if (ms < 150 * WORK_SCALE) ++this.n; else { results.push('once:' + r); this.phase = 3; }"
          " } catch (e) { errors.push(String(e)); } } })"},
         60, "false,false,false,false,false,once:false"},
        // (the text grows by a quarter a frame until its parse takes 240-300 ms, times the run's scale)
        {"a JSON.parse of 300 ms once",
         {"({ n: 20000, done: false, update: function () { if (!globalThis.armed || this.done) return; try {"
          " var text = '[' + '{\"i\":1,\"s\":\"x\"},'.repeat(this.n) + '0]';"
          " var t = Date.now(), v = JSON.parse(text), ms = Date.now() - t;"
          " if (ms < 240 * WORK_SCALE) { this.n = Math.ceil(this.n * 1.25); return; }"
          " results.push(v.length === this.n + 1 && v[this.n - 1].s === 'x'); this.done = true;"
          " } catch (e) { errors.push(String(e)); } } })"},
         60, "true"},
        {"two plugins of 40 and 25 ms of native work a frame",
         {"({ update: function () { if (globalThis.armed) work(40); } })",
          "({ update: function () { if (globalThis.armed) { work(25); results.push(1); } } })"},
         20, "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"},
        {"60 % of every frame",
         {"({ update: function () { if (globalThis.armed) { work(10); ++frame; } } })"}, 60, ""},
        {"a slow first 5 s: fifty frames of 100 ms",
         {"({ update: function () { if (globalThis.armed && ++frame <= 50) work(100); } })"}, 60, ""},
        {"bursts of 0.45 s now and then",
         {"({ update: function () { if (globalThis.armed && ++frame % 10 === 1) work(450); } })"}, 40, ""},
        {"one update of 1.9 s, just under the limit",
         {"({ update: function () { if (globalThis.armed && ++frame === 2) { work(1900 / WORK_SCALE);"
          " results.push('ran'); } } })"},
         5, "ran"},
        {"promise work and awaits of 20 ms a frame",
         {"({ update: async function () { if (!globalThis.armed) return; await Promise.resolve().then(function ()"
          " { work(10); }); await null; work(10); results.push(2); } })"},
         10, "2,2,2,2,2,2,2,2,2,2"},
    };
    rimo::ScriptWatchdog& watchdog = rimo::ScriptWatchdog::getInstance();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWith(row.plugins);
        const unsigned long looks = watchdog.looksAsked();
        const int before = counted();
        eval("armed = true;");
        play.step(row.frames);
        eval("armed = false;");
        EXPECT_EQ(counted(), before + row.frames);
        EXPECT_EQ(eval("errors.join()").asString(), "");
        EXPECT_EQ(eval("results.join()").asString(), row.results);
        EXPECT_EQ(stopLines(), std::vector<std::string>{});
        EXPECT_EQ(watchdog.looksAsked(), looks);
    }
}

// A plugin that would hang the game is stopped at every speed of the machine, however its endless work is reached:
// that plugin alone is taken out, named in one line, the game is frozen no longer than the limit (plus the
// watching thread's look), and the counter and a plugin of honest native work go on every frame.
TEST_F(ScriptLimitTablesTest, AHangingPluginIsStoppedAloneAtEverySpeed) {
    const double limit = 0.5;
    rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
    const struct {
        const char* name;
        std::string plugin; // `@E@` is its endless work, once armed
        int trigger;        // 0: none; else its link condition (1) or command (2), asked every frame
        bool othersCut;     // whether the stop ends the plugins updated after it in that frame
    } rows[] = {
        {"its update", "({ update: function () { @E@ } })", 0, true},
        {"an update given by a getter", "({ get update() { return function () { @E@ }; } })", 0, true},
        {"an update behind a proxy", "new Proxy({ update: function () { @E@ } }, {})", 0, true},
        {"a bound update", "(function () { var p = { tick: function () { @E@ } }; return { update: p.tick.bind(p) }; })()",
         0, true},
        {"a class's update", "new (class { update() { @E@ } })()", 0, true},
        {"a frozen plugin's update", "Object.freeze({ update: function () { @E@ } })", 0, true},
        {"an update put in place at run time",
         "({ update: function () { if (globalThis.armed) { this.update = function () { @E@ }; this.update(); } } })", 0,
         true},
        {"a promise job", "({ update: function () { Promise.resolve().then(function () { @E@ }); } })", 0, false},
        {"an endless chain of promise jobs",
         "({ update: function () { if (!globalThis.armed) return; armed = false; var f = function () { work(0.01);"
         " Promise.resolve().then(f); }; f(); } })",
         0, false},
        {"a queue that doubles at each job",
         "({ update: function () { if (!globalThis.armed) return; armed = false; var f = function () {"
         " Promise.resolve().then(f); Promise.resolve().then(f); }; f(); } })",
         0, false},
        {"a queue whose every job queues 128",
         "({ update: function () { if (!globalThis.armed) return; armed = false; var f = function () {"
         " for (var i = 0; i < 128; ++i) Promise.resolve().then(f); }; f(); } })",
         0, false},
        {"an endless await loop",
         "({ update: function () { if (!globalThis.armed) return; armed = false; (async function () { for (;;) {"
         " work(0.01); await null; } })(); } })",
         0, false},
        // (the player's own call of the plugin is cut short with it)
        {"its link condition", "({ execLinkCondition: function () { @E@ return true; } })", 1, true},
        {"its command", "({ execActionCommand: function () { @E@ return 0; } })", 2, true},
        // (an endless loop of native calls, which its checks between them end)
        {"an endless loop of 10 ms native calls", "({ update: function () { if (globalThis.armed) { for (;;)"
         " work(10 / WORK_SCALE); } } })", 0, true},
    };
    // (the honest plugin, record 3, updated after the culprit)
    const std::string honest = "({ update: function () { work(5); ++frame; } })";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string plugin = row.plugin;
        const size_t at = plugin.find("@E@");
        if (at != std::string::npos) plugin.replace(at, 3, "if (globalThis.armed) { for (;;) {} }");
        startWith({plugin, honest});
        eval("Rimo.plugins.execActionCommand = function (id) { var p = this.getById(id);"
             " return p && p.execActionCommand ? p.execActionCommand.apply(p, arguments) : 0; };");
        const auto trigger = [&] {
            if (row.trigger == 1) {
                auto* link = play.findObject(2) ? play.findObject(2)->getCurrentObjectAction() : nullptr;
                ASSERT_NE(link, nullptr);
                rimo::data::JsonDocument document;
                ASSERT_TRUE(rimo::data::JsonReader::parse(
                    R"j({"id": 9, "actionIdPair": [1, 1], "priority": 0, "changeConditionType": 0, "noInput": false,
                    "useInput": false, "inputConditionList": [], "linkConditionList": [{"id": 1, "type": 1203,
                    "ignored": false, "condAnd": false, "notFlag": false, "custom": {"customId": 1, "valueJson": "{}"}}]})j",
                    document, nullptr));
                link->checkLinkCondition(rimo::data::ObjectActionLinkData::create(document));
            } else if (row.trigger == 2) {
                rimo::data::JsonDocument document;
                ASSERT_TRUE(rimo::data::JsonReader::parse(
                    R"j({"commandType": 1203, "custom": {"customId": 1, "valueJson": "{}"}})j", document, nullptr));
                play.findObject(2)->getCurrentObjectAction()->getObjCommandList()->insertObject(
                    rimo::data::ObjectCommandData::create(document), 0);
            }
        };
        play.step(1);
        eval("armed = true; frame = 0;");
        const int before = counted();
        trigger();
        play.step(1);
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        EXPECT_TRUE(consoleHas("and was stopped; plugin 2 (" + gameFile("plugins/p2.js") +
                               ") is taken out of the game until the next start."))
            << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(consoleHas("What was left of the call was skipped this once."), row.othersCut)
            << ::testing::PrintToString(consoleLines());
        // (its code is charged from the first look past the limit, and stopped at the next, once it has run the limit
        // on its own)
        EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u);
        const int honestFrames = eval("frame").asInt();
        for (int i = 0; i < 5; ++i) {
            trigger();
            play.step(1);
        }
        EXPECT_EQ(counted(), before + 6);
        EXPECT_EQ(eval("frame").asInt(), honestFrames + 5);
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        eval("armed = false;");
    }
    rimo::ScriptWatchdog::getInstance().setTimeLimit(rimo::ScriptWatchdog::kDefaultTimeLimit);
}

// The watching thread reads no clock while no call runs, and asks the engine nothing while a call is within its
// limits: a thousand short calls cost it no look, and once they have ended it sleeps.
TEST_F(ScriptLimitTablesTest, TheWatchingThreadIsSilentWhileNoCallRunsAndUntilALimitIsPassed) {
    start();
    rimo::ScriptWatchdog& watchdog = rimo::ScriptWatchdog::getInstance();
    const unsigned long looks = watchdog.looksAsked();
    for (int i = 0; i < 1000; ++i)
        rimo::runGuardedScript("a short call", "", [](cocos2d::ScriptingCore* host, JSContext*) {
            return host->evalString("var s = 0; for (var i = 0; i < 100; ++i) s += i; s");
        });
    // a call of some length, long enough for the thread to time it
    rimo::runGuardedScript("a longer call", "", [](cocos2d::ScriptingCore* host, JSContext*) {
        return host->evalString("work(300)");
    });
    EXPECT_EQ(watchdog.looksAsked(), looks);
    EXPECT_GT(watchdog.clockReadings(), 0u);
    // (the thread falls asleep at its first look that finds no call)
    std::this_thread::sleep_for(rimo::ScriptWatchdog::kPeriod * 3);
    const unsigned long readings = watchdog.clockReadings();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(watchdog.clockReadings(), readings);
    EXPECT_EQ(watchdog.looksAsked(), looks);
}


// A long regular expression runs on under the player's own limits wherever the game reaches it, and gives what it
// gives with no guard: a match of 30-80 ms every frame and one of 150-300 ms once (times the run's scale), in a
// plugin's promise job, after an await, in a plugin's link condition and in the game's own script condition.
TEST_F(ScriptLimitTablesTest, ALongRegularExpressionRunsOnWhereverItIsReached) {
    // (the match grows twice as long with each letter, as in the table of honest work)
    const std::string match =
        "var s = globalThis.rx; if (!globalThis.armed || s.phase === 3) return; try {"
        " var t = Date.now(), r = /^(a+)+$/.test('a'.repeat(s.n) + '!'), ms = Date.now() - t;"
        " if (s.phase === 0) { if (ms < 30 * WORK_SCALE) ++s.n; else s.phase = 1; }"
        " else if (s.phase === 1) { results.push(r); if (++s.each === 5) s.phase = 2; }"
        " else if (ms < 150 * WORK_SCALE) ++s.n; else { results.push('once:' + r); s.phase = 3; }"
        " } catch (e) { errors.push(String(e)); }";
    const struct {
        const char* name;
        std::string plugin; // `@M@` is the match
        int trigger;        // 0: none; 1: the plugin's link condition, 2: the game's own script condition, each frame
    } rows[] = {
        {"a plugin's promise job", "({ update: function () { Promise.resolve().then(function () { @M@ }); } })", 0},
        {"a plugin's code after an await", "({ update: async function () { await null; @M@ } })", 0},
        {"a plugin's link condition", "({ execLinkCondition: function () { (function () { @M@ })(); return true; } })",
         1},
        {"the game's own script condition", "({})", 2},
    };
    rimo::ScriptWatchdog& watchdog = rimo::ScriptWatchdog::getInstance();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string plugin = row.plugin;
        const size_t at = plugin.find("@M@");
        if (at != std::string::npos) plugin.replace(at, 3, match);
        startWith({plugin});
        eval("rx = { n: 12, phase: 0, each: 0 };");
        // (the game's condition compiles its script at every ask: unheld, its expression would be new after any
        // collection between two frames, and the next letter's match several times longer than twice the last)
        holdTheCompiledMatch();
        const std::string condition =
            std::string(R"j({"id": 1, "ignored": false, "condAnd": false, "notFlag": false, )j") +
            (row.trigger == 1 ? R"j("type": 1203, "custom": {"customId": 1, "valueJson": "{}"}})j"
                              : R"j("type": 24, "script": {"script": "(function () { )j" + match +
                                    R"j( })() || true"}})j");
        const auto ask = [&] {
            if (row.trigger == 0) return;
            auto* action = play.findObject(2) ? play.findObject(2)->getCurrentObjectAction() : nullptr;
            ASSERT_NE(action, nullptr);
            const std::string json = R"j({"id": 9, "actionIdPair": [1, 1], "priority": 0, "changeConditionType": 0,
                "noInput": false, "useInput": false, "inputConditionList": [], "linkConditionList": [)j" +
                                     condition + "]}";
            rimo::data::JsonDocument document;
            ASSERT_TRUE(rimo::data::JsonReader::parse(json, document, nullptr)) << json;
            action->checkLinkCondition(rimo::data::ObjectActionLinkData::create(document));
        };
        const unsigned long looks = watchdog.looksAsked();
        eval("armed = true;");
        for (int i = 0; i < 60; ++i) {
            ask();
            play.step(1);
        }
        eval("armed = false;");
        EXPECT_EQ(eval("errors.join()").asString(), "");
        EXPECT_EQ(eval("results.join()").asString(), "false,false,false,false,false,once:false");
        EXPECT_EQ(stopLines(), std::vector<std::string>{});
        EXPECT_EQ(watchdog.looksAsked(), looks);
    }
}

// A native call past the limit can't be ended while it runs, and once it returns the code that made it may have
// returned too: the time it took is held against nobody. A native call 10, 30 or 60 ms past the limit (short of the
// backstop) as the last work of a compiled update or promise job stops neither the plugin manager nor the honest
// plugin whose update and job run after it, every frame, and no line is said. Two plugins each within the limit in
// one frame both run on. (Over 20 frames, so that the watching thread's look falls at every phase of the call.)
TEST_F(ScriptLimitTablesTest, TimeSpentInANativeCallIsHeldAgainstNoCodeThatDidNotMakeIt) {
    const double limit = 0.2;
    const int frames = 20;
    rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
    struct Row {
        std::string name;
        std::vector<std::string> plugins; // before the honest plugin
    };
    std::vector<Row> rows;
    for (const int past : {10, 30, 60}) {
        const std::string ms = std::to_string(static_cast<int>(limit * 1e3) + past) + " / WORK_SCALE";
        rows.push_back({"a native call " + std::to_string(past) + " ms past the limit, a compiled update's last work",
                        {"({ update: function () { if (globalThis.armed) work(" + ms + "); } })"}});
        rows.push_back({"a native call " + std::to_string(past) + " ms past the limit, a compiled job's last work",
                        {"({ update: function () { if (globalThis.armed) Promise.resolve().then(function () { work(" +
                         ms + "); }); } })"}});
    }
    // (at a limit of 0.2 s: 70 % of it, then 50 %, in 10 ms native calls; the second's call, begun after the first
    // look may be asked, is short of the limit by half of it, since what the engine adds on a busy machine under the
    // address checker counts too: at 80 % it once lasted from one look to the next)
    rows.push_back({"two plugins each within the limit in one frame",
                    {"({ update: function () { if (globalThis.armed) for (var i = 0; i < 14; ++i)"
                     " work(10 / WORK_SCALE); } })",
                     "({ update: function () { if (globalThis.armed) { for (var i = 0; i < 10; ++i)"
                     " work(10 / WORK_SCALE); ++globalThis.second; } } })"}});
    // (the honest plugin: its update and a promise job of its own each frame)
    const std::string honest = "({ update: function () { ++frame; Promise.resolve().then(function () { ++jobs; }); } })";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> plugins = row.plugins;
        plugins.push_back(honest);
        startWith(plugins);
        // (compiled: called for 300 frames first)
        play.step(300);
        eval("armed = true; frame = 0; jobs = 0; second = 0;");
        const int before = counted();
        play.step(frames);
        eval("armed = false;");
        EXPECT_EQ(stopLines(), std::vector<std::string>{});
        EXPECT_EQ(counted(), before + frames);
        EXPECT_EQ(eval("frame").asInt(), frames);
        EXPECT_GE(eval("jobs").asInt(), frames - 1);
        if (row.plugins.size() == 2) {
            EXPECT_EQ(eval("second").asInt(), frames);
        }
    }
}

// A call that spends its time in native work: a list of bound native calls in the plugin manager's list, a bound native
// call over and over behind the game's own script condition (the game's own loop lasts from one look to the next: its
// entry is refused at the second look), and a native call past the backstop as the last work of a compiled update or
// promise job (ended at the backstop naming nobody, and its entry refused when it does so again in the next frame). No
// plugin is taken out, at most two frames in a row are stopped, and the game goes on (without its plugins when the
// manager's entry is refused). On the tests' clock: 0.2 s at a look, 0.5 s at the backstop.
TEST_F(ScriptLimitTablesTest, ACallOfNativeWorkHasItsEntryRefusedWithinTwoStops) {
    const std::vector<std::string> atALook = {"0.2 s", "", "", ""};
    const std::vector<std::string> atTwoBackstops = {"0.5 s", "0.5 s", "", ""};
    const struct {
        const char* name;
        const char* plugin;
        const char* arm; // run once armed
        bool condition;  // the game's script condition is asked each frame
        std::vector<std::string> stops; // what each frame's stop line says was passed
        unsigned look;                  // the look that made the stop (0: none, the backstop)
    } rows[] = {
        {"a thousand bound native calls of 20 ms in the manager's list", "({})",
         "for (var i = 0; i < 1000; ++i) Rimo.plugins.list.push({ id: 100 + i,"
         " update: spendProcessorMs.bind(null, 20) });",
         false, atALook, 2},
        {"a bound native call of 20 ms behind the game's condition, called for ever",
         "({ update: function () { Rimo.slowCheck = spendProcessorMs.bind(null, 20); } })", "", true, atALook, 2},
        {"a native call of 1.5 s, a compiled update's last work",
         "({ n: 0, update: function () { if (globalThis.armed && ++this.n > 300) spendProcessorMs(1500); } })", "",
         false, atTwoBackstops, 0},
        {"a native call of 1.5 s, a compiled job's last work",
         "({ n: 0, update: function () { if (globalThis.armed && ++this.n > 300) Promise.resolve().then(function () {"
         " spendProcessorMs(1500); }); } })",
         "", false, atTwoBackstops, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWith({row.plugin});
        shortLimitOnTheTestsClock();
        const auto ask = [&] {
            if (row.condition) askScriptCondition("globalThis.armed && (function () { for (;;) Rimo.slowCheck(); })()");
        };
        // (compiled: called 300 times first)
        eval("armed = true;");
        play.step(300);
        eval(std::string("var listed = Rimo.plugins.list.length;") + row.arm);
        const std::vector<std::string> stops = framesStops(4, ask);
        eval("armed = false; Rimo.plugins.list.length = listed;");
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stops, row.stops) << lines;
        EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), row.look) << "the look that stopped it";
        EXPECT_EQ(consoleCount("does not run again"), 1) << lines;
        EXPECT_FALSE(consoleHas("is taken out of the game")) << lines;
        EXPECT_TRUE(TempFolder::read(dir / "work/action_log.txt").find("and was stopped") != std::string::npos);
        const int before = counted();
        EXPECT_EQ(framesStops(2, ask), std::vector<std::string>(2)) << lines;
        EXPECT_EQ(counted(), row.condition ? before + 2 : before);
    }
}

// A native call blocked past the clock's limit is said at the limit, while it is still blocked, in the log file; once
// it returns its call is ended where it stands, with one line in the log file, naming nobody: the code that goes on
// after it did not spend the time.
TEST_F(ScriptLimitTablesTest, ANativeCallPastTheClocksLimitIsSaidThenAndEndedOnceItReturns) {
    rimo::ScriptWatchdog::getInstance().setWallTimeLimit(0.3);
    const struct {
        const char* name;
        const char* plugin;
        const char* stopped; // what the stop line names
    } rows[] = {
        {"with code after it",
         "({ update: function () { if (!globalThis.armed) return; armed = false; pause(1000 / WORK_SCALE);"
         " for (var i = 0; i < 3; ++i) results.push('after'); } })",
         "no plugin's own call can be named for it"},
        {"with no code after it",
         "({ update: function () { if (!globalThis.armed) return; armed = false; pause(1000 / WORK_SCALE); } })",
         "no plugin's own call can be named for it"},
    };
    const std::string logFile = dir / "work/action_log.txt";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWith({row.plugin});
        play.step(1);
        eval("armed = true;");
        play.step(3);
        const std::string log = TempFolder::read(logFile);
        const size_t said = log.find("is still running after 0.3 s on the clock, in a native call");
        const size_t stop = log.find("was still running after 0.3 s on the clock and was stopped");
        EXPECT_NE(said, std::string::npos) << log;
        EXPECT_NE(stop, std::string::npos) << log;
        EXPECT_LT(said, stop) << log;
        EXPECT_NE(log.find(row.stopped, stop), std::string::npos) << log;
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        EXPECT_NE(eval("results.join()").asString(), "after,after,after");
        EXPECT_FALSE(consoleHas("is taken out of the game")) << ::testing::PrintToString(consoleLines());
        EXPECT_FALSE(consoleHas("does not run again")) << ::testing::PrintToString(consoleLines());
        // (nothing refused: the plugins are updated every frame after)
        const int before = counted();
        play.step(2);
        EXPECT_EQ(counted(), before + 2);
    }
}

} // namespace script_limit_tables_test

namespace script_limit_tables_test {

// The code a late look finds (the first check after a long native call) did not make that call: an honest
// plugin updated right after a culprit's native call past the limit is never named nor taken out, whether the
// call passes the limit on the processor a second time (a late look again) or on the clock.
TEST_F(ScriptLimitTablesTest, AnHonestPluginAfterACulpritsNativeCallIsNeverNamed) {
    // (the limits grow with the run's scale, as the work does: the same row on a slower or faster machine, 0.05 s
    // at a scale of 0.25)
    const double scale = workScale();
    const double limit = 0.2 * scale;
    const auto ms = [&](double at1) { return std::to_string(static_cast<int>(at1)); };
    const struct {
        const char* name;
        std::string culprit;
        bool wall; // the clock's limit (1.5 x the limit), else the processor's
    } rows[] = {
        // (the first look comes once the native call has returned, in the loop after it, a limit after it was
        // asked; the second comes a limit after that, in the same loop, which goes on until it is stopped: however
        // late a busy machine lets the watching thread first see the call, the culprit is named, and the honest
        // plugin's 0.9 x limit native call after it never is)
        {"a native call 1.5 x the limit, then 10 ms native calls for ever",
         "({ update: function () { if (!globalThis.armed) return; work(" + ms(300) + "); for (;;) work(" + ms(10) +
             "); } })",
         false},
        // (blocked five times the clock's limit: the thread's two looks, at half the limit and at the limit, have
        // time to come however late a busy machine lets it run)
        {"a native call blocked past the clock's limit as its last work",
         "({ update: function () { if (!globalThis.armed) return; armed = false; pause(" + ms(1500) + "); } })",
         true},
    };
    const std::string honest = "({ update: function () { if (globalThis.armed) work(" + ms(180) +
                               "); for (var i = 0; i < 3; ++i) ++frame; } })";
    const std::string logFile = dir / "work/action_log.txt";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(row.wall ? 100.0 : limit);
        rimo::ScriptWatchdog::getInstance().setWallTimeLimit(row.wall ? 1.5 * limit : 100.0);
        startWith({row.culprit, honest});
        play.step(1);
        eval("armed = true; frame = 0;");
        play.step(20);
        eval("armed = false;");
        const std::string named = "plugin 3 (" + gameFile("plugins/p3.js") + ")";
        EXPECT_FALSE(consoleHas(named)) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(TempFolder::read(logFile).find(named), std::string::npos) << TempFolder::read(logFile);
        // (the call is said, in a line naming it)
        EXPECT_TRUE(consoleHas("The script in Rimo.plugins.updatePlugins "))
            << ::testing::PrintToString(consoleLines());
        // (the honest plugin's own code runs on in the frames after)
        const int frames = eval("frame").asInt();
        play.step(3);
        EXPECT_EQ(eval("frame").asInt(), frames + 9) << ::testing::PrintToString(consoleLines());
    }
    rimo::ScriptWatchdog::getInstance().setTimeLimit(rimo::ScriptWatchdog::kDefaultTimeLimit);
    rimo::ScriptWatchdog::getInstance().setWallTimeLimit(rimo::ScriptWatchdog::kDefaultWallTimeLimit);
}

} // namespace script_limit_tables_test

namespace script_limit_tables_test {

// An honest plugin doing 0.9 x the limit of work every frame beside one that hangs, updated before it or
// after it, is never stopped nor named: the hanging one alone is taken out, and the honest one runs every
// frame after (missing only the frame of the stop when updated after the culprit).
TEST_F(ScriptLimitTablesTest, AnHonestPluginNearTheLimitBesideAHangingOneRunsOn) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.5 * workScale());
    const std::string culprit = "({ update: function () { if (globalThis.armed) for (;;) {} } })";
    const struct {
        const char* name;
        std::string honest;
        bool first; // updated before the culprit
    } rows[] = {
        {"one native call of 0.9 x the limit, after the culprit",
         "({ update: function () { work(450); ++frame; } })", false},
        {"0.9 x the limit in 10 ms native calls, before the culprit",
         "({ update: function () { for (var i = 0; i < 45; ++i) work(10); ++frame; } })", true},
    };
    const int frames = 20;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.first)
            startWith({row.honest, culprit});
        else
            startWith({culprit, row.honest});
        const int culpritRecord = row.first ? 3 : 2;
        const int honestRecord = row.first ? 2 : 3;
        play.step(1);
        eval("armed = true; frame = 0;");
        play.step(frames);
        eval("armed = false;");
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        const std::string taken = "plugin " + std::to_string(culpritRecord) + " (";
        EXPECT_TRUE(consoleHas(taken)) << ::testing::PrintToString(consoleLines());
        EXPECT_FALSE(consoleHas("plugin " + std::to_string(honestRecord) + " ("))
            << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(eval("frame").asInt(), row.first ? frames : frames - 1);
    }
    rimo::ScriptWatchdog::getInstance().setTimeLimit(rimo::ScriptWatchdog::kDefaultTimeLimit);
}

} // namespace script_limit_tables_test

namespace script_limit_tables_test {

// Many plugins each doing a little make one call far past the limit: no plugin is named nor taken out for it, since
// none lasted from one look to the next; the manager's loop did, and its entry is refused: the game plays on without
// its plugins.
TEST_F(ScriptLimitTablesTest, ACallLongOnlyInSumNamesNoPlugin) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.2 * workScale());
    // (60 plugins of 20 ms each: 6 x the limit in one frame, 0.1 x the limit each; the engine's next check after
    // an update whose last work is a native call is in the manager's loop)
    const struct {
        const char* name;
        const char* work;
    } rows[] = {
        {"two native calls of 10 ms", "work(10); work(10);"},
        {"one native call of 20 ms", "work(20);"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> plugins(60, std::string("({ update: function () { if (globalThis.armed) { ") +
                                                 row.work + " } ++globalThis.ran; } })");
        startWith(plugins);
        play.step(1);
        eval("armed = true;");
        play.step(10);
        eval("armed = false; ran = 0;");
        EXPECT_TRUE(consoleHas("The script in Rimo.plugins.updatePlugins ran longer than"))
            << ::testing::PrintToString(consoleLines());
        EXPECT_FALSE(consoleHas("is taken out of the game")) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(consoleCount("does not run again"), 1) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        const int before = counted();
        play.step(3);
        EXPECT_EQ(counted(), before);
        EXPECT_EQ(eval("ran").asInt(), 0);
    }
    rimo::ScriptWatchdog::getInstance().setTimeLimit(rimo::ScriptWatchdog::kDefaultTimeLimit);
}

} // namespace script_limit_tables_test

namespace script_limit_tables_test {

// The game's own code spends time for whoever calls it: a plugin whose endless loop spends its time in a function of
// the game's (the manager's, say) is taken out alone at the second look, and the manager runs on; the game's own
// condition looping for ever over a function of a plugin taken out before lasts from one look to the next, so its
// entry is refused at the second look, once, and the game goes on. On the tests' clock (a 0.2 s limit).
TEST_F(ScriptLimitTablesTest, TheGamesOwnCodeSpendsTimeForWhoeverCallsIt) {
    startWith({"({ update: function () { Rimo.plugins.tick = Rimo.plugins.tick || function () { return 1; };"
               " if (globalThis.armed) for (;;) Rimo.plugins.spin(); } })",
               "({ update: function () { ++frame; } })"});
    shortLimitOnTheTestsClock();
    eval("Rimo.plugins.spin = function () { for (var i = 0; i < 10; ++i) spendProcessorMs(1); };");
    play.step(1);
    eval("armed = true; frame = 0;");
    EXPECT_EQ(framesStops(1), std::vector<std::string>{"0.2 s"}) << ::testing::PrintToString(consoleLines());
    eval("armed = false;");
    EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << "the look that stopped it";
    EXPECT_TRUE(saidTakenOut(2)) << ::testing::PrintToString(consoleLines());
    EXPECT_FALSE(consoleHas("does not run again")) << ::testing::PrintToString(consoleLines());
    const int before = counted();
    play.step(3);
    EXPECT_EQ(counted(), before + 3);
    EXPECT_EQ(eval("frame").asInt(), 3);

    // (the taken-out plugin's function, left on the manager, now returns at once)
    eval("armed = true;");
    const std::vector<std::string> stops = framesStops(3, [this] {
        askScriptCondition("globalThis.armed && (function () { for (;;) try { spendProcessorMs(1);"
                           " Rimo.plugins.tick(); } catch (e) {} })()");
    });
    eval("armed = false;");
    const auto lines = ::testing::PrintToString(consoleLines());
    EXPECT_EQ(stops, (std::vector<std::string>{"0.2 s", "", ""})) << lines;
    EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << "the look that stopped it";
    EXPECT_EQ(consoleCount("does not run again"), 1) << lines;
    EXPECT_EQ(consoleCount("Rimo.plugins.updatePlugins ran longer"), 1) << lines;
    play.step(2);
    EXPECT_EQ(counted(), before + 8);
}

} // namespace script_limit_tables_test

namespace script_limit_tables_test {

// Who a call past the limit names: the innermost call that was running at two looks a limit apart. A plugin's code
// names that plugin; the game's own code (a condition, the manager's loop) has its entry refused; an honest plugin
// whose short code the looping one calls is never named. The clock the watchdog reads is driven by the scripts' own
// spendProcessorMs, so that the verdict is the same on a quiet and a busy machine.
// Each row arms its culprit for six frames (its condition asked in each): the looping code is named, or its entry
// refused, within two stop frames in a row, and never again; no honest plugin is named, and the game goes on.
TEST_F(ScriptLimitTablesTest, TheCodeThatLastedFromOneLookToTheNextIsNamed) {
    const std::string loop = "for (;;) spendProcessorMs(1);";
    const CulpritRow rows[] = {
        {"a plugin's loop of 1 ms native calls",
         {"({ update: function () { if (globalThis.armed) " + loop + " } })"}, nullptr, 2, false, true},
        {"a condition's loop of 1 ms native calls", {}, "globalThis.armed && (function () { for (;;) spendProcessorMs(1); })()",
         0, true, true},
        {"the game's loop over an honest plugin's short function",
         {"({ update: function () { Rimo.tick = function () { spendProcessorMs(1); return 1; }; } })"},
         "globalThis.armed && (function () { for (;;) Rimo.tick(); })()", 0, true, true},
        {"the game's loop over an honest plugin's generator",
         {"({ update: function () { if (!Rimo.gen) Rimo.gen = (function* () { for (;;) { spendProcessorMs(1);"
          " yield 1; } })(); } })"},
         "globalThis.armed && (function () { for (;;) Rimo.gen.next(); })()", 0, true, true},
        {"a looping plugin calling a library's 1 ms helper",
         {"({ update: function () { if (globalThis.armed) for (;;) Rimo.plugins.getById(3).helper(); } })",
          "({ update: function () { ++frame; }, helper: function () { spendProcessorMs(1); return 1; } })"},
         nullptr, 2, false, true},
        {"an event bus library whose subscriber loops",
         {"({ subscribers: [], update: function () { this.subscribers.forEach(function (f) { f(); }); } })",
          "({ on: false, update: function () { if (this.on) return; this.on = true;"
          " Rimo.plugins.getById(2).subscribers.push(function () { if (globalThis.armed) " + loop + " }); } })"},
         nullptr, 3, false, true},
        {"sixty plugins of a tenth of the limit",
         std::vector<std::string>(60, "({ update: function () { if (globalThis.armed) spendProcessorMs(20); } })"),
         nullptr, 0, true, false},
        {"a plugin object behind a proxy whose trap loops at the take-out",
         {"new Proxy({ update: function () { if (globalThis.armed) " + loop + " }, data: [1, 2, 3] },"
          " { defineProperty: function (t, k, d) { if (globalThis.armed) " + loop +
          " return Reflect.defineProperty(t, k, d); }, deleteProperty: function (t, k) { if (globalThis.armed) " +
          loop + " return Reflect.deleteProperty(t, k); } })"},
         nullptr, 2, false, true},
        {"an async loop awaiting a then()'s promise",
         {"({ on: false, update: function () { if (!globalThis.armed || this.on) return; this.on = true;"
          " (async function () { for (;;) { spendProcessorMs(1); await Promise.resolve().then(function () {}); } })();"
          " } })"},
         nullptr, 2, false, true},
        {"a then() after a then(), for ever",
         {"({ on: false, update: function () { if (!globalThis.armed || this.on) return; this.on = true;"
          " var f = function () { spendProcessorMs(1); return Promise.resolve().then(function () {}).then(f); }; f();"
          " } })"},
         nullptr, 2, false, true},
        {"a job that schedules itself through an honest library's later(cb)",
         {"({ on: false, update: function () { if (!globalThis.armed || this.on) return; this.on = true;"
          " var lib = Rimo.plugins.getById(3); var f = function () { spendProcessorMs(1); lib.later(f); }; f(); } })",
          "({ update: function () { ++frame; }, later: function (cb) { return Promise.resolve().then(cb); } })"},
         nullptr, 2, false, true},
        {"an async loop awaiting a library's async helper",
         {"({ on: false, update: function () { if (!globalThis.armed || this.on) return; this.on = true;"
          " var lib = Rimo.plugins.getById(3); (async function () { for (;;) { spendProcessorMs(1);"
          " await lib.helper(); } })(); } })",
          "({ update: function () { ++frame; }, helper: async function () { await null; return 1; } })"},
         nullptr, 2, false, true},
        {"an update ending with a native call past the backstop every frame",
         {"({ update: function () { if (globalThis.armed) spendProcessorMs(600); } })"}, nullptr, 0, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWith(row.plugins);
        shortLimitOnTheTestsClock();
        play.step(1);
        const int stopFrames = armedFramesWithAStop(6, row.condition);
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_GE(stopFrames, 1) << lines;
        EXPECT_LE(stopFrames, 2) << lines;
        for (int id = 2; id < 2 + static_cast<int>(row.plugins.size()); ++id)
            EXPECT_EQ(saidTakenOut(id), id == row.named) << id << lines;
        EXPECT_EQ(consoleHas("does not run again"), row.refused) << lines;
        const int before = counted();
        play.step(2);
        EXPECT_EQ(counted(), row.counterGoesOn ? before + 2 : before) << lines;
        EXPECT_EQ(static_cast<int>(stopLines().size()), stopFrames) << lines;
    }
}

// The guard's own work at a look (telling the calls apart, watching the promise jobs from then on) is nobody's: the
// next look comes a limit of the scripts' own time after it. Here each frame's first look costs 190 ms of the clock,
// in the middle of two plugins that spend 100 and 180 ms of a 200 ms limit: neither is named, nor the frame's entry
// refused, frame after frame, whether the look lands in an update or in a promise job.
TEST_F(ScriptLimitTablesTest, TheGuardsOwnWorkAtALookIsHeldAgainstNoScript) {
    const auto update = [](int ms) {
        return "({ update: function () { if (globalThis.armed) for (var i = 0; i < " + std::to_string(ms) +
               "; ++i) spendProcessorMs(1); ++frame; } })";
    };
    const auto job = [](int ms) {
        return "({ update: function () { Promise.resolve().then(function () { if (globalThis.armed)"
               " for (var i = 0; i < " + std::to_string(ms) + "; ++i) spendProcessorMs(1); ++frame; }); } })";
    };
    const struct {
        const char* name;
        std::vector<std::string> plugins;
    } rows[] = {
        {"in their updates", {update(100), update(180)}},
        {"in their promise jobs", {job(100), job(180)}},
    };
    static std::atomic<bool> s_lookCosts{false};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWith(row.plugins);
        shortLimitOnTheTestsClock();
        // (the main thread reads the clock only at the guard's own work: the work begun at the first read of a frame
        // costs 190 ms)
        rimo::ScriptWatchdog::getInstance().setProcessorClock([main = std::this_thread::get_id()](clockid_t) {
            const double now = s_spentMs.load();
            if (std::this_thread::get_id() == main && s_lookCosts.exchange(false)) s_spentMs.store(now + 190);
            return now * 1e-3;
        });
        play.step(1);
        eval("armed = true; frame = 0;");
        const int before = counted();
        const unsigned long looks = rimo::ScriptWatchdog::getInstance().looksAsked();
        for (int i = 0; i < 5; ++i) {
            s_lookCosts = true;
            play.step(1);
        }
        eval("armed = false;");
        EXPECT_GE(rimo::ScriptWatchdog::getInstance().looksAsked(), looks + 1);
        EXPECT_EQ(stopLines(), std::vector<std::string>{}) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(counted(), before + 5);
        EXPECT_EQ(eval("frame").asInt(), 10);
    }
}

// A look due before the backstop is taken before it, however late the watching thread wakes to see it: here the
// thread sleeps from the moment the second look is due until the culprit's loop has run past the backstop (as on a
// busy machine), and the culprit is still named at that look, not ended naming nobody.
TEST_F(ScriptLimitTablesTest, ALookDueBeforeTheBackstopIsTakenHoweverLateTheWatchingThreadWakes) {
    startWith({"({ update: function () { if (globalThis.armed) for (;;) spendProcessorMs(1); } })",
               "({ update: function () { ++frame; } })"});
    shortLimitOnTheTestsClock();
    play.step(1);
    static std::atomic<unsigned long> s_looksBefore{0};
    static std::atomic<double> s_firstLookAt{-1.0};
    static std::atomic<double> s_last{0.0};
    static std::atomic<bool> s_late{true};
    s_looksBefore = rimo::ScriptWatchdog::getInstance().looksAsked();
    // (on the watching thread: the reading before the first look was asked is where the second's limit counts from)
    rimo::ScriptWatchdog::getInstance().setProcessorClock([main = std::this_thread::get_id()](clockid_t) {
        double now = s_spentMs.load();
        if (std::this_thread::get_id() == main) return now * 1e-3;
        if (s_firstLookAt.load() < 0.0 && rimo::ScriptWatchdog::getInstance().looksAsked() > s_looksBefore.load())
            s_firstLookAt = s_last.load();
        if (s_firstLookAt.load() >= 0.0 && now >= s_firstLookAt.load() + 200.0 && s_late.exchange(false)) {
            // (the backstop is at most 100 ms past the second look's due time)
            const double until = now + 150.0;
            while (s_spentMs.load() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            now = s_spentMs.load();
        }
        s_last = now;
        return now * 1e-3;
    });
    eval("armed = true; frame = 0;");
    play.step(1);
    eval("armed = false;");
    EXPECT_FALSE(s_late.load()) << "the watching thread was never made late";
    EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
    EXPECT_TRUE(saidTakenOut(2)) << ::testing::PrintToString(consoleLines());
    const int before = counted();
    play.step(2);
    EXPECT_EQ(counted(), before + 2);
    EXPECT_EQ(eval("frame").asInt(), 2);
}

// Real native work, as long as the run's scale says (the verdict never depends on how long one native call took): a loop of 1 ms native calls in a plugin names the plugin, in the
// game's condition refuses the condition, whatever the machine's speed or load.
TEST_F(ScriptLimitTablesTest, ALoopOfShortNativeCallsIsNamedAtEverySpeed) {
    const struct {
        const char* name;
        std::vector<std::string> plugins;
        const char* condition;
        const char* said;
    } rows[] = {
        {"a plugin's", {"({ update: function () { if (globalThis.armed) for (;;) work(1); } })"}, nullptr,
         "is taken out of the game"},
        {"a condition's", {}, "globalThis.armed && (function () { for (;;) work(1); })()", "does not run again"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(0.3);
        startWith(row.plugins);
        play.step(1);
        eval("armed = true;");
        for (int i = 0; i < 3; ++i) {
            if (row.condition) askScriptCondition(row.condition);
            play.step(1);
        }
        eval("armed = false;");
        EXPECT_EQ(static_cast<int>(stopLines().size()), 1) << ::testing::PrintToString(consoleLines());
        EXPECT_TRUE(consoleHas(row.said)) << ::testing::PrintToString(consoleLines());
        const int before = counted();
        play.step(2);
        EXPECT_EQ(counted(), before + 2);
    }
}

} // namespace script_limit_tables_test

namespace script_limit_tables_test {

// A plugin file whose own expression loops at load is named for it (its file made that code): one line in the log
// file, that plugin taken out, and the game's other plugins updated every frame after.
TEST_F(ScriptLimitTablesTest, APluginFileThatLoopsAtLoadIsNamed) {
    shortLimitOnTheTestsClock();
    const std::string logFile = dir / "work/action_log.txt";
    const size_t logFrom = TempFolder::read(logFile).size();
    eval("var loopAtLoad = true;");
    startWith({"(function () { if (globalThis.loopAtLoad) for (;;) spendProcessorMs(1);"
               " return { update: function () { ++frame; } }; })()"});
    eval("loopAtLoad = false;");
    const std::string log = TempFolder::read(logFile).substr(logFrom);
    EXPECT_NE(log.find("plugin 2 (" + gameFile("plugins/p2.js") + ") is taken out"), std::string::npos) << log;
    EXPECT_EQ(log.find("does not run again"), std::string::npos) << log;
    const int before = counted();
    play.step(2);
    EXPECT_EQ(counted(), before + 2);
    EXPECT_EQ(stopLines(), std::vector<std::string>{});
}

} // namespace script_limit_tables_test

namespace script_limit_tables_test {

// A call that waits rather than works (a loop of 10 ms native waits, next to no processor time) is blamed on the
// clock as on the processor: the innermost call running at two looks half the clock's limit apart is named (a
// plugin's loop names the plugin and the game goes on; a condition's loop has its entry refused), in one stop frame,
// while an honest plugin that waits 0.3 of the clock's limit every frame is never named. The processor's limit is out
// of reach here.
TEST_F(ScriptLimitTablesTest, ALoopOfShortNativeWaitsIsNamedOnTheClock) {
    const std::string honest =
        "({ update: function () { if (globalThis.armed) pause(300 / WORK_SCALE); ++frame; } })";
    const CulpritRow rows[] = {
        {"a plugin's loop of 10 ms waits, an honest plugin after it",
         {"({ update: function () { if (globalThis.armed) for (;;) pause(10); } })", honest}, nullptr, 2, false},
        {"a condition's loop of 10 ms waits", {}, "globalThis.armed && (function () { for (;;) pause(10); })()", 0,
         true},
        {"an honest plugin waiting 0.3 of the clock's limit every frame", {honest}, nullptr, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(100.0);
        rimo::ScriptWatchdog::getInstance().setWallTimeLimit(1.0);
        startWith(row.plugins);
        play.step(1);
        eval("frame = 0;");
        const int stopFrames = armedFramesWithAStop(4, row.condition);
        const auto lines = ::testing::PrintToString(consoleLines());
        const bool culprit = row.named > 0 || row.refused;
        EXPECT_EQ(stopFrames, culprit ? 1 : 0) << lines;
        EXPECT_EQ(consoleHas("was still running after 1.0 s on the clock and was stopped"), culprit) << lines;
        EXPECT_FALSE(consoleHas("no plugin's own call can be named")) << lines;
        for (int id = 2; id < 2 + static_cast<int>(row.plugins.size()); ++id)
            EXPECT_EQ(saidTakenOut(id), id == row.named) << id << lines;
        EXPECT_EQ(consoleHas("does not run again"), row.refused) << lines;
        // (the game goes on: every plugin left is updated in the frames after)
        const int before = counted();
        const int frames = eval("frame").asInt();
        play.step(2);
        EXPECT_EQ(counted(), before + 2) << lines;
        // (each row with plugins has the honest one)
        EXPECT_EQ(eval("frame").asInt(), frames + (row.plugins.empty() ? 0 : 2)) << lines;
        EXPECT_EQ(static_cast<int>(stopLines().size()), stopFrames) << lines;
    }
}

} // namespace script_limit_tables_test

namespace script_limit_tables_test {

// An honest plugin's await that a culprit settles just before it loops for ever goes on in the engine's order once the
// culprit is taken out: before a job another plugin queued after it in that frame, whoever queued the await's job; and
// the honest plugin is updated in the frames after.
TEST_F(ScriptLimitTablesTest, AnAwaitSettledByAPluginThenStoppedGoesOnInTheEnginesOrder) {
    const auto waiter = [](const std::string& waits) {
        return "({ on: false, update: function () { ++frame; if (this.on || !Rimo.gate) return; this.on = true; " +
               waits + " } })";
    };
    const std::string awaits = waiter("(async function () { await Rimo.gate; order.push('waiter'); })();");
    const std::string culprit = "({ update: function () { if (!globalThis.armed) return; armed = false; Rimo.open();"
                                " if (Rimo.later) Rimo.later(); for (;;) spendProcessorMs(1); } })";
    // (another plugin's function that queues the other job)
    const std::string later = "({ update: function () { Rimo.later = function () {"
                              " Promise.resolve().then(function () { order.push('other'); }); }; } })";
    const struct {
        const char* name;
        std::vector<std::string> plugins; // record 2 is the waiter
        int culprit;                      // its record
    } rows[] = {
        {"the other job queued by another plugin's function the culprit calls",
         {awaits, culprit, later},
         3},
        {"a then() in place of the await",
         {waiter("Rimo.gate.then(function () { order.push('waiter'); });"), culprit, later},
         3},
        // (its first job runs after the culprit's update, and queues the other job behind the await's)
        {"the other job queued by a job of a plugin updated before the culprit",
         {awaits,
          "({ update: function () { if (globalThis.armed) Promise.resolve().then(function () {"
          " Promise.resolve().then(function () { order.push('other'); }); }); } })",
          culprit},
         4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWith(row.plugins);
        shortLimitOnTheTestsClock();
        eval("var order = []; Rimo.later = null; Rimo.gate = new Promise(function (resolve) { Rimo.open = resolve; });");
        play.step(2);
        eval("armed = true; frame = 0;");
        play.step(3);
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_TRUE(saidTakenOut(row.culprit)) << lines;
        EXPECT_EQ(eval("order.join()").asString(), "waiter,other") << lines;
        EXPECT_EQ(stopLines().size(), 1u) << lines;
        const int frames = eval("frame").asInt();
        play.step(2);
        EXPECT_EQ(eval("frame").asInt(), frames + 2) << lines;
    }
}

} // namespace script_limit_tables_test
