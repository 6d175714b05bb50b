/*
 * Checks how object types, their actions, links, physics parts and settings are read from JSON
 * text. A test writes a small JSON text, passes it through recordFrom or objectFrom to the
 * record's own create, and compares the getters with the values the text should give. The cases
 * dwell on the edges: absent members, older member names, wrong JSON types, duplicate ids and
 * entries that are left out with a log line. The tests that read records open an AutoreleasePool
 * first and don't release them by hand, so a record must not be used after its pool has ended.
 */
#include "RecordCases.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../project/ProjectTestSupport.h"
#include "data/object/ObjectData.h"
#include "data/object/ObjectInputConditionData.h"
#include "data/object/ObjectReappearData.h"
#include "data/project/PhysicsPartData.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// The Json is a local that ends with this call, so a record has to hold its own copies of names
// and lists; the getters are read only after it is gone. A null result means that create refused
// the element, which some tests expect, so callers that go on to use the pointer have to be sure
// that their text is accepted.
template <typename T> T* recordFrom(const std::string& text) {
    Json json(text);
    return T::create(json.value());
}

// Puts the given members after a fixed id, name and folder flag. The comma is added only when
// there are members, since a trailing comma is not valid JSON: an empty string gives just the
// three fixed members.
ObjectData* objectFrom(const std::string& members) {
    return recordFrom<ObjectData>(R"({"id": 7, "name": "T", "folder": false)" +
                                  (members.empty() ? std::string() : ", " + members) + "}");
}

// The integers of an engine array.
std::vector<int> ints(cocos2d::__Array* array) {
    // Items are cast without a check, so the array may hold only __Integer objects. The walk keeps
    // array order, which lets callers compare the result with an ordered list.
    std::vector<int> out;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(array, item) out.push_back(static_cast<cocos2d::__Integer*>(item)->getValue());
    return out;
}

// Where a value has a newer and an older member name, the newer one wins by being present, not by
// being nonzero: minAttack 0 beside initialAttack 5 reads 0, while initialAttack 5 alone reads 5.
// In the same way winkInterval300 3 beats winkDuration300 12. An absent jump key reads -1 rather
// than 0.
TEST(ObjectData, MembersWithOlderNamesOrNoneReadTheirDefinedValues) {
    const struct {
        const char* members;
        int minAttack;
        int winkInterval300;
        int jumpKey;
        bool pushedBack;
        bool takeover;
        bool takeoverDirection;
    } cases[] = {
        {R"("minAttack": 0, "initialAttack": 5)", 0, 0, -1, false, false, false},
        {R"("initialAttack": 5, "winkDuration300": 12)", 5, 12, -1, false, false, false},
        {R"("winkInterval300": 3, "winkDuration300": 12, "jumpInputOperationKeyId": 1)", 0, 3, 1, false,
         false, false},
        {R"("pushedbackByObject": true, "takeoverStatesAtSceneEnd": true, "takeoverDispDirection": true)", 0,
         0, -1, true, true, true},
        {"", 0, 0, -1, false, false, false},
    };
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        ObjectData* object = objectFrom(c.members);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getMinAttack(), c.minAttack);
        EXPECT_EQ(object->getWinkInterval300(), c.winkInterval300);
        EXPECT_EQ(object->getJumpInputOperationKeyId(), c.jumpKey);
        EXPECT_EQ(object->getPushedbackByObject(), c.pushedBack);
        EXPECT_EQ(object->getTakeoverStatesAtSceneEnd(), c.takeover);
        EXPECT_EQ(object->getTakeoverDispDirection(), c.takeoverDirection);
    }
}

