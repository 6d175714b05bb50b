// Every place where the game's data or a key makes the script engine run code runs under the time limit:
// an endless script at each of them is stopped with one line naming where it ran, stays out until the next
// start, and the game's next frame runs no script into the limit again.
#include <gtest/gtest.h>

#include <js/GCAPI.h>
#include <jsapi.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "action/ObjectAction.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/object/ObjectActionLinkData.h"
#include "data/object/ObjectCommandData.h"
#include "data/project/SwitchVariableAssignData.h"
#include "data/project/TileData.h"
#include "menu/DebugManager.h"
#include "object/Object.h"
#include "platform/FileUtils.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/Tile.h"
#include "scene/TileMap.h"
#include "script/JsPluginGlue.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace script_guard_test {

constexpr const char* kStopped = "ran longer than 0.2 s and was stopped";

class ScriptGuardTest : public ScriptPlayFixture {
protected:
    void SetUp() override {
        ScriptPlayFixture::SetUp();
        shortLimitOnTheTestsClock();
        writeGameFile("plugins/test.js", "for (;;) spendProcessorMs(1);");
    }

    rimo::Object* walker() { return play.findObject(2); }
    rimo::ObjectAction* walkerAction() { return walker() ? walker()->getCurrentObjectAction() : nullptr; }

    template <class T> static T* fromJson(const std::string& json, T* (*create)(const rimo::data::JsonValue&)) {
        rimo::data::JsonDocument document;
        EXPECT_TRUE(rimo::data::JsonReader::parse(json, document, nullptr)) << json;
        T* record = create(document);
        EXPECT_NE(record, nullptr) << json;
        return record;
    }
    // A command at the front of the walker's command list: it runs in the walker's next update.
    void inject(const std::string& element) {
        rimo::data::ObjectCommandData* command = fromJson(element, &rimo::data::ObjectCommandData::create);
        ASSERT_NE(walkerAction(), nullptr);
        if (command) walkerAction()->getObjCommandList()->insertObject(command, 0);
    }
    // Asks the walker's action about a link holding one condition.
    void checkCondition(int type, const char* key, const std::string& parameters) {
        const std::string json = R"j({"id": 9, "actionIdPair": [1, 1], "priority": 0, "changeConditionType": 0,
            "noInput": false, "useInput": false, "inputConditionList": [], "linkConditionList": [{"id": 1, "type": )j" +
                                 std::to_string(type) + R"j(, "ignored": false, "condAnd": false, "notFlag": false, ")j" +
                                 key + "\": " + parameters + "}]}";
        rimo::data::ObjectActionLinkData* link = fromJson(json, &rimo::data::ObjectActionLinkData::create);
        ASSERT_NE(walkerAction(), nullptr);
        if (link) walkerAction()->checkLinkCondition(link);
    }
    // Some tile of the first layer's map.
    rimo::Tile* anyTile() {
        rimo::SceneLayer* layer = play.scene()->getSceneLayer(1);
        auto* map = layer && layer->getTileMapList() && layer->getTileMapList()->count() > 0
                        ? dynamic_cast<rimo::TileMap*>(layer->getTileMapList()->getObjectAtIndex(0))
                        : nullptr;
        for (int row = 0; map && row < 200; ++row)
            for (int column = 0; column < 200; ++column)
                if (rimo::Tile* tile = map->getTile(column, row)) return tile;
        return nullptr;
    }

    static int stops() {
        int n = 0;
        for (const std::string& line : consoleLines())
            n += line.find(kStopped) != std::string::npos;
        return n;
    }
    static std::string lastStop() {
        std::string last;
        for (const std::string& line : consoleLines())
            if (line.find(kStopped) != std::string::npos) last = line;
        return last;
    }
};

constexpr const char* kEndlessAssign = R"j("variableAssignValueType": 3, "assignScript": "(function(){ for (;;) spendProcessorMs(1); })()")j";

