/*
 * Reads the settings in a single pass from one JSON element; init reports success whatever the
 * element holds.
 */
#include "data/object/ObjectAroundCharacterViewSettingData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectAroundCharacterViewSettingData* ObjectAroundCharacterViewSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectAroundCharacterViewSettingData(),
                        [&](ObjectAroundCharacterViewSettingData* r) { return r->init(json); });
}

bool ObjectAroundCharacterViewSettingData::init(const JsonValue& value) {
    // The temporary reader lives until the end of this full expression, so it outlasts the whole
    // call.
    readAllFields(JsonReader(value), "tileOn", _tileOn, "objectOn", _objectOn, "viewType", _viewType,
                  "multiplyFill", _multiplyFill, "fillA", _fillA, "fillR", _fillR, "fillG", _fillG, "fillB",
                  _fillB, "transparency", _transparency, "width", _width, "height", _height);
    return true;
}

} // namespace rimo::data