// Separates what a bare element leaves empty from what it leaves null. The dictionaries in the
// loop exist with a count of 0, so they can be walked without a check, while the additional
// display list, the disappear setting and the children are null and must be tested before use.
TEST(ObjectData, AnElementWithNoMembersReadsEmptyListsAndTexts) {
    cocos2d::AutoreleasePool pool;
    ObjectData* object = recordFrom<ObjectData>("{}");
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->getName(), "");
    EXPECT_STREQ(object->getMemo(), "");
    for (cocos2d::__Dictionary* list :
         {object->getActionList(), object->getActionLinkList(), object->getActionGroupList(),
          object->getFireBulletSettingList(), object->getEffectSettingList(), object->getConnectSettingList(),
          object->getViewportLightSettingList(), object->getCommonActionSettingList(),
          object->getInvincibleSettingList(), object->getDamagedSettingList(),
          object->getMoveRestrictionSettingList(), object->getVariableList(), object->getSwitchList(),
          object->getPhysicsPartList()}) {
        // ASSERT rather than EXPECT, because count() on the next line would go through a null
        // pointer.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 0u);
    }
    EXPECT_EQ(object->getAdditionalDisplayList(), nullptr);
    EXPECT_EQ(object->getDisappearSetting(), nullptr);
    EXPECT_EQ(object->getChildren(), nullptr);
    // The setting is used without a null check: it exists even when the element has no member for
    // it, and answers that no action is listed.
    EXPECT_FALSE(object->getMoveDispDirectionSetting()->checkExistsActionInfo(0));
    EXPECT_EQ(object->getUseAnimationAfterimage(), 0);
    // Anything but an object element reads the same way and never reaches RapidJSON with a wrong type.
    for (const char* text : {"[]", "3", "null", R"({"actionList": 5, "actionLinkList": {"a": 1}})"}) {
        // The last text is an object whose lists have the wrong JSON types, so wrong types have to
        // be tolerated inside the element as well as at its top. In each case create still returns
        // a record.
        EXPECT_NE(recordFrom<ObjectData>(text), nullptr) << text;
    }
}

// A folder's own group and hp are ignored even when the text gives them: group 1 and hp 9 read as
// the player group and 0. The children are read as full object types, so child 3 keeps its group 1
// and counts as an enemy.
TEST(ObjectData, AFolderReadsOnlyItsChildrenInFileOrder) {
    cocos2d::AutoreleasePool pool;
    ObjectData* folder = recordFrom<ObjectData>(
        R"({"id": 100, "name": "Enemies", "folder": true, "group": 1, "hp": 9,
            "children": [{"id": 5, "name": "B", "folder": false, "group": 1},
                         {"id": 3, "name": "A", "folder": false, "group": 1}]})");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->getGroup(), ObjectData::kGroupPlayer);
    EXPECT_EQ(folder->getHp(), 0);
    // File order gives 5 then 3; sorting by id would give 3 then 5. The children are keyed by id,
    // which the lookup of key 3 on the next line relies on.
    EXPECT_EQ(recordIds<ObjectData>(folder->getChildren()), (std::vector<int>{5, 3}));
    EXPECT_TRUE(static_cast<ObjectData*>(folder->getChildren()->objectForKey(3))->isGroupEnemy());
    // A folder without a children member has an empty list, unlike a plain object type, whose
    // children are null.
    EXPECT_EQ(recordFrom<ObjectData>(R"({"id": 1, "folder": true})")->getChildren()->count(), 0u);
}

