// The settings of the physics bodies and joints a scene, an object type or a placed object holds: disks
// and rectangles, pins, ropes, springs and motorised axes, with the look they share. Every key is needed
// unless said otherwise: a record that lacks one is not made.
#pragma once

#include "base/Array.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class PhysicsBaseData : public cocos2d::Ref {
public:
    // Where the image sits on the body; the physics runtime gives the codes their meaning.
    enum class EnumPlacement : int { Default = 0 };

    RIMO_PROPERTY(bool, coloring, Coloring)
    RIMO_PROPERTY(int, colorA, ColorA)
    RIMO_PROPERTY(int, colorR, ColorR)
    RIMO_PROPERTY(int, colorG, ColorG)
    RIMO_PROPERTY(int, colorB, ColorB)
    RIMO_PROPERTY(int, imageId, ImageId)
    RIMO_PROPERTY(EnumPlacement, placementType, PlacementType)
    RIMO_PROPERTY(int, placementX, PlacementX)
    RIMO_PROPERTY(int, placementY, PlacementY)
    RIMO_PROPERTY(double, scaling, Scaling)
    // Engine integers; an absent list is empty.
    RIMO_PROPERTY(cocos2d::__Array*, nonCollisionGroup, NonCollisionGroup)
    RIMO_PROPERTY(bool, invisible, Invisible)

protected:
    PhysicsBaseData() = default;
    virtual bool init(const JsonReader& json);
};

class PhysicsDiskData : public PhysicsBaseData {
public:
    static PhysicsDiskData* create(const JsonValue& json);

    RIMO_PROPERTY(double, x, X)
    RIMO_PROPERTY(double, y, Y)
    RIMO_PROPERTY(double, width, Width)
    RIMO_PROPERTY(double, height, Height)
    RIMO_PROPERTY(double, rotation, Rotation)
    RIMO_PROPERTY(double, density, Density)
    RIMO_PROPERTY(double, mass, Mass)
    RIMO_PROPERTY(double, friction, Friction)
    RIMO_PROPERTY(double, repulsion, Repulsion)

protected:
    PhysicsDiskData() = default;
    bool init(const JsonReader& json) override;
};

// Read exactly like a disk.
class PhysicsRectangleData : public PhysicsDiskData {
public:
    static PhysicsRectangleData* create(const JsonValue& json);

protected:
    PhysicsRectangleData() = default;
};

// A pin joining two parts at a point on each; a sub id of -1 names the part itself.
class PhysicsPinData : public PhysicsBaseData {
public:
    static PhysicsPinData* create(const JsonValue& json);

    RIMO_PROPERTY(double, width, Width)
    RIMO_PROPERTY(double, height, Height)
    RIMO_PROPERTY(int, upperId, UpperId)
    RIMO_PROPERTY(int, upperSubId, UpperSubId)
    RIMO_PROPERTY(int, upperX, UpperX)
    RIMO_PROPERTY(int, upperY, UpperY)
    RIMO_PROPERTY(int, lowerId, LowerId)
    RIMO_PROPERTY(int, lowerSubId, LowerSubId)
    RIMO_PROPERTY(int, lowerX, LowerX)
    RIMO_PROPERTY(int, lowerY, LowerY)

protected:
    PhysicsPinData();
    bool init(const JsonReader& json) override;
};

class PhysicsRopeData : public PhysicsBaseData {
public:
    static PhysicsRopeData* create(const JsonValue& json);

    RIMO_PROPERTY(double, length, Length)
    RIMO_PROPERTY(double, width, Width)
    // Arrays of two engine doubles, x then y.
    RIMO_PROPERTY(cocos2d::__Array*, pointList, PointList)
    RIMO_PROPERTY(int, connectId1, ConnectId1)
    RIMO_PROPERTY(int, connectSubId1, ConnectSubId1)
    RIMO_PROPERTY(int, connectX1, ConnectX1)
    RIMO_PROPERTY(int, connectY1, ConnectY1)
    RIMO_PROPERTY(int, connectId2, ConnectId2)
    RIMO_PROPERTY(int, connectSubId2, ConnectSubId2)
    RIMO_PROPERTY(int, connectX2, ConnectX2)
    RIMO_PROPERTY(int, connectY2, ConnectY2)

protected:
    PhysicsRopeData();
    bool init(const JsonReader& json) override;
};

