// The "is..." natives in the running sample game: each answers, frame after frame and for each instance, what
// the instance's action answers for a link holding that one condition; the answers without a parameter
// object, and the failures.
#include <gtest/gtest.h>

#include <map>

#include "action/ObjectAction.h"
#include "data/object/ObjectActionLinkData.h"
#include "data/object/PlayObjectData.h"
#include "object/Object.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace {

// Both tests work on a game that is already running. The first asks each question twice, once
// through link and the action's checkLinkCondition and once through the script native, and
// compares the two answers. The second has no link to compare with and checks fixed answers
// through attempt.
class RimoInstanceConditionsTest : public ScriptPlayFixture {
protected:
    void SetUp() override {
        ScriptPlayFixture::SetUp();
        start();
    }
    // Turns a throw into a value, so that failures can stand in the same result tables as ordinary
    // answers. A TypeError comes back as the string 'TypeError', and anything else thrown as
    // 'other: ' and its text. The argument is put inside "return (...)", so it has to be a single
    // expression, not a statement.
    ScriptValue attempt(const std::string& expression) {
        return eval("(function(){ try { return (" + expression +
                    "); } catch (e) { return e instanceof TypeError ? 'TypeError' : 'other: ' + e; } })()");
    }
    // A link of the object's current action holding one condition, given as a project-file element.
    static rimo::data::ObjectActionLinkData* link(rimo::Object* object, int type, const char* key,
                                                  const std::string& parameters) {
        // The current action is written as both ends of the pair: an object in action 2 gets
        // "actionIdPair": [2, 2].
        const int action = rimo::test::PlayHarness::currentAction(object);
        // The one condition takes its parameters as a member named by key. With the key hpZero the
        // text ends in "notFlag": false, "hpZero": {"objectId": -2}}]}; with a null key no member
        // is added and parameters is not used.
        const std::string json =
            R"({"id": 9, "actionIdPair": [)" + std::to_string(action) + ", " + std::to_string(action) +
            R"(], "priority": 0, "changeConditionType": 0, "noInput": false, "useInput": false,
               "inputConditionList": [], "linkConditionList": [{"id": 1, "type": )" +
            std::to_string(type) + R"(, "ignored": false, "condAnd": false, "notFlag": false)" +
            (key ? std::string(", \"") + key + "\": " + parameters : std::string()) + "}]}";
        rimo::data::JsonDocument doc;
        // An ASSERT cannot stand here because the function returns a value, so a parse failure is
        // recorded and the code goes on to create.
        EXPECT_TRUE(rimo::data::JsonReader::parse(json, doc)) << json;
        return rimo::data::ObjectActionLinkData::create(doc);
    }
};

TEST_F(RimoInstanceConditionsTest, ConditionsAnswerAsLinksDo) {
    struct Case {
        const char* native;
        // Goes into the link's JSON as the condition's type, and has to name the same condition as
        // the native beside it.
        int type;
        const char* key;
        // One text serves both sides: it is the member's JSON value in the link and the object
        // literal passed to the native. Where key is null, only the native receives it.
        const char* parameters;
    } cases[] = {
        {"isWallTouched", 0, "wallTouched", R"({"wallBit": 256})"},
        {"isWallTouched", 0, "wallTouched", R"({"wallBit": 990})"},
        {"isWallAhead", 2, "wallAhead", R"({"wallBit": 990})"},
        {"isObjectWallTouched", 4, "objectWallTouched", R"({"wallBit": 990, "objectGroup": -1, "objectId": -1})"},
        {"isAttackAreaTouched", 5, "attackAreaTouched",
         R"({"wallBit": 990, "objectGroup": -1, "objectId": -1, "attributePresetId": 1, "attributeEqual": true})"},
        {"isAttackAreaNear", 6, "attackAreaNear",
         R"({"objectDirection": false, "directionBit": 990, "distance": 600, "objectGroup": -1, "objectId": -1,
             "attributePresetId": 1, "attributeEqual": true})"},
        {"isObjectNear", 7, "objectNear",
         R"({"objectDirection": false, "directionBit": 990, "distance": 400, "objectGroup": -1, "objectId": -1})"},
        {"isObjectFacingEachOther", 8, "objectFacingEachOther", R"({"objectGroup": -1, "objectId": -1})"},
        {"isObjectFacing", 9, "objectFacing", R"({"objectGroup": -1, "objectId": -1})"},
        {"isObjectFound", 10, "objectFound", R"({"viewportId": -1, "objectGroup": -1, "objectId": -1})"},
        {"isObjectFacingDirection", 11, "objectFacingDirection",
         R"({"objectDirection": false, "directionBit": 990, "objectGroup": -1, "objectId": -1})"},
        {"isHpZero", 12, "hpZero", R"({"objectId": -2})"},
        {"isCameraOutOfRange", 13, "cameraOutOfRange", R"({"objectId": -2, "distanceFlag": true, "distance": 64})"},
        {"isLocked", 14, "locked", R"({"lockingObjectId": -1, "lockedObjectGroup": -1, "lockedObjectId": -1})"},
        {"isProbability", 15, "probability", R"({"probability": 100})"},
        {"isSwitchVariableChanged", 17, "switchVariableChanged",
         R"({"swtch": false, "variableObjectId": 0, "variableQualifierId": -1, "variableId": 102,
             "compareVariableOperator": 2, "compareValue": 3, "switchObjectId": -1, "switchQualifierId": -1,
             "switchId": -1, "compareVariableObjectId": -1, "compareVariableQualifierId": -1,
             "compareVariableId": -1})"},
        {"isAnimationFinished", 18, nullptr, "{}"},
        {"isJumpTop", 19, nullptr, "{}"},
        {"isObjectActionChanged", 20, "objectActionChanged", R"({"objectId": -1, "actionId": -1})"},
        {"isSlopeTouched", 21, "slopeTouched", R"({"directionType": 0, "downwardType": 0})"},
        {"isBuriedInWall", 22, "buriedInWall", R"({"objectId": -2})"},
        {"isObjectHit", 25, "objectHit", R"({"wallBit": 990, "objectGroup": -1, "objectId": -1})"},
    };
    // 21 natives, the wall one twice
    static_assert(sizeof(cases) / sizeof(cases[0]) == 22);
    // Counts true answers by native name, so both isWallTouched rows add to one count.
    std::map<std::string, int> trues;
    for (int frame = 0; frame < 40; ++frame) {
        play.step(1);
        for (rimo::Object* object : play.objects()) {
            // Both link and the check below go through the current action, so an object without
            // one cannot be compared.
            if (!object->getCurrentObjectAction()) continue;
            const std::string handle = "Rimo.objectInstances.get(" + std::to_string(object->getInstanceId()) + ")";
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.native) + " " + c.parameters + " on " + std::to_string(object->getInstanceId()) +
                             " frame " + std::to_string(frame + 1));
                // Link and native are asked with no step between them, so both answer for the same
                // frame.
                const int byLink = object->getCurrentObjectAction()->checkLinkCondition(link(object, c.type, c.key, c.parameters));
                const ScriptValue byScript = eval(handle + "." + c.native + "(" + c.parameters + ")");
                // An answer that is not a boolean, such as the null given for an unknown instance,
                // ends the test here before asBool is used on it.
                ASSERT_TRUE(byScript.isBoolean());
                // Only 1 from the link check counts as true; any other result has to match a false
                // from the script.
                EXPECT_EQ(byScript.asBool(), byLink == 1);
                trues[c.native] += byScript.asBool();
            }
        }
    }
    // the situations are not all alike
    for (const char* native : {"isWallTouched", "isProbability", "isObjectNear", "isSwitchVariableChanged"}) {
        SCOPED_TRACE(native);
        // Agreement alone would also hold if both sides answered false in all 40 frames, so these
        // natives must have been true at least once.
        EXPECT_GT(trues[native], 0);
    }
    EXPECT_EQ(trues["isHpZero"], 0);
}

