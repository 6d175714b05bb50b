// Looks the main thread takes up late, past the backstop, because it was in a long native call when they were
// asked: a look taken up so is the call's last, and names what lasted from the call's first look to it (a
// plugin's loop, the game's own loop); with nothing to name there the backstop ends the call where it stands,
// naming nobody, and that entry is refused when it comes to it again. The clock the watchdog reads is the
// scripts' own spendProcessorMs, so that the verdict is the same on a quiet and a busy machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/object/ObjectActionLinkData.h"
#include "object/Object.h"
#include "src/script/ScriptConditionLink.h"
#include "src/script/ScriptPlayFixture.h"

namespace script_limit_late_review_test {

class ScriptLimitLateReviewTest : public ScriptPlayFixture {
protected:
    int counted() { return eval("Rimo.plugins.getById(1).n").asInt(); }
    // Object 2 checks a link condition of the game's own, the script given (no double quotes in it).
    void askCondition(const std::string& script) {
        auto* action = play.findObject(2) ? play.findObject(2)->getCurrentObjectAction() : nullptr;
        ASSERT_NE(action, nullptr);
        rimo::data::JsonDocument document;
        ASSERT_TRUE(
            rimo::data::JsonReader::parse(scriptConditionLinkJson(9, 1, 1, script), document, nullptr));
        action->checkLinkCondition(rimo::data::ObjectActionLinkData::create(document));
    }
    // Whether the plugin of the record (its file plugins/p<id>.js) was said to be taken out.
    bool saidTakenOut(int id) {
        const std::string record = std::to_string(id);
        return consoleHas("plugin " + record + " (" + gameFile("plugins/p" + record + ".js") +
                          ") is taken out");
    }
};

// Loops of native calls longer than the limit (350 ms under a limit of 200 ms): the first look, asked at 200
// ms, is taken up at 350 ms; the second, asked a limit later, only at 700 ms, past the backstop (500 ms). The
// same call ran at both (or the plugin's jobs ran between them), so it is named there as on time ("ran longer
// than 0.2 s", at the second look): a plugin's loop or chain of jobs names the plugin, whoever's helper it
// calls or queues it; the game's loop has its condition refused, the library whose helper it calls never
// named. An update that ends in a native call past the backstop has its look taken up only in the next
// plugin's update, an honest one: nothing lasted from one look to another, the backstop ends the call there
// naming nobody, and the manager's update, ended so again the next frame, is refused.
TEST_F(ScriptLimitLateReviewTest, ALookTakenUpPastTheBackstopNamesWhatLastedElseTheBackstopEndsTheCall) {
    const std::string library =
        "({ update: function () { ++frame; }, helper: function () { spendProcessorMs(350); return 1; } })";
    const struct {
        const char* name;
        std::vector<std::string> plugins; // records 2, 3, ...
        const char* condition;            // the game's, asked before each armed frame (or null)
        std::vector<std::string> stops;   // what each armed frame's stop line said was passed
        int named;                        // the plugin taken out (0: none)
        const char* refused;              // the line's words when an entry is refused (null: none is)
        bool counterGoesOn;
    } rows[] = {
        {"a plugin's loop of long native calls",
         {"({ update: function () { if (globalThis.armed) for (;;) spendProcessorMs(350); } })"},
         nullptr,
         {"0.2 s", "", "", ""},
         2,
         nullptr,
         true},
        {"a plugin's loop over a library's long helper",
         {"({ update: function () { if (globalThis.armed) for (;;) Rimo.plugins.getById(3).helper(); } })",
          library},
         nullptr,
         {"0.2 s", "", "", ""},
         2,
         nullptr,
         true},
        {"a plugin's chain of promise jobs of long native calls",
         {"({ on: false, update: function () { if (!globalThis.armed || this.on) return; this.on = true;"
          " var f = function () { spendProcessorMs(350); Promise.resolve().then(f); };"
          " Promise.resolve().then(f); } })"},
         nullptr,
         {"0.2 s", "", "", ""},
         2,
         nullptr,
         true},
        {"a plugin's jobs of long native calls, each queued by a library's later(cb)",
         {"({ on: false, update: function () { if (!globalThis.armed || this.on) return; this.on = true;"
          " var lib = Rimo.plugins.getById(3);"
          " var f = function () { spendProcessorMs(350); lib.later(f); }; lib.later(f); } })",
          "({ update: function () { ++frame; },"
          " later: function (cb) { return Promise.resolve().then(cb); } })"},
         nullptr,
         {"0.2 s", "", "", ""},
         2,
         nullptr,
         true},
        {"the game's loop of long native calls",
         {},
         "globalThis.armed && (function () { for (;;) spendProcessorMs(350); })()",
         {"0.2 s", "", "", ""},
         0,
         "it does not run again until the next start",
         true},
        {"the game's loop over a library's long helper",
         {library},
         "globalThis.armed && (function () { for (;;) Rimo.plugins.getById(2).helper(); })()",
         {"0.2 s", "", "", ""},
         0,
         "it does not run again until the next start",
         true},
        {"an update ending in a native call past the backstop, an honest plugin after it",
         {"({ update: function () { if (globalThis.armed) {"
          " for (var i = 0; i < 150; ++i) spendProcessorMs(1); spendProcessorMs(400); } } })",
          "({ update: function () { ++frame; } })"},
         nullptr,
         {"0.5 s", "0.5 s", "", ""},
         0,
         "(the game plays on without its plugins)",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWithPlugins(row.plugins);
        shortLimitOnTheTestsClock();
        play.step(1);
        eval("armed = true;");
        const auto stops = framesStops(4, [&] {
            if (row.condition) askCondition(row.condition);
        });
        eval("armed = false;");
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stops, row.stops) << lines;
        for (int id = 2; id < 2 + static_cast<int>(row.plugins.size()); ++id)
            EXPECT_EQ(saidTakenOut(id), id == row.named) << id << lines;
        EXPECT_EQ(consoleCount("does not run again"), row.refused ? 1 : 0) << lines;
        if (row.refused) {
            EXPECT_TRUE(consoleHas(row.refused)) << lines;
        }
        if (row.stops[0] == "0.2 s") {
            EXPECT_EQ(rimo::ScriptWatchdog::getInstance().lookThatStopped(), 2u) << lines;
        }
        const int before = counted();
        play.step(2);
        EXPECT_EQ(counted(), row.counterGoesOn ? before + 2 : before) << lines;
    }
}

// A bug that reaches the backstop naming nobody every second frame (one native call of 600 ms under a limit
// of 200 ms, with no look taken up in it) is not backstopped frame after frame for ever: its entry is refused
// the second time, a frame apart as well as in the next frame, the manager's update (the game then plays on
// without its plugins) as the game's condition.
TEST_F(ScriptLimitLateReviewTest, ABackstopNamingNobodyAgainAFrameLaterHasItsEntryRefused) {
    const struct {
        const char* name;
        std::vector<std::string> plugins;
        const char* condition;
        bool counterGoesOn;
    } rows[] = {
        {"an update's native call every second frame",
         {"({ n: 0, update: function () { if (globalThis.armed && ++this.n % 2 === 1) spendProcessorMs(600); "
          "} })"},
         nullptr,
         false},
        {"a condition's native call every second time it is asked",
         {},
         "globalThis.armed && ++globalThis.asked % 2 === 1 && (spendProcessorMs(600), true)",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startWithPlugins(row.plugins);
        shortLimitOnTheTestsClock();
        play.step(1);
        eval("armed = true; asked = 0;");
        const auto stops = framesStops(7, [&] {
            if (row.condition) askCondition(row.condition);
        });
        eval("armed = false;");
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(stops, (std::vector<std::string>{"0.5 s", "", "0.5 s", "", "", "", ""})) << lines;
        EXPECT_EQ(consoleCount("it was stopped so before with nobody to name"), 1) << lines;
        const int before = counted();
        play.step(2);
        EXPECT_EQ(counted(), row.counterGoesOn ? before + 2 : before) << lines;
    }
}

// An endless chain of a plugin's promise jobs, each one native call of 350 ms under a limit of 200 ms, begun
// in the plugin's update: the update's call has its first look in the manager's loop and its second in a job,
// past the backstop, which ends it naming nobody. The chain goes on in the held-back runs of the next frames,
// one job each; a game would expect it named there, the plugin taken out within a few frames and its jobs run
// no more. Disabled: it shows a gap left open. Each held-back run is a call of its own that ends after one
// job, before the look asked in that job's native call is taken up, so no call has two looks and the plugin
// is never named: in 8 frames one stop line (the backstop, nobody named), then 350 ms of the plugin's jobs
// every frame for ever (9 jobs in 8 frames, 3 more in the next 3), with no further line.
TEST_F(ScriptLimitLateReviewTest, DISABLED_AChainOfLongJobsGoingOnInTheHeldBackRunsIsNamed) {
    startWithPlugins(
        {"({ on: false, update: function () { if (!globalThis.armed || this.on) return; this.on = true;"
         " var f = function () { ++globalThis.ran; spendProcessorMs(350); Promise.resolve().then(f); };"
         " f(); } })"});
    shortLimitOnTheTestsClock();
    play.step(1);
    eval("armed = true; ran = 0;");
    const auto stops = framesStops(8);
    const auto lines = ::testing::PrintToString(consoleLines());
    EXPECT_TRUE(saidTakenOut(2)) << ::testing::PrintToString(stops) << lines;
    const int ran = eval("ran").asInt();
    const int before = counted();
    play.step(3);
    EXPECT_EQ(eval("ran").asInt(), ran) << lines;
    EXPECT_EQ(counted(), before + 3) << lines;
}

} // namespace script_limit_late_review_test
