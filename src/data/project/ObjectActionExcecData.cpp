/*
 * Reads an action order from JSON and accepts it only with all five members; actionBox does not
 * change which are needed, so actionId and commonActionId must both be present.
 */
#include "data/project/ObjectActionExcecData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectActionExcecData* ObjectActionExcecData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectActionExcecData(),
                        [&](ObjectActionExcecData* r) { return r->init(JsonReader(json)); });
}

bool ObjectActionExcecData::init(const JsonReader& json) {
    return readAllNeeded(json, "actionBox", _actionBox, "actionId", _actionId, "commonActionId",
                         _commonActionId, "objectId", _objectId, "qualifierId", _qualifierId);
}

} // namespace rimo::data
