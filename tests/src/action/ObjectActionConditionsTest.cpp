// Link conditions on the owner's own state: walls touched and ahead, no wall, slopes, HP, waiting time,
// probability; NOT flags and ignored conditions in the groups of a link.
#include <cmath>

#include "../scene/SceneFixture.h"
#include "action/ObjectAction.h"
#include "data/JsonReader.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlaySwitchData.h"
#include "data/object/PlayVariableData.h"
#include "scene/Slope.h"
#include "system/Random.h"

namespace object_action_conditions_test {

using Finding = rimo::Object::LinkWallFinding;

// Gives each test the Guard of a freshly started fixture and its current action. A test writes
// state straight into the guard, builds a link from JSON and asks the action about it; no frame is
// stepped in between, so the state read is the state just set.
class ObjectActionConditions : public SceneFixture {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests use `guard` without
        // checking it again.
        ASSERT_NE(startFixture("action-programs"), nullptr);
        guard = play->findObject("Guard");
        ASSERT_NE(guard, nullptr);
        action = guard->getCurrentObjectAction();
    }
    rimo::data::ObjectActionLinkConditionData* condition(const std::string& json) {
        rimo::data::JsonDocument doc;
        EXPECT_TRUE(rimo::data::JsonReader::parse(json, doc)) << json;
        return rimo::data::ObjectActionLinkConditionData::create(doc);
    }
    // A link from action 1 with the conditions given as JSON array elements.
    rimo::data::ObjectActionLinkData* link(const std::string& conditions) {
        rimo::data::JsonDocument doc;
        // An empty `conditions` string leaves an empty list, which the groups test uses for a link
        // without conditions.
        const std::string json = R"({"id": 9, "actionIdPair": [1, 2], "priority": 0, "changeConditionType": 0,
            "noInput": false, "useInput": false, "inputConditionList": [], "linkConditionList": [)" +
                                 conditions + "]}";
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void.
        EXPECT_TRUE(rimo::data::JsonReader::parse(json, doc)) << json;
        return rimo::data::ObjectActionLinkData::create(doc);
    }
    // Empties all five places where a wall or slope can be recorded. Cases of one test share the
    // guard, so without this a wall or slope from one case would still count in the next.
    void clearFindings() {
        guard->getLinkConditionTileWall().clear();
        guard->getAheadTileWall().clear();
        guard->getSlopeTouchedList()->removeAllObjects();
        guard->setSlopeBit(0);
        guard->setAheadSlopeBit(0);
    }

    // Both belong to the running scene of `play`; the fixture only borrows them.
    rimo::Object* guard = nullptr;
    rimo::ObjectAction* action = nullptr;
};

// `key` has to go with `type`: 0 wallTouched, 1 noWall, 2 wallAhead, 3 noWallAhead. Sides are
// bits: 1 up, 2 left, 4 right, 8 down, so 6 asks for left or right. `group` is meant to count only
// when `useGroup` is true.
std::string wallCondition(int type, const char* key, int wallBit, bool useGroup = false, int group = 0) {
    return R"({"id": 1, "type": )" + std::to_string(type) +
           R"(, "ignored": false, "condAnd": false, "notFlag": false, ")" + key + R"(": {"wallBit": )" +
           std::to_string(wallBit) + R"(, "useTileGroup": )" + (useGroup ? "true" : "false") +
           R"(, "tileGroup": )" + std::to_string(group) + "}}";
}

} // namespace object_action_conditions_test
using namespace object_action_conditions_test;

