// One change of a switch or a variable, made after a scene change, when a portal is touched or when a
// moving object reaches a course point.
#pragma once

#include "base/Boxes.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class SwitchVariableAssignData : public cocos2d::Ref {
public:
    // 0 on, 1 off, 2 toggle; any other value (3 at the start) changes nothing.
    enum class EnumSwitchAssignValue : int { On = 0, Off = 1, Toggle = 2, None = 3 };
    // Where the value comes from: the constant assignValue, the variable named by the assign* ids, a random
    // integer from randomMin to randomMax, or the JavaScript expression assignScript.
    enum class EnumVariableAssignValueType : int { Value = 0, Variable = 1, Random = 2, Script = 3 };
    // The operator; 5 takes the remainder of the integer parts.
    enum class EnumVariavleAssignValue : int {
        Assign = 0,
        Add = 1,
        Subtract = 2,
        Multiply = 3,
        Divide = 4,
        Remainder = 5
    };

    // Null (and a line in the log) when a member is missing.
    static SwitchVariableAssignData* create(const JsonValue& json);

    // True changes a switch, false a variable.
    RIMO_PROPERTY(bool, swtch, Swtch)
    RIMO_PROPERTY(int, switchId, SwitchId)
    RIMO_PROPERTY(int, switchObjectId, SwitchObjectId)
    RIMO_PROPERTY(int, switchQualifierId, SwitchQualifierId)
    RIMO_PROPERTY(EnumSwitchAssignValue, switchValue, SwitchValue)
    RIMO_PROPERTY(int, variableId, VariableId)
    RIMO_PROPERTY(int, variableObjectId, VariableObjectId)
    RIMO_PROPERTY(int, variableQualifierId, VariableQualifierId)
    RIMO_PROPERTY(EnumVariableAssignValueType, variableAssignValueType, VariableAssignValueType)
    RIMO_PROPERTY(EnumVariavleAssignValue, variableAssignOperator, VariableAssignOperator)
    RIMO_PROPERTY(double, assignValue, AssignValue)
    RIMO_PROPERTY(int, assignVariableId, AssignVariableId)
    RIMO_PROPERTY(int, assignVariableObjectId, AssignVariableObjectId)
    RIMO_PROPERTY(int, assignVariableQualifierId, AssignVariableQualifierId)
    RIMO_PROPERTY(int, randomMin, RandomMin)
    RIMO_PROPERTY(int, randomMax, RandomMax)
    RIMO_PROPERTY(cocos2d::__String*, assignScript, AssignScript)
    RIMO_TEXT_CHARS(assignScript, AssignScript)

protected:
    SwitchVariableAssignData();
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
