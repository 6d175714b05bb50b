// A copy of the sample game, with files added or replaced, run by the play harness as the player runs it,
// scripts included (the host's calls limited by the script watchdog): the game builds Rimo and loads its
// plugins when it starts. The host is started before the game. The action-log console is emptied first.
//
// The work a test's scripts do through work(ms) takes as long as the run says: RIMO_TEST_PROCESSOR_TIME_SCALE (say 4
// or 0.25) makes it (and pause(ms)) that many times longer, as on a machine that much slower or faster; a test's verdict must not
// change with it. A test of a time limit may drive the clock instead (driveProcessorClock).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <jsapi.h>

#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "base/ScriptEngineManager.h"
#include "data/JsonReader.h"
#include "menu/DebugManager.h"
#include "script/ScriptWatchdog.h"
#include "script/ScriptingCore.h"
#include "src/app/TempFolder.h"
#include "support/PlayHarness.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

class ScriptPlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(std::string(RIMO_SOURCE_DIR) + "/examples/sample", dir / "game",
                              std::filesystem::copy_options::recursive);
        // The game starts as the player starts it, scripts included; the host (with the player's boot
        // scripts) is there before the game.
        play.startScripts();
        AppDelegate::setSearchPaths(gameFile("data/project.json"));
        AppDelegate::startScriptEngine();
        core = cocos2d::ScriptingCore::peekInstance();
        ASSERT_TRUE(core && core->isStarted());
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
        rimo::ScriptWatchdog::getInstance().setProcessorClock(nullptr);
        defineWork();
    }
    // How much longer the work of the run's scripts takes than on this machine.
    static double workScale() {
        const char* text = std::getenv("RIMO_TEST_PROCESSOR_TIME_SCALE");
        const double scale = text ? std::atof(text) : 1.0;
        return scale > 0.0 ? scale : 1.0;
    }
    // The global function work(ms): a native function that spends ms milliseconds (times the run's scale) of the
    // thread's processor time in its own code, as a native plugin's function or a long built-in call does: it never
    // looks at the engine. It gives the milliseconds it spent. (On the host's global, which the game's starts keep.)
    void defineWork() {
        JSContext* cx = core->getGlobalContext();
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        ASSERT_TRUE(JS_DefineFunction(cx, global, "work", &ScriptPlayFixture::work, 1, 0));
        ASSERT_TRUE(JS_DefineFunction(cx, global, "pause", &ScriptPlayFixture::pause, 1, 0));
        ASSERT_TRUE(JS_DefineFunction(cx, global, "processorMs", &ScriptPlayFixture::scriptProcessorMs, 0, 0));
        ASSERT_TRUE(JS_DefineProperty(cx, global, "WORK_SCALE", workScale(), JSPROP_ENUMERATE));
    }
    static double threadMs() {
        return rimo::ScriptWatchdog::threadProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) * 1e3;
    }
    static bool work(JSContext*, unsigned argc, JS::Value* vp) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        const double ms = (args.get(0).isNumber() ? args[0].toNumber() : 0.0) * workScale();
        const double from = threadMs();
        while (threadMs() - from < ms) {
        }
        args.rval().setDouble(ms);
        return true;
    }
    // The global function processorMs(): the main thread's processor time, in milliseconds (what a script's own work
    // takes, however busy the machine).
    static bool scriptProcessorMs(JSContext*, unsigned argc, JS::Value* vp) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        args.rval().setDouble(threadMs());
        return true;
    }
    // The global function pause(ms): a native function blocked for ms milliseconds on the clock (times the run's
    // scale), spending no processor time, as a native call waiting on a file or a lock does.
    static bool pause(JSContext*, unsigned argc, JS::Value* vp) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        const double ms = (args.get(0).isNumber() ? args[0].toNumber() : 0.0) * workScale();
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
        args.rval().setUndefined();
        return true;
    }
    // From now on the processor time the watchdog sees is only what the scripts spend through the global
    // function spendProcessorMs(ms): a script's own work costs nothing, so that the verdict is the same on any
    // machine. An endless loop is then `for (;;) spendProcessorMs(1)`.
    void driveProcessorClock() {
        s_spentMs = 0.0;
        s_stallFromMs = -1.0;
        s_mainThread = std::this_thread::get_id();
        rimo::ScriptWatchdog::getInstance().setProcessorClock([](clockid_t) {
            // (the watching thread's first reading past the stall's start reads the clock only once the scripts have
            // spent until its end, as a thread the machine left waiting that long would)
            if (std::this_thread::get_id() != s_mainThread && s_stallFromMs >= 0.0 && s_spentMs >= s_stallFromMs) {
                s_stallFromMs = -1.0;
                for (int i = 0; i < 10000 && s_spentMs < s_stallUntilMs; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return s_spentMs.load() * 1e-3;
        });
        // (on the host's global, which the game's starts keep)
        JSContext* cx = core->getGlobalContext();
        JS::RootedObject global(cx, core->getGlobalObject());
        ASSERT_TRUE(JS_DefineFunction(cx, global, "spendProcessorMs", &ScriptPlayFixture::spendProcessorMs, 1, 0));
    }
    // A short limit (0.2 s) on the time the scripts spend through spendProcessorMs, and on nothing else: only
    // the culprit a test arms (`for (;;) spendProcessorMs(1)`) runs into it, however slow or busy the machine.
    void shortLimitOnTheTestsClock() {
        rimo::ScriptWatchdog::getInstance().setTimeLimit(0.2);
        driveProcessorClock();
    }
    static bool spendProcessorMs(JSContext*, unsigned argc, JS::Value* vp) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        // (the clock grows no faster than a real one would: a millisecond at a time, each as long on the clock, so
        // that the watching thread sees the time go by as it would, its looks and its backstop in their order)
        double ms = args.get(0).isNumber() ? args[0].toNumber() : 0.0;
        for (; ms > 0.0; ms -= 1.0) {
            s_spentMs.store(s_spentMs.load() + std::min(ms, 1.0));
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::min(ms, 1.0)));
        }
        args.rval().setUndefined();
        return true;
    }
    static inline std::atomic<double> s_spentMs{0.0};
    // The watching thread, on the driven clock, left waiting once: from when the scripts have spent fromMs until they
    // have spent untilMs (or 10 s on the clock).
    static void stallWatcher(double fromMs, double untilMs) {
        s_stallUntilMs = untilMs;
        s_stallFromMs = fromMs;
    }
    static inline std::atomic<double> s_stallFromMs{-1.0}, s_stallUntilMs{0.0};
    static inline std::thread::id s_mainThread;
    void TearDown() override {
        rimo::ScriptWatchdog::getInstance().setTimeLimit(rimo::ScriptWatchdog::kDefaultTimeLimit);
        rimo::ScriptWatchdog::getInstance().setWallTimeLimit(rimo::ScriptWatchdog::kDefaultWallTimeLimit);
        rimo::ScriptWatchdog::getInstance().setProcessorClock(nullptr);
        // (a test that set a smaller allowance and ended early, at a failed assertion, leaves the next tests the
        // default: their starts set the scripts' bound from it)
        rimo::ScriptWatchdog::getInstance().setMemoryAllowance(rimo::ScriptWatchdog::kDefaultMemoryAllowance);
        // what a test stopped doesn't stay out in the next
        rimo::ScriptWatchdog::getInstance().forgetRefused();
        // A game's end removes the host; without a game it goes here.
        if (!GameManager::peekInstance()) cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    std::string gameFile(const std::string& name) { return dir / ("game/" + name); }
    void writeGameFile(const std::string& name, const std::string& text) { TempFolder::write(gameFile(name), text); }

    // Changes the copy's project file.
    void editProject(const std::function<void(rimo::data::JsonDocument&)>& edit) {
        rimo::data::JsonDocument document;
        ASSERT_TRUE(rimo::data::JsonReader::parse(TempFolder::read(gameFile("data/project.json")), document, nullptr));
        edit(document);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        writeGameFile("data/project.json", buffer.GetString());
    }

    // The project's plugin records replaced by these (a JSON array).
    void setPluginList(const char* json) {
        editProject([json](rimo::data::JsonDocument& document) {
            rimo::data::JsonDocument plugins;
            ASSERT_TRUE(rimo::data::JsonReader::parse(json, plugins, nullptr));
            document["pluginList"].CopyFrom(plugins, document.GetAllocator());
        });
    }

    // The project with these plugin files (see writePlugins) started afresh, the globals the tests' plugins use set
    // (armed false, errors and results empty, frame 0), the console emptied.
    void startWithPlugins(const std::vector<std::string>& plugins) {
        writePlugins(plugins);
        eval("var armed = false, errors = [], results = [], frame = 0;");
        GameManager::getInstance()->setProjectData(nullptr);
        start();
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    }
    // The project's plugins: the counter (record 1, its update counting in `n`) and these plugin files (records 2, 3,
    // ... in order, files plugins/p2.js, p3.js, ...), each enabled.
    void writePlugins(const std::vector<std::string>& plugins) {
        const auto record = [](int id, const std::string& file) {
            return "{\"id\": " + std::to_string(id) + ", \"name\": \"p" + std::to_string(id) +
                   "\", \"folder\": false, \"filename\": \"" + file +
                   "\", \"enabled\": true, \"internalJson\": {}, \"paramValueJson\": {}}";
        };
        writeGameFile("plugins/counter.js", "({ n: 0, update: function () { ++this.n; } })\n");
        std::string list = "[" + record(1, "plugins/counter.js");
        for (size_t i = 0; i < plugins.size(); ++i) {
            const std::string file = "plugins/p" + std::to_string(i + 2) + ".js";
            writeGameFile(file, plugins[i] + "\n");
            list += "," + record(static_cast<int>(i) + 2, file);
        }
        setPluginList((list + "]").c_str());
    }

    // Loads the copy (by the given project file path, default its absolute one) and starts a scene (default
    // stage 1).
    void start(const std::string& projectFile = std::string(), int sceneId = 1) {
        ASSERT_TRUE(play.load(projectFile.empty() ? gameFile("data/project.json") : projectFile)) << play.error();
        ASSERT_TRUE(play.start(sceneId)) << play.error();
    }

    cocos2d::ScriptValue eval(const std::string& source) {
        cocos2d::ScriptValue result;
        EXPECT_TRUE(core->evalString(source.c_str(), result)) << source;
        return result;
    }

    // Holds /^(a+)+$/ of every flag set a way of matching may copy it with, each matched a dozen times: the engine
    // interprets a new expression (a new text and flags) for its first ten matches, several times slower, and forgets
    // one nothing holds at a collection that frees memory, so that a match timed now would otherwise run in either way
    // later.
    void holdTheCompiledMatch() {
        eval("var heldExpressions = ['', 'g', 'y', 'gy'].map(function (flags) { var r = new RegExp('^(a+)+$', flags);"
             " for (var k = 0; k < 12; ++k) r.test('aaaa!'); return r; });");
    }
    // What an expression gives: its value, or "TypeError" when it throws one ("other: ..." for another error).
    cocos2d::ScriptValue attempt(const std::string& expression) {
        return eval("(function(){ try { return (" + expression +
                    "); } catch (e) { return e instanceof TypeError ? 'TypeError' : 'other: ' + e; } })()");
    }
    // A table of expressions and what each must give, in order (one may set globals the next ones use).
    void expectCases(const std::vector<std::pair<std::string, cocos2d::ScriptValue>>& cases) {
        for (const auto& [expression, result] : cases) {
            SCOPED_TRACE(expression);
            EXPECT_EQ(attempt(expression), result);
        }
    }

    // The console's lines without their numbers.
    static std::vector<std::string> consoleLines() {
        std::vector<std::string> lines;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(rimo::DebugManager::getInstance()->getExecuteLogWindow()->getLines(), item) {
            const std::string line = static_cast<cocos2d::__String*>(item)->getCString();
            const std::string text = line.substr(line.find(' ') + 1);
            // Executed action commands ("[object->action]:command") are not the scripts' lines.
            const bool command = text.rfind("[", 0) == 0 && text.find("->") != std::string::npos &&
                                 text.find("]:") != std::string::npos;
            if (!command) lines.push_back(text);
        }
        return lines;
    }
    static bool consoleHas(const std::string& part) {
        for (const std::string& line : consoleLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // How many of the console's lines hold the text.
    static int consoleCount(const std::string& part) {
        int n = 0;
        for (const std::string& line : consoleLines())
            n += line.find(part) != std::string::npos;
        return n;
    }
    // Steps the frames, `each` run before each: what each frame's stop lines say was passed ("0.2 s" for "ran longer
    // than 0.2 s and was stopped"; a stop of another kind, its whole line; two in a frame joined by " then "), "" for
    // a frame with none.
    std::vector<std::string> framesStops(int frames, const std::function<void()>& each = {}) {
        const auto passed = [] {
            std::vector<std::string> limits;
            for (const std::string& line : consoleLines()) {
                const size_t stopped = line.find(" and was stopped");
                if (stopped == std::string::npos) continue;
                const size_t from = line.rfind("ran longer than ", stopped);
                limits.push_back(from == std::string::npos ? line : line.substr(from + 16, stopped - from - 16));
            }
            return limits;
        };
        std::vector<std::string> said;
        for (int i = 0; i < frames; ++i) {
            const size_t before = passed().size();
            if (each) each();
            play.step(1);
            const std::vector<std::string> limits = passed();
            std::string frame;
            for (size_t k = before; k < limits.size(); ++k) frame += (frame.empty() ? "" : " then ") + limits[k];
            said.push_back(frame);
        }
        return said;
    }

    TempFolder dir{"script-play"};
    rimo::test::PlayHarness play{dir / "work"};
    cocos2d::ScriptingCore* core = nullptr;
};
