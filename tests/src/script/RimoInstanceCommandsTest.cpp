// The "execCommand..." natives in the running sample game: a command run by script from inside the
// walker's command loop ("Execute Script") gives, frame by frame, the same game as the same command run
// from the action program; the result codes the loop sees; parameter objects and their defaults.
#include <gtest/gtest.h>

#include <cstdio>

#include "action/ObjectAction.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/PlayObjectData.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace {

class RimoInstanceCommandsTest : public ScriptPlayFixture {
protected:
    void SetUp() override {
        ScriptPlayFixture::SetUp();
        start();
    }

    // A fresh game: the common variables start again too.
    void restart() {
        ASSERT_TRUE(play.load(gameFile("data/project.json"))) << play.error();
        ASSERT_TRUE(play.start(1)) << play.error();
    }

    rimo::Object* walker() { return play.findObject(2); }

    // Puts a command, given as a project-file element, at the front of the walker's command list: it runs
    // in the walker's next update.
    void inject(const std::string& element) {
        rimo::data::JsonDocument document;
        ASSERT_TRUE(rimo::data::JsonReader::parse(element, document, nullptr)) << element;
        rimo::data::ObjectCommandData* command = rimo::data::ObjectCommandData::create(document);
        ASSERT_NE(command, nullptr) << element;
        ASSERT_NE(walker(), nullptr);
        rimo::ObjectAction* action = walker()->getCurrentObjectAction();
        ASSERT_NE(action, nullptr);
        action->getObjCommandList()->insertObject(command, 0);
    }
    // The same, as an "Execute Script" command whose script returns what the native gives.
    void injectScript(const std::string& body) {
        std::string quoted;
        for (char c : body) quoted += c == '"' ? std::string("\\\"") : c == '\n' ? std::string(" ") : std::string(1, c);
        inject(R"({"commandType": 50, "scriptEvaluate": {"script": ")" + quoted + "\"}}");
    }

    // What a frame shows: every object's place and own state, the layers, the common switches and variables.
    std::string snapshot() {
        std::string text;
        char line[160];
        for (rimo::Object* object : play.objects()) {
            const cocos2d::Vec2 at = play.position(object);
            std::snprintf(line, sizeof line, "%d:%d (%.2f,%.2f) a%d d%d hp%g|", object->getInstanceId(),
                          static_cast<int>(object->getObjectData()->getId()), at.x, at.y, play.currentAction(object),
                          play.objectSwitch(object, rimo::data::DisabledId),
                          play.objectVariable(object, rimo::data::HPId));
            text += line;
        }
        for (int layer = 1; layer <= 2; ++layer) {
            rimo::SceneLayer* sceneLayer = play.scene()->getSceneLayer(layer);
            if (sceneLayer) text += "L" + std::to_string(sceneLayer->getIsVisible()) + std::to_string(sceneLayer->getActiveFlg());
        }
        for (int id = 101; id <= 104; ++id) text += " v" + std::to_string(play.commonVariable(id));
        text += play.commonSwitch(101) ? " s1" : " s0";
        return text;
    }
    std::vector<std::string> run(int frames) {
        std::vector<std::string> shots;
        for (int i = 0; i < frames; ++i) {
            play.step(1);
            shots.push_back(snapshot());
        }
        return shots;
    }

    ScriptValue attempt(const std::string& expression) {
        return eval("(function(){ try { return (" + expression +
                    "); } catch (e) { return e instanceof TypeError ? 'TypeError' : 'other: ' + e; } })()");
    }
};

