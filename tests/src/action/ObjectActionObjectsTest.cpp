// Commands on objects, run by the Mover of the object-commands fixture: move object (by angle, to a point,
// to an object, with no time), move layer, layer display and motion, attack settings, destroy, disable,
// scene gravity and game speed.
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "ObjectCommandsFixture.h"
#include "app/ActionLog.h"
#include "app/GameManager.h"
#include "data/object/SwitchVariableCompare.h"
#include "base/RefPtr.h"
#include "collision/PhysicsBase.h"
#include "data/JsonReader.h"
#include "data/object/ObjectPhysicsSettingData.h"
#include "data/project/PhysicsPartData.h"
#include "scene/SceneLayer.h"
#include "object/ObjectMovement.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneGravity.h"

namespace object_action_objects_test {

template <class T> T* commandRecord(int type, const char* key, const std::string& fields) {
    rimo::data::JsonDocument doc;
    std::string json = R"({"id": 1, "commandType": )" + std::to_string(type) +
                       R"(, "ignored": false, "instanceConfigurable": false)";
    if (key) json += std::string(", \"") + key + "\": {" + fields + "}";
    json += "}";
    EXPECT_TRUE(rimo::data::JsonReader::parse(json, doc)) << json;
    auto* record = dynamic_cast<T*>(T::create(doc));
    EXPECT_NE(record, nullptr) << json;
    return record;
}

class ObjectCommands : public ObjectCommandsScene {
protected:
    void run(rimo::data::ObjectCommandData* command) {
        ASSERT_NE(command, nullptr);
        action()->execCommand(command);
    }
    // A time move of Near (its instance) with the given fields.
    rimo::data::ObjectCommandData* moveNear(const std::string& fields) {
        return commandRecord<rimo::data::ObjectCommandObjectMoveData>(
            4, "objectMove",
            R"("useObjectParameter": false, "targettingType": 1, "targetObjectId": 2, "targetQualifierId": )" +
                std::to_string(near->getInstanceId()) + ", " + fields);
    }
};

// A viewport light of Mover's type: the members given, and defaults for the others.
rimo::data::ObjectViewportLightSettingData* moverLightSetting(const std::string& fields) {
    const std::pair<const char*, const char*> defaults[] = {
        {"id", "1"},         {"viewport", "true"}, {"objectSwitch", "false"}, {"objectSwitchId", "-1"},
        {"systemSwitchId", "-1"}, {"scaleX", "100"}, {"scaleY", "100"},        {"positionType", "0"},
        {"connectionId", "-1"}, {"adjustX", "0"},    {"adjustY", "0"}};
    std::string json = "{" + fields;
    for (const auto& [key, value] : defaults) {
        if (fields.find("\"" + std::string(key) + "\"") == std::string::npos)
            json += ", \"" + std::string(key) + "\": " + value;
    }
    rimo::data::JsonDocument doc;
    EXPECT_TRUE(rimo::data::JsonReader::parse(json + "}", doc)) << json;
    return rimo::data::ObjectViewportLightSettingData::create(doc);
}

void expectNear(const cocos2d::Vec2& actual, const cocos2d::Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

} // namespace object_action_objects_test
using namespace object_action_objects_test;

TEST_F(ObjectCommands, MoveObjectCarriesItsTargetsToTheirEnd) {
    using Vec2 = cocos2d::Vec2;
    struct Case {
        const char* name;
        std::string fields;
        // Near's centre at the end (scene coordinates, y down), from its centre before.
        std::function<Vec2(Vec2)> end;
    };
    const Case cases[] = {
        {"90 degrees, 100 pixels", R"("moveType": 0, "angle": 90, "moveDistance": 100, "moveDuration300": 30)",
         [](Vec2 c) { return c + Vec2(100, 0); }},
        {"straight down", R"("moveType": 0, "angle": 180, "moveDistance": 40, "moveDuration300": 15)",
         [](Vec2 c) { return c + Vec2(0, 40); }},
        {"to a scene point", R"("moveType": 1, "posX": 500, "posY": 250, "moveDuration300": 30)",
         [](Vec2) { return Vec2(500, 250); }},
        {"to the acting object, adjusted",
         R"("moveType": 2, "centerObjectId": -2, "centerQualifierId": -1, "centerAdjustX": 8, "centerAdjustY": 4,
            "moveDuration300": 30)",
         [this](Vec2) { return mover->getCenterPosition() + Vec2(8, 4); }},
        {"no destination object", R"("moveType": 2, "centerObjectId": -1, "moveDuration300": 30)",
         [](Vec2 c) { return c; }},
        {"a destination that doesn't run", R"("moveType": 2, "centerObjectId": 2, "centerQualifierId": 9999,
            "moveDuration300": 30)", [](Vec2 c) { return c; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 expected = c.end(near->getCenterPosition());
        run(moveNear(c.fields));
        play->step(40);
        expectNear(near->getCenterPosition(), expected);
    }
    // Far, of the same type but not the named instance, never moved.
    expectNear(play->position(far), {300, 300});
}

TEST_F(ObjectCommands, AMoveGivenNoTimeArrivesAtOnce) {
    // Zero and negative durations must not divide by zero: the whole way is the first frame's step.
    for (const char* duration : {"0", "-30"}) {
        SCOPED_TRACE(duration);
        const cocos2d::Vec2 before = play->position(near);
        run(moveNear(std::string(R"("moveType": 0, "angle": 90, "moveDistance": 60, "moveDuration300": )") +
                     duration));
        play->step(2);
        const cocos2d::Vec2 after = play->position(near);
        ASSERT_TRUE(std::isfinite(after.x) && std::isfinite(after.y));
        expectNear(after - before, {60, 0});
    }
}

