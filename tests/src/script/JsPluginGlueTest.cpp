// The project's JavaScript plugins in the running sample game, managed by the sample's own
// "plugins/init.js": handed over at the start with their values, updated every frame, told of a language
// change, their state kept in save files, and bad plugins (throwing, missing, endless) kept out or stopped.
#include <gtest/gtest.h>

#include <js/GCAPI.h>
#include <jsapi.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "action/ObjectAction.h"
#include "app/ActionLog.h"
#include "app/GameManager.h"
#include "app/GameScripts.h"
#include "base/Director.h"
#include "data/object/ObjectActionLinkConditionData.h"
#include "data/object/PlayData.h"
#include "object/Object.h"
#include "script/JsPluginGlue.h"
#include "script/ScriptKeepOut.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace {

// How much dearer a busy plugin's update may become while another record's code is kept out (and still lives). The
// game's code is then watched by the debugger that keeps the record out, and promises cost more in a watched realm:
// the mixed promise and async work below costs 1.2-1.4 times as much in an optimised build, and up to about three
// times as much under the address sanitizer. A watch on every call, the slowness this guards against, costs hundreds
// of times as much.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RIMO_PLUGIN_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RIMO_PLUGIN_TEST_SANITIZED 1
#endif
#endif
#ifdef RIMO_PLUGIN_TEST_SANITIZED
constexpr double kDearerAtMost = 10.0;
#else
constexpr double kDearerAtMost = 3.0;
#endif

// One plugin record of the project file.
std::string pluginRecord(int id, const std::string& file, bool enabled, const std::string& internal = "{}",
                         const std::string& param = "{}") {
    return "{\"id\": " + std::to_string(id) + ", \"name\": \"p" + std::to_string(id) +
           "\", \"folder\": false, \"filename\": \"" + file + "\", \"enabled\": " + (enabled ? "true" : "false") +
           ", \"internalJson\": " + internal + ", \"paramValueJson\": " + param + "}";
}

class JsPluginGlueTest : public ScriptPlayFixture {
protected:
    // The sample's plugins replaced by these records, and the locale.
    void setPlugins(const std::vector<std::string>& records, const std::string& locale = "en_US") {
        std::string list = "[";
        for (const std::string& record : records)
            list += (list.size() > 1 ? "," : "") + record;
        list += "]";
        editProject([&](rimo::data::JsonDocument& document) {
            rimo::data::JsonDocument plugins;
            ASSERT_TRUE(rimo::data::JsonReader::parse(list, plugins, nullptr));
            document["pluginList"].CopyFrom(plugins, document.GetAllocator());
            // the only language, so that the user's own can't take its place
            auto& info = document["gameInformation"];
            info["mainLanguage"].SetString(locale.c_str(), document.GetAllocator());
            info["language"].SetArray().PushBack(rimo::data::JsonValue(locale.c_str(), document.GetAllocator()),
                                                 document.GetAllocator());
        });
    }
    // A plugin that adds its parameter "step" to its internal "count" every frame.
    void writeCounter() {
        writeGameFile("plugins/counter.js", "({ update: function (dt) { this.internal.count += this.param.step;"
                                            " this.dt = dt; } })\n");
    }
    int count() { return eval("Rimo.plugins.getById(1).internal.count").asInt(); }
    // The project read again and started with the counter (record 1, step 1) and these records; the
    // console emptied, as it keeps a bounded number of lines.
    void startWithCounterAnd(const std::vector<std::string>& others) {
        writeCounter();
        std::vector<std::string> records = {pluginRecord(1, "plugins/counter.js", true, "{\"count\": 0}",
                                                         "{\"step\": 1}")};
        records.insert(records.end(), others.begin(), others.end());
        setPlugins(records);
        GameManager::getInstance()->setProjectData(nullptr);
        start();
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    }
    // Frames, each with the trigger (when there is one) run first in it.
    void stepWith(const std::function<void()>& trigger, int frames) {
        for (int round = 0; round < frames; ++round) {
            if (trigger) trigger();
            play.step(1);
        }
    }
    // The project read again and started with a busy plugin (record 1, its update's body given) and a culprit
    // (record 2) that loops once armed; the console emptied.
    void startBusyBesideACulprit(const std::string& busyUpdate) {
        writeGameFile("plugins/busy.js", "({ update: function () { " + busyUpdate + " } })\n");
        writeGameFile("plugins/culprit.js", "({ update: function () { if (globalThis.armed) for (;;) spendProcessorMs(1); } })\n");
        setPlugins({pluginRecord(1, "plugins/busy.js", true), pluginRecord(2, "plugins/culprit.js", true)});
        GameManager::getInstance()->setProjectData(nullptr);
        start();
        eval("var armed = false;");
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    }
    // The culprit armed for a frame: it is stopped and taken out.
    void takeTheCulpritOut() {
        eval("armed = true;");
        play.step(1);
        ASSERT_TRUE(consoleHas("plugin 2 (" + gameFile("plugins/culprit.js") + ") is taken out"))
            << ::testing::PrintToString(consoleLines());
    }
    // Five frames after the stops: none of the stopped code runs again (only `entered` enters), the counter
    // is updated in every frame and no further call is stopped.
    void expectOnlyTheOthersRun(const std::function<void()>& trigger, const std::string& entered, size_t stops) {
        eval("entered = []");
        const int counted = count();
        stepWith(trigger, 5);
        EXPECT_EQ(count(), counted + 5);
        EXPECT_EQ(eval("entered.join()").asString(), entered);
        EXPECT_EQ(stopLines().size(), stops) << ::testing::PrintToString(consoleLines());
    }
    // The console's lines of calls stopped under a limit of 0.2 s.
    static std::vector<std::string> stopLines() {
        std::vector<std::string> found;
        for (const std::string& line : consoleLines())
            if (line.find("ran longer than 0.2 s and was stopped") != std::string::npos) found.push_back(line);
        return found;
    }
    // The thread's processor time a call takes, in ms.
    template <typename Call> static double processorMs(Call call) {
        timespec begin{}, end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &begin);
        call();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        return (end.tv_sec - begin.tv_sec) * 1e3 + (end.tv_nsec - begin.tv_nsec) * 1e-6;
    }
    // The plugins' update against a yardstick: the same work (a function body that adds to n) done in a global of its
    // own beside the game's, in the game's compartment (the two share the collector's work), which no plugin's keeping
    // out ever watches. Each round measures the two one right after the other (which goes first taking turns), so that
    // what the machine's load does to one it does to the other; the median of the rounds' ratios (an update's
    // processor time, its promise jobs included, over the yardstick's) leaves out the rounds the load upset.
    double updateCostOverYardstick(const std::string& work, int rounds = 31) {
        static const JSClass kYardstickClass = {"Yardstick", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps,
                                                nullptr, nullptr, nullptr};
        JSContext* cx = core->getGlobalContext();
        JS::RealmOptions options;
        options.creationOptions().setExistingCompartment(core->getGlobalObject());
        JS::RootedObject yardstick(cx, JS_NewGlobalObject(cx, &kYardstickClass, nullptr, JS::FireOnNewGlobalHook, options));
        EXPECT_TRUE(yardstick);
        if (!yardstick) return 0.0;
        {
            JSAutoRealm realm(cx, yardstick);
            EXPECT_TRUE(JS::InitRealmStandardClasses(cx));
        }
        JS::RootedValue ignored(cx);
        EXPECT_TRUE(core->evalString(("var work = function () { var n = 0; " + work + " };").c_str(), &ignored,
                                     "yardstick", cx, yardstick));
        const auto measure = [&] { core->evalString("work()", &ignored, "yardstick", cx, yardstick); };
        const auto update = [] { rimo::updateJsPlugins(1.0f / 60.0f); };
        // some unmeasured first, so that the code's compiles (beside the game, as fast as the machine lets them) are
        // not counted
        for (int round = 0; round < 10; ++round) {
            update();
            measure();
        }
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            double updateMs = 0.0, yardstickMs = 0.0;
            if (round % 2) yardstickMs = processorMs(measure);
            updateMs = processorMs(update);
            if (round % 2 == 0) yardstickMs = processorMs(measure);
            ratios.push_back(updateMs / std::max(yardstickMs, 1e-3));
        }
        std::nth_element(ratios.begin(), ratios.begin() + rounds / 2, ratios.end());
        return ratios[rounds / 2];
    }
};

TEST_F(JsPluginGlueTest, EnabledPluginsAreHandedOverWithTheirValues) {
    writeCounter();
    writeGameFile("plugins/UPPER.js", "({ name: 'upper' });");
    writeGameFile("plugins/skipped.js", "null");
    writeGameFile("plugins/throws.js", "(function () {\n  throw new Error('broken plugin');\n})()");
    writeGameFile("plugins/disabled.js", "this is not a script");
    // The locale is a value: a quote in it neither breaks the start nor runs as code.
    const std::string locale = "en\"); injected = true; (\"";
    setPlugins({pluginRecord(1, "plugins/counter.js", true, "{\"count\": 5}", "{\"step\": 2}"),
                pluginRecord(2, "plugins/disabled.js", false), pluginRecord(3, "plugins/skipped.js", true),
                pluginRecord(4, "plugins/throws.js", true), pluginRecord(5, "plugins/UPPER.Coffee", true),
                pluginRecord(6, "plugins/missing.js", true)},
               locale);
    start();
    EXPECT_EQ(eval("Rimo.plugins.list.map(function (p) { return p.id; }).join()").asString(), "1,5");
    EXPECT_EQ(eval("Rimo.plugins.getById(1).locale").asString(), locale);
    EXPECT_EQ(eval("typeof injected").asString(), "undefined");
    EXPECT_EQ(eval("Rimo.plugins.getById(1).param.step").asInt(), 2);
    EXPECT_TRUE(rimo::areJsPluginsLoaded());

    // The plugins are loaded once, by the game layer when the canvas is made (the start of the chosen scene,
    // before any frame, keeps that load), and the load reports the bad ones.
    const std::string game = gameFile("");
    const std::vector<std::string> oneLoad = {
        game + "plugins/throws.js:2:Error: broken plugin\n",
        "Runtime error in Rimo.plugins.reload(script: (function () {\n  throw new Error('broken plugin');\n})(), "
        "pluginId: 4, locale: " + locale + ", internal: {}, param: {}).",
        "Plugin 6: the file " + game + "plugins/missing.js is missing or empty; the plugin is not loaded.",
    };
    EXPECT_EQ(consoleLines(), oneLoad);
}

TEST_F(JsPluginGlueTest, PluginsFoundFromAbsoluteAndRelativeProjectPaths) {
    writeCounter();
    setPlugins({pluginRecord(1, "plugins/counter.js", true, "{\"count\": 0}", "{\"step\": 1}")});
    // Started from the folder that holds the game, with the project file's relative path.
    struct InFolder {
        char previous[4096] = {};
        explicit InFolder(const std::string& folder) {
            EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
            EXPECT_EQ(chdir(folder.c_str()), 0);
        }
        ~InFolder() { EXPECT_EQ(chdir(previous), 0); }
    } inFolder(dir.path());
    start("game/data/project.json");
    EXPECT_EQ(eval("Rimo.plugins.list.length").asInt(), 1);
    // the absolute path is the other tests' way
}

