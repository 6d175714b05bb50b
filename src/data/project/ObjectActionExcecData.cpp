#include "data/project/ObjectActionExcecData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectActionExcecData* ObjectActionExcecData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectActionExcecData(),
                        [&](ObjectActionExcecData* r) { return r->init(JsonReader(json)); });
}

bool ObjectActionExcecData::init(const JsonReader& json) {
    return readNeeded(json, "actionBox", _actionBox) && readNeeded(json, "actionId", _actionId) &&
           readNeeded(json, "commonActionId", _commonActionId) && readNeeded(json, "objectId", _objectId) &&
           readNeeded(json, "qualifierId", _qualifierId);
}

} // namespace rimo::data
