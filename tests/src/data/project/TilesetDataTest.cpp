/*
 * Checks how tilesets, their tile settings and placed tiles are read from JSON, and what the
 * getters return for missing or malformed input. Shared JSON fragments supply the required-looking
 * bulk of a tile or an assignment, and each test appends just the keys it is about before parsing
 * the result. The tileset tests look up walls and tiles by index, the tile tests follow defaults,
 * animations and switch-dependent lists, and the last test takes a tile's position from its name.
 */
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// Holds bare members without braces so that tileWith can add more. Group, animation, movement and
// switch list keys are left out on purpose, which lets tests see their defaults.
const std::string kTileKeys = R"("conditionType": 1, "areaAttributeFlag": true, "areaAttribute": 2,
    "moveSpeedChanged": true, "moveSpeedChange": 0.5, "jumpChanged": false, "jumpChange": 0, "slipChanged": true,
    "slipChange": 3, "getDead": false, "hpChanged": true, "hpChange": -10, "gravityEffectChanged": false,
    "gravityEffectChange": 1.5, "a": 128, "r": 255, "g": 0, "b": 64, "physicsRepulsion": 0.2,
    "physicsFriction": 0.8, "memo": "m", "gimmickDescription": "d", "playerMoveType": 2,
    "tileAttackAreaTouched": true, "timePassed": true, "passedTime": 90, "changeTileType": 1, "changeTileX": 3,
    "changeTileY": 0, "playSe": true, "playSeId": 2, "appearObject": false, "appearObjectId": -1,
    "showEffect": false, "showEffectId": -1, "showParticle": true, "showParticleId": 3, "gimmickMemo": "g")";

// The object is left open: users append further members if they need them and must add the closing
// brace themselves.
const std::string kAssign = R"({"swtch": true, "switchObjectId": 0, "switchQualifierId": -1, "switchId": 4,
    "switchValue": 2, "variableObjectId": 0, "variableId": 0, "variableQualifierId": 0,
    "variableAssignValueType": 3, "variableAssignOperator": 4, "assignValue": 1.5, "assignVariableObjectId": 0,
    "assignVariableId": 0, "assignVariableQualifierId": 0, "randomMin": 1, "randomMax": 6,
    "assignScript": "a + 1")";

// The comma is added just when there are extra members, since a trailing comma would not be valid
// JSON.
TileData* tileWith(const std::string& extra) {
    return fromJson<TileData>("{" + kTileKeys + (extra.empty() ? "" : ", " + extra) + "}");
}

// With eight columns, key 10 is column 2 of row 1. The key x has no digits and serves the
// conversion case, and group 33 lies beyond the 32 bits of a group mask.
TilesetData* tileset() {
    return fromJson<TilesetData>(
        R"({"id": 3, "name": "Ground", "folder": false, "tilesetType": 1, "imageId": 2,
        "memo": "", "horzTileCount": 8, "vertTileCount": 2, "wallSetting": [15, 5, 0, 8, 1],
        "tileData": {"10": {"tileGroup": 3}, "2": {"tileGroup": 33}, "x": {"tileGroup": 1}}})");
}

// Each wall setting is a mask in which bit n stands for side n: 5 is binary 0101, so sides 0 and 2
// are walls. An index outside the list reads as 0, which means no walls.
TEST(TilesetData, WallsByIndexAndSide) {
    TilesetData* set = tileset();
    ASSERT_NE(set, nullptr);
    const struct {
        int index;
        int mask;
        bool sides[4];
    } cases[] = {
        {0, 15, {true, true, true, true}},     {1, 5, {true, false, true, false}},
        {3, 8, {false, false, false, true}},   {4, 1, {true, false, false, false}},
        {5, 0, {false, false, false, false}}, // just past the list
        {-1, 0, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(set->getWallSetting(c.index), c.mask);
        for (int side = 0; side < 4; ++side) {
            EXPECT_EQ(set->getWallSetting(c.index, static_cast<TilesetData::WallSet>(side)), c.sides[side])
                << side;
        }
    }
    // The side is taken modulo 32.
    EXPECT_TRUE(set->getWallSetting(1, static_cast<TilesetData::WallSet>(34)));
}

TEST(TilesetData, TileSettingsByIndexOrColumnAndRow) {
    TilesetData* set = tileset();
    // Column 2 and row 1 give 1 * 8 + 2 = 10, so both calls must return the same object.
    EXPECT_EQ(set->getTileData(2, 1), set->getTileData(10));
    ASSERT_NE(set->getTileData(10), nullptr);
    // Group 3 gives 1 << 3 = 8.
    EXPECT_EQ(set->getTileData(10)->getGroupBit(), 8);
    EXPECT_EQ(set->getTileData(2)->getGroupBit(), 2); // group 33 taken modulo 32
    EXPECT_NE(set->getTileData(0), nullptr);          // a name without digits converts to 0
    EXPECT_EQ(set->getTileData(3), nullptr);
    // The index for this row, 2147483647 * 8 + 7, doesn't fit an int. The lookup must give null
    // and not some tile reached by a wrapped index.
    EXPECT_EQ(set->getTileData(7, 2147483647), nullptr);

    // A folder's own wall settings are ignored, so the list is null, while its children are read
    // as full tilesets and found by id.
    TilesetData* folder = fromJson<TilesetData>(
        R"({"id": 9, "name": "F", "folder": true, "wallSetting": [1], "children": [{"id": 4, "name": "C",
            "folder": false, "wallSetting": [3]}]})");
    EXPECT_EQ(folder->getWallSetting(), nullptr);
    EXPECT_EQ(static_cast<TilesetData*>(folder->getChildren()->objectForKey(4))->getWallSetting(0), 3);
}

