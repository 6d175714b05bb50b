/*
 * Builds one viewport or light setting from its JSON entry: a first group of fields is read, the
 * intensity and side defocus pairs are set to off and 0, and then the remaining fields are read,
 * in the order in which the header declares them.
 */
#include "data/object/ObjectViewportLightSettingData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectViewportLightSettingData* ObjectViewportLightSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectViewportLightSettingData(),
                        [&](ObjectViewportLightSettingData* r) { return r->init(json); });
}

bool ObjectViewportLightSettingData::init(const JsonValue& value) {
    JsonReader json(value);
    readAllFields(json, "id", _id, "name", _name, "viewport", _viewport, "objectSwitch", _objectSwitch,
                  "objectSwitchId", _objectSwitchId, "systemSwitchId", _systemSwitchId, "angleRange",
                  _angleRange, "radius", _radius, "scaleX", _scaleX, "scaleY", _scaleY, "rotation", _rotation,
                  "coloring", _coloring, "a", _a, "r", _r, "g", _g, "b", _b);
    setIntensityFlag(false);
    setIntensityOffset(0);
    readAllFields(json, "defocusCircumferenceFlag", _defocusCircumferenceFlag, "defocusCircumference",
                  _defocusCircumference);
    setDefocusSideFlag(false);
    setDefocusSide(0);
    readAllFields(json, "positionType", _positionType, "connectionId", _connectionId, "adjustX", _adjustX,
                  "adjustY", _adjustY);
    // The result is true whatever the entry holds, so a missing field does not make the setting
    // fail here.
    return true;
}

} // namespace rimo::data
