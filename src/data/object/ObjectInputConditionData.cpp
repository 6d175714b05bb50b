/*
 * Reads an input condition on an all-or-nothing basis: init passes on the result of readAllNeeded,
 * so one missing member is enough to make create fail.
 */
#include "data/object/ObjectInputConditionData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectInputConditionData::ObjectInputConditionData() {
    // Set explicitly because 0 would be Pressed, a real trigger.
    _triggerType.set(EnumTriggerType::None);
}

ObjectInputConditionData* ObjectInputConditionData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectInputConditionData(),
                        [&](ObjectInputConditionData* r) { return r->init(JsonReader(json)); });
}

bool ObjectInputConditionData::init(const JsonReader& json) {
    return readAllNeeded(json, "id", _id, "operationKeyId", _operationKeyId, "triggerType", _triggerType,
                         "condAnd", _condAnd, "directionBit", _directionBit, "directionInputType",
                         _directionInputType, "useKey", _useKey);
}

} // namespace rimo::data