// Each half of a typeIdPair is a kind followed by an id, and a link stays only when both kinds are
// 0. Link 1 has kind 1 in its second half and link 4 has kind 2 in its first, so both drop out;
// link 2 keeps ids 3 and 7. Link 3 gives its ids directly through actionIdPair.
TEST(ObjectData, OnlyLinksBetweenPlainActionsArePartOfTheType) {
    cocos2d::AutoreleasePool pool;
    ObjectData* object = objectFrom(R"("actionLinkList": [
        {"id": 1, "typeIdPair": [[0, 3], [1, 7]]},
        {"id": 2, "typeIdPair": [[0, 3], [0, 7]]},
        {"id": 3, "actionIdPair": [4, 5]},
        {"id": 4, "typeIdPair": [[2, 3], [0, 7]]},
        {"id": 5, "typeIdPair": "bad"}])");
    EXPECT_EQ(recordIds<ObjectActionLinkData>(object->getActionLinkList()), (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(ints(object->getActionLinkData(2)->getActionIdPair()), (std::vector<int>{3, 7}));
    EXPECT_EQ(object->getActionLinkData(3)->getPrevActionId(), 4);
    EXPECT_EQ(object->getActionLinkData(3)->getNextActionId(), 5);
    // A pair of the wrong type doesn't remove the link. Link 5 stays in the list with its action
    // ids at 0.
    EXPECT_EQ(object->getActionLinkData(5)->getNextActionId(), 0);
    // The pair has indexes 0 and 1, and an index past its end answers 0 instead of reading outside
    // the array.
    EXPECT_EQ(object->getActionLinkData(3)->getActionIdPair(2), 0);
}

// A physics part of the object type (an empty disk is enough to read).
std::string physicsPart(int id, int priority) {
    // Gives one complete JSON object without a comma around it, so callers can join several of
    // them in a list or place them inside a folder's children.
    return R"({"id": )" + std::to_string(id) +
           R"(, "partType": 1, "layerIndex": 0, "name": "p", "priority": )" + std::to_string(priority) +
           R"(, "type": 0, "disk": {}})";
}

// Folders are walked in place, so the parts arrive as 4, 6, 2, 7 with priorities 1, 5, 1, 3.
// Storing part 2 under the taken key 1 first removes part 4 and then appends, which leaves 6, 2,
// 7. Folder 92 has no children and adds nothing.
TEST(ObjectData, PhysicsPartsOfNestedFoldersAreKeptByPriorityWithoutTheFolders) {
    cocos2d::AutoreleasePool pool;
    LogCapture log;
    ObjectData* object = objectFrom(R"("physicsPartList": [)" + physicsPart(4, 1) + "," + physicsPart(6, 5) +
                                    R"(, {"id": 90, "folder": true, "children": [)" + physicsPart(2, 1) +
                                    R"(, {"id": 91, "folder": true, "children": [)" + physicsPart(7, 3) +
                                    R"(]}, {"id": 92, "folder": true}]}, {"id": 8, "folder": false}, 5])");
    // Keyed by priority: part 2 replaces part 4 (both priority 1) and takes the last place of the two; an
    // entry that is no part is left out with a line in the log.
    cocos2d::__Dictionary* parts = object->getPhysicsPartList();
    EXPECT_EQ(recordIds<PhysicsPartData>(parts), (std::vector<int>{6, 2, 7}));
    for (int priority : {1, 3, 5}) {
        SCOPED_TRACE(priority);
        auto* part = static_cast<PhysicsPartData*>(parts->objectForKey(priority));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getPriority(), priority);
    }
    // Part 4 had priority 1, and no part has priority 4, so this lookup would succeed only if the
    // list were keyed by part id.
    EXPECT_EQ(parts->objectForKey(4), nullptr);
    // Entries are counted from 0 at the top level: part 4 is entry 0, part 6 is entry 1, folder 90
    // is entry 2, and the record with id 8, which has none of a part's members, is entry 3.
    EXPECT_TRUE(log.contains("physicsPartList: entry 3"));
}

// Lookups by id and by name see the same flattened order as getSwitchArray: the contents of a
// folder take the folder's place, and the folder itself is skipped. When an id or name occurs
// twice, the first one in that order is found.
TEST(ObjectData, DefinitionsAreFoundChildrenFirstAndFoldersNever) {
    cocos2d::AutoreleasePool pool;
    ObjectData* object = objectFrom(R"(
        "switchList": [
            {"id": 9, "name": "Box", "folder": true, "children": [
                {"id": 4, "name": "Inner", "initialValue": true, "folder": false},
                {"id": 6, "name": "Deep", "folder": true, "children": [
                    {"id": 5, "name": "Deepest", "folder": false}]}]},
            {"id": 4, "name": "Outer", "folder": false},
            {"id": 2, "name": "Box", "folder": false}],
        "variableList": [{"id": 2000, "name": "Score", "initialValue": 12.5, "folder": false}])");
    // Id 4 is used twice. The switch inside folder 9 comes before the outer one in the flattened
    // order, so Inner is returned.
    EXPECT_STREQ(object->getSwitchData(4)->getName(), "Inner");
    EXPECT_STREQ(object->getSwitchDataByName("Box")->getName(), "Box");
    // The name alone can't tell the two apart, as folder 9 is also called Box; id 2 proves that
    // the plain switch was found.
    EXPECT_EQ(object->getSwitchDataByName("Box")->getId(), 2u);
    EXPECT_EQ(object->getSwitchData(9), nullptr);
    EXPECT_EQ(object->getSwitchData(5)->getId(), 5u);
    // A null name is accepted and finds nothing.
    EXPECT_EQ(object->getSwitchDataByName(nullptr), nullptr);
    std::vector<std::string> names;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(object->getSwitchArray(), item)
    names.push_back(static_cast<SwitchData*>(item)->getName());
    // Folder 9 is replaced by Inner and by the contents of folder 6, then Outer and Box follow.
    // Neither folder name from the tree, Deep or the first Box, appears.
    EXPECT_EQ(names, (std::vector<std::string>{"Inner", "Deepest", "Outer", "Box"}));
    EXPECT_DOUBLE_EQ(object->getVariableDataByName("Score")->getInitialValue(), 12.5);
    EXPECT_EQ(object->getVariableData(1), nullptr);
}

