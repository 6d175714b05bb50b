/*
 * Loads one damage reaction from JSON in two batches of plain fields, with the optional filter
 * effect between them.
 */
#include "data/object/ObjectDamagedSettingData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectDamagedSettingData* ObjectDamagedSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectDamagedSettingData(),
                        [&](ObjectDamagedSettingData* r) { return r->init(json); });
}

bool ObjectDamagedSettingData::init(const JsonValue& value) {
    JsonReader json(value);
    readAllFields(json, "id", _id, "name", _name, "damagedRateFlag", _damagedRateFlag, "damagedRate",
                  _damagedRate, "damagedScript", _damagedScript, "critical", _critical, "criticalRate",
                  _criticalRate, "attributeType", _attributeType, "attributePresetId", _attributePresetId,
                  "attributeValue", _attributeValue, "attributeEqual", _attributeEqual, "duration300",
                  _duration300, "filterEffectFlag", _filterEffectFlag);
    // The flag arrives with the batch above, so this test must stay below it. With the flag off, a
    // filterEffect member in the file is ignored and the field is left unset.
    if (getFilterEffectFlag()) setFilterEffect(FilterEffect::create(json["filterEffect"].get()));
    // These fields do not depend on the filter effect and are read whether or not there is one.
    readAllFields(json, "wink", _wink, "winkInterval300", _winkInterval300, "playSe", _playSe, "seId", _seId,
                  "objectSwitch", _objectSwitch, "objectSwitchId", _objectSwitchId, "systemSwitchId",
                  _systemSwitchId);
    return true;
}

} // namespace rimo::data
