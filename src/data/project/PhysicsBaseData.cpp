/*
 * Reads the physics bodies and joints of a scene from JSON. Each init here starts with the members
 * shared through PhysicsBaseData, then reads its own, and returns false at the first needed one
 * that is absent. Pins, ropes, springs and axes have two ends, both read by readJointEnd, which
 * fills an id, an optional sub id and a position. Their constructors set the sub ids to -1
 * beforehand, and that value stays when the file gives none.
 */
#include "data/project/PhysicsBaseData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

namespace {

// Reads the optional sub id, then the needed members of one end of a joint: id, sub id, x, y.
bool readJointEnd(const JsonReader& json, const char* idKey, PropertyValue<int>& id, const char* subIdKey,
                  PropertyValue<int>& subId, const char* xKey, PropertyValue<int>& x, const char* yKey,
                  PropertyValue<int>& y) {
    // The id comes first, so an end without one is refused before its sub id or position is
    // touched.
    if (!readNeeded(json, idKey, id)) return false;
    // The result is ignored because absence is allowed. An end with upperId 5, upperX 10 and
    // upperY 20 but no upperSubId gives 5, -1, 10, 20.
    readOptional(json, subIdKey, subId);
    return readAllNeeded(json, xKey, x, yKey, y);
}

} // namespace

bool PhysicsBaseData::init(const JsonReader& json) {
    if (!readAllNeeded(json, "coloring", _coloring, "a", _colorA, "r", _colorR, "g", _colorG, "b", _colorB,
                       "imageId", _imageId, "placementType", _placementType, "placementX", _placementX,
                       "placementY", _placementY, "scaling", _scaling)) {
        return false;
    }
    // Stored without a test, so this list does not decide whether the record is accepted;
    // invisible, read after it, still does.
    setNonCollisionGroup(readIntegerArray(json["nonCollisionGroup"]));
    return readNeeded(json, "invisible", _invisible);
}

// ------------------------------------------------------------------------------------------------ disk