TEST(ObjectData, GroupsAndCollisionsNeedBothSides) {
    // A group stands for the bit at its number modulo 32, and two types collide only when each
    // one's mask holds the other's bit. In the first row group 0 is bit value 1 and group 1 is bit
    // value 2, so masks 2 and 1 match both ways. In the fourth row group 3 is bit value 8, which
    // both masks hold.
    const struct {
        int groupA, collideA, groupB, collideB;
        bool collide;
    } cases[] = {
        {0, 2, 1, 1, true},  {0, 2, 1, 0, false}, // only one side lists the other's group
        {0, 0, 1, 1, false}, {3, 8, 3, 8, true},  {33, 2, 1, 2, true}, // group 33 is bit 1
    };
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        auto make = [](int group, int collide) {
            return objectFrom("\"group\": " + std::to_string(group) +
                              ", \"collideWithObjectGroupBit\": " + std::to_string(collide));
        };
        ObjectData* a = make(c.groupA, c.collideA);
        ObjectData* b = make(c.groupB, c.collideB);
        EXPECT_EQ(a->isCollideWith(b), c.collide) << c.groupA << " " << c.groupB;
        // The question is put from both sides, since the answer must not depend on which object
        // asks.
        EXPECT_EQ(b->isCollideWith(a), c.collide) << c.groupA << " " << c.groupB;
    }
    // Mask 5 holds bits 0 and 2. Group 2 is therefore listed, group 1 is not, and group 32 wraps
    // round to bit 0 and is listed. Group 33 wraps to bit 1, which gives the group bit 2.
    ObjectData* object = objectFrom(R"("group": 33, "collideWithObjectGroupBit": 5)");
    EXPECT_EQ(object->getGroupBit(), 2);
    EXPECT_TRUE(object->isCollideWithObjectGroup(2));
    EXPECT_FALSE(object->isCollideWithObjectGroup(1));
    EXPECT_TRUE(object->isCollideWithObjectGroup(32));
    EXPECT_FALSE(object->isCollideWith(nullptr));
}

// getActionData looks in the type's own list first and then, if commonActionSettingFlag is on, in
// the common settings in file order. Id 1 thus gives Own and not Shadowed, and id 50 gives First
// and not Second.
TEST(ObjectData, CommonActionsAnswerForIdsTheTypeLacksWhileInUse) {
    const char* lists = R"("actionList": [{"id": 1, "name": "Own"}],
        "commonActionSettingList": [
            {"id": 1, "objAction": {"id": 1, "name": "Shadowed"},
             "objActionLink": {"id": 1, "typeIdPair": [[1, 10], [0, 4]]}, "objActionLink2": {"id": 2}},
            {"id": 2, "objAction": {"id": 50, "name": "First"}},
            {"id": 3, "objAction": {"id": 50, "name": "Second"}}])";
    cocos2d::AutoreleasePool pool;
    ObjectData* inUse = objectFrom(std::string(lists) + R"(, "commonActionSettingFlag": true)");
    EXPECT_STREQ(inUse->getActionData(1)->getName(), "Own");
    EXPECT_STREQ(inUse->getActionData(50)->getName(), "First");
    // 2 is the id of a setting and not of an action, so nothing is found: the search compares the
    // ids of the actions inside the settings.
    EXPECT_EQ(inUse->getActionData(2), nullptr);
    auto* common =
        static_cast<ObjectCommonActionSettingData*>(inUse->getCommonActionSettingList()->objectForKey(1));
    // The link of a common setting keeps a pair whose first kind is 1, which would remove a link
    // from the type's own actionLinkList. Both ids are read, and a link without a pair reads as 0,
    // 0.
    EXPECT_EQ(ints(common->getObjActionLink()->getActionIdPair()), (std::vector<int>{10, 4}));
    EXPECT_EQ(ints(common->getObjActionLink2()->getActionIdPair()), (std::vector<int>{0, 0}));

    // The same lists without the flag: the common actions are in the text but don't answer.
    EXPECT_EQ(objectFrom(lists)->getActionData(50), nullptr);
}

