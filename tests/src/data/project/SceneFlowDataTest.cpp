/*
 * Tests how JSON text for scene flow links, switch and variable records and transition portals
 * becomes cocos2d-backed data objects, and which incomplete records are dropped. The string
 * constants and helpers at the top build one complete record of each kind, and the tests parse it
 * as it stands or change a single member through withMember, so a rejection can be traced to that
 * member. Rejected records come back as null, or are left out of the list that holds them, and the
 * tests look for a log line in many of those cases. The last test loads a whole project and checks
 * the portal lookups, including the search by scene and layer that goes down into folders.
 */
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// A complete assignment record, parsed alone and also embedded in kEffectMembers. It has to stay
// above kEffectMembers, which copies it during static initialization; within one source file that
// runs in order of definition, so a later kAssign would still be unconstructed when read.
const std::string kAssign = R"({"swtch": false, "switchId": 0, "switchObjectId": 0, "switchQualifierId": 0,
    "switchValue": 3, "variableId": 101, "variableObjectId": 0, "variableQualifierId": 0,
    "variableAssignValueType": 0, "variableAssignOperator": 0, "assignValue": 2.5, "assignVariableId": 0,
    "assignVariableObjectId": 0, "assignVariableQualifierId": 0, "randomMin": 0, "randomMax": 0,
    "assignScript": "1 + 1"})";

// A complete condition record, used alone and inside both flow links and move settings. Its
// comparedValue is deliberately written as the integer 2, because the getter returns a double and
// the parser has to accept both spellings.
const std::string kCondition = R"({"compareOperator": 4, "compareValueType": 0, "comparedValue": 2,
    "comparedVariableId": 0, "comparedVariableObjectId": 0, "comparedVariableQualifierId": 0, "switchId": 3,
    "switchObjectId": 1, "switchQualifierId": -1, "switchValue": 1, "swtch": true, "variableId": 0,
    "variableObjectId": 0, "variableQualifierId": 0})";

// The members of a scene-change effect, without the braces.
const std::string kEffectMembers =
    R"("preMoveEffect": 1, "preMoveDuration300": 150, "preMoveBgmChangeType": 1,
    "preMoveBgmFadeout": true, "preMoveBgmId": 2, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0,
    "preMovePlaySe": true, "preMoveSeId": 4, "postMoveEffect": 9, "postMoveDuration300": 60,
    "postMoveBgmChangeType": 2, "postMoveBgmChangeTiming": 1, "postMoveBgmFadeout": false, "postMoveBgmId": -1,
    "postMoveBgmLoop": true, "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": true,
    "postMoveSwitchVariableAssignList": [)" +
    kAssign + R"(], "postMoveExecuteObjectAction": true,
    "postMoveObjectActionList": [{"actionBox": true, "actionId": 3, "commonActionId": 0, "objectId": 5,
                                  "qualifierId": -2}])";

// The id becomes the key under which the link stores the condition, so conditions in one link need
// different ids. condAnd decides whether the next condition in the list joins this one's group.
std::string inputCondition(int id, bool condAnd) {
    return "{\"id\": " + std::to_string(id) + R"(, "operationKeyId": 1, "triggerType": 1, "condAnd": )" +
           (condAnd ? "true" : "false") + R"(, "directionBit": 64, "directionInputType": 0, "useKey": true})";
}

// A complete flow link from screen 4 to screen 9 with the given input conditions.
std::string flowLink(const std::string& inputConditions = "") {
    // The effect members sit directly in the link object, not in a nested one, which is why
    // kEffectMembers has no braces and the text after it starts with a comma. With the default
    // argument inputConditionList is an empty array, which still makes a valid link; only leaving
    // the member out is refused.
    return "{" + kEffectMembers + R"(, "id": 7, "priority": 2, "screenIdPair": [4, 9], "startPointGroup": 1,
        "changeConditionType": 1, "noInput": false, "useInput": true, "inputConditionList": [)" +
           inputConditions + R"(], "sceneTerminated": false, "timeElapsed": true, "timeElapsed300": 600,
        "switchVariableChanged": true, "switchVariableConditionList": [)" +
           kCondition + R"(], "memo": "to the stage"})";
}

