// Scripts in action programs: the script condition, Execute Script with its keep, hold and end results,
// script values of variable changes, and script errors, which are one line in the action log.
#include <fstream>
#include <sstream>

#include "../../app/TempFolder.h"
#include "../../scene/SceneFixture.h"
#include "action/ObjectAction.h"
#include "app/ActionLog.h"
#include "data/JsonReader.h"
#include "script/ScriptingCore.h"

namespace object_action_script_test {

// Runs the action-programs project with a live script engine and tests Guard's action in two ways.
// Most tests build a condition or command record from JSON and pass it straight to the action,
// then look at the result, a variable or the text of the action log. The last test lets the
// project's own programs run frame by frame. Scripts, engine and game share one core, so it must
// be running before the game starts and must outlast it.
class ObjectActionScript : public SceneFixture {
protected:
    // The order matters: starting the game already runs the first frames, whose commands include
    // scripts, so the engine is set and started between load and start. A failed assertion here
    // keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        play = std::make_unique<rimo::test::PlayHarness>(folder.path());
        ASSERT_TRUE(play->load(fixture("action-programs"), 1)) << play->error();
        core = cocos2d::ScriptingCore::getInstance();
        cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(core);
        ASSERT_TRUE(core->start());
        // Silences the reporter. The error lines the tests look for reach the action log without
        // it.
        core->setErrorReporter([](const cocos2d::ScriptError&) {});
        ASSERT_TRUE(play->start()) << play->error();
        guard = play->findObject("Guard");
        ASSERT_NE(guard, nullptr);
        // Taken once and not refreshed. A test in which Guard changes its action has to fetch the
        // pointer again.
        action = guard->getCurrentObjectAction();
    }
    // The game goes first, while the engine is still set. It can't be left to the base class
    // either: folder belongs to this class and is destroyed before the inherited play, which was
    // given its path.
    void TearDown() override {
        play.reset();
        cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
    }

