// Tile gimmicks on the sample's play data: touch states and trigger kinds, switch and variable conditions,
// and assignments (plain, random and script) on the common variable 101 ("Coins") and switch 101.
#include <cmath>
#include <string>
#include <vector>

#include "../SceneFixture.h"
#include "app/GameManager.h"
#include "data/object/PlayData.h"
#include "script/ScriptingCore.h"
#include "scene/Tile.h"

namespace tile_gimmick_test {

// A tile whose gimmick comes straight from a JSON string, so a test can set touch or overlap state
// and call update() by hand without placing it on a map. make() and the destructor share one rule:
// the tile holds one counted reference of its own to its data.
class GimmickTile : public rimo::Tile {
public:
    // The tile is autoreleased, so callers keep a plain pointer and must not release it. Settings
    // that don't parse fail the test through EXPECT, but the function still goes on.
    static GimmickTile* make(const std::string& settings) {
        auto* tile = new GimmickTile();
        tile->autorelease();
        rimo::data::JsonDocument doc;
        EXPECT_TRUE(rimo::data::JsonReader::parse(settings, doc)) << settings;
        tile->setTileData(rimo::data::TileData::create(doc));
        // Paired with the release in the destructor.
        tile->getTileData()->retain();
        return tile;
    }
    // Releases whatever data the tile has at that moment, so giving it other data after make()
    // would unbalance the count.
    ~GimmickTile() override {
        if (getTileData()) getTileData()->release();
    }
};

class TileGimmick : public SceneFixture {
protected:
    // The script engine is set and started after the sample, because the script assignments need
    // it. Coins start at 0 and the switch off, which the expected values of the tests build on.
    void SetUp() override {
        ASSERT_NE(startSample(), nullptr);
        core = cocos2d::ScriptingCore::getInstance();
        cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(core);
        ASSERT_TRUE(core->start());
        // One assignment case fails in its script on purpose; the empty reporter swallows that
        // message.
        core->setErrorReporter([](const cocos2d::ScriptError&) {});
        coins()->setValue(0);
        paused()->setValue(false);
    }
    // The play goes first, while the script engine is still set; the engine is taken away only
    // afterwards.
    void TearDown() override {
        play.reset();
        cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
    }
    // Looked up on each call rather than kept, so it follows the game manager's current play data.
    static rimo::data::PlayVariableData* coins() {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(101);
    }
    static rimo::data::PlaySwitchData* paused() {
        return GameManager::getInstance()->getPlayData()->getCommonSwitchData(101);
    }
    // A gimmick adding to the coins; the condition list is JSON (empty for none).
    static std::string settings(int kind, const std::string& conditions = "", const std::string& assign = "") {
        // The default assignment adds 1, so the coin count tells how many times the gimmick has
        // fired.
        const std::string add = assign.empty()
                                    ? R"({"swtch": false, "variableObjectId": 0, "variableId": 101, "variableQualifierId": -1,
                                         "variableAssignValueType": 0, "variableAssignOperator": 1, "assignValue": 1})"
                                    : assign;
        // Both texts are pasted unchecked between the brackets: several entries are joined by
        // commas, and a mistake shows only when make() parses the result. The condition flag is
        // true just when there are conditions.
        return R"({"playerMoveType": )" + std::to_string(kind) + R"(, "changeTileType": 1,
                   "switchVariableCondition": )" + (conditions.empty() ? "false" : "true") +
               R"(, "switchVariableConditionList": [)" + conditions + R"(],
                   "switchVariableAssign": true, "switchVariableAssignList": [)" + add + "]}";
    }

    cocos2d::ScriptingCore* core = nullptr;
};

// Holds while common switch 101 is on: a switchValue of 0 asks for "on".
const char* kPausedOn = R"({"swtch": true, "switchObjectId": 0, "switchId": 101, "switchQualifierId": -1, "switchValue": 0})";

} // namespace tile_gimmick_test
using namespace tile_gimmick_test;