// Records as their constructors leave them, before any reading.
struct FreshAction : ObjectActionData {};
struct FreshLink : ObjectActionLinkData {};

// Covers the difference between a constructed and a read action, the choice between two motion
// members, and the order and filtering of commands.
TEST(ObjectActionData, ReadsTheMotionFromEitherMemberAndItsCommandsInOrder) {
    cocos2d::AutoreleasePool pool;
    // A stack object that never goes through create, so the checks see the constructor's values
    // alone. It isn't in the pool and ends with the test.
    FreshAction fresh;
    EXPECT_EQ(fresh.getA() + fresh.getR() + fresh.getG() + fresh.getB(), 255 * 4);
    EXPECT_EQ(fresh.getAnimDirectionId(), -1);
    EXPECT_EQ(recordFrom<ObjectActionData>(R"({"a": 1})")->getAnimDirectionId(), -1);

    // animActionId wins when both members are present, so the motion is 3 and not 5; animMotionId
    // counts only on its own.
    EXPECT_EQ(recordFrom<ObjectActionData>(R"({"animActionId": 3, "animMotionId": 5})")->getAnimMotionId(),
              3);
    EXPECT_EQ(recordFrom<ObjectActionData>(R"({"animMotionId": 5})")->getAnimMotionId(), 5);

    // Commands keep file order, not id order; one whose type has no record is left out.
    LogCapture log;
    auto* action = recordFrom<ObjectActionData>(R"({"id": 2, "name": "Jump", "a": 10, "objCommandList": [
        {"id": 9, "commandType": 34, "wait": {"duration300": 30}},
        {"id": 3, "commandType": 14},
        {"id": 4, "commandType": 35},
        {"id": 1, "commandType": 34}]})");
    EXPECT_EQ(action->getA(), 10);
    // Reading doesn't keep the constructor's 255 for an absent channel. This text gives only a, so
    // r becomes 0.
    EXPECT_EQ(action->getR(), 0);
    EXPECT_EQ(recordIds<ObjectCommandData>(action->getObjCommandList()), (std::vector<int>{9, 4, 1}));
    EXPECT_NE(action->getObjectCommandData(4), nullptr);
    EXPECT_EQ(action->getObjectCommandData(3), nullptr);
    // Exactly one line, so the commands that were kept must not log anything. The count also
    // guards the index access below.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "action 2 (Jump): command 3 (code 14) is left out: no command has this code");
}

// Each message starts with the path to the entry, from the object type down to its action, link or
// setting, and ends with the reason. An action read on its own, as in the test above, has no
// object type at the front of its path.
TEST(ObjectData, ACommandOrConditionLeftOutIsOneLineSayingWhereItStands) {
    cocos2d::AutoreleasePool pool;
    LogCapture log;
    // The disappear setting needs its full set of members here: without cameraRangeAdjust, for
    // one, the record would be null. The entries cover an unknown code, an absent code, an element
    // that is no object, a negative code, and 1.5, which is not an integer and so counts as having
    // no code.
    ObjectData* object = recordFrom<ObjectData>(R"({"id": 4, "name": "Hero", "folder": false,
        "actionList": [{"id": 2, "name": "Jump", "objCommandList": [{"id": 1, "commandType": 34},
            {"id": 3, "commandType": 99}, {"id": 5}, [6]]}],
        "actionLinkList": [{"id": 6, "actionIdPair": [2, 2], "linkConditionList": [{"id": 8, "type": 77},
            {"id": 9, "type": -1}, {"id": 10, "type": 1.5}]}],
        "disappearSetting": {"otherObjectDecrementHp": false, "decrement": 0, "targetObjectType": 0,
            "targetObjectGroup": 0, "targetObjectId": 0, "damageRange": 0, "cameraRangeAdjust": 0,
            "objCommandList": [{"id": 4, "commandType": 37}]},
        "commonActionSettingList": [{"id": 11, "objAction": {"id": 12, "name": "Fall",
            "objCommandList": [{"id": 13, "commandType": 22}]}}]})");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getActionData(2)->getObjCommandList()->count(), 1u);
    // The whole vector is compared, so an extra line or a different order fails as well as a
    // changed text.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "object type 4 (Hero), action 2 (Jump): command 3 (code 99) is left out: "
                  "no command has this code",
                  "object type 4 (Hero), action 2 (Jump): command 5 is left out: it has no command code",
                  "object type 4 (Hero), action 2 (Jump): a command is left out: it is not an object",
                  "object type 4 (Hero), link 6: condition 8 (code 77) is left out: "
                  "no condition has this code",
                  "object type 4 (Hero), link 6: condition 9 (code -1) is left out: "
                  "no condition has this code",
                  "object type 4 (Hero), link 6: condition 10 is left out: it has no condition code",
                  "object type 4 (Hero), disappear setting: command 4 (code 37) is left out: "
                  "no command has this code",
                  "object type 4 (Hero), common action 11, action 12 (Fall): command 13 (code 22) "
                  "is left out: no command has this code",
              }));
}

