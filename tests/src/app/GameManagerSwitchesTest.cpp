// Switch and variable conditions and assignments of the game manager, and the variable arithmetic the
// action commands share with them.
#include <cmath>

#include "GameManagerFixture.h"
#include "action/ObjectAction.h"
#include "data/object/PlaySwitchData.h"
#include "data/object/PlayVariableData.h"
#include "system/Random.h"

using rimo::data::PlaySwitchData;
using rimo::data::PlayVariableData;
using rimo::data::SwitchData;
using rimo::data::VariableData;

namespace {

// NaN compares unequal even to itself, so expected results that may be NaN go through same() below
// instead of a plain equality check.
const double kNaN = std::nan("");

PlayVariableData* variable(double value) {
    PlayVariableData* v = PlayVariableData::create(VariableData::create(3, "V", 0, false, ""));
    v->setValue(value);
    return v;
}

// The definition starts the switch at false, so passing true makes a real change from false to
// true, while passing false sets the value it already has.
PlaySwitchData* switchOf(bool value) {
    PlaySwitchData* s = PlaySwitchData::create(SwitchData::create(3, "S", false, false, ""));
    s->setValue(value);
    return s;
}

bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

class GameManagerSwitches : public GameManagerFixture {};

TEST_F(GameManagerSwitches, VariableConditionsCompareNumbersAndTreatNaNByTheirOwnRules) {
    struct Case {
        int type;
        double value;
        int op;
        double compared;
        bool expected;
    };
    // Operators 0 to 5 act as <, <=, ==, >=, > and !=, and 6 is unknown and gives false. Unlike in
    // C++, NaN equals NaN here: operator 2 holds for the pair and 5 does not. In the type 2 rows
    // the given number is ignored, so 4 against 4 under operator 2 fails because 4 is compared
    // with NaN. Type 7 is unknown and fails although the numbers match.
    const Case cases[] = {
        {0, 1, 0, 2, true},       {0, 2, 1, 2, true},      {0, 2, 2, 2, true},  {0, 3, 3, 2, true},
        {0, 3, 4, 2, true},       {0, 3, 5, 2, true},      {0, 2, 5, 2, false}, {0, 2, 6, 2, false},
        {0, kNaN, 2, kNaN, true}, {0, kNaN, 5, 1, true},   {0, kNaN, 0, 1, false}, {0, kNaN, 5, kNaN, false},
        // Compare type 2 makes the other side NaN.
        {2, kNaN, 1, 0, true},    {2, kNaN, 3, 0, true},   {2, 4, 5, 0, true},  {2, 4, 2, 4, false},
        {7, 4, 2, 4, false},
    };
    GameManager* manager = GameManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.value << " op " << c.op << " " << c.compared);
        EXPECT_EQ(manager->checkVariableCondition(c.type, c.value, c.op, c.compared, -1, 0, 1), c.expected);
    }
}

TEST_F(GameManagerSwitches, SwitchConditionsReadTheValueOrItsLastChange) {
    PlaySwitchData* on = switchOf(true);
    PlaySwitchData* off = switchOf(false);
    off->setValue(false);
    EXPECT_TRUE(GameManager::checkSwitchCondition(0, on->getValue(), on->isState()));
    EXPECT_TRUE(GameManager::checkSwitchCondition(1, off->getValue(), off->isState()));
    // Condition 2 asks for a switch that has just turned on, so it needs the change state as well
    // as the value.
    EXPECT_TRUE(GameManager::checkSwitchCondition(2, on->getValue(), on->isState()));
    EXPECT_FALSE(GameManager::checkSwitchCondition(2, off->getValue(), off->isState()));
    // An unknown condition type is false even for a switch that is on.
    EXPECT_FALSE(GameManager::checkSwitchCondition(4, true, 0));
    EXPECT_FALSE(rimo::ObjectAction::checkSwitchCondition(nullptr, 0));
}