// Carries the same effect members as a flow link, followed by the members that only a portal's
// move setting has. The two empty lists are present on purpose, so that a test can remove one and
// see whether its absence matters.
std::string moveSetting() {
    return "{" + kEffectMembers + R"(, "preMoveConditionType": 2, "preMoveConditionDuration300": 30,
        "preMoveSwitchVariableCondition": true, "preMoveSwitchVariableConditionList": [)" +
           kCondition + R"(], "preMoveInvalidateTouchedPlayer": false, "preMoveKeepDisplay": true,
        "preMoveChangeSwitchVariable": false, "preMoveSwitchVariableAssignList": [],
        "preMoveKeyInput": true, "preMoveOperationKeyId": 3, "preMoveTouchedSwitchVariableCondition": false,
        "preMoveTouchedSwitchVariableConditionList": [], "postMoveShowPlayersInTouchedOrder": true,
        "postMoveShowDuration300": 45})";
}

// One end of a portal. layerIndex counts from 0, while the layer query tested at the end takes ids
// one higher, so an area with index 0 is found under layer 1.
std::string area(int sceneId, int layerIndex) {
    return "{\"sceneId\": " + std::to_string(sceneId) + ", \"layerIndex\": " + std::to_string(layerIndex) +
           R"(, "x": 10, "y": 20, "width": 32, "height": 64, "keepHorzPosition": true,
               "keepVertPosition": false, "rePortalDirectionBit": 16})";
}

// The areas argument is a comma-separated run of area objects without the surrounding brackets.
// Two movable flags and two move settings are always written, so whether the result can be loaded
// depends on areas holding at least two entries. The name is pasted in unescaped and must not
// contain quotes or backslashes.
std::string portal(int id, const std::string& name, const std::string& areas) {
    return "{\"id\": " + std::to_string(id) + ", \"name\": \"" + name +
           R"(", "folder": false, "reverseMoveSettingSame": true, "areaSettingList": [)" + areas +
           R"(], "movableList": [true, false], "moveSettingList": [)" + moveSetting() + ", " + moveSetting() +
           "]}";
}

// The cast is unchecked, so this is only for arrays known to hold __Integer objects, such as a
// link's screen pair.
int intAt(cocos2d::__Array* array, ssize_t index) {
    return static_cast<cocos2d::__Integer*>(array->getObjectAtIndex(index))->getValue();
}

// ------------------------------------------------------------------------------------------------ flow

TEST(FlowLinkData, ReadsEveryField) {
    FlowLinkData* link = fromJson<FlowLinkData>(flowLink(inputCondition(1, false)));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getPreMoveEffect(), EnumMoveEffect::FadeBlack);
    EXPECT_EQ(link->getPreMoveBgmChangeType(), EnumBgmChangeType::Stop);
    EXPECT_EQ(link->getPreMoveBgmChangeTiming(), EnumBgmChangeTiming::AtStart);
    EXPECT_EQ(link->getPreMoveSeId(), 4);
    EXPECT_EQ(link->getPostMoveEffect(), EnumMoveEffect::SlideLeft);
    EXPECT_EQ(link->getPostMoveBgmChangeTiming(), EnumBgmChangeTiming::AtEnd);
    EXPECT_TRUE(link->getPostMoveBgmLoop());
    // Asserted, not merely expected, because the next statement takes element 0 and must not run
    // on an empty list.
    ASSERT_EQ(link->getPostMoveSwitchVariableAssignList()->count(), 1);
    auto* assign = static_cast<SwitchVariableAssignData*>(
        link->getPostMoveSwitchVariableAssignList()->getObjectAtIndex(0));
    // The stored 3 reads back as None here, whereas the condition record's switchValue of 1 reads
    // back as Off further down. The two records use separate enums for members of the same name.
    EXPECT_EQ(assign->getSwitchValue(), SwitchVariableAssignData::EnumSwitchAssignValue::None);
    EXPECT_EQ(assign->getVariableId(), 101);
    EXPECT_DOUBLE_EQ(assign->getAssignValue(), 2.5);
    EXPECT_STREQ(assign->getAssignScript(), "1 + 1");
    auto* action =
        static_cast<ObjectActionExcecData*>(link->getPostMoveObjectActionList()->getObjectAtIndex(0));
    EXPECT_EQ(action->getQualifierId(), -2);

    EXPECT_EQ(link->getId(), 7);
    EXPECT_EQ(link->getPriority(), 2);
    EXPECT_EQ(intAt(link->getscreenIdPair(), 0), 4);
    EXPECT_EQ(intAt(link->getscreenIdPair(), 1), 9);
    EXPECT_EQ(link->getChangeConditionType(), EnumChangeConditionType::Any);
    EXPECT_EQ(link->getTimeElapsed300(), 600);
    // The 1 is the condition's id, not a position: the list is a dictionary keyed by id. An absent
    // key gives null, hence the assert before the pointer is used.
    auto* input = static_cast<FlowLinkInputConditionData*>(link->getInputConditionList()->objectForKey(1));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getTriggerType(), ObjectInputConditionData::EnumTriggerType::Triggered);
    EXPECT_EQ(input->getDirectionBit(), 64u);
    auto* condition = static_cast<SwitchVariableConditionData*>(
        link->getSwitchVariableConditionList()->getObjectAtIndex(0));
    EXPECT_EQ(condition->getCompareOperator(), SwitchVariableConditionData::EnumCompareOperator::Greater);
    EXPECT_EQ(condition->getSwitchValue(), SwitchVariableConditionData::EnumSwitchValueType::Off);
    EXPECT_DOUBLE_EQ(condition->getComparedValue(), 2.0); // a JSON integer read as a double
    EXPECT_STREQ(link->getMemo()->getCString(), "to the stage");
}