TEST_F(ObjectActionConditions, WallConditionsReadTheLastWallFindings) {
    // A finding is a pair of side bits and tile group, with -1 for a tile that has no data.
    struct Case {
        const char* what;
        std::vector<Finding> touched;
        std::vector<Finding> ahead;
        int slopeBit;
        int aheadSlopeBit;
        std::string condition;
        bool expected;
    };
    // One shared side is enough for a touched wall: touched 2 against asked 6 leaves 2, so it
    // holds. With a tile group asked, the same finding must match the group too: {8, 3} fails for
    // group 2 and {8, 2} holds. Asking noWall for no side at all gives false, even with nothing
    // touched.
    const Case cases[] = {
        {"touched left, asked left or right", {{2, -1}}, {}, 0, 0, wallCondition(0, "wallTouched", 6), true},
        {"touched left, asked down", {{2, -1}}, {}, 0, 0, wallCondition(0, "wallTouched", 8), false},
        {"touched, other tile group", {{8, 3}}, {}, 0, 0, wallCondition(0, "wallTouched", 8, true, 2), false},
        {"touched, same tile group", {{8, 2}}, {}, 0, 0, wallCondition(0, "wallTouched", 8, true, 2), true},
        // A tile without tile data has no group, not even the group -1 a script may ask for.
        {"touched, a tile without data", {{8, -1}}, {}, 0, 0, wallCondition(0, "wallTouched", 8, true, -1), false},
        {"ahead, a tile without data", {}, {{4, -1}}, 0, 0, wallCondition(2, "wallAhead", 4, true, -1), false},
        {"no wall down, floor there", {{8, -1}}, {}, 0, 0, wallCondition(1, "noWall", 8), false},
        {"no wall down, wall on the left", {{2, -1}}, {}, 0, 0, wallCondition(1, "noWall", 8), true},
        {"no wall without a side asked", {}, {}, 0, 0, wallCondition(1, "noWall", 0), false},
        {"no wall up, slope and wall above", {{1, -1}}, {}, 1, 0, wallCondition(1, "noWall", 1), false},
        // An enemy-group owner: any side ahead counts.
        {"wall ahead right", {}, {{4, -1}}, 0, 0, wallCondition(2, "wallAhead", 4), true},
        {"wall ahead, other side", {}, {{2, -1}}, 0, 0, wallCondition(2, "wallAhead", 4), false},
        // A slope ahead counts as a wall ahead on that side.
        {"no wall ahead down, slope ahead", {}, {}, 0, 8, wallCondition(3, "noWallAhead", 8), false},
        {"no wall ahead right, slope ahead", {}, {}, 0, 4, wallCondition(3, "noWallAhead", 4), true},
        {"no wall ahead right, wall ahead", {}, {{4, -1}}, 0, 0, wallCondition(3, "noWallAhead", 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearFindings();
        // The getters hand out the guard's own lists by reference, so assigning replaces the
        // findings that the conditions read.
        guard->getLinkConditionTileWall() = c.touched;
        guard->getAheadTileWall() = c.ahead;
        guard->setSlopeBit(c.slopeBit);
        // Slope bits ahead don't act alike on all sides: with 8 set, noWallAhead fails for down,
        // while with 4 set it still holds for right.
        guard->setAheadSlopeBit(c.aheadSlopeBit);
        rimo::data::ObjectActionLinkData* l = link(c.condition);
        ASSERT_NE(l, nullptr);
        // The answer is a number, not a bool: 1 holds, 0 doesn't, and -1 means there was no
        // condition to judge, as the groups test shows. Comparing with 1 or 0 keeps a -1 from
        // passing as true.
        EXPECT_EQ(action->checkLinkCondition(l), c.expected ? 1 : 0);
    }
}

// Side and kind come from two places, the slope bits and the list of touched slopes, and a
// condition that names both needs both to agree.
TEST_F(ObjectActionConditions, SlopeConditionsNeedTheSideAndTheKind) {
    struct Case {
        int slopeBit;
        std::vector<int> kinds;
        int direction, downward;
        bool expected;
    };
    // Direction 0 goes with bit 8, direction 1 with bit 1, and 2 takes either. Kind 0 wants a
    // rising slope, 1 a falling one, and 2 takes either even when the list is empty; an unknown
    // kind such as 3 doesn't hold. With no slope bit set, the condition fails although a slope is
    // in the list.
    const Case cases[] = {
        {8, {0}, 0, 0, true}, {8, {0}, 1, 0, false}, {1, {1}, 1, 1, true}, {1, {0}, 1, 1, false},
        {1, {}, 2, 2, true},  {8, {}, 2, 2, true},   {0, {0}, 2, 2, false}, {8, {0}, 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bits " << c.slopeBit << " direction " << c.direction << " kind "
                                        << c.downward);
        clearFindings();
        guard->setSlopeBit(c.slopeBit);
        // A rising slope (type 0) climbs to the right on screen, a falling one (type 1) drops.
        for (int kind : c.kinds)
            guard->getSlopeTouchedList()->addObject(
                rimo::Slope::create(cocos2d::Vec2(0, 100), cocos2d::Vec2(100, kind == 0 ? 50 : 150), false, false));
        rimo::data::ObjectActionLinkData* l =
            link(R"({"id": 1, "type": 21, "ignored": false, "condAnd": false, "notFlag": false, "slopeTouched":
                 {"directionType": )" + std::to_string(c.direction) + R"(, "downwardType": )" +
                 std::to_string(c.downward) + "}}");
        EXPECT_EQ(action->checkLinkCondition(l), c.expected ? 1 : 0);
    }
}

// A condition with `condAnd` true is joined to the one after it; one with false closes its group.
// The link holds when any one group holds.
TEST_F(ObjectActionConditions, GroupsNotFlagsAndIgnoredConditions) {
    // AND is a placeholder that `c` must replace before the text is valid JSON. A wait of 0 has
    // always passed, and one of 999 isn't reached in this test, so the two serve as a fixed yes
    // and no.
    const std::string yes = R"({"id": 1, "type": 16, "ignored": false, "condAnd": AND, "notFlag": false, "waitTime": {"time": 0}})";
    const std::string no = R"({"id": 2, "type": 16, "ignored": false, "condAnd": AND, "notFlag": false, "waitTime": {"time": 999}})";
    // Replaces the first match only and returns the text unchanged when there is none.
    auto with = [](std::string text, const char* from, const char* to) {
        const size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, std::string(from).size(), to);
        return text;
    };
    // Tries both ids because the base may be either text. For the one that doesn't match nothing
    // happens, or the same id is written again, so the order of the two is harmless.
    auto c = [&](const std::string& base, bool condAnd, int id, bool notFlag = false, bool ignored = false) {
        std::string text = with(base, "AND", condAnd ? "true" : "false");
        text = with(text, R"("id": 1)", (R"("id": )" + std::to_string(id)).c_str());
        text = with(text, R"("id": 2)", (R"("id": )" + std::to_string(id)).c_str());
        if (notFlag) text = with(text, R"("notFlag": false)", R"("notFlag": true)");
        if (ignored) text = with(text, R"("ignored": false)", R"("ignored": true)");
        return text;
    };
    struct Case {
        const char* what;
        std::string conditions;
        int expected;
    };
    // In the second row A fails and takes B down with it, but C is a group of its own, so the
    // result is 1. Ignored conditions are passed over within a group: an ignored one joined to a
    // holding one gives 1. A group made only of ignored ones can't hold, and when nothing but
    // ignored ones is left the result is -1, as with no conditions.
    const Case cases[] = {
        {"none", "", -1},
        {"A and B fails, C holds", c(no, true, 1) + "," + c(yes, false, 2) + "," + c(yes, false, 3), 1},
        {"A and B, B fails", c(yes, true, 1) + "," + c(no, false, 2), 0},
        {"NOT of a failing one", c(no, false, 1, true), 1},
        {"all ignored", c(no, false, 1, false, true) + "," + c(no, false, 2, false, true), -1},
        {"an ignored group never holds", c(yes, false, 1, false, true) + "," + c(no, false, 2), 0},
        {"ignored conditions only count", c(no, true, 1, false, true) + "," + c(yes, false, 2), 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        rimo::data::ObjectActionLinkData* l = link(k.conditions);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(action->checkLinkCondition(l), k.expected);
    }
}

TEST_F(ObjectActionConditions, HpAndProbability) {
    // The id names whose HP is read: -2 is the owner, -3 the other objects, and a positive number
    // an object type.
    auto hpZero = [&](int objectId) {
        return link(R"({"id": 1, "type": 12, "ignored": false, "condAnd": false, "notFlag": false, "hpZero": {"objectId": )" +
                    std::to_string(objectId) + "}}");
    };
    rimo::data::PlayVariableData* hp = guard->getPlayObjectData()->getVariableData(rimo::data::HPId);
    ASSERT_NE(hp, nullptr);
    // Set by hand so that the first answer doesn't hang on the HP the fixture gives the guard.
    hp->setValue(1);
    EXPECT_EQ(action->checkLinkCondition(hpZero(-2)), 0);
    hp->setValue(0);
    EXPECT_EQ(action->checkLinkCondition(hpZero(-2)), 1);
    // Other objects still have HP; a type with no running instance has none left; -1 and 0 never hold.
    EXPECT_EQ(action->checkLinkCondition(hpZero(-3)), 0);
    EXPECT_EQ(action->checkLinkCondition(hpZero(77)), 1);
    EXPECT_EQ(action->checkLinkCondition(hpZero(-1)), 0);
    EXPECT_EQ(action->checkLinkCondition(hpZero(0)), 0);

    // The project's 15-bit generator: the draw is rand() % 10000, so draws below 2768 come four ways out of
    // 32768 and the others three; 30 percent holds with 11768 / 32768 = 35.9 percent, and under NOT with
    // 64.1 percent. 0.5 percent holds exactly when the draw modulo 10000 is below 50.
    rimo::srand(5);
    // Thirty percent means a draw below 3000: 2768 values with four ways and 232 with three make
    // 11072 + 696 = 11768.
    rimo::data::ObjectActionLinkData* notThirty = link(
        R"({"id": 1, "type": 15, "ignored": false, "condAnd": false, "notFlag": true, "probability": {"probability": 30}})");
    int held = 0;
    // Adding the results counts the holds, since one condition that isn't ignored gives 0 or 1.
    for (int i = 0; i < 10000; ++i) held += action->checkLinkCondition(notThirty);
    // 10000 * (1 - 11768 / 32768) is about 6409. The standard deviation is about 48, so 200 leaves
    // room for roughly four of them, while an even generator's 7000 would fail.
    EXPECT_NEAR(held, 6409, 200);
    rimo::data::ObjectActionLinkData* half = link(
        R"({"id": 1, "type": 15, "ignored": false, "condAnd": false, "notFlag": false, "probability": {"probability": 0.5}})");
    for (int i = 0; i < 200; ++i) {
        rimo::srand(static_cast<unsigned int>(i));
        const bool expected = rimo::rand() % 10000 < 50;
        // Seeding again with the same number makes the condition draw the very value that
        // `expected` was worked out from. It also relies on the condition drawing just once and
        // before anything else does.
        rimo::srand(static_cast<unsigned int>(i));
        EXPECT_EQ(action->checkLinkCondition(half), expected ? 1 : 0);
    }
}

TEST_F(ObjectActionConditions, SwitchAndVariableConditionsCompareAsTheWholeGameDoes) {
    // The guard's own HP against the compare value NaN (compare type 2), and its own switch 7.
    rimo::data::PlayObjectData* own = guard->getPlayObjectData();
    // With NaN on both sides operators 1, 2 and 3 hold while 0 and 5 don't. Among the plain C++
    // comparisons only != is true for NaN, so replacing the game's comparison with those would
    // change these results.
    struct Case {
        double hp;
        int op;
        bool expected;
    } cases[] = {{std::nan(""), 1, true}, {std::nan(""), 2, true}, {std::nan(""), 3, true}, {std::nan(""), 5, false},
                 {std::nan(""), 0, false}, {1.0, 5, true}, {1.0, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << " operator " << c.op);
        // The link below names this variable by number, as variable 2 of object -2, so both have
        // to mean the same one.
        own->getVariableData(rimo::data::HPId)->setValue(c.hp);
        // `swtch` chooses which half of the condition is given: false goes with the variable
        // fields here, true with the switch fields in the last link of this test.
        rimo::data::ObjectActionLinkData* l = link(
            R"({"id": 1, "type": 17, "ignored": false, "condAnd": false, "notFlag": false, "switchVariableChanged":
                {"swtch": false, "variableObjectId": -2, "variableId": 2, "compareValueType": 2,
                 "compareVariableOperator": )" +
            std::to_string(c.op) + "}}");
        EXPECT_EQ(action->checkLinkCondition(l), c.expected ? 1 : 0);
    }
    // A switch test beyond the four known ones holds whatever the switch.
    own->getSwitchData(7)->setValue(false);
    // The switch is off and the test number is 4, one past the known 0 to 3.
    rimo::data::ObjectActionLinkData* l = link(
        R"({"id": 1, "type": 17, "ignored": false, "condAnd": false, "notFlag": false, "switchVariableChanged":
            {"swtch": true, "switchObjectId": -2, "switchId": 7, "switchCondition": 4}})");
    EXPECT_EQ(action->checkLinkCondition(l), 1);
}

TEST_F(ObjectActionConditions, LockedObjectsAreReadWithTheSingleOrEveryInstanceQualifierOnly) {
    // The guard has locked the counter, whose switch 7 is on.
    rimo::Object* counter = play->findObject("Counter");
    ASSERT_NE(counter, nullptr);
    // The lock is recorded on the locked object, under the instance id of the one that locked it;
    // object id -5 in the links below then leads from the guard to the counter.
    counter->getPlayObjectData()->addLocking(guard->getInstanceId());
    counter->getPlayObjectData()->getSwitchData(7)->setValue(true);
    // The switch stays on throughout, so only the qualifier decides. Even the counter's own
    // instance id finds nothing, although the counter is the locked object.
    struct Case {
        int qualifier;
        bool holds;
    } cases[] = {{-2, true}, {-1, true}, {0, false}, {counter->getInstanceId(), false}, {-3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qualifier);
        rimo::data::ObjectActionLinkData* l = link(
            R"({"id": 1, "type": 17, "ignored": false, "condAnd": false, "notFlag": false, "switchVariableChanged":
                {"swtch": true, "switchObjectId": -5, "switchId": 7, "switchCondition": 0, "switchQualifierId": )" +
            std::to_string(c.qualifier) + "}}");
        EXPECT_EQ(action->checkLinkCondition(l), c.holds ? 1 : 0);
    }
}

// One free candidate is enough to make the condition fail, and so is having no candidate at all.
TEST_F(ObjectActionConditions, BuriedInWallNeedsEveryCandidateBuried) {
    auto buried = [&](int objectId) {
        return link(R"({"id": 1, "type": 22, "ignored": false, "condAnd": false, "notFlag": false, "buriedInWall":
                       {"objectId": )" + std::to_string(objectId) + "}}");
    };
    cocos2d::Ref* item = nullptr;
    std::vector<rimo::Object*> others;
    // Collects the other objects on the guard's layer type, the ones whose flags the cases for -3
    // depend on.
    CCARRAY_FOREACH(guard->getScene()->getObjectAll(guard->getSceneLayer()->getType()), item) {
        if (item != guard) others.push_back(static_cast<rimo::Object*>(item));
    }
    // Without another object the cases for -3 would test nothing, and `others.back()` below would
    // be undefined.
    ASSERT_FALSE(others.empty());
    struct Case {
        const char* what;
        bool guardBuried, othersBuried, lastOtherFree;
        int objectId;
        int expected;
    };
    // Type 4 is the guard's own type; that row holds with all the others free, so the guard has to
    // be its only instance there. Type 99 has no instance and gives 0, unlike the HP condition
    // above, which holds for a type without instances.
    const Case cases[] = {
        {"the owner, free", false, true, false, -2, 0},
        {"the owner, buried", true, false, false, -2, 1},
        {"its own type takes the owner in", true, false, false, 4, 1},
        {"every other object, all buried", false, true, false, -3, 1},
        {"every other object, one free", true, true, true, -3, 0},
        {"a type with no instance", true, true, false, 99, 0},
        {"no object", true, true, false, -1, 0},
        {"type id 0", true, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the flag of every object anew in each case, so nothing is left from the one before.
        guard->setBuriedInWallFlag(c.guardBuried);
        for (rimo::Object* other : others)
            other->setBuriedInWallFlag(c.othersBuried);
        // Has to follow the loop, which would otherwise set the flag again.
        if (c.lastOtherFree) others.back()->setBuriedInWallFlag(false);
        EXPECT_EQ(action->checkLinkCondition(buried(c.objectId)), c.expected);
    }
}

// Counts draws through the generator's state: the number that comes after the check shows how many
// were taken during it, whatever the link's result was.
TEST_F(ObjectActionConditions, AFailedConditionLeavesTheRestOfItsGroupUnasked) {
    // Each probability condition draws a number when it is asked; one behind a failing condition of its group
    // is never asked, one in the next group is.
    const std::string never = R"({"id": 1, "type": 16, "ignored": false, "condAnd": true, "notFlag": false, "waitTime": {"time": 999}})";
    const std::string always = R"({"id": 1, "type": 16, "ignored": false, "condAnd": true, "notFlag": false, "waitTime": {"time": 0}})";
    auto draw = [](int id) {
        return R"({"id": )" + std::to_string(id) +
               R"(, "type": 15, "ignored": false, "condAnd": false, "notFlag": false, "probability": {"probability": 50}})";
    };
    struct Case {
        const char* what;
        std::string conditions;
        int draws;
    };
    // In the last row the failing condition and draw 2 form one group, so draw 2 is skipped; draw
    // 3 stands alone and takes the single number.
    const Case cases[] = {
        {"behind a failing one", never + "," + draw(2), 0},
        {"behind a holding one", always + "," + draw(2), 1},
        {"in the next group after a failing one", never + "," + draw(2) + "," + draw(3), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rimo::data::ObjectActionLinkData* l = link(c.conditions);
        ASSERT_NE(l, nullptr);
        // The seed must be set right before the check, after the link is built, so that only draws
        // made by the check can count.
        rimo::srand(11);
        action->checkLinkCondition(l);
        const int next = rimo::rand();
        // Replays the same sequence and throws away the expected number of draws. With 1 expected,
        // `next` must be the second number after seed 11; a condition asked needlessly would make
        // it the third.
        rimo::srand(11);
        for (int i = 0; i < c.draws; ++i)
            rimo::rand();
        EXPECT_EQ(next, rimo::rand());
    }
}

TEST_F(ObjectActionConditions, AWallAheadOfAPlayerCountsOnlyWhereItsInputPoints) {
    // The group matters: the wall test above leaves the guard in its enemy group, where a wall
    // ahead counts without any input.
    guard->getObjectData()->setGroup(rimo::data::ObjectData::kGroupPlayer);
    struct Case {
        int sides;    // of the wall ahead
        int wallBit;  // asked
        int input;    // keypad direction, 0 none
        bool expected;
    };
    // A side counts only if it is in the wall, in the question and in the input. Diagonals point
    // both ways, so 9 (up and right) satisfies right. With walls at 6 and input 4 (left), asking 4
    // leaves no common side and fails, while asking 6 leaves side 2 and holds.
    const Case cases[] = {
        {4, 4, 6, true},  {4, 4, 4, false}, {4, 4, 0, false}, {4, 4, 9, true},  {4, 4, 8, false},
        {2, 2, 7, true},  {2, 2, 1, true},  {2, 2, 3, false}, {1, 1, 8, true},  {1, 1, 2, false},
        {8, 8, 2, true},  {8, 8, 3, true},  {8, 8, 8, false}, {6, 4, 4, false}, {6, 6, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sides " << c.sides << " asked " << c.wallBit << " input " << c.input);
        clearFindings();
        guard->getAheadTileWall() = {{c.sides, -1}};
        // `clearFindings` doesn't touch the input, so each case sets its own, including 0 for
        // none.
        guard->setInputDirectionId(c.input);
        EXPECT_EQ(action->checkLinkCondition(link(wallCondition(2, "wallAhead", c.wallBit))), c.expected ? 1 : 0);
    }
}
