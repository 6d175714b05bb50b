// Native plugins through the real manager: the three test plugins the build makes (test-plugins/) copied
// under several names into a plugin folder, loaded with dlopen, updated, finalised and unloaded; and their
// life in the running sample game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/GameManager.h"
#include "menu/DebugManager.h"
#include "platform/FileUtils.h"
#include "script/DllPluginManager.h"
#include "script/ScriptWatchdog.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace {

class DllPluginManagerTest : public ScriptPlayFixture {
protected:
    void SetUp() override {
        ScriptPlayFixture::SetUp();
        savedRoot = cocos2d::FileUtils::getInstance()->getDefaultResourceRootPath();
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir / "root");
        std::filesystem::create_directories(folder());
    }
    void TearDown() override {
        DllPluginManagerLinux::purge();
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(savedRoot);
        ScriptPlayFixture::TearDown();
    }

    std::string folder() { return dir / "root/plugins/linux/"; }
    // A built test plugin copied into the plugin folder under a name.
    void install(const std::string& plugin, const std::string& name) {
        std::filesystem::copy_file(std::string(RIMO_BINARY_DIR) + "/test-plugins/" + plugin + ".so", folder() + name);
    }
    static DllPluginManagerLinux* manager() { return DllPluginManagerLinux::getInstance(); }
    // The misbehaving plugin (m.so) beside a counting one (n.so) in the started game, misbehaving as `mode` asks.
    void startMisbehaving(const std::string& mode) {
        install("misbehaving", "m.so");
        install("counting", "n.so");
        start();
        eval("nativeMode = '" + mode + "'");
    }

    // pauseMs(ms): waits that long on the clock, spending no processor time.
    static bool pauseMs(JSContext*, unsigned argc, JS::Value* vp) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        const double ms = args.get(0).isNumber() ? args[0].toNumber() : 0.0;
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
        args.rval().setUndefined();
        return true;
    }

    // awaitLook(): goes on spending on the tests' clock, a millisecond at a time (10 s at most), until the watching
    // thread has asked a look since s_looksBefore: a thread the machine let run late counts the call's time only from
    // when it first saw it, and a prompt one would have asked by the time a call past the limit returns.
    static bool awaitLook(JSContext*, unsigned argc, JS::Value* vp) {
        JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        for (int i = 0; i < 10000 && rimo::ScriptWatchdog::getInstance().looksAsked() <= s_looksBefore; ++i) {
            s_spentMs.store(s_spentMs.load() + 1.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        args.rval().setUndefined();
        return true;
    }
    static inline unsigned long s_looksBefore = 0;

    std::string savedRoot;
};

TEST_F(DllPluginManagerTest, LoadsTheFolderInNameOrderAndKeepsOutBadPlugins) {
    install("counting", "a.so");
    install("counting", "B.SO");
    install("refusing", "refusing.so");
    install("unfinished", "unfinished.so");
    std::filesystem::create_directories(folder() + "c.so");
    TempFolder::write(folder() + "notes.txt", "not a plugin");
    TempFolder::write(folder() + "broken.so", "not a shared object");
    EXPECT_EQ(DllPluginManagerLinux::findPluginFiles(folder()),
              (std::vector<std::string>{"B.SO", "a.so", "broken.so", "refusing.so", "unfinished.so"}));

    EXPECT_FALSE(manager()->loadPlugins());
    EXPECT_EQ(manager()->getPluginCount(), 2u);
    EXPECT_EQ(eval("nativeLoadOrder").asString(), "B.SO,a.so");
    EXPECT_EQ(eval("nativePlugins['a.so'].application").asString(), " "); // no game manager: no name, no version
    EXPECT_TRUE(eval("nativeRefused").asBool()); // its initialize ran ...
    EXPECT_EQ(eval("typeof nativeRefusedFinalized").asString(), "undefined"); // ... and it was not finalised
    EXPECT_EQ(eval("typeof nativeUnfinishedInitialized").asString(), "undefined"); // never initialised
    const std::vector<std::string> lines = consoleLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Native plugin broken.so can't be loaded: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Native plugin refusing.so is not loaded: its initialize returned false.");
    EXPECT_EQ(lines[2], "Native plugin unfinished.so is not loaded: it lacks \"finalize\".");

    // an empty or missing folder loads nothing and is no failure
    manager()->unloadPlugins();
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir / "nowhere");
    EXPECT_TRUE(manager()->loadPlugins());
    EXPECT_EQ(manager()->getPluginCount(), 0u);
}