// A condition whose condAnd is false closes the current group, and the next condition opens a new
// one. For true, true, false, true the first three ids form one group, since the third is joined
// by the second's flag and then ends the group. The fourth starts another, which is kept although
// its own flag is true and nothing follows it. No conditions give an empty list, not null.
TEST(FlowLinkData, InputConditionsGroupAtEachConditionWithoutAnd) {
    const struct {
        std::vector<bool> condAnd;
        std::vector<std::vector<unsigned int>> groups;
    } cases[] = {
        {{true, true, false, true}, {{1, 2, 3}, {4}}},
        {{false, false}, {{1}, {2}}},
        {{true}, {{1}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::string conditions;
        for (size_t i = 0; i < c.condAnd.size(); ++i) {
            // Ids run from 1 in list order, so the expected groups can be written as plain ids.
            conditions += (i ? ", " : "") + inputCondition(static_cast<int>(i + 1), c.condAnd[i]);
        }
        SCOPED_TRACE(conditions);
        FlowLinkData* link = fromJson<FlowLinkData>(flowLink(conditions));
        ASSERT_NE(link, nullptr);
        cocos2d::__Array* groups = link->getInputConditionGroupList();
        ASSERT_NE(groups, nullptr);
        // A size mismatch must stop the test here, because the loops below index the parsed arrays
        // by the expected sizes.
        ASSERT_EQ(static_cast<size_t>(groups->count()), c.groups.size());
        for (size_t g = 0; g < c.groups.size(); ++g) {
            auto* group = static_cast<cocos2d::__Array*>(groups->getObjectAtIndex(static_cast<ssize_t>(g)));
            ASSERT_EQ(static_cast<size_t>(group->count()), c.groups[g].size());
            for (size_t k = 0; k < c.groups[g].size(); ++k) {
                auto* condition =
                    static_cast<ObjectInputConditionData*>(group->getObjectAtIndex(static_cast<ssize_t>(k)));
                EXPECT_EQ(condition->getId(), c.groups[g][k]);
            }
        }
    }
}

TEST(FlowLinkData, MissingMembersAndScreenPairs) {
    const struct {
        const char* member;
        // A value for a member that the base link lacks, such as typeIdPair, is added to it.
        const char* json; // "" removes the member
        bool made;
    } cases[] = {
        {"preMoveSeId", "", false},
        {"postMoveObjectActionList", "", true}, // read without a presence test: an empty list
        {"postMoveSwitchVariableAssignList", "", true},
        {"memo", "", false},
        {"inputConditionList", "", false},
        {"switchVariableConditionList", "", false},
        {"screenIdPair", "", false},    // neither "typeIdPair" nor "screenIdPair"
        {"screenIdPair", "[4]", false}, // a link must name two screens
        {"screenIdPair", "[]", false},
        {"typeIdPair", "[[0, 3], [0, 7]]", true},
        {"typeIdPair", "[[0, 3]]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.json);
        // Created inside the loop so that lines logged for an earlier case can't satisfy the check
        // for this one.
        LogCapture log;
        // The base link keeps its valid screenIdPair of 4 and 9 in the typeIdPair cases too. The
        // rejection of "[[0, 3]]" therefore shows that typeIdPair is preferred when present, with
        // no fallback to the other pair.
        FlowLinkData* link = fromJson<FlowLinkData>(withMember(flowLink(), c.member, c.json));
        EXPECT_EQ(link != nullptr, c.made);
        if (!c.made) {
            EXPECT_FALSE(log.lines.empty());
        }
    }
}

TEST(TransitionFlowData, LinksBetweenScreensOnlyAndBrokenOnesLeftOut) {
    // Each entry of typeIdPair is a type followed by an id, and type 0 stands for a screen. The
    // old screenIdPair is removed so that the ids can only come from the typed form.
    const std::string typed =
        withMember(withMember(flowLink(), "screenIdPair", ""), "typeIdPair", "[[0, 3], [0, 7]]");
    // A non-zero type at either end, here 1 at the target and 2 at the source in the next string,
    // keeps the link out of the flow's list.
    const std::string toOther = withMember(typed, "typeIdPair", "[[0, 3], [1, 7]]");
    const std::string fromOther = withMember(typed, "typeIdPair", "[[2, 3], [0, 7]]");
    const std::string broken = withMember(flowLink(), "noInput", "");
    LogCapture log;
    TransitionFlowData* flow = fromJson<TransitionFlowData>(
        R"({"flowLinkList": [)" + typed + ", " + toOther + ", " + fromOther + ", " + broken + ", " +
        withMember(flowLink(), "id", "8") +
        R"(], "flowScreenList": [{"id": 1, "scene": false, "sceneMenuId": -1}, {"id": 2, "scene": true,
           "sceneMenuId": 5}, {"id": 2, "scene": true, "sceneMenuId": 6}, {"id": 3, "scene": true}]})");
    ASSERT_NE(flow, nullptr);
    ASSERT_EQ(flow->getFlowLinkList()->count(), 2); // never a null slot for the broken link
    // Only the ids of the typed pairs are kept: [[0, 3], [0, 7]] becomes 3 and 7.
    EXPECT_EQ(intAt(flow->getFlowLinkData(7)->getscreenIdPair(), 0), 3);
    EXPECT_EQ(intAt(flow->getFlowLinkData(7)->getscreenIdPair(), 1), 7);
    EXPECT_NE(flow->getFlowLinkData(8), nullptr);
    // Entries are numbered from 0 by their place in the JSON, counting those left out: typed is 0,
    // toOther 1, fromOther 2 and broken 3.
    EXPECT_TRUE(log.contains("flowLinkList: entry 3"));

    ASSERT_EQ(flow->getFlowScreenList()->count(), 3); // the screen without "sceneMenuId" is left out
    EXPECT_EQ(flow->getFlowScreenData(2)->getSceneMenuId(), 5); // the earlier of two with one id
    EXPECT_EQ(flow->getFlowScreenData(1)->getSceneMenuId(), -1);
    EXPECT_EQ(flow->getFlowScreenData(3), nullptr);
    EXPECT_TRUE(log.contains("\"sceneMenuId\""));

    // Empty arrays must still produce list objects, so callers can count and search them without a
    // null check.
    TransitionFlowData* empty = fromJson<TransitionFlowData>(R"({"flowLinkList": [], "flowScreenList": []})");
    ASSERT_NE(empty->getFlowLinkList(), nullptr);
    EXPECT_EQ(empty->getFlowLinkList()->count(), 0);
    EXPECT_EQ(empty->getFlowLinkData(1), nullptr);
}

