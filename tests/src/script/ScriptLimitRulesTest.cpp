// The script limits' rules as a game meets them, on the tests' driven clock (a script's time is only what it spends
// through spendProcessorMs, so that the verdict is the same at every work scale and on a busy machine): who a stop
// names when the promise jobs of two plugins share the time, what the line says when the manager's own update is
// refused, and that taking a plugin out runs none of its getters or a proxy's traps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
        return consoleHas("plugin " + record + " (" + gameFile("plugins/p" + record + ".js") + ") is taken out");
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

// The manager's own update refused: no plugin is named, at most two frames in a row are stopped, and the game plays on
// with no plugin updated. When it reached the backstop naming nobody a second time (three honest plugins of 0.9 of the
// limit in one native call each, where no look can come in time; the manager's own native call past the backstop), the
// line says that the game plays on without its plugins; when its loop lasted from one look to the next (the same
// plugins in 1 ms calls), it is refused at the first stop.
TEST_F(ScriptLimitRulesTest, TheManagersRefusedUpdateLeavesTheGameWithoutItsPlugins) {
    const std::string nearLimit = "({ update: function () { if (globalThis.armed) spendProcessorMs(180); } })";
    const std::string nearLimitInSteps =
        "({ update: function () { if (globalThis.armed) for (var i = 0; i < 180; ++i) spendProcessorMs(1); } })";
    const struct {
        const char* name;
        std::vector<std::string> plugins;
        const char* manager; // run once the plugins are loaded
        int stopFrames;
        bool backstopTwice;
    } rows[] = {
        {"three honest plugins of 0.9 of the limit in one native call each", {nearLimit, nearLimit, nearLimit}, "",
         2, true},
        {"three honest plugins of 0.9 of the limit in 1 ms calls",
         {nearLimitInSteps, nearLimitInSteps, nearLimitInSteps}, "", 1, false},
        {"the manager's update ending with a native call past the backstop every frame",
         {},
         "var plainUpdate = Rimo.plugins.updatePlugins; Rimo.plugins.updatePlugins = function (dt) {"
         " plainUpdate.call(this, dt); if (globalThis.armed) spendProcessorMs(600); };",
         2, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWithPlugins(row.plugins);
        shortLimitOnTheTestsClock();
        eval(row.manager);
        play.step(1);
        const int stopFrames = armedFramesWithAStop(4);
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stopFrames, row.stopFrames) << lines;
        EXPECT_FALSE(consoleHas("is taken out of the game")) << lines;
        EXPECT_EQ(consoleCount("Rimo.plugins.updatePlugins ran longer than 0.2 s and was stopped; it does not run again"),
                  row.backstopTwice ? 0 : 1)
            << lines;
        if (row.backstopTwice) {
            EXPECT_EQ(consoleCount("it was stopped so before with nobody to name, so it does not run again until the"
                                   " next start (the game plays on without its plugins)"),
                      1)
                << lines;
        }
        const int before = counted();
        play.step(2);
        EXPECT_EQ(counted(), before) << lines;
        EXPECT_EQ(static_cast<int>(stopLines().size()), stopFrames) << lines;
    }
}