TEST_F(ObjectCommands, MoveObjectSelectsByGroupAndCanHoldTheTargetsActionAndAnimation) {
    // Group 2 is both targets; the acting object (group 1) stays.
    const cocos2d::Vec2 moverBefore = play->position(mover);
    run(commandRecord<rimo::data::ObjectCommandObjectMoveData>(
        4, "objectMove",
        R"("useObjectParameter": false, "targettingType": 0, "targetObjectGroup": 2, "moveType": 0, "angle": 0,
            "moveDistance": 30, "moveDuration300": 60, "stopActionWhileMoving": true, "dispWhileMoving": false,
            "stopAnimWhileMoving": true)"));
    EXPECT_TRUE(near->getCurrentObjectAction()->getIgnored());
    rimo::AnimationMotion* motion = near->getBasePlayer()->getCurrentAnimationMotion();
    ASSERT_NE(motion, nullptr);
    EXPECT_TRUE(motion->getIgnored());
    play->step(30);
    EXPECT_FALSE(motion->getIgnored());
    expectNear(play->position(near), {300, 70});
    expectNear(play->position(far), {300, 270});
    expectNear(play->position(mover), moverBefore);
    // The 0.2 s hold and hiding have run out.
    EXPECT_FALSE(near->getCurrentObjectAction()->getIgnored());
}

TEST_F(ObjectCommands, AMoveThatFitsTheDisplayDirectionTurnsTheTargetAndHoldsItsAction) {
    // The target plays its action again in the keypad direction of the move; which way it then shows is its
    // animation's matter (the sample's pictures face left or right).
    struct Case {
        const char* fields;
        int direction;
    };
    const Case cases[] = {
        {R"("moveType": 0, "angle": 180, "moveDistance": 30)", 2},
        {R"("moveType": 0, "angle": 270, "moveDistance": 30)", 4},
        {R"("moveType": 0, "angle": 45, "moveDistance": 30)", 9},
        {R"("moveType": 0, "angle": 100, "moveDistance": 30)", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        near->setDispDirection(8);
        run(moveNear(std::string(c.fields) + R"(, "moveDuration300": 30, "fitDispDirToMoveDir": true,
            "dispWhileMoving": true)"));
        EXPECT_EQ(near->getMoveDirection(), c.direction);
        // Held for the move's time, as a move that stops the action is.
        EXPECT_TRUE(near->getCurrentObjectAction()->getIgnored());
        play->step(8);
        EXPECT_FALSE(near->getCurrentObjectAction()->getIgnored());
    }
    // To a scene point up and to the left of Near.
    near->setDispDirection(8);
    const cocos2d::Vec2 centre = near->getCenterPosition();
    run(moveNear("\"moveType\": 1, \"posX\": " + std::to_string(static_cast<int>(centre.x) - 50) +
                 ", \"posY\": " + std::to_string(static_cast<int>(centre.y) - 50) +
                 R"(, "moveDuration300": 30, "fitDispDirToMoveDir": true, "dispWhileMoving": true)"));
    EXPECT_EQ(near->getMoveDirection(), 7);
}

TEST_F(ObjectCommands, EachHeldMoveReleasesTheActionAndMotionCurrentWhenItEnds) {
    const std::string held = R"("moveType": 0, "angle": 0, "moveDistance": 10, "moveDuration300": 30,
        "stopActionWhileMoving": true, "stopAnimWhileMoving": true, "dispWhileMoving": true)";
    run(moveNear(held));
    play->step(20);
    ASSERT_FALSE(near->getCurrentObjectAction()->getIgnored());
    // A second hold while Near runs its other action ends on that action.
    near->playAction(2, -1, -1);
    play->step(2);
    ASSERT_EQ(near->getCurrentObjectAction()->getId(), 2);
    run(moveNear(held));
    EXPECT_TRUE(near->getCurrentObjectAction()->getIgnored());
    play->step(20);
    EXPECT_FALSE(near->getCurrentObjectAction()->getIgnored());
    rimo::AnimationMotion* motion = near->getBasePlayer()->getCurrentAnimationMotion();
    ASSERT_NE(motion, nullptr);
    EXPECT_FALSE(motion->getIgnored());
}

TEST_F(ObjectCommands, AnActionSwitchedAwayFromDuringAHeldMoveRunsAgainWhenTheObjectComesBack) {
    const std::string held = R"("moveType": 0, "angle": 0, "moveDistance": 10, "moveDuration300": 30,
        "stopActionWhileMoving": true, "dispWhileMoving": true)";
    rimo::ObjectAction* first = near->getCurrentObjectAction();
    ASSERT_NE(first, nullptr);
    run(moveNear(held));
    ASSERT_TRUE(first->getIgnored());
    // Something else switches Near to its other action while the move holds the first.
    near->playAction(2, -1, -1);
    ASSERT_NE(near->getCurrentObjectAction(), first);
    play->step(20);
    EXPECT_FALSE(near->getCurrentObjectAction()->getIgnored());
    // Back on the first action, Near runs it again instead of standing frozen in it.
    near->playAction(first->getId(), -1, -1);
    ASSERT_EQ(near->getCurrentObjectAction(), first);
    EXPECT_FALSE(first->getIgnored());
}

TEST_F(ObjectCommands, AttackSettingsScaleTheTypesAttackAndSetTheHitBits) {
    auto* play_ = mover->getPlayObjectData();
    play_->setHitTileGroupBit(7);
    run(commandRecord<rimo::data::ObjectCommandAttackSettingData>(
        8, "attackSetting",
        R"("attackChange": 50, "hitObjectFlag": true, "objectGroupBit": 4, "hitTileFlag": false,
            "attributeType": 2, "attributeValue": 3)"));
    EXPECT_EQ(play->objectVariable(mover, rimo::data::MinimumAttackId), 5);
    EXPECT_EQ(play->objectVariable(mover, rimo::data::MaximumAttackId), 15);
    EXPECT_EQ(play->objectVariable(mover, rimo::data::AttackAttributeId), 3);
    EXPECT_EQ(play_->getHitObjectGroupBit(), 4);
    EXPECT_EQ(play_->getHitTileGroupBit(), 0);
    // Without the object flag the object bits stay; a preset attribute takes the preset's id.
    run(commandRecord<rimo::data::ObjectCommandAttackSettingData>(
        8, "attackSetting",
        R"("attackChange": 200, "hitObjectFlag": false, "objectGroupBit": 1, "hitTileFlag": true,
            "tileGroupBit": 2, "attributeType": 1, "attributePresetId": 6)"));
    EXPECT_EQ(play->objectVariable(mover, rimo::data::MaximumAttackId), 60);
    EXPECT_EQ(play->objectVariable(mover, rimo::data::AttackAttributeId), 6);
    EXPECT_EQ(play_->getHitObjectGroupBit(), 4);
    EXPECT_EQ(play_->getHitTileGroupBit(), 2);
}

TEST_F(ObjectCommands, DestroyLeavesTheObjectUntilItsUpdateEndsAndDisableHidesIt) {
    run(commandRecord<rimo::data::ObjectCommandDisableData>(12, nullptr, ""));
    EXPECT_TRUE(play->objectSwitch(mover, rimo::data::DisabledId));
    EXPECT_FALSE(mover->isVisible());

    const int nearInstance = near->getInstanceId();
    near->getCurrentObjectAction()->execCommand(commandRecord<rimo::data::ObjectCommandDisappearData>(10, nullptr, ""));
    EXPECT_TRUE(near->getLateRemove());
    EXPECT_EQ(play->findObjectByInstance(nearInstance), near);
    play->step(2);
    EXPECT_EQ(play->findObjectByInstance(nearInstance), nullptr);
    // Restoring and enabling object id -1 name nothing.
    run(commandRecord<rimo::data::ObjectCommandDisappearObjectRecoverData>(11, "disappearObjectRecover",
                                                                           R"("objectId": -1)"));
    run(commandRecord<rimo::data::ObjectCommandDisableObjectEnableData>(13, "disableObjectEnable",
                                                                        R"("objectId": -1)"));
    EXPECT_EQ(play->findObjectByInstance(nearInstance), nullptr);
    EXPECT_TRUE(play->objectSwitch(mover, rimo::data::DisabledId));
}

TEST_F(ObjectCommands, GameSpeedCommandsSlowTheirTargets) {
    rimo::Scene* scene = play->scene();

    run(commandRecord<rimo::data::ObjectCommandGameSpeedChangeData>(
        33, "gameSpeedChange",
        R"("gameSpeed": 50, "durationUnlimited": true, "targetObject": true, "targettingType": 1,
            "targetObjectId": 2, "targetQualifierId": -2, "targetTile": true)"));
    rimo::SceneGameSpeed* speed = scene->getSceneGameSpeed();
    EXPECT_FLOAT_EQ(speed->getTimeScale(near), 0.5f);
    EXPECT_FLOAT_EQ(speed->getTimeScale(far), 0.5f);
    EXPECT_FLOAT_EQ(speed->getTimeScale(mover), 1.0f);
    EXPECT_FLOAT_EQ(speed->getTimeScale(rimo::SceneGameSpeed::kTypeTile, nullptr), 0.5f);
    // Unlimited: still in force long after any timed change would have ended.
    play->step(120);
    EXPECT_FLOAT_EQ(speed->getTimeScale(near), 0.5f);
}

// The object-commands scene has no gravity; this one has the sample's.
class GravityCommand : public SceneFixture {};

TEST_F(GravityCommand, TurnsTheScenesGravityForItsTime) {
    rimo::Scene* scene = startFixture("action-programs");
    ASSERT_NE(scene, nullptr);
    rimo::ObjectAction* action = play->findObject("Guard")->getCurrentObjectAction();
    const cocos2d::Vec2 before = scene->getSceneGravity()->getGravity();
    ASSERT_GT(before.length(), 0.0f);
    action->execCommand(commandRecord<rimo::data::ObjectCommandSceneGravityChangeData>(
        21, "sceneGravityChange", R"("gravity": 50, "direction": 90, "duration300": 30, "durationUnlimited": false)"));
    // Half the scene's strength, towards the right (clockwise from up).
    const cocos2d::Vec2 turned = scene->getSceneGravity()->getGravity();
    EXPECT_NEAR(turned.x, before.length() * 0.5f, 1e-2f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-2f);
    // After its 0.1 s the scene's own gravity returns.
    play->step(10);
    EXPECT_NEAR(scene->getSceneGravity()->getGravity().x, before.x, 1e-2f);
    EXPECT_NEAR(scene->getSceneGravity()->getGravity().y, before.y, 1e-2f);
}

TEST_F(ObjectCommands, GenerateObjectMakesCountedObjectsBesideItsBases) {
    rimo::Scene* scene = play->scene();
    const int before = scene->getObjectInstanceCount(2);
    struct Case {
        const char* fields;
        int made;
    };
    const Case cases[] = {
        {R"("objectId": 2, "createPosition": 0, "adjustX": 10, "adjustY": -5, "probability": 100)", 1},
        // A missing type, no type, no chance, no locked object, an unknown position: nothing.
        {R"("objectId": 77, "createPosition": 0, "probability": 100)", 0},
        {R"("objectId": -1, "createPosition": 0, "probability": 100)", 0},
        {R"("objectId": 2, "createPosition": 0, "probability": -1)", 0},
        {R"("objectId": 2, "createPosition": 1, "probability": 100)", 0},
        {R"("objectId": 2, "createPosition": 5, "probability": 100)", 0},
    };
    const cocos2d::Vec2 centre = mover->getCenterPosition();
    int expected = before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        run(commandRecord<rimo::data::ObjectCommandObjectCreateData>(2, "objectCreate", c.fields));
        expected += c.made;
        EXPECT_EQ(scene->getObjectInstanceCount(2), expected);
    }
    play->step();
    rimo::Object* made = play->findObject(2, 2);
    ASSERT_NE(made, nullptr);
    // Placed at the mover's centre, moved by the adjustment.
    expectNear(play->position(made), centre + cocos2d::Vec2(10, -5));
}

TEST_F(ObjectCommands, ChangeObjectReplacesTheActingObjectInsideItsOwnLoop) {
    const cocos2d::Vec2 centre = mover->getCenterPosition();
    const int moverInstance = mover->getInstanceId();
    // The change runs inside the mover's command loop; the command after it never runs.
    rimo::ObjectAction* own = action();
    own->getObjCommandList()->addObject(commandRecord<rimo::data::ObjectCommandObjectChangeData>(
        3, "objectChange", R"("objectId": 2, "createPosition": 0, "probability": 100, "takeOverVariables": true)"));
    own->getObjCommandList()->addObject(
        commandRecord<rimo::data::ObjectCommandDisableData>(12, nullptr, ""));
    mover = nullptr;
    play->step();
    EXPECT_EQ(play->findObjectByInstance(moverInstance), nullptr);
    EXPECT_EQ(play->findObject("Mover"), nullptr);
    rimo::Object* made = play->findObject(2, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isVisible());
    EXPECT_NEAR(play->objectVariable(made, rimo::data::XId), centre.x, 1.0);

    // A missing type and a missing connection point change nothing.
    rimo::Object* keeper = near;
    for (const char* fields : {R"("objectId": 77, "createPosition": 0, "probability": 100)",
                               R"("objectId": 1, "createPosition": 0, "useConnect": true, "connectId": 42,
                                  "probability": 100)"}) {
        SCOPED_TRACE(fields);
        keeper->getCurrentObjectAction()->execCommand(
            commandRecord<rimo::data::ObjectCommandObjectChangeData>(3, "objectChange", fields));
        play->step();
        EXPECT_EQ(play->findObject("Near"), keeper);
    }
}

TEST_F(ObjectCommands, LockObjectLocksTheChosenObjectsOncePerRun) {
    auto lock = [this](const std::string& fields) {
        return action()->execActionObjectLock(
            commandRecord<rimo::data::ObjectCommandObjectLockData>(1, "objectLock", fields));
    };
    auto locks = [](rimo::Object* o) { return o->getPlayObjectData()->getLockingObjectIdList()->count(); };
    const int id = mover->getInstanceId();
    // No source: every object of the layer kind, filtered by type; the command is done after one run.
    EXPECT_FALSE(lock(R"("objectType": 1, "objectId": 2, "useType": 2)"));
    EXPECT_TRUE(near->getPlayObjectData()->isLocked(id));
    EXPECT_TRUE(far->getPlayObjectData()->isLocked(id));
    EXPECT_FALSE(mover->getPlayObjectData()->isLocked(id));
    // Twice: two entries.
    lock(R"("objectType": 1, "objectId": 2, "useType": 2)");
    EXPECT_EQ(locks(near), 2);
    // Object id -1 locks nothing; a variable compare keeps only the candidates that pass it.
    lock(R"("objectType": 1, "objectId": -1, "useType": 2)");
    EXPECT_EQ(locks(near), 2);
    lock(R"("objectType": 0, "objectGroup": -1, "useType": 1, "variableId": 9, "compareVariableOperator": 4,
            "compareValueType": 0, "compareValue": 200)");
    EXPECT_EQ(locks(near), 3);
    EXPECT_EQ(locks(far), 3);
    EXPECT_EQ(locks(mover), 0);
    // A missing switch drops every candidate; a NaN comparison with == holds for no number.
    lock(R"("objectType": 0, "objectGroup": -1, "useType": 0, "switchId": 4321, "switchCondition": 0)");
    lock(R"("objectType": 0, "objectGroup": -1, "useType": 1, "variableId": 9, "compareVariableOperator": 2,
            "compareValueType": 2)");
    EXPECT_EQ(locks(near), 3);
    // The locked objects are the targets of the locked targetting type.
    EXPECT_EQ(action()->getTargetObjectsByTargetting(3, -1, -1, -2, 0, false)->count(), 2);
}

TEST_F(ObjectCommands, LockObjectByLightTakesWhatTheLightShinesOn) {
    // Mover's light from its centre: rotation in degrees clockwise from up. With the three 32 pixels square,
    // Near lies 184 to 216 pixels to the right (within 5 degrees of the horizontal), Far as far to the right
    // and as far below (40 to 50 degrees below the horizontal, 260 to 305 pixels away). The light is drawn
    // the same whichever way Mover faces (4 left, 6 right), and so is what it locks.
    struct Case {
        double rotation;
        int angleRange, radius, facing;
        bool near, far;
    };
    const Case cases[] = {
        {90.0, 20, 260, 6, true, false},   {90.0, 20, 260, 4, true, false},   {135.0, 20, 330, 6, false, true},
        {135.0, 20, 330, 4, false, true},  {0.0, 100, 330, 6, false, false},  {180.0, 100, 330, 6, false, true},
        {270.0, 20, 260, 6, false, false}, {270.0, 20, 260, 4, false, false},
    };
    rimo::data::ObjectData* type = mover->getObjectData();
    cocos2d::RefPtr<cocos2d::__Dictionary> before(type->getViewportLightSettingList());
    const int id = mover->getInstanceId();
    for (rimo::Object* o : {mover, near, far}) {
        ASSERT_TRUE(o->getPlayer() && o->getPlayer()->getNodePlayer());
        o->getPlayer()->getNodePlayer()->setContentSize(cocos2d::Size(32, 32));
        ASSERT_EQ(o->getRect().size, cocos2d::Size(32, 32));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("rotation " + std::to_string(c.rotation) + ", facing " + std::to_string(c.facing));
        auto* lights = cocos2d::__Dictionary::create();
        lights->setObject(moverLightSetting(R"("rotation": )" + std::to_string(c.rotation) + R"(, "angleRange": )" +
                                       std::to_string(c.angleRange) + R"(, "radius": )" + std::to_string(c.radius)),
                          1);
        type->setViewportLightSettingList(lights);
        mover->setDispDirection(c.facing);
        for (rimo::Object* o : {near, far}) o->getPlayObjectData()->getLockingObjectIdList()->removeAllObjects();
        EXPECT_FALSE(action()->execActionObjectLock(commandRecord<rimo::data::ObjectCommandObjectLockData>(
            1, "objectLock", R"("lockViewportLightObject": true, "objectType": 0, "objectGroup": -1, "useType": 2)")));
        EXPECT_EQ(near->getPlayObjectData()->isLocked(id), c.near);
        EXPECT_EQ(far->getPlayObjectData()->isLocked(id), c.far);
    }
    type->setViewportLightSettingList(before.get());
}

TEST_F(ObjectCommands, LockObjectByLightLooksFromWhereTheLightIsDrawn) {
    // A small round light (radius 10, all round) is anchored by its position type, moved by its offset
    // (scene pixels, y down) and set onto Near's or Far's centre. With the three 32 pixels square, Mover's
    // rectangle starts at its position (100, 100): centre (116, 116), foot (116, 132); Near's centre is
    // (316, 116), Far's (316, 316). The light is drawn at the object's position when its connection point
    // is missing or numbered 0, and what it locks is what it shines on there.
    for (rimo::Object* o : {mover, near, far}) {
        ASSERT_TRUE(o->getPlayer() && o->getPlayer()->getNodePlayer());
        o->getPlayer()->getNodePlayer()->setContentSize(cocos2d::Size(32, 32));
    }
    ASSERT_EQ(mover->getPosition(), cocos2d::Vec2(100, 100));
    struct Case {
        const char* name;
        int positionType, connectionId;
        int adjustX, adjustY;
        bool near, far;
    };
    const Case cases[] = {
        {"centre, moved right", 0, -1, 200, 0, true, false},
        {"centre, moved right and down", 0, -1, 200, 200, false, true},
        {"foot", 1, -1, 200, -16, true, false},
        {"a connection point the frame lacks", 2, 77, 216, 16, true, false},
        {"connection point 0", 2, 0, 216, 16, true, false},
    };
    rimo::data::ObjectData* type = mover->getObjectData();
    cocos2d::RefPtr<cocos2d::__Dictionary> before(type->getViewportLightSettingList());
    const int id = mover->getInstanceId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* lights = cocos2d::__Dictionary::create();
        lights->setObject(moverLightSetting(R"("rotation": 0, "angleRange": 360, "radius": 10, "positionType": )" +
                                       std::to_string(c.positionType) + R"(, "connectionId": )" +
                                       std::to_string(c.connectionId) + R"(, "adjustX": )" +
                                       std::to_string(c.adjustX) + R"(, "adjustY": )" + std::to_string(c.adjustY)),
                          1);
        type->setViewportLightSettingList(lights);
        for (rimo::Object* o : {near, far}) o->getPlayObjectData()->getLockingObjectIdList()->removeAllObjects();
        action()->execActionObjectLock(commandRecord<rimo::data::ObjectCommandObjectLockData>(
            1, "objectLock", R"("lockViewportLightObject": true, "objectType": 0, "objectGroup": -1, "useType": 2)"));
        EXPECT_EQ(near->getPlayObjectData()->isLocked(id), c.near);
        EXPECT_EQ(far->getPlayObjectData()->isLocked(id), c.far);
    }
    type->setViewportLightSettingList(before.get());
}

TEST_F(ObjectCommands, LockObjectGathersItsSourcesAndGatesItsLights) {
    // Mover touched Near on its left and its right and Far below, and hit Near with its attack; Far stands
    // off the screen. A light all round of radius 6000 covers every object but the one it belongs to.
    mover->getLeftWallObjectList()->addObject(near);
    mover->getRightWallObjectList()->addObject(near);
    mover->getDownWallObjectList()->addObject(far);
    mover->getAttackObjectList()->addObject(near);
    far->setPosition(cocos2d::Vec2(5000, 300));
    struct Case {
        const char* name;
        std::string command;
        std::string light;
        int mover, near, far; // locks each gets
        bool ownSwitch = false; // Mover's switch 11
    };
    const Case cases[] = {
        {"touched, duplicates kept", R"("lockTouchedObject": true)", "", 0, 2, 1},
        {"hit by the attack", R"("lockObjectTouchedByThisObjectAttack": true)", "", 0, 1, 0},
        {"on the screen, itself included", R"("lockObjectOnScreen": true)", "", 1, 1, 0},
        {"touched, then on the screen once more for what is not yet chosen",
         R"("lockTouchedObject": true, "lockObjectOnScreen": true)", "", 1, 2, 1},
        {"a light always on", R"("lockViewportLightObject": true)", R"("systemSwitchId": -1)", 0, 1, 1},
        {"a light behind an off switch of its own", R"("lockViewportLightObject": true)",
         R"("objectSwitch": true, "objectSwitchId": 11)", 0, 0, 0},
        {"a light behind an on switch of its own", R"("lockViewportLightObject": true)",
         R"("objectSwitch": true, "objectSwitchId": 11)", 0, 1, 1, true},
        {"a light behind a switch of its own that does not exist", R"("lockViewportLightObject": true)",
         R"("objectSwitch": true, "objectSwitchId": 4321)", 0, 0, 0},
        {"a light behind a common switch that does not exist", R"("lockViewportLightObject": true)",
         R"("systemSwitchId": 4321)", 0, 0, 0},
        {"a light, and the touched", R"("lockViewportLightObject": true, "lockTouchedObject": true)",
         R"("systemSwitchId": -1)", 0, 2, 1},
    };
    rimo::data::ObjectData* type = mover->getObjectData();
    cocos2d::RefPtr<cocos2d::__Dictionary> before(type->getViewportLightSettingList());
    const int id = mover->getInstanceId();
    auto locks = [id](rimo::Object* o) {
        int n = 0;
        for (cocos2d::Ref* item : *o->getPlayObjectData()->getLockingObjectIdList())
            n += static_cast<cocos2d::__Integer*>(item)->getValue() == id ? 1 : 0;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* lights = cocos2d::__Dictionary::create();
        if (!c.light.empty())
            lights->setObject(moverLightSetting(c.light + R"(, "rotation": 0, "angleRange": 360, "radius": 6000)"), 1);
        type->setViewportLightSettingList(lights);
        mover->getPlayObjectData()->getSwitchData(rimo::data::DisplayAfterimageId)->setValue(c.ownSwitch);
        for (rimo::Object* o : {mover, near, far}) o->getPlayObjectData()->getLockingObjectIdList()->removeAllObjects();
        EXPECT_FALSE(action()->execActionObjectLock(commandRecord<rimo::data::ObjectCommandObjectLockData>(
            1, "objectLock", c.command + R"(, "objectType": 0, "objectGroup": -1, "useType": 2)")));
        EXPECT_EQ(locks(mover), c.mover);
        EXPECT_EQ(locks(near), c.near);
        EXPECT_EQ(locks(far), c.far);
    }
    type->setViewportLightSettingList(before.get());
}

TEST_F(ObjectCommands, LockObjectComparesWithAVariableOfAnother) {
    // Variable 9 is the x position: Mover's 100, Near's and Far's 300. Each candidate whose x is above the
    // other value is locked.
    struct Case {
        const char* name;
        int from;
        bool mover, near, far;
    };
    const Case cases[] = {
        {"the acting object's", -2, false, true, true},
        {"the single instance of Mover's type", 1, false, true, true},
        {"a type with no instance: nothing", 77, false, false, false},
        {"a common variable that does not exist counts 0", 0, true, true, true},
        {"another negative id counts 0", -5, true, true, true},
    };
    const int id = mover->getInstanceId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (rimo::Object* o : {mover, near, far}) o->getPlayObjectData()->getLockingObjectIdList()->removeAllObjects();
        const int variable = c.from == 0 ? 4321 : 9;
        action()->execActionObjectLock(commandRecord<rimo::data::ObjectCommandObjectLockData>(
            1, "objectLock",
            R"("objectType": 0, "objectGroup": -1, "useType": 1, "variableId": 9, "compareVariableOperator": 4,
               "compareValueType": 1, "compareVariableObjectId": )" +
                std::to_string(c.from) + R"(, "compareVariableId": )" + std::to_string(variable)));
        EXPECT_EQ(mover->getPlayObjectData()->isLocked(id), c.mover);
        EXPECT_EQ(near->getPlayObjectData()->isLocked(id), c.near);
        EXPECT_EQ(far->getPlayObjectData()->isLocked(id), c.far);
    }
}