TEST_F(ScriptGuardTest, AnEndlessScriptAtEveryEntryIsStoppedOnceAndStaysOut) {
    start();
    struct Case {
        const char* where; // in the stop's line
        std::function<void()> run;
        std::string line = {}; // the whole line, when given
    };
    ASSERT_NE(walkerAction(), nullptr);
    const std::string ids = "objectId: 2, instanceId: " + std::to_string(walker()->getInstanceId());
    const std::string actionIds = ids + ", actionId: " + std::to_string(walkerAction()->getId());
    const std::string staysOut = " ran longer than 0.2 s and was stopped; it does not run again until the next start.";
    const std::vector<Case> cases = {
        {"The script in the Execute Script command (objectId: 2,",
         [&] {
             inject(R"j({"id": 41, "commandType": 50, "scriptEvaluate": {"script": "for (;;) spendProcessorMs(1);"}})j");
             play.step(1);
         },
         "The script in the Execute Script command (" + actionIds + ", commandId: 41)" + staysOut},
        {"The script in the script condition (objectId: 2,",
         [&] { checkCondition(24, "script", R"j({"script": "(function(){ for (;;) spendProcessorMs(1); })()"})j"); },
         "The script in the script condition (" + ids + ")" + staysOut},
        {"The script in the plugin condition (pluginId: 7, index: 3,",
         [&] {
             eval("Rimo.plugins.getById = function (id) { return id === 7 ? { execLinkCondition: function () { "
                  "for (;;) spendProcessorMs(1); } } : null; }");
             checkCondition(1703, "custom", R"j({"customId": 1, "valueJson": "{}"})j");
         },
         "The script in the plugin condition (pluginId: 7, index: 3, " + ids + ", linkId: 9)" + staysOut},
        {"The script in the plugin command (command: 1802,",
         [&] {
             eval("Rimo.plugins.execActionCommand = function () { for (;;) spendProcessorMs(1); }");
             inject(R"j({"id": 42, "commandType": 1802, "custom": {"customId": 1, "valueJson": "{}"}})j");
             play.step(1);
         },
         "The script in the plugin command (command: 1802, " + actionIds + ", commandId: 42)" + staysOut},
        {"The script in the assign script of a switch/variable change (objectId: 2,",
         [&] {
             inject(std::string(R"j({"commandType": 31, "switchVariableChange": {"swtch": false, "variableObjectId": 0,
                    "variableQualifierId": -1, "variableId": 102, )j") +
                    kEndlessAssign + "}}");
             play.step(1);
         }},
        {"The script in the assign script of a switch/variable change ran",
         [&] {
             auto* list = cocos2d::__Array::create();
             list->addObject(fromJson(std::string(R"j({"swtch": false, "switchId": 0, "switchObjectId": 0,
                 "switchQualifierId": 0, "switchValue": 0, "variableId": 102, "variableObjectId": 0,
                 "variableQualifierId": -1, "variableAssignOperator": 0, "assignValue": 0, "assignVariableId": 0,
                 "assignVariableObjectId": 0, "assignVariableQualifierId": 0, "randomMin": 0, "randomMax": 0, )j") +
                                          kEndlessAssign + "}",
                                      &rimo::data::SwitchVariableAssignData::create));
             GameManager::getInstance()->calcSwichVariableChange(list);
         }},
        {"The script in the tile's assign script (x: ",
         [&] {
             rimo::Tile* tile = anyTile();
             ASSERT_NE(tile, nullptr);
             auto* list = cocos2d::__Array::create();
             list->addObject(fromJson(std::string(R"j({"swtch": false, "variableObjectId": 0, "variableId": 102,
                 "variableQualifierId": -1, "variableAssignOperator": 0, )j") +
                                          kEndlessAssign + "}",
                                      &rimo::data::TileSwitchVariableAssignData::create));
             tile->changeSwitchVariableAssign(list);
         }},
        {"The script in the developer script plugins/test.js (F4)",
         [&] { rimo::DebugManager::getInstance()->runDeveloperScript(); }},
        {"The script in Rimo.plugins.updatePlugins",
         [&] {
             eval("Object.defineProperty(Rimo.plugins, 'updatePlugins', { get: function () { for (;;) spendProcessorMs(1); } })");
             play.step(1);
         }},
        // last: the restart makes Rimo afresh
        {"The script in the teardown of Rimo (Rimo.toString)",
         [&] {
             eval("Rimo.toString = function () { for (;;) spendProcessorMs(1); }");
             GameManager::getInstance()->restartProjectData();
         }},
    };
    // The stop's line is the one line: no runtime error besides it.
    const std::string logFile = dir / "work/action_log.txt";
    auto runtimeErrors = [&] {
        const std::string text = TempFolder::read(logFile);
        int n = 0;
        for (size_t at = text.find("Runtime error in"); at != std::string::npos; at = text.find("Runtime error in", at + 1))
            ++n;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const int before = stops();
        const int errors = runtimeErrors();
        c.run();
        EXPECT_EQ(stops(), before + 1);
        EXPECT_EQ(lastStop().rfind(c.where, 0), 0u) << lastStop();
        if (!c.line.empty()) {
            EXPECT_EQ(lastStop(), c.line);
        }
        EXPECT_EQ(runtimeErrors(), errors);
        // the game's next frame runs into no limit, and the game goes on
        const int frame = play.frame();
        play.step(1);
        EXPECT_EQ(play.frame(), frame + 1);
        EXPECT_EQ(stops(), before + 1);
    }
    // the restart made Rimo afresh, and scripts run again
    EXPECT_TRUE(eval("Rimo.toString === Object.prototype.toString").asBool());
    EXPECT_EQ(eval("var n = 0; for (var i = 0; i < 1000; ++i) n += i; n").asInt(), 499500);
}

// What "plugins/prepare.js" leaves in the global "Rimo" runs while the player fills it in, and while the
// teardown takes it away: under the limit too, and a bad "Rimo" doesn't outlive the next start.
TEST_F(ScriptGuardTest, AnEndlessRimoLeftByPrepareIsStoppedAndGoesAtTheNextStart) {
    const char* cases[] = {
        "Rimo = { set version(v) { for (;;) spendProcessorMs(1); } };",
        "Rimo = new Proxy({}, { defineProperty: function () { for (;;) spendProcessorMs(1); } });",
        "Object.defineProperty(this, 'Rimo', { get: function () { for (;;) spendProcessorMs(1); }, configurable: true });",
    };
    for (const char* prepare : cases) {
        SCOPED_TRACE(prepare);
        writeGameFile("plugins/prepare.js", prepare);
        const size_t lines = consoleLines().size();
        start();
        bool stoppedThere = false;
        const std::vector<std::string> all = consoleLines();
        for (size_t i = lines; i < all.size(); ++i)
            stoppedThere = stoppedThere || all[i].rfind("The script in the making of Rimo " + std::string(kStopped), 0) == 0;
        EXPECT_TRUE(stoppedThere) << ::testing::PrintToString(all);
        // what else reaches the bad Rimo is stopped once; then the game runs at full speed
        play.step(1);
        const int settled = stops();
        const int frame = play.frame();
        play.step(3);
        EXPECT_EQ(play.frame(), frame + 3);
        EXPECT_EQ(stops(), settled);
    }
    // the next start makes Rimo afresh
    writeGameFile("plugins/prepare.js", "var prepared = true;");
    start();
    EXPECT_EQ(eval("var d = Object.getOwnPropertyDescriptor(this, 'Rimo');"
                   " [typeof d.get, typeof d.value.version, typeof d.value.plugins.updatePlugins].join()")
                  .asString(),
              "undefined,string,function");
}

TEST_F(ScriptGuardTest, AStoppedScriptStaysOutUntilTheNextStart) {
    start();
    // A condition asked every frame: stopped once, refused afterwards.
    for (int i = 0; i < 3; ++i) {
        checkCondition(24, "script", R"j({"script": "(function(){ for (;;) spendProcessorMs(1); })()"})j");
        play.step(1);
    }
    EXPECT_EQ(stops(), 1);
    EXPECT_NE(lastStop().find("; it does not run again until the next start."), std::string::npos) << lastStop();
    // another script of the same kind runs
    eval("var asked = 0");
    checkCondition(24, "script", R"j({"script": "++asked > 0"})j");
    EXPECT_EQ(eval("asked").asInt(), 1);

    // a project start lets every script run again
    start();
    checkCondition(24, "script", R"j({"script": "(function(){ for (;;) spendProcessorMs(1); })()"})j");
    EXPECT_EQ(stops(), 2);
}