TEST_F(RimoInstanceCommandsTest, ScriptRunsCommandsAsTheActionProgramDoes) {
    struct Case {
        int code;
        const char* key;      // the record's member in a project file
        const char* native;   // after "execCommand"
        const char* parameters;
        bool visible;         // the game shows what the command did
    } cases[] = {
        {4, "objectMove", "ObjectMove",
         R"({"moveType": 0, "angle": 90, "moveDistance": 64, "centerObjectId": -1, "centerQualifierId": -1,
             "useObjectParameter": true, "changeMoveSpeed": 100, "moveDuration300": 150, "targettingType": 1,
             "targetObjectGroup": -1, "targetObjectId": -2, "targetQualifierId": -1, "dispWhileMoving": true})",
         true},
        {2, "objectCreate", "ObjectCreate",
         R"({"objectId": 5, "connectId": -1, "adjustX": 16, "adjustY": -8, "probability": 100})", true},
        {10, nullptr, "Disappear", nullptr, true},
        {12, nullptr, "Disable", nullptr, true},
        {31, "switchVariableChange", "SwitchVariableChange",
         R"({"swtch": false, "variableObjectId": 0, "variableQualifierId": -1, "variableId": 102,
             "variableAssignOperator": 0, "variableAssignValueType": 0, "assignValue": 7, "switchQualifierId": -1,
             "switchObjectId": -1, "switchId": -1, "assignVariableObjectId": -1, "assignVariableQualifierId": -1,
             "assignVariableId": -1, "randomMax": 100})",
         true},
        {31, "switchVariableChange", "SwitchVariableChange",
         R"({"swtch": true, "switchObjectId": 0, "switchQualifierId": -1, "switchId": 101, "switchValue": 0,
             "variableQualifierId": -1, "variableObjectId": -1, "variableId": -1, "assignVariableObjectId": -1,
             "assignVariableQualifierId": -1, "assignVariableId": -1, "randomMax": 100})",
         true},
        {46, "layerHide", "LayerHide", R"({"layerIndex": 1, "exceptFlag": false})", true},
        {48, "layerDisable", "LayerDisable", R"({"layerIndex": 0, "exceptFlag": true})", true},
        {40, "actionExec", "ActionExec", R"({"objectId": -2, "qualifierId": -1, "actionId": 2})", true},
        // not drawn by this build's headless game: both ways must still agree and keep the game going
        {26, "messageShow", "MessageShow",
         R"({"textFlag": true, "textId": 1, "variableObjectId": -1, "variableQualifierId": -1, "variableId": -1,
             "fontId": -1, "duration300": 300, "colorA": 255, "colorR": 255, "colorG": 255, "colorB": 255,
             "windowWidth": 256, "windowHeight": 256, "imageId": -1, "connectId": -1, "topBottomMargin": 10,
             "leftRightMargin": 10, "keyId": -1})",
         false},
        {25, "soundPlay", "SoundPlay",
         R"({"soundType": 0, "seId": 1, "voiceId": -1, "bgmId": -1, "duration300": 300, "volume": 100})", false},
    };
    restart();
    const std::vector<std::string> untouched = run(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.native);
        const std::string parameters = c.parameters ? c.parameters : "";
        restart();
        inject("{\"commandType\": " + std::to_string(c.code) +
               (c.key ? ", \"" + std::string(c.key) + "\": " + parameters : std::string()) + "}");
        const std::vector<std::string> byProgram = run(30);
        restart();
        injectScript("return Rimo.objectInstances.get(instanceId).execCommand" + std::string(c.native) + "(" +
                     parameters + ");");
        const std::vector<std::string> byScript = run(30);
        for (size_t frame = 0; frame < byProgram.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame + 1));
            ASSERT_EQ(byScript[frame], byProgram[frame]);
        }
        if (c.visible) {
            EXPECT_NE(byProgram, untouched);
        }
    }
}

