// Link conditions on other objects' walls, the camera's view and the owner's lights, asked through a link of
// Mover's action on the scene-commands fixture: Near (group 2) and Far (group 2) on the first screen, Away
// (group 2, type 3) beyond it.
#include "SceneCommandsFixture.h"
#include "effects/Shader.h"

namespace {

class WallConditions : public SceneCommandsScene {
protected:
    // 1 when the one condition of a link holds, 0 when it fails.
    int ask(int type, const char* key, const std::string& fields) {
        rimo::data::JsonDocument doc;
        const std::string json = R"({"id": 9, "actionIdPair": [1, 2], "priority": 0, "changeConditionType": 0,
            "noInput": false, "useInput": false, "inputConditionList": [], "linkConditionList": [{"id": 1, "type": )" +
                                 std::to_string(type) +
                                 R"(, "ignored": false, "condAnd": false, "notFlag": false, ")" + key + "\": {" +
                                 fields + "}}]}";
        EXPECT_TRUE(rimo::data::JsonReader::parse(json, doc)) << json;
        rimo::data::ObjectActionLinkData* link = rimo::data::ObjectActionLinkData::create(doc);
        EXPECT_NE(link, nullptr);
        return link ? action()->checkLinkCondition(link) : -1;
    }
};

struct Case {
    const char* fields;
    int holds;
};

} // namespace

TEST_F(WallConditions, ObjectWallTouchedWalksTheAskedSides) {
    // Near's wall stopped Mover from above, Far's from the right.
    mover->getUpWallObjectList()->addObject(near);
    mover->getRightWallObjectList()->addObject(far);
    // Another type's object on the left: Mover itself stands in for it.
    mover->getLeftWallObjectList()->addObject(mover);
    const Case touched[] = {
        {R"("wallBit": 1, "objectType": 0, "objectGroup": 2)", 1},
        {R"("wallBit": 8, "objectType": 0, "objectGroup": -1)", 0},
        {R"("wallBit": 0, "objectType": 0, "objectGroup": -1)", 0},
        {R"("wallBit": 15, "objectType": 0, "objectGroup": 1)", 1},
        {R"("wallBit": 4, "objectType": 0, "objectGroup": 1)", 0},
        {R"("wallBit": 4, "objectType": 1, "objectId": 2)", 1},
        {R"("wallBit": 4, "objectType": 1, "objectId": 1)", 0},
        {R"("wallBit": 2, "objectType": 1, "objectId": -2)", 1},
        {R"("wallBit": 2, "objectType": 1, "objectId": -3)", 0},
        {R"("wallBit": 5, "objectType": 1, "objectId": -3)", 1},
        {R"("wallBit": 15, "objectType": 2, "objectId": -3)", 0},
    };
    for (const Case& c : touched) {
        SCOPED_TRACE(c.fields);
        EXPECT_EQ(ask(4, "objectWallTouched", c.fields), c.holds);
    }
    const Case none[] = {
        {R"("wallBit": 0, "objectType": 2)", 1},
        {R"("wallBit": 8, "objectType": 2)", 1},
        {R"("wallBit": 1, "objectType": 2)", 0},
        // Mover, of group 1, on the left.
        {R"("wallBit": 15, "objectType": 0, "objectTypeByType": 2)", 0},
        {R"("wallBit": 5, "objectType": 0, "objectTypeByType": 2)", 1},
        {R"("wallBit": 15, "objectType": 0, "objectTypeByType": 0)", 0},
        {R"("wallBit": 4, "objectType": 1, "objectId": 2)", 0},
        {R"("wallBit": 4, "objectType": 1, "objectId": 3)", 1},
        {R"("wallBit": 2, "objectType": 1, "objectId": -2)", 1},
        {R"("wallBit": 2, "objectType": 1, "objectId": -3)", 0},
        {R"("wallBit": 15, "objectType": 3)", 1},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.fields);
        EXPECT_EQ(ask(23, "noObjectWallTouched", c.fields), c.holds);
    }
}

TEST_F(WallConditions, CameraOutOfRangeAsksTheViewOfTheNamedObjects) {
    const Case cases[] = {
        {R"("objectId": -2)", 0},
        // Away lies beyond the screen; Near and Far on it.
        {R"("objectId": 3)", 1},
        {R"("objectId": 2)", 0},
        {R"("objectId": -3)", 0},
        // A margin wide enough brings Away into view.
        {R"("objectId": 3, "distanceFlag": true, "distance": 700)", 0},
        // No object of the type other than the owner.
        {R"("objectId": 1)", 0},
        {R"("objectId": -1)", 0},
        {R"("objectId": 0)", 0},
        {R"("objectId": -4)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        EXPECT_EQ(ask(13, "cameraOutOfRange", c.fields), c.holds);
    }
    // Carried out of view, Mover is out of range too.
    mover->setPosition(cocos2d::Vec2(1000, 100));
    EXPECT_EQ(ask(13, "cameraOutOfRange", R"("objectId": -2)"), 1);
}

TEST_F(WallConditions, LockingTouchedObjectsTakesTheWallObjects) {
    mover->getRightWallObjectList()->addObject(far);
    run(sceneCommand<rimo::data::ObjectCommandObjectLockData>(1, "objectLock",
                                                             R"("lockTouchedObject": true, "objectType": 2, "useType": 2)"));
    EXPECT_TRUE(far->getPlayObjectData()->isLocked(mover->getInstanceId()));
    EXPECT_FALSE(near->getPlayObjectData()->isLocked(mover->getInstanceId()));
}

TEST_F(WallConditions, ARemovedObjectLeavesEveryWallList) {
    near->getUpWallObjectList()->addObject(far);
    near->getUpWallObjectList()->addObject(far);
    near->getDownWallObjectList()->addObject(far);
    // Far met its own wall: it must not keep itself alive.
    far->getLeftWallObjectList()->addObject(far);
    const int objects = rimo::Object::_objectCount;
    far->removeSelf(false, true);
    play->step(2);
    EXPECT_EQ(near->getUpWallObjectList()->count(), 0);
    EXPECT_EQ(near->getDownWallObjectList()->count(), 0);
    EXPECT_EQ(rimo::Object::_objectCount, objects - 1);
}

TEST_F(WallConditions, AnObjectOutOfViewTakesItsLinkAndRunsItsCommands) {
    // Away's program, from the project: out of view, it leaves Idle for Unseen, whose command turns it grey.
    play->step(2);
    EXPECT_EQ(play->currentAction(away), 2);
    ASSERT_NE(away->getPlayer(), nullptr);
    ASSERT_NE(away->getPlayer()->getShader(rimo::Shader::ColorGray), nullptr);
    EXPECT_FLOAT_EQ(away->getPlayer()->getShader(rimo::Shader::ColorGray)->getIntensity(), 1.0f);
}
