/*
 * Loads the sample project from the source tree and checks the records it yields for the player
 * and the walker, then carries a play state through saving and loading. Each test parses the
 * project anew inside its own autorelease pool, so they share only the path. Records are reached
 * by name or id from the project, and two helpers reduce a link's inputs and conditions to values
 * that can be compared. The expected ids and numbers mirror project.json, so an edit of the sample
 * needs a matching edit here.
 */
#include "RecordCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "../project/ProjectTestSupport.h"
#include "data/object/ObjectInputConditionData.h"
#include "data/object/PlayData.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// RIMO_SOURCE_DIR has to be defined as a quoted string, because adjacent literals are what joins
// it to the rest of the path.
const std::string kProject = RIMO_SOURCE_DIR "/examples/sample/data/project.json";

// For each input group of a link: (key or direction bits, trigger) of its conditions.
std::vector<std::vector<std::pair<int, int>>> inputGroups(ObjectActionLinkData* link) {
    std::vector<std::vector<std::pair<int, int>>> out;
    cocos2d::Ref* group = nullptr;
    CCARRAY_FOREACH(link->getInputConditionGroupList(), group) {
        // The group is added before its conditions are read, so a group without conditions shows
        // as an empty inner vector, which differs from a link without groups.
        out.emplace_back();
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(static_cast<cocos2d::__Array*>(group), item) {
            auto* condition = static_cast<ObjectInputConditionData*>(item);
            // Key ids and direction bits share the first number of the pair, and the pair does not
            // tell which it is: key 16 and direction bit 1 << 4 would both read as 16.
            const int what = condition->getUseKey() ? condition->getOperationKeyId()
                                                    : static_cast<int>(condition->getDirectionBit());
            out.back().emplace_back(what, static_cast<int>(condition->getTriggerType()));
        }
    }
    return out;
}

// The only link condition of a link.
ObjectActionLinkConditionData* onlyCondition(ObjectActionLinkData* link) {
    // An EXPECT, since ASSERT macros return without a value and so cannot be used in a function
    // that returns one. After a wrong count the lookup of key 1 still runs.
    EXPECT_EQ(link->getLinkConditionList()->count(), 1u);
    return static_cast<ObjectActionLinkConditionData*>(link->getLinkConditionList()->objectForKey(1));
}

