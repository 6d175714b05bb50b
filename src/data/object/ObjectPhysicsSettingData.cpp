/*
 * Reads the physics setting of an object type: the plain members in one call, then the list of
 * groups. init returns true in every case.
 */
#include "data/object/ObjectPhysicsSettingData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectPhysicsSettingData* ObjectPhysicsSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectPhysicsSettingData(),
                        [&](ObjectPhysicsSettingData* r) { return r->init(json); });
}

bool ObjectPhysicsSettingData::init(const JsonValue& value) {
    JsonReader json(value);
    readAllFields(json, "physicsAffected", _physicsAffected, "affectPhysics", _affectPhysics,
                  "followConnectedPhysics", _followConnectedPhysics, "templateId", _templateId, "density",
                  _density, "mass", _mass, "friction", _friction, "repulsion", _repulsion);
    // Read apart from the rest because it's a JSON array, which readIntegerArray turns into an
    // engine array.
    setNonCollisionGroup(readIntegerArray(json["nonCollisionGroup"]));
    return true;
}

} // namespace rimo::data
