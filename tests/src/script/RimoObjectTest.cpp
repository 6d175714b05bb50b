// The global script object Rimo in the running sample game: its members, the natives on it with good and
// bad arguments, switches and variables shared with the game, the error reporter, and a fresh Rimo at
// every project start.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "data/object/PlayData.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "script/RimoObject.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace {

class RimoObjectTest : public ScriptPlayFixture {
protected:
    static rimo::data::PlayData* playData() { return GameManager::getInstance()->getPlayData(); }
    // Makes the copy count its runs of "plugins/prepare.js" and "plugins/init.js" and its plugin loads; the
    // returned expression reads the three counts.
    std::string countScriptRuns() {
        writeGameFile("plugins/prepare.js",
                      "var prepareRuns = (typeof prepareRuns === 'number' ? prepareRuns : 0) + 1;");
        writeGameFile("plugins/init.js",
                      TempFolder::read(gameFile("plugins/init.js")) +
                          "\nvar initRuns = (typeof initRuns === 'number' ? initRuns : 0) + 1;\n"
                          "var pluginLoads = typeof pluginLoads === 'number' ? pluginLoads : 0;\n"
                          "(function (reload) { Rimo.plugins.reload = function () { ++pluginLoads;"
                          " return reload.apply(this, arguments); }; })(Rimo.plugins.reload);\n");
        return "[prepareRuns, initRuns, pluginLoads].join()";
    }
};

TEST_F(RimoObjectTest, MembersAndTheirKinds) {
    GameManager::getInstance()->setAppName(cocos2d::__String::create("Player"));
    GameManager::getInstance()->setAppVersion(cocos2d::__String::create("1.2.3"));
    start();
    EXPECT_EQ(eval("Rimo.version").asString(), "Player 1.2.3");
    EXPECT_EQ(eval("Object.keys(Rimo).join()").asString(),
              "version,actionCommands,controllers,switches,variables,settings,scenes,objects,images,fonts,texts,"
              "movies,bgms,ses,voices,animations,portals,objectInstances,sceneInstances,plugins");
    EXPECT_EQ(eval("[Rimo.switches.InitId, Rimo.switches.QuitTheGameId, Rimo.variables.PlayerCountId, "
                   "Rimo.variables._4PControllerId, Rimo.variables.MouseYId, Rimo.controllers.MaxControllerId].join()")
                  .asString(),
              "1,12,6,21,23,16");
    // families stay put; their constants are plain properties
    EXPECT_EQ(eval("Rimo.switches = 1; Rimo.variables.FileSlotId = 40; "
                   "typeof Rimo.switches + Rimo.variables.FileSlotId").asString(),
              "object40");
    EXPECT_EQ(eval("Rimo.switches.get.length + Rimo.actionCommands.objectCreate.length").asInt(), 0);
}