// An Execute Script command that comes round every frame: stopped, it is one line saying so, and no runtime
// error at the stop nor when it is refused afterwards; a script that throws is a runtime error each time.
TEST_F(ScriptGuardTest, AStoppedCommandIsOneLineSayingItWasStopped) {
    start();
    const std::string file = dir / "work/action_log.txt";
    auto occurrences = [](const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    const struct {
        const char* script;
        int stops;
        int runtimeErrors;
    } cases[] = {
        {"for (;;) spendProcessorMs(1);", 1, 0},
        {"throw new Error('broken')", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const size_t before = TempFolder::read(file).size();
        for (int round = 0; round < 3; ++round) {
            inject(std::string(R"j({"commandType": 50, "scriptEvaluate": {"script": ")j") + c.script + "\"}}");
            play.step(1);
        }
        const std::string text = TempFolder::read(file).substr(before);
        EXPECT_EQ(occurrences(text, "The script in the Execute Script command (objectId: 2,"), c.stops) << text;
        EXPECT_EQ(occurrences(text, std::string(kStopped) + "; it does not run again until the next start."),
                  c.stops)
            << text;
        EXPECT_EQ(occurrences(text, "Runtime error in scriptEvaluate(objectId: 2,"), c.runtimeErrors) << text;
    }
}

// Sleeps the main thread for the given milliseconds: a script blocked in a native function, or one that a
// busy machine keeps waiting, spends time on the clock and next to none of the processor's.
bool sleepMilliseconds(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const double ms = args.get(0).isNumber() ? args[0].toNumber() : 0.0;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
    args.rval().setUndefined();
    return true;
}

// The limit counts the processor time a script spends, not the time on the clock; a call blocked much longer
// is stopped by the clock once it is back in the script.
TEST_F(ScriptGuardTest, TheLimitCountsProcessorTimeAndTheClockOnlyForALongWait) {
    start();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    ASSERT_TRUE(JS_DefineFunction(cx, global, "sleepMilliseconds", sleepMilliseconds, 1, 0));
    rimo::ScriptWatchdog& watchdog = rimo::ScriptWatchdog::getInstance();
    const struct {
        const char* name;
        double limit;     // processor time
        double wallLimit; // on the clock
        const char* script;
        const char* stop; // in the stop's line; null: not stopped
    } cases[] = {
        {"waits twice the limit, spends half of it", 0.2, rimo::ScriptWatchdog::kDefaultWallTimeLimit,
         "sleepMilliseconds(400); spendProcessorMs(100); true", nullptr},
        {"blocked past the clock's limit, then endless", 600.0, 0.3, "sleepMilliseconds(500); for (;;) {}",
         "The script in the test script was still running after 0.3 s on the clock and was stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        watchdog.setTimeLimit(c.limit);
        watchdog.setWallTimeLimit(c.wallLimit);
        bool stopped = false;
        const bool ran = rimo::runGuardedScript(
            "the test script", "",
            [&](cocos2d::ScriptingCore* host, JSContext*) { return host->evalString(c.script); }, &stopped);
        EXPECT_EQ(stopped, c.stop != nullptr);
        EXPECT_EQ(ran, c.stop == nullptr);
        if (c.stop) {
            EXPECT_TRUE(consoleHas(c.stop)) << ::testing::PrintToString(consoleLines());
        }
    }
    EXPECT_FALSE(consoleHas("The script in the test script ran longer than"));
}

// Memory past the bound names the plugin whose code allocated it, whether one call takes memory without end or each
// of its short updates keeps what it took (while another plugin runs when the memory is looked at): it is stopped
// there and taken out, in one stop; the memory one plugin took never takes out another, and the game goes on.
TEST_F(ScriptGuardTest, MemoryPastTheBoundNamesThePluginThatAllocatedIt) {
    const struct {
        const char* name;
        const char* hungry;
    } rows[] = {
        {"one call taking memory without end",
         "({ keep: [], update: function () { if (!globalThis.armed) return; armed = false;"
         " for (;;) { var b = new ArrayBuffer(4 << 20); new Uint8Array(b).fill(1); this.keep.push(b); } } })"},
        // (each update keeps a 16 MB buffer it has written, a 1 MB string and an array of 100,000 numbers)
        {"every short update keeping what it took",
         "({ keep: [], update: function () { if (!globalThis.armed) return; var b = new ArrayBuffer(16 << 20);"
         " new Uint8Array(b).fill(1); this.keep.push(b, 'x'.repeat(1 << 20) + this.keep.length,"
         " new Array(100000).fill(this.keep.length)); } })"},
    };
    // (beside it, an honest heartbeat that allocates a little every frame, updated after it)
    writeGameFile("plugins/heartbeat.js",
                  "({ beats: 0, update: function () { this.last = { at: ++this.beats, text: 'beat ' + this.beats }; } })");
    rimo::ScriptWatchdog& watchdog = rimo::ScriptWatchdog::getInstance();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeGameFile("plugins/hungry.js", row.hungry);
        setPluginList(R"j([{"id": 5, "name": "hungry", "folder": false, "filename": "plugins/hungry.js", "enabled": true,
                  "internalJson": {}, "paramValueJson": {}}, {"id": 6, "name": "heartbeat", "folder": false,
                  "filename": "plugins/heartbeat.js", "enabled": true, "internalJson": {}, "paramValueJson": {}}])j");
        watchdog.setTimeLimit(rimo::ScriptWatchdog::kDefaultTimeLimit);
        // however long its work takes on this machine, it is the memory that stops it
        driveProcessorClock();
        eval("var armed = false;");
        start();
        ASSERT_EQ(eval("Rimo.plugins.list.map(function (p) { return p.id; }).join()").asString(), "5,6");
        core->garbageCollect();
        watchdog.setMemoryAllowance(256ll << 20);
        const long long bound = watchdog.getMemoryBound();
        ASSERT_GT(bound, 0);
        long long peak = 0;
        const int frame = play.frame();
        const int beats = eval("Rimo.plugins.getById(6).beats").asInt();
        eval("armed = true;");
        for (int i = 0; i < 60; ++i) {
            play.step(1);
            peak = std::max(peak, rimo::ScriptWatchdog::scriptBytes());
        }
        eval("armed = false;");
        EXPECT_EQ(play.frame(), frame + 60);
        EXPECT_GE(consoleCount("ran out of memory (the scripts went past "), 1)
            << ::testing::PrintToString(consoleLines());
        EXPECT_TRUE(consoleHas("plugin 5 (" + gameFile("plugins/hungry.js") + ") is taken out of the game"))
            << ::testing::PrintToString(consoleLines());
        // past the bound by no more than what the call takes before the thread's next look
        EXPECT_LT(peak, bound + (128ll << 20)) << "peak " << (peak >> 20) << " MB, bound " << (bound >> 20) << " MB";
        EXPECT_EQ(consoleCount("ran out of memory (the scripts went past "), 1);
        // the memory one plugin took never takes out another: the heartbeat beats every frame (but a stop's, when the
        // stop cut its update short)
        EXPECT_FALSE(consoleHas("plugin 6 (")) << ::testing::PrintToString(consoleLines());
        EXPECT_GE(eval("Rimo.plugins.getById(6).beats").asInt(), beats + 55) << ::testing::PrintToString(consoleLines());
        // scripts run again
        EXPECT_EQ(eval("var n = 0; for (var i = 0; i < 1000; ++i) n += i; n").asInt(), 499500);
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    }
    watchdog.setMemoryAllowance(rimo::ScriptWatchdog::kDefaultMemoryAllowance);
}

