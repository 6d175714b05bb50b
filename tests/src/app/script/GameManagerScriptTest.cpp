// Starting and stopping a project runs the game's "plugins/prepare.js" and "plugins/init.js" and removes
// the global script object Rimo again.
#include <gtest/gtest.h>

#include <filesystem>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/AppDelegate.h"
#include "data/JsonReader.h"
#include "menu/DebugManager.h"
#include "script/ScriptNatives.h"
#include "script/ScriptingCore.h"
#include "src/app/GameManagerFixture.h"

namespace {

class GameManagerScriptTest : public GameManagerFixture {
protected:
    void SetUp() override {
        GameManagerFixture::SetUp();
        core = cocos2d::ScriptingCore::getInstance();
        cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(core);
        ASSERT_TRUE(core->start());
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
        // The sample without its plugin: these tests bring their own scripts.
        rimo::data::JsonDocument project;
        ASSERT_TRUE(rimo::data::JsonReader::parse(TempFolder::read(sampleProject()), project, nullptr));
        project["pluginList"].SetArray();
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        project.Accept(writer);
        TempFolder::write(projectFile(), text.GetString());
        AppDelegate::setSearchPaths(projectFile());
    }
    // The game manager's teardown also removes the script engine.

    std::string projectFile() { return dir / "game/data/project.json"; }
    cocos2d::ScriptValue eval(const char* source) {
        cocos2d::ScriptValue result;
        EXPECT_TRUE(core->evalString(source, result)) << source;
        return result;
    }

    // Script errors go to the console once Rimo is made.
    static std::vector<std::string> consoleLines() {
        std::vector<std::string> lines;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(rimo::DebugManager::getInstance()->getExecuteLogWindow()->getLines(), item)
            {
                const std::string line = static_cast<cocos2d::__String*>(item)->getCString();
                lines.push_back(line.substr(line.find(' ') + 1));
            }
        return lines;
    }

    cocos2d::ScriptingCore* core = nullptr;
};

TEST_F(GameManagerScriptTest, StartRunsThePluginScriptsAndStopRemovesRimo) {
    TempFolder::write(dir / "game/plugins/prepare.js",
                      "var prepared = (typeof prepared === 'number' ? prepared : 0) + 1;");
    TempFolder::write(dir / "game/plugins/init.js",
                      "var logged = ''; var Rimo = { log: function (text) { logged = text; } };"
                      "var initialised = prepared;");
    GameManager* manager = GameManager::getInstance();
    ASSERT_TRUE(manager->loadJsonFile(projectFile()));
    manager->startScene(-1); // the sample's first scene
    step();
    EXPECT_EQ(eval("prepared").asInt(), 1);
    EXPECT_EQ(eval("initialised").asInt(), 1); // init.js runs after prepare.js

    manager->stopScene();
    step();
    EXPECT_TRUE(eval("Rimo === null").asBool());
    EXPECT_EQ(eval("logged").asString(), "Rimo: [object Object]");
    EXPECT_TRUE(consoleLines().empty());
}

TEST_F(GameManagerScriptTest, FailingInitScriptIsReportedAndTheStartGoesOn) {
    TempFolder::write(dir / "game/plugins/init.js", "var before = 1; throw new Error('broken plugin');");
    GameManager* manager = GameManager::getInstance();
    ASSERT_TRUE(manager->loadJsonFile(projectFile()));
    manager->startScene(1);
    step();
    EXPECT_EQ(eval("before").asInt(), 1);
    EXPECT_EQ(actionLogLines().back(), "Runtime error in plugins/init.js");

    // a game without plugins starts without any script error (the old Rimo is logged as it goes)
    std::filesystem::remove_all(dir / "game/plugins");
    rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    manager->startScene(1);
    step();
    EXPECT_EQ(consoleLines(), std::vector<std::string>{"Rimo: [object Object]"});
    EXPECT_EQ(manager->getSceneRequest(), GameManager::kSceneRequestNone);
}

} // namespace