// Entry i of coins is the running total after update i, so both lists need the same length. For
// kind 2 the touches on, on, off give 0, 0, 1: the third update sees the touch end. A further
// update without touch adds nothing.
TEST_F(TileGimmick, TriggerKindsFollowTheTouches) {
    struct Case {
        int kind;
        std::vector<bool> touches;
        std::vector<double> coins;
    };
    const Case cases[] = {
        {0, {false, false}, {1, 2}},
        // While touched: every update with a touch.
        {1, {true, true, false, true, false}, {1, 2, 2, 3, 3}},
        // When the touch ends: once, in the update after the last touching frame.
        {2, {true, true, false, false, true, false}, {0, 0, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        coins()->setValue(0);
        // A new tile for each kind, so no touch state carries over from the case before.
        GimmickTile* tile = GimmickTile::make(settings(c.kind));
        EXPECT_FALSE(tile->isNoUpdate());
        for (size_t i = 0; i < c.touches.size(); ++i) {
            SCOPED_TRACE(i);
            tile->setTouchTrigger(c.touches[i]);
            tile->update(1.0f / 60);
            EXPECT_EQ(coins()->getValue(), c.coins[i]);
            // The release mark must be gone after every update, even the one that fired on it, or
            // the gimmick could fire twice.
            EXPECT_FALSE(tile->getTouchRelease());
            EXPECT_FALSE(tile->getChangeState());
        }
    }
}

// The overlap mark is used up by the update whether or not the condition holds. Turning the switch
// on later therefore doesn't fire for the old overlap; only a new one brings the coins from 0 to
// 1.
TEST_F(TileGimmick, CentreTriggerIsConsumedEvenWhenTheSwitchConditionFails) {
    GimmickTile* tile = GimmickTile::make(settings(3, kPausedOn));
    tile->setObjectOverlapped(true);
    tile->update(1.0f / 60);
    EXPECT_FALSE(tile->getObjectOverlapped());
    EXPECT_EQ(coins()->getValue(), 0);
    paused()->setValue(true);
    tile->update(1.0f / 60); // nothing lies on the tile any more
    EXPECT_EQ(coins()->getValue(), 0);
    tile->setObjectOverlapped(true);
    tile->update(1.0f / 60);
    EXPECT_EQ(coins()->getValue(), 1);
}

TEST_F(TileGimmick, Conditions) {
    struct Case {
        const char* name;
        std::string condition;
        bool expected;
    };
    // In the cases below, operators 2, 4 and 5 are equal, greater and not equal; type 0 compares
    // with the given number and type 2 with NaN, whatever the number.
    auto variable = [](int op, int type, double value) {
        return R"({"swtch": false, "variableObjectId": 0, "variableId": 101, "variableQualifierId": -1,
                   "compareOperator": )" + std::to_string(op) + R"(, "compareValueType": )" + std::to_string(type) +
               R"(, "comparedValue": )" + std::to_string(value) + "}";
    };
    auto touching = [](int qualifier) {
        return R"({"swtch": true, "switchObjectId": -6, "switchId": 1, "switchQualifierId": )" +
               std::to_string(qualifier) + R"(, "switchValue": 0})";
    };
    coins()->setValue(4);
    const Case cases[] = {
        {"switch on, but off", kPausedOn, false},
        {"coins == 4", variable(2, 0, 4), true},
        {"coins > 4", variable(4, 0, 4), false},
        {"coins == NaN", variable(2, 2, 0), false},
        {"coins != NaN", variable(5, 2, 0), true},
        // The tile lies far from every object of the scene.
        {"touching objects, none", touching(-1), false},
        {"touching objects, unknown qualifier", touching(5), true},
        {"both, one failing", variable(2, 0, 4) + "," + kPausedOn, false},
    };
    GimmickTile* tile = GimmickTile::make(settings(0));
    // Must come before the checks, or the "touching objects, none" case could meet an object.
    tile->setPosition(-5000, -5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rimo::data::JsonDocument doc;
        // The brackets turn a comma-joined condition into two entries. In the last case 4 == 4
        // holds but the switch is off, so the whole list fails: all entries must hold.
        ASSERT_TRUE(rimo::data::JsonReader::parse("[" + c.condition + "]", doc));
        auto* list = cocos2d::__Array::create();
        for (auto& entry : doc.GetArray()) list->addObject(rimo::data::TileSwitchVariableConditionData::create(entry));
        EXPECT_EQ(tile->checkSwitchVariableCondition(list), c.expected);
    }
    // No list at all counts as met.
    EXPECT_TRUE(tile->checkSwitchVariableCondition(nullptr));
}

TEST_F(TileGimmick, AssignmentsPlainRandomAndScript) {
    struct Case {
        const char* name;
        int valueType;
        int op;
        double value;
        const char* script;
        int randomMin, randomMax;
        double start;
        double expected; // NaN: NaN
    };
    const double nan = std::nan("");
    // Value type 0 takes the number, 2 a random one, 3 the script's result. The remainder uses
    // whole parts: 7.5 becomes 7, and 20 leaves 6. The script gives 2 * 10 + 3 = 23, added to 1
    // makes 24. Dividing by 0 gives NaN here, not infinity.
    const Case cases[] = {
        {"set", 0, 0, 7, "", 0, 0, 3, 7},
        {"subtract", 0, 2, 1.5, "", 0, 0, 3, 1.5},
        {"divide by 0", 0, 4, 0, "", 0, 0, 3, nan},
        {"remainder of whole parts", 0, 5, 7.5, "", 0, 0, 20, 6},
        {"remainder by 0", 0, 5, 0, "", 0, 0, 20, nan},
        // A divisor with no whole part leaves the value as it is.
        {"remainder by 0.5", 0, 5, 0.5, "", 0, 0, 20, 20},
        {"remainder by -0.25", 0, 5, -0.25, "", 0, 0, 20, 20},
        {"random, one value", 2, 0, 0, "", 4, 4, 0, 4},
        // An empty range (the maximum one below the minimum) gives the minimum.
        {"random, empty range", 2, 0, 0, "", 5, 4, 0, 5},
        {"script with the picture", 3, 1, 0, "tileX * 10 + tileY", 0, 0, 1, 24},
        {"script, not a number", 3, 0, 0, "'text'", 0, 0, 1, nan},
        {"script error", 3, 0, 0, "noSuchName + 1", 0, 0, 1, nan},
        {"empty script", 3, 0, 0, "", 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script goes between double quotes without escaping, so a case's script may use
        // single quotes but no double quotes or backslashes.
        std::string assign = R"({"swtch": false, "variableObjectId": 0, "variableId": 101, "variableQualifierId": -1,
            "variableAssignValueType": )" + std::to_string(c.valueType) + R"(, "variableAssignOperator": )" +
                             std::to_string(c.op) + R"(, "assignValue": )" + std::to_string(c.value) +
                             R"(, "randomMin": )" + std::to_string(c.randomMin) + R"(, "randomMax": )" +
                             std::to_string(c.randomMax) + R"(, "useCoffeeScript": false, "assignScript": ")" +
                             c.script + R"("})";
        GimmickTile* tile = GimmickTile::make(settings(0, "", assign));
        // These are what the script reads as tileX and tileY.
        tile->setX(2);
        tile->setY(3);
        coins()->setValue(c.start);
        tile->update(1.0f / 60);
        // NaN equals nothing, itself included, so it needs its own check.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(coins()->getValue())) << coins()->getValue();
        else
            EXPECT_DOUBLE_EQ(coins()->getValue(), c.expected);
    }
}

// A switchValue of 2 flips the switch: off from SetUp, on after the first update, off again after
// the second.
TEST_F(TileGimmick, SwitchAssignmentsToggle) {
    GimmickTile* tile = GimmickTile::make(settings(
        0, "", R"({"swtch": true, "switchObjectId": 0, "switchId": 101, "switchQualifierId": -1, "switchValue": 2})"));
    tile->update(1.0f / 60);
    EXPECT_TRUE(paused()->getValue());
    tile->update(1.0f / 60);
    EXPECT_FALSE(paused()->getValue());
}