TEST(TileData, ReadsSettingsAndGimmick) {
    // No extra keys, so the group, the group bits, the move flag and the animation must come out
    // as 0, false or null.
    TileData* tile = tileWith("");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getGroup(), 0);
    EXPECT_EQ(tile->getTargetObjectGroupBit(), 0);
    EXPECT_FALSE(tile->getMoveXFlag());
    EXPECT_DOUBLE_EQ(tile->getHpChange(), -10.0);
    EXPECT_DOUBLE_EQ(tile->getGravityEffectChange(), 1.5);
    EXPECT_EQ(tile->getA(), 128);
    EXPECT_STREQ(tile->getGimmickDescription(), "d");
    EXPECT_STREQ(tile->getGimmickMemo(), "g");
    EXPECT_EQ(tile->getShowParticleId(), 3);
    EXPECT_EQ(tile->getTileAnimationData(), nullptr);
    EXPECT_EQ(tile->getTileAnimationMaxFrame300(), 0);

    TileData* moving = tileWith(R"("tileGroup": 5, "objectGroupBit": 6, "gimmickObjectGroupBit": 1,
        "moveXFlag": true, "moveX": 2.5, "tileAnimation": [[0, 0, 60], [1, 0, 60], [2, 0, 180], [3, 0]])");
    EXPECT_EQ(moving->getGroup(), 5);
    EXPECT_EQ(moving->getTargetObjectGroupBit(), 6);
    EXPECT_EQ(moving->getGimmickTargetObjectGroupBit(), 1);
    EXPECT_DOUBLE_EQ(moving->getMoveX(), 2.5);
    ASSERT_EQ(moving->getTileAnimationData()->count(), 3); // the frame of two numbers is left out
    // The total is the sum of the third numbers of the frames kept: 60 + 60 + 180 = 300.
    EXPECT_EQ(moving->getTileAnimationMaxFrame300(), 300);
    EXPECT_EQ(tileWith(R"("tileAnimation": [])")->getTileAnimationMaxFrame300(), 0);
}

// A list is kept only if its switch is true and the list itself is present. The assign flag
// follows the switch alone, so it is 1 even without a list.
TEST(TileData, GimmickListsOnlyWhenSwitchedOn) {
    const std::string conditions = R"("switchVariableConditionList": [{"swtch": true, "switchId": 2,
        "switchQualifierId": -2, "compareOperator": 3, "comparedValue": 1.5}])";
    // The closing brace completes the object that kAssign leaves open.
    const std::string assigns = "\"switchVariableAssignList\": [" + kAssign + "}]";
    const struct {
        std::string extra;
        bool conditionList;
        bool assignList;
        int assignFlag;
    } cases[] = {
        {"\"switchVariableCondition\": false, " + conditions, false, false, 0},
        {"\"switchVariableCondition\": true", false, false, 0},
        {"\"switchVariableCondition\": true, " + conditions, true, false, 0},
        {"\"switchVariableAssign\": false, " + assigns, false, false, 0},
        {"\"switchVariableAssign\": true", false, false, 1},
        {"\"switchVariableAssign\": 1, " + assigns, false, false, 0}, // a flag only for the literal true
        {"\"switchVariableAssign\": true, " + assigns, false, true, 1},
    };
    for (const auto& c : cases) {
        // The trace is cut to 50 characters, enough to show the switch that sets the cases apart
        // without printing the whole assignment.
        SCOPED_TRACE(c.extra.substr(0, 50));
        TileData* tile = tileWith(c.extra);
        EXPECT_EQ(tile->getSwitchVariableConditionList() != nullptr, c.conditionList);
        EXPECT_EQ(tile->getSwitchVariableAssignList() != nullptr, c.assignList);
        EXPECT_EQ(tile->getSwitchVariableAssign(), c.assignFlag);
    }
    // Checks the contents of a kept condition, where the qualifier id -2 must read as All.
    auto* condition = static_cast<TileSwitchVariableConditionData*>(
        tileWith("\"switchVariableCondition\": true, " + conditions)
            ->getSwitchVariableConditionList()
            ->getObjectAtIndex(0));
    EXPECT_EQ(condition->getSwitchQualifierId(), TileSwitchVariableConditionData::EnumQualifierType::All);
    EXPECT_EQ(condition->getCompareOperator(), 3);
    EXPECT_DOUBLE_EQ(condition->getComparedValue(), 1.5);
}