PhysicsDiskData* PhysicsDiskData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PhysicsDiskData(),
                        [&](PhysicsDiskData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool PhysicsDiskData::init(const JsonReader& json) {
    return PhysicsBaseData::init(json) &&
           readAllNeeded(json, "x", _x, "y", _y, "width", _width, "height", _height, "rotation", _rotation,
                         "density", _density, "mass", _mass, "friction", _friction, "repulsion", _repulsion);
}

PhysicsRectangleData* PhysicsRectangleData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PhysicsRectangleData(),
                        [&](PhysicsRectangleData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

// ------------------------------------------------------------------------------------------------ pin

PhysicsPinData::PhysicsPinData() {
    // This has to be done before init, which leaves a sub id alone when the file has none; set
    // afterwards, it would wipe out the ids just read.
    _upperSubId.set(-1);
    _lowerSubId.set(-1);
}

PhysicsPinData* PhysicsPinData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PhysicsPinData(),
                        [&](PhysicsPinData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool PhysicsPinData::init(const JsonReader& json) {
    // The chain runs left to right and stops at the first false: shared members, size, upper end,
    // lower end. A missing lowerY fails the pin even though everything before it has been stored.
    return PhysicsBaseData::init(json) && readAllNeeded(json, "width", _width, "height", _height) &&
           readJointEnd(json, "upperId", _upperId, "upperSubId", _upperSubId, "upperX", _upperX, "upperY",
                        _upperY) &&
           readJointEnd(json, "lowerId", _lowerId, "lowerSubId", _lowerSubId, "lowerX", _lowerX, "lowerY",
                        _lowerY);
}

// ------------------------------------------------------------------------------------------------ rope

PhysicsRopeData::PhysicsRopeData() {
    _connectSubId1.set(-1);
    _connectSubId2.set(-1);
}

PhysicsRopeData* PhysicsRopeData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PhysicsRopeData(),
                        [&](PhysicsRopeData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool PhysicsRopeData::init(const JsonReader& json) {
    if (!(PhysicsBaseData::init(json) && readAllNeeded(json, "length", _length, "width", _width)))
        return false;
    JsonReader points = json["pointList"];
    // The size only reserves room; with no points the loop is skipped and the rope gets an empty
    // array, not null.
    auto* pointList = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        JsonReader point = points.at(i);
        // Each point becomes an array of two boxed doubles: [12.5, 40] is kept as 12.5 at index 0
        // and 40 at index 1. The nullptr ends the variable argument list of __Array::create, which
        // would otherwise read past the last argument.
        pointList->addObject(cocos2d::__Array::create(cocos2d::__Double::create(point.at(0).toDouble()),
                                                      cocos2d::__Double::create(point.at(1).toDouble()),
                                                      nullptr));
    }
    setPointList(pointList);
    // A rope whose points were all read still fails when either end lacks its id or position.
    return readJointEnd(json, "connectId1", _connectId1, "connectSubId1", _connectSubId1, "connectX1",
                        _connectX1, "connectY1", _connectY1) &&
           readJointEnd(json, "connectId2", _connectId2, "connectSubId2", _connectSubId2, "connectX2",
                        _connectX2, "connectY2", _connectY2);
}

// ------------------------------------------------------------------------------------------------ spring

PhysicsSpringData::PhysicsSpringData() {
    _connectSubId1.set(-1);
    _connectSubId2.set(-1);
}

PhysicsSpringData* PhysicsSpringData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PhysicsSpringData(),
                        [&](PhysicsSpringData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

bool PhysicsSpringData::init(const JsonReader& json) {
    // The spring's own values are needed before either end is looked at; of the members named in
    // this method, only the two sub ids may be absent.
    return PhysicsBaseData::init(json) &&
           readAllNeeded(json, "fixConnectAngle1", _fixConnectAngle1, "fixConnectAngle2", _fixConnectAngle2,
                         "springConstant", _springConstant, "dampingCoefficient", _dampingCoefficient,
                         "naturalLength", _naturalLength, "width", _width) &&
           readJointEnd(json, "connectId1", _connectId1, "connectSubId1", _connectSubId1, "connectX1",
                        _connectX1, "connectY1", _connectY1) &&
           readJointEnd(json, "connectId2", _connectId2, "connectSubId2", _connectSubId2, "connectX2",
                        _connectX2, "connectY2", _connectY2);
}

// ------------------------------------------------------------------------------------------------ axis

PhysicsAxisData::PhysicsAxisData() {
    // An axis names its ends as a pin does and needs the same starting values for readJointEnd to
    // leave in place.
    _upperSubId.set(-1);
    _lowerSubId.set(-1);
}

PhysicsAxisData* PhysicsAxisData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PhysicsAxisData(),
                        [&](PhysicsAxisData* r) { return r->init(JsonReader::anyNumberAsInt(json)); });
}

// The switch and key ids are needed whatever the flags say: an axis with enableBySwitch false must
// still carry three ids each for right rotation, left rotation and brake, and one with
// useVerificationKey false its three key ids. The key members come last, so an axis with both ends
// complete is still refused without them.
bool PhysicsAxisData::init(const JsonReader& json) {
    return PhysicsBaseData::init(json) &&
           readAllNeeded(
               json, "width", _width, "height", _height, "addRightRotation", _addRightRotation,
               "reverseDirection", _reverseDirection, "addBrakeFunction", _addBrakeFunction, "enableBySwitch",
               _enableBySwitch, "rpm", _rpm, "torque", _torque, "dampingRatio", _dampingRatio,
               "rightRotationSwitchId", _rightRotationSwitchId, "rightRotationSwitchObjectId",
               _rightRotationSwitchObjectId, "rightRotationSwitchQualifierId",
               _rightRotationSwitchQualifierId, "leftRotationSwitchId", _leftRotationSwitchId,
               "leftRotationSwitchObjectId", _leftRotationSwitchObjectId, "leftRotationSwitchQualifierId",
               _leftRotationSwitchQualifierId, "brakeSwitchId", _brakeSwitchId, "brakeSwitchObjectId",
               _brakeSwitchObjectId, "brakeSwitchQualifierId", _brakeSwitchQualifierId) &&
           readJointEnd(json, "upperId", _upperId, "upperSubId", _upperSubId, "upperX", _upperX, "upperY",
                        _upperY) &&
           readJointEnd(json, "lowerId", _lowerId, "lowerSubId", _lowerSubId, "lowerX", _lowerX, "lowerY",
                        _lowerY) &&
           readAllNeeded(json, "useVerificationKey", _useVerificationKey, "rightRotationKeyId",
                         _rightRotationKeyId, "leftRotationKeyId", _leftRotationKeyId, "brakeKeyId",
                         _brakeKeyId);
}

} // namespace rimo::data