TEST(CompareValueByOperator, NaNEqualsOnlyNaN) {
    using rimo::ObjectAction;
    const double nan = std::nan("");
    struct Case {
        double a, b;
        int op;
        bool holds;
    };
    const Case cases[] = {
        {1, 2, 0, true}, {2, 2, 1, true}, {2, 2, 2, true}, {3, 2, 3, true}, {3, 2, 4, true}, {3, 2, 5, true},
        {1, 2, 6, false}, {nan, nan, 2, true}, {nan, nan, 1, true}, {nan, 1, 2, false}, {nan, 1, 5, true},
        {nan, nan, 5, false}, {nan, nan, 0, false}, {1, nan, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " op " << c.op << " " << c.b);
        EXPECT_EQ(rimo::compareValueByOperator(c.a, c.b, c.op), c.holds);
    }
}

TEST_F(ObjectCommands, DirectionCommandsForceTheOwnMovement) {
    rimo::ObjectMovement* movement = mover->getObjectMovement();
    struct Case {
        const char* type;
        int code;
        const char* fields;
        int display;
        cocos2d::Vec2 forced; // engine axes
    };
    const Case cases[] = {
        {"directionMove", 38, R"("direction": 90, "directionId": -3)", 6, {1, 0}},
        {"directionMove", 38, R"("direction": 180, "directionId": -2)", 6, {0, -1}},
        {"displayDirectionMove", 54, R"("moveDistance": 50, "reverse": false)", 4, {-1, 0}},
        {"displayDirectionMove", 54, R"("moveDistance": 50, "reverse": true)", 8, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        movement->resetDirectionForce();
        mover->setDispDirection(c.display);
        rimo::data::ObjectCommandData* command =
            c.code == 38 ? static_cast<rimo::data::ObjectCommandData*>(
                               commandRecord<rimo::data::ObjectCommandDirectionMoveData>(c.code, c.type, c.fields))
                         : commandRecord<rimo::data::ObjectCommandDisplayDirectionMoveData>(c.code, c.type, c.fields);
        run(command);
        EXPECT_TRUE(movement->isDirectionForced());
        expectNear(movement->getDirection(), c.forced);
    }
    // A set move direction with -2 plays the action again in the new move direction.
    EXPECT_EQ(mover->getMoveDirection(), 2);
}

TEST_F(ObjectCommands, MoveLayerKeepsTheObjectAndSkipsAMissingLayer) {
    rimo::Scene* scene = mover->getScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(mover->getLayerId(), 1);
    struct Case {
        int layerIndex;
        // The layer id the mover is on afterwards.
        int layerId;
    };
    // Layer index 4 is a layer the scene doesn't have; -1 names none; 0 is where the mover already is.
    const Case cases[] = {{4, 1}, {-1, 1}, {0, 1}, {1, 2}, {4, 2}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerIndex);
        const cocos2d::Vec2 centre = mover->getCenterPosition();
        const double x = play->objectVariable(mover, rimo::data::XId);
        // The move runs inside the mover's own loop, and the command after it still reaches the mover.
        rimo::ObjectAction* own = action();
        own->getObjCommandList()->addObject(commandRecord<rimo::data::ObjectCommandLayerMoveData>(
            7, "layerMove", R"("layerIndex": )" + std::to_string(c.layerIndex)));
        own->getObjCommandList()->addObject(commandRecord<rimo::data::ObjectCommandDisableData>(12, nullptr, ""));
        play->step();
        ASSERT_EQ(play->findObject("Mover"), mover);
        EXPECT_EQ(mover->getLayerId(), c.layerId);
        EXPECT_EQ(mover->getSceneLayer(), scene->getSceneLayer(c.layerId));
        EXPECT_TRUE(scene->getSceneLayer(c.layerId)->getObjectList()->containsObject(mover));
        EXPECT_EQ(mover->getParent(), scene->getSceneLayer(c.layerId));
        EXPECT_FALSE(mover->isVisible());
        expectNear(mover->getCenterPosition(), centre);
        EXPECT_NEAR(play->objectVariable(mover, rimo::data::XId), x, 1.0);
        mover->setVisible(true);
        if (rimo::data::PlayObjectData* data = mover->getPlayObjectData())
            data->setSystemSwitchData(rimo::data::DisabledId, false);
    }
    EXPECT_FALSE(scene->getSceneLayer(2)->getObjectList()->containsObject(mover));
}