TEST_F(RimoInstanceCommandsTest, ResultCodesAsTheLoopSeesThem) {
    eval("var walker = Rimo.objectInstances.get(" + std::to_string(walker()->getInstanceId()) + ");");
    struct Case {
        const char* call;
        ScriptValue result;
    } cases[] = {
        // an action switch of the instance itself ends the list; of another object it does not
        {"walker.execCommandActionExec({objectId: -2, actionId: 2})", ScriptValue::integer(3)},
        {"walker.execCommandActionExec({objectId: 3, actionId: 1})", ScriptValue::integer(0)},
        // a lock that would stay in an action's list still answers 0
        {"walker.execCommandObjectLock({lockObjectOnScreen: true})", ScriptValue::integer(0)},
        // a push goes on until it is told to act once
        {"walker.execCommandObjectPushPull({})", ScriptValue::integer(1)},
        {"walker.execCommandObjectPushPull({oneTimeEffect: true})", ScriptValue::integer(0)},
        {"walker.execCommandSwitchVariableReset({})", ScriptValue::integer(0)},
        {"walker.execCommandSwitchVariableReset([{swtch: false, objectId: 0, itemId: 102}, 5])", ScriptValue::integer(0)},
        {"walker.execCommandSoundStop({})", ScriptValue::integer(0)},
        {"walker.execCommandSceneEffect({layerIndex: 0})", ScriptValue::integer(0)},
        {"walker.execCommandDFileLoad({})", ScriptValue::integer(0)},
        {"walker.execCommandIgnored", ScriptValue::undefined()},
        // a parameter object is required where the command takes one, but not where it takes none
        {"walker.execCommandTemplateMove()", ScriptValue::string("TypeError")},
        {"walker.execCommandSoundStop(1)", ScriptValue::string("TypeError")},
        {"walker.execCommandSceneShake('x')", ScriptValue::string("TypeError")},
        {"walker.execCommandDisable(1, 2, 3)", ScriptValue::integer(0)},
        {"walker.execCommandObjectMove.call({id: 'x', objectId: 2}, {})", ScriptValue::string("TypeError")},
        {"walker.execCommandObjectMove.call({id: 99999, objectId: 2}, {})", ScriptValue::null()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(attempt(c.call), c.result);
    }

    // A reset resets each listed item; a getter that throws stops the native with its own error.
    play.step(1);
    GameManager::getInstance()->getPlayData()->getCommonVariableData(102)->setValue(9);
    // back to its initial value
    EXPECT_EQ(attempt("walker.execCommandSwitchVariableReset([{swtch: false, objectId: 0, itemId: 102}])"),
              ScriptValue::integer(0));
    EXPECT_EQ(play.commonVariable(102), 3);
    EXPECT_EQ(eval("(function(){ try { walker.execCommandObjectMove({ get angle() { throw 'mine'; } }); } "
                   "catch (e) { return e; } })()"),
              ScriptValue::string("mine"));
}

TEST_F(RimoInstanceCommandsTest, ExecuteScriptPassesTheResultToTheLoop) {
    // 1 from the native keeps the script command: it runs again every frame while the push goes on
    struct Case {
        const char* parameters;
        double runs;
    } cases[] = {{"{}", 3}, {"{oneTimeEffect: true}", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        restart();
        injectScript(std::string("var v = Rimo.variables.get(103); v.setValue(v.getValue() + 1); "
                                 "return Rimo.objectInstances.get(instanceId).execCommandObjectPushPull(") +
                     c.parameters + ");");
        GameManager::getInstance()->getPlayData()->getCommonVariableData(103)->setValue(0);
        play.step(3);
        EXPECT_EQ(play.commonVariable(103), c.runs);
    }

    // 3 from the native: nothing after the script command runs in this update
    restart();
    const int id = walker()->getInstanceId();
    inject(R"({"commandType": 31, "switchVariableChange": {"swtch": false, "variableObjectId": 0,
               "variableQualifierId": -1, "variableId": 102, "assignValue": 5}})");
    injectScript("return Rimo.objectInstances.get(instanceId).execCommandActionExec({objectId: -2, actionId: 2});");
    play.step(1);
    EXPECT_EQ(play.currentAction(play.findObjectByInstance(id)), 2);
    EXPECT_EQ(play.commonVariable(102), 3);
}

} // namespace
