// One condition on a switch or a variable, as scene-flow links and portals test it: a switch compared with
// on, off or its change state, or a variable compared with a constant, another variable or NaN.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class SwitchVariableConditionData : public cocos2d::Ref {
public:
    // 0 on, 1 off; 2 and 3 test the change state that the play state records.
    enum class EnumSwitchValueType : int { On = 0, Off = 1, TurnedOn = 2, TurnedOff = 3 };
    enum class EnumCompareOperator : int {
        Less = 0,
        LessOrEqual = 1,
        Equal = 2,
        GreaterOrEqual = 3,
        Greater = 4,
        NotEqual = 5
    };
    // 0 comparedValue, 1 the variable named by the compared* ids, 2 NaN.
    enum class EnumCompareValueType : int { Value = 0, Variable = 1, NotANumber = 2 };

    // Null (and a line in the log) when a member is missing.
    static SwitchVariableConditionData* create(const JsonValue& json);

    // True tests a switch, false a variable.
    RIMO_PROPERTY(bool, swtch, Swtch)
    RIMO_PROPERTY(int, switchObjectId, SwitchObjectId)
    RIMO_PROPERTY(int, switchQualifierId, SwitchQualifierId)
    RIMO_PROPERTY(int, switchId, SwitchId)
    RIMO_PROPERTY(EnumSwitchValueType, switchValue, SwitchValue)
    RIMO_PROPERTY(int, variableObjectId, VariableObjectId)
    RIMO_PROPERTY(int, variableQualifierId, VariableQualifierId)
    RIMO_PROPERTY(int, variableId, VariableId)
    RIMO_PROPERTY(EnumCompareOperator, compareOperator, CompareOperator)
    RIMO_PROPERTY(EnumCompareValueType, compareValueType, CompareValueType)
    RIMO_PROPERTY(double, comparedValue, ComparedValue)
    RIMO_PROPERTY(int, comparedVariableObjectId, ComparedVariableObjectId)
    RIMO_PROPERTY(int, comparedVariableQualifierId, ComparedVariableQualifierId)
    RIMO_PROPERTY(int, comparedVariableId, ComparedVariableId)

protected:
    SwitchVariableConditionData();
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