TEST_F(ObjectCommands, MoveLayerKeepsThePlaceOnScreenBetweenShiftedLayers) {
    rimo::Scene* scene = mover->getScene();
    rimo::SceneLayer* to = scene->getSceneLayer(2);
    ASSERT_NE(to, nullptr);
    // The old layer's node lies (10, 20) from the new one's (engine coordinates, y up).
    mover->getSceneLayer()->setPosition(to->getPosition() + cocos2d::Vec2(10, 20));
    const cocos2d::Vec2 before = mover->getPosition();
    run(commandRecord<rimo::data::ObjectCommandLayerMoveData>(7, "layerMove", R"("layerIndex": 1)"));
    EXPECT_EQ(mover->getSceneLayer(), to);
    expectNear(mover->getPosition(), before + cocos2d::Vec2(10, -20));
}

TEST_F(ObjectCommands, LayerDisplayAndMotionCommandsPickTheirLayers) {
    rimo::Scene* scene = mover->getScene();
    rimo::SceneLayer* layers[] = {scene->getSceneLayer(1), scene->getSceneLayer(2)};
    ASSERT_TRUE(layers[0] && layers[1]);
    struct Case {
        int type;
        const char* fields;
        // Layers 1 and 2 afterwards: shown, and moving (active flag non-zero).
        bool shown[2];
        bool active[2];
    };
    // Each case starts from both layers shown and moving.
    const Case cases[] = {
        {46, R"("exceptFlag": false, "layerIndex": 1)", {true, false}, {true, true}},
        {46, R"("exceptFlag": true, "layerIndex": 0)", {true, false}, {true, true}},
        {46, R"("exceptFlag": false, "layerIndex": 7)", {true, true}, {true, true}},
        {48, R"("exceptFlag": false, "layerIndex": 0)", {true, true}, {false, true}},
        {48, R"("exceptFlag": true, "layerIndex": 0)", {true, true}, {true, false}},
        {48, R"("exceptFlag": true, "layerIndex": -1)", {true, true}, {true, true}},
    };
    const char* keys[] = {"layerHide", "layerShow", "layerDisable", "layerEnable"};
    auto record = [&](int type, const char* fields) -> rimo::data::ObjectCommandData* {
        switch (type) {
        case 46: return commandRecord<rimo::data::ObjectCommandLayerHide>(type, keys[0], fields);
        case 47: return commandRecord<rimo::data::ObjectCommandLayerShow>(type, keys[1], fields);
        case 48: return commandRecord<rimo::data::ObjectCommandLayerDisable>(type, keys[2], fields);
        default: return commandRecord<rimo::data::ObjectCommandLayerEnable>(type, keys[3], fields);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.fields);
        run(record(c.type, c.fields));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(layers[i]->getIsVisible(), c.shown[i]) << "layer " << i + 1;
            EXPECT_EQ(layers[i]->getActiveFlg() != 0, c.active[i]) << "layer " << i + 1;
        }
        // The opposite command with the same fields undoes it.
        run(record(c.type + 1, c.fields));
        for (rimo::SceneLayer* layer : layers) {
            EXPECT_TRUE(layer->getIsVisible());
            EXPECT_NE(layer->getActiveFlg(), 0);
        }
    }
}

