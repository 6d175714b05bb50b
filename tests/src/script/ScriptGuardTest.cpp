// Every place where the game's data or a key makes the script engine run code runs under the time limit:
// an endless script at each of them is stopped with one line naming where it ran, stays out until the next
// start, and the game's next frame runs no script into the limit again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/object/ObjectActionLinkData.h"
#include "data/object/ObjectCommandData.h"
#include "data/project/SwitchVariableAssignData.h"
#include "data/project/TileData.h"
#include "menu/DebugManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/Tile.h"
#include "scene/TileMap.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace script_guard_test {

constexpr const char* kStopped = "ran longer than 0.2 s and was stopped";

class ScriptGuardTest : public ScriptPlayFixture {
protected:
    void SetUp() override {
        ScriptPlayFixture::SetUp();
        rimo::ScriptWatchdog::getInstance().setTimeLimit(0.2);
        writeGameFile("plugins/test.js", "for (;;) {}");
        start();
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

constexpr const char* kEndlessAssign = R"j("variableAssignValueType": 3, "assignScript": "(function(){ for (;;) {} })()")j";

TEST_F(ScriptGuardTest, AnEndlessScriptAtEveryEntryIsStoppedOnceAndStaysOut) {
    struct Case {
        const char* where; // in the stop's line
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"The script in the Execute Script command (objectId: 2,",
         [&] {
             inject(R"j({"commandType": 50, "scriptEvaluate": {"script": "for (;;) {}"}})j");
             play.step(1);
         }},
        {"The script in the script condition (objectId: 2,",
         [&] { checkCondition(24, "script", R"j({"script": "(function(){ for (;;) {} })()"})j"); }},
        {"The script in the plugin condition (pluginId: 7, index: 3,",
         [&] {
             eval("Rimo.plugins.getById = function (id) { return id === 7 ? { execLinkCondition: function () { "
                  "for (;;) {} } } : null; }");
             checkCondition(1703, "custom", R"j({"customId": 1, "valueJson": "{}"})j");
         }},
        {"The script in the plugin command (command: 1802,",
         [&] {
             eval("Rimo.plugins.execActionCommand = function () { for (;;) {} }");
             inject(R"j({"commandType": 1802, "custom": {"customId": 1, "valueJson": "{}"}})j");
             play.step(1);
         }},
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
             eval("Object.defineProperty(Rimo.plugins, 'updatePlugins', { get: function () { for (;;) {} } })");
             play.step(1);
         }},
        // last: the restart makes Rimo afresh
        {"The script in the teardown of Rimo (Rimo.toString)",
         [&] {
             eval("Rimo.toString = function () { for (;;) {} }");
             GameManager::getInstance()->restartProjectData();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const int before = stops();
        c.run();
        EXPECT_EQ(stops(), before + 1);
        EXPECT_EQ(lastStop().rfind(c.where, 0), 0u) << lastStop();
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

TEST_F(ScriptGuardTest, AStoppedScriptStaysOutUntilTheNextStart) {
    // A condition asked every frame: stopped once, refused afterwards.
    for (int i = 0; i < 3; ++i) {
        checkCondition(24, "script", R"j({"script": "(function(){ for (;;) {} })()"})j");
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
    checkCondition(24, "script", R"j({"script": "(function(){ for (;;) {} })()"})j");
    EXPECT_EQ(stops(), 2);
}

} // namespace script_guard_test