TEST_F(DllPluginManagerTest, UpdatedAndFinalisedInLoadOrderThenLoadedAfresh) {
    install("counting", "b.so");
    install("counting", "a.so");
    ASSERT_TRUE(manager()->loadPlugins());
    for (int i = 0; i < 3; ++i)
        manager()->update(1.0f / 60);
    EXPECT_EQ(eval("nativePlugins['a.so'].updates + ',' + nativePlugins['b.so'].updates").asString(), "3,3");

    manager()->unloadPlugins();
    EXPECT_EQ(manager()->getPluginCount(), 0u);
    EXPECT_EQ(eval("nativeFinalizeOrder").asString(), "a.so,b.so");
    EXPECT_TRUE(eval("nativePlugins['a.so'].finalized").asBool());
    manager()->update(1.0f / 60);
    EXPECT_EQ(eval("nativePlugins['a.so'].updates").asInt(), 3);

    // unloaded for real: a second load starts the plugin's own count again
    ASSERT_TRUE(manager()->loadPlugins());
    EXPECT_EQ(eval("nativeLoadOrder").asString(), "a.so,b.so,a.so,b.so");
    EXPECT_EQ(eval("nativePlugins['a.so'].initializations").asInt(), 1);
}

TEST_F(DllPluginManagerTest, AGameStartLoadsThemEachFrameUpdatesThemAndTheStopFinalisesThem) {
    install("counting", "counting.so");
    start();
    EXPECT_EQ(eval("nativePlugins['counting.so'].application").asString(), eval("Rimo.version").asString());
    // (it can add to Rimo from its initialize on)
    EXPECT_TRUE(eval("nativePlugins['counting.so'].rimoAtInitialize").asBool());
    const int updates = eval("nativePlugins['counting.so'].updates").asInt();
    play.step(5);
    EXPECT_EQ(eval("nativePlugins['counting.so'].updates").asInt(), updates + 5);
    // each update is given the frame's time, in seconds
    EXPECT_NEAR(eval("nativePlugins['counting.so'].dt").asDouble(), 1.0 / 60, 1e-6);

    // The game layer loaded it when the canvas was made (the project start of the chosen scene, before any
    // frame, kept that load), and the restart afresh.
    GameManager::getInstance()->restartScene();
    play.step(1);
    EXPECT_EQ(eval("nativeFinalizeOrder + '|' + nativeLoadOrder").asString(), "counting.so|counting.so,counting.so");

    GameManager::getInstance()->stopScene();
    play.step(1);
    EXPECT_EQ(manager()->getPluginCount(), 0u);
    EXPECT_EQ(eval("nativeFinalizeOrder").asString(), "counting.so,counting.so");
    // finalised while what it added to Rimo can still be taken away
    EXPECT_TRUE(eval("nativePlugins['counting.so'].rimoAtFinalize").asBool());
}

using DllPluginManagerDeathTest = DllPluginManagerTest;

