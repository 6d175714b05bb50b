/*
 * Reads one switch or variable condition from JSON. Create passes a new record to init, which
 * reads the full set of members in one readAllNeeded call and returns its result, so an incomplete
 * condition gives no record.
 */
#include "data/project/SwitchVariableConditionData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

SwitchVariableConditionData::SwitchVariableConditionData() {
    // Equal is 2; a zero here would mean Less.
    _compareOperator.set(EnumCompareOperator::Equal);
}

SwitchVariableConditionData* SwitchVariableConditionData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) SwitchVariableConditionData(),
                        [&](SwitchVariableConditionData* r) { return r->init(JsonReader(json)); });
}

bool SwitchVariableConditionData::init(const JsonReader& json) {
    // The members of both kinds are needed whatever swtch and compareValueType say, so a plain
    // switch test must still carry comparedValue and the compared ids.
    return readAllNeeded(json, "compareOperator", _compareOperator, "compareValueType", _compareValueType,
                         "comparedValue", _comparedValue, "comparedVariableId", _comparedVariableId,
                         "comparedVariableObjectId", _comparedVariableObjectId, "comparedVariableQualifierId",
                         _comparedVariableQualifierId, "switchId", _switchId, "switchObjectId",
                         _switchObjectId, "switchQualifierId", _switchQualifierId, "switchValue",
                         _switchValue, "swtch", _swtch, "variableId", _variableId, "variableObjectId",
                         _variableObjectId, "variableQualifierId", _variableQualifierId);
}

} // namespace rimo::data
