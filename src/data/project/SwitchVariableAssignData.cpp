#include "data/project/SwitchVariableAssignData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

SwitchVariableAssignData::SwitchVariableAssignData() {
    _switchValue.set(EnumSwitchAssignValue::None);
    _variableAssignOperator.set(EnumVariavleAssignValue::Add);
}

SwitchVariableAssignData* SwitchVariableAssignData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) SwitchVariableAssignData(),
                        [&](SwitchVariableAssignData* r) { return r->init(JsonReader(json)); });
}

bool SwitchVariableAssignData::init(const JsonReader& json) {
    return readNeeded(json, "swtch", _swtch) && readNeeded(json, "switchId", _switchId) &&
           readNeeded(json, "switchObjectId", _switchObjectId) &&
           readNeeded(json, "switchQualifierId", _switchQualifierId) &&
           readNeeded(json, "switchValue", _switchValue) && readNeeded(json, "variableId", _variableId) &&
           readNeeded(json, "variableObjectId", _variableObjectId) &&
           readNeeded(json, "variableQualifierId", _variableQualifierId) &&
           readNeeded(json, "variableAssignValueType", _variableAssignValueType) &&
           readNeeded(json, "variableAssignOperator", _variableAssignOperator) &&
           readNeeded(json, "assignValue", _assignValue) &&
           readNeeded(json, "assignVariableId", _assignVariableId) &&
           readNeeded(json, "assignVariableObjectId", _assignVariableObjectId) &&
           readNeeded(json, "assignVariableQualifierId", _assignVariableQualifierId) &&
           readNeeded(json, "randomMin", _randomMin) && readNeeded(json, "randomMax", _randomMax) &&
           readNeeded(json, "assignScript", _assignScript);
}

} // namespace rimo::data