// Memory the rest of the game holds (a save being loaded, say) is not the scripts': however much it is, no script
// is stopped for it.
TEST_F(ScriptGuardTest, MemoryHeldOutsideTheScriptsStopsNoScript) {
    writeGameFile("plugins/light.js", "({ keep: [], update: function () { this.keep.push({ n: this.keep.length }); } })");
    setPluginList(R"j([{"id": 5, "name": "light", "folder": false, "filename": "plugins/light.js", "enabled": true,
                  "internalJson": {}, "paramValueJson": {}}])j");
    start();
    rimo::ScriptWatchdog& watchdog = rimo::ScriptWatchdog::getInstance();
    watchdog.setMemoryAllowance(64ll << 20);
    // four times the scripts' allowance, written so that it is held
    std::vector<char> loaderMemory(256u << 20, 1);
    const int kept = eval("Rimo.plugins.getById(5).keep.length").asInt();
    const int frame = play.frame();
    play.step(20);
    checkCondition(24, "script", R"j({"script": "true"})j");
    EXPECT_EQ(play.frame(), frame + 20);
    EXPECT_EQ(loaderMemory[12345], 1);
    EXPECT_FALSE(consoleHas("ran out of memory")) << ::testing::PrintToString(consoleLines());
    EXPECT_EQ(eval("Rimo.plugins.getById(5).keep.length").asInt(), kept + 20);
    watchdog.setMemoryAllowance(rimo::ScriptWatchdog::kDefaultMemoryAllowance);
}

// A plugins/init.js too large to run is one line: the plugins it would have managed add none.
TEST_F(ScriptGuardTest, ARefusedInitScriptIsOneLine) {
    std::string large = "Rimo.plugins = { reload: function () {} };\n";
    while (large.size() <= cocos2d::ScriptingCore::kMaxScriptFileBytes)
        large += "// " + std::string(1000, 'x') + "\n";
    writeGameFile("plugins/init.js", large);
    writeGameFile("plugins/a.js", "({ update: function () {} })");
    setPluginList(R"j([{"id": 6, "name": "a", "folder": false, "filename": "plugins/a.js", "enabled": true,
                  "internalJson": {}, "paramValueJson": {}},
                 {"id": 7, "name": "b", "folder": false, "filename": "plugins/a.js", "enabled": true,
                  "internalJson": {}, "paramValueJson": {}}])j");
    start();
    play.step(2);
    const std::vector<std::string> lines = consoleLines();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].rfind("plugins/init.js: the script file is not run: it holds ", 0), 0u) << lines[0];
}

// A script file that can't be run is one line however often it is asked for: a missing one, one that leads out
// of the game's folders (the refusal is its line), and one too large for any game, which is not compiled. A
// plugin file of each kind is one line as well.
TEST_F(ScriptGuardTest, AScriptFileThatCanNotRunIsOneLineHoweverOftenAskedFor) {
    TempFolder::write(dir / "outside/evil.js", "({ update: function () { evil = true; } })");
    std::filesystem::create_symlink(dir / "outside/evil.js", gameFile("plugins/link.js"));
    std::string large = "({ update: function () { largeRan = true; } })\n";
    while (large.size() <= cocos2d::ScriptingCore::kMaxScriptFileBytes)
        large += "// " + std::string(1000, 'x') + "\n";
    writeGameFile("plugins/large.js", large);
    setPluginList(R"j([{"id": 6, "name": "link", "folder": false, "filename": "plugins/link.js", "enabled": true,
                  "internalJson": {}, "paramValueJson": {}},
                 {"id": 7, "name": "large", "folder": false, "filename": "plugins/large.js", "enabled": true,
                  "internalJson": {}, "paramValueJson": {}}])j");
    // (the file utilities write the refusal's line)
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    files->setReadableFolders(AppDelegate::readableFolders(gameFile("data/project.json")));
    start();
    // the plugins: one line each, the refusal alone for the one that leads out
    EXPECT_TRUE(files->wasRefused(gameFile("plugins/link.js")));
    EXPECT_EQ(consoleCount("link.js"), 0) << ::testing::PrintToString(consoleLines());
    EXPECT_EQ(consoleCount("Plugin 7: the script file is not run: it holds over 2.0 MB, more than the 2 MB a script may have ("),
              1)
        << ::testing::PrintToString(consoleLines());
    EXPECT_EQ(consoleCount("large.js"), 1);
    const struct {
        const char* path;
        const char* line; // null: the refusal is the line
    } cases[] = {
        {"plugins/missing.js", "plugins/missing.js:0:cannot read the script file"},
        {"plugins/link.js", nullptr},
        {"plugins/large.js", "plugins/large.js:0:the script file is not run: it holds over 2.0 MB, more than the 2 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const size_t lines = consoleLines().size();
        EXPECT_EQ(eval(std::string("var ran = 0; for (var i = 0; i < 1000; ++i) ran += require('") + c.path +
                       "') ? 1 : 0; ran")
                      .asInt(),
                  0);
        EXPECT_EQ(consoleLines().size(), lines + (c.line ? 1 : 0)) << ::testing::PrintToString(consoleLines());
        if (c.line) {
            EXPECT_EQ(consoleCount(c.line), 1);
        }
        EXPECT_EQ(files->wasRefused(c.path), c.line == nullptr);
    }
    play.step(2);
    EXPECT_EQ(eval("typeof evil + ',' + typeof largeRan").asString(), "undefined,undefined");
    files->setReadableFolders({});
}