    // Gives null when the JSON makes a record of another class than T, for instance through a
    // wrong type code. Use the record before the next step, as a frame's autorelease pool may free
    // it.
    template <class T> T* record(const std::string& json) {
        rimo::data::JsonDocument doc;
        EXPECT_TRUE(rimo::data::JsonReader::parse(json, doc));
        return dynamic_cast<T*>(T::create(doc));
    }
    rimo::data::ObjectActionLinkConditionScriptData* scriptCondition(const std::string& script) {
        return record<rimo::data::ObjectActionLinkConditionScriptData>(
            R"({"id": 1, "type": 24, "ignored": false, "condAnd": false, "notFlag": false, "script": {"script": )" +
            quote(script) + "}}");
    }
    // The id 4 is what the script sees as commandId, and some expected results are worked out from
    // it.
    rimo::data::ObjectCommandScriptEvaluate* scriptCommand(const std::string& script) {
        return record<rimo::data::ObjectCommandScriptEvaluate>(
            R"({"id": 4, "commandType": 50, "ignored": false, "instanceConfigurable": false, "scriptEvaluate": {"script": )" +
            quote(script) + "}}");
    }
    // Escapes just quotes and backslashes, so a script with a line break or another control
    // character would make invalid JSON. Bytes of UTF-8 text pass unchanged.
    static std::string quote(const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }
    // Reads the whole file anew at each call, so a copy taken earlier doesn't grow. A file that
    // doesn't exist yet gives an empty text.
    std::string actionLog() {
        std::ifstream in(folder / "action_log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder{"action-script"};
    cocos2d::ScriptingCore* core = nullptr;
    rimo::Object* guard = nullptr;
    rimo::ObjectAction* action = nullptr;
};

} // namespace object_action_script_test
using namespace object_action_script_test;

// The rule isn't JavaScript's own truthiness. A number loses its fraction first, so 0.7 becomes 0
// and fails while -2.5 becomes -2 and holds, and a string such as 'yes' fails.
TEST_F(ObjectActionScript, ScriptConditionsHoldOnTrueAndNonZeroNumbers) {
    ASSERT_NE(action, nullptr);
    struct Case {
        std::string script;
        bool expected;
    };
    // A trailing // would swallow anything put behind the script on the same line, so those rows
    // check that the expression still ends properly. The accented rows check decoding: the
    // three-letter word takes five bytes in UTF-8, and its length must be 3.
    const Case cases[] = {
        {"true", true},   {"false", false}, {"1", true},           {"0.7", false}, {"-2.5", true},
        {"'yes'", false}, {"", false},      {"objectId === 4", true}, {"typeof instanceId === 'number'", true},
        // the script's text is the expression as it is, whatever it ends with
        {"true // a comment to the end of the line", true}, {"/* first */ 1 /* last */", true},
        {"0 //", false}, {"'\u00e9t\u00e9 \u65e5' === '\\u00e9t\\u00e9 \\u65e5'", true},
        {"'\u00e9t\u00e9'.length === 3 && instanceId === " + std::to_string(guard->getInstanceId()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(action->checkLinkConditionScript(scriptCondition(c.script)), c.expected);
    }
}

// Without a script engine (one that could not be started, which the start says once) a script condition or command
// does not hold or run, and says nothing more, however often it is asked.
TEST_F(ObjectActionScript, WithoutAScriptEngineAScriptSaysNothingMore) {
    ASSERT_NE(action, nullptr);
    // Only what is written after this point counts, since the start may have logged lines of its
    // own.
    const size_t before = actionLog().size();
    core->cleanup();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(action->checkLinkConditionScript(scriptCondition("true")));
        // With a running engine this script would answer 1 and the condition above would hold, so
        // 0 and false show that neither was run.
        EXPECT_EQ(action->execActionScriptEvaluate(scriptCommand("return 1;")), 0);
    }
    EXPECT_EQ(actionLog().substr(before), "");
    // Brings the core back so that TearDown takes the game down with a running engine, as in the
    // other tests.
    ASSERT_TRUE(core->start());
}

TEST_F(ObjectActionScript, AScriptErrorIsOneLineInTheActionLogAndTheScriptIsNeverAFormat) {
    ASSERT_NE(action, nullptr);
    // A script with format directives: they reach the log as they are.
    EXPECT_FALSE(action->checkLinkConditionScript(scriptCondition("undefinedName %s %n %d")));
    // A script that throws gives 0, the same as one that returns no number, so the command neither
    // keeps, holds nor ends anything.
    EXPECT_EQ(action->execActionScriptEvaluate(scriptCommand("throw new Error('x %s');")), 0);
    const std::string log = actionLog();
    // The directives must appear letter for letter. Used as a format, the text would make the
    // logger look for arguments that were never passed.
    EXPECT_NE(log.find("Runtime error in linkConditionScript(objectId: 4, instanceId: " +
                       std::to_string(guard->getInstanceId()) + ", script: undefinedName %s %n %d)."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Runtime error in scriptEvaluate(objectId: 4"), std::string::npos) << log;
    EXPECT_NE(log.find("script: throw new Error('x %s');)."), std::string::npos) << log;
    // The game goes on.
    play->step(2);
    EXPECT_EQ(play->currentAction(guard), 1);
}

// Result 1 keeps the command, 2 keeps it and holds the loop, 3 ends the loop, and other numbers
// set no flag. The fraction is dropped, so 2.9 acts as 2. The last row gives 1 * 10 + 4 = 14,
// which is returned as it is.
TEST_F(ObjectActionScript, ExecuteScriptResultsKeepHoldOrEndTheCommandLoop) {
    ASSERT_NE(action, nullptr);
    struct Case {
        const char* script;
        int result;
        bool keep, hold, end;
    };
    const Case cases[] = {
        {"return 1;", 1, true, false, false},  {"return 2.9;", 2, true, true, false},
        {"return 3;", 3, false, false, true},  {"return 'x';", 0, false, false, false},
        {"return actionId * 10 + commandId;", 14, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        rimo::data::ObjectCommandScriptEvaluate* command = scriptCommand(c.script);
        EXPECT_EQ(action->execActionScriptEvaluate(command), c.result);
        // The script runs a second time here, so the scripts in the table must give the same
        // answer on each run.
        const rimo::ObjectAction::CommandOutcome outcome = action->execCommand(command);
        EXPECT_EQ(outcome.keep, c.keep);
        EXPECT_EQ(outcome.hold, c.hold);
        EXPECT_EQ(outcome.end, c.end);
    }
}

TEST_F(ObjectActionScript, AScriptValueIsStoredWhateverTheOperator) {
    ASSERT_NE(action, nullptr);
    // The script gives 2 + 40 = 42 from the command's own id, and that number is stored although
    // the operator is 3.
    auto* change = record<rimo::data::ObjectCommandSwitchVariableChangeData>(
        R"({"id": 2, "commandType": 31, "ignored": false, "instanceConfigurable": false, "switchVariableChange":
            {"swtch": false, "variableObjectId": -2, "variableId": 2000, "variableQualifierId": -1,
             "variableAssignOperator": 3, "variableAssignValueType": 3, "assignScript": "commandId + 40"}})");
    ASSERT_NE(change, nullptr);
    action->execActionSwitchVariableChange(change);
    EXPECT_EQ(play->objectVariable(guard, 2000), 42);
    auto* failing = record<rimo::data::ObjectCommandSwitchVariableChangeData>(
        R"({"id": 2, "commandType": 31, "ignored": false, "instanceConfigurable": false, "switchVariableChange":
            {"swtch": false, "variableObjectId": -2, "variableId": 2000, "variableQualifierId": -1,
             "variableAssignOperator": 0, "variableAssignValueType": 3, "assignScript": "nope("}})");
    action->execActionSwitchVariableChange(failing);
    // A failed script overwrites the 42 with NaN instead of leaving the old value. NaN is not
    // equal even to itself, hence isnan.
    EXPECT_TRUE(std::isnan(play->objectVariable(guard, 2000)));
    EXPECT_NE(actionLog().find("Runtime error in switchVariableChange(objectId: 4"), std::string::npos);
}

TEST_F(ObjectActionScript, AKeptCommandRunsFirstEachFrameAndAHeldOneStopsTheRestAndTheLinks) {
    rimo::Object* keeper = play->findObject("Keeper");
    rimo::Object* holder = play->findObject("Holder");
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(holder, nullptr);
    // The scene's first two frames ran when it started (the project start's own step and frame 1): the
    // keeper's script kept itself, the +1 behind it ran once.
    EXPECT_EQ(play->objectVariable(keeper, 2000), 1);
    // With the two frames of the start this makes seven, the number the holder's count is compared
    // with below.
    play->step(5);
    cocos2d::ScriptValue kept;
    ASSERT_TRUE(core->evalString("globalThis.kept", kept));
    // Kept in frames 1 and 2, consumed in frame 3 (its third run answers 0).
    EXPECT_EQ(kept.asInt(), 3);
    // Still 1 after seven frames: while the script was kept, the commands behind it were not run
    // again.
    EXPECT_EQ(play->objectVariable(keeper, 2000), 1);
    EXPECT_EQ(keeper->getCurrentObjectAction()->getObjCommandList()->count(), 0);

    // The holder's script runs once per frame; the +1 never runs and its immediate link is never taken.
    cocos2d::ScriptValue held;
    ASSERT_TRUE(core->evalString("globalThis.held", held));
    // Once in each of the seven frames, with no end, because its result holds every time.
    EXPECT_EQ(held.asInt(), 7);
    EXPECT_EQ(play->objectVariable(holder, 2000), 0);
    EXPECT_EQ(play->currentAction(holder), 1);
}