// At the game's stop, what is left of the promise jobs runs one backstop at most: here 400 bound native jobs of 50 ms
// (nobody's code: every call that runs them ends at the backstop naming nobody) are queued by a plugin's update, and
// the game is restarted, or stopped and started in one frame, right after. Nothing is taken out, none of the jobs runs
// in the next start, and its plugins are updated every frame.
TEST_F(ScriptLimitRulesTest, TheGamesStopRunsOneBackstopAtMost) {
    const struct {
        const char* name;
        std::function<void()> restart;
    } rows[] = {
        {"a restart", [] { GameManager::getInstance()->restartProjectData(); }},
        {"a stop and a start in the same frame",
         [this] { GameManager::getInstance()->loadAndStartProjectData(gameFile("data/project.json"), 1); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        eval("var jobsRun = 0, count = function () { ++jobsRun; };");
        startWithPlugins({"({ update: function () { if (!globalThis.armed) return; armed = false;"
                          " for (var i = 0; i < 400; ++i) Promise.resolve().then(spendProcessorMs.bind(null, 50))"
                          ".then(count.bind(null)); } })"});
        shortLimitOnTheTestsClock();
        play.step(1);
        eval("armed = true;");
        play.step(1);
        const size_t stops = stopLines().size();
        ASSERT_GE(stops, 1u) << ::testing::PrintToString(consoleLines());
        row.restart();
        const size_t atRestart = stopLines().size();
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_LE(atRestart, stops + 1) << lines;
        EXPECT_FALSE(consoleHas("is taken out of the game")) << lines;
        eval("jobsRun = 0;");
        const int before = counted();
        play.step(3);
        EXPECT_EQ(counted(), before + 3) << lines;
        EXPECT_EQ(eval("jobsRun").asInt(), 0) << lines;
        EXPECT_EQ(stopLines().size(), atRestart) << lines;
    }
}

// Between two looks that land in promise jobs, the plugin whose jobs ran most of that time is named, whoever queued
// them: an endless chain of 3 ms jobs beside an honest plugin's finite chain of 1 ms jobs (each queued in the same
// frame, one before the other), and a job that queues itself twice through an honest library's later(cb). The honest
// plugin is never named, its chain runs to its end, and the game goes on.
TEST_F(ScriptLimitRulesTest, ThePluginWhoseJobsRanMostIsNamed) {
    const std::string endless = "({ on: false, update: function () { if (!globalThis.armed || this.on) return;"
                                " this.on = true; var f = function () { spendProcessorMs(3);"
                                " Promise.resolve().then(f); }; f(); } })";
    // (100 jobs of 1 ms: half the limit in all)
    const std::string honest = "({ on: false, update: function () { ++frame; if (!globalThis.armed || this.on) return;"
                               " this.on = true; var f = function () { spendProcessorMs(1);"
                               " if (++results.length < 100) Promise.resolve().then(f); }; f(); } })";
    const std::string library = "({ update: function () { ++frame; },"
                                " later: function (cb) { return Promise.resolve().then(cb); } })";
    const struct {
        const char* name;
        std::vector<std::string> plugins;
        int named;       // its record
        int honestJobs;  // how many of the honest chain's jobs ran in the end
    } rows[] = {
        {"the endless chain queued first", {endless, honest}, 2, 100},
        {"the honest chain queued first", {honest, endless}, 3, 100},
        {"a job that queues itself twice through a library's later(cb)",
         {"({ on: false, update: function () { if (!globalThis.armed || this.on) return; this.on = true;"
          " var lib = Rimo.plugins.getById(3); var f = function () { spendProcessorMs(1); lib.later(f);"
          " lib.later(f); }; f(); } })",
          library},
         2, 0},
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

// Taking a plugin out runs none of its script: a getter of its object is never called, nor a trap of a proxy it is
// behind (whose data is left as it is). What ran of the plugin's object from the moment its update began to loop is
// recorded in `touched`: nothing, though the plugin is named and taken out in one line.
TEST_F(ScriptLimitRulesTest, TakingAPluginOutRunsNoneOfItsScript) {
    const std::string loop = "globalThis.watching = true; for (;;) spendProcessorMs(1);";
    const std::string mark = "if (globalThis.watching) touched.push";
    const std::string traps = "get: function (t, k, r) { " + mark + "('get ' + String(k)); return Reflect.get(t, k, r); },"
                              " set: function (t, k, v, r) { " + mark + "('set ' + String(k)); return Reflect.set(t, k, v, r); },"
                              " has: function (t, k) { " + mark + "('has'); return Reflect.has(t, k); },"
                              " ownKeys: function (t) { " + mark + "('ownKeys'); return Reflect.ownKeys(t); },"
                              " getOwnPropertyDescriptor: function (t, k) { " + mark + "('descriptor ' + String(k));"
                              " return Reflect.getOwnPropertyDescriptor(t, k); },"
                              " defineProperty: function (t, k, d) { " + mark + "('define ' + String(k));"
                              " return Reflect.defineProperty(t, k, d); },"
                              " deleteProperty: function (t, k) { " + mark + "('delete ' + String(k));"
                              " return Reflect.deleteProperty(t, k); },"
                              " getPrototypeOf: function (t) { " + mark + "('prototype'); return Reflect.getPrototypeOf(t); }";
    const struct {
        const char* name;
        std::string plugin;
        const char* left; // what is left of its data, as seen past the proxy (empty: not asked)
    } rows[] = {
        {"a getter and a setter of its object",
         "({ kept: [1, 2, 3], get data() { " + mark + "('get data'); return this.kept; }, set data(v) { " + mark +
             "('set data'); this.kept = v; }, update: function () { if (globalThis.armed) { " + loop + " } } })",
         ""},
        {"a proxy with every trap",
         "(globalThis.proxied = { data: [1, 2, 3], name: 'mine', update: function () { if (globalThis.armed) { " +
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

} // namespace script_limit_rules_test