TEST_F(RimoObjectTest, LogWritesEveryKindOfValue) {
    start();
    struct Case {
        const char* call;
        const char* line;
        bool throws;
    } cases[] = {
        {"Rimo.log('a', 1, 2.5, true, null, undefined, {})", "a, 1, 2.500000, true, null, undefined, Object", false},
        {"Rimo.log()", "", false},
        {"Rimo.log([1], function () {}, 'b%sc')", "Object, Object, b%sc", false},
        {"Rimo.log('s', Symbol('x'))", "s, Unknown value", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
        const ScriptValue result = attempt(c.call);
        EXPECT_EQ(result.isString() && result.asString() == "TypeError", c.throws);
        ASSERT_FALSE(consoleLines().empty());
        EXPECT_EQ(consoleLines().front(), c.line);
    }
}

TEST_F(RimoObjectTest, NativesTakeTheirArgumentKinds) {
    start();
    const ScriptValue typeError = ScriptValue::string("TypeError");
    struct Case {
        const char* call;
        ScriptValue result;
    } cases[] = {
        // number arguments truncate doubles; integer arguments refuse them
        {"Rimo.switches.get(101.9).switchId", ScriptValue::integer(101)},
        {"Rimo.switches.get('101')", typeError},
        {"Rimo.switches.get()", typeError},
        {"Rimo.switches.get(999)", ScriptValue::null()},
        {"Rimo.switches.getIdByName('Paused')", ScriptValue::integer(101)},
        {"Rimo.switches.getIdByName('paused')", ScriptValue::integer(-1)},
        {"Rimo.switches.getIdByName(101)", typeError},
        {"Rimo.variables.getIdByName('Coins collected')", ScriptValue::integer(104)},
        {"Rimo.switches.get(101).setValue(2.5)", typeError},
        {"Rimo.switches.get(101).setValue(1)", ScriptValue::boolean(true)},
        {"Rimo.switches.get(101).setValue()", typeError},
        {"Rimo.variables.get(101).setValue('7')", typeError},
        {"(function(){ var v = Rimo.variables.get(101); v.variableId = 'x'; return v.getValue(); })()", typeError},
        {"(function(){ var v = Rimo.variables.get(101); v.variableId = 998; return v.getValue(); })()",
         ScriptValue::null()},
        {"Rimo.actionCommands.objectDestroy(3.9)", typeError},
        {"Rimo.actionCommands.objectDestroy(-1)", ScriptValue::undefined()},
        {"Rimo.actionCommands.objectCreate(2, 10, 10)", typeError},
        {"Rimo.actionCommands.objectCreate('2', 10, 10, 0)", typeError},
        {"Rimo.actionCommands.objectCreate(-1, 10, 10, 0)", ScriptValue::integer(-1)},
        {"Rimo.actionCommands.objectCreate(9999, 10, 10, 0)", ScriptValue::integer(-1)},
        {"Rimo.controllers.isConnected(1.5)", typeError},
        {"Rimo.controllers.isConnected(999)", ScriptValue::boolean(false)},
        {"Rimo.controllers.getKeyValue(999, 1)", ScriptValue::number(0.0)},
        {"Rimo.controllers.getOperationKeyPressed(0)", typeError},
        {"Rimo.controllers.getOperationKeyPressed(999, 1)", ScriptValue::boolean(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(attempt(c.call), c.result);
    }
    // An uncaught bad argument stops the script with one console line naming the native.
    rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    EXPECT_FALSE(core->evalString("var reached = 0; Rimo.switches.get('x'); reached = 1;"));
    EXPECT_EQ(eval("reached").asInt(), 0);
    ASSERT_EQ(consoleLines().size(), 1u);
    EXPECT_EQ(consoleLines()[0], "eval:1:TypeError: switches.get: argument 1 must be a number\n");
}

TEST_F(RimoObjectTest, ObjectsMadeAndRemovedByScript) {
    start();
    rimo::Scene* scene = play.scene();
    // the keyboard controller is connected whether or not a device is there
    EXPECT_TRUE(eval("Rimo.controllers.isConnected(0)").asBool());
    const int layers = eval("(function(){ for (var i = 0; i < 100; ++i) "
                            "if (Rimo.actionCommands.objectCreate(2, 10, 10, i) < 0) return i; })()")
                           .asInt();
    ASSERT_GT(layers, 0);
    EXPECT_NE(scene->getSceneLayer(layers), nullptr);
    EXPECT_EQ(scene->getSceneLayer(layers + 1), nullptr);
    const int id = eval("Rimo.actionCommands.objectCreate(2, 300.7, 40, 0)").asInt();
    ASSERT_GT(id, 0);
    rimo::Object* made = play.findObjectByInstance(id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getSceneLayer(), scene->getSceneLayer(1));
    EXPECT_EQ(play.position(made), cocos2d::Vec2(300, 40));
    eval("Rimo.actionCommands.objectDestroy(" + std::to_string(id) + ")");
    play.step(2);
    EXPECT_EQ(play.findObjectByInstance(id), nullptr);
}

TEST_F(RimoObjectTest, SwitchesAndVariablesAreTheGames) {
    start();
    // The sample's plugin, loaded afresh by the start of the chosen scene, meets the new player in the
    // first frame's plugin update, before any coin.
    EXPECT_TRUE(consoleHas("Stage start: player 1, 0 coins so far"));
    // The fault: a second get of a child used to fail on the child defined once already.
    EXPECT_EQ(eval("var a = Rimo.switches.get(101); var b = Rimo.switches.get(102); var c = Rimo.switches.get(101);"
                   "[a.switchId, b.switchId, c.switchId, Rimo.switches.switch === c].join()")
                  .asString(),
              "101,102,101,true");

    eval("Rimo.switches.get(101).setValue(true); Rimo.variables.get(101).setValue(2.5);");
    EXPECT_TRUE(playData()->getCommonSwitchData(101)->getValue());
    EXPECT_EQ(playData()->getCommonVariableData(101)->getValue(), 2.5);
    playData()->getCommonVariableData(102)->setValue(-4);
    EXPECT_EQ(eval("Rimo.variables.get(102).getValue()"), ScriptValue::number(-4));

    // a read-only variable answers true and keeps its value
    playData()->getCommonVariableData(103)->setReadOnly(true);
    EXPECT_TRUE(eval("Rimo.variables.get(103).setValue(9)").asBool());
    EXPECT_EQ(playData()->getCommonVariableData(103)->getValue(), 0.0);

    // The sample's plugin writes the count on the frame the coins change; the player is the same one.
    rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    playData()->getCommonVariableData(101)->setValue(3);
    play.step(1);
    EXPECT_EQ(play.commonVariable(104), 3);
    EXPECT_FALSE(consoleHas("Stage start"));
}

TEST_F(RimoObjectTest, ErrorsBecomeConsoleAndLogLines) {
    start();
    rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    ScriptValue ignored;
    EXPECT_FALSE(core->evalString("\n\nnoSuchFunction();", ignored, "plugins/broken.js"));
    cocos2d::ScriptError withoutFile;
    withoutFile.line = 7;
    withoutFile.message = "Error: x";
    rimo::jsErrorReporter(withoutFile);
    EXPECT_EQ(consoleLines(), (std::vector<std::string>{
                                  "plugins/broken.js:3:ReferenceError: noSuchFunction is not defined\n",
                                  "no filename:7:Error: x\n"}));
    const std::string log = TempFolder::read(dir / "work/action_log.txt");
    EXPECT_NE(log.find("no filename:7:Error: x\n"), std::string::npos);
}

// The project's scripts run once at each start of the project: a chosen scene asked for on a new canvas is
// one start (the canvas's), the soft reset and a start over a running game one more each.
TEST_F(RimoObjectTest, EachStartRunsTheScriptsOnce) {
    const std::string runs = countScriptRuns();
    start();
    EXPECT_EQ(eval(runs).asString(), "1,1,1");
    play.step(1);
    EXPECT_EQ(eval(runs).asString(), "1,1,1");
    GameManager::getInstance()->restartScene();
    play.step(1);
    EXPECT_EQ(eval(runs).asString(), "2,2,2");
    ASSERT_TRUE(play.start(1)) << play.error();
    EXPECT_EQ(eval(runs).asString(), "3,3,3");
    // Through the flow's links, on a canvas of its own.
    ASSERT_TRUE(play.start()) << play.error();
    EXPECT_EQ(eval(runs).asString(), "4,4,4");
    // A stop runs nothing; loading the project again and starting it is one start more.
    GameManager* manager = GameManager::getInstance();
    const std::string project = manager->getProjectFilePath()->getCString();
    manager->stopScene();
    play.step(1);
    EXPECT_EQ(eval(runs).asString(), "4,4,4");
    manager->loadAndStartScene(project, 1);
    play.step(1);
    EXPECT_EQ(eval(runs).asString(), "5,5,5");
    play.step(2);
    EXPECT_EQ(eval(runs).asString(), "5,5,5");
}

// A change of scene, through the loading screen, is no start: the scripts that ran at the start go on.
TEST_F(RimoObjectTest, ASceneChangeThroughTheLoadingScreenKeepsTheScripts) {
    const std::string runs = countScriptRuns();
    start(std::string(), -1); // the title, through the flow's start links
    GameManager* manager = GameManager::getInstance();
    ASSERT_EQ(play.scene()->getSceneData()->getId(), 2);
    EXPECT_EQ(eval(runs).asString(), "1,1,1");
    manager->setLoadingScene(
        rimo::Scene::create(manager->getProjectData()->getSceneData(2), -1, rimo::Scene::kCreateTypeCanvas));
    ASSERT_NE(manager->getLoadingScene(), nullptr);
    // Jump leads from the title to the stage; the preloading is taken to outlast its second.
    play.pressKey(play.frame() + 1, GLFW_KEY_Z);
    play.releaseKey(play.frame() + 2, GLFW_KEY_Z);
    play.step(1);
    manager->setStateLoading(GameManager::kStateLoadingShowScene);
    bool shown = false;
    for (int n = 0; n < 200 && (!play.scene() || play.scene()->getSceneData()->getId() != 1); ++n) {
        play.step(1);
        shown = shown || manager->getLoadingScene()->getParent() != nullptr;
    }
    EXPECT_TRUE(shown);
    ASSERT_NE(play.scene(), nullptr);
    EXPECT_EQ(play.scene()->getSceneData()->getId(), 1);
    play.step(60);
    EXPECT_EQ(eval(runs).asString(), "1,1,1");
}

TEST_F(RimoObjectTest, EachStartMakesRimoAfresh) {
    start();
    eval("Rimo.extra = 1; var oldRimo = Rimo;");
    GameManager::getInstance()->restartScene();
    play.step(1);
    EXPECT_TRUE(eval("Rimo !== oldRimo && Rimo.extra === undefined && typeof Rimo.switches.get === 'function'")
                    .asBool());
    EXPECT_TRUE(consoleHas("Rimo: [object Object]"));

    // an object made by "plugins/prepare.js" keeps its members beside the native ones
    writeGameFile("plugins/prepare.js", "Rimo = { prepared: 'yes' };");
    GameManager::getInstance()->restartScene();
    play.step(1);
    EXPECT_EQ(eval("Rimo.prepared + typeof Rimo.variables").asString(), "yesobject");

    GameManager::getInstance()->stopScene();
    play.step(1);
    EXPECT_TRUE(eval("Rimo === null").asBool());
}

} // namespace