// Compiling a long script, and straight-line code, reach no check of the limit: a script found past its limit
// once compiled is stopped before it runs, with the limit's line, and so is the script that required it.
TEST_F(ScriptGuardTest, ALongCompileEndsWithTheLimitsLine) {
    // tens of milliseconds of processor time to compile, on any machine
    std::string text;
    while (text.size() < (3u << 19))
        text += "var v" + std::to_string(text.size()) + " = 1;\n";
    text += "var longRan = true;\n";
    writeGameFile("plugins/long.js", text);
    start();
    // a thousand times what the thread spends: the compiling runs far past the limit, on any machine
    rimo::ScriptWatchdog::getInstance().setProcessorClock(
        [](clockid_t thread) { return 1000.0 * rimo::ScriptWatchdog::threadProcessorSeconds(thread); });
    rimo::ScriptWatchdog::getInstance().setTimeLimit(0.1);
    const struct {
        const char* name;
        std::function<bool(cocos2d::ScriptingCore*)> run;
    } cases[] = {
        {"run", [](cocos2d::ScriptingCore* host) { return host->runScript("plugins/long.js"); }},
        {"required",
         [](cocos2d::ScriptingCore* host) { return host->evalString("require('plugins/long.js'); var afterRequire = true;"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool stopped = false;
        const bool ran = rimo::runGuardedScript(
            "the long script", "", [&](cocos2d::ScriptingCore* host, JSContext*) { return c.run(host); }, &stopped);
        EXPECT_FALSE(ran);
        EXPECT_TRUE(stopped);
    }
    int longStops = 0;
    for (const std::string& line : consoleLines())
        longStops += line.rfind("The script in the long script ran longer than 0.1 s and was stopped", 0) == 0;
    EXPECT_EQ(longStops, 2) << ::testing::PrintToString(consoleLines());
    EXPECT_EQ(eval("typeof longRan + ',' + typeof afterRequire").asString(), "undefined,undefined");
}

// Memory past the bound that a stop can't give back (the game's own script holds it, not the one stopped) costs
// one stop, after a few looks that find no plugin's code to take for it: the bound then starts from what is held, and the calls after it run rather than each being stopped
// (and the heap collected after each) for memory that is not theirs.
TEST_F(ScriptGuardTest, MemoryAStopCanNotGiveBackCostsOneStop) {
    start();
    rimo::ScriptWatchdog& watchdog = rimo::ScriptWatchdog::getInstance();
    watchdog.setMemoryAllowance(64ll << 20);
    // held outside any limited call
    eval("var held = new Uint8Array(160 << 20); held.fill(1); true");
    int ran = 0;
    for (int i = 0; i < 10; ++i)
        ran += rimo::runGuardedScript("short call " + std::to_string(i), "short key " + std::to_string(i),
                                      [](cocos2d::ScriptingCore* host, JSContext*) { return host->evalString("1 + 1"); });
    for (int i = 0; i < 10; ++i) {
        // (each long enough on the clock for the watching thread to look at it twice)
        ran += rimo::runGuardedScript("call " + std::to_string(i), "key " + std::to_string(i),
                                      [](cocos2d::ScriptingCore* host, JSContext*) {
                                          return host->evalString("for (var t = Date.now(); Date.now() - t < 150;) {} 1");
                                      });
    }
    EXPECT_EQ(consoleCount("ran out of memory"), 1) << ::testing::PrintToString(consoleLines());
    EXPECT_EQ(ran, 19);
    eval("held = null");
    watchdog.setMemoryAllowance(rimo::ScriptWatchdog::kDefaultMemoryAllowance);
}

// Whatever form a plugin's work takes, an endless loop in it is the plugin's own: beside another plugin of 30 ms a
// frame, the form's plugin of 150 ms a frame (each call under the limit of 0.2 s) runs on, and one that never ends
// is stopped in its first frame, alone, named in the one line; the other plugin and the manager go on every frame.
TEST_F(ScriptGuardTest, EveryFormOfAPluginsWorkIsOnItsOwnAccount) {
    // `B` is the work of a frame
    const struct {
        const char* name;
        const char* plugin;
        int trigger; // 0: none (the update); else the plugin condition (1) or the plugin command (2) every frame
        int times = 1; // how often a frame the trigger runs, each with this share of the work
    } forms[] = {
        {"an update given by a getter", "({ get update() { return this.work; }, work: function () { B } })", 0},
        {"an update of a sealed object", "Object.seal({ update: function () { B } })", 0},
        {"an update of a sealed object of a class", "Object.seal(new (class { update() { B } })())", 0},
        {"an update behind a proxy", "new Proxy({ update: function () { B } }, {})", 0},
        {"an update behind a proxy's get trap",
         "new Proxy({ update: function () { B } }, { get: function (t, k) { return t[k]; } })", 0},
        {"an update put in place after the load",
         "({ update: function () { if (globalThis.timing) { this.update = function () { B }; this.update(); } } })", 0},
        {"an update of a frozen object", "Object.freeze({ update: function () { B } })", 0},
        {"an update that can't be changed", "Object.defineProperty({}, 'update', { value: function () { B } })", 0},
        {"an update of a frozen object given by a getter",
         "Object.freeze({ get update() { return this.work; }, work: function () { B } })", 0},
        {"an update of a frozen prototype, on an object that takes no properties",
         "Object.preventExtensions(Object.create(Object.freeze({ update: function () { B } })))", 0},
        {"work an update queued as a promise job",
         "({ update: function () { Promise.resolve().then(function () { B }); } })", 0},
        {"a link condition", "({ execLinkCondition: function () { B return true; } })", 1},
        {"a link condition asked four times a frame", "({ execLinkCondition: function () { B return true; } })", 1, 4},
        {"a command", "({ execActionCommand: function () { B return 0; } })", 2},
    };
    writeGameFile("plugins/other.js",
                  "({ n: 0, update: function () { if (globalThis.timing) { ++this.n; spendProcessorMs(30); } } })");
    for (const auto& form : forms)
        for (const bool endless : {false, true}) {
            SCOPED_TRACE(std::string(form.name) + (endless ? ", endless" : ", 150 ms a frame"));
            std::string plugin = form.plugin;
            const std::string work = "if (globalThis.timing) { ++globalThis.worked; " +
                                     std::string(endless ? "for (;;) spendProcessorMs(1);" : "spendProcessorMs(") +
                                     (endless ? "" : std::to_string(150.0 / form.times) + ");") + " }";
            plugin.replace(plugin.find('B'), 1, work);
            writeGameFile("plugins/form.js", plugin + "\n");
            setPluginList(R"j([{"id": 1, "name": "other", "folder": false, "filename": "plugins/other.js",
                "enabled": true, "internalJson": {}, "paramValueJson": {}}, {"id": 2, "name": "form", "folder": false,
                "filename": "plugins/form.js", "enabled": true, "internalJson": {}, "paramValueJson": {}}])j");
            eval("var timing = false;");
            GameManager::getInstance()->setProjectData(nullptr);
            start();
            eval("Rimo.plugins.execActionCommand = function (id) { var p = this.getById(id);"
                 " return p && p.execActionCommand ? p.execActionCommand.apply(p, arguments) : 0; };"
                 "var worked = 0; timing = true;");
            rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
            const int frames = 8;
            int stoppedIn = 0;
            for (int frame = 1; frame <= frames; ++frame) {
                for (int time = 0; form.trigger == 1 && time < form.times; ++time)
                    checkCondition(1203, "custom", R"j({"customId": 1, "valueJson": "{}"})j");
                if (form.trigger == 2) inject(R"j({"commandType": 1203, "custom": {"customId": 1, "valueJson": "{}"}})j");
                play.step(1);
                if (!stoppedIn && !consoleLines().empty()) stoppedIn = frame;
            }
            EXPECT_EQ(stoppedIn, endless ? 1 : 0) << ::testing::PrintToString(consoleLines());
            EXPECT_EQ(eval("Rimo.plugins.getById(1).n").asInt(), frames);
            EXPECT_EQ(eval("worked").asInt(), endless ? 1 : frames * form.times);
            if (endless) {
                EXPECT_EQ(consoleLines().size(), 1u) << ::testing::PrintToString(consoleLines());
                EXPECT_TRUE(consoleHas("ran longer than 0.2 s and was stopped; plugin 2 (" + gameFile("plugins/form.js") +
                                       ") is taken out of the game until the next start."))
                    << ::testing::PrintToString(consoleLines());
            }
            eval("timing = false;");
        }
}

// An endless chain of tiny promise jobs, or a queue that doubles, each job too short to be looked at on its own: the
// time the engine's own queue spends in them is looked at as it runs, like any other, and is the plugin's whose
// code the jobs run. On the run's processor clock (its verdict the same at any speed: the jobs never end), the
// plugin is stopped once its time passes the limit of the call they run in, alone; the counter plugin and the
// manager go on every frame, and the manager's promise jobs queued behind the stopped plugin's all run, in order.
TEST_F(ScriptGuardTest, AnEndlessChainOfTinyPromiseJobsIsStoppedAndOnlyItsPluginTakenOut) {
    rimo::ScriptWatchdog::getInstance().setProcessorClock(nullptr);
    for (const char* jobs : {"Promise.resolve().then(next);", "Promise.resolve().then(next); Promise.resolve().then(next);"}) {
        SCOPED_TRACE(jobs);
        writeGameFile("plugins/chain.js", std::string("({ update: function () { if (!globalThis.chaining) return;"
                                                      " var next = function () { ++globalThis.links; ") +
                                              jobs + " }; next(); } })\n");
        writeGameFile("plugins/other.js", "({ n: 0, update: function () { ++this.n; } })\n");
        setPluginList(R"j([{"id": 1, "name": "other", "folder": false, "filename": "plugins/other.js", "enabled": true,
            "internalJson": {}, "paramValueJson": {}}, {"id": 2, "name": "chain", "folder": false,
            "filename": "plugins/chain.js", "enabled": true, "internalJson": {}, "paramValueJson": {}}])j");
        eval("var chaining = false, links = 0, managerJobs = 0;");
        GameManager::getInstance()->setProjectData(nullptr);
        start();
        eval("var m = Rimo.plugins, own = m.updatePlugins; m.updatePlugins = function (dt) {"
             " Promise.resolve().then(function () { ++managerJobs; }); return own.call(this, dt); };");
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
        eval("chaining = true;");
        play.step(1);
        EXPECT_EQ(consoleLines(),
                  std::vector<std::string>{"The script in Rimo.plugins.updatePlugins ran longer than 0.2 s and was "
                                           "stopped; plugin 2 (" + gameFile("plugins/chain.js") +
                                           ") is taken out of the game until the next start."});
        EXPECT_GT(eval("links").asInt(), 1000);
        const int links = eval("links").asInt();
        const int others = eval("Rimo.plugins.getById(1).n").asInt();
        const int managerJobs = eval("managerJobs").asInt();
        EXPECT_EQ(managerJobs, 1);
        play.step(3);
        EXPECT_EQ(eval("links").asInt(), links);
        EXPECT_EQ(eval("Rimo.plugins.getById(1).n").asInt(), others + 3);
        // (the manager's jobs queue behind those held back at the stop, which run a part of the limit a frame: each
        // of them runs, in its order, once those are done)
        int frames = 3;
        for (; eval("managerJobs").asInt() < managerJobs + frames && frames < 300; ++frames)
            play.step(1);
        EXPECT_EQ(eval("managerJobs").asInt(), managerJobs + frames);
        EXPECT_EQ(eval("Rimo.plugins.getById(1).n").asInt(), others + frames);
        EXPECT_EQ(eval("links").asInt(), links);
        EXPECT_EQ(consoleLines().size(), 1u) << ::testing::PrintToString(consoleLines());
        eval("chaining = false;");
    }
}