// A game that ends with exit() in the middle of its play, its plugins still loaded or already unloaded,
// leaves the script library to be shut down at exit: the process still ends normally.
TEST_F(DllPluginManagerDeathTest, AnExitInTheMiddleOfPlayEndsTheProcessNormally) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    install("counting", "counting.so");
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "plugins unloaded" : "plugins loaded");
        EXPECT_EXIT(
            {
                start();
                play.step(2);
                if (manager()->getPluginCount() != 1u) std::_Exit(3);
                if (stopped) {
                    GameManager::getInstance()->stopScene();
                    play.step(1);
                    if (manager()->getPluginCount() != 0u) std::_Exit(4);
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(DllPluginManagerTest, AnEndlessUpdateIsStoppedOnceAndLeftOutUntilTheNextStart) {
    shortLimitOnTheTestsClock();
    startMisbehaving("loop");
    const int updates = eval("nativePlugins['n.so'].updates").asInt();
    const int own = eval("misbehavingUpdates").asInt();
    play.step(4);
    EXPECT_EQ(consoleCount("ran longer than 0.2 s"), 1);
    EXPECT_TRUE(consoleHas("The script in the native plugin m.so (update) ran longer than 0.2 s and was stopped; it "
                           "does not run again until the next start."))
        << ::testing::PrintToString(consoleLines());
    // its update is called no more; the other plugin's every frame
    EXPECT_EQ(eval("misbehavingUpdates").asInt(), own + 1);
    EXPECT_EQ(eval("nativePlugins['n.so'].updates").asInt(), updates + 4);

    // the next start takes it in again
    eval("nativeMode = ''");
    start();
    play.step(2);
    EXPECT_GE(eval("misbehavingUpdates").asInt(), 2);
}

// An update that spends its time in its own code reaches no check of the limits: 100 ms every frame, under the limit
// of one call, runs on however long the game goes (there is no budget across frames).
TEST_F(DllPluginManagerTest, AnUpdateSlowInItsOwnCodeRunsOn) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.308);
    rimo::ScriptWatchdog::getInstance().setProcessorClock(nullptr);
    startMisbehaving("burn");
    const int own = eval("misbehavingUpdates").asInt();
    const int updates = eval("nativePlugins['n.so'].updates").asInt();
    play.step(14);
    EXPECT_EQ(eval("misbehavingUpdates").asInt(), own + 14);
    EXPECT_EQ(eval("nativePlugins['n.so'].updates").asInt(), updates + 14);
    EXPECT_EQ(consoleCount("m.so"), 0) << ::testing::PrintToString(consoleLines());
}

// One update that spends more than the limit of one call in its own code (1 s, under a limit of 0.1 s) is stopped
// when it returns, and is not called again until the next start.
TEST_F(DllPluginManagerTest, AnUpdateOverTheLimitInItsOwnCodeIsStoppedOnce) {
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.1);
    rimo::ScriptWatchdog::getInstance().setProcessorClock(nullptr);
    startMisbehaving("burn");
    eval("var nativeBurnMs = 1000;");
    const int own = eval("misbehavingUpdates").asInt();
    const int updates = eval("nativePlugins['n.so'].updates").asInt();
    play.step(3);
    EXPECT_EQ(eval("misbehavingUpdates").asInt(), own + 1);
    EXPECT_EQ(eval("nativePlugins['n.so'].updates").asInt(), updates + 3);
    EXPECT_EQ(consoleCount("m.so"), 1) << ::testing::PrintToString(consoleLines());
    EXPECT_TRUE(consoleHas("The script in the native plugin m.so (update) ran longer than 0.1 s and was stopped; it "
                           "does not run again until the next start."))
        << ::testing::PrintToString(consoleLines());
}

// An update that queues promise jobs and then spends past the limit in its own code (on the tests' clock) is stopped
// once it returns, with one line however its held-back jobs go on, and is left out until the next start; the jobs
// still run in the engine's order, and the other plugin is updated every frame.
TEST_F(DllPluginManagerTest, TheHeldBackJobsOfAnUpdateStoppedInItsOwnCodeRunInOrderWithOneLine) {
    writeGameFile("plugins/spinning.js", "({ spin: function () { for (;;) spendProcessorMs(1); } })");
    setPluginList(R"j([{"id": 5, "name": "spinning", "folder": false, "filename": "plugins/spinning.js",
                  "enabled": true, "internalJson": {}, "paramValueJson": {}}])j");
    const struct {
        const char* name;
        int ownMs;         // what the update spends in its own code, under a limit of 200 ms
        const char* first; // what the first job does after it is in the order
        const char* order; // the jobs run, in their order
    } rows[] = {
        // (the thread asks a look during the job's one native call, or after it, however late)
        {"short of the backstop, a job's long native call", 300, "spendProcessorMs(150);", "a,c,b"},
        {"the update past the backstop", 600, "", "a,c,b"},
        {"a job that loops in a plugin's function", 300, "Rimo.plugins.getById(5).spin();", "a,c"},
    };
    install("misbehaving", "m.so");
    install("counting", "n.so");
    // (the update's own spending ends with the thread's look asked, however late the machine let the thread run)
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    ASSERT_TRUE(JS_DefineFunction(cx, global, "awaitLook", &awaitLook, 0, 0));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        shortLimitOnTheTestsClock();
        eval("nativeMode = ''");
        start();
        eval("order = []; nativeBurnMs = " + std::to_string(row.ownMs) +
             "; nativeFirst = function () { nativeFirst = undefined;"
             " Promise.resolve().then(function () { order.push('a'); " + row.first +
             " }).then(function () { order.push('b'); }); Promise.resolve().then(function () { order.push('c'); }); };"
             " nativeAfterSpend = awaitLook; nativeMode = 'spend'");
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
        const int own = eval("misbehavingUpdates").asInt();
        const int updates = eval("nativePlugins['n.so'].updates").asInt();
        s_looksBefore = rimo::ScriptWatchdog::getInstance().looksAsked();
        play.step(4);
        const auto lines = ::testing::PrintToString(consoleLines());
        EXPECT_EQ(consoleCount("The script in"), 1) << lines;
        EXPECT_TRUE(consoleHas("The script in the native plugin m.so (update) ran longer than 0.2 s and was stopped; "
                               "it does not run again until the next start."))
            << lines;
        EXPECT_EQ(eval("order.join()").asString(), row.order);
        EXPECT_EQ(eval("misbehavingUpdates").asInt(), own + 1);
        EXPECT_EQ(eval("nativePlugins['n.so'].updates").asInt(), updates + 4);
    }
}