// The ids of the conditions in each group.
template <typename Condition> std::vector<std::vector<unsigned int>> groups(cocos2d::__Array* groupList) {
    std::vector<std::vector<unsigned int>> out;
    cocos2d::Ref* group = nullptr;
    CCARRAY_FOREACH(groupList, group) {
        // The row is added before the items are walked, so an empty group would show up as an
        // empty row instead of vanishing.
        out.emplace_back();
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(static_cast<cocos2d::__Array*>(group), item) {
            // The cast is unchecked, so the caller has to name the type that the list really
            // holds.
            out.back().push_back(static_cast<Condition*>(item)->getId());
        }
    }
    return out;
}

std::string inputCondition(int id, bool condAnd) {
    // Writes useKey and the other members in full, because an input condition without useKey is
    // left out, as a later test shows.
    return R"({"id": )" + std::to_string(id) + R"(, "operationKeyId": 1, "triggerType": 0, "condAnd": )" +
           (condAnd ? "true" : "false") + R"(, "directionBit": 0, "directionInputType": 0, "useKey": true})";
}

// A condition with condAnd true leaves its group open for the next one, and false closes the group
// after that condition. True, true, false, true therefore gives 1, 2, 3 and then 4; a group still
// open at the end of the list is kept, and an empty list gives no groups.
TEST(ObjectActionLinkData, ConditionsJoinIntoGroupsUntilOneClosesIt) {
    using Groups = std::vector<std::vector<unsigned int>>;
    const struct {
        std::vector<bool> condAnd;
        Groups groups;
    } cases[] = {
        {{true, true, false, true}, {{1, 2, 3}, {4}}},
        {{false, false}, {{1}, {2}}},
        {{true}, {{1}}},
        {{}, {}},
    };
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        std::string inputs;
        std::string links;
        for (size_t i = 0; i < c.condAnd.size(); ++i) {
            // Ids count from 1, so the numbers in the expected groups are positions in the condAnd
            // row.
            const int id = static_cast<int>(i) + 1;
            inputs += (i ? "," : "") + inputCondition(id, c.condAnd[i]);
            // The separator has to become a std::string here, since two character pointers can't
            // be added; the line above needs no conversion because inputCondition already returns
            // a string.
            links += std::string(i ? "," : "") + R"({"id": )" + std::to_string(id) +
                     R"(, "type": 18, "condAnd": )" + (c.condAnd[i] ? "true" : "false") + "}";
        }
        auto* link = recordFrom<ObjectActionLinkData>(R"({"id": 1, "inputConditionList": [)" + inputs +
                                                      R"(], "linkConditionList": [)" + links + "]}");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(groups<ObjectInputConditionData>(link->getInputConditionGroupList()), c.groups);
        EXPECT_EQ(groups<ObjectActionLinkConditionData>(link->getLinkConditionGroupList()), c.groups);
    }
}