TEST(SampleObjects, ThePlayerWalksJumpsAndAttacks) {
    // Declared first and so destroyed last: objects autoreleased during the test stay in this pool
    // until the locals below are gone.
    cocos2d::AutoreleasePool pool;
    LogCapture log;
    ProjectData* project = ProjectData::createFromFile(kProject);
    ASSERT_NE(project, nullptr);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    ObjectData* player = project->getObjectDataByName("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isGroupPlayer());
    EXPECT_TRUE(player->getOperatable());
    EXPECT_TRUE(player->isCollideWith(project->getObjectDataByName("Walker")));
    EXPECT_EQ(player->getJumpInputOperationKeyId(), 1);
    EXPECT_TRUE(player->getTakeoverStatesAtSceneEnd());
    EXPECT_EQ(player->getWinkInterval300(), 15);

    const struct {
        int id;
        const char* name;
        int motion;
        bool jumpable;
        size_t commands;
    } actions[] = {{1, "Stand", 1, false, 0},
                   {2, "Walk", 2, false, 0},
                   {3, "Jump", 3, true, 2},
                   {4, "Fall", 4, false, 0},
                   {5, "Attack", 5, false, 1},
                   {6, "Dash", 2, false, 1},
                   {7, "Dash end", 2, false, 1},
                   {8, "Read", 1, false, 1}};
    // The loop looks up listed ids only; this count is what catches an action added to the sample
    // but not to the table.
    EXPECT_EQ(player->getActionList()->count(), 8u);
    for (const auto& a : actions) {
        ObjectActionData* action = player->getActionData(a.id);
        ASSERT_NE(action, nullptr) << a.id;
        EXPECT_STREQ(action->getName(), a.name);
        EXPECT_EQ(action->getAnimMotionId(), a.motion);
        EXPECT_EQ(action->getJumpable(), a.jumpable);
        EXPECT_EQ(action->getObjCommandList()->count(), a.commands) << a.name;
    }
    // The cast gives null both for a missing command and for one of another class, so the
    // assertion after it covers the two.
    auto* jumpSound =
        dynamic_cast<ObjectCommandSoundPlayData*>(player->getActionData(3)->getObjectCommandData(1));
    ASSERT_NE(jumpSound, nullptr);
    // Compared through the name lookup, so the sound may be renumbered in the sample as long as
    // the command follows it.
    EXPECT_EQ(jumpSound->getSeId(), project->getSeDataByName("Jump")->getId());
    auto* attack =
        dynamic_cast<ObjectCommandAttackSettingData*>(player->getActionData(5)->getObjectCommandData(1));
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->getObjectGroupBit(), project->getObjectDataByName("Walker")->getGroupBit());

    using Groups = std::vector<std::vector<std::pair<int, int>>>;
    // Direction bits are 1 shifted by the direction's number: 4 gives 16 and 6 gives 64, the
    // numbers inputGroups reports.
    const int left = 1 << 4;
    const int right = 1 << 6;
    const struct {
        int id, from, to;
        Groups groups;
    } links[] = {
        {1, 1, 2, {{{left, 0}}, {{right, 0}}}}, // walk while either direction is held
        {2, 2, 1, {}},                          // stop when no key is held (noInput)
        {3, 1, 3, {{{1, 1}}}},                  // the jump key
        {4, 2, 3, {{{1, 1}}}},
        {5, 3, 4, {}},
        {6, 4, 1, {}},
        {7, 1, 5, {{{2, 1}}}}, // the attack key
        {8, 5, 1, {}},
        {9, 2, 6, {{{2, 1}}}}, // the attack key while walking: a dash
        {10, 6, 7, {}},
        {11, 7, 2, {}},
    };
    // The table describes links 1 to 11, so the other two are covered by this count alone.
    EXPECT_EQ(player->getActionLinkList()->count(), 13u);
    for (const auto& l : links) {
        ObjectActionLinkData* link = player->getActionLinkData(l.id);
        ASSERT_NE(link, nullptr) << l.id;
        EXPECT_EQ(link->getPrevActionId(), l.from) << l.id;
        EXPECT_EQ(link->getNextActionId(), l.to) << l.id;
        EXPECT_EQ(inputGroups(link), l.groups) << l.id;
        // The flag has to agree with the groups. Link 2 has no groups and so must not use input,
        // although it depends on the keys: that goes through its noInput flag, checked below.
        EXPECT_EQ(link->getUseInput(), !l.groups.empty()) << l.id;
    }
    EXPECT_TRUE(player->getActionLinkData(2)->getNoInput());
    // Links 3 and 1 both leave action 1, so their order matters: the jump must have the greater
    // priority of the two.
    EXPECT_GT(player->getActionLinkData(3)->getPriority(), player->getActionLinkData(1)->getPriority());
    EXPECT_EQ(onlyCondition(player->getActionLinkData(5))->getType(),
              ObjectActionLinkConditionData::kTypeJumpTop);
    // A fall ends on a tile floor, a slope or another object's wall, whichever is under the player: three
    // groups of one condition.
    ObjectActionLinkData* landing = player->getActionLinkData(6);
    // Asserted before the conditions are fetched by keys 1 to 3.
    ASSERT_EQ(landing->getLinkConditionList()->count(), 3u);
    EXPECT_EQ(landing->getLinkConditionGroupList()->count(), 3u);
    auto* landed =
        dynamic_cast<ObjectActionLinkConditionWallTouchedData*>(landing->getLinkConditionList()->objectForKey(1));
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->getWallBit(), 8);
    EXPECT_FALSE(landed->getUseTileGroup());
    auto* onSlope =
        dynamic_cast<ObjectActionLinkConditionSlopeTouchedData*>(landing->getLinkConditionList()->objectForKey(2));
    ASSERT_NE(onSlope, nullptr);
    EXPECT_EQ(onSlope->getDirectionType(), ObjectActionLinkConditionSlopeTouchedData::kDirectionTypeDown);
    EXPECT_EQ(onSlope->getDownwardType(), ObjectActionLinkConditionSlopeTouchedData::kDownwardTypeBoth);
    auto* onObject = dynamic_cast<ObjectActionLinkConditionObjectWallTouchedData*>(
        landing->getLinkConditionList()->objectForKey(3));
    ASSERT_NE(onObject, nullptr);
    EXPECT_EQ(onObject->getWallBit(), 8);
    EXPECT_EQ(onObject->getObjectType(), 0);
    EXPECT_EQ(onObject->getObjectGroup(), -1);
    EXPECT_EQ(player->getActionLinkData(8)->getChangeConditionType(),
              ObjectActionLinkData::kChangeConditionAnimationEnd);

    std::vector<std::string> variables;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(player->getVariableArray(), item)
    variables.push_back(static_cast<VariableData*>(item)->getName());
    // Vector equality checks the order as well as the names, so Score has to come before Combo.
    EXPECT_EQ(variables, (std::vector<std::string>{"Score", "Combo"}));
    // The play-state test relies on this flag: its saved copy must come back without Combo's
    // value.
    EXPECT_FALSE(player->getVariableDataByName("Combo")->getToBeSaved());
    // Switches and variables are numbered apart: 2000 is a switch here and a variable of the same
    // object in the play-state checks.
    EXPECT_STREQ(player->getSwitchData(2000)->getName(), "Powered up");
}