// An update that calls a JavaScript plugin and then spends its time in its own code: that time is the update's,
// not the JavaScript plugin's whose code ran last. The update is stopped once it returns, and the JavaScript plugin,
// which only waited, stays in.
TEST_F(DllPluginManagerTest, AnUpdatesOwnTimeAfterItCalledAJavaScriptPluginIsTheUpdates) {
    // (the JavaScript plugin waits 40 ms on the clock, spending next to no processor time)
    writeGameFile("plugins/waiting.js",
                  "({ wait: function () { for (var end = Date.now() + 40; Date.now() < end;) pauseMs(1); } })");
    setPluginList(R"j([{"id": 5, "name": "waiting", "folder": false, "filename": "plugins/waiting.js", "enabled": true,
                  "internalJson": {}, "paramValueJson": {}}])j");
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    ASSERT_TRUE(JS_DefineFunction(cx, global, "pauseMs", &pauseMs, 1, 0));
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.3);
    rimo::ScriptWatchdog::getInstance().setProcessorClock(nullptr);
    startMisbehaving("burn");
    eval("var nativeBurnMs = 1000; nativeFirst = function () { Rimo.plugins.getById(5).wait(); }");
    play.step(2);
    EXPECT_TRUE(consoleHas("The script in the native plugin m.so (update) ran longer than 0.3 s and was stopped; it "
                           "does not run again until the next start."))
        << ::testing::PrintToString(consoleLines());
    EXPECT_FALSE(consoleHas("is taken out")) << ::testing::PrintToString(consoleLines());
    EXPECT_TRUE(eval("Rimo.plugins.getById(5) !== null && typeof Rimo.plugins.getById(5).wait === 'function'").asBool());
}

