/*
 * Reads one switch or variable change from JSON. The constructor presets two enums whose starting
 * value is not 0, and init then reads the whole set of members in one readAllNeeded call, whose
 * result decides whether create yields a record.
 */
#include "data/project/SwitchVariableAssignData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

SwitchVariableAssignData::SwitchVariableAssignData() {
    // None is 3 and changes nothing, whereas a zero here would mean On and switch something.
    _switchValue.set(EnumSwitchAssignValue::None);
    _variableAssignOperator.set(EnumVariavleAssignValue::Add);
}

SwitchVariableAssignData* SwitchVariableAssignData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) SwitchVariableAssignData(),
                        [&](SwitchVariableAssignData* r) { return r->init(JsonReader(json)); });
}

bool SwitchVariableAssignData::init(const JsonReader& json) {
    // Members of both kinds are needed whatever swtch says: a variable change without switchId is
    // refused too.
    return readAllNeeded(json, "swtch", _swtch, "switchId", _switchId, "switchObjectId", _switchObjectId,
                         "switchQualifierId", _switchQualifierId, "switchValue", _switchValue, "variableId",
                         _variableId, "variableObjectId", _variableObjectId, "variableQualifierId",
                         _variableQualifierId, "variableAssignValueType", _variableAssignValueType,
                         "variableAssignOperator", _variableAssignOperator, "assignValue", _assignValue,
                         "assignVariableId", _assignVariableId, "assignVariableObjectId",
                         _assignVariableObjectId, "assignVariableQualifierId", _assignVariableQualifierId,
                         "randomMin", _randomMin, "randomMax", _randomMax, "assignScript", _assignScript);
}

} // namespace rimo::data
