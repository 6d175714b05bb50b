// Object-relation link conditions on the object-commands fixture: Mover (group 1) at the left, Near
// (group 2) 200 pixels to its right on the same line, Far (group 2) 200 to the right and 200 below.
#include "ObjectCommandsFixture.h"
#include "data/JsonReader.h"

namespace object_action_relations_test {

template <class T> T* conditionRecord(int type, const char* key, const std::string& fields) {
    rimo::data::JsonDocument doc;
    const std::string json = R"({"id": 1, "type": )" + std::to_string(type) +
                             R"(, "ignored": false, "condAnd": false, "notFlag": false, ")" + key + "\": {" +
                             fields + "}}";
    EXPECT_TRUE(rimo::data::JsonReader::parse(json, doc)) << json;
    auto* record = dynamic_cast<T*>(T::create(doc));
    EXPECT_NE(record, nullptr) << json;
    return record;
}

using RelationConditions = ObjectCommandsScene;

struct DirectionCase {
    const char* fields;
    int ownDirection;
    bool holds;
};

} // namespace object_action_relations_test
using namespace object_action_relations_test;

TEST_F(RelationConditions, DirectionsBetweenPointsFollowTheKeypad) {
    using rimo::ObjectAction;
    const cocos2d::Vec2 o(0, 0);
    EXPECT_EQ(ObjectAction::getDirectionBetween(o, {0, 10}), 8);
    EXPECT_EQ(ObjectAction::getDirectionBetween(o, {10, 0}), 6);
    EXPECT_EQ(ObjectAction::getDirectionBetween(o, {10, -10}), 3);
    EXPECT_EQ(ObjectAction::getDirectionBetween(o, {0, -10}), 2);
    EXPECT_EQ(ObjectAction::getDirectionBetween(o, {-10, 0}), 4);
    EXPECT_EQ(ObjectAction::getDirectionBetween(o, {-10, 10}), 7);
    // Every direction, or none with the other directions.
    EXPECT_TRUE(ObjectAction::checkDirection(3, 6, false, 990, false));
    EXPECT_FALSE(ObjectAction::checkDirection(3, 6, false, 990, true));
    EXPECT_TRUE(ObjectAction::checkDirection(3, 6, false, 1 << 3, false));
    EXPECT_TRUE(ObjectAction::checkDirection(6, 6, true, 0, false));
    EXPECT_TRUE(ObjectAction::checkDirection(4, 6, true, 0, true));
}

TEST_F(RelationConditions, ObjectNearTestsDirectionThenDistance) {
    const DirectionCase cases[] = {
        // Near lies to the right, 200 away.
        {R"("objectDirection": true, "distanceType": 2, "distance": 200, "objectType": 0, "objectGroup": 2)", 6, true},
        {R"("objectDirection": true, "distanceType": 2, "distance": 199, "objectType": 0, "objectGroup": 2)", 6, false},
        {R"("objectDirection": true, "distanceType": 0, "objectType": 0, "objectGroup": 2)", 4, false},
        // With no display direction the owner faces no way, whatever its animation shows.
        {R"("objectDirection": true, "distanceType": 0, "objectType": 0, "objectGroup": 2)", 0, false},
        // Far lies down-right, about 283 away.
        {R"("objectDirection": false, "directionBit": 990, "distanceType": 1, "distance": 282, "objectType": 1,
            "objectId": 2)", 6, true},
        {R"("objectDirection": false, "directionBit": 990, "otherDirections": true, "distanceType": 0,
            "objectType": 1, "objectId": 2)", 6, false},
        {R"("objectDirection": false, "directionBit": 8, "distanceType": 0, "objectType": 0, "objectGroup": -1)", 6,
         true},
        // -2 names no type here; group 1 holds only the owner, which never counts.
        {R"("objectDirection": false, "directionBit": 990, "distanceType": 0, "objectType": 1, "objectId": -2)", 6,
         false},
        {R"("objectDirection": false, "directionBit": 990, "distanceType": 0, "objectType": 0, "objectGroup": 1)", 6,
         false},
        {R"("objectDirection": false, "directionBit": 990, "distanceType": 5, "objectType": 1, "objectId": -3)", 6,
         false},
    };
    mover->setDispDirection(0);
    ASSERT_EQ(mover->getDispDirectionByCurrentDirectionData(), 6);
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(c.fields);
        mover->setDispDirection(c.ownDirection);
        auto* record = conditionRecord<rimo::data::ObjectActionLinkConditionObjectNearData>(7, "objectNear", c.fields);
        EXPECT_EQ(action()->checkLinkConditionObjectNear(record), c.holds);
    }
}

TEST_F(RelationConditions, FacingConditionsNeedEverySelectedObject) {
    // All three on one line: Far moves to the right of Near.
    far->setPosition(cocos2d::Vec2(500, play->position(near).y));
    mover->setDispDirection(6);
    near->setDispDirection(4);
    far->setDispDirection(4);
    auto eachOther = [this](const char* fields) {
        return action()->checkLinkConditionObjectFacingEachOther(
            conditionRecord<rimo::data::ObjectActionLinkConditionObjectFacingEachOtherData>(8, "objectFacingEachOther",
                                                                                            fields));
    };
    auto facing = [this](const char* fields) {
        return action()->checkLinkConditionObjectFacing(
            conditionRecord<rimo::data::ObjectActionLinkConditionObjectFacingData>(9, "objectFacing", fields));
    };
    EXPECT_TRUE(eachOther(R"("objectType": 1, "objectId": 2)"));
    EXPECT_TRUE(facing(R"("objectType": 0, "objectGroup": 2)"));
    // No object of the asked group: nothing fails.
    EXPECT_TRUE(eachOther(R"("objectType": 0, "objectGroup": 0)"));
    EXPECT_FALSE(eachOther(R"("objectType": 1, "objectId": -1)"));
    // One of them looks up-right: the pair fails, and so does the condition.
    far->setDispDirection(9);
    EXPECT_FALSE(eachOther(R"("objectType": 1, "objectId": 2)"));
    EXPECT_TRUE(facing(R"("objectType": 1, "objectId": -3)"));
    mover->setDispDirection(4);
    EXPECT_FALSE(facing(R"("objectType": 1, "objectId": -3)"));
}

TEST_F(RelationConditions, FacingDirectionAsksForAnyOneObject) {
    near->setDispDirection(4);
    far->setDispDirection(2);
    auto holds = [this](const char* fields) {
        return action()->checkLinkConditionObjectFacingDirection(
            conditionRecord<rimo::data::ObjectActionLinkConditionObjectFacingDirectionData>(11, "objectFacingDirection",
                                                                                            fields));
    };
    EXPECT_TRUE(holds(R"("objectDirection": false, "directionBit": 4, "objectType": 1, "objectId": 2)"));
    EXPECT_FALSE(holds(R"("objectDirection": false, "directionBit": 256, "objectType": 1, "objectId": 2)"));
    EXPECT_TRUE(holds(R"("objectDirection": false, "directionBit": 16, "otherDirections": true, "objectType": 1,
                         "objectId": 2)"));
    // With the owner's direction as reference; -2 is the owner alone, which faces its own direction.
    mover->setDispDirection(2);
    EXPECT_TRUE(holds(R"("objectDirection": true, "objectType": 0, "objectGroup": 2)"));
    EXPECT_TRUE(holds(R"("objectDirection": true, "objectType": 1, "objectId": -2)"));
    EXPECT_FALSE(holds(R"("objectDirection": true, "otherDirections": true, "objectType": 1, "objectId": -2)"));
}