class PhysicsSpringData : public PhysicsBaseData {
public:
    static PhysicsSpringData* create(const JsonValue& json);

    RIMO_PROPERTY(bool, fixConnectAngle1, FixConnectAngle1)
    RIMO_PROPERTY(bool, fixConnectAngle2, FixConnectAngle2)
    RIMO_PROPERTY(double, springConstant, SpringConstant)
    RIMO_PROPERTY(double, dampingCoefficient, DampingCoefficient)
    RIMO_PROPERTY(double, naturalLength, NaturalLength)
    RIMO_PROPERTY(double, width, Width)
    RIMO_PROPERTY(int, connectId1, ConnectId1)
    RIMO_PROPERTY(int, connectSubId1, ConnectSubId1)
    RIMO_PROPERTY(int, connectX1, ConnectX1)
    RIMO_PROPERTY(int, connectY1, ConnectY1)
    RIMO_PROPERTY(int, connectId2, ConnectId2)
    RIMO_PROPERTY(int, connectSubId2, ConnectSubId2)
    RIMO_PROPERTY(int, connectX2, ConnectX2)
    RIMO_PROPERTY(int, connectY2, ConnectY2)

protected:
    PhysicsSpringData();
    bool init(const JsonReader& json) override;
};

// A motorised axis: turns right or left and brakes by switches or keys.
class PhysicsAxisData : public PhysicsBaseData {
public:
    static PhysicsAxisData* create(const JsonValue& json);

    RIMO_PROPERTY(double, width, Width)
    RIMO_PROPERTY(double, height, Height)
    RIMO_PROPERTY(bool, addRightRotation, AddRightRotation)
    RIMO_PROPERTY(bool, reverseDirection, ReverseDirection)
    RIMO_PROPERTY(bool, addBrakeFunction, AddBrakeFunction)
    RIMO_PROPERTY(bool, enableBySwitch, EnableBySwitch)
    RIMO_PROPERTY(double, rpm, Rpm)
    RIMO_PROPERTY(double, torque, Torque)
    RIMO_PROPERTY(double, dampingRatio, DampingRatio)
    RIMO_PROPERTY(int, rightRotationSwitchId, RightRotationSwitchId)
    RIMO_PROPERTY(int, rightRotationSwitchObjectId, RightRotationSwitchObjectId)
    RIMO_PROPERTY(int, rightRotationSwitchQualifierId, RightRotationSwitchQualifierId)
    RIMO_PROPERTY(int, leftRotationSwitchId, LeftRotationSwitchId)
    RIMO_PROPERTY(int, leftRotationSwitchObjectId, LeftRotationSwitchObjectId)
    RIMO_PROPERTY(int, leftRotationSwitchQualifierId, LeftRotationSwitchQualifierId)
    RIMO_PROPERTY(int, brakeSwitchId, BrakeSwitchId)
    RIMO_PROPERTY(int, brakeSwitchObjectId, BrakeSwitchObjectId)
    RIMO_PROPERTY(int, brakeSwitchQualifierId, BrakeSwitchQualifierId)
    RIMO_PROPERTY(int, upperId, UpperId)
    RIMO_PROPERTY(int, upperSubId, UpperSubId)
    RIMO_PROPERTY(int, upperX, UpperX)
    RIMO_PROPERTY(int, upperY, UpperY)
    RIMO_PROPERTY(int, lowerId, LowerId)
    RIMO_PROPERTY(int, lowerSubId, LowerSubId)
    RIMO_PROPERTY(int, lowerX, LowerX)
    RIMO_PROPERTY(int, lowerY, LowerY)
    RIMO_PROPERTY(bool, useVerificationKey, UseVerificationKey)
    RIMO_PROPERTY(int, rightRotationKeyId, RightRotationKeyId)
    RIMO_PROPERTY(int, leftRotationKeyId, LeftRotationKeyId)
    RIMO_PROPERTY(int, brakeKeyId, BrakeKeyId)

protected:
    PhysicsAxisData();
    bool init(const JsonReader& json) override;
};

} // namespace rimo::data
