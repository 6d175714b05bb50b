// The script limits' rules as a game meets them, on the tests' driven clock (a script's time is only what it
// spends through spendProcessorMs, so that the verdict is the same at every work scale and on a busy
// machine): the manager's refused update, the game's stop's one backstop, who is named when the promise jobs
// of two plugins share the time, the game's loop over its plugins, the engine's order of the jobs a stopped
// plugin left, and a take-out that runs none of a plugin's getters or a proxy's traps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "action/ObjectAction.h"
#include "data/object/ObjectActionLinkData.h"
#include "object/Object.h"
#include "src/script/ScriptConditionLink.h"
#include "src/script/ScriptPlayFixture.h"

namespace script_limit_rules_test {

class ScriptLimitRulesTest : public ScriptPlayFixture {
protected:
    int counted() { return eval("Rimo.plugins.getById(1).n").asInt(); }
    static std::vector<std::string> stopLines() {
        std::vector<std::string> found;
        for (const std::string& line : consoleLines())
            if (line.find("and was stopped") != std::string::npos) found.push_back(line);
        return found;
    }
    // Whether the plugin of the record (its file plugins/p<id>.js) was said to be taken out.
    bool saidTakenOut(int id) {
        const std::string record = std::to_string(id);
        return consoleHas("plugin " + record + " (" + gameFile("plugins/p" + record + ".js") +
                          ") is taken out");
    }
    // Arms the plugins for the frames: how many of them had a stop line.
    int armedFramesWithAStop(int frames) {
        eval("armed = true;");
        int stopFrames = 0;
        for (int i = 0; i < frames; ++i) {
            const size_t before = stopLines().size();
            play.step(1);
            stopFrames += stopLines().size() > before;
        }
        eval("armed = false;");
        return stopFrames;
    }
};

// The manager's own update refused: no plugin is named, at most two frames in a row are stopped, and the game
// plays on with no plugin updated. Three honest plugins of 0.9 of the limit each: in 1 ms calls the manager's
// loop lasts from one look to the next and is refused at the first stop; in one native call each too (the look
// asked in a native call is taken up when it returns, the backstop after it). The manager's own native
// call past the backstop every frame: refused at the second, with a line that says the game plays on without
// its plugins.
TEST_F(ScriptLimitRulesTest, TheManagersRefusedUpdateLeavesTheGameWithoutItsPlugins) {
    const std::string nearLimit =
        "({ update: function () { if (globalThis.armed) spendProcessorMs(180); } })";
    const std::string nearLimitInSteps = "({ update: function () { if (globalThis.armed) for (var i = 0; i < "
                                         "180; ++i) spendProcessorMs(1); } })";
    const struct {
        const char* name;
        std::vector<std::string> plugins;
        const char* manager; // run once the plugins are loaded
        int fewestStops;
        int mostStops;
        const char* says; // the refusal's line (null: either)
    } rows[] = {
        {"three honest plugins of 0.9 of the limit in one native call each",
         {nearLimit, nearLimit, nearLimit},
         "",
         1,
         1,
         "Rimo.plugins.updatePlugins ran longer than 0.2 s and was stopped; it does not run again"},
        {"three honest plugins of 0.9 of the limit in 1 ms calls",
         {nearLimitInSteps, nearLimitInSteps, nearLimitInSteps},
         "",
         1,
         1,
         "Rimo.plugins.updatePlugins ran longer than 0.2 s and was stopped; it does not run again"},
        {"the manager's update ending with a native call past the backstop every frame",
         {},
         "var plainUpdate = Rimo.plugins.updatePlugins; Rimo.plugins.updatePlugins = function (dt) {"
         " plainUpdate.call(this, dt); if (globalThis.armed) spendProcessorMs(600); };",
         2,
         2,
         "it was stopped so before with nobody to name, so it does not run again until the next start (the "
         "game"
         " plays on without its plugins)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWithPlugins(row.plugins);
        shortLimitOnTheTestsClock();
        eval(row.manager);
        play.step(1);
        const int stopFrames = armedFramesWithAStop(4);
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_GE(stopFrames, row.fewestStops) << lines;
        EXPECT_LE(stopFrames, row.mostStops) << lines;
        EXPECT_FALSE(consoleHas("is taken out of the game")) << lines;
        EXPECT_EQ(consoleCount("does not run again"), 1) << lines;
        if (row.says) {
            EXPECT_EQ(consoleCount(row.says), 1) << lines;
        }
        const int before = counted();
        play.step(2);
        EXPECT_EQ(counted(), before) << lines;
        EXPECT_EQ(static_cast<int>(stopLines().size()), stopFrames) << lines;
    }
}

// The watching thread left waiting by the machine (its first look asked late, or only past the backstop, or its
// second look late) names what it names on time, at the first stop and never at the backstop: a plugin's endless
// loop is taken out; the manager's loop over four plugins of 0.9 of the limit in 1 ms calls has its update refused.
TEST_F(ScriptLimitRulesTest, ALateLookNamesWhatALookOnTimeNames) {
    const std::string endless = "({ update: function () { if (globalThis.armed) for (;;) spendProcessorMs(1); } })";
    const std::string nearLimit = "({ update: function () { if (globalThis.armed) for (var i = 0; i < 180; ++i) "
                                  "spendProcessorMs(1); } })";
    const struct {
        const char* name;
        std::vector<std::string> plugins;
        const char* says;
    } culprits[] = {
        {"an endless loop", {endless}, "; plugin 2 ("},
        {"the manager's loop", {nearLimit, nearLimit, nearLimit, nearLimit},
         "Rimo.plugins.updatePlugins ran longer than 0.2 s and was stopped; it does not run again"},
    };
    // (ms of the driven clock: the looks are due at 200 and 400, the backstop at 500; the manager's call lasts 720)
    const struct {
        double from, until;
    } stalls[] = {{-1.0, 0.0}, {180.0, 330.0}, {230.0, 420.0}, {180.0, 560.0}, {230.0, 560.0}};
    for (const auto& culprit : culprits) {
        for (const auto& stall : stalls) {
            if (culprit.plugins.size() > 1 && stall.until > 500.0) continue; // (its call is over before a second look)
            SCOPED_TRACE(std::string(culprit.name) + ", the watcher left waiting from " + std::to_string(stall.from) +
                         " ms to " + std::to_string(stall.until) + " ms");
            startWithPlugins(culprit.plugins);
            shortLimitOnTheTestsClock();
            play.step(1);
            stallWatcher(stall.from, stall.until);
            const int stopFrames = armedFramesWithAStop(3);
            const auto lines = ::testing::PrintToString(consoleLines());
            EXPECT_EQ(stopFrames, 1) << lines;
            ASSERT_EQ(stopLines().size(), 1u) << lines;
            EXPECT_NE(stopLines()[0].find(culprit.says), std::string::npos) << lines;
            EXPECT_NE(stopLines()[0].find("ran longer than 0.2 s"), std::string::npos) << lines;
        }
    }
}

// At the game's stop, what is left of the promise jobs runs one backstop at most, however the jobs came: 400
// bound native jobs of 50 ms (nobody's code: every call that runs them ends at the backstop naming nobody)
// queued by a plugin's update, the game restarted, or stopped and started in one frame, right after; an
// endless chain of jobs of the game's own that the manager's unload starts; an endless chain of a plugin's
// own jobs that its unload starts. None of the jobs runs in the next start, and its plugins are updated every
// frame.
TEST_F(ScriptLimitRulesTest, TheGamesStopRunsOneBackstopAtMost) {
    const auto restart = [] { GameManager::getInstance()->restartProjectData(); };
    const std::string unloading =
        "Rimo.plugins.unloadPlugins = function () { this.list.forEach(function (p) {"
        " if (typeof p.unload === 'function') p.unload(); }); this.list = []; };";
    const std::string boundJobs =
        "({ update: function () { if (!globalThis.armed) return; armed = false;"
        " for (var i = 0; i < 400; ++i) Promise.resolve().then(spendProcessorMs.bind(null, 50))"
        ".then(count.bind(null)); } })";
    const struct {
        const char* name;
        std::string plugin;
        std::string manager; // run once the plugins are loaded
        bool armed;          // the plugin is armed for a frame before the stop
        std::function<void()> restart;
    } rows[] = {
        {"bound native jobs queued by an update, then a restart", boundJobs, "", true, restart},
        {"bound native jobs queued by an update, then a stop and a start in the same frame", boundJobs, "",
         true,
         [this] { GameManager::getInstance()->loadAndStartProjectData(gameFile("data/project.json"), 1); }},
        {"an endless chain of the game's own jobs from the manager's unload", "({ update: function () {} })",
         "var ownChain = function () { spendProcessorMs(1); ++jobsRun; Promise.resolve().then(ownChain); };"
         " Rimo.plugins.unloadPlugins = function () { ownChain(); this.list = []; };",
         false, restart},
        {"an endless chain of a plugin's own jobs from its unload",
         "({ update: function () {}, unload: function () { var f = function () { spendProcessorMs(1); "
         "++jobsRun;"
         " Promise.resolve().then(f); }; f(); } })",
         unloading, false, restart},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        eval("var jobsRun = 0, count = function () { ++jobsRun; };");
        startWithPlugins({row.plugin});
        shortLimitOnTheTestsClock();
        eval(row.manager);
        play.step(1);
        if (row.armed) {
            eval("armed = true;");
            play.step(1);
            ASSERT_GE(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        }
        const size_t stops = stopLines().size();
        row.restart();
        const size_t atRestart = stopLines().size();
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_LE(atRestart, stops + 1) << lines;
        EXPECT_FALSE(consoleHas("does not run again")) << lines;
        eval("jobsRun = 0;");
        const int before = counted();
        play.step(3);
        EXPECT_EQ(counted(), before + 3) << lines;
        EXPECT_EQ(eval("jobsRun").asInt(), 0) << lines;
        EXPECT_EQ(stopLines().size(), atRestart) << lines;
    }
}

// Between two looks that land in promise jobs, the plugin whose jobs ran most of that time is named, whoever
// queued them: an endless chain of 3 ms jobs beside an honest plugin's finite chain of 1 ms jobs (each queued
// in the same frame, one before the other), and a job that queues itself twice through an honest library's
// later(cb). The honest plugin is never named, its chain runs to its end, and the game goes on.
TEST_F(ScriptLimitRulesTest, ThePluginWhoseJobsRanMostIsNamed) {
    const std::string endless =
        "({ on: false, update: function () { if (!globalThis.armed || this.on) return;"
        " this.on = true; var f = function () { spendProcessorMs(3);"
        " Promise.resolve().then(f); }; f(); } })";
    // (100 jobs of 1 ms: half the limit in all)
    const std::string honest =
        "({ on: false, update: function () { ++frame; if (!globalThis.armed || this.on) return;"
        " this.on = true; var f = function () { spendProcessorMs(1);"
        " if (++results.length < 100) Promise.resolve().then(f); }; f(); } })";
    const std::string library = "({ update: function () { ++frame; },"
                                " later: function (cb) { return Promise.resolve().then(cb); } })";
    const struct {
        const char* name;
        std::vector<std::string> plugins;
        int named;      // its record
        int honestJobs; // how many of the honest chain's jobs ran in the end
    } rows[] = {
        {"the endless chain queued first", {endless, honest}, 2, 100},
        {"the honest chain queued first", {honest, endless}, 3, 100},
        {"a job that queues itself twice through a library's later(cb)",
         {"({ on: false, update: function () { if (!globalThis.armed || this.on) return; this.on = true;"
          " var lib = Rimo.plugins.getById(3); var f = function () { spendProcessorMs(1); lib.later(f);"
          " lib.later(f); }; f(); } })",
          library},
         2,
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWithPlugins(row.plugins);
        shortLimitOnTheTestsClock();
        play.step(1);
        eval("frame = 0;");
        const int stopFrames = armedFramesWithAStop(4);
        play.step(2);
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stopFrames, 1) << lines;
        for (int id = 2; id < 2 + static_cast<int>(row.plugins.size()); ++id)
            EXPECT_EQ(saidTakenOut(id), id == row.named) << id << lines;
        EXPECT_FALSE(consoleHas("does not run again")) << lines;
        EXPECT_EQ(eval("results.length").asInt(), row.honestJobs) << lines;
        // (the honest plugin is updated every frame but that of the stop, at most)
        EXPECT_GE(eval("frame").asInt(), 5) << lines;
        const int before = counted();
        play.step(2);
        EXPECT_EQ(counted(), before + 2) << lines;
        EXPECT_EQ(stopLines().size(), 1u) << lines;
    }
}

// Taking a plugin out runs none of its script: a getter of its object is never called, nor a trap of a proxy
// it is behind (whose data is left as it is). What ran of the plugin's object from the moment its update
// began to loop is recorded in `touched`: nothing, though the plugin is named and taken out in one line.
TEST_F(ScriptLimitRulesTest, TakingAPluginOutRunsNoneOfItsScript) {
    const std::string loop = "globalThis.watching = true; for (;;) spendProcessorMs(1);";
    const std::string mark = "if (globalThis.watching) touched.push";
    const std::string traps = "get: function (t, k, r) { " + mark +
                              "('get ' + String(k)); return Reflect.get(t, k, r); },"
                              " set: function (t, k, v, r) { " +
                              mark +
                              "('set ' + String(k)); return Reflect.set(t, k, v, r); },"
                              " has: function (t, k) { " +
                              mark +
                              "('has'); return Reflect.has(t, k); },"
                              " ownKeys: function (t) { " +
                              mark +
                              "('ownKeys'); return Reflect.ownKeys(t); },"
                              " getOwnPropertyDescriptor: function (t, k) { " +
                              mark +
                              "('descriptor ' + String(k));"
                              " return Reflect.getOwnPropertyDescriptor(t, k); },"
                              " defineProperty: function (t, k, d) { " +
                              mark +
                              "('define ' + String(k));"
                              " return Reflect.defineProperty(t, k, d); },"
                              " deleteProperty: function (t, k) { " +
                              mark +
                              "('delete ' + String(k));"
                              " return Reflect.deleteProperty(t, k); },"
                              " getPrototypeOf: function (t) { " +
                              mark + "('prototype'); return Reflect.getPrototypeOf(t); }";
    const struct {
        const char* name;
        std::string plugin;
        const char* left; // what is left of its data, as seen past the proxy (empty: not asked)
    } rows[] = {
        {"a getter and a setter of its object",
         "({ kept: [1, 2, 3], get data() { " + mark + "('get data'); return this.kept; }, set data(v) { " +
             mark + "('set data'); this.kept = v; }, update: function () { if (globalThis.armed) { " + loop +
             " } } })",
         ""},
        {"a proxy with every trap",
         "(globalThis.proxied = { data: [1, 2, 3], name: 'mine', update: function () { if (globalThis.armed) "
         "{ " +
             loop + " } } }, new Proxy(globalThis.proxied, { " + traps + " }))",
         "1,2,3 mine"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        eval("var touched = [], watching = false, proxied = null;");
        startWithPlugins({row.plugin});
        shortLimitOnTheTestsClock();
        play.step(1);
        const int stopFrames = armedFramesWithAStop(1);
        const std::string touched = eval("watching = false; touched.join()").asString();
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stopFrames, 1) << lines;
        EXPECT_TRUE(saidTakenOut(2)) << lines;
        EXPECT_EQ(touched, "") << lines;
        if (*row.left) {
            EXPECT_EQ(eval("proxied.data.join() + ' ' + proxied.name").asString(), row.left) << lines;
        }
        const int before = counted();
        play.step(2);
        EXPECT_EQ(counted(), before + 2) << lines;
        EXPECT_EQ(stopLines().size(), 1u) << lines;
    }
}

// The game's own loop over its plugins' short functions is the game's: a condition looping for ever over the
// manager's list (calling each plugin's 1 ms tick, through forEach or the manager's getById) has its entry
// refused within two stop frames, no plugin is named, and every plugin is updated in the frames after.
TEST_F(ScriptLimitRulesTest, TheGamesLoopOverTheManagersListNamesNoPlugin) {
    const std::string ticking = "({ ticks: 0, update: function () { ++frame; },"
                                " tick: function () { spendProcessorMs(1); ++this.ticks; } })";
    const struct {
        const char* name;
        const char* condition;
    } rows[] = {
        {"forEach over the list",
         "globalThis.armed && (function () { for (;;) Rimo.plugins.list.forEach(function (p) {"
         " if (p.tick) p.tick(); }); })()"},
        {"the manager's getById", "globalThis.armed && (function () { for (var i = 0; ; i = (i + 1) % 3) { "
                                  "var p = Rimo.plugins.getById(2 + i);"
                                  " if (p && p.tick) p.tick(); } })()"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWithPlugins({ticking, ticking, ticking});
        shortLimitOnTheTestsClock();
        play.step(1);
        eval("armed = true; frame = 0;");
        int stopFrames = 0;
        for (int i = 0; i < 4; ++i) {
            const size_t before = stopLines().size();
            auto* action = play.findObject(2) ? play.findObject(2)->getCurrentObjectAction() : nullptr;
            ASSERT_NE(action, nullptr);
            rimo::data::JsonDocument document;
            ASSERT_TRUE(rimo::data::JsonReader::parse(scriptConditionLinkJson(9, 1, 1, row.condition),
                                                      document, nullptr));
            action->checkLinkCondition(rimo::data::ObjectActionLinkData::create(document));
            play.step(1);
            stopFrames += stopLines().size() > before;
        }
        eval("armed = false;");
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_GE(stopFrames, 1) << lines;
        EXPECT_LE(stopFrames, 2) << lines;
        EXPECT_FALSE(consoleHas("is taken out of the game")) << lines;
        EXPECT_EQ(consoleCount("does not run again"), 1) << lines;
        // (the plugins ticked: the loop ran in their code)
        EXPECT_GT(eval("Rimo.plugins.getById(2).ticks").asInt(), 0) << lines;
        const int before = counted();
        const int frames = eval("frame").asInt();
        play.step(2);
        EXPECT_EQ(counted(), before + 2) << lines;
        EXPECT_EQ(eval("frame").asInt(), frames + 6) << lines;
    }
}

// An honest plugin's await that a culprit settles just before it loops for ever goes on in the engine's order
// once the culprit is taken out, before a job of the manager's own code that the culprit queued after
// settling it (through a function of the manager's): "waiter,manager", whether the waiter awaits or uses
// then().
TEST_F(ScriptLimitRulesTest, AnAwaitSettledByAStoppedPluginRunsBeforeTheManagersLaterJob) {
    const std::string culprit =
        "({ update: function () { if (!globalThis.armed) return; armed = false; Rimo.open();"
        " Rimo.plugins.later(); for (;;) spendProcessorMs(1); } })";
    const struct {
        const char* name;
        const char* waits;
    } rows[] = {
        {"an await", "(async function () { await Rimo.gate; order.push('waiter'); })();"},
        {"a then()", "Rimo.gate.then(function () { order.push('waiter'); });"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWithPlugins(
            {std::string("({ on: false, update: function () { ++frame; if (this.on || !Rimo.gate) return;"
                         " this.on = true; ") +
                 row.waits + " } })",
             culprit});
        shortLimitOnTheTestsClock();
        eval("var order = []; Rimo.gate = new Promise(function (resolve) { Rimo.open = resolve; });"
             " Rimo.plugins.later = function () { Promise.resolve().then(function () { "
             "order.push('manager'); }); };");
        play.step(2);
        eval("armed = true; frame = 0;");
        play.step(3);
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_TRUE(saidTakenOut(3)) << lines;
        EXPECT_EQ(eval("order.join()").asString(), "waiter,manager") << lines;
        EXPECT_EQ(stopLines().size(), 1u) << lines;
        const int frames = eval("frame").asInt();
        play.step(2);
        EXPECT_EQ(eval("frame").asInt(), frames + 2) << lines;
    }
}

// A taken-out plugin's promise jobs stay where the engine queued them: an honest plugin's jobs queued before and
// after the culprit's run before and after them, the culprit's own code returning at once (kept out) and a bound
// native it queued running in its turn. Queued work that outlasts the stop frame's share of the limit (40 native
// jobs of 5 ms) carries on in that order in the next frames, while every plugin is updated every frame.
TEST_F(ScriptLimitRulesTest, ATakenOutPluginsJobsRunInTheEnginesOrder) {
    const std::string honest = "({ update: function () { ++frame; }, queue: function (tag) {"
                               " Promise.resolve().then(function () { order.push(tag); }); } })";
    const struct {
        const char* name;
        const char* queues; // by the culprit (record 3), before it loops; h is the honest plugin
        const char* atTheStop;
    } rows[] = {
        {"one job of each",
         "h.queue('before'); Promise.resolve().then(function () { order.push('own'); });"
         " Promise.resolve('native').then(order.push.bind(order)); h.queue('after');",
         "before,native,after"},
        {"more native work than the stop frame's share",
         "h.queue('before'); for (var i = 0; i < 40; ++i) Promise.resolve().then(spendProcessorMs.bind(null, 5));"
         " Promise.resolve('native').then(order.push.bind(order)); h.queue('after');",
         "before"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWithPlugins({honest, std::string("({ update: function () { if (!globalThis.armed) return;"
                                              " armed = false; var h = Rimo.plugins.getById(2); ") +
                                      row.queues + " for (;;) spendProcessorMs(1); } })"});
        shortLimitOnTheTestsClock();
        eval("var order = [];");
        play.step(1);
        eval("frame = 0;");
        const int stopFrames = armedFramesWithAStop(1);
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stopFrames, 1) << lines;
        EXPECT_TRUE(saidTakenOut(3)) << lines;
        EXPECT_FALSE(saidTakenOut(2)) << lines;
        EXPECT_EQ(eval("order.join()").asString(), row.atTheStop) << lines;
        const int before = counted();
        play.step(10);
        EXPECT_EQ(eval("order.join()").asString(), "before,native,after") << lines;
        EXPECT_EQ(counted(), before + 10) << lines;
        EXPECT_EQ(eval("frame").asInt(), 11) << lines;
        EXPECT_EQ(stopLines().size(), 1u) << lines;
    }
}

// What a taken-out plugin left queued holds up no one, however it came: an endless chain of its own jobs, a million
// of its jobs queued before it loops, chains the engine queues (a then() after a then(), an async loop awaiting a
// then()'s promise), a job that queues itself twice through an honest library's later(cb). One stop frame names it,
// the honest library is updated every frame and its jobs all run, and a restart costs one backstop at most and runs
// none of the culprit's work in the next start.
TEST_F(ScriptLimitRulesTest, ATakenOutPluginsQueuedWorkHoldsUpNoOne) {
    const std::string library = "({ update: function () { ++frame;"
                                " Promise.resolve().then(function () { ++results.length; }); },"
                                " later: function (cb) { return Promise.resolve().then(cb); } })";
    const struct {
        const char* name;
        const char* culprit; // record 3's work once armed; `links` counts its jobs' runs
    } rows[] = {
        {"an endless chain of its own jobs",
         "var f = function () { spendProcessorMs(1); ++links; Promise.resolve().then(f); }; f();"},
        {"a million of its jobs queued, then an endless loop",
         "var f = function () { ++links; }, p = Promise.resolve(); for (var i = 0; i < 1e6; ++i) p.then(f);"
         " for (;;) spendProcessorMs(1);"},
        {"a then() after a then()",
         "var f = function () { spendProcessorMs(1); ++links; Promise.resolve().then(function () {}).then(f); };"
         " f();"},
        {"an async loop awaiting a then()'s promise",
         "(async function () { for (;;) { spendProcessorMs(1); ++links;"
         " await Promise.resolve().then(function () {}); } })();"},
        {"a job that queues itself twice through an honest library's later(cb)",
         "var lib = Rimo.plugins.getById(2); var f = function () { spendProcessorMs(1); ++links; lib.later(f);"
         " lib.later(f); }; f();"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        eval("var links = 0;");
        startWithPlugins({library, std::string("({ update: function () { if (!globalThis.armed) return;"
                                               " armed = false; ") +
                                       row.culprit + " } })"});
        shortLimitOnTheTestsClock();
        play.step(1);
        eval("frame = 0; results = [];");
        const int stopFrames = armedFramesWithAStop(4);
        auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stopFrames, 1) << lines;
        EXPECT_TRUE(saidTakenOut(3)) << lines;
        EXPECT_FALSE(saidTakenOut(2)) << lines;
        EXPECT_EQ(eval("frame").asInt(), 4) << lines;
        EXPECT_EQ(eval("results.length").asInt(), 4) << lines;
        const int links = eval("links").asInt();
        const size_t stops = stopLines().size();
        GameManager::getInstance()->restartProjectData();
        lines = ::testing::PrintToString(consoleLines());
        EXPECT_LE(stopLines().size(), stops + 1) << lines;
        const int before = counted();
        play.step(3);
        EXPECT_EQ(counted(), before + 3) << lines;
        EXPECT_EQ(eval("links").asInt(), links) << lines;
        EXPECT_FALSE(consoleHas("does not run again")) << lines;
    }
}

} // namespace script_limit_rules_test