TEST_F(RimoInstanceConditionsTest, ParametersAndFailures) {
    play.step(1);
    eval("var walker = Rimo.objectInstances.get(" + std::to_string(play.findObject(2)->getInstanceId()) + ");");
    // This is the string attempt returns for a caught TypeError, not an error object.
    const ScriptValue typeError = ScriptValue::string("TypeError");
    struct Case {
        // The rows using .call replace the handle with a plain object, which shows that the native
        // reads id and objectId from its this value: a null objectId is a TypeError, while id
        // 99999, which matches no instance, answers null.
        const char* call;
        ScriptValue result;
    } cases[] = {
        {"walker.isProbability({})", ScriptValue::boolean(false)},
        {"walker.isProbability({probability: 100})", ScriptValue::boolean(true)},
        {"walker.isProbability({probability: '100'})", ScriptValue::boolean(false)},
        // the instance itself by default
        {"walker.isHpZero({})", ScriptValue::boolean(false)},
        {"walker.isJumpTop()", ScriptValue::boolean(false)},
        {"walker.isAnimationFinished('ignored')", ScriptValue::boolean(false)},
        {"walker.isWallTouched()", typeError},
        {"walker.isObjectNear(7)", typeError},
        {"walker.isWallTouched.call({id: 1, objectId: null}, {})", typeError},
        {"walker.isWallTouched.call({id: 99999, objectId: -1}, {})", ScriptValue::null()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(attempt(c.call), c.result);
    }
    rimo::data::PlayObjectData* own = play.findObject(2)->getPlayObjectData();
    // Comes after the table, whose isHpZero({}) row expects false. No step follows, so the true
    // answer below shows that the native reads the current HP and does not wait for an update.
    own->getVariableData(rimo::data::HPId)->setValue(0);
    EXPECT_EQ(attempt("walker.isHpZero({})"), ScriptValue::boolean(true));
}

} // namespace