// An error thrown under a guard is the script's own to catch, whatever guarded call it is thrown in: a plugin's
// update called on its own account throws to the code around it, as it would unguarded.
TEST_F(ScriptGuardTest, AnErrorThrownUnderAGuardIsTheScriptsToCatch) {
    writeGameFile("plugins/thrower.js",
                  "({ update: function () { if (globalThis.throwNow) throw new Error('thrown in update'); } })\n");
    setPluginList(R"j([{"id": 3, "name": "thrower", "folder": false, "filename": "plugins/thrower.js", "enabled": true,
                  "internalJson": {}, "paramValueJson": {}}])j");
    start();
    const std::string call = "(function(){ throwNow = true; try { Rimo.plugins.list[0].update(); caught = 'nothing'; }"
                             " catch (e) { caught = String(e); } throwNow = false; return true; })()";
    const struct {
        const char* where;
        std::function<void()> run;
    } cases[] = {
        {"a script condition", [&] { checkCondition(24, "script", "{\"script\": \"" + call + "\"}"); }},
        {"an Execute Script command",
         [&] {
             inject(R"j({"commandType": 50, "scriptEvaluate": {"script": ")j" + call + "\"}}");
             play.step(1);
         }},
        {"the developer script",
         [&] {
             writeGameFile("plugins/test.js", call + ";");
             rimo::DebugManager::getInstance()->runDeveloperScript();
         }},
        {"a manager's routine",
         [&] {
             eval("Rimo.plugins.setLocalePlugins = function () { " + call + "; }");
             rimo::setLocaleJsPlugins("ja_JP");
         }},
        {"the plugins' update of a frame",
         [&] {
             eval("var once = true; Rimo.plugins.updatePlugins = function () { if (once) { once = false; " + call + "; } }");
             play.step(1);
         }},
        {"a plugin's condition",
         [&] {
             eval("var byId = Rimo.plugins.getById; Rimo.plugins.getById = function (id) { return id === 7 ?"
                  " { execLinkCondition: function () { return " + call + "; } } : byId.call(this, id); }");
             checkCondition(1703, "custom", R"j({"customId": 1, "valueJson": "{}"})j");
         }},
        {"a plugin's command",
         [&] {
             eval("Rimo.plugins.execActionCommand = function () { " + call + "; return 0; }");
             inject(R"j({"commandType": 1802, "custom": {"customId": 1, "valueJson": "{}"}})j");
             play.step(1);
         }},
        // last: the plugins are loaded afresh
        {"the plugins' load",
         [&] {
             eval("var reloadOne = Rimo.plugins.reload; Rimo.plugins.reload = function () {"
                  " reloadOne.apply(this, arguments); " + call + "; }");
             rimo::unloadJsPlugins();
             rimo::loadJsPlugins();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        eval("var caught = 'not reached';");
        c.run();
        EXPECT_EQ(eval("caught").asString(), "Error: thrown in update");
    }
    EXPECT_FALSE(consoleHas("Runtime error")) << ::testing::PrintToString(consoleLines());
    EXPECT_FALSE(consoleHas("and was stopped"));
}