// The assignScript text is used unless useCoffeeScript is true, in which case javaScript replaces
// it. If that form is absent the script is empty and does not fall back to assignScript. The
// operator number 4 in kAssign must read as Divide.
TEST(TileSwitchVariableAssignData, ScriptFromItsJavaScriptFormForCoffeeScript) {
    const struct {
        const char* extra;
        const char* script;
    } cases[] = {
        {"", "a + 1"},
        {R"(, "useCoffeeScript": false, "javaScript": "b")", "a + 1"},
        {R"(, "useCoffeeScript": true, "javaScript": "(a + 1);")", "(a + 1);"},
        {R"(, "useCoffeeScript": true)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        TileSwitchVariableAssignData* assign =
            fromJson<TileSwitchVariableAssignData>(kAssign + c.extra + "}");
        ASSERT_NE(assign, nullptr);
        EXPECT_STREQ(assign->getAssignScript(), c.script);
        EXPECT_EQ(assign->getVariableAssignOperator(),
                  TileSwitchVariableAssignData::EnumVariableAssignOperatorType::Divide);
        EXPECT_EQ(assign->getRandomMax(), 6);
    }
}

// Column and row are the leading numbers of the two parts around the comma, so 5x,6y gives 5 and
// 6. Without a comma the one number serves for both, as 12 gives (12, 12). A part that is empty or
// doesn't start with a number means no tile is made.
TEST(Tile, PositionFromTheNameAndQuarters) {
    const struct {
        const char* name;
        bool made;
        float column;
        float row;
    } cases[] = {
        {"4,7", true, 4, 7}, {"12", true, 12, 12}, {"3,-2", true, 3, -2}, {"5x,6y", true, 5, 6},
        {",7", false, 0, 0}, {"4,", false, 0, 0},  {"", false, 0, 0},     {"a,1", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Tile* tile = fromJson<Tile>(R"({"tilesetId": 2, "x": 1, "y": 0})", c.name);
        ASSERT_EQ(tile != nullptr, c.made);
        // A refused name must leave a log line, and the remaining checks need a tile, so the case
        // ends here.
        if (!tile) {
            EXPECT_FALSE(log.lines.empty());
            continue;
        }
        EXPECT_EQ(tile->getPosition(), cocos2d::Vec2(c.column, c.row));
        EXPECT_STREQ(tile->getId()->getCString(), c.name);
        EXPECT_EQ(tile->getTilesetId(), 2);
    }

    // Quarters are listed row by row, so (x, y) is entry y * 2 + x: (1, 0) reads entry 1, [1, 2],
    // and (0, 1) reads entry 2, [0, 3].
    Tile* quartered = fromJson<Tile>(
        R"({"tilesetId": 1, "x": 0, "y": 0, "subtileInfo": [[0, 2], [1, 2], [0, 3], [1, 3]]})", "0,0");
    EXPECT_EQ(quartered->getSubtileX(1, 0), 1);
    EXPECT_EQ(quartered->getSubtileY(0, 1), 3);
    EXPECT_EQ(quartered->getSubtileX(1, 1), 1);
    EXPECT_EQ(quartered->getSubtileX(2, 0), -1); // no such quarter
    // Quarters count only as a complete set. With three entries, or one entry lacking its second
    // number, even the well-formed quarters must read as -1, just as when the key is absent.
    for (const char* info : {R"(, "subtileInfo": [[0, 2], [1, 2], [0, 3]])",
                             R"(, "subtileInfo": [[0, 2], [1, 2], [0, 3], [1]])", ""}) {
        Tile* whole = fromJson<Tile>(std::string(R"({"tilesetId": 1, "x": 0, "y": 0)") + info + "}", "0,0");
        // Runs through (0, 0), (1, 0), (0, 1) and (1, 1), taking the column from the remainder and
        // the row from the quotient.
        for (int quarter = 0; quarter < 4; ++quarter) {
            EXPECT_EQ(whole->getSubtileX(quarter % 2, quarter / 2), -1) << info;
            EXPECT_EQ(whole->getSubtileY(quarter % 2, quarter / 2), -1) << info;
        }
    }
}

} // namespace
