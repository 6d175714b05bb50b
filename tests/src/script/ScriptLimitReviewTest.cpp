// The script limits against hostile arrangements: native calls a plugin puts in the way of the game's own code (the
// plugin manager's loop, a condition of the game's), a culprit that calls another plugin's code between its own native
// calls, and the game's own endless loops. The work is as long as the run says (RIMO_TEST_PROCESSOR_TIME_SCALE), the
// limits are not: a verdict that changes with the machine's speed is a fault.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "action/ObjectAction.h"
#include "data/object/PlayData.h"
#include "data/object/ObjectActionLinkData.h"
#include "menu/DebugManager.h"
#include "object/Object.h"
#include "script/JsPluginGlue.h"
#include "src/script/ScriptConditionLink.h"
#include "src/script/ScriptPlayFixture.h"

namespace script_limit_review_test {

// The sample's plugin manager with its updatePlugins loop replaced by `@LOOP@`'s (the manager's own code).
std::string managerWith(const std::string& loop) {
    return "Rimo.plugins = { list: [],"
           " reload: function (plugin, pluginId, locale, internal, param) { plugin.id = pluginId;"
           " plugin.locale = locale; plugin.internal = internal; plugin.param = param; this.list.push(plugin); },"
           " getById: function (id) { for (var i = 0; i < this.list.length; ++i) if (this.list[i].id === id)"
           " return this.list[i]; return null; },"
           " updatePlugins: function (dt) { " + loop + " },"
           " setLocalePlugins: function () {}, getPluginInternals: function () { return '{}'; },"
           " setPluginInternals: function () {}, unloadPlugins: function () { this.list = []; } };\n";
}

class ScriptLimitReviewTest : public ScriptPlayFixture {
protected:
    // The counter (record 1) and these plugins (records 2, ...), under the given manager (empty: the sample's).
    void startWith(const std::vector<std::string>& plugins, const std::string& manager = std::string()) {
        if (!manager.empty()) writeGameFile("plugins/init.js", manager);
        writePlugins(plugins);
        eval("var armed = false, frame = 0, jobs = 0;");
        GameManager::getInstance()->setProjectData(nullptr);
        start();
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    }
    int counted() { return eval("Rimo.plugins.getById(1).n").asInt(); }
    // A global's value read without running any script (an eval would run the promise jobs queued after it).
    JS::Value peekGlobal(const char* name) {
        JSContext* cx = core->getGlobalContext();
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        JS::RootedValue value(cx);
        EXPECT_TRUE(JS_GetProperty(cx, global, name, &value)) << name;
        return value;
    }
    // Record 2 leaves the function deadFunction on the global and hangs (in its loop's `body`), and is taken out;
    // these plugins are records 3, ...; `then` runs once the game has started.
    void startAfterATakenOutPluginLeftAFunction(const std::vector<std::string>& plugins, const std::string& then,
                                                const std::string& body = std::string()) {
        std::vector<std::string> all = {"({ update: function () { globalThis.deadFunction = function () { return 1; };"
                                        " if (globalThis.armed) for (;;) {" + body + "} } })"};
        all.insert(all.end(), plugins.begin(), plugins.end());
        startWith(all);
        if (!then.empty()) eval(then);
        play.step(1);
        eval("armed = true;");
        play.step(1);
        eval("armed = false;");
    }
    // The game's own script condition, asked once on object 2's action.
    void askCondition(const std::string& script) {
        auto* action = play.findObject(2) ? play.findObject(2)->getCurrentObjectAction() : nullptr;
        ASSERT_NE(action, nullptr);
        const std::string json = scriptConditionLinkJson(9, 1, 1, script);
        rimo::data::JsonDocument document;
        ASSERT_TRUE(rimo::data::JsonReader::parse(json, document, nullptr)) << json;
        action->checkLinkCondition(rimo::data::ObjectActionLinkData::create(document));
    }
    static std::vector<std::string> stopLines() {
        std::vector<std::string> found;
        for (const std::string& line : consoleLines())
            if (line.find("and was stopped") != std::string::npos) found.push_back(line);
        return found;
    }
    // The action log file's text since `from` (its length at an earlier reading).
    std::string logText(size_t from = 0) {
        const std::string text = TempFolder::read(dir / "work/action_log.txt");
        return from < text.size() ? text.substr(from) : std::string();
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    static double processorMs() {
        return rimo::ScriptWatchdog::threadProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) * 1e3;
    }
    // A plugin whose regular expression, /^(a+)+$/ on n letters and a '!' (its time doubling with each letter), its
    // updates grow until it takes `ms` five frames in a row (the engine's compiled match by then); once ready, its
    // updates run `ready` instead (the letters in n).
    static std::string growingMatch(int ms, const std::string& ready) {
        return "({ n: 12, ready: false, streak: 0, update: function () { var n = this.n;"
               " if (this.ready) { " + ready + " return; }"
               " var t = processorMs(), r = /^(a+)+$/.test('a'.repeat(n) + '!'), ms = processorMs() - t;"
               " if (ms < " + std::to_string(ms) + ") { ++this.n; this.streak = 0; }"
               " else if (++this.streak === 5) this.ready = true; } })";
    }
    // Steps frames until plugin `id`'s match is grown.
    void growTheMatch(int id) {
        const std::string ready = "Rimo.plugins.getById(" + std::to_string(id) + ").ready";
        for (int i = 0; i < 200 && !eval(ready).asBool(); ++i) play.step(1);
        ASSERT_TRUE(eval(ready).asBool());
    }
    // Sets plugin `id`'s letters so that `expression` (of the global s, the letters and a '!'), timed here as the test
    // then runs it (the median of three), takes from lowMs to highMs (at least twice lowMs: a letter doubles it), and
    // gives that time (in the global matchMs too). The growth timed the match frames before, on a machine that may have
    // been busier or quieter than it is now, and by steps of twice as long.
    double settleTheMatch(int id, const std::string& expression, double lowMs, double highMs) {
        const std::string letters = "Rimo.plugins.getById(" + std::to_string(id) + ").n";
        eval("var s = '', matchMs = 0, timeTheMatch = function () { var took = [];"
             " for (var k = 0; k < 3; ++k) { var t = processorMs(); " + expression + "; took.push(processorMs() - t); }"
             " took.sort(function (a, b) { return a - b; }); return took[1]; };");
        double ms = 0.0;
        for (int i = 0; i < 6; ++i) {
            ms = eval("s = 'a'.repeat(" + letters + ") + '!'; matchMs = timeTheMatch()").asDouble();
            if (ms < lowMs) eval("++" + letters);
            else if (ms > highMs) eval("--" + letters);
            else break;
        }
        return ms;
    }
    // Half the watching thread's period: on average, how long after a call's start the thread first reads its time,
    // from which its looks are due.
    static double halfAPeriodMs() {
        return std::chrono::duration<double, std::milli>(rimo::ScriptWatchdog::kPeriod).count() / 2;
    }
    void TearDown() override {
        rimo::ScriptWatchdog::getInstance().setTimeLimit(rimo::ScriptWatchdog::kDefaultTimeLimit);
        ScriptPlayFixture::TearDown();
    }
};

// Short native calls put by a plugin where the game's own code calls them over and over (entries of the manager's
// list, however its loop goes over them, or the function a condition of the game's calls for ever): the game's loop
// lasts from one look to the next, so its entry is refused (the manager's, or the condition's), and no plugin is taken
// out for time its code did not spend, on a machine of any speed; the stop is one line in the log file as on the
// console, and the game goes on.
TEST_F(ScriptLimitReviewTest, TheGamesOwnLoopOverShortNativeCallsHasItsEntryRefused) {
    const double limit = 0.5;
    // (400 bound native calls of 15 ms each, times the run's scale, in the manager's list: a late look comes after
    // 25 ms)
    const std::string push = "for (var i = 0; i < 400; ++i) Rimo.plugins.list.push({ id: 100 + i,"
                             " update: work.bind(null, 15) });";
    const struct {
        const char* name;
        std::string manager; // empty: the sample's (a filter)
        std::string plugin;
        std::string arm;       // run once armed
        const char* condition; // the game's condition asked every frame, or null
    } rows[] = {
        {"the sample's manager (a filter)", "", "({})", push, nullptr},
        {"a manager looping with forEach",
         managerWith("this.list.forEach(function (p) { if (p.update) p.update(dt); });"), "({})", push, nullptr},
        {"a manager looping with map, its own loop between the updates",
         managerWith("var s = 0; this.list.map(function (p) { for (var k = 0; k < 200; ++k) s += k;"
                     " if (p.update) p.update(dt); return s; });"),
         "({})", push, nullptr},
        {"a manager's for loop, its own loop between the updates",
         managerWith("var s = 0; for (var i = 0; i < this.list.length; ++i) { for (var k = 0; k < 200; ++k) s += k;"
                     " if (this.list[i].update) this.list[i].update(dt); }"),
         "({})", push, nullptr},
        {"the game's condition calling a bound native a plugin put in place, for ever", "",
         "({ update: function () { Rimo.slowCheck = work.bind(null, 15); } })", "",
         "globalThis.armed && (function () { for (;;) Rimo.slowCheck(); })()"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
        startWith({row.plugin}, row.manager);
        play.step(1);
        const size_t logFrom = logText().size();
        eval("var listed = Rimo.plugins.list.length; armed = true;" + row.arm);
        const int frames = 4;
        for (int i = 0; i < frames; ++i) {
            if (row.condition) askCondition(row.condition);
            play.step(1);
        }
        eval("armed = false; Rimo.plugins.list.length = listed;");
        EXPECT_EQ(consoleCount("does not run again"), 1) << ::testing::PrintToString(consoleLines());
        EXPECT_FALSE(consoleHas("is taken out of the game")) << ::testing::PrintToString(consoleLines());
        // (ended once, at its second look, never after the whole list)
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(count(logText(logFrom), "and was stopped"), static_cast<int>(stopLines().size()))
            << logText(logFrom);
        EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << "the look that stopped it";
        const int before = counted();
        if (row.condition) askCondition(row.condition);
        play.step(2);
        EXPECT_EQ(counted(), row.condition ? before + 2 : before);
    }
}

// A culprit that calls an honest plugin's code between native calls of its own, directly or through promise jobs
// interleaved with the honest plugin's, gets only itself named: the honest plugin runs every frame after.
TEST_F(ScriptLimitReviewTest, AnHonestPluginsCodeACulpritCallsBetweenItsNativeCallsIsNeverBlamed) {
    const double limit = 0.5;
    const std::string honest =
        "({ tick: function () { ++globalThis.jobs; }, update: function () { ++frame; } })";
    const struct {
        const char* name;
        const char* culprit;
    } rows[] = {
        {"its update called between 15 ms native calls",
         "({ update: function () { if (!globalThis.armed) return; var h = Rimo.plugins.getById(3);"
         " for (;;) { work(15); h.update(); } } })"},
        {"its update called before and after each 15 ms native call",
         "({ update: function () { if (!globalThis.armed) return; var h = Rimo.plugins.getById(3);"
         " for (;;) { h.update(); work(15); h.update(); } } })"},
        {"its update called between 5 ms native calls",
         "({ update: function () { if (!globalThis.armed) return; var h = Rimo.plugins.getById(3);"
         " for (;;) { work(5); h.update(); } } })"},
        {"its function as every other promise job, between 15 ms native jobs",
         "({ update: function () { if (!globalThis.armed) return; armed = false; var h = Rimo.plugins.getById(3);"
         " var f = function () { work(15); Promise.resolve().then(h.tick).then(f); }; f(); } })"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
        startWith({row.culprit, honest});
        play.step(1);
        const size_t logFrom = logText().size();
        eval("armed = true;");
        play.step(3);
        eval("armed = false; frame = 0;");
        const std::string honestNamed = "plugin 3 (" + gameFile("plugins/p3.js") + ")";
        EXPECT_FALSE(consoleHas(honestNamed)) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(logText(logFrom).find(honestNamed), std::string::npos) << logText(logFrom);
        EXPECT_FALSE(consoleHas("does not run again")) << ::testing::PrintToString(consoleLines());
        EXPECT_GE(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        play.step(3);
        EXPECT_EQ(eval("frame").asInt(), 3) << ::testing::PrintToString(consoleLines());
    }
}

// The game's own endless loops, pure script, allocating or not, in its condition or in the manager's loop, are
// stopped within about twice the limit and refused until the next start, with one line in the log file.
TEST_F(ScriptLimitReviewTest, TheGamesOwnEndlessLoopIsStoppedAndRefused) {
    const double limit = 0.5;
    const struct {
        const char* name;
        std::string manager;
        const char* condition;
    } rows[] = {
        {"a condition's empty loop", "", "globalThis.armed && (function () { for (;;) {} })()"},
        {"a condition's loop allocating objects", "",
         "globalThis.armed && (function () { for (;;) { var a = []; for (var i = 0; i < 1000; ++i)"
         " a.push({ i: i, s: 'x' + i }); } })()"},
        {"a condition's loop allocating ever more", "",
         "globalThis.armed && (function () { var keep = []; for (;;) { keep.push(new Array(1000).fill(keep.length));"
         " if (keep.length > 20000) keep = []; } })()"},
        {"the manager's own loop between updates",
         managerWith("this.list.forEach(function (p) { if (p.update) p.update(dt);"
                     " if (globalThis.armed) for (;;) {} });"),
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
        startWith({}, row.manager);
        play.step(1);
        const size_t logFrom = logText().size();
        eval("armed = true;");
        if (row.condition) askCondition(row.condition);
        play.step(1);
        EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << "the look that stopped it";
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        EXPECT_TRUE(consoleHas("does not run again")) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(count(logText(logFrom), "and was stopped"), 1) << logText(logFrom);
        // (refused from then on: no other stop)
        for (int i = 0; i < 3; ++i) {
            if (row.condition) askCondition(row.condition);
            play.step(1);
        }
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        eval("armed = false;");
    }
}

} // namespace script_limit_review_test

namespace script_limit_review_test {

// A plugin is charged for its own call with everything beneath it: an honest library plugin whose 2 ms helper a
// hanging plugin calls for ever, directly or through a function of the game's, is never named; the hanging plugin alone
// is taken out, within about twice the limit, and the library runs every frame after.
TEST_F(ScriptLimitReviewTest, ALibrarysHelperThatAHangingPluginCallsIsNeverNamed) {
    const double limit = 0.5;
    const std::string library = "({ update: function () { ++frame; }, helper: function () { work(2); return 1; } })";
    const struct {
        const char* name;
        const char* culprit;
    } rows[] = {
        {"called directly", "({ update: function () { if (!globalThis.armed) return; var lib = Rimo.plugins.getById(3);"
                            " for (;;) lib.helper(); } })"},
        {"called through the game's function",
         "({ update: function () { if (globalThis.armed) for (;;) Rimo.plugins.viaGame(); } })"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
        startWith({row.culprit, library});
        eval("Rimo.plugins.viaGame = function () { return Rimo.plugins.getById(3).helper(); };");
        play.step(1);
        eval("armed = true;");
        play.step(1);
        eval("armed = false; frame = 0;");
        EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << "the look that stopped it";
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        EXPECT_TRUE(consoleHas("plugin 2 (" + gameFile("plugins/p2.js") + ") is taken out"))
            << ::testing::PrintToString(consoleLines());
        EXPECT_FALSE(consoleHas("plugin 3 (")) << ::testing::PrintToString(consoleLines());
        play.step(3);
        EXPECT_EQ(eval("frame").asInt(), 3);
        EXPECT_EQ(eval("Rimo.plugins.getById(3).helper()").asInt(), 1);
    }
}

// Two honest plugins each within the limit make one call past it: 0.8 to 0.95 of the limit of native work, then a
// regular expression of 0.2 to 0.46 of it, whose middle is where the look past the limit is due. The look begins the
// match again once at most; it ends, gives what it gives with no guard, and nobody is named.
TEST_F(ScriptLimitReviewTest, AMatchStraddlingTheLimitEndsAndNobodyIsNamed) {
    const double limit = 0.5;
    rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
    // (the match doubles with each letter: grown, while not armed, until it takes 0.2 of the limit five frames in a
    // row, the engine's compiled match by then, and timed again before it is armed)
    startWith({"({ update: function () { if (globalThis.armed) work(nativeMs / WORK_SCALE); } })",
               growingMatch(100,
                            "if (globalThis.armed) { var t = processorMs();"
                            " results.push(/^(a+)+$/.test('a'.repeat(n) + '!')); took.push(processorMs() - t); }")});
    eval("var results = [], took = [];");
    growTheMatch(3);
    const double matchMs = settleTheMatch(3, "/^(a+)+$/.test(s)", 0.2 * limit * 1e3, 0.46 * limit * 1e3);
    ASSERT_GE(matchMs, 0.2 * limit * 1e3);
    ASSERT_LE(matchMs, 0.46 * limit * 1e3);
    const double nativeMs = limit * 1e3 + halfAPeriodMs() - matchMs / 2;
    eval("var nativeMs = " + std::to_string(nativeMs) + ";");
    eval("armed = true;");
    play.step(3);
    eval("armed = false;");
    EXPECT_EQ(eval("results.join()").asString(), "false,false,false");
    EXPECT_EQ(stopLines(), std::vector<std::string>{});
    EXPECT_FALSE(consoleHas("plugin 3 (")) << ::testing::PrintToString(consoleLines());
    // (it did straddle the limit: the native work and the match together passed it)
    EXPECT_GT(nativeMs + eval("Math.min.apply(null, took)").asDouble(), limit * 1e3)
        << nativeMs << " ms of native work, then " << eval("took.join()").asString();
}

// An honest plugin's regular expression in a promise job that another plugin's stop held back gives its result when
// the held-back jobs run: their time is looked at between them, never at the script's checks (each of which begins a
// match being made again, and makes it fail once the engine has begun it again a few times).
TEST_F(ScriptLimitReviewTest, AMatchInAJobHeldBackAtAStopGivesItsResult) {
    const double limit = 0.5;
    rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
    // (the match grown, while not armed, until it takes 15 ms five frames in a row: well within the held-back jobs'
    // share of the limit)
    startWith({growingMatch(15,
                            "if (globalThis.armed) Promise.resolve().then(function () { try {"
                            " results.push(/^(a+)+$/.test('a'.repeat(n) + '!')); } catch (e) { errors.push(String(e)); }"
                            " });"),
               "({ update: function () { if (globalThis.armed) for (;;) {} } })"});
    eval("var results = [], errors = [];");
    growTheMatch(2);
    eval("armed = true;");
    play.step(1);
    eval("armed = false;");
    play.step(2);
    EXPECT_TRUE(consoleHas("plugin 3 (" + gameFile("plugins/p3.js") + ") is taken out"))
        << ::testing::PrintToString(consoleLines());
    EXPECT_EQ(eval("errors.join()").asString(), "");
    EXPECT_EQ(eval("results.join()").asString(), "false");
}

// No frame passes the backstop, two and a half times the limit, whatever the plugins do, and no bug costs more than
// one stop frame here: sixty plugins of a tenth of the limit each, two honest plugins of 0.9 of the limit of native work
// and then a hanging one, a culprit that switches between two functions of its own. The call that lasted from one look
// to the next is named at the second look: the culprit's, or the manager's loop (from the first look, in a plugin's
// update, to the next, in another's), whose entry is refused and the game plays on without its plugins. No honest
// plugin is named. On the tests' clock: 0.2 s at a look, 0.5 s at the backstop.
TEST_F(ScriptLimitReviewTest, NoFramePassesTheBackstop) {
    const std::string nearLimit = "({ update: function () { if (globalThis.armed) spendProcessorMs(180); } })";
    const struct {
        const char* name;
        std::vector<std::string> plugins;
        int culprit; // the plugin named (0: none, the manager's entry is refused)
    } rows[] = {
        {"sixty plugins of a tenth of the limit",
         std::vector<std::string>(60, "({ update: function () { if (globalThis.armed) spendProcessorMs(20); } })"), 0},
        {"two honest plugins of 0.9 of the limit, then a hanging one",
         {nearLimit, nearLimit, "({ update: function () { if (globalThis.armed) for (;;) spendProcessorMs(1); } })"},
         0},
        {"a culprit switching between two functions",
         {"({ a: function () { for (var i = 0; i < 10; ++i) spendProcessorMs(1); },"
          " b: function () { for (var i = 0; i < 10; ++i) spendProcessorMs(1); },"
          " update: function () { if (globalThis.armed) for (var k = 0; ; ++k) (k % 2 ? this.a : this.b)(); } })"},
         2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWith(row.plugins);
        shortLimitOnTheTestsClock();
        play.step(1);
        eval("armed = true;");
        const std::vector<std::string> stops = framesStops(3);
        eval("armed = false;");
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stops, (std::vector<std::string>{"0.2 s", "", ""})) << lines;
        EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << "the look that stopped it";
        for (int id = 2; id < 2 + static_cast<int>(row.plugins.size()); ++id)
            EXPECT_EQ(consoleHas("plugin " + std::to_string(id) + " ("), id == row.culprit) << id << lines;
        EXPECT_EQ(consoleHas("does not run again"), row.culprit == 0) << lines;
        const int before = counted();
        play.step(2);
        EXPECT_EQ(counted(), row.culprit ? before + 2 : before);
    }
}

// A plugin whose promise queue grows without end, at the player's own limit: the frame that stops it ends within
// about twice the limit and the share of its held-back jobs, and only it is taken out. What it left queued runs in the
// engine's order, its code returning at once, an eighth of the limit a frame: an honest plugin is updated every frame
// meanwhile, and the promise jobs it queued behind that work run once it is done, each once and in their order (those
// the frame's eighth has no time for left for the next), then one in every frame.
// Nothing the culprit left is dropped: a job of its own that resolves a promise another plugin awaits still runs, and
// that plugin's code goes on.
TEST_F(ScriptLimitReviewTest, AGrowingPromiseQueueAtTheDefaultLimitIsStoppedAndTheOthersGoOn) {
    const double limit = rimo::ScriptWatchdog::kDefaultTimeLimit;
    // (the job that resolves the awaited promise is queued once the culprit has run for one and a half limits: at the
    // back of a queue that twice as much work would reach, past the stop, which comes two limits in at the soonest)
    const std::string lateMs = std::to_string(static_cast<int>(1.5 * limit * 1e3));
    const struct {
        const char* name;
        std::string culprit;
        bool resolves; // a job the culprit leaves resolves the promise record 3 awaits
    } rows[] = {
        {"a queue of its own code", "({ update: function () { if (!globalThis.armed) return; armed = false;"
         " var f = function () { Promise.resolve().then(f); Promise.resolve().then(f); }; f(); } })", false},
        {"a queue that resolves another's promise", "({ update: function () { if (!globalThis.armed) return;"
         " armed = false; var from = processorMs(), late = false; var f = function () { Promise.resolve().then(f);"
         " Promise.resolve().then(f); if (!late && processorMs() - from > " + lateMs + ") { late = true;"
         " Promise.resolve().then(resolveAwaited); } }; f(); } })", true},
    };
    // (record 3 awaits the promise from its first update on, and queues a job in every update, numbered)
    const std::string others = "({ update: function () { ++othersUpdates; if (!globalThis.waiting) { waiting = true;"
                               " (async function () { await awaited; ++continued; })(); }"
                               " var n = ++queued; Promise.resolve().then(function () { ++jobs; ran.push(n); }); } })";
    // (the clock's limit is a rule of its own: on a machine busy enough, 60 s on the clock could come before the
    // processor's looks)
    rimo::ScriptWatchdog::getInstance().setWallTimeLimit(3600.0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
        eval("var othersUpdates = 0, queued = 0, ran = [];");
        startWith({row.culprit, others});
        eval("var waiting = false, continued = 0, resolveAwaited;"
             " var awaited = new Promise(function (resolve) { resolveAwaited = resolve; });");
        play.step(1);
        eval("armed = true;");
        play.step(1);
        EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << "the look that stopped it";
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        EXPECT_TRUE(consoleHas("plugin 2 (" + gameFile("plugins/p2.js") + ") is taken out"))
            << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(eval("continued").asInt(), 0) << "the job that resolves the promise is not left over";
        eval("jobs = 0; othersUpdates = 0;");
        int frames = 0;
        while (frames < 1000 && eval("jobs").asInt() == 0) {
            play.step(1);
            ++frames;
        }
        EXPECT_EQ(eval("othersUpdates").asInt(), frames) << "frames until the honest plugin's jobs ran";
        ::testing::Test::RecordProperty(std::string("framesUntilTheOthersJobRanAgain ") + row.name, frames);
        // (the jobs of every update meanwhile, each once and in their order, in that frame or the next ones)
        for (int more = 0; more < 1000 && eval("jobs").asInt() < eval("othersUpdates").asInt(); ++more)
            play.step(1);
        EXPECT_EQ(eval("jobs").asInt(), eval("othersUpdates").asInt());
        EXPECT_TRUE(eval("ran.length === queued && ran.every(function (n, i) { return n === i + 1; })").asBool())
            << eval("queued + ' queued, ran ' + ran.join()").asString();
        // (every frame after runs its job)
        const int jobs = eval("jobs").asInt();
        play.step(5);
        EXPECT_EQ(eval("jobs").asInt(), jobs + 5);
        if (row.resolves) {
            // (later is fine: a generous bound, for the address-checking build's slower jobs)
            frames = 0;
            while (frames < 1000 && eval("continued").asInt() == 0) {
                play.step(1);
                ++frames;
            }
            EXPECT_EQ(eval("continued").asInt(), 1) << "the awaiting plugin's code never went on";
            ::testing::Test::RecordProperty("framesUntilTheAwaitingPluginWentOn", frames + 5);
        }
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
    }
}

// An endless loop that calls a function a stopped plugin left behind (which returns at once) is ended at its second
// look, with a line, wherever it runs: in another plugin (taken out), in an entry of the manager's list (the game's own
// code: its entry is refused), behind the game's condition (refused). On the tests' clock (a 0.2 s limit).
TEST_F(ScriptLimitReviewTest, AnEndlessLoopCallingATakenOutPluginsFunctionIsEnded) {
    const char* spin = "for (;;) { spendProcessorMs(1); deadFunction(); }";
    const struct {
        const char* name;
        std::string loop;      // a plugin's update (record 3)
        std::string listed;    // an entry put in the manager's list
        std::string condition; // the game's condition
        bool pluginNamed;      // else the entry of the game's own code that looped is refused
        bool managerRefused;   // that entry is the manager's: no plugin is updated after
    } rows[] = {
        {"in a plugin", "({ update: function () { if (globalThis.looping) " + std::string(spin) + " } })", "", "",
         true, false},
        {"in the manager's list", "({})",
         "Rimo.plugins.list.push({ id: 99, update: function () { if (globalThis.looping) " + std::string(spin) +
             " } });",
         "", false, true},
        {"behind the game's condition", "({})", "",
         "globalThis.looping && (function () { " + std::string(spin) + " })()", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        eval("var looping = false;");
        shortLimitOnTheTestsClock();
        startAfterATakenOutPluginLeftAFunction({row.loop}, row.listed, "spendProcessorMs(1);");
        ASSERT_TRUE(consoleHas("plugin 2 (" + gameFile("plugins/p2.js") + ") is taken out"))
            << ::testing::PrintToString(consoleLines());
        const int refusals = consoleCount("does not run again");
        const size_t logFrom = logText().size();
        eval("looping = true;");
        const std::vector<std::string> said = framesStops(2, [&] {
            if (!row.condition.empty()) askCondition(row.condition);
        });
        eval("looping = false;");
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(said, (std::vector<std::string>{"0.2 s", ""})) << lines;
        EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << "the look that stopped it";
        EXPECT_EQ(count(logText(logFrom), "and was stopped"), 1) << logText(logFrom);
        EXPECT_EQ(consoleHas("plugin 3 (" + gameFile("plugins/p3.js") + ") is taken out"), row.pluginNamed) << lines;
        EXPECT_EQ(consoleCount("does not run again"), refusals + !row.pluginNamed) << lines;
        const int before = counted();
        if (!row.condition.empty()) askCondition(row.condition);
        play.step(2);
        EXPECT_EQ(counted(), row.managerRefused ? before : before + 2);
    }
}

// A stop's line is in the action log file even when the stopped plugin's own lines filled the file's share for that
// second: an endless loop that logs leaves its trace.
TEST_F(ScriptLimitReviewTest, AStopsLineIsInTheLogFileAfterThePluginsOwnLinesFilledItsShare) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.5);
    startWith({"({ update: function () { if (!globalThis.armed) return; var line = 'x'.repeat(1000);"
               " for (;;) Rimo.log(line); } })"});
    play.step(1);
    const size_t logFrom = logText().size();
    eval("armed = true;");
    play.step(1);
    eval("armed = false;");
    const std::string text = logText(logFrom);
    EXPECT_NE(text.find("plugin 2 (" + gameFile("plugins/p2.js") + ") is taken out"), std::string::npos)
        << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
}

} // namespace script_limit_review_test

namespace script_limit_review_test {

// A plugin's call is its own only while it has not returned: the game's own code (its condition, the manager's loop)
// calling an honest plugin's function within the limit for ever, or resuming its generator (which returns at each
// yield), is a loop of the game's. The call is ended within the backstop,
// the honest plugin is never named and runs every frame after.
TEST_F(ScriptLimitReviewTest, TheGamesLoopOverAnHonestPluginsShortFunctionNamesNoPlugin) {
    const double limit = 0.5;
    const std::string honest = "({ update: function () { ++frame; },"
                               " helper: function () { work(2); return 1; },"
                               " count: function () { var s = 0; for (var i = 0; i < 2000; ++i) s += i; return s; },"
                               " part: function () { var t = processorMs(); while (processorMs() - t < 150) {} },"
                               " steps: function* () { for (;;) { var s = 0; for (var i = 0; i < 2000; ++i) s += i;"
                               " yield s; } },"
                               " parts: function* () { for (;;) { var t = processorMs();"
                               " while (processorMs() - t < 150) {} yield 1; } } })";
    const struct {
        const char* name;
        std::string manager;   // empty: the sample's
        const char* condition; // the game's condition, or null
    } rows[] = {
        {"a condition calling its 2 ms helper for ever", "",
         "globalThis.armed && (function () { var lib = Rimo.plugins.getById(2); for (;;) lib.helper(); })()"},
        {"a condition calling its pure script for ever", "",
         "globalThis.armed && (function () { var lib = Rimo.plugins.getById(2); for (;;) lib.count(); })()"},
        {"a condition calling its function of 0.3 of the limit for ever", "",
         "globalThis.armed && (function () { var lib = Rimo.plugins.getById(2); for (;;) lib.part(); })()"},
        {"a condition resuming its generator for ever", "",
         "globalThis.armed && (function () { var g = Rimo.plugins.getById(2).steps(); for (;;) g.next(); })()"},
        {"a condition resuming its generator of 0.3 of the limit a step for ever", "",
         "globalThis.armed && (function () { var g = Rimo.plugins.getById(2).parts(); for (;;) g.next(); })()"},
        {"the manager's loop calling its helper for ever",
         managerWith("this.list.forEach(function (p) { if (p.update) p.update(dt); });"
                     " if (globalThis.armed) { var lib = this.getById(2); for (;;) lib.helper(); }"),
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
        startWith({honest}, row.manager);
        play.step(1);
        const size_t logFrom = logText().size();
        eval("armed = true;");
        if (row.condition) askCondition(row.condition);
        play.step(1);
        eval("armed = false; frame = 0;");
        EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << "the look that stopped it";
        EXPECT_FALSE(consoleHas("plugin 2 (")) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(count(logText(logFrom), "and was stopped"), 1) << logText(logFrom);
        if (row.condition) {
            play.step(3);
            EXPECT_EQ(eval("frame").asInt(), 3) << ::testing::PrintToString(consoleLines());
        }
    }
}

// Endless work a plugin's code reaches in other forms: an async update's loop after its await, an async promise job's,
// a loop after the plugin's own lines filled the log file's share. The plugin alone is taken out, within about twice
// the limit and a quarter second, with one line the log file keeps; the honest plugin runs every frame after.
TEST_F(ScriptLimitReviewTest, AHangingPluginInOtherFormsIsStoppedAloneWithItsLine) {
    const double limit = 0.5;
    const struct {
        const char* name;
        const char* culprit;
    } rows[] = {
        {"an async update's loop after an await",
         "({ update: async function () { if (!globalThis.armed) return; armed = false; await null; for (;;) {} } })"},
        {"an async promise job's loop after an await",
         "({ update: function () { if (!globalThis.armed) return; armed = false;"
         " Promise.resolve().then(async function () { await new Promise(function (r) { r(); }); for (;;) {} }); } })"},
        {"a loop after a heavy log",
         "({ update: function () { if (!globalThis.armed) return; var line = 'y'.repeat(2000);"
         " for (var i = 0; i < 400; ++i) Rimo.log(line); for (;;) {} } })"},
    };
    const std::string honest = "({ update: function () { ++frame; } })";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
        startWith({row.culprit, honest});
        play.step(1);
        const size_t logFrom = logText().size();
        eval("armed = true;");
        play.step(1);
        eval("armed = false; frame = 0;");
        EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << "the look that stopped it";
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        const std::string taken = "plugin 2 (" + gameFile("plugins/p2.js") + ") is taken out";
        EXPECT_TRUE(consoleHas(taken)) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(count(logText(logFrom), taken), 1);
        play.step(3);
        EXPECT_EQ(eval("frame").asInt(), 3) << ::testing::PrintToString(consoleLines());
    }
}

// The game's own condition does 0.8 to 0.95 of the limit of native work, then an honest regular expression of 0.2 to
// 0.46 of it, whose middle is where the look past the limit is due: the look begins the match again once at most, it
// gives what it gives with no guard, and the condition is neither ended nor refused.
TEST_F(ScriptLimitReviewTest, AMatchStraddlingTheLimitInTheGamesConditionEndsAndNothingIsRefused) {
    const double limit = 0.5;
    rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
    // (the match grown in a plugin, while not armed, and timed again, as in the plugins' straddle)
    startWith({growingMatch(100, "")});
    eval("var results = [], errors = [], took = [];");
    growTheMatch(2);
    const double matchMs = settleTheMatch(2, "/^(a+)+$/.test(s)", 0.2 * limit * 1e3, 0.46 * limit * 1e3);
    ASSERT_GE(matchMs, 0.2 * limit * 1e3);
    ASSERT_LE(matchMs, 0.46 * limit * 1e3);
    const double nativeMs = limit * 1e3 + halfAPeriodMs() - matchMs / 2;
    eval("var nativeMs = " + std::to_string(nativeMs) + ";");
    const char* condition =
        "globalThis.armed && (function () { try { work(nativeMs / WORK_SCALE); var t = processorMs();"
        " results.push(/^(a+)+$/.test('a'.repeat(Rimo.plugins.getById(2).n) + '!')); took.push(processorMs() - t); }"
        " catch (e) { errors.push(String(e)); } return true; })()";
    eval("armed = true;");
    for (int i = 0; i < 3; ++i) {
        askCondition(condition);
        play.step(1);
    }
    eval("armed = false;");
    EXPECT_EQ(eval("errors.join()").asString(), "");
    EXPECT_EQ(eval("results.join()").asString(), "false,false,false");
    EXPECT_EQ(stopLines(), std::vector<std::string>{});
    EXPECT_GT(nativeMs + eval("Math.min.apply(null, took)").asDouble(), limit * 1e3)
        << nativeMs << " ms of native work, then " << eval("took.join()").asString();
}

// Memory one plugin grows never takes out another that is running whenever the memory is looked at: a hungry plugin's
// short updates keep buffers while the honest plugin after it spends most of every frame (a native call, then script).
TEST_F(ScriptLimitReviewTest, MemoryOnePluginGrowsNeverTakesOutTheOneRunningWhenItIsLooked) {
    rimo::ScriptWatchdog& watchdog = rimo::ScriptWatchdog::getInstance();
    watchdog.setTimeLimit(rimo::ScriptWatchdog::kDefaultTimeLimit);
    // (it is the memory that stops: the time limit sees only spendProcessorMs)
    driveProcessorClock();
    startWith({"({ keep: [], update: function () { if (!globalThis.armed) return; var b = new ArrayBuffer(16 << 20);"
               " new Uint8Array(b).fill(1); this.keep.push(b); } })",
               "({ update: function () { work(20); var s = 0; for (var i = 0; i < 3e5; ++i) s += i; ++frame; } })"});
    // (measured from what the scripts hold now, and with what the process holds given back to the system: the
    // memory the tests before freed is not mistaken for room)
    core->garbageCollect();
    watchdog.setMemoryAllowance(256ll << 20);
    const long long bound = watchdog.getMemoryBound();
    ASSERT_GT(bound, 0);
    eval("armed = true; frame = 0;");
    long long peak = 0;
    for (int i = 0; i < 60; ++i) {
        play.step(1);
        peak = std::max(peak, rimo::ScriptWatchdog::scriptBytes());
    }
    eval("armed = false;");
    EXPECT_GE(consoleCount("ran out of memory"), 1) << ::testing::PrintToString(consoleLines());
    EXPECT_FALSE(consoleHas("plugin 3 (")) << ::testing::PrintToString(consoleLines());
    EXPECT_GE(eval("frame").asInt(), 55);
    ::testing::Test::RecordProperty("peakMbPastTheBound", static_cast<int>((peak - bound) >> 20));
    watchdog.setMemoryAllowance(rimo::ScriptWatchdog::kDefaultMemoryAllowance);
}

} // namespace script_limit_review_test

namespace script_limit_review_test {

// A plugin's endless chain of promise jobs is its own call however each job goes: calling a function a taken-out
// plugin left on the global (code kept out by the engine's debugger, which runs a job queue of its own meanwhile),
// or an await's resumption. The chain's plugin alone is taken out at the second look, with one line, and the honest
// plugin runs every frame after.
TEST_F(ScriptLimitReviewTest, APromiseChainCallingATakenOutPluginsFunctionIsNamed) {
    const double limit = 0.5;
    const struct {
        const char* name;
        const char* chain;
    } rows[] = {
        {"then-jobs, each calling it",
         "({ update: function () { if (!globalThis.chaining) return; chaining = false; var f = function () {"
         " deadFunction(); for (var i = 0; i < 2e4; ++i) {} Promise.resolve().then(f); }; f(); } })"},
        {"an async loop, calling it after each await",
         "({ update: function () { if (!globalThis.chaining) return; chaining = false; (async function () {"
         " for (;;) { await null; deadFunction(); for (var i = 0; i < 2e4; ++i) {} } })(); } })"},
        {"then-jobs, none calling it",
         "({ update: function () { if (!globalThis.chaining) return; chaining = false; var f = function () {"
         " for (var i = 0; i < 2e4; ++i) {} Promise.resolve().then(f); }; f(); } })"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
        startAfterATakenOutPluginLeftAFunction({row.chain, "({ update: function () { ++frame; } })"},
                                               "var chaining = false;");
        ASSERT_TRUE(consoleHas("plugin 2 (" + gameFile("plugins/p2.js") + ") is taken out"))
            << ::testing::PrintToString(consoleLines());
        const size_t stops = stopLines().size();
        eval("chaining = true;");
        play.step(3);
        const std::vector<std::string> lines = stopLines();
        EXPECT_EQ(lines.size(), stops + 1) << ::testing::PrintToString(consoleLines());
        EXPECT_TRUE(consoleHas("plugin 3 (" + gameFile("plugins/p3.js") + ") is taken out"))
            << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << "the look that stopped it";
        eval("frame = 0;");
        play.step(3);
        EXPECT_EQ(eval("frame").asInt(), 3) << ::testing::PrintToString(consoleLines());
    }
}

// The game's own condition, past the limit, found in a regular expression at its first look, however the expression is
// reached (String.prototype.replace, split, match, matchAll, search, RegExp.prototype.exec): the match, begun again
// there, gives what it gives with no guard, and nothing is ended or refused, as the call ends before the next look.
TEST_F(ScriptLimitReviewTest, TheGamesConditionInAMatchAtItsFirstLookIsNeverMadeToFail) {
    const double limit = 0.5;
    const struct {
        const char* name;
        const char* expression; // of s, the letters and a '!'
        const char* result;
    } rows[] = {
        {"RegExp.prototype.exec", "/^(a+)+$/.exec(s)", "null"},
        {"RegExp.prototype.test", "/^(a+)+$/.test(s)", "false"},
        {"String.prototype.replaceAll", "s.replaceAll(/^(a+)+$/g, 'x') === s", "true"},
        {"String.prototype.match of a pattern's text", "s.match('^(a+)+$')", "null"},
        {"String.prototype.replace", "s.replace(/^(a+)+$/, 'x') === s", "true"},
        {"String.prototype.replace with a function", "s.replace(/^(a+)+$/, function () { return 'x'; }) === s",
         "true"},
        {"String.prototype.split", "s.split(/^(a+)+$/).length", "1"},
        {"String.prototype.match", "s.match(/^(a+)+$/)", "null"},
        {"String.prototype.matchAll", "Array.from(s.matchAll(/^(a+)+$/gy)).length", "0"},
        {"String.prototype.search", "s.search(/^(a+)+$/)", "-1"},
        {"String.prototype.search of a pattern's text", "s.search('^(a+)+$')", "-1"},
        {"String.prototype.matchAll of a pattern's text", "Array.from(s.matchAll('^(a+)+$')).length", "0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
        startWith({growingMatch(60, "")});
        eval("var results = [], errors = [];");
        growTheMatch(2);
        // (how long the match takes this way, its letters set for it: the condition's own script runs until the match,
        // begun then, straddles the first look, due a limit after the watching thread's first reading of the call;
        // begun again there, it ends short of the second look, even when that reading came a period late)
        holdTheCompiledMatch();
        const std::string expression = row.expression;
        const double matchMs = settleTheMatch(2, expression, 0.11 * limit * 1e3, 0.25 * limit * 1e3);
        std::printf("MATCH %s %.0f ms\n", row.name, matchMs);
        ASSERT_GE(matchMs, 0.11 * limit * 1e3);
        ASSERT_LE(matchMs, 0.25 * limit * 1e3);
        const std::string condition =
            "globalThis.armed && (function () { try { var t = processorMs();"
            " while (processorMs() - t < " + std::to_string(1.08 * limit * 1e3 + halfAPeriodMs()) + " - matchMs / 2) {}"
            " results.push(String(" + expression + ")); } catch (e) { errors.push(String(e)); } return true; })()";
        eval("armed = true;");
        askCondition(condition);
        play.step(1);
        eval("armed = false;");
        EXPECT_EQ(eval("errors.join()").asString(), "");
        EXPECT_EQ(eval("results.join()").asString(), row.result);
        EXPECT_EQ(stopLines(), std::vector<std::string>{});
        EXPECT_FALSE(consoleHas("does not run again")) << ::testing::PrintToString(consoleLines());
    }
}

} // namespace script_limit_review_test

namespace script_limit_review_test {

// Promise jobs keep the engine's order while a plugin is taken out and its code kept out, also where a job or an
// async function calls that plugin's function (the engine's debugger, which keeps it out, sets the job queue aside
// and runs one of its own meanwhile): the same plugin's jobs run in the same order as before the stop, and
// WebAssembly's promise functions still settle.
TEST_F(ScriptLimitReviewTest, PromiseJobsKeepTheirOrderWhenTheyCallATakenOutPluginsFunction) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.5);
    const std::string jobs =
        "({ update: function () { if (!globalThis.ordering) return; ordering = false; order = [];"
        " (async function () { order.push('a1'); await null; deadFunction(); order.push('a2'); await deadFunction();"
        " order.push('a3'); })();"
        " Promise.resolve().then(function () { deadFunction(); order.push('t1');"
        " Promise.resolve().then(function () { order.push('t1n'); }); }).then(function () { order.push('t2'); });"
        " (async function () { await null; order.push('b1'); await null; deadFunction(); order.push('b2'); })();"
        " order.push('sync'); } })";
    startWith({"({ update: function () { globalThis.deadFunction = function () { return 1; };"
               " if (globalThis.armed) for (;;) {} } })",
               jobs});
    eval("var order = [], ordering = false;");
    play.step(1);
    eval("ordering = true;");
    play.step(1);
    const std::string before = eval("order.join()").asString();
    EXPECT_EQ(before, "a1,sync,a2,t1,b1,a3,t1n,t2,b2");
    eval("armed = true;");
    play.step(1);
    eval("armed = false;");
    ASSERT_TRUE(consoleHas("plugin 2 (" + gameFile("plugins/p2.js") + ") is taken out"))
        << ::testing::PrintToString(consoleLines());
    eval("ordering = true;");
    play.step(1);
    EXPECT_EQ(eval("order.join()").asString(), before);
    // (WebAssembly's promise functions, whose work the engine's helper threads finish, settle as before)
    eval("var settled = ''; WebAssembly.instantiate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]))"
         ".then(function (made) { settled = typeof made.instance; }, function (e) { settled = String(e); });");
    for (int i = 0; i < 1000 && eval("settled").asString().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        play.step(1);
    }
    EXPECT_EQ(eval("settled").asString(), "object");
}

// A call that runs the promise jobs a stop held back, in a later frame, and passes the backstop in a job's native call
// is ended with its line, as any call, whoever queued the jobs (another plugin, or the taken-out plugin its own bound
// natives: they run in their order an eighth of the limit a frame): nothing freezes the game without a trace.
TEST_F(ScriptLimitReviewTest, JobsHeldBackAtAStopThatPassTheBackstopLaterSayIt) {
    const double limit = 0.5;
    // (more short jobs than the stop's share of the limit runs, then one of 5 limits of native work: past the backstop
    // however late a busy machine lets the watching thread first see its call, from when its time counts)
    const std::string jobs = "for (var i = 0; i < 400; ++i) Promise.resolve().then(work.bind(null, 5 / WORK_SCALE));"
                             " Promise.resolve().then(work.bind(null, 2500 / WORK_SCALE));";
    const struct {
        const char* name;
        std::vector<std::string> plugins; // record 3 hangs, in the same frame
    } rows[] = {
        {"another plugin's jobs",
         {"({ update: function () { if (!globalThis.armed) return; " + jobs + " } })",
          "({ update: function () { if (globalThis.armed) for (;;) {} } })"}},
        {"the taken-out plugin's bound natives",
         {"({})", "({ update: function () { if (!globalThis.armed) return; " + jobs + " for (;;) {} } })"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rimo::ScriptWatchdog::getInstance().setTimeLimit(limit);
        startWith(row.plugins);
        play.step(1);
        const size_t logFrom = logText().size();
        eval("armed = true;");
        play.step(1);
        eval("armed = false;");
        ASSERT_TRUE(consoleHas("plugin 3 (" + gameFile("plugins/p3.js") + ") is taken out"))
            << ::testing::PrintToString(consoleLines());
        const size_t stops = stopLines().size();
        bool longFrame = false;
        for (int i = 0; i < 400 && !longFrame; ++i) {
            const double from = processorMs();
            play.step(1);
            longFrame = processorMs() - from > 2 * limit * 1e3;
        }
        ASSERT_TRUE(longFrame) << "the long job never ran";
        play.step(1);
        EXPECT_EQ(stopLines().size(), stops + 1) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(count(logText(logFrom), "and was stopped"), static_cast<int>(stops + 1)) << logText(logFrom);
    }
}

// What a taken-out plugin left queued goes with its start: the restart runs it one backstop at most (its code kept out,
// its native work not), the next start's plugin of the same record (the same file here) is never stopped or taken out
// for it, and the old code never runs again.
TEST_F(ScriptLimitReviewTest, ATakenOutPluginsJobsLeftAtTheNextStartNeverRun) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.5);
    const struct {
        const char* name;
        const char* culprit; // begun when armed
    } rows[] = {
        // (jobs of native work that its being taken out doesn't end, more than the end of the game runs)
        {"twenty limits of native work in jobs, then an endless loop",
         "for (var i = 0; i < 100; ++i) Promise.resolve().then(work.bind(null, 100 / WORK_SCALE)); for (;;) {}"},
        {"a queue whose every job queues 128", "var f = function () { ++oldJobs;"
                                               " for (var i = 0; i < 128; ++i) Promise.resolve().then(f); }; f();"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWith({std::string("({ update: function () { if (!globalThis.armed) return; armed = false; ") +
                   row.culprit + " } })"});
        eval("var oldJobs = 0;");
        play.step(1);
        eval("armed = true;");
        play.step(1);
        ASSERT_TRUE(consoleHas("plugin 2 (" + gameFile("plugins/p2.js") + ") is taken out"))
            << ::testing::PrintToString(consoleLines());
        // (the next start at once)
        const size_t logFrom = logText().size();
        eval("oldJobs = 0;");
        startWith({"({ update: function () { ++frame; } })"});
        eval("frame = 0;");
        play.step(10);
        EXPECT_EQ(eval("frame").asInt(), 10);
        EXPECT_EQ(eval("oldJobs").asInt(), 0);
        EXPECT_LE(count(logText(logFrom), "and was stopped"), 1) << logText(logFrom);
        EXPECT_EQ(count(logText(logFrom), "is taken out of the game"), 0) << logText(logFrom);
    }
}

// The sample's plugin manager, whose unloadPlugins also calls each plugin's unload, in the list's order.
std::string managerCallingUnload() {
    return TempFolder::read(std::string(RIMO_SOURCE_DIR) + "/examples/sample/plugins/init.js") +
           "Rimo.plugins.unloadPlugins = function () { this.list.forEach(function (p) {"
           " if (typeof p.unload === 'function') p.unload(); }); this.list = []; };\n";
}

// The others' promise work that a plugin's stop held back, more than the stop's share of the limit (100 jobs of 5 ms of
// the game's own code, then an honest plugin's await behind them), all runs when a restart comes right after the stop:
// before the next start, and none of it after.
TEST_F(ScriptLimitReviewTest, TheOthersJobsHeldBackAtAStopAllRunBeforeARestartRightAfter) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.5);
    eval("var done = 0, awaited = false, doneAtStart = -1, awaitedAtStart = false;"
         " var tick = function () { work(5 / WORK_SCALE); ++done; };");
    startWith({"({ update: function () { if (!globalThis.armed) return;"
               " for (var i = 0; i < 100; ++i) Promise.resolve().then(tick);"
               " (async function () { await null; awaited = true; })(); } })",
               "({ update: function () { if (globalThis.armed) { armed = false; for (;;) {} } } })",
               "(doneAtStart = globalThis.done, awaitedAtStart = globalThis.awaited, { update: function () {} })"});
    play.step(1);
    eval("done = 0; armed = true;");
    // (the plugins' update of a frame, and the restart at once: no other call of the frame runs the jobs meanwhile)
    rimo::updateJsPlugins(1.0f / 60.0f);
    ASSERT_TRUE(consoleHas("plugin 3 (" + gameFile("plugins/p3.js") + ") is taken out"))
        << ::testing::PrintToString(consoleLines());
    ASSERT_LT(peekGlobal("done").toNumber(), 100) << "the stop's share ran them all: nothing is left for the restart";
    GameManager::getInstance()->restartProjectData();
    EXPECT_EQ(eval("doneAtStart").asInt(), 100);
    EXPECT_TRUE(eval("awaitedAtStart").asBool());
    const size_t stops = stopLines().size();
    play.step(3);
    EXPECT_EQ(eval("done").asInt(), 100);
    EXPECT_EQ(stopLines().size(), stops) << ::testing::PrintToString(consoleLines());
}

// A queue of native work that nobody can be named for (400 bound native jobs of 50 ms: every call that runs them is
// ended at the backstop) is taken down with the game's scripts, however the next start comes: the stop spends a few
// backstops on it at most, and none of it runs after. An honest plugin's await at its unload still goes on at the stop,
// and the next start's promise work (at the start, and in each frame) runs at once.
TEST_F(ScriptLimitReviewTest, WorkAStopCanNotFinishInAFewBackstopsGoesWithTheScripts) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.5);
    const struct {
        const char* name;
        std::function<void()> restart;
    } rows[] = {
        {"a restart", [] { GameManager::getInstance()->restartProjectData(); }},
        {"a stop and a start in the same frame",
         [this] { GameManager::getInstance()->loadAndStartProjectData(gameFile("data/project.json"), 1); }},
        {"a start on a new canvas",
         [this] {
             GameManager::getInstance()->setProjectData(nullptr);
             start();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        eval("var startJobs = 0, updates = 0, frameJobs = 0, unloadAwaited = false, awaitedAtStart = false;");
        startWith({"({ update: function () { if (!globalThis.armed) return; armed = false;"
                   " for (var i = 0; i < 400; ++i) Promise.resolve().then(work.bind(null, 50 / WORK_SCALE)); } })",
                   "(Promise.resolve().then(function () { ++startJobs; }),"
                   " awaitedAtStart = globalThis.unloadAwaited,"
                   " { update: function () { ++updates; Promise.resolve().then(function () { ++frameJobs; }); },"
                   " unload: function () { (async function () { await null; unloadAwaited = true; })(); } })"},
                  managerCallingUnload());
        play.step(1);
        eval("armed = true;");
        play.step(1);
        ASSERT_GE(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        ASSERT_FALSE(consoleHas("is taken out of the game")) << ::testing::PrintToString(consoleLines());
        const size_t stops = stopLines().size();
        eval("startJobs = 0; updates = 0; frameJobs = 0;");
        row.restart();
        const size_t restartStops = stopLines().size() - stops;
        play.step(3);
        EXPECT_LE(restartStops, 4u) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stopLines().size(), stops + restartStops) << ::testing::PrintToString(consoleLines());
        EXPECT_TRUE(eval("awaitedAtStart").asBool());
        EXPECT_EQ(eval("startJobs").asInt(), 1);
        EXPECT_GE(eval("updates").asInt(), 3);
        EXPECT_EQ(eval("frameJobs").asInt(), eval("updates").asInt());
    }
}

// The manager's unloadPlugins at a restart, after a plugin was taken out or while one is: the taken-out plugin's unload
// doesn't run, a plugin whose unload runs too long is taken out then (in one line), and an honest plugin's unload and
// its await still run at the stop, before the next start. Promise work an unload queues that nobody can be named for
// (400 bound native jobs of 50 ms) costs the restart a few backstops and runs no more. In the next start every plugin
// of the same records runs, every frame.
TEST_F(ScriptLimitReviewTest, TheManagersUnloadAtARestartAfterAPluginWasTakenOut) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.5);
    const struct {
        const char* name;
        const char* arm; // before the restart
        const char* unloadsAtStart;
        size_t fewestStops, mostStops; // at the restart
        bool takenOut;                 // record 3 is by then
    } rows[] = {
        {"taken out in an earlier frame", "armed = true;", "p2,p2 awaited", 0, 0, true},
        {"taken out by its unload", "hangOnUnload = true;", "p2,p3,p2 awaited", 1, 1, true},
        // (the unload's call ended at its backstop, and the next start's few runs before it starts)
        {"an unload queueing native work for ever", "queueOnUnload = true;", "p2,p3,p2 awaited", 1, 5, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        eval("var unloads = [], unloadsAtStart = '', runs3 = 0, hangOnUnload = false, queueOnUnload = false;");
        startWith({"(unloadsAtStart = globalThis.unloads.join(), { update: function () {},"
                   " unload: function () { unloads.push('p2'); (async function () { await null;"
                   " unloads.push('p2 awaited'); })(); } })",
                   "({ update: function () { ++runs3; if (globalThis.armed) { armed = false; for (;;) {} } },"
                   " unload: function () { unloads.push('p3'); if (globalThis.hangOnUnload) for (;;) {}"
                   " if (globalThis.queueOnUnload) for (var i = 0; i < 400; ++i)"
                   " Promise.resolve().then(work.bind(null, 50 / WORK_SCALE)); } })"},
                  managerCallingUnload());
        play.step(1);
        eval(row.arm);
        play.step(1);
        const size_t stops = stopLines().size();
        eval("unloads = [];");
        GameManager::getInstance()->restartProjectData();
        EXPECT_GE(stopLines().size(), stops + row.fewestStops) << ::testing::PrintToString(consoleLines());
        EXPECT_LE(stopLines().size(), stops + row.mostStops) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(consoleHas("plugin 3 (" + gameFile("plugins/p3.js") + ") is taken out"), row.takenOut)
            << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(eval("unloadsAtStart").asString(), row.unloadsAtStart);
        eval("hangOnUnload = false; queueOnUnload = false; runs3 = 0;");
        const size_t afterRestart = stopLines().size();
        play.step(3);
        EXPECT_EQ(eval("runs3").asInt(), 3);
        EXPECT_EQ(stopLines().size(), afterRestart) << ::testing::PrintToString(consoleLines());
    }
}

// A load doesn't restart the game's scripts (Rimo, the plugins and the manager stay as they are): a plugin taken out
// stays out after it, and what it left queued goes on running in the engine's order, an eighth of the limit a frame,
// so that an honest plugin's await that it settled, or queued a job to settle, goes on behind that work. A restart
// runs what is left (one backstop at most) before the next start, whose plugin of the same record runs every frame and
// is never stopped for it.
TEST_F(ScriptLimitReviewTest, ALoadKeepsATakenOutPluginsWorkGoingAndARestartFinishesIt) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.5);
    writeGameFile("plugins/prepare.js", "globalThis.starts = (globalThis.starts | 0) + 1;\n");
    GameManager* manager = GameManager::getInstance();
    const struct {
        const char* name;
        const char* opens; // how record 3 opens the gate
        bool restarts;
    } rows[] = {
        {"a save and a load, the gate opened", "gateOpen();", false},
        {"a save and a load, a job queued to open the gate", "Promise.resolve().then(gateOpen);", false},
        {"a restart, the gate opened", "gateOpen();", true},
        {"a restart, a job queued to open the gate", "Promise.resolve().then(gateOpen);", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        eval("var wentOn = false, gate = null, gateOpen = null, runs3 = 0;");
        // (record 2 awaits the gate, then record 3 queues ten jobs of 100 ms of native work, opens the gate and hangs:
        // the await goes on behind those jobs)
        startWith({"({ update: function () { var g = globalThis.gate; if (!g) return; gate = null;"
                   " (async function () { await g; wentOn = true; })(); } })",
                   std::string("({ update: function () { ++runs3; if (!globalThis.armed) return; armed = false;"
                               " for (var i = 0; i < 10; ++i)"
                               " Promise.resolve().then(work.bind(null, 100 / WORK_SCALE)); ") +
                       row.opens + " for (;;) {} } })"});
        play.step(1);
        eval("gate = new Promise(function (r) { gateOpen = r; }); armed = true; Rimo.mark = 1;");
        play.step(1);
        ASSERT_TRUE(consoleHas("plugin 3 (" + gameFile("plugins/p3.js") + ") is taken out"))
            << ::testing::PrintToString(consoleLines());
        ASSERT_FALSE(eval("wentOn").asBool());
        const int starts = eval("starts").asInt();
        const size_t stops = stopLines().size();
        if (row.restarts) {
            manager->restartProjectData();
            EXPECT_TRUE(eval("wentOn").asBool()) << "before the next start";
        } else {
            manager->getPlayData()->getCommonVariableData(rimo::data::PlayData::FileSlotId)->setValue(3);
            ASSERT_TRUE(manager->saveData());
            ASSERT_TRUE(manager->loadData());
        }
        eval("runs3 = 0;");
        play.step(20);
        EXPECT_EQ(eval("starts").asInt(), starts + (row.restarts ? 1 : 0));
        EXPECT_EQ(eval("typeof Rimo.mark").asString(), row.restarts ? "undefined" : "number");
        EXPECT_TRUE(eval("wentOn").asBool());
        EXPECT_EQ(eval("runs3").asInt(), row.restarts ? 20 : 0);
        EXPECT_EQ(stopLines().size(), stops) << ::testing::PrintToString(consoleLines());
    }
}

// A taken-out plugin's code stays out until the next start, also where the stop itself reaches it: Rimo's teardown logs
// Rimo's text, which the plugin may have made its own function, through Rimo.log, which it may have replaced. Neither
// runs, so the restart is not held up by it nor stopped for it.
TEST_F(ScriptLimitReviewTest, ATakenOutPluginsCodeTheStopReachesStaysOut) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.5);
    const struct {
        const char* name;
        const char* leaves; // on Rimo, before it hangs
    } rows[] = {
        {"Rimo's text", "Rimo.toString = function () { ++deadRuns; for (;;) {} };"},
        {"Rimo.log", "Rimo.log = function () { ++deadRuns; for (;;) {} };"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWith({std::string("({ update: function () { if (!globalThis.armed) return; armed = false; ") + row.leaves +
                   " for (;;) {} } })"});
        eval("var deadRuns = 0;");
        play.step(1);
        eval("armed = true;");
        play.step(1);
        ASSERT_TRUE(consoleHas("plugin 2 (" + gameFile("plugins/p2.js") + ") is taken out"))
            << ::testing::PrintToString(consoleLines());
        const size_t stops = stopLines().size();
        GameManager::getInstance()->restartProjectData();
        EXPECT_EQ(eval("deadRuns").asInt(), 0);
        EXPECT_EQ(stopLines().size(), stops) << ::testing::PrintToString(consoleLines());
        play.step(2);
        EXPECT_EQ(eval("deadRuns").asInt(), 0);
    }
}

} // namespace script_limit_review_test