// Groups are formed from the conditions that remain. Input condition 2 has no useKey and drops
// out, and condition 1, whose condAnd is true, joins directly with 3. Of the link conditions, 1
// has an unknown code and 2 has none, so only 3 stays.
TEST(ObjectActionLinkData, ConditionsThatCantBeMadeAreLeftOutOfListsAndGroups) {
    cocos2d::AutoreleasePool pool;
    LogCapture log;
    auto* link = recordFrom<ObjectActionLinkData>(
        R"({"id": 1, "priority": 3, "changeConditionType": 1, "memo": "m", "coordList": [[1, 2], [3], 4],
            "inputConditionList": [)" +
        inputCondition(1, true) +
        R"(, {"id": 2, "operationKeyId": 1, "triggerType": 0, "condAnd": true, "directionBit": 0,
              "directionInputType": 0}, )" +
        inputCondition(3, false) +
        R"(], "linkConditionList": [{"id": 1, "type": 99, "condAnd": false}, {"id": 2, "condAnd": false},
                                    {"id": 3, "type": 18, "condAnd": false}]})");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(recordIds<ObjectInputConditionData>(link->getInputConditionList()), (std::vector<int>{1, 3}));
    EXPECT_EQ(groups<ObjectInputConditionData>(link->getInputConditionGroupList()),
              (std::vector<std::vector<unsigned int>>{{1, 3}}));
    EXPECT_EQ(recordIds<ObjectActionLinkConditionData>(link->getLinkConditionList()), (std::vector<int>{3}));
    EXPECT_TRUE(log.contains("useKey"));
    EXPECT_EQ(link->getChangeConditionType(), ObjectActionLinkData::kChangeConditionAny);
    EXPECT_EQ(link->getPriority(), 3);
    EXPECT_STREQ(link->getMemo(), "m");
    // The entry 4 is not an array but still takes its place as an empty one, so the indexes of the
    // others don't shift. The count is asserted first because the lines below index into the list.
    ASSERT_EQ(link->getCoordList()->count(), 3);
    EXPECT_EQ(ints(static_cast<cocos2d::__Array*>(link->getCoordList()->getObjectAtIndex(0))),
              (std::vector<int>{1, 2}));
    EXPECT_EQ(ints(static_cast<cocos2d::__Array*>(link->getCoordList()->getObjectAtIndex(2))),
              std::vector<int>{});

    FreshLink fresh;
    EXPECT_EQ(fresh.getChangeConditionType(), ObjectActionLinkData::kChangeConditionNone);
    // Before reading, the list is null; after reading even an empty element, the group list exists
    // and has a count of 0.
    EXPECT_EQ(fresh.getInputConditionList(), nullptr);
    EXPECT_EQ(recordFrom<ObjectActionLinkData>("{}")->getInputConditionGroupList()->count(), 0);
}

