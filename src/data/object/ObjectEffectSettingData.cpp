/*
 * Fills an effect setting from one JSON object in a single call. init has no failing path: it
 * returns true whatever members the JSON holds.
 */
#include "data/object/ObjectEffectSettingData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectEffectSettingData* ObjectEffectSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectEffectSettingData(),
                        [&](ObjectEffectSettingData* r) { return r->init(json); });
}

bool ObjectEffectSettingData::init(const JsonValue& value) {
    // Each key stands directly before its own field. Exchanging two int fields would still compile
    // and would silently load the wrong numbers.
    readAllFields(JsonReader(value), "id", _id, "name", _name, "animationType", _animationType, "effectId",
                  _effectId, "particleId", _particleId, "objectSwitch", _objectSwitch, "objectSwitchId",
                  _objectSwitchId, "systemSwitchId", _systemSwitchId, "positionType", _positionType,
                  "connectionId", _connectionId, "adjustX", _adjustX, "adjustY", _adjustY, "dispDuration300",
                  _dispDuration300, "dispDurationUnlimited", _dispDurationUnlimited);
    return true;
}

} // namespace rimo::data
