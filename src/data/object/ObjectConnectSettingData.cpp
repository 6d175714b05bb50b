/*
 * Fills one attachment setting from a flat JSON object; it holds no nested records, so a single
 * readAllFields call does all the work.
 */
#include "data/object/ObjectConnectSettingData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectConnectSettingData* ObjectConnectSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectConnectSettingData(),
                        [&](ObjectConnectSettingData* r) { return r->init(json); });
}

bool ObjectConnectSettingData::init(const JsonValue& value) {
    // Arguments alternate between a JSON name and the field that receives it, so a new member must
    // be added as a complete pair.
    readAllFields(JsonReader(value), "id", _id, "name", _name, "objectId", _objectId, "objectSwitch",
                  _objectSwitch, "objectSwitchId", _objectSwitchId, "systemSwitchId", _systemSwitchId,
                  "positionType", _positionType, "connectionId", _connectionId, "adjustX", _adjustX,
                  "adjustY", _adjustY, "childObject", _childObject, "setDirectionToConnectObjectDirection",
                  _setDirectionToConnectObjectDirection, "lowerPriority", _lowerPriority);
    return true;
}

} // namespace rimo::data