TEST_F(ObjectCommands, GenerateObjectGivesAPhysicsTypeItsBodyAndParts) {
    // The target type made a physics-affected body carrying one disk.
    rimo::data::ObjectData* type = GameManager::getInstance()->getProjectData()->getObjectData(2);
    ASSERT_NE(type, nullptr);
    rimo::data::JsonDocument setting, disk;
    ASSERT_TRUE(rimo::data::JsonReader::parse(R"({"physicsAffected": true, "density": 1, "mass": 1})", setting));
    ASSERT_TRUE(rimo::data::JsonReader::parse(
        R"({"id": 1, "partType": 1, "layerIndex": 0, "name": "d", "priority": 0, "type": 0, "disk": {
            "coloring": false, "a": 0, "r": 0, "g": 0, "b": 0, "imageId": -1, "placementType": 0, "placementX": 0,
            "placementY": 0, "scaling": 1, "nonCollisionGroup": [], "invisible": true, "x": 0, "y": 0, "width": 16,
            "height": 16, "rotation": 0, "density": 1, "mass": 1, "friction": 0.5, "repulsion": 0}})",
        disk));
    type->setPhysicsSettingFlag(true);
    type->setPhysicsSetting(rimo::data::ObjectPhysicsSettingData::create(setting));
    type->setPhysicsPartList(cocos2d::__Dictionary::create());
    type->getPhysicsPartList()->setObject(rimo::data::PhysicsPartData::create(disk), 0);

    run(commandRecord<rimo::data::ObjectCommandObjectCreateData>(
        2, "objectCreate", R"("objectId": 2, "createPosition": 0, "probability": 100)"));
    play->step();
    rimo::Object* made = play->findObject(2, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->getphysicsNode(), nullptr);
    ASSERT_EQ(made->getPhysicsPartsList()->count(), 1);
    cocos2d::RefPtr<rimo::PhysicsBase> part(
        dynamic_cast<rimo::PhysicsBase*>(made->getPhysicsPartsList()->getObjectAtIndex(0)));
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(mover->getSceneLayer()->getPhysicsObjectList()->containsObject(part));
    EXPECT_EQ(part->getRootObject(), made);
    // When the game ends, the part lets its carrier go: the two don't keep each other alive.
    play.reset();
    EXPECT_EQ(part->getRootObject(), nullptr);
}

