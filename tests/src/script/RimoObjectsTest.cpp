// Rimo.objects in the running sample game: definitions with their bullets, actions, viewports, switches and
// variables as the project has them, the "operatable" flag shared by every instance of a type, the calls
// that stop the script, and a script that finds what a game needs by name (an object's variable, a scene's
// layer) and uses it on the running game.
#include <gtest/gtest.h>

#include "data/object/ObjectData.h"
#include "data/project/ProjectData.h"
#include "object/Object.h"
#include "src/script/ScriptPlayFixture.h"

using cocos2d::ScriptValue;

namespace {

class RimoObjectsTest : public ScriptPlayFixture {
protected:
    void SetUp() override {
        ScriptPlayFixture::SetUp();
        start();
    }
    static rimo::data::ObjectData* definition(int id) {
        return GameManager::getInstance()->getProjectData()->getObjectData(id);
    }
    const ScriptValue typeError = ScriptValue::string("TypeError");
};

TEST_F(RimoObjectsTest, DefinitionsAndTheirRecords) {
    eval("var o, a, f;");
    expectCases({
        {"Rimo.objects.getIdList().join()", ScriptValue::string("17,1,2,3,4,5,6,7,8,9,10,11,12,13,14,301,101,15,16,600,601,602,500")},
        {"Rimo.objects.getIdByName('Walker')", ScriptValue::integer(2)},
        {"Rimo.objects.getIdByName('walker')", ScriptValue::integer(-1)},
        {"(o = Rimo.objects.get(1.5), [Object.keys(o).join('/'), o.id, o.name, o.operatable, o.animationId, o.objectId, "
         "o.actions.objectId, Rimo.objects.object === o].join())",
         ScriptValue::string("id/name/operatable/animationId/objectId/bullets/actions/viewports/switches/variables,"
                             "1,Player,true,1,1,1,true")},
        {"o.actions.getIdList().slice(0, 6).join()", ScriptValue::string("1,2,3,4,5,6")},
        {"o.actions.getIdByName('Jump')", ScriptValue::integer(3)},
        {"(a = o.actions.get(5), [Object.keys(a).join('/'), a.id, a.name, a.actionId, o.actions.action === a].join())",
         ScriptValue::string("id/name/actionId,5,Attack,5,true")},
        {"o.actions.get(99)", ScriptValue::null()},
        {"[o.viewports.getIdList().join(), o.viewports.getIdByName('Lamp'), o.viewports.get(1).name, "
         "o.viewports.viewport.viewportId].join()",
         ScriptValue::string("1,1,Lamp,1")},
        // the player fires nothing; the fire pot has its fan of bullets
        {"[o.bullets.getIdList().length, o.bullets.get(1), o.bullets.getIdByName('Fan')].join()",
         ScriptValue::string("0,,-1")},
        {"(f = Rimo.objects.get(4), [f.bullets.getIdList().join(), f.bullets.getIdByName('Fan'), f.bullets.get(1).name, "
         "f.bullets.bullet.bulletId].join())",
         ScriptValue::string("1,1,Fan,1")},
        // switches and variables: the folder "Stats" is not listed, its variable "Combo" is
        {"[o.switches.getIdList().join('/'), o.switches.getIdByName('Fenced in'), o.switches.get(2001).name, "
         "o.switches.switch.switchId].join()",
         ScriptValue::string("2000/2001,2001,Fenced in,2001")},
        {"[o.variables.getIdList().join('/'), o.variables.getIdByName('Combo'), o.variables.getIdByName('Stats'), "
         "o.variables.get(3000), o.variables.get(2000).variableId].join()",
         ScriptValue::string("2000/2001,2001,-1,,2000")},
        {"typeof o.variables.variable.getValue", ScriptValue::string("undefined")},
        {"[Rimo.objects.get(2).switches.getIdList().length, Rimo.objects.get(2).viewports.get(1)].join()",
         ScriptValue::string("0,")},
        {"Rimo.objects.get(999)", ScriptValue::null()},
        // wrong or missing arguments
        {"Rimo.objects.get('1')", typeError},
        {"Rimo.objects.get()", typeError},
        {"Rimo.objects.getIdByName(1)", typeError},
        {"o.actions.get('1')", typeError},
        {"o.switches.getIdByName()", typeError},
        // an owner id that is no number: get and getIdByName stop the script, getIdList answers empty
        {"(o.actions.objectId = 'x', o.actions.get(1))", typeError},
        {"o.actions.getIdByName('Jump')", typeError},
        {"o.actions.getIdList().length", ScriptValue::integer(0)},
        // an owner id that names nothing answers null, -1 and empty
        {"(o.switches.objectId = 999, [o.switches.get(2000), o.switches.getIdByName('Powered up'), "
         "o.switches.getIdList().length].join())",
         ScriptValue::string(",-1,0")},
    });
}

TEST_F(RimoObjectsTest, BulletsOfADefinitionThatFiresNone) {
    definition(4)->setFireBulletSettingFlag(false);
    EXPECT_EQ(attempt("(f = Rimo.objects.get(4).bullets, [f.get(1), f.getIdByName('Fan'), f.getIdList().length]"
                      ".join())"),
              ScriptValue::string(",-1,0"));
}

TEST_F(RimoObjectsTest, OperatableIsTheDefinitionsFlag) {
    eval("var w = Rimo.objects.get(2);");
    struct Case {
        const char* assignment;
        ScriptValue result;
        bool flag;
    } cases[] = {
        {"w.operatable", ScriptValue::boolean(false), false},
        {"(w.operatable = 1, w.operatable)", ScriptValue::boolean(true), true},
        {"(w.operatable = 0, w.operatable)", ScriptValue::boolean(false), false},
        {"(w.operatable = 2.5, Rimo.objects.get(2).operatable)", ScriptValue::boolean(true), true},
        {"(w.operatable = false, w.operatable)", ScriptValue::boolean(false), false},
        {"(w.operatable = true, w.operatable)", ScriptValue::boolean(true), true},
        // another kind is refused and the flag kept
        {"(w.operatable = 'yes')", typeError, true},
        {"(w.operatable = null)", typeError, true},
        // a child whose id was overwritten reads and writes nothing
        {"(w.objectId = 999, w.operatable)", typeError, true},
        {"(w.objectId = 'x', w.operatable = false)", typeError, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        EXPECT_EQ(attempt(c.assignment), c.result);
        EXPECT_EQ(definition(2)->getOperatable(), c.flag);
    }
}

TEST_F(RimoObjectsTest, AScriptFindsWhatAGameNeedsByName) {
    play.step(20);
    rimo::Object* walker = play.findObject(2);
    ASSERT_NE(walker, nullptr);
    const double steps = play.objectVariable(walker, 2000);
    // an object's variable by name, read on the running walker; the index of a scene's layer by its name,
    // used to create an object in it
    const std::string answer = eval(R"((function () {
        var walkerType = Rimo.objects.get(Rimo.objects.getIdByName('Walker'));
        var steps = walkerType.variables.getIdByName('Steps');
        var walker = Rimo.objectInstances.get()" + std::to_string(walker->getInstanceId()) + R"();
        var scene = Rimo.scenes.get(Rimo.sceneInstances.getCurrent().sceneId);
        var index = scene.getLayerIndexById(scene.getLayerIdByName('Background'));
        var created = Rimo.actionCommands.objectCreate(walkerType.id, 96, 64, index);
        return [walker.variables.get(steps).getValue(), index, created].join();
    })())")
                                   .asString();
    int index = -1, created = -1;
    double read = -1;
    ASSERT_EQ(std::sscanf(answer.c_str(), "%lf,%d,%d", &read, &index, &created), 3) << answer;
    EXPECT_EQ(read, steps);
    EXPECT_EQ(index, 1);
    rimo::Object* made = play.findObjectByInstance(created);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getLayerId(), 2);
}

} // namespace