TEST_F(JsPluginGlueTest, UpdatedEveryFrameAndToldOfTheLanguage) {
    writeCounter();
    setPlugins({pluginRecord(1, "plugins/counter.js", true, "{\"count\": 5}", "{\"step\": 2}")});
    start();
    const int before = count();
    play.step(3);
    EXPECT_EQ(count(), before + 6);
    EXPECT_GT(eval("Rimo.plugins.getById(1).dt").asDouble(), 0.0);
    rimo::setLocaleJsPlugins("ja_JP");
    EXPECT_EQ(eval("Rimo.plugins.getById(1).locale").asString(), "ja_JP");

    // after the stop nothing reaches the script side
    GameManager::getInstance()->stopScene();
    play.step(1);
    EXPECT_FALSE(rimo::areJsPluginsLoaded());
    EXPECT_EQ(rimo::getJsPluginInternals(), "{}");
}

TEST_F(JsPluginGlueTest, InternalsSurviveASaveAndALoad) {
    writeCounter();
    setPlugins({pluginRecord(1, "plugins/counter.js", true, "{\"count\": 5}", "{\"step\": 2}")});
    start();
    GameManager* manager = GameManager::getInstance();
    rimo::data::PlayData* play_ = manager->getPlayData();
    play_->getCommonVariableData(rimo::data::PlayData::FileSlotId)->setValue(3);
    const int saved = count();
    ASSERT_TRUE(manager->saveData());
    eval("Rimo.plugins.getById(1).internal.count = -100;");
    ASSERT_TRUE(manager->loadData());
    EXPECT_EQ(count(), saved);

    // A state that is no JSON, or no string, is saved as "{}" (the first with a line saying so).
    eval("Rimo.plugins.getPluginInternals = function () { return '{broken'; };");
    EXPECT_EQ(rimo::getJsPluginInternals(), "{}");
    EXPECT_TRUE(consoleHas("is not valid JSON"));
    eval("Rimo.plugins.getPluginInternals = function () { return {}; };");
    EXPECT_EQ(rimo::getJsPluginInternals(), "{}");
    ASSERT_TRUE(manager->saveData());
    EXPECT_NE(TempFolder::read(manager->getSaveFilePath(3)).find("\"scriptPluginInternals\": \"{}\""),
              std::string::npos);
}

TEST_F(JsPluginGlueTest, AnEndlessPluginIsStoppedTakenOutAndTheOthersGoOn) {
    shortLimitOnTheTestsClock();
    writeGameFile("plugins/endless.js", "({ update: function () { for (;;) spendProcessorMs(1); } })");
    writeCounter();
    setPlugins({pluginRecord(1, "plugins/counter.js", true, "{\"count\": 0}", "{\"step\": 1}"),
                pluginRecord(2, "plugins/endless.js", true)});
    start();
    auto stops = [] {
        int n = 0;
        for (const std::string& line : consoleLines())
            n += line.find("ran longer than 0.2 s and was stopped") != std::string::npos;
        return n;
    };
    const int frame = play.frame();
    play.step(2);
    EXPECT_EQ(play.frame(), frame + 2);
    EXPECT_EQ(stops(), 1);
    EXPECT_TRUE(consoleHas("The script in Rimo.plugins.updatePlugins ran longer than 0.2 s and was stopped; plugin 2 ("))
        << ::testing::PrintToString(consoleLines());
    EXPECT_TRUE(consoleHas("plugins/endless.js) is taken out of the game until the next start."));
    // from then on the endless plugin is left out, and the other one is updated every frame
    const int counted = count();
    play.step(5);
    EXPECT_EQ(stops(), 1);
    EXPECT_EQ(count(), counted + 5);
    // its update is still there for the manager, and returns at once
    EXPECT_TRUE(eval("Rimo.plugins.getById(2).update() === undefined").asBool());
    EXPECT_EQ(stops(), 1);
    // a script that ends in time is not stopped
    EXPECT_EQ(eval("var n = 0; for (var i = 0; i < 1000; ++i) n += i; n").asInt(), 499500);

    // the next start takes it in again: it runs, and is stopped again
    GameManager::getInstance()->restartProjectData();
    play.step(1);
    EXPECT_EQ(stops(), 2);
}


// An error thrown by a plugin's update is the script side's own: the sample's manager catches it, says so and
// drops that plugin, and the plugins listed after it go on every frame. A plugin stopped (its update past the limit
// on its own) ends there, before its throw: it is taken out, and the rest of that one call (the plugins
// after it) is skipped that frame, as its line says; the manager, which never saw it throw, keeps it listed.
TEST_F(JsPluginGlueTest, AThrowingUpdateIsTheManagersToCatchAndTheOthersGoOn) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.2);
    writeGameFile("plugins/thrower.js", "({ update: function () { throw new Error('broken update'); } })\n");
    writeGameFile("plugins/late.js", "({ update: function () { if (globalThis.late) { late = false; for (;;) {}"
                                     " throw new Error('late'); } } })\n");
    writeCounter();
    setPlugins({pluginRecord(3, "plugins/thrower.js", true), pluginRecord(4, "plugins/late.js", true),
                pluginRecord(1, "plugins/counter.js", true, "{\"count\": 0}", "{\"step\": 1}")});
    start();
    eval("var late = true;");
    const int counted = count();
    play.step(5);
    EXPECT_EQ(count(), counted + 4);
    EXPECT_EQ(consoleCount("Plugin 3 stopped: Error: broken update"), 1) << ::testing::PrintToString(consoleLines());
    EXPECT_EQ(consoleCount("Plugin 4 stopped"), 0);
    EXPECT_EQ(stopLines().size(), 1u);
    EXPECT_TRUE(consoleHas("plugin 4 (" + gameFile("plugins/late.js") +
                           ") is taken out of the game until the next start. What was left of the call was skipped this once."))
        << ::testing::PrintToString(consoleLines());
    EXPECT_EQ(eval("Rimo.plugins.list.map(function (p) { return p.id; }).join()").asString(), "4,1");
}

// Taking one plugin record out watches that record's code only, while it lives: every kind of work the others' updates
// do (many small calls, promises and async functions, generators, closures and exceptions) never meets the keeper's
// breakpoints, and costs about as much processor time as before (against the same work beside the game, in turns);
// a busy plugin well within a short limit is not stopped for the cost of watching another.
TEST_F(JsPluginGlueTest, AfterAStopEveryKindOfWorkRunsAsFastAsBefore) {
    const struct {
        const char* name;
        const char* work; // the body of the busy plugin's update, which adds to n
    } cases[] = {
        {"many small calls",
         "var next = function (s) { return s + 1; }; for (var i = 0; i < 100000; ++i) n = next(n);"},
        {"promises and async functions",
         "var step = async function (i) { n += await i; }; for (var i = 0; i < 5000; ++i) step(i);"
         " for (var j = 0; j < 5000; ++j) Promise.resolve(j).then(function (v) { n += v; });"},
        {"generators",
         "var count = function* (k) { for (var i = 0; i < k; ++i) yield i; };"
         " for (var j = 0; j < 50; ++j) for (var v of count(1000)) n += v;"},
        {"closures and exceptions",
         "for (var i = 0; i < 10000; ++i) { var add = (function (k) { return function (x) {"
         " return x + k; }; })(i); try { if (i % 2) throw new Error('odd'); n = add(n); } catch (e) { n -= 1; } }"},
    };
    // (the limit counts only what the culprit spends: however slow this build runs the busy work, only the
    // culprit is stopped)
    shortLimitOnTheTestsClock();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startBusyBesideACulprit(std::string("var n = 0; ") + c.work + " this.updates = (this.updates || 0) + 1;");
        const double before = updateCostOverYardstick(c.work);
        // (the culprit's code held, so that it is kept out, and the game watched, all through the measure)
        eval("var heldCulprit = Rimo.plugins.getById(2).update;");
        takeTheCulpritOut();
        eval("armed = false;");
        const unsigned long entries = rimo::keptOutEntries();
        const double after = updateCostOverYardstick(c.work);
        EXPECT_TRUE(rimo::isGameGlobalADebuggee());
        EXPECT_EQ(rimo::keptOutEntries(), entries) << "the keeper's breakpoints were met by the others' work";
        EXPECT_LE(after, kDearerAtMost * before)
            << "an update's cost over the yardstick's: " << before << " before the stop, " << after << " after";
        ::testing::Test::RecordProperty(std::string("costOverYardstickBeforeAfter ") + c.name,
                                        std::to_string(before) + " " + std::to_string(after));
        // the busy plugin goes on, every frame, and is not stopped
        const int updates = eval("Rimo.plugins.getById(1).updates").asInt();
        play.step(2);
        EXPECT_EQ(eval("Rimo.plugins.getById(1).updates").asInt(), updates + 2);
        EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        eval("heldCulprit = null;");
    }
}

// Once a stopped plugin's code is kept out and nothing holds it any more, a collection later the debugger lets go of
// the game's global (the engine says so), and it stays let go while the others' promise work (promise jobs, async
// functions) and plain work runs on: a watched global would make every promise they make dearer. Their work gives what
// it gave before the stop, and the keeper's breakpoints are never met.
TEST_F(JsPluginGlueTest, AfterAStopTheGameIsWatchedNoMoreOnceTheKeptOutCodeIsGone) {
    const struct {
        const char* name;
        const char* work; // the busy plugin's update adds to n
    } cases[] = {
        {"promise jobs", "for (var j = 0; j < 2000; ++j) Promise.resolve(j).then(function (v) { n += v; });"},
        {"async functions", "var step = async function (i) { n += await i; }; for (var i = 0; i < 2000; ++i) step(i);"},
        {"promise jobs and async functions",
         "var step = async function (i) { n += await i; }; for (var i = 0; i < 1000; ++i) step(i);"
         " for (var j = 0; j < 1000; ++j) Promise.resolve(j).then(function (v) { n += v; });"},
        {"plain work", "var list = []; for (var i = 0; i < 2000; ++i) list.push({k: i, s: 'x' + i});"
                       " n = JSON.stringify(list.sort(function (a, b) { return b.k - a.k; })).length;"},
    };
    shortLimitOnTheTestsClock();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // (`given` reads n once the update's promise jobs have run)
        startBusyBesideACulprit(std::string("var n = 0; ") + c.work +
                                " globalThis.given = function () { return n; }; this.updates = (this.updates || 0) + 1;");
        play.step(2);
        const double gaveBefore = eval("given()").asDouble();
        ASSERT_GT(gaveBefore, 0.0);
        takeTheCulpritOut();
        eval("armed = false;");
        // (the look that sees whether the game is watched sees the watch the stop began)
        ASSERT_TRUE(rimo::isGameGlobalADebuggee());
        // Collections, each followed by a frame (where the plugins' update looks), until the debugger lets go: a
        // look finding the code still there waits for more collections before the next.
        int frames = 0;
        for (; frames < 40 && rimo::isGameGlobalADebuggee(); ++frames) {
            core->garbageCollect();
            play.step(1);
        }
        EXPECT_FALSE(rimo::isGameGlobalADebuggee()) << "still watched after " << frames << " collections";
        EXPECT_FALSE(rimo::isKeepingOutScripts());
        // the others' work from then on: unwatched, the keeper never met, what it gave before
        const unsigned long entries = rimo::keptOutEntries();
        const int updates = eval("Rimo.plugins.getById(1).updates").asInt();
        for (int frame = 0; frame < 3; ++frame) {
            play.step(1);
            EXPECT_FALSE(rimo::isGameGlobalADebuggee());
            EXPECT_EQ(eval("given()").asDouble(), gaveBefore);
        }
        EXPECT_EQ(eval("Rimo.plugins.getById(1).updates").asInt(), updates + 3);
        EXPECT_EQ(rimo::keptOutEntries(), entries);
        ::testing::Test::RecordProperty(std::string("framesUntilLetGo ") + c.name, frames);
    }
}