// ------------------------------------------------------------------------------------------------ switches
// and variables

TEST(SwitchVariableRecords, EveryMemberIsNeeded) {
    // Parsed only to enumerate the member names, so a member added to the constant is covered
    // without touching the test. Each pass removes one member from the original text and expects
    // the whole record to be refused.
    JsonDocument condition;
    JsonReader::parse(kCondition, condition);
    for (auto it = condition.MemberBegin(); it != condition.MemberEnd(); ++it) {
        SCOPED_TRACE(it->name.GetString());
        EXPECT_EQ(fromJson<SwitchVariableConditionData>(withMember(kCondition, it->name.GetString(), "")),
                  nullptr);
    }
    JsonDocument assign;
    JsonReader::parse(kAssign, assign);
    for (auto it = assign.MemberBegin(); it != assign.MemberEnd(); ++it) {
        SCOPED_TRACE(it->name.GetString());
        EXPECT_EQ(fromJson<SwitchVariableAssignData>(withMember(kAssign, it->name.GetString(), "")), nullptr);
    }
    auto* fraction = fromJson<SwitchVariableConditionData>(withMember(kCondition, "comparedValue", "2.5"));
    EXPECT_DOUBLE_EQ(fraction->getComparedValue(), 2.5);
    auto* nan = fromJson<SwitchVariableConditionData>(withMember(kCondition, "compareValueType", "2"));
    EXPECT_EQ(nan->getCompareValueType(), SwitchVariableConditionData::EnumCompareValueType::NotANumber);
}

