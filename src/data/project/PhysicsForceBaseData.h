// The settings of the force fields placed with physics parts: explosions and constant or attracting
// forces. They have no look of their own. Every key is needed unless said otherwise.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

// Common part of the two force records. The constructor and init are protected, so a record is
// made through the create of a derived class, which runs init before handing the record out.
class PhysicsForceBaseData : public cocos2d::Ref {
public:
    // The shape of the field; the physics runtime gives the codes their meaning.
    enum class EnumRangeType : int { Default = 0 };

    RIMO_PROPERTY(bool, rotateAccordingToConnectedObject, RotateAccordingToConnectedObject)
    RIMO_PROPERTY(bool, limitDirectionRange, LimitDirectionRange)
    RIMO_PROPERTY(bool, enableBySwitch, EnableBySwitch)
    RIMO_PROPERTY(double, strength, Strength)
    RIMO_PROPERTY(double, direction, Direction)
    RIMO_PROPERTY(EnumRangeType, rangeType, rangeType)
    RIMO_PROPERTY(double, fanAngle, FanAngle)
    RIMO_PROPERTY(double, bandWidth, BandWidth)
    RIMO_PROPERTY(int, connectId, ConnectId)
    // -1 when the file does not give it.
    RIMO_PROPERTY(int, connectSubId, ConnectSubId)
    RIMO_PROPERTY(int, connectX, ConnectX)
    RIMO_PROPERTY(int, connectY, ConnectY)
    RIMO_PROPERTY(bool, useVerificationKey, UseVerificationKey)

protected:
    PhysicsForceBaseData();
    // An override has to call this one first, as both below do; without that call the shared
    // fields would stay unread. False means the record must not be used.
    virtual bool init(const JsonReader& json);
};

// Adds one trigger to the shared fields, a switch with its object and qualifier ids beside a key,
// where PhysicsForceData has two.
class PhysicsExplosionData : public PhysicsForceBaseData {
public:
    // Gives no record when a needed key of the base or of the explosion is missing; the
    // PhysicsPartData that asked for it then goes on without settings.
    static PhysicsExplosionData* create(const JsonValue& json);

    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(double, effectiveDistance, EffectiveDistance)
    RIMO_PROPERTY(bool, effectiveInfinite, EffectiveInfinite)
    RIMO_PROPERTY(int, switchId, SwitchId)
    RIMO_PROPERTY(int, switchObjectId, SwitchObjectId)
    RIMO_PROPERTY(int, switchQualifierId, SwitchQualifierId)
    RIMO_PROPERTY(int, keyId, KeyId)

protected:
    // Sets nothing itself; the base constructor still runs and puts -1 in connectSubId.
    PhysicsExplosionData() = default;
    bool init(const JsonReader& json) override;
};

// Has one set of switch and key ids for attracting and a second for repelling, with flags that say
// how the force acts.
class PhysicsForceData : public PhysicsForceBaseData {
public:
    static PhysicsForceData* create(const JsonValue& json);

    RIMO_PROPERTY(bool, attractiveForce, AttractiveForce)
    RIMO_PROPERTY(bool, constantForce, ConstantForce)
    RIMO_PROPERTY(double, distance, Distance)
    RIMO_PROPERTY(bool, infinite, Infinite)
    RIMO_PROPERTY(int, attractiveForceSwitchId, AttractiveForceSwitchId)
    RIMO_PROPERTY(int, attractiveForceSwitchObjectId, AttractiveForceSwitchObjectId)
    RIMO_PROPERTY(int, attractiveForceSwitchQualifierId, AttractiveForceSwitchQualifierId)
    RIMO_PROPERTY(int, repulsiveForceSwitchId, RepulsiveForceSwitchId)
    RIMO_PROPERTY(int, repulsiveForceSwitchObjectId, RepulsiveForceSwitchObjectId)
    RIMO_PROPERTY(int, repulsiveForceSwitchQualifierId, RepulsiveForceSwitchQualifierId)
    RIMO_PROPERTY(int, attractiveForceKeyId, AttractiveForceKeyId)
    RIMO_PROPERTY(int, repulsiveForceKeyId, RepulsiveForceKeyId)

protected:
    PhysicsForceData() = default;
    bool init(const JsonReader& json) override;
};

} // namespace rimo::data
