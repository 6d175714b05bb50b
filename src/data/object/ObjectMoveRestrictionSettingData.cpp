/*
 * Reads a movement limit, its four edges and its switch from one JSON object, and succeeds
 * whatever members are there.
 */
#include "data/object/ObjectMoveRestrictionSettingData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectMoveRestrictionSettingData* ObjectMoveRestrictionSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectMoveRestrictionSettingData(),
                        [&](ObjectMoveRestrictionSettingData* r) { return r->init(json); });
}

bool ObjectMoveRestrictionSettingData::init(const JsonValue& value) {
    // The edges are stored as given; no order between left and right or top and bottom is
    // enforced.
    readAllFields(JsonReader(value), "id", _id, "name", _name, "left", _left, "right", _right, "top", _top,
                  "bottom", _bottom, "objectSwitch", _objectSwitch, "objectSwitchId", _objectSwitchId,
                  "systemSwitchId", _systemSwitchId);
    return true;
}

} // namespace rimo::data