// A frozen plugin's update, whose calls are routed to its account, is to the script what it was: the same function,
// its `this`, arguments, result and thrown error, a call with new and a call of the same code on another object.
// (The manager can't mark a frozen plugin with its id: it is the first of its list.)
TEST_F(ScriptGuardTest, AFrozenPluginsUpdateIsCalledAsItWasWritten) {
    writeGameFile("plugins/frozen.js",
                  "(function () { function make(name) { return Object.freeze({ name: name, update: function (a, b) {"
                  " if (a === 'throw') throw thrown; if (new.target) { this.made = true; return; }"
                  " return this.name + ':' + arguments.length + ':' + a + ':' + b; } }); }"
                  " globalThis.other = make('other'); return make('frozen'); })()\n");
    setPluginList(R"j([{"id": 3, "name": "frozen", "folder": false, "filename": "plugins/frozen.js", "enabled": true,
                  "internalJson": {}, "paramValueJson": {}}])j");
    start();
    eval("var thrown = new Error('thrown in update');");
    play.step(2);
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"var p = Rimo.plugins.list[0]; p.update(1, 'x', 3)", "frozen:3:1:x"},
        {"var p = Rimo.plugins.list[0]; p.update.call({ name: 'borrowed' })", "borrowed:0:undefined:undefined"},
        {"var p = Rimo.plugins.list[0]; [Object.isFrozen(p), p.update === Object.getOwnPropertyDescriptor(p, 'update')"
         ".value, p.update.length].join()",
         "true,true,2"},
        {"try { Rimo.plugins.list[0].update('throw'); 'nothing' } catch (e) { String(e === thrown) }", "true"},
        {"var U = Rimo.plugins.list[0].update; var made = new U(); made.made + ',' + (made instanceof U)",
         "true,true"},
        {"other.update(7)", "other:1:7:undefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(eval(c.script).asString(), c.expected);
    }
    EXPECT_FALSE(consoleHas("Runtime error")) << ::testing::PrintToString(consoleLines());
}

// The guard's look at the memory when a call ends makes nothing for the collector: the calls a frame makes by
// the hundred (conditions, commands) cost no collections of their own.
TEST_F(ScriptGuardTest, AGuardedCallMakesNothingForTheCollector) {
    start();
    ASSERT_GT(rimo::ScriptWatchdog::getInstance().getMemoryBound(), 0);
    JSContext* cx = core->getGlobalContext();
    const auto empty = [](cocos2d::ScriptingCore*, JSContext*) { return true; };
    rimo::runGuardedScript("an empty call", "", empty);
    const uint32_t collections = JS_GetGCParameter(cx, JSGC_NUMBER);
    for (int i = 0; i < 20000; ++i)
        rimo::runGuardedScript("an empty call", "", empty);
    EXPECT_EQ(JS_GetGCParameter(cx, JSGC_NUMBER), collections);
}