// ------------------------------------------------------------------------------------------------ portals

TEST(TransitionPortalData, ReadsBothEnds) {
    TransitionPortalData* data =
        fromJson<TransitionPortalData>(portal(4, "Pipe", area(2, 0) + ", " + area(3, 1)));
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->getName(), "Pipe");
    EXPECT_TRUE(data->getReverseMoveSettingSame());
    // The areas keep their JSON order, so index 1 is the end in scene 3.
    auto* second = static_cast<AreaSettingData*>(data->getAreaSettingList()->getObjectAtIndex(1));
    EXPECT_EQ(second->getSceneId(), 3);
    EXPECT_EQ(second->getLayerIndex(), 1);
    EXPECT_TRUE(second->getKeepHorzPosition());
    EXPECT_EQ(second->getRePortalDirectionBit(), 16);
    EXPECT_FALSE(static_cast<cocos2d::__Bool*>(data->getMovableList()->getObjectAtIndex(1))->getValue());
    auto* move = static_cast<MoveSettingData*>(data->getMoveSettingList()->getObjectAtIndex(0));
    EXPECT_EQ(move->getPreMoveConditionType(), MoveSettingData::EnumConditionType::AnyTouchedAfterTime);
    EXPECT_EQ(move->getPreMoveSwitchVariableConditionList()->count(), 1);
    EXPECT_EQ(move->getPreMoveOperationKeyId(), 3);
    EXPECT_EQ(move->getPostMoveShowDuration300(), 45);
    EXPECT_EQ(move->getPostMoveEffect(), EnumMoveEffect::SlideLeft);
}

TEST(TransitionPortalData, PortalsThatCantRunAreRejectedWithALogLine) {
    // Every case starts from this loadable portal and replaces or removes one member. The three
    // lists need at least two usable entries each, and entries that fail to parse are dropped
    // before that count: two move settings of which one lacks preMoveConditionType leave one, and
    // the portal is refused. Three areas are accepted, so two is a minimum.
    const std::string good = portal(1, "P", area(1, 0) + ", " + area(1, 0));
    const struct {
        const char* member;
        std::string json; // "" removes the member
        bool made;
    } cases[] = {
        {"movableList", "", false},
        {"areaSettingList", "", false},
        {"moveSettingList", "", false},
        {"reverseMoveSettingSame", "", false},
        {"areaSettingList", "[" + area(1, 0) + "]", false},
        {"areaSettingList", "[" + area(1, 0) + R"x(, {"sceneId": 1}])x",
         false}, // the broken area is left out
        {"movableList", "[true]", false},
        {"moveSettingList", "[" + moveSetting() + "]", false},
        {"moveSettingList",
         "[" + moveSetting() + ", " + withMember(moveSetting(), "preMoveConditionType", "") + "]", false},
        {"moveSettingList",
         "[" + moveSetting() + ", " +
             withMember(moveSetting(), "preMoveTouchedSwitchVariableConditionList", "") + "]",
         true},
        {"areaSettingList", "[" + area(1, 0) + ", " + area(2, 0) + ", " + area(3, 0) + "]", true},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters because a full move setting would swamp the failure message.
        SCOPED_TRACE(std::string(c.member) + " " + c.json.substr(0, 60));
        LogCapture log;
        TransitionPortalData* data = fromJson<TransitionPortalData>(withMember(good, c.member, c.json));
        EXPECT_EQ(data != nullptr, c.made);
        if (!c.made) {
            EXPECT_FALSE(log.lines.empty());
        }
    }
}