// A plugin's code that an earlier start left on the global (`globalThis.Lib = globalThis.Lib || {...}`, kept by the
// restart) is still that plugin's: a loop in it stops that plugin, which alone is taken out, whoever calls the
// library; the manager and the other plugins go on every frame. (A real endless loop under a real limit.)
TEST_F(JsPluginGlueTest, CodeAPluginLeftOnTheGlobalInAnEarlierStartIsStillThatPlugins) {
    const std::string library =
        "(function () { globalThis.Lib = globalThis.Lib || { spin: function () { if (globalThis.armed) {"
        " entered.push('lib'); for (;;) {} } } }; return { update: function () { if (globalThis.viaUpdate) Lib.spin(); } }; })()";
    const struct {
        const char* name;
        bool viaUpdate;              // the plugin's own update calls the library
        std::function<void()> trigger; // else a game script does, in every frame
    } cases[] = {
        {"called by the plugin's update", true, nullptr},
        {"called by a game script", false,
         [] {
             rimo::runGameScript("the game's script", "test:Lib.spin", [](cocos2d::ScriptingCore* core, JSContext*) {
                 return core->evalString("Lib.spin()");
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eval("delete globalThis.Lib; var entered = [], armed = false, viaUpdate = " +
             std::string(c.viaUpdate ? "true" : "false") + ";");
        writeGameFile("plugins/library.js", library + "\n");
        writeGameFile("plugins/other.js", "({ update: function () { entered.push('other'); } })\n");
        startWithCounterAnd({pluginRecord(2, "plugins/library.js", true), pluginRecord(3, "plugins/other.js", true)});
        stepWith(c.trigger, 2);
        // F5: the project starts again; the library is the first start's.
        GameManager::getInstance()->restartProjectData();
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
        rimo::ScriptWatchdog::getInstance().setTimeLimit(0.2);
        eval("entered = []; armed = true;");
        stepWith(c.trigger, 3);
        const std::vector<std::string> stops = stopLines();
        ASSERT_EQ(stops.size(), 1u) << ::testing::PrintToString(consoleLines());
        EXPECT_NE(stops[0].find("; plugin 2 (" + gameFile("plugins/library.js") +
                                ") is taken out of the game until the next start."),
                  std::string::npos)
            << stops[0];
        // none of the library runs again, and the manager and the other plugins go on every frame
        expectOnlyTheOthersRun(c.trigger, "other,other,other,other,other", 1);
        eval("armed = false;");
        rimo::ScriptWatchdog::getInstance().setTimeLimit(rimo::ScriptWatchdog::kDefaultTimeLimit);
    }
}

// A script condition that calls a function a taken-out plugin put in the place of one of Rimo's fails as it failed
// before (the function returns undefined at once), and says so once: not in every frame that asks it. (The sample's
// door asks Rimo.variables.get every frame.)
TEST_F(JsPluginGlueTest, AConditionThatCallsATakenOutPluginsFunctionSaysSoOnce) {
    shortLimitOnTheTestsClock();
    writeGameFile("plugins/variables.js",
                  "(function () { var get = Rimo.variables.get; Rimo.variables.get = function (id) {"
                  " if (globalThis.armed) for (;;) spendProcessorMs(1); return get.call(this, id); };"
                  " return { update: function () {} }; })()\n");
    eval("var armed = false;");
    startWithCounterAnd({pluginRecord(2, "plugins/variables.js", true)});
    play.step(2);
    eval("armed = true;");
    play.step(1);
    ASSERT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
    ASSERT_TRUE(consoleHas("plugin 2 (" + gameFile("plugins/variables.js") + ") is taken out"));
    const size_t linesAtTheStop = consoleLines().size();
    const std::string logAtTheStop = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
    const int counted = count();
    play.step(10);
    // the script's error on the console, and the condition's line in the action log: once
    const std::vector<std::string> lines = consoleLines();
    const std::vector<std::string> added(lines.begin() + static_cast<long>(linesAtTheStop), lines.end());
    EXPECT_EQ(added, std::vector<std::string>{"action:1:TypeError: Rimo.variables.get(...) is undefined\n"});
    const std::string log = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
    const std::string logAdded = log.substr(std::min(logAtTheStop.size(), log.size()));
    const auto conditionLines = [](const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find("Runtime error in linkConditionScript"); at != std::string::npos;
             at = text.find("Runtime error in linkConditionScript", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(conditionLines(logAdded), 1u) << logAdded;
    // the door stays shut, and the game goes on
    rimo::Object* door = play.findObject("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(play.currentAction(door), 1);
    EXPECT_EQ(count(), counted + 10);
    // a condition that fails for a reason of its own still says so every time
    rimo::data::JsonDocument record;
    ASSERT_TRUE(rimo::data::JsonReader::parse(R"({"id": 1, "type": 24, "ignored": false, "condAnd": false,)"
                                              R"( "notFlag": false, "script": {"script": "noSuchName > 1"}})",
                                              record, nullptr));
    auto* condition =
        dynamic_cast<rimo::data::ObjectActionLinkConditionScriptData*>(rimo::data::ObjectActionLinkConditionScriptData::create(record));
    ASSERT_NE(condition, nullptr);
    const size_t before = TempFolder::read(rimo::ActionLog::actionLog().currentPath()).size();
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(door->getCurrentObjectAction()->checkLinkConditionScript(condition));
    const std::string later = TempFolder::read(rimo::ActionLog::actionLog().currentPath()).substr(before);
    EXPECT_EQ(conditionLines(later), 3u) << later;
}

// However the stopped plugin's code is reached, the plugin record that ran is taken out, once, with one line
// naming it, and none of its code runs again; the other plugins are updated every frame. The culprit runs
// into its endless loop only once the test arms it.
TEST_F(JsPluginGlueTest, AStoppedPluginRecordIsTakenOutAloneAndTheOthersGoOn) {
    shortLimitOnTheTestsClock();
    const std::string endless = "if (globalThis.armed) { entered.push('culprit'); for (;;) spendProcessorMs(1); }";
    // A game script, as a command or a condition runs it.
    auto gameScript = [&](const std::string& source) {
        return [source] {
            rimo::runGameScript("the game's script", "test:" + source, [&](cocos2d::ScriptingCore* core, JSContext*) {
                return core->evalString(source.c_str());
            });
        };
    };
    const struct {
        const char* name;
        std::string plugin;                // plugins/culprit.js
        std::vector<std::string> records;  // beside the counter, record 1
        const char* managerChange;         // evaluated after the start
        std::function<void()> trigger;     // besides a frame
        int blamed;                        // the record taken out
        const char* entered;               // what enters after the stop, over five frames
    } cases[] = {
        {"a plain plugin", "({ update: function () { " + endless + " } })",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", nullptr, 2, ""},
        {"the manager keeps its own reference to the update",
         "({ update: function () { " + endless + " } })",
         {pluginRecord(2, "plugins/culprit.js", true)},
         "var m = Rimo.plugins; m.updates = m.list.map(function (p) { var u = p.update; return function (dt) {"
         " u.call(p, dt); }; }); m.updatePlugins = function (dt) { this.updates.forEach(function (u) { u(dt); }); };",
         nullptr, 2, ""},
        {"frozen", "Object.freeze({ update: function () { " + endless + " } })",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", nullptr, 2, ""},
        {"update from a getter",
         "Object.defineProperty({}, 'update', { get: function () { return function () { " + endless +
             " }; }, enumerable: true, configurable: true })",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", nullptr, 2, ""},
        {"update from a getter that can't be redefined",
         "Object.defineProperty({}, 'update', { get: function () { return function () { " + endless +
             " }; }, enumerable: true, configurable: false })",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", nullptr, 2, ""},
        {"not extensible, update inherited",
         "Object.preventExtensions(Object.create({ update: function () { " + endless + " } }))",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", nullptr, 2, ""},
        {"a plugin's library function called from a game script",
         "(function () { slowLibrary = function () { " + endless + " }; return { update: function () {} }; })()",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", gameScript("slowLibrary()"), 2, ""},
        {"one file listed twice with different parameters",
         "({ update: function () { if (globalThis.armed) { entered.push(this.param.name);"
         " if (this.param.endless) for (;;) spendProcessorMs(1); } } })",
         {pluginRecord(2, "plugins/culprit.js", true, "{}", "{\"name\": \"calm\"}"),
          pluginRecord(3, "plugins/culprit.js", true, "{}", "{\"name\": \"wild\", \"endless\": true}")},
         "", nullptr, 3, "calm,calm,calm,calm,calm"},
        {"the manager calls it through call, apply, Reflect.apply and a bound function",
         "({ update: function () { " + endless + " } })", {pluginRecord(2, "plugins/culprit.js", true)},
         "var m = Rimo.plugins; m.updatePlugins = function (dt) { this.list.forEach(function (p) {"
         " var u = p.update; if (p.id !== 2) return u.call(p, dt); u.call(p, dt); u.apply(p, [dt]); Reflect.apply(u, p, [dt]); u.bind(p)(dt); }); };",
         nullptr, 2, ""},
        {"an async update", "({ update: async function () { " + endless + " } })",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", nullptr, 2, ""},
        {"a generator of the plugin that the manager resumes",
         "({ steps: (function* () { for (;;) { yield; " + endless + " } })(), update: function () {} })",
         {pluginRecord(2, "plugins/culprit.js", true)},
         "var m = Rimo.plugins; m.updatePlugins = function (dt) { this.list.forEach(function (p) {"
         " p.update(dt); if (p.steps) p.steps.next(); }); };",
         nullptr, 2, ""},
        {"a generator of the plugin, waiting just before a loop, that the manager resumes after the stop",
         "({ steps: (function* () { yield; yield; for (;;) spendProcessorMs(1); })(), update: function () { " + endless + " } })",
         {pluginRecord(2, "plugins/culprit.js", true)},
         "Rimo.plugins.getById(2).steps.next(); Rimo.plugins.getById(2).steps.next();"
         " var m = Rimo.plugins; m.updatePlugins = function (dt) { this.list.forEach(function (p) {"
         " p.update(dt); if (p.steps && globalThis.armed) p.steps.next(); }); };",
         nullptr, 2, ""},
        {"endless Promise jobs the update queues",
         "({ update: function () { if (globalThis.armed) { Promise.resolve().then(function () { " + endless +
             " }); Promise.resolve().then(function () { " + endless + " }); } } })",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", nullptr, 2, ""},
        {"an update the plugin made with new Function",
         "({ update: new Function(\"" + endless + "\") })", {pluginRecord(2, "plugins/culprit.js", true)}, "",
         nullptr, 2, ""},
        {"an update the plugin made with eval",
         "({ update: eval(\"(function () { " + endless + " })\") })", {pluginRecord(2, "plugins/culprit.js", true)},
         "", nullptr, 2, ""},
        {"a function the plugin left on another plugin's object",
         "(function () { Rimo.plugins.getById(1).borrowed = function () { " + endless +
             " }; return { update: function () {} }; })()",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", gameScript("Rimo.plugins.getById(1).borrowed()"), 2, ""},
        {"a callback the plugin hands to Array.prototype.map",
         "({ update: function () { [1, 2].map(function () { " + endless + " }); } })",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", nullptr, 2, ""},
        {"an async update that loops after an await",
         "({ update: async function () { await null; " + endless + " } })",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", nullptr, 2, ""},
        {"an endless chain of tiny promise jobs",
         "({ update: function () { if (globalThis.armed) { entered.push('culprit'); var next = function () {"
         " spendProcessorMs(1); Promise.resolve().then(next); }; next(); } } })",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", nullptr, 2, ""},
        {"a doubling queue of tiny promise jobs",
         "({ update: function () { if (globalThis.armed) { entered.push('culprit'); var twice = function () {"
         " spendProcessorMs(1); Promise.resolve().then(twice); Promise.resolve().then(twice); }; twice(); } } })",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", nullptr, 2, ""},
        {"a setter of the plugin that a game script runs into",
         "(function () { Object.defineProperty(globalThis, 'trap', { set: function (v) { " + endless +
             " }, configurable: true }); return { update: function () {} }; })()",
         {pluginRecord(2, "plugins/culprit.js", true)}, "", gameScript("trap = 1"), 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeGameFile("plugins/culprit.js", c.plugin + "\n");
        startWithCounterAnd(c.records);
        if (*c.managerChange) eval(c.managerChange);
        eval("var entered = []; var armed = true;");
        stepWith(c.trigger, 3);
        const std::vector<std::string> stops = stopLines();
        EXPECT_EQ(stops.size(), 1u) << ::testing::PrintToString(consoleLines());
        if (stops.empty()) {
            eval("armed = false");
            continue;
        }
        EXPECT_NE(stops[0].find("; plugin " + std::to_string(c.blamed) + " (" + gameFile("plugins/culprit.js") +
                                ") is taken out of the game until the next start."),
                  std::string::npos)
            << stops[0];
        // from then on none of its code runs, and the others are updated every frame
        expectOnlyTheOthersRun(c.trigger, c.entered, 1);
        eval("armed = false");
    }
}

// Several plugin records at once: two stopped in one frame, one whose code is taken out while a function of
// another record is on the stack below it (or its own below another's), and one with thousands of
// functions. Each culprit is taken out once, the others go on every frame, and the next start takes every
// record in again.
TEST_F(JsPluginGlueTest, SeveralRecordsAreTakenOutWithoutStoppingTheOthers) {
    shortLimitOnTheTestsClock();
    std::string many = "({ update: function () { if (globalThis.armed) { entered.push('many'); for (;;) spendProcessorMs(1); } }";
    for (int i = 0; i < 5000; ++i)
        many += ", f" + std::to_string(i) + ": function (x) { return x + " + std::to_string(i) + "; }";
    many += " })";
    const struct {
        const char* name;
        std::map<std::string, std::string> files; // plugins/<name>.js, records 2, 3, ... in this order
        std::function<void()> trigger;            // besides a frame, in the same frame
        std::vector<int> blamed;                  // the records taken out
        const char* entered;                      // what enters after the stops, over five frames
    } cases[] = {
        {"two records stopped in one frame",
         {{"a", "({ update: function () { if (globalThis.armed) { entered.push('a'); for (;;) spendProcessorMs(1); } } })"},
          {"b", "(function () { slowB = function () { if (globalThis.armed) { entered.push('b'); for (;;) spendProcessorMs(1); } };"
                " return { update: function () {} }; })()"}},
         [] {
             rimo::runGameScript("the game's script", "test:slowB", [](cocos2d::ScriptingCore* core, JSContext*) {
                 return core->evalString("slowB()");
             });
         },
         {2, 3}, ""},
        // (the innermost call that lasted is named: the callee's function that loops, and the caller's own update
        // runs on)
        {"the callee's record taken out for its function that loops",
         {{"a", "({ update: function () { entered.push('a'); Rimo.plugins.getById(3).work(); } })"},
          {"b", "({ update: function () { entered.push('b'); }, work: function () { if (globalThis.armed) {"
                " for (;;) spendProcessorMs(1); } } })"}},
         nullptr, {3}, "a,a,a,a,a"},
        {"the caller's record taken out above the callee's function",
         {{"a", "({ update: function () { Rimo.plugins.getById(3).work(this.spin); },"
                " spin: function () { if (globalThis.armed) { entered.push('a'); for (;;) spendProcessorMs(1); } } })"},
          {"b", "({ update: function () { entered.push('b'); }, work: function (then) { then(); } })"}},
         nullptr, {2}, "b,b,b,b,b"},
        {"a record of thousands of functions", {{"a", many}}, nullptr, {2}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> records;
        int id = 2;
        for (const auto& file : c.files) {
            writeGameFile("plugins/" + file.first + ".js", file.second + "\n");
            records.push_back(pluginRecord(id++, "plugins/" + file.first + ".js", true));
        }
        startWithCounterAnd(records);
        eval("var entered = []; var armed = true;");
        stepWith(c.trigger, 3);
        const std::vector<std::string> stops = stopLines();
        ASSERT_EQ(stops.size(), c.blamed.size()) << ::testing::PrintToString(consoleLines());
        for (int blamed : c.blamed) {
            const std::string taken = "; plugin " + std::to_string(blamed) + " (";
            EXPECT_EQ(std::count_if(stops.begin(), stops.end(),
                                    [&](const std::string& line) {
                                        return line.find(taken) != std::string::npos &&
                                               line.find("is taken out of the game until the next start.") !=
                                                   std::string::npos;
                                    }),
                      1)
                << blamed << ": " << ::testing::PrintToString(stops);
        }
        expectOnlyTheOthersRun(c.trigger, c.entered, c.blamed.size());

        // The next start takes every record in again: the culprits run (and are stopped) again.
        GameManager::getInstance()->restartProjectData();
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
        eval("var entered = []; var armed = true;");
        stepWith(c.trigger, 3);
        EXPECT_EQ(stopLines().size(), c.blamed.size()) << ::testing::PrintToString(consoleLines());
        eval("armed = false");
    }
}

// There is no budget across frames: a plugin that takes 100 ms of every frame, or 150 ms every thirtieth, each
// call under the limit (0.2 s), runs on however long the game goes, and the others with it at full speed.
TEST_F(JsPluginGlueTest, APluginThatMakesEveryFrameSlowRunsOn) {
    shortLimitOnTheTestsClock();
    const struct {
        const char* name;
        const char* update;
        int frames;
        int stoppedIn; // the frame whose update is stopped; 0: none
    } cases[] = {
        {"slow every frame", "for (var i = 0; i < 10; ++i) spendProcessorMs(10);", 100, 0},
        {"slow now and then", "if (updates % 30 === 0) for (var i = 0; i < 15; ++i) spendProcessorMs(10);", 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeGameFile("plugins/slow.js", std::string("({ update: function () { if (!globalThis.slowing) return;"
                                                     " var updates = ++globalThis.slowUpdates; ") +
                                             c.update + " } })\n");
        eval("var slowing = false;");
        startWithCounterAnd({pluginRecord(2, "plugins/slow.js", true)});
        eval("var slowUpdates = 0; slowing = true;");
        const int counted = count();
        for (int frame = 1; frame <= c.frames; ++frame) {
            play.step(1);
            EXPECT_EQ(consoleLines(), std::vector<std::string>{}) << frame;
        }
        EXPECT_EQ(eval("slowUpdates").asInt(), c.stoppedIn ? c.stoppedIn : c.frames);
        EXPECT_EQ(count(), counted + c.frames);
        eval("slowing = false;");
    }
}

// No plugin is stopped for the share of the game's time it takes, each call under the limit (2 s): not two plugins of
// 30 ms a frame, nor bursts of 1.5 s (two frames four apart, again and again; every 85th or 103rd frame), a slow
// first 5 s, a plugin that takes 60 % or more of every frame whatever the game's own work (`machineMs`), nor one
// that keeps the game to itself with calls under the limit: a game made slow is not hung.
TEST_F(JsPluginGlueTest, NoPluginIsStoppedForItsShareOfTheGame) {
    driveProcessorClock();
    const struct {
        const char* name;
        std::vector<const char*> updates; // the plugins' update bodies; `n` counts the plugin's updates
        int frames;
        int stoppedIn;  // the frame whose update is stopped; 0: none
        int blamed;     // the record taken out
        bool classes = false; // each plugin an object of a class of its own, its update a method of the class
        double machineMs = 0; // the game's own processor time in every frame
    } cases[] = {
        {"two plugins of 30 ms a frame", {"spendProcessorMs(30);", "spendProcessorMs(30);"}, 1000, 0, 0},
        {"two plugins of classes, 30 ms a frame", {"spendProcessorMs(30);", "spendProcessorMs(30);"}, 150, 0, 0, true},
        {"1.5 s on two frames four apart", {"if (n === 3 || n === 7) spendProcessorMs(1500);"}, 40, 0, 0},
        {"1.5 s on two frames four apart, again every 700 frames",
         {"if (n % 700 === 3 || n % 700 === 7) spendProcessorMs(1500);"}, 1500, 0, 0},
        {"1.5 s on two frames four apart, again every 100 frames (at most 6.8 s of any 10 s)",
         {"if (n % 100 === 3 || n % 100 === 7) spendProcessorMs(1500);"}, 650, 0, 0},
        {"1.5 s every 103rd frame", {"if (n % 103 === 0) spendProcessorMs(1500);"}, 700, 0, 0},
        {"1.5 s every 85th frame", {"if (n % 85 === 0) spendProcessorMs(1500);"}, 700, 0, 0},
        {"a slow first 5 s", {"spendProcessorMs(n <= 50 ? 100 : 5);"}, 700, 0, 0},
        {"15 ms every frame, the game's own work 10 ms a frame (60 % of 25 ms)", {"spendProcessorMs(15);"}, 1000, 0, 0,
         false, 10},
        {"45 ms every frame, the game's own work 30 ms a frame (60 % of 75 ms)", {"spendProcessorMs(45);"}, 600, 0, 0,
         false, 30},
        {"45 ms every frame, the game's own work 60 ms a frame", {"spendProcessorMs(45);"}, 600, 0, 0, false, 60},
        {"100 ms every frame", {"spendProcessorMs(100);"}, 90, 0, 0},
        {"45 ms every frame", {"spendProcessorMs(45);"}, 180, 0, 0},
        {"400 ms every 2nd frame", {"if (n % 2 === 0) spendProcessorMs(400);"}, 50, 0, 0},
        {"1.5 s every 4th frame", {"if (n % 4 === 0) spendProcessorMs(1500);"}, 40, 0, 0},
        {"80 ms every frame beside one of 20 ms", {"spendProcessorMs(20);", "spendProcessorMs(80);"}, 110, 0, 0},
        {"80 ms every frame beside one of 20 ms, of classes", {"spendProcessorMs(20);", "spendProcessorMs(80);"}, 110,
         0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> records;
        for (size_t i = 0; i < c.updates.size(); ++i) {
            const std::string file = "plugins/timed" + std::to_string(i) + ".js";
            const std::string update =
                std::string("if (!globalThis.timing) return; var n = ++this.n; ") + c.updates[i];
            writeGameFile(file, c.classes ? "new (class { constructor() { this.n = 0; } update() { " + update + " } })()\n"
                                          : "({ n: 0, update: function () { " + update + " } })\n");
            records.push_back(pluginRecord(static_cast<int>(i) + 2, file, true));
        }
        eval("var timing = false;");
        startWithCounterAnd(records);
        eval("timing = true;");
        const int counted = count();
        const double machineMs = c.machineMs;
        // (after the frame's updates)
        cocos2d::Director::getInstance()->addFrameCallback("machine", [machineMs](float) {
            s_spentMs.store(s_spentMs.load() + machineMs);
        });
        int stoppedIn = 0;
        for (int frame = 1; frame <= c.frames; ++frame) {
            play.step(1);
            if (!stoppedIn && !consoleLines().empty()) stoppedIn = frame;
        }
        cocos2d::Director::getInstance()->removeFrameCallback("machine");
        EXPECT_EQ(stoppedIn, c.stoppedIn) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(count(), counted + c.frames);
        for (size_t i = 0; i < c.updates.size(); ++i)
            EXPECT_EQ(eval("Rimo.plugins.getById(" + std::to_string(i + 2) + ").n").asInt(), c.frames);
        eval("timing = false;");
    }
}

// The manager's own work is the manager's: 200 ms every frame, outside its plugins' updates, runs on; an endless loop
// of its own is the call stopped, and no plugin, slow or idle, is named or taken out.
TEST_F(JsPluginGlueTest, TheManagersOwnEndlessWorkStopsTheManagerAndNoPlugin) {
    driveProcessorClock();
    writeGameFile("plugins/timed.js", "({ n: 0, update: function () { ++this.n; spendProcessorMs(30); } })\n");
    startWithCounterAnd({pluginRecord(2, "plugins/timed.js", true)});
    eval("var endless = false, m = Rimo.plugins, own = m.updatePlugins; m.updatePlugins = function (dt) {"
         " spendProcessorMs(200); if (globalThis.endless) for (;;) spendProcessorMs(1); return own.call(this, dt); };");
    play.step(50);
    EXPECT_EQ(consoleLines(), std::vector<std::string>{});
    eval("endless = true;");
    play.step(2);
    EXPECT_EQ(consoleLines(), std::vector<std::string>{"The script in Rimo.plugins.updatePlugins ran longer than 2.0 s "
                                                       "and was stopped; it does not run again until the next start."});
    // both plugins still whole: their updates run when called
    const int counted = count();
    eval("Rimo.plugins.getById(1).update(0); Rimo.plugins.getById(2).update(0);");
    EXPECT_EQ(count(), counted + 1);
    EXPECT_GE(eval("Rimo.plugins.getById(2).n").asInt(), 51);
}

// Without a plugin manager (plugins/init.js failed before making it), each plugin's file is still evaluated, so
// that what it defines for the game's scripts is there, and its failure to be handed over is reported.
TEST_F(JsPluginGlueTest, WithoutAManagerEachPluginIsStillEvaluatedAndReported) {
    writeGameFile("plugins/init.js", "throw new Error('no manager');");
    writeGameFile("plugins/library.js",
                  "(function () { sharedHelper = function () { return 42; }; return { update: function () {} }; })()\n");
    setPlugins({pluginRecord(1, "plugins/library.js", true)});
    start();
    EXPECT_EQ(eval("typeof sharedHelper").asString(), "function");
    EXPECT_EQ(consoleCount("Runtime error in plugins/init.js"), 1) << ::testing::PrintToString(consoleLines());
    EXPECT_EQ(consoleCount("Runtime error in Rimo.plugins.reload(script: (function () { sharedHelper"), 1);
    EXPECT_EQ(consoleCount("Rimo.plugins.reload is not a function"), 1);
}

// What a stopped plugin held is given back: its object's data and what its functions' closures held are
// collected, while the internal state handed to it stays for the save files.
TEST_F(JsPluginGlueTest, WhatAStoppedPluginHeldIsGivenBack) {
    // however long the hoarding takes on this machine, only the endless loop spends time
    shortLimitOnTheTestsClock();
    writeGameFile("plugins/hoarder.js",
                  "(function () { var hidden = []; return { keep: [], update: function () {"
                  " if (globalThis.armed) for (;;) spendProcessorMs(1);"
                  " if (globalThis.hoard && this.keep.length === 0) for (var i = 0; i < 300000; ++i) { this.keep.push({ n: i });"
                  " hidden.push({ n: -i }); }"
                  " this.internal.seen = true; } }; })()\n");
    startWithCounterAnd({pluginRecord(2, "plugins/hoarder.js", true, "{\"count\": 7}")});
    auto heapBytes = [&] {
        core->garbageCollect();
        return static_cast<long long>(JS_GetGCParameter(core->getGlobalContext(), JSGC_BYTES));
    };
    const long long before = heapBytes();
    eval("var hoard = true;");
    play.step(1);
    const long long holding = heapBytes();
    // 600,000 objects of 32 bytes at least
    EXPECT_GT(holding, before + (18ll << 20)) << before << " bytes before";
    eval("var armed = true;");
    play.step(1);
    ASSERT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
    EXPECT_LT(heapBytes(), before + (2ll << 20)) << holding << " bytes held, " << before << " before";
    EXPECT_EQ(eval("JSON.stringify(Rimo.plugins.getById(2).internal)").asString(), "{\"count\":7,\"seen\":true}");
    EXPECT_EQ(eval("JSON.parse(Rimo.plugins.getPluginInternals())[2].count").asInt(), 7);
    // its update is still there for the manager, returns at once, and the others go on
    EXPECT_TRUE(eval("Rimo.plugins.getById(2).update() === undefined").asBool());
    const int counted = count();
    play.step(3);
    EXPECT_EQ(count(), counted + 3);
    EXPECT_EQ(stopLines().size(), 1u);
}


// A stopped plugin's state goes on into the save files and comes back from them, also when the state it holds
// is no longer the object handed to it at the start: one a load put in its place, one the plugin made, one it
// made as it was handed over (defaults merged in its onLoad), or one in place of the null it was handed.
TEST_F(JsPluginGlueTest, AStoppedPluginsStateIsStillSavedAndLoaded) {
    shortLimitOnTheTestsClock();
    writeGameFile("plugins/tally.js",
                  "({ onLoad: function () { if (globalThis.tallyMerges) this.internal = Object.assign({ level: 0 },"
                  " this.internal); }, update: function () { if (globalThis.tallyLoops) for (;;) spendProcessorMs(1);"
                  " if (globalThis.tallyReplaces) this.internal = { level: (this.internal ? this.internal.level : 0)"
                  " + 10 }; } })\n");
    const struct {
        const char* name;
        const char* internal; // the record's internal state
        bool merges;          // its onLoad puts a state of its own in place of the one handed over
        const char* before;   // run before the stop
        int level;            // the plugin's level when it is stopped
    } cases[] = {
        {"the state handed over", "{\"level\": 1}", false, "Rimo.plugins.getById(2).internal.level = 3", 3},
        {"the state of a load", "{\"level\": 1}", false,
         "Rimo.plugins.setPluginInternals('{\"2\": {\"level\": 4}}')", 4},
        {"the state the plugin made", "{\"level\": 1}", false, "tallyReplaces = true", 11},
        {"the state the plugin made as it was handed over", "{\"level\": 1}", true,
         "Rimo.plugins.getById(2).internal.level += 4", 5},
        {"the state the plugin made in place of null", "null", false, "tallyReplaces = true", 10},
    };
    GameManager* manager = GameManager::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eval(std::string("var tallyLoops = false, tallyReplaces = false, tallyMerges = ") +
             (c.merges ? "true;" : "false;"));
        startWithCounterAnd({pluginRecord(2, "plugins/tally.js", true, c.internal)});
        manager->getPlayData()->getCommonVariableData(rimo::data::PlayData::FileSlotId)->setValue(3);
        eval(c.before);
        play.step(1);
        eval("tallyReplaces = false; tallyLoops = true;");
        play.step(1);
        ASSERT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(eval("JSON.parse(Rimo.plugins.getPluginInternals())[2].level").asInt(), c.level);
        ASSERT_TRUE(manager->saveData());
        eval("Rimo.plugins.getById(2).internal = { level: -1 };");
        ASSERT_TRUE(manager->loadData());
        EXPECT_EQ(eval("Rimo.plugins.getById(2).internal.level").asInt(), c.level);
        EXPECT_EQ(eval("JSON.parse(Rimo.plugins.getPluginInternals())[2].level").asInt(), c.level);
    }
}

// A save while a plugin's own code runs too long keeps the other plugins' state: the plugin is taken out and the
// state read again without it, rather than the save carrying no plugin's state at all; so too when two plugins
// run too long in the same save.
TEST_F(JsPluginGlueTest, ASaveThatStopsAPluginKeepsTheOthersState) {
    shortLimitOnTheTestsClock();
    writeGameFile("plugins/stuck.js", "({ saveState: function () { if (globalThis.stuckSaving) for (;;) spendProcessorMs(1); return 5; } })\n");
    const struct {
        const char* name;
        std::vector<std::string> stuck; // records beside the counter, each stuck in its saveState
    } cases[] = {
        {"one plugin", {pluginRecord(2, "plugins/stuck.js", true)}},
        {"two plugins", {pluginRecord(2, "plugins/stuck.js", true), pluginRecord(3, "plugins/stuck.js", true)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eval("var stuckSaving = false;");
        startWithCounterAnd(c.stuck);
        // a manager that asks each plugin for its state when it has a way to give it
        eval("Rimo.plugins.getPluginInternals = function () { var all = {}; this.list.forEach(function (p) {"
             " all[p.id] = typeof p.saveState === 'function' ? p.saveState() : p.internal; }); return JSON.stringify(all); };"
             " stuckSaving = true;");
        play.step(3);
        const int counted = count();
        const std::string saved = rimo::getJsPluginInternals().value_or("not read");
        EXPECT_EQ(stopLines().size(), c.stuck.size()) << ::testing::PrintToString(consoleLines());
        EXPECT_EQ(saved, "{\"1\":{\"count\":" + std::to_string(counted) + "}}");
        // once out, they cost the saves after them nothing
        EXPECT_EQ(rimo::getJsPluginInternals(), saved);
        EXPECT_EQ(stopLines().size(), c.stuck.size());
        eval("stuckSaving = false;");
    }
}

// What a save made from inside a game script's call read of the plugins' state.
std::string g_stateSavedInsideAScript;
bool saveStateInsideAScript(JSContext*, unsigned argc, JS::Value* vp) {
    g_stateSavedInsideAScript = rimo::getJsPluginInternals().value_or("not read");
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// A save made from inside a game script's call, while the manager never ends giving the state and no plugin is
// to blame, ends: it reads no state (no save is written without it), the game script is stopped with it in one
// line, and the game goes on.
TEST_F(JsPluginGlueTest, ASaveInsideAStoppedScriptEnds) {
    shortLimitOnTheTestsClock();
    startWithCounterAnd({});
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    ASSERT_TRUE(JS_DefineFunction(cx, global, "saveStateInsideAScript", saveStateInsideAScript, 0, 0));
    eval("Rimo.plugins.getPluginInternals = function () { for (;;) spendProcessorMs(1); };");
    g_stateSavedInsideAScript = "unset";
    rimo::runGameScript("the game's script", "test:saveInside", [](cocos2d::ScriptingCore* host, JSContext*) {
        return host->evalString("saveStateInsideAScript(); true");
    });
    EXPECT_EQ(g_stateSavedInsideAScript, "not read");
    EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
    const int counted = count();
    play.step(2);
    EXPECT_EQ(count(), counted + 2);
}

// The manager's state text goes into the save file and back to the manager byte for byte, whatever its spacing,
// order of keys and characters, also after another plugin was stopped and taken out.
TEST_F(JsPluginGlueTest, TheStateTextIsSavedAndLoadedByteForByte) {
    shortLimitOnTheTestsClock();
    writeGameFile("plugins/spinner.js", "({ update: function () { if (globalThis.spinnerLoops) for (;;) spendProcessorMs(1); } })\n");
    eval("var spinnerLoops = false;");
    startWithCounterAnd({pluginRecord(2, "plugins/spinner.js", true)});
    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(rimo::data::PlayData::FileSlotId)->setValue(4);
    eval(R"JS(var stateText = '{ "2" :{"b":1,"a":[1.50, -0, 1e3]},\n\t"1": {"name": "K\u00e4fer \\"\u00e9\\u00e9\\" \u65e5 \ud83d\ude00"}}';)JS"
         " Rimo.plugins.getPluginInternals = function () { return stateText; };"
         " Rimo.plugins.setPluginInternals = function (json) { loadedText = json; };");
    for (bool afterAStop : {false, true}) {
        SCOPED_TRACE(afterAStop ? "after a stop" : "before any stop");
        if (afterAStop) {
            eval("spinnerLoops = true;");
            play.step(1);
            ASSERT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        }
        eval("var loadedText = null;");
        ASSERT_TRUE(manager->saveData());
        ASSERT_TRUE(manager->loadData());
        EXPECT_TRUE(eval("loadedText === stateText").asBool()) << eval("loadedText").asString();
    }
    // A half of a surrogate pair that stands alone (a manager that cut an emoji in two), which JSON.parse takes as it
    // is, comes back as the same string once parsed: written as its escape, UTF-8 having no way to write it.
    eval(R"JS(stateText = '{"cut": "' + String.fromCharCode(0xd83d) + '", "low": "x' + String.fromCharCode(0xde00) +
              'y", "whole": "' + String.fromCharCode(0xd83d, 0xde00) + '"}';)JS");
    const size_t lines = consoleLines().size();
    eval("var loadedText = null;");
    ASSERT_TRUE(manager->saveData());
    ASSERT_TRUE(manager->loadData());
    EXPECT_EQ(eval("JSON.stringify(JSON.parse(loadedText)) === JSON.stringify(JSON.parse(stateText)) &&"
                   " JSON.parse(loadedText).cut === String.fromCharCode(0xd83d) &&"
                   " JSON.parse(loadedText).low === 'x' + String.fromCharCode(0xde00) + 'y'").asBool(), true)
        << eval("loadedText").asString();
    EXPECT_EQ(consoleLines().size(), lines) << ::testing::PrintToString(consoleLines());
}

// An honest plugin sees no difference for its update being on its own account: what it is called on, with and
// gives, what it throws, the kind of its `update` property, and an update its class (or the class it turns to)
// gives it, as the plugin's own code and the manager see them.
TEST_F(JsPluginGlueTest, AnHonestPluginSeesNoDifferenceInItsUpdate) {
    const struct {
        const char* name;
        const char* plugin; // record 2
        const char* check;  // with p the plugin, after three frames
        const char* gives;
    } cases[] = {
        {"this, arguments and result",
         "({ update: function (dt) { this.seen = [this === Rimo.plugins.getById(2), typeof dt, arguments.length].join();"
         " return [this, arguments[1]]; } })",
         "(o = {}, r = p.update.call(o, 1, 'x'), [p.seen, r[0] === o, r[1]].join())", "true,number,1,true,x"},
        {"what it throws",
         "({ err: new Error('mine'), update: function () { if (globalThis.throwNow) throw this.err; } })",
         "(throwNow = true, r = (function () { try { p.update(); return 'nothing'; } catch (e) { return e === p.err; } })(),"
         " throwNow = false, String(r))",
         "true"},
        {"a getter stays a getter",
         "({ get update() { return this.work; }, work: function () { if (globalThis.go) this.n = (this.n || 0) + 1; } })",
         "[typeof Object.getOwnPropertyDescriptor(p, 'update').get, p.update === p.update, p.n].join()",
         "function,true,3"},
        {"an update of its class",
         "new (class { constructor() { this.n = 0; } update() { if (globalThis.go) ++this.n; } })()",
         "[p.hasOwnProperty('update'), p.update === Object.getPrototypeOf(p).update, p.n].join()", "false,true,3"},
        {"an update of the class it turns to",
         "(function () { class B { update() { if (globalThis.go) ++this.b; } } class A { update() { if (globalThis.go && ++this.a === 1)"
         " Object.setPrototypeOf(this, B.prototype); } } var p = new A(); p.a = 0; p.b = 0; return p; })()",
         "[p.a, p.b].join()", "1,2"},
        {"an object of its class that is not a plugin",
         "new (class { update() { return this; } })()",
         "(q = new (Object.getPrototypeOf(p).constructor)(), [q.update() === q, q.hasOwnProperty('update')].join())",
         "true,false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeGameFile("plugins/honest.js", std::string(c.plugin) + "\n");
        startWithCounterAnd({pluginRecord(2, "plugins/honest.js", true)});
        eval("var go = true;");
        play.step(3);
        eval("go = false; var o, r, q, throwNow = false; var p = Rimo.plugins.getById(2);");
        EXPECT_EQ(eval(c.check).asString(), c.gives);
        EXPECT_TRUE(consoleLines().empty()) << ::testing::PrintToString(consoleLines());
    }
}

// What an honest plugin sees of its update is what it sees with no limit at all, whatever its form: the same plugin
// file evaluated as a plain object and asked by the test itself (no guard, no account) gives the same answers as the
// plugin the game loaded, updated for three frames and asked inside a guarded call, before and after another plugin
// is stopped and taken out (the engine's debugger then keeps that one's code out). The answers: the update's kind,
// length, name and source, what a call sees and gives (`this`, arguments, result), what it throws and the stack
// down to the asker, whether a switch `p.update = p.idle` holds, how much deeper or shallower a recursion through
// `this.update` goes than one through the function itself, and the order in which its promise jobs and awaits run
// among the asker's.
TEST_F(JsPluginGlueTest, AnHonestPluginSeesWhatItSeesWithNoLimitAtAll) {
    shortLimitOnTheTestsClock();
    const std::string body =
        "if (globalThis.throwNow) throw new Error('mine');"
        " if (globalThis.depthVia) { ++globalThis.depth; return globalThis.depthVia === 'update' ? this.update()"
        " : globalThis.directRef.call(this); }"
        " if (globalThis.jobsNow) { Promise.resolve().then(function () { order.push('job'); });"
        " (async function () { await null; order.push('await'); })(); order.push('update'); }"
        " return [this === globalThis.probed, arguments.length, arguments[1], typeof this].join();";
    const struct {
        const char* name;
        std::string plugin; // `B` is the update's body
    } forms[] = {
        {"a plain object", "({ idle: function () {}, update: function (a, b) { B } })"},
        {"a class", "new (class { idle() {} update(a, b) { B } })()"},
        {"a getter", "({ idle: function () {}, work: function (a, b) { B }, get update() { return this.work; },"
                     " set update(v) { this.work = v; } })"},
        {"sealed", "Object.seal({ idle: function () {}, update: function (a, b) { B } })"},
        {"frozen", "Object.freeze({ idle: function () {}, update: function (a, b) { B } })"},
        {"a frozen prototype", "Object.create(Object.freeze({ idle: function () {}, update: function (a, b) { B } }))"},
        {"a proxy", "new Proxy({ idle: function () {}, update: function (a, b) { B } }, { get: function (t, k) {"
                    " return t[k]; } })"},
        {"an update replaced at run time",
         "({ idle: function () {}, update: function () { this.update = function (a, b) { B };"
         " return this.update.apply(this, arguments); } })"},
        {"a bound update", "(function () { var o = { idle: function () {}, work: function (a, b) { B } };"
                           " o.update = o.work.bind(o); return o; })()"},
        {"an async update", "({ idle: function () {}, update: async function (a, b) { B } })"},
        {"a generator", "({ idle: function () {}, update: function* (a, b) { B } })"},
    };
    // The asker: each answer a line.
    const std::string probe = R"js(var probe = function (p) {
        var out = [];
        var note = function (k, v) { out.push(k + '=' + v); };
        globalThis.probed = p;
        p.update(0);
        var u = p.update;
        note('kind', typeof u); note('length', u.length); note('name', u.name);
        note('source', Function.prototype.toString.call(u));
        note('result', String(p.update(1, 'x'))); note('call', String(u.call(p, 2)));
        throwNow = true;
        try { p.update(); note('threw', 'nothing'); } catch (e) {
            var lines = String(e.stack).split('\n');
            var until = lines.findIndex(function (l) { return l.indexOf('probe@') === 0; });
            note('threw', e.message + ' | ' + lines.slice(0, until + 1).join(' / '));
        }
        throwNow = false;
        try { p.update = p.idle; note('switch', p.update === p.idle); p.update = u; } catch (e) { note('switch', e.name); }
        directRef = p.update;
        var depthVia = function (via) {
            globalThis.depthVia = via; depth = 0;
            try { p.update(); } catch (e) { note('deep ' + via, e.name); }
            globalThis.depthVia = null;
            return depth;
        };
        // (how deep a recursion goes depends on how far the engine has compiled the code: the deepest of three; a
        // call made through anything of the host's costs several times as much stack)
        var deepest = function (via) { return Math.max(depthVia(via), depthVia(via), depthVia(via)); };
        var throughUpdate = deepest('update'), direct = deepest('direct');
        note('recursion through this.update', throughUpdate >= direct / 2 ? 'as deep' : throughUpdate + ' of ' + direct);
        order = [];
        Promise.resolve().then(function () { order.push('before'); });
        jobsNow = true; p.update(); jobsNow = false;
        Promise.resolve().then(function () { order.push('after'); });
        order.push('asker');
        return out.join('\n');
    };
    var throwNow = false, jobsNow = false, depthVia = null, depth = 0, directRef = null, order = [], asked = '';)js";
    writeGameFile("plugins/culprit.js", "({ update: function () { if (globalThis.armed) for (;;) spendProcessorMs(1); } })\n");
    // How deep a recursion goes depends on how far the engine has compiled the code; its optimising compiler works
    // beside the game, as fast as the machine lets it: off while the test asks, so that the answers are the same on
    // any machine.
    struct WithoutOptimisingCompiler {
        JSContext* cx;
        uint32_t was = 1;
        explicit WithoutOptimisingCompiler(JSContext* context) : cx(context) {
            JS_GetGlobalJitCompilerOption(cx, JSJITCOMPILER_ION_ENABLE, &was);
            JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_ION_ENABLE, 0);
        }
        ~WithoutOptimisingCompiler() { JS_SetGlobalJitCompilerOption(cx, JSJITCOMPILER_ION_ENABLE, was); }
    } withoutOptimisingCompiler(core->getGlobalContext());
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        std::string plugin = form.plugin;
        plugin.replace(plugin.find('B'), 1, body);
        writeGameFile("plugins/honest.js", plugin + "\n");
        eval("var armed = false;");
        startWithCounterAnd({pluginRecord(2, "plugins/honest.js", true), pluginRecord(3, "plugins/culprit.js", true)});
        eval(probe);
        // With no limit: the same file as a plain object, asked by the test.
        const std::string path = gameFile("plugins/honest.js");
        {
            // (compiled as the game compiles a plugin file, so that its places in the file are the same)
            JSContext* cx = core->getGlobalContext();
            JS::RootedValue made(cx);
            ASSERT_TRUE(core->evalString(("(function(){ var obj = " + plugin + "\n; return obj; })").c_str(), &made,
                                         path.c_str()));
            JS::RootedObject global(cx, core->getGlobalObject());
            ASSERT_TRUE(JS_SetProperty(cx, global, "makeTwin", made));
        }
        eval("var twin = makeTwin();");
        eval("asked = probe(twin);");
        const std::string unguarded = eval("asked + '\\norder=' + order.join()").asString();
        ASSERT_NE(unguarded.find("kind=function"), std::string::npos) << unguarded;
        // The game's plugin, asked in a guarded call, before and after another plugin is taken out.
        for (const bool afterAStop : {false, true}) {
            SCOPED_TRACE(afterAStop ? "after another plugin is taken out" : "before");
            if (afterAStop) {
                eval("armed = true;");
                play.step(1);
                eval("armed = false;");
                ASSERT_TRUE(consoleHas("plugin 3 (" + gameFile("plugins/culprit.js") + ") is taken out"))
                    << ::testing::PrintToString(consoleLines());
            }
            play.step(3);
            ASSERT_TRUE(rimo::runGameScript("the asker", "", [](cocos2d::ScriptingCore* host, JSContext*) {
                return host->evalString("asked = probe(Rimo.plugins.list[1]);");
            }));
            EXPECT_EQ(eval("asked + '\\norder=' + order.join()").asString(), unguarded);
        }
    }
}

// The promise jobs run in the order the script engine gives them, whoever queued them (the manager, a plugin, a
// job of a plugin's), the same as the same work of objects that are not plugins: what a plugin's account does
// with them changes nothing. A job of a plugin taken out runs none of its code (it returns at once, in its turn), and
// the others' jobs after it still run.
TEST_F(JsPluginGlueTest, PromiseJobsRunInTheEnginesOrderAndATakenOutPluginsAreDropped) {
    shortLimitOnTheTestsClock();
    writeGameFile("plugins/a.js", "({ update: function () { order.push('a'); Promise.resolve().then(function () {"
                                  " order.push('aj1'); Promise.resolve().then(function () { order.push('aj1n'); }); })"
                                  ".then(function () { order.push('aj2'); });"
                                  " (async function () { await null; order.push('aa'); })(); } })\n");
    writeGameFile("plugins/b.js",
                  "({ update: function () { order.push('b'); Promise.resolve().then(function () { order.push('bj'); }); } })\n");
    writeGameFile("plugins/c.js", "({ update: function () { if (!globalThis.endless) return; order.push('c');"
                                  " Promise.resolve().then(function () { for (;;) spendProcessorMs(1); });"
                                  " Promise.resolve().then(function () { order.push('cj2'); }); } })\n");
    eval("var order = [], endless = false;");
    startWithCounterAnd({pluginRecord(2, "plugins/a.js", true), pluginRecord(3, "plugins/c.js", true),
                         pluginRecord(4, "plugins/b.js", true)});
    eval("order = [];"
         "var run = function (list) { order.push('m1'); Promise.resolve().then(function () { order.push('mj1'); });"
         " list.forEach(function (p) { p.update(); });"
         " Promise.resolve().then(function () { order.push('mj2'); }); order.push('m2'); };"
         "Rimo.plugins.updatePlugins = function () { run(this.list); };");
    // (the same plugin files' objects, not handed to the manager)
    eval("var plain = [" + TempFolder::read(gameFile("plugins/a.js")) + ", " +
         TempFolder::read(gameFile("plugins/b.js")) + "];");
    eval("run(plain);");
    eval("var engines = order.join(); order = [];");
    rimo::updateJsPlugins(1.0f / 60.0f);
    const std::string expected = "m1,a,b,m2,mj1,aj1,aa,bj,mj2,aj1n,aj2";
    EXPECT_EQ(eval("engines").asString(), expected);
    EXPECT_EQ(eval("order.join()").asString(), expected);

    eval("order = []; endless = true;");
    rimo::updateJsPlugins(1.0f / 60.0f);
    EXPECT_EQ(eval("order.join()").asString(), "m1,a,c,b,m2,mj1,aj1,aa,bj,mj2,aj1n,aj2");
    EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
    EXPECT_TRUE(consoleHas("plugin 3 (" + gameFile("plugins/c.js") + ") is taken out of the game"));
    eval("order = [];");
    rimo::updateJsPlugins(1.0f / 60.0f);
    EXPECT_EQ(eval("order.join()").asString(), expected);
    EXPECT_EQ(stopLines().size(), 1u);
}

// A frozen plugin (its update can't be changed where it is) is on its own account however its update is reached
// and whatever it is (a class's method, an arrow or async function, one that recurses, calls another frozen
// plugin's or queues promise jobs): stopped at the limit of a call, it alone is taken out
// in one line naming it, none of its code runs again and the others go on every frame; what it throws reaches the
// manager's catch as it was.
// (The sample's manager can't mark a frozen plugin with its id: its line says "Plugin undefined".)
TEST_F(JsPluginGlueTest, AFrozenPluginIsOnItsOwnAccountHoweverItsUpdateIsReached) {
    driveProcessorClock();
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.2);
    enum Mode { Endless = 1, Throws = 4, All = 5 };
    const struct {
        const char* name;
        std::string plugin;        // plugins/a.js, record 2; `W` is its work
        std::string second;        // plugins/b.js, record 3, when there is one
        const char* managerChange; // evaluated after the start
        int modes;
        int blamed;          // the record taken out
        const char* entered; // what enters after the stop, over five frames (a thrower's manager drops it)
    } cases[] = {
        {"the sample's manager", "Object.freeze({ update: function () { W } })", "", "", All, 2, ""},
        // (four calls a frame: the slow work would take the plugin past the limit of one call in the first)
        {"called through call, apply, Reflect.apply and bind", "Object.freeze({ update: function () { W } })", "",
         "var m = Rimo.plugins; m.updatePlugins = function (dt) { this.list.forEach(function (p) { var u = p.update;"
         " if (p.id === 1) return u.call(p, dt); u.call(p, dt); u.apply(p, [dt]); Reflect.apply(u, p, [dt]);"
         " u.bind(p)(dt); }); };",
         Endless, 2, ""},
        {"a reference the manager was given before the load",
         "(function () { var u = function () { W }; Rimo.plugins.kept = [u]; return Object.freeze({ update: u }); })()",
         "",
         "var m = Rimo.plugins; m.updatePlugins = function (dt) { this.list[0].update(dt);"
         " this.kept.forEach(function (u) { u(dt); }); };",
         Endless, 2, ""},
        {"a class method on a frozen prototype",
         "(function () { class P { update() { W } } Object.freeze(P.prototype); return Object.freeze(new P()); })()",
         "", "", All, 2, ""},
        {"an arrow function", "Object.freeze({ update: () => { W } })", "", "", All, 2, ""},
        {"recursion", "Object.freeze({ update: function f(dt, depth) { if ((depth | 0) < 20) return f.call(this, dt,"
                      " (depth | 0) + 1); W } })",
         "", "", All, 2, ""},
        // (the callee's loop is the call that lasted: the callee is taken out, and the caller's update runs on, its
        // call of the callee's returning at once)
        {"an update that calls another frozen plugin's",
         "Object.freeze({ update: function () { fromCalm = true;"
         " try { wildPlugin.update(); } finally { fromCalm = false; } } })",
         "(globalThis.wildPlugin = Object.freeze({ update: function () { if (globalThis.fromCalm) { W }"
         " else if (globalThis.armed) entered.push('wild'); } }))",
         "", Endless, 3, ""},
        // (the code that runs is the first record's, whichever record's update it is: that record is taken out, and
        // with its code the second record's update)
        {"one function on two records",
         "(function () { var f = globalThis.sharedUpdate || (globalThis.sharedUpdate = function () { if (this.wild)"
         " { W } else if (globalThis.armed) entered.push('calm'); }); made = made + 1;"
         " return Object.freeze({ wild: made === 2, update: f }); })()",
         "@a", "", Endless, 2, ""},
        {"work the update queues as a promise job",
         "Object.freeze({ update: function () { Promise.resolve().then(function () { W }); } })", "", "", Endless,
         2, ""},
        {"a bound function",
         "(function () { var p = { tick: function () { W } }; return Object.freeze({ update: p.tick.bind(p) }); })()", "",
         "", All, 2, ""},
        // (what an async update throws rejects its promise, which the sample's manager doesn't look at)
        {"an async update", "Object.freeze({ update: async function () { W } })", "", "", Endless, 2, ""},
        {"an async update that goes on after an await",
         "Object.freeze({ update: async function () { await null; W } })", "", "", Endless, 2, ""},
    };
    for (const auto& c : cases)
        for (const Mode mode : {Endless, Throws}) {
            if (!(c.modes & mode)) continue;
            SCOPED_TRACE(std::string(c.name) + (mode == Endless ? ", endless" : ", throws"));
            const std::string work = mode == Endless ? "if (globalThis.armed) { entered.push('culprit'); for (;;) spendProcessorMs(1); }"
                                                     : "if (globalThis.armed) { entered.push('culprit'); throw theVeryError; }";
            auto withWork = [&](std::string text) {
                const size_t at = text.find('W');
                if (at != std::string::npos) text.replace(at, 1, work);
                return text;
            };
            writeGameFile("plugins/a.js", withWork(c.plugin) + "\n");
            std::vector<std::string> records = {pluginRecord(2, "plugins/a.js", true)};
            if (c.second == "@a") records.push_back(pluginRecord(3, "plugins/a.js", true));
            else if (!c.second.empty()) {
                writeGameFile("plugins/b.js", withWork(c.second) + "\n");
                records.push_back(pluginRecord(3, "plugins/b.js", true));
            }
            eval("var armed = false, entered = [], made = 0, fromCalm = false; delete globalThis.sharedUpdate;"
                 " var theVeryError = { toString: function () { return 'the very error'; } };");
            startWithCounterAnd(records);
            if (*c.managerChange) eval(c.managerChange);
            eval("armed = true;");
            int frames = 0;
            while (frames < 10 && consoleLines().empty()) {
                play.step(1);
                ++frames;
            }
            const std::vector<std::string> lines = consoleLines();
            if (mode == Throws) {
                EXPECT_EQ(lines, std::vector<std::string>{"Plugin undefined stopped: the very error"});
            } else {
                EXPECT_EQ(lines.size(), 1u) << frames << ::testing::PrintToString(lines);
                if (lines.empty()) continue;
                const std::string taken = "; plugin " + std::to_string(c.blamed) + " (" +
                                          gameFile(c.blamed == 3 && c.second != "@a" ? "plugins/b.js" : "plugins/a.js") +
                                          ") is taken out of the game until the next start.";
                EXPECT_NE(lines[0].find("ran longer than 0.2 s and was stopped" + taken), std::string::npos) << lines[0];
                EXPECT_EQ(frames, 1);
            }
            // from then on none of its code runs, and the others are updated every frame (a stop runs no finally
            // block of the code it ends)
            eval("entered = []; fromCalm = false;");
            const int counted = count();
            stepWith(nullptr, 5);
            EXPECT_EQ(count(), counted + 5);
            EXPECT_EQ(eval("entered.join()").asString(), mode == Throws ? "" : c.entered);
            EXPECT_EQ(consoleLines().size(), lines.size()) << ::testing::PrintToString(consoleLines());
            eval("armed = false");
        }
}

// A frozen plugin is routed afresh at every start, and after a load: the new one is stopped and named when it runs
// too long, and nothing of the earlier start's is reached. A frozen update may recurse as deep as any other.
TEST_F(JsPluginGlueTest, AFrozenPluginIsRoutedAfreshAtEveryStartAndAfterALoad) {
    shortLimitOnTheTestsClock();
    writeGameFile("plugins/a.js", "Object.freeze({ update: function deep(dt, depth) { if ((depth | 0) < depthWanted)"
                                  " return deep.call(this, dt, (depth | 0) + 1); entered.push(depth | 0);"
                                  " if (globalThis.armed) for (;;) spendProcessorMs(1); } })\n");
    eval("var armed = false, entered = [], depthWanted = 0;");
    startWithCounterAnd({pluginRecord(2, "plugins/a.js", true)});
    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(rimo::data::PlayData::FileSlotId)->setValue(3);
    const std::string named = "; plugin 2 (" + gameFile("plugins/a.js") + ") is taken out of the game until the next start.";
    const struct {
        const char* name;
        std::function<void()> before;
    } rounds[] = {
        {"the first start", [] {}},
        {"a restart", [&] { manager->restartProjectData(); }},
        {"a save and a load", [&] {
             manager->restartProjectData();
             ASSERT_TRUE(manager->saveData());
             ASSERT_TRUE(manager->loadData());
         }},
    };
    size_t stops = 0;
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.name);
        eval("armed = false; entered = []; depthWanted = 3000; oldPlugin = Rimo.plugins.list[1];");
        round.before();
        play.step(1);
        EXPECT_EQ(eval("entered.join()").asString(), "3000");
        EXPECT_EQ(stopLines().size(), stops) << ::testing::PrintToString(consoleLines());
        eval("depthWanted = 0; armed = true;");
        play.step(1);
        const std::vector<std::string> lines = stopLines();
        ASSERT_EQ(lines.size(), ++stops) << ::testing::PrintToString(consoleLines());
        EXPECT_NE(lines.back().find(named), std::string::npos) << lines.back();
        expectOnlyTheOthersRun(nullptr, "", stops);
    }
}

// Work a plugin hands to the script engine rather than doing it in its update (an endless chain of promise jobs, a
// queue that grows by one at each job, an endless await loop, code made by eval or new Function) is its own: it is
// stopped at the limit of one call, it alone is taken out, and what others wait on is not lost with it: another
// plugin's await on a promise the culprit resolved goes on, and so does a job the manager queued while the culprit
// ran, in the same frame. The line says that the rest of the call was skipped only when the stop cut others' work
// short. From the next frame the others run every frame and nothing more is stopped.
TEST_F(JsPluginGlueTest, WorkAPluginHandsToTheEngineIsStoppedWithItAlone) {
    shortLimitOnTheTestsClock();
    // (`once` resolves what the waiter awaits and has the manager queue a job, once a frame)
    const std::string once = "if (globalThis.gateOpen) { gateOpen(); gateOpen = null; Rimo.plugins.later(); }";
    const struct {
        const char* name;
        std::string update; // the culprit's update once armed
        bool othersCut;     // whether the stop ends others' work (the plugins updated after it)
    } forms[] = {
        {"an endless chain of promise jobs",
         "var n = 0; var f = function () { spendProcessorMs(1); if (++n === 50) { " + once +
             " } Promise.resolve().then(f); }; Promise.resolve().then(f);", false},
        {"a queue that grows at each job",
         "var n = 0; var f = function () { spendProcessorMs(1); if (++n === 50) { " + once +
             " } Promise.resolve().then(f); Promise.resolve().then(f); }; Promise.resolve().then(f);", false},
        {"an endless await loop",
         "(async function () { for (var n = 1; ; ++n) { spendProcessorMs(1); if (n === 50) { " + once +
             " } await null; } })();", false},
        {"an endless loop made by eval", once + " eval('for (;;) spendProcessorMs(1);');", true},
        {"an endless loop made by new Function", once + " (new Function('for (;;) spendProcessorMs(1);'))();", true},
        {"an endless loop a hundred calls deep",
         once + " var r = function (n) { if (n > 0) return r(n - 1); for (;;) spendProcessorMs(1); }; r(100);", true},
    };
    writeGameFile("plugins/waiter.js", "({ update: function () { var g = globalThis.gate; if (!g) return; gate = null;"
                                       " (async function () { await g; order.push('waiter'); })(); } })\n");
    writeGameFile("plugins/after.js", "({ update: function () { order.push('after'); } })\n");
    for (const auto& form : forms)
        for (const bool lateLook : {false, true}) {
            SCOPED_TRACE(std::string(form.name) + (lateLook ? ", the second look asked late" : ""));
            writeGameFile("plugins/culprit.js",
                          "({ update: function () { if (!globalThis.armed) return; armed = false; " + form.update +
                              " } })\n");
            eval("var armed = false, gate = null, gateOpen = null, order = [];");
            startWithCounterAnd({pluginRecord(2, "plugins/waiter.js", true),
                                 pluginRecord(3, "plugins/culprit.js", true),
                                 pluginRecord(4, "plugins/after.js", true)});
            eval("Rimo.plugins.later = function () { Promise.resolve().then(function () { order.push('manager'); }); };"
                 "gate = new Promise(function (r) { gateOpen = r; }); armed = true; order = [];");
            // (the game frozen no longer than the limit and the watching thread's look)
            const double processorBefore = rimo::ScriptWatchdog::threadProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
            const double spentBefore = s_spentMs.load();
            // (late: the watching thread, left waiting from 390 ms to 499 ms, asks its second look just short of the
            // backstop, as on a busy machine)
            if (lateLook) stallWatcher(spentBefore + 390, spentBefore + 499);
            play.step(1);
            EXPECT_LT(rimo::ScriptWatchdog::threadProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) - processorBefore, 1.2);
            EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
            EXPECT_TRUE(consoleHas("plugin 3 (" + gameFile("plugins/culprit.js") + ") is taken out of the game"))
                << ::testing::PrintToString(consoleLines());
            const std::string stopFrame = eval("order.join()").asString();
            // (the line says what the stop cost the others, and only when it cost them something)
            EXPECT_EQ(stopFrame.find("after") == std::string::npos, form.othersCut) << stopFrame;
            EXPECT_EQ(consoleHas("What was left of the call was skipped this once."), form.othersCut)
                << ::testing::PrintToString(consoleLines());
            // The jobs the stop held back run once, in their order: in its frame, or first in the next one when the
            // stop left the call no time for them (on a busy machine, where the watching thread's look came late).
            const double spentMs = s_spentMs.load() - spentBefore;
            const bool heldBackRan = stopFrame.find("waiter") != std::string::npos;
            if (heldBackRan) {
                EXPECT_NE(stopFrame.find("manager"), std::string::npos) << stopFrame;
            }
            eval("order = [];");
            const int counted = count();
            play.step(5);
            EXPECT_EQ(count(), counted + 5);
            EXPECT_EQ(eval("order.join()").asString(),
                      std::string(heldBackRan ? "" : "waiter,manager,") + "after,after,after,after,after")
                << stopFrame << " (the culprit spent " << spentMs << " ms in the stop frame)";
            EXPECT_EQ(stopLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        }
}

// Nothing of the guard's or of the debugger that keeps a plugin out reaches a plugin: once another plugin is taken
// out, an honest plugin that walks `caller` up from its update, reads an error's stack, calls what the taken-out one
// left behind (giving it an argument that would tell if it were read) and looks for a debugger finds only the game's
// own functions and files, in its update and in a promise job of its own, as before the stop.
TEST_F(JsPluginGlueTest, NoPluginReachesAnythingOfTheGuardOrOfTheDebugger) {
    shortLimitOnTheTestsClock();
    writeGameFile("plugins/culprit.js",
                  "({ update: function (dt) { globalThis.left = function (x) { return x + 1; };"
                  " if (globalThis.armed) for (;;) spendProcessorMs(1); } })\n");
    // (sloppy code, so that `caller` may be read)
    writeGameFile("plugins/prober.js", R"js(({ update: function () {
        if (!globalThis.probing) return;
        var look = function look() {
            var out = [];
            var f = look, steps = 0;
            while (f && steps < 50) {
                ++steps;
                if (!(f instanceof Function)) out.push('a function of another global');
                try { f = f.caller; } catch (e) { out.push('caller: ' + e.name); f = null; }
            }
            var files = String(new Error().stack).split('\n').map(function (l) { return l.replace(/^[^@]*@/, '')
                .replace(/:\d+:\d+$/, ''); }).filter(function (l) { return l.length > 0; });
            files.forEach(function (file) { if (file.indexOf('keep-out') >= 0) out.push('a frame of ' + file); });
            if (typeof Debugger !== 'undefined') out.push('a Debugger');
            if (typeof left === 'function') {
                var read = false;
                var r = left({ valueOf: function () { read = true; return 1; } });
                if (r !== undefined) out.push('left gave ' + typeof r);
                if (read) out.push('its argument was read');
            }
            return out.join('; ') || 'nothing';
        };
        seen.push(look());
        Promise.resolve().then(function () { seen.push(look()); });
    } })
)js");
    eval("var armed = false, probing = false, seen = [];");
    startWithCounterAnd({pluginRecord(2, "plugins/culprit.js", true), pluginRecord(3, "plugins/prober.js", true)});
    play.step(1);
    eval("armed = true;");
    play.step(1);
    eval("armed = false;");
    ASSERT_TRUE(consoleHas("plugin 2 (" + gameFile("plugins/culprit.js") + ") is taken out"))
        << ::testing::PrintToString(consoleLines());
    eval("probing = true; seen = [];");
    play.step(2);
    eval("probing = false;");
    EXPECT_EQ(eval("seen.join(' | ')").asString(), "nothing | nothing | nothing | nothing");
}

} // namespace
