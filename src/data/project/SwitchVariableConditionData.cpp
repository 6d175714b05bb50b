#include "data/project/SwitchVariableConditionData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

SwitchVariableConditionData::SwitchVariableConditionData() {
    _compareOperator.set(EnumCompareOperator::Equal);
}

SwitchVariableConditionData* SwitchVariableConditionData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) SwitchVariableConditionData(),
                        [&](SwitchVariableConditionData* r) { return r->init(JsonReader(json)); });
}

bool SwitchVariableConditionData::init(const JsonReader& json) {
    return readNeeded(json, "compareOperator", _compareOperator) &&
           readNeeded(json, "compareValueType", _compareValueType) &&
           readNeeded(json, "comparedValue", _comparedValue) &&
           readNeeded(json, "comparedVariableId", _comparedVariableId) &&
           readNeeded(json, "comparedVariableObjectId", _comparedVariableObjectId) &&
           readNeeded(json, "comparedVariableQualifierId", _comparedVariableQualifierId) &&
           readNeeded(json, "switchId", _switchId) && readNeeded(json, "switchObjectId", _switchObjectId) &&
           readNeeded(json, "switchQualifierId", _switchQualifierId) &&
           readNeeded(json, "switchValue", _switchValue) && readNeeded(json, "swtch", _swtch) &&
           readNeeded(json, "variableId", _variableId) &&
           readNeeded(json, "variableObjectId", _variableObjectId) &&
           readNeeded(json, "variableQualifierId", _variableQualifierId);
}

} // namespace rimo::data