TEST(TransitionPortalData, FoldersHoldOnlyTheirChildren) {
    // The single incomplete area would get an ordinary portal rejected. Here it does no harm,
    // since a folder's portal members aren't read and their getters stay null. Missing children
    // give an empty list instead.
    TransitionPortalData* bare = fromJson<TransitionPortalData>(
        R"({"id": 10, "name": "F", "folder": true, "areaSettingList": [{"sceneId": 1}]})");
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(bare->getChildren(), nullptr);
    EXPECT_EQ(bare->getChildren()->count(), 0);
    EXPECT_EQ(bare->getAreaSettingList(), nullptr);
    EXPECT_EQ(bare->getMoveSettingList(), nullptr);
}

TEST(ProjectPortals, LookupsAndLayerQueries) {
    // Near has both ends on the same scene and layer, to show that a portal is reported once. Deep
    // sits inside a folder, Broken has only one area, and the last portal uses the largest layer
    // index to probe the step from index to id.
    const std::string list =
        "[" + portal(1, "Near", area(2, 0) + ", " + area(2, 0)) + R"(, {"id": 20, "name": "F",
        "folder": true, "children": [)" +
        portal(3, "Deep", area(5, 1) + ", " + area(2, 0)) + R"(]}, )" +
        portal(4, "Far", area(6, 0) + ", " + area(2, 2)) + ", " + portal(5, "Broken", area(2, 0)) + ", " +
        portal(6, "Last layer", area(8, INT_MAX) + ", " + area(8, INT_MAX)) + "]";
    LogCapture log;
    ProjectData* project = loadProject(withMember(minimalProjectText(), "transitionPortalList", list));
    ASSERT_NE(project, nullptr);
    // Near, the folder, Far and the last portal remain. The folder counts as one entry and Deep,
    // its child, isn't counted.
    EXPECT_EQ(project->getTransitionPortalList()->count(), 4);
    EXPECT_TRUE(log.contains("transitionPortalList: entry 3"));
    EXPECT_STREQ(project->getTransitionPortalData(4)->getName(), "Far");
    // Lookups by id and by name search the top level only, unlike the layer query below, which
    // does find portal 3.
    EXPECT_EQ(project->getTransitionPortalData(3), nullptr); // inside a folder
    EXPECT_EQ(project->getTransitionPortalDataByName("Near")->getId(), 1);
    EXPECT_EQ(project->getTransitionPortalDataByName("Deep"), nullptr);

    // An area matches when its scene is equal and layerId is its layerIndex plus one. Scene 2 with
    // layer 1 thus finds portals 1 and 3, layer 0 finds nothing, and layer 3 finds portal 4
    // through its second area with index 2. INT_MIN is what INT_MAX plus one would wrap to, and it
    // must not match the last portal.
    const struct {
        int sceneId;
        int layerId;
        std::vector<int> ids;
    } cases[] = {{2, 1, {1, 3}}, {2, 0, {}}, {2, 3, {4}}, {5, 2, {3}}, {7, 1, {}}, {8, INT_MIN, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sceneId) + "/" + std::to_string(c.layerId));
        // A new array for each case, because the query adds its results to the array it is given.
        // create returns an autoreleased object, so no release is needed here.
        auto* found = cocos2d::__Array::create();
        ProjectData::getPortalDataList(project->getTransitionPortalList(), c.sceneId, c.layerId, found);
        std::vector<int> ids;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(found, item) {
            ids.push_back(static_cast<TransitionPortalData*>(item)->getId());
        }
        // Comparing whole vectors checks the order and the absence of duplicates as well as the
        // matches.
        EXPECT_EQ(ids, c.ids);
    }
}

} // namespace