TEST_F(ObjectCommands, ObjectsThatMakeTheirOwnTypeAreBoundedByGenerationAndByTheLayersCap) {
    // Every new target makes one (then two) more of its type when its first action starts.
    rimo::data::ObjectData* type = GameManager::getInstance()->getProjectData()->getObjectData(2);
    ASSERT_NE(type, nullptr);
    cocos2d::__Dictionary* commands = type->getActionData(1)->getObjCommandList();
    const char* fields = R"("objectId": 2, "createPosition": 0, "probability": 100)";
    commands->setObject(commandRecord<rimo::data::ObjectCommandObjectCreateData>(2, "objectCreate", fields), 90);
    rimo::SceneLayer* layer = mover->getSceneLayer();
    auto count = [&] { return static_cast<int>(layer->getObjectList()->count()); };
    const int before = count();
    // Made outside the objects' update, the first is of the frame's start.
    run(commandRecord<rimo::data::ObjectCommandObjectCreateData>(2, "objectCreate", fields));
    ASSERT_EQ(count(), before + 1);
    // Each frame the one of its start and the eight generations after it are updated and make one each;
    // the ninth generation waits for the next frame, which it begins.
    for (int frame = 1; frame <= 3; ++frame) {
        play->step();
        EXPECT_EQ(count(), before + 1 + 9 * frame) << "frame " << frame;
    }
    // Doubling makers fill the layer to its cap within a few frames, and no further.
    commands->setObject(commandRecord<rimo::data::ObjectCommandObjectCreateData>(2, "objectCreate", fields), 91);
    run(commandRecord<rimo::data::ObjectCommandObjectCreateData>(2, "objectCreate", fields));
    play->step(8);
    EXPECT_EQ(count(), rimo::SceneLayer::kMaxObjectCount);
    std::ifstream log(rimo::ActionLog::actionLog().currentPath());
    std::stringstream text;
    text << log.rdbuf();
    const std::string lines = text.str();
    const size_t first = lines.find("the most a layer can hold");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(lines.find("the most a layer can hold", first + 1), std::string::npos);
}

