/*
 * Builds the record of what an object does on disappearing from its JSON node. The constructor
 * puts in two starting codes, init overwrites them with the values of the file, and create ties
 * the two together.
 */
#include "data/object/ObjectDisappearSettingData.h"

#include "data/object/ObjectCommandData.h"
#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectDisappearSettingData::ObjectDisappearSettingData() {
    _targetObjectType.set(static_cast<EnumTargetObjectType>(2));
    _damageRange.set(static_cast<EnumDamageRange>(2));
}

ObjectDisappearSettingData* ObjectDisappearSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectDisappearSettingData(),
                        [&](ObjectDisappearSettingData* r) { return r->init(json); });
}

bool ObjectDisappearSettingData::init(const JsonValue& value) {
    JsonReader json(value);
    // These seven members are required: if one is missing, init gives up here and the command list
    // is never read.
    if (!readAllNeeded(json, "otherObjectDecrementHp", _otherObjectDecrementHp, "decrement", _decrement,
                       "targetObjectType", _targetObjectType, "targetObjectGroup", _targetObjectGroup,
                       "targetObjectId", _targetObjectId, "damageRange", _damageRange, "cameraRangeAdjust",
                       _cameraRangeAdjust)) {
        return false;
    }
    // A named local, so it lasts until init returns and spans the reading of the commands below.
    LogPlace place("disappear setting");
    setObjCommandList(readRecordList<ObjectCommandData>(json["objCommandList"], "objCommandList"));
    return true;
}

} // namespace rimo::data
