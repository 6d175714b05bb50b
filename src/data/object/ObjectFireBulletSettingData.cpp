/*
 * Loads a bullet setting from JSON into one flat record. init reads the parameters of every
 * course, not just of the courses chosen, and ends in success without testing what the reads
 * returned. Members that a project file may lack go through readOptional, which is why the reading
 * is split into many short calls.
 */
#include "data/object/ObjectFireBulletSettingData.h"

#include "data/project/RecordFields.h"

namespace rimo::data {

ObjectFireBulletSettingData* ObjectFireBulletSettingData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) ObjectFireBulletSettingData(),
                        [&](ObjectFireBulletSettingData* r) { return r->init(json); });
}

bool ObjectFireBulletSettingData::init(const JsonValue& value) {
    JsonReader json(value);
    readAllFields(json, "id", _id, "name", _name, "bulletChild", _bulletChild, "bulletObjectId",
                  _bulletObjectId, "fireBulletCount", _fireBulletCount, "bulletInterval300",
                  _bulletInterval300, "dispBulletCount", _dispBulletCount, "dispBulletUnlimited",
                  _dispBulletUnlimited);
    // Both course codes are optional, so they can't join the list above. They decide which of the
    // parameters read below matter.
    readOptional(json, "initialBulletLocus", _initialBulletLocus);
    readOptional(json, "nextBulletLocus", _nextBulletLocus);
    readAllFields(json, "setActionDirectionToFireObjectDirection", _setActionDirectionToFireObjectDirection,
                  "towardObjectGroupBit", _towardObjectGroupBit, "oneDirectionAngle", _oneDirectionAngle,
                  "oneDirectionSpreadRange", _oneDirectionSpreadRange, "oneDirectionSpreadType",
                  _oneDirectionSpreadType, "followLockedObjectPerformance", _followLockedObjectPerformance);
    // The start delay is a pair of times in 1/300 s: 150 and 300 stand for half a second and one
    // second.
    readOptional(json, "followLockedObjectStartDelayStart300", _followLockedObjectStartDelayStart300);
    readOptional(json, "followLockedObjectStartDelayEnd300", _followLockedObjectStartDelayEnd300);
    readField(json, "followObjectInsideCameraPerformance", _followObjectInsideCameraPerformance);
    readOptional(json, "followObjectInsideCameraStartDelayStart300",
                 _followObjectInsideCameraStartDelayStart300);
    readOptional(json, "followObjectInsideCameraStartDelayEnd300", _followObjectInsideCameraStartDelayEnd300);
    // This course has a group mask of its own, apart from towardObjectGroupBit, which belongs to
    // the first course.
    readField(json, "followObjectInsideCameraTargetObjectGroupBit",
              _followObjectInsideCameraTargetObjectGroupBit);
    readOptional(json, "boomerangTurnDuration300", _boomerangTurnDuration300);
    readOptional(json, "boomerangDecelBeforeTurn", _boomerangDecelBeforeTurn);
    readField(json, "boomerangComebackPerformance", _boomerangComebackPerformance);
    readOptional(json, "boomerangTurnWhenTouchingWall", _boomerangTurnWhenTouchingWall);
    // Gravity and speed are read even when their flags are off, so a number here doesn't show by
    // itself that it applies.
    readAllFields(json, "freeBulletGravityFlag", _freeBulletGravityFlag, "freeBulletGravity",
                  _freeBulletGravity, "freeBulletMoveSpeedFlag", _freeBulletMoveSpeedFlag,
                  "freeBulletMoveSpeed", _freeBulletMoveSpeed);
    return true;
}

} // namespace rimo::data
