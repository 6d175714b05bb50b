#include "data/object/ObjectInputConditionData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectInputConditionData::ObjectInputConditionData() {
    _triggerType.set(EnumTriggerType::None);
}

ObjectInputConditionData* ObjectInputConditionData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectInputConditionData(),
                        [&](ObjectInputConditionData* r) { return r->init(JsonReader(json)); });
}

bool ObjectInputConditionData::init(const JsonReader& json) {
    return readNeeded(json, "id", _id) && readNeeded(json, "operationKeyId", _operationKeyId) &&
           readNeeded(json, "triggerType", _triggerType) && readNeeded(json, "condAnd", _condAnd) &&
           readNeeded(json, "directionBit", _directionBit) &&
           readNeeded(json, "directionInputType", _directionInputType) && readNeeded(json, "useKey", _useKey);
}

} // namespace rimo::data