// A script file past the size limit is said to hold what it holds, never more.
TEST_F(ScriptGuardTest, ATooLargeScriptFileIsSaidToHoldWhatItHolds) {
    const struct {
        size_t bytes;
        const char* holds;
    } cases[] = {
        {(2u << 20) + 1, "it holds over 2.0 MB, more than the 2 MB a script may have"},
        {5u << 19, "it holds 2.5 MB, more"},
        {(3u << 20) - 1, "it holds over 2.9 MB, more"},
        {21u << 19, "it holds 10.5 MB, more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holds);
        writeGameFile("plugins/large.js", std::string(c.bytes, ' '));
        std::string source;
        std::string why;
        EXPECT_EQ(cocos2d::ScriptingCore::readScriptFile(gameFile("plugins/large.js"), &source, &why),
                  cocos2d::ScriptingCore::ScriptFile::TooLarge);
        EXPECT_EQ(why.rfind(std::string("the script file is not run: ") + c.holds, 0), 0u) << why;
    }
}

TEST_F(ScriptGuardTest, ScriptLinesAreBoundInTheLogFileAndWholeOnTheConsole) {
    start();
    const std::string file = dir / "work/action_log.txt";
    const size_t before = TempFolder::read(file).size();
    eval("for (var i = 0; i < 50; ++i) Rimo.log(i + ':' + 'x'.repeat(1 << 20));");
    const size_t written = TempFolder::read(file).size() - before;
    // at most 256 KB a second, 4 KB a line
    EXPECT_LT(written, 300u * 1024u);
    EXPECT_GT(written, 50u * 1024u);
    int shown = 0;
    for (const std::string& line : consoleLines())
        shown += line.find(":xxxxxxxx") != std::string::npos;
    EXPECT_EQ(shown, 50);
    EXPECT_NE(TempFolder::read(file).find("xxxx... (1044482 bytes more)"), std::string::npos);
}

// A call's name reads as its pattern with its ints, then its text as it is: nothing in the text is read, and
// nothing in the pattern but "%d" takes an int.
TEST(ScriptNameText, IsThePatternWithItsIntsThenTheTextAsItIs) {
    const std::string text = "{\"say\": \"50%d %s %n %% done\"}";
    const struct {
        rimo::ScriptName name;
        std::string reads;
    } cases[] = {
        {rimo::ScriptName("the script condition (objectId: %d, instanceId: %d)", {2, -7}),
         "the script condition (objectId: 2, instanceId: -7)"},
        {rimo::ScriptName("custom:%d:", {INT_MIN}, text), "custom:-2147483648:" + text},
        {rimo::ScriptName("%d:%d:%d:%d:%d", {1, 22, 333, 4444, INT_MAX}), "1:22:333:4444:2147483647"},
        {rimo::ScriptName("%d of 100%% and %s %f", {4}), "4 of 100% and %s %f"},
        {rimo::ScriptName(text), text},
        {rimo::ScriptName(text.c_str()), text},
        // made of a temporary, and kept past it
        {rimo::ScriptName("native plugin " + text + text), "native plugin " + text + text},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name.str(), c.reads);
    // a copy outlives the name it was copied from
    std::vector<rimo::ScriptName> kept;
    for (const auto& c : cases)
        kept.push_back(rimo::ScriptName(c.name));
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].str(), cases[i].reads);
}

// A key is its text: a script stopped under one key refuses that key only, not one whose ints differ, and the
// stop's line names the call as it was made.
TEST_F(ScriptGuardTest, KeysThatDifferOnlyInTheirIntsAreRefusedApart) {
    start();
    const std::string value = "{\"n\": 1}";
    // 1: ran, 0: refused or stopped
    auto run = [&](const rimo::ScriptName& key, const char* script) {
        bool stopped = false;
        const std::string what = std::string(" (") + script + ")";
        const bool ran = rimo::runGuardedScript(
            rimo::ScriptName("the condition %d of plugin %d", {3, 7}, what), key,
            [&](cocos2d::ScriptingCore* host, JSContext*) { return host->evalString(script); }, &stopped);
        EXPECT_NE(ran, stopped) << script;
        return ran;
    };
    EXPECT_FALSE(run(rimo::ScriptName("linkConditionCustom:%d:%d:", {7, 3}, value), "for (;;) spendProcessorMs(1);"));
    EXPECT_EQ(lastStop(), "The script in the condition 3 of plugin 7 (for (;;) spendProcessorMs(1);) " +
                              std::string(kStopped) + "; it does not run again until the next start.");
    const struct {
        rimo::ScriptName key;
        bool runs;
    } cases[] = {
        {rimo::ScriptName("linkConditionCustom:%d:%d:", {7, 4}, value), true},
        {rimo::ScriptName("linkConditionCustom:%d:%d:", {73, 0}, value), true},
        {rimo::ScriptName("linkConditionCustom:%d:%d:", {7, 3}, "{\"n\": 2}"), true},
        {rimo::ScriptName("linkConditionCustom:%d:%d:", {7, 3}, value), false},
        {rimo::ScriptName("linkConditionCustom:%d:3:", {7}, value), false},
        {rimo::ScriptName("linkConditionCustom:7:3:" + value), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.key, "true"), c.runs) << c.key.str();
    EXPECT_EQ(stops(), 1);
}

// What the guard reads of the scripts' memory is what the engine's memory object says: its heap and what its
// things allocated besides, whatever the scripts hold.
TEST_F(ScriptGuardTest, TheScriptsMemoryIsTheEnginesHeapAndWhatItsThingsAllocated) {
    start();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedObject memory(cx, js::gc::NewMemoryInfoObject(cx));
    ASSERT_TRUE(memory);
    const char* holds[] = {
        "var held = null; 0",
        "held = []; for (var i = 0; i < 300000; ++i) held.push({ n: i }); 0",
        "held = 'x'.repeat(40 << 20) + held.length; 0",
        "held = new Uint8Array(48 << 20); held.fill(1); 0",
        "held = new Array(2000000).fill(1.5); 0",
    };
    for (const char* hold : holds) {
        SCOPED_TRACE(hold);
        eval(hold);
        const long long read = rimo::ScriptWatchdog::scriptBytes();
        JS::RootedValue heap(cx);
        JS::RootedValue allocated(cx);
        ASSERT_TRUE(JS_GetProperty(cx, memory, "gcBytes", &heap) && JS_GetProperty(cx, memory, "mallocBytes", &allocated));
        EXPECT_EQ(read, static_cast<long long>(heap.toNumber() + allocated.toNumber()));
    }
    eval("held = null; 0");
}

} // namespace script_guard_test
