// Rimo.objectInstances in the running sample game: handles found by id and by name, the instance's own
// switches and variables read and written, and handles that outlive their object.
#include <gtest/gtest.h>

#include "data/object/PlayObjectData.h"
#include "object/Object.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace {

class RimoObjectInstancesTest : public ScriptPlayFixture {
protected:
    void SetUp() override {
        ScriptPlayFixture::SetUp();
        start();
        walker = play.findObject(2);
        ASSERT_NE(walker, nullptr);
        eval("var walker = Rimo.objectInstances.get(" + std::to_string(walker->getInstanceId()) + ");");
    }
    rimo::Object* walker = nullptr;
};

TEST_F(RimoObjectInstancesTest, HandlesFoundByIdAndByName) {
    const int id = walker->getInstanceId();
    EXPECT_EQ(eval("[walker.id, walker.objectId, Object.keys(walker).join()].join()").asString(),
              std::to_string(id) + ",2,id,objectId,switches,variables");
    EXPECT_TRUE(eval("Rimo.objectInstances.objectInstance === walker").asBool());
    EXPECT_EQ(eval("typeof walker.execCommandObjectMove + typeof walker.execCommandDFileLoad + typeof walker.isObjectHit")
                  .asString(),
              "functionfunctionfunction");

    const int fireball = eval("Rimo.actionCommands.objectCreate(5, 200, 100, 0)").asInt();
    ASSERT_GT(fireball, 0);
    const ScriptValue typeError = ScriptValue::string("TypeError");
    struct Case {
        std::string call;
        ScriptValue result;
    } cases[] = {
        {"Rimo.objectInstances.get(" + std::to_string(id) + ".9).id", ScriptValue::integer(id)},
        {"Rimo.objectInstances.get(9999)", ScriptValue::null()},
        {"Rimo.objectInstances.get('1')", typeError},
        {"Rimo.objectInstances.get()", typeError},
        // -1 takes the first object of any kind and keeps -1 as its id
        {"Rimo.objectInstances.get(-1).id", ScriptValue::integer(-1)},
        // ... and the id of that object's type, the one its own ObjectID variable holds
        {"(function () { var h = Rimo.objectInstances.get(-1);"
         " return h.objectId > 0 && h.objectId === h.variables.get(1).getValue(); })()",
         ScriptValue::boolean(true)},
        // placed objects by their part's name, objects made at run time by their type's name
        {"Rimo.objectInstances.getIdByName(-1, 'Walker')", ScriptValue::integer(id)},
        {"Rimo.objectInstances.getIdByName(2, 'Walker')", ScriptValue::integer(id)},
        {"Rimo.objectInstances.getIdByName(3, 'Walker')", ScriptValue::integer(-1)},
        {"Rimo.objectInstances.getIdByName(-1, 'Fireball')", ScriptValue::integer(fireball)},
        {"Rimo.objectInstances.getIdByName(-1, 'walker')", ScriptValue::integer(-1)},
        {"Rimo.objectInstances.getIdByName(-1)", typeError},
        {"Rimo.objectInstances.getIdByName('x', 'Walker')", typeError},
        {"walker.switches.DisabledId + walker.switches.DisplayAfterimageId", ScriptValue::integer(17)},
        {"walker.variables.DamageVariationValueId + walker.variables.InitialJumpSpeedId", ScriptValue::integer(71)},
        {"Object.keys(walker.variables).slice(0, 8).join()",
         ScriptValue::string("ObjectIDId,HPId,MaxHPId,MinimumAttackId,MaximumAttackId,DamageRatioId,"
                             "DamageVariationValueId,AttackAttributeId")},
        {"walker.variables.instanceId === walker.id && walker.switches.objectId === 2", ScriptValue::boolean(true)},
        {"walker.variables.getIdByName('Steps')",
         ScriptValue::integer(static_cast<int>(walker->getPlayObjectData()->getVariableDataByName("Steps")->getId()))},
        {"walker.switches.getIdByName('Steps')", ScriptValue::integer(-1)},
        {"walker.switches.getIdByName(6)", typeError},
        {"walker.variables.get(9999)", ScriptValue::null()},
        {"walker.variables.get(19).getValue()", ScriptValue::number(id)},
        {"walker.switches.get('6')", typeError},
        // a native taken off its object has no ids to read
        {"(function(){ var f = walker.switches.get(6).getValue; return f(); })()", typeError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(attempt(c.call), c.result);
    }
}

TEST_F(RimoObjectInstancesTest, SwitchesAndVariablesAreTheInstances) {
    using namespace rimo::data;
    PlayObjectData* own = walker->getPlayObjectData();
    // an integer switches, a double is refused
    EXPECT_EQ(attempt("walker.switches.get(6).setValue(1)"), ScriptValue::boolean(true));
    EXPECT_TRUE(own->getSwitchData(DisabledId)->getValue());
    EXPECT_EQ(attempt("walker.switches.get(6).setValue(1.5)"), ScriptValue::string("TypeError"));
    EXPECT_TRUE(eval("walker.switches.get(6).getValue()").asBool());
    // a read-only switch answers true and keeps its value
    EXPECT_EQ(attempt("walker.switches.get(4).setValue(true)"), ScriptValue::boolean(true));
    EXPECT_FALSE(own->getSwitchData(PortalTouchedId)->getValue());

    // HP stays within its maximum; a string is refused, a boolean too
    own->getVariableData(MaxHPId)->setValue(5);
    EXPECT_EQ(attempt("walker.variables.get(2).setValue(50)"), ScriptValue::boolean(true));
    EXPECT_EQ(own->getVariableData(HPId)->getValue(), 5.0);
    EXPECT_EQ(attempt("walker.variables.get(2).setValue('1')"), ScriptValue::string("TypeError"));
    EXPECT_EQ(attempt("walker.variables.get(2).setValue(true)"), ScriptValue::string("TypeError"));
    EXPECT_EQ(eval("walker.variables.get(2).setValue(2.5); walker.variables.get(2).getValue()"), ScriptValue::number(2.5));

    // the game's writes are seen at the next read
    own->getVariableData(XId)->setValue(321);
    EXPECT_EQ(eval("walker.variables.variable.getValue()"), ScriptValue::number(2.5));
    EXPECT_EQ(eval("walker.variables.get(9).getValue()"), ScriptValue::number(321));
}

TEST_F(RimoObjectInstancesTest, HandlesOutliveTheirObject) {
    const int torch = play.findObject(3)->getInstanceId();
    // ids are read back at every call: another id addresses another instance
    eval("var moved = Rimo.objectInstances.get(" + std::to_string(walker->getInstanceId()) + "); moved.id = " +
         std::to_string(torch) + "; moved.objectId = -1; moved.execCommandDisable();");
    EXPECT_TRUE(play.objectSwitch(play.findObjectByInstance(torch), rimo::data::DisabledId));
    EXPECT_FALSE(play.objectSwitch(walker, rimo::data::DisabledId));

    // `unseen` is not looked into before its object has gone.
    eval("var unseen = Rimo.objectInstances.get(walker.id); var kept = walker.switches.get(6);"
         " Rimo.actionCommands.objectDestroy(walker.id);");
    play.step(2);
    ASSERT_EQ(play.findObjectByInstance(static_cast<int>(eval("walker.id").asInt())), nullptr);
    struct Case {
        const char* call;
        ScriptValue result;
    } cases[] = {
        {"Rimo.objectInstances.get(walker.id)", ScriptValue::null()},
        {"walker.switches.get(6)", ScriptValue::null()},
        // the family's child is replaced all the same, without its switch id
        {"walker.switches.switch !== kept && walker.switches.switch.switchId === undefined", ScriptValue::boolean(true)},
        {"kept.getValue()", ScriptValue::null()},
        {"kept.setValue(false)", ScriptValue::null()},
        {"walker.variables.getIdByName('Steps')", ScriptValue::integer(-1)},
        {"walker.execCommandObjectMove({})", ScriptValue::null()},
        {"walker.execCommandDisappear()", ScriptValue::null()},
        {"walker.isHpZero({})", ScriptValue::null()},
        {"walker.isJumpTop()", ScriptValue::null()},
        {"walker.execCommandObjectMove(1)", ScriptValue::string("TypeError")},
        // a handle first looked into once its object is gone has the ids it was made with, and answers null
        {"[unseen.id === walker.id, unseen.objectId, unseen.switches.objectId, unseen.variables.instanceId === "
         "walker.id, unseen.switches.get(6), unseen.execCommandDisable(), Object.keys(unseen)].join()",
         ScriptValue::string("true,2,2,true,,,id,objectId,switches,variables")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(attempt(c.call), c.result);
    }
}

// A destroyed object leaves the scene at once, so the script that destroyed it finds no handle for it; one
// whose type runs disappear commands first stays until its update has run them.
TEST_F(RimoObjectInstancesTest, ADestroyedInstanceIsFoundOnlyWhileItDisappears) {
    // The platform (type 8) has no disappear setting, the walker has one.
    const int platform = eval("Rimo.actionCommands.objectCreate(8, 200, 100, 0)").asInt();
    ASSERT_GT(platform, 0);
    const std::string id = std::to_string(platform);
    EXPECT_EQ(eval("Rimo.actionCommands.objectDestroy(" + id + "); Rimo.objectInstances.get(" + id + ")"),
              ScriptValue::null());
    EXPECT_EQ(play.findObjectByInstance(platform), nullptr);

    EXPECT_EQ(eval("Rimo.actionCommands.objectDestroy(walker.id); Rimo.objectInstances.get(walker.id).id === walker.id"),
              ScriptValue::boolean(true));
    const int walkerId = walker->getInstanceId();
    int frames = 0;
    while (frames < 10 && play.findObjectByInstance(walkerId)) {
        play.step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(eval("Rimo.objectInstances.get(walker.id)"), ScriptValue::null());
}

// What a script sees of a handle is the same whatever it does first with it: each way of looking at a handle
// taken afresh (its keys listed, a property looked up, its descriptors, freezing it or closing it to new
// properties) answers what it answers for a handle already looked into, and the keys are in their order.
TEST_F(RimoObjectInstancesTest, AHandleLooksTheSameWhateverIsDoneWithItFirst) {
    const std::string get = "Rimo.objectInstances.get(" + std::to_string(walker->getInstanceId()) + ")";
    const char* looks[] = {
        "Object.keys(h).join()",
        "Object.getOwnPropertyNames(h).join()",
        "Reflect.ownKeys(h).length",
        "(function () { var k = []; for (var x in h) k.push(x); return k.join(); })()",
        "Object.entries(h).map(function (e) { return e[0] + ':' + typeof e[1]; }).join()",
        "Object.keys(Object.assign({}, h)).join()",
        "JSON.stringify(h)",
        "JSON.stringify(Object.getOwnPropertyDescriptor(h, 'id'))",
        // Objects and functions by their kind, name and length.
        "JSON.stringify(Object.getOwnPropertyDescriptor(h, 'variables'),"
        "               function (k, v) { return k === 'value' ? typeof v : v; })",
        "JSON.stringify(Object.getOwnPropertyDescriptor(h, 'execCommandObjectMove'),"
        "               function (k, v) { return typeof v === 'function' ? v.name + v.length : v; })",
        "JSON.stringify(Object.getOwnPropertyDescriptor(h, 'isObjectHit'),"
        "               function (k, v) { return typeof v === 'function' ? v.name + v.length : v; })",
        "'isJumpTop' in h",
        "h.hasOwnProperty('switches') + ',' + h.propertyIsEnumerable('execCommandDisable')",
        "typeof h + typeof h.variables + typeof h.execCommandObjectMove + typeof h.nothing",
        "String(h)",
        "(Object.preventExtensions(h), h.extra = 1, Object.getOwnPropertyNames(h).length + ',' + h.extra)",
        "(Object.freeze(h), Object.isFrozen(h) + ',' + Object.keys(h).join())",
        "(Object.seal(h), Object.isSealed(h) + ',' + Object.getOwnPropertyNames(h).length)",
        "(delete h.id) + ',' + h.id + ',' + (delete h.isJumpTop) + ','"
        "    + Object.getOwnPropertyNames(h).length",
        "(h.id = 7, h.id + ',' + Object.keys(h).join())",
        // A property defined on the handle before anything else is looked at.
        "(Object.defineProperty(h, 'id', {value: 5}), h.id + ',' + Object.keys(h).join())",
        "(Object.defineProperty(h, 'extra', {value: 1, enumerable: true}), Object.keys(h).join() + ','"
        "    + typeof h.switches)",
        "(Reflect.defineProperty(h, 'switches', {value: 1}) + ',' + typeof h.switches + ','"
        "    + typeof h.execCommandDisable)",
        // The handle as another object's prototype.
        "(function () { var k = []; for (var x in Object.create(h)) k.push(x); return k.join(); })()",
        "h.switches.DisabledId + h.variables.XId + ',' + Object.keys(h.switches).length",
    };
    for (const char* look : looks) {
        SCOPED_TRACE(look);
        const std::string fresh =
            attempt("(function (h) { return String(" + std::string(look) + "); })(" + get + ")").asString();
        const std::string seen =
            attempt("(function (h) { void h.id; return String(" + std::string(look) + "); })(" + get + ")")
                .asString();
        EXPECT_EQ(fresh, seen);
        EXPECT_NE(fresh, "TypeError");
    }
    EXPECT_EQ(attempt("Object.keys(" + get + ").join()"),
              ScriptValue::string("id,objectId,switches,variables"));
    const std::string names = eval("Object.getOwnPropertyNames(" + get + ").join()").asString();
    EXPECT_EQ(names.rfind("execCommandTemplateMove,execCommandObjectLock,", 0), 0u) << names;
    EXPECT_NE(names.find(",isWallTouched,"), std::string::npos) << names;
    EXPECT_LT(names.find("execCommandObjectLock,"), names.find(",isWallTouched,"));
    const std::string tail = ",id,objectId,switches,variables";
    ASSERT_GE(names.size(), tail.size());
    EXPECT_EQ(names.substr(names.size() - tail.size()), tail);
}

} // namespace
