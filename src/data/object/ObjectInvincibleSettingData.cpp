/*
 * Reads an invincibility setting in three steps: the timing, blinking and music members, then the
 * nested filter effect, then the switch that governs it. init returns true in every case.
 */
#include "data/object/ObjectInvincibleSettingData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectInvincibleSettingData* ObjectInvincibleSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectInvincibleSettingData(),
                        [&](ObjectInvincibleSettingData* r) { return r->init(json); });
}

bool ObjectInvincibleSettingData::init(const JsonValue& value) {
    JsonReader json(value);
    // The intervals and durations are kept in file units, without conversion: a winkInterval300 of
    // 30 is a tenth of a second.
    readAllFields(json, "id", _id, "name", _name, "duration300", _duration300, "infinite", _infinite, "wink",
                  _wink, "winkInterval300", _winkInterval300, "finishWink", _finishWink,
                  "finishWinkInterval300", _finishWinkInterval300, "finishWinkDuration300",
                  _finishWinkDuration300, "wallAreaAttack", _wallAreaAttack, "playBgm", _playBgm, "bgmId",
                  _bgmId, "filterEffectFlag", _filterEffectFlag);
    // The effect is a JSON object of its own, so FilterEffect parses it and the result goes in
    // through the setter.
    setFilterEffect(FilterEffect::create(json["filterEffect"].get()));
    readAllFields(json, "objectSwitch", _objectSwitch, "objectSwitchId", _objectSwitchId, "systemSwitchId",
                  _systemSwitchId);
    return true;
}

} // namespace rimo::data