TEST_F(GameManagerSwitches, AssignmentsComputeWithTheirOperatorAndGuardDivisions) {
    struct Case {
        int op;
        double current;
        double x;
        double expected;
    };
    // Operator 5 takes the remainder of whole numbers: 7.9 by 2.5 becomes 7 by 2 and gives 1, and
    // the sign follows the left side, so -7 by 2 gives -1. A divisor of 0.5 truncates to zero and
    // gives NaN, as does 1e300, which no integer type holds. Division by zero gives NaN, not
    // infinity.
    const Case cases[] = {
        {0, 2.5, 4, 4},   {1, 2.5, 5, 7.5},  {2, 7, 2, 5},      {3, 3, 1.5, 4.5},  {4, 7, 2, 3.5},
        {4, 7, 0, kNaN},  {5, 7, 2, 1},      {5, 7.9, 2.5, 1},  {5, 7, 0.5, kNaN}, {5, -7, 2, -1},
        {5, 1e300, 3, kNaN}, {5, kNaN, 3, kNaN},
        // Any other operator leaves the variable as it was.
        {9, 6, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " " << c.current << " by " << c.x);
        PlayVariableData* v = variable(c.current);
        GameManager::assignVariableData(c.op, v, c.x);
        EXPECT_TRUE(same(v->getValue(), c.expected)) << v->getValue();
    }
    // Nothing is asserted here: a null variable must simply be ignored without crashing.
    GameManager::assignVariableData(1, nullptr, 1);
}

TEST_F(GameManagerSwitches, SwitchAssignmentsSetClearAndToggleButLeaveReadOnlySwitches) {
    PlaySwitchData* s = switchOf(false);
    GameManager::assignSwitchData(0, s);
    EXPECT_TRUE(s->getValue());
    GameManager::assignSwitchData(2, s);
    EXPECT_FALSE(s->getValue());
    GameManager::assignSwitchData(1, s);
    EXPECT_FALSE(s->getValue());
    s->setReadOnly(true);
    const bool old = s->getOldValue();
    // Toggling would turn this false switch on, so a value still false proves the write was
    // refused. The old value must not move either.
    GameManager::assignSwitchData(2, s);
    EXPECT_FALSE(s->getValue());
    EXPECT_EQ(s->getOldValue(), old);
    GameManager::assignSwitchData(0, nullptr);
}

TEST_F(GameManagerSwitches, RandomRangesStayWithinTheirBoundsEvenWhenGivenUpsideDown) {
    // A fixed seed makes the 200 draws the same on every run.
    rimo::srand(11);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(rimo::ObjectAction::randomInRange(3, 3), 3);
        const double upsideDown = rimo::ObjectAction::randomInRange(9, 4);
        EXPECT_GE(upsideDown, 4);
        EXPECT_LE(upsideDown, 9);
        // The lowest int is written as a subtraction because 2147483648 does not fit an int. This
        // range spans 4294967296 values, so its width overflows 32-bit arithmetic.
        const double wide = rimo::ObjectAction::randomInRange(-2147483647 - 1, 2147483647);
        EXPECT_GE(wide, -2147483648.0);
        EXPECT_LE(wide, 2147483647.0);
    }
}

TEST_F(GameManagerSwitches, WithoutARunningSceneNothingIsSelectedOrChanged) {
    GameManager* manager = GameManager::getInstance();
    EXPECT_EQ(manager->getTargetObjectByInstanceId(1), nullptr);
    EXPECT_EQ(manager->getTargetObjectListByObjectId(1), nullptr);
    auto* out = cocos2d::__Array::create();
    manager->getSwitchVariableDataList(-2, 4, 2000, true, out);
    EXPECT_EQ(out->count(), 0);
    // The last two calls have no result to check; they must return normally with no scene to work
    // on.
    manager->calcObjectActionProgram(cocos2d::__Array::create());
    manager->updateObjectVariableAndSwitch();
}
