/*
 * Fills explosion and force records from JSON in two stages: the base init reads the fields both
 * kinds share, and a derived init goes on to its own fields once that has succeeded. The create
 * functions allocate the record and hand init to finishCreate, so a false from either stage means
 * no record. The sub id is the one field read as optional, which is why the constructor gives it a
 * value before any reading starts.
 */
#include "data/project/PhysicsForceBaseData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

PhysicsForceBaseData::PhysicsForceBaseData() {
    _connectSubId.set(-1);
}

bool PhysicsForceBaseData::init(const JsonReader& json) {
    if (!readAllNeeded(json, "rotateAccordingToConnectedObject", _rotateAccordingToConnectedObject,
                       "limitDirectionRange", _limitDirectionRange, "enableBySwitch", _enableBySwitch,
                       "strength", _strength, "direction", _direction, "rangeType", _rangeType, "fanAngle",
                       _fanAngle, "bandWidth", _bandWidth, "connectId", _connectId)) {
        return false;
    }
    // Has no say in the result: without the key, the -1 from the constructor stands and the
    // reading goes on.
    readOptional(json, "connectSubId", _connectSubId);
    return readAllNeeded(json, "connectX", _connectX, "connectY", _connectY, "useVerificationKey",
                         _useVerificationKey);
}

PhysicsExplosionData* PhysicsExplosionData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PhysicsExplosionData(),
                        [&](PhysicsExplosionData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool PhysicsExplosionData::init(const JsonReader& json) {
    // The && keeps the order: when a shared field is missing, the explosion's own fields are not
    // read at all.
    return PhysicsForceBaseData::init(json) &&
           readAllNeeded(json, "duration300", _duration300, "effectiveDistance", _effectiveDistance,
                         "effectiveInfinite", _effectiveInfinite, "switchId", _switchId, "switchObjectId",
                         _switchObjectId, "switchQualifierId", _switchQualifierId, "keyId", _keyId);
}

PhysicsForceData* PhysicsForceData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PhysicsForceData(),
                        [&](PhysicsForceData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool PhysicsForceData::init(const JsonReader& json) {
    // The ids for attracting and for repelling are all needed, whatever attractiveForce says, so a
    // file that leaves out the half it has no use for gives no record.
    return PhysicsForceBaseData::init(json) &&
           readAllNeeded(json, "attractiveForce", _attractiveForce, "constantForce", _constantForce,
                         "distance", _distance, "infinite", _infinite, "attractiveForceSwitchId",
                         _attractiveForceSwitchId, "attractiveForceSwitchObjectId",
                         _attractiveForceSwitchObjectId, "attractiveForceSwitchQualifierId",
                         _attractiveForceSwitchQualifierId, "repulsiveForceSwitchId", _repulsiveForceSwitchId,
                         "repulsiveForceSwitchObjectId", _repulsiveForceSwitchObjectId,
                         "repulsiveForceSwitchQualifierId", _repulsiveForceSwitchQualifierId,
                         "attractiveForceKeyId", _attractiveForceKeyId, "repulsiveForceKeyId",
                         _repulsiveForceKeyId);
}

} // namespace rimo::data