// An update stuck outside the scripts, blocked or busy in its own code, can't be stopped, but once past the clock's
// limit it is named in one line of the action log while it is still stuck; once it returns it is stopped, and left
// out until the next start.
TEST_F(DllPluginManagerTest, AnUpdateStuckPastTheClocksLimitIsNamedWhileItIsStuck) {
    // (it spends no processor time as the test counts it: the clock's limit is the one it passes)
    shortLimitOnTheTestsClock();
    rimo::ScriptWatchdog::getInstance().setWallTimeLimit(0.3);
    const std::string log = dir / "work/action_log.txt";
    const std::string onTheClock = "The script in the native plugin m.so (update) was still running after 0.3 s on "
                                   "the clock and was stopped; it does not run again until the next start.";
    const char* modes[] = {"block", "spin"};
    install("misbehaving", "m.so");
    install("counting", "n.so");
    for (const char* mode : modes) {
        SCOPED_TRACE(mode);
        eval("nativeMode = ''");
        start();
        std::ofstream(log, std::ios::trunc).flush(); // (the lines are appended)
        eval("nativeBlockLog = '" + log + "'; nativeMode = '" + mode + "'");
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
        const int own = eval("misbehavingUpdates").asInt();
        const int updates = eval("nativePlugins['n.so'].updates").asInt();
        play.step(3);
        EXPECT_TRUE(eval("nativeBlockSawLine").asBool());
        EXPECT_EQ(eval("misbehavingUpdates").asInt(), own + 1);
        EXPECT_EQ(eval("nativePlugins['n.so'].updates").asInt(), updates + 3);
        std::vector<std::string> named;
        std::istringstream lines(TempFolder::read(log));
        for (std::string line; std::getline(lines, line);)
            if (line.find("m.so (update) is still running") != std::string::npos) named.push_back(line);
        ASSERT_EQ(named.size(), 1u) << ::testing::PrintToString(named);
        EXPECT_NE(named.back().find("] The script in the native plugin m.so (update) is still running after 0.3 s on "
                                    "the clock, in a native call that can't be interrupted; the game is frozen until "
                                    "that call returns, and the script is then stopped."),
                  std::string::npos)
            << named.back();
        EXPECT_EQ(consoleCount("m.so"), 1);
        EXPECT_TRUE(consoleHas(onTheClock)) << ::testing::PrintToString(consoleLines());
        eval("nativeBlockSawLine = undefined");
    }
}

TEST_F(DllPluginManagerTest, AScriptErrorLeftPendingIsReportedAsThePluginsAndCleared) {
    install("misbehaving", "m.so");
    eval("nativeInitError = 'yes'; nativeMode = 'error'");
    ASSERT_TRUE(manager()->loadPlugins());
    manager()->update(1.0f / 60);
    // the next script is not blamed for it
    EXPECT_EQ(eval("1 + 1").asInt(), 2);
    const std::vector<std::string> lines = consoleLines();
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("Native plugin m.so left a script error in its initialize: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("left behind by initialize"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("Native plugin m.so left a script error in its update: ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("left behind by update"), std::string::npos) << lines[1];
}

TEST_F(DllPluginManagerTest, OneInTheGamesOwnFolderIsNamedOnceAndNotLoaded) {
    std::filesystem::create_directories(gameFile("plugins/linux"));
    std::filesystem::copy_file(std::string(RIMO_BINARY_DIR) + "/test-plugins/counting.so", gameFile("plugins/linux/g.so"));
    start(); // loads the plugins, then the restart loads them again
    GameManager::getInstance()->restartScene();
    play.step(1);
    int told = 0;
    for (const std::string& line : consoleLines()) {
        if (line.find("g.so is not loaded: native plugins load only from ") == std::string::npos) continue;
        ++told;
        EXPECT_EQ(line.rfind("The game's native plugin /", 0), 0u) << line;
        EXPECT_NE(line.find(folder()), std::string::npos) << line;
    }
    EXPECT_EQ(told, 1) << ::testing::PrintToString(consoleLines());
    EXPECT_EQ(eval("typeof nativePlugins").asString(), "undefined");
}

TEST_F(DllPluginManagerTest, ATruncatedPluginIsRefusedBeforeTheLoaderMapsIt) {
    const std::string whole = TempFolder::read(std::string(RIMO_BINARY_DIR) + "/test-plugins/counting.so");
    ASSERT_GT(whole.size(), 4096u);
    const struct {
        size_t length;
        const char* why;
    } cases[] = {
        {0, "it is not an ELF object"},
        {16, "it is not an ELF object"},
        {64, "it is cut short"},
        {whole.size() / 2, "it is cut short"},
        {whole.size() - 1, "it is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        TempFolder::write(folder() + "cut.so", whole.substr(0, c.length));
        install("counting", "whole.so");
        EXPECT_FALSE(manager()->loadPlugins());
        EXPECT_EQ(manager()->getPluginCount(), 1u);
        const std::vector<std::string> lines = consoleLines();
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0].rfind(std::string("Native plugin cut.so can't be loaded: ") + c.why, 0), 0u) << lines[0];
        manager()->unloadPlugins();
    }
    std::string why;
    EXPECT_TRUE(DllPluginManagerLinux::isWholeSharedObject(std::string(RIMO_BINARY_DIR) + "/test-plugins/counting.so", &why))
        << why;
}

} // namespace