TEST(SampleObjects, TheWalkerTurnsAtWallsAndCountsItsDefeat) {
    cocos2d::AutoreleasePool pool;
    ProjectData* project = ProjectData::createFromFile(kProject);
    ASSERT_NE(project, nullptr);
    ObjectData* walker = project->getObjectDataByName("Walker");
    ASSERT_NE(walker, nullptr);
    EXPECT_TRUE(walker->isGroupEnemy());
    EXPECT_FALSE(walker->getOperatable());
    auto* wall =
        dynamic_cast<ObjectActionLinkConditionWallAheadData*>(onlyCondition(walker->getActionLinkData(1)));
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->getWallBit(), 6);
    EXPECT_EQ(walker->getActionLinkData(2)->getChangeConditionType(),
              ObjectActionLinkData::kChangeConditionImmediate);

    ASSERT_TRUE(walker->getDisappearSettingFlag());
    ASSERT_NE(walker->getDisappearSetting(), nullptr);
    auto* count = dynamic_cast<ObjectCommandSwitchVariableChangeData*>(
        walker->getDisappearSetting()->getObjCommandList()->objectForKey(1));
    ASSERT_NE(count, nullptr);
    // Variable 103 is the one the play state below reads and sets as a common variable.
    EXPECT_EQ(count->getVariableId(), 103);
    EXPECT_EQ(count->getVariableObjectId(), 0);
    auto* flash = static_cast<ObjectDamagedSettingData*>(walker->getDamagedSettingList()->objectForKey(1));
    ASSERT_NE(flash->getFilterEffect(), nullptr);
    EXPECT_EQ(flash->getFilterEffect()->getEffectType(), FilterEffect::kEffectTypeFill);

    // The play state of the sample: its switches, variables and both types, saved and loaded back.
    PlayData* play = PlayData::create(project);
    ASSERT_NE(play, nullptr);
    EXPECT_DOUBLE_EQ(play->getCommonVariableData(102)->getValue(), 3); // "Lives"
    EXPECT_DOUBLE_EQ(play->getObjectData(2)->getHp(), 3);
    EXPECT_STREQ(play->getObjectData(1)->getVariableDataByName("Score")->getVariableData()->getMemo(),
                 "points of this run");
    play->getCommonVariableData(103)->setValue(4);
    play->getObjectData(1)->getVariableData(2000)->setValue(1200);
    // Set to something other than 0, so that the 0 read after loading shows the value was left out
    // and not merely unchanged.
    play->getObjectData(1)->getVariableData(2001)->setValue(6);
    // The document lends its allocator to the saved value, so it has to outlive that value.
    JsonDocument doc;
    JsonValue saved = play->saveData(doc.GetAllocator());
    // A second play state made from the project, so the values set on the first can reach it only
    // through the saved JSON.
    PlayData* loaded = PlayData::create(project);
    loaded->loadData(saved, true, true, true);
    EXPECT_DOUBLE_EQ(loaded->getCommonVariableData(103)->getValue(), 4);
    // Takes the object's id and then the variable's, reaching in one call what
    // getObjectData(1)->getVariableData(2000) reached above.
    EXPECT_DOUBLE_EQ(loaded->getVariableData(1, 2000)->getValue(), 1200);
    EXPECT_DOUBLE_EQ(loaded->getVariableData(1, 2001)->getValue(), 0); // "Combo" is not saved
}

} // namespace
