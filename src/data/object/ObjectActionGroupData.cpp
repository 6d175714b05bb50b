/*
 * Reads the two kinds of action group from project-file JSON. Each create hands a new record to
 * its init, which fills the fields in one pass and reports success whatever the members hold.
 */
#include "data/object/ObjectActionGroupData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectActionGroupData* ObjectActionGroupData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectActionGroupData(),
                        [&](ObjectActionGroupData* r) { return r->init(json); });
}

bool ObjectActionGroupData::init(const JsonValue& value) {
    JsonReader json(value);
    readAllFields(json, "id", _id, "name", _name);
    setActionIdList(readIntegerArray(json["actionIdList"]));
    readAllFields(json, "x", _x, "y", _y, "width", _width, "height", _height);
    return true;
}

// Opaque white until init reads the colour; the plain group has no colour and needs no such start
// values.
ObjectCommonActionGroupData::ObjectCommonActionGroupData() {
    _a.set(255);
    _r.set(255);
    _g.set(255);
    _b.set(255);
}

ObjectCommonActionGroupData* ObjectCommonActionGroupData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectCommonActionGroupData(),
                        [&](ObjectCommonActionGroupData* r) { return r->init(json); });
}

bool ObjectCommonActionGroupData::init(const JsonValue& value) {
    JsonReader json(value);
    readAllFields(json, "id", _id, "name", _name, "a", _a, "r", _r, "g", _g, "b", _b);
    setActionIdList(readIntegerArray(json["actionIdList"]));
    // The box fields are int here but float in ObjectActionGroupData, so the two init bodies look
    // alike without being interchangeable.
    readAllFields(json, "x", _x, "y", _y, "width", _width, "height", _height, "collapsed", _collapsed);
    return true;
}

} // namespace rimo::data