// Runs through the smaller setting records, each with the rule that sets it apart: a required
// member, a flag that decides whether a part is read, members that are ignored, or a default.
TEST(ObjectSettings, RecordsReadOnlyWhatTheirRulesAllow) {
    cocos2d::AutoreleasePool pool;
    // Left without braces so that it can be closed as it stands, which lacks cameraRangeAdjust and
    // gives null, or extended with that member, which gives a record.
    const std::string disappear = R"("otherObjectDecrementHp": true, "decrement": 2, "targetObjectType": 1,
        "targetObjectGroup": 1, "targetObjectId": 4, "damageRange": 0)";
    EXPECT_EQ(recordFrom<ObjectDisappearSettingData>("{" + disappear + "}"), nullptr);
    auto* disappearing = recordFrom<ObjectDisappearSettingData>(
        "{" + disappear + R"(, "cameraRangeAdjust": 3, "objCommandList": [{"id": 1, "commandType": 35}]})");
    ASSERT_NE(disappearing, nullptr);
    EXPECT_EQ(disappearing->getTargetObjectType(), 1);
    EXPECT_EQ(disappearing->getObjCommandList()->count(), 1u);

    const char* damaged =
        R"({"id": 1, "filterEffectFlag": %s, "filterEffect": {"effectType": 9, "fillR": 7}})";
    char text[160];
    std::snprintf(text, sizeof text, damaged, "false");
    // For the damaged setting the flag decides: false leaves the effect null although the text
    // contains one, and true reads it. The invincible setting below reads its effect with the flag
    // off and has one even for an empty element.
    EXPECT_EQ(recordFrom<ObjectDamagedSettingData>(text)->getFilterEffect(), nullptr);
    std::snprintf(text, sizeof text, damaged, "true");
    EXPECT_EQ(recordFrom<ObjectDamagedSettingData>(text)->getFilterEffect()->getFillR(), 7);
    std::snprintf(text, sizeof text, damaged, "false");
    EXPECT_EQ(recordFrom<ObjectInvincibleSettingData>(text)->getFilterEffect()->getFillR(), 7);
    EXPECT_NE(recordFrom<ObjectInvincibleSettingData>("{}")->getFilterEffect(), nullptr);

    auto* light = recordFrom<ObjectViewportLightSettingData>(
        R"({"id": 2, "intensityFlag": true, "intensityOffset": 5, "defocusSideFlag": true, "defocusSide": 3,
            "defocusCircumferenceFlag": true, "defocusCircumference": 4, "rotation": 12.5})");
    // Intensity and the defocus side stay off and at 0 although the text sets them, while the
    // defocus circumference and the rotation are taken from the text.
    EXPECT_FALSE(light->getIntensityFlag());
    EXPECT_EQ(light->getIntensityOffset(), 0);
    EXPECT_FALSE(light->getDefocusSideFlag());
    EXPECT_EQ(light->getDefocusSide(), 0);
    EXPECT_TRUE(light->getDefocusCircumferenceFlag());
    EXPECT_DOUBLE_EQ(light->getRotation(), 12.5);

    auto* turning = recordFrom<ObjectMoveDispDirectionSettingData>(
        R"({"upOperationKeyId": 9, "downOperationKeyId": 10, "leftOperationKeyId": 11, "rightOperationKeyId": 12,
            "actionInfoList": [{"id": 1, "actionId": 4, "disabled": false},
                               {"id": 2, "actionId": 5, "disabled": true}]})");
    EXPECT_EQ(turning->getRightOperationKeyId(), 12);
    EXPECT_TRUE(turning->checkExistsActionInfo(4));
    // Action 5 is listed but disabled, and a disabled entry counts as not existing.
    EXPECT_FALSE(turning->checkExistsActionInfo(5));
    auto* withoutKeys = recordFrom<ObjectMoveDispDirectionSettingData>(R"({"downOperationKeyId": 10})");
    // A single key is not taken on its own: the text gives 10 for down, yet it reads -1 because
    // the other keys are absent.
    EXPECT_EQ(withoutKeys->getDownOperationKeyId(), -1);
    EXPECT_EQ(withoutKeys->getActionInfoList()->count(), 0u);

    auto* bullet =
        recordFrom<ObjectFireBulletSettingData>(R"({"id": 1, "bulletObjectId": 3, "initialBulletLocus": 2,
        "freeBulletGravity": 9.5, "boomerangTurnDuration300": 60})");
    EXPECT_EQ(bullet->getInitialBulletLocus(), ObjectFireBulletSettingData::kInitialBulletLocusTowardObject);
    // The text has no member for the next locus, so this is the default.
    EXPECT_EQ(bullet->getNextBulletLocus(), ObjectFireBulletSettingData::kNextBulletLocusFree);
    EXPECT_DOUBLE_EQ(bullet->getFreeBulletGravity(), 9.5);
    EXPECT_EQ(bullet->getBoomerangTurnDuration300(), 60);

    auto* display =
        recordFrom<ObjectAdditionalDisplayData>(R"({"textColorR": 300, "paramGaugeBgColorA": 128})");
    // A colour channel keeps the low 8 bits, so 300 reads as 44 and is not capped at 255.
    EXPECT_EQ(display->getTextColorR(), 300 & 0xFF);
    EXPECT_EQ(display->getParamGaugeBgColorA(), 128);

    auto* physics = recordFrom<ObjectPhysicsSettingData>(R"({"mass": 2, "nonCollisionGroup": [1, 3]})");
    EXPECT_DOUBLE_EQ(physics->getMass(), 2.0);
    EXPECT_EQ(ints(physics->getNonCollisionGroup()), (std::vector<int>{1, 3}));

    // Created without any text, so these are pure defaults: no scene, a scale of 1 on both axes
    // and the reappear flag off.
    auto* reappear = ObjectReappearData::create();
    EXPECT_EQ(reappear->getSceneId(), -1);
    EXPECT_EQ(reappear->getInitialScale(), cocos2d::Vec2(1, 1));
    EXPECT_FALSE(reappear->getReappearFlag());
}

} // namespace
