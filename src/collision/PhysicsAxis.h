// An axis: the picture at the point where the scene layer pins two bodies so that they turn about it, and
// the motor that turns them. Every frame the motor applies torque × direction × 48 to each dynamic target;
// a brake against a target already turning the motor's way scales the torque by -damping ratio / 100.
// The motor starts with the data, or when a rotation switch comes on or a rotation key is triggered, and
// never stops after that. Direction -1 turns right (clockwise on screen), +1 left.
#pragma once

#include "collision/PhysicsBase.h"
#include "data/project/PhysicsPartData.h"
#include "physics/PhysicsBody.h"

namespace rimo {

class PhysicsAxis : public PhysicsBase {
public:
    // Null when the part's record is not an axis record.
    static PhysicsAxis* create(data::PhysicsPartData* part, int layerId);
    // Every entry, up to the first null one, is a switch that is on. A list that names no switch is on.
    static bool isSwitchListOn(cocos2d::__Array* switches);

    RIMO_PROPERTY(data::PhysicsAxisData*, physicsData, PhysicsData)
    RIMO_PROPERTY(cocos2d::PhysicsBody*, axisUpperTarget, AxisUpperTarget)
    RIMO_PROPERTY(cocos2d::PhysicsBody*, axisLowerTarget, AxisLowerTarget)
    RIMO_PROPERTY(bool, isBraking, IsBraking)
    RIMO_PROPERTY(float, rotationRate, RotationRate)
    RIMO_PROPERTY(float, rotateDirectionValue, RotateDirectionValue)

public:
    bool isMotorStopped() const { return _motorStopped; }
    void update(float dt) override;
    void clear() override;

protected:
    PhysicsAxis();
    bool init(data::PhysicsPartData* part, int layerId);

private:
    // A switch setting is used when its id is above 0.
    bool isSwitchOn(int switchId, int objectId, int qualifierId);
    void applyMotor(cocos2d::PhysicsBody* body);

    bool _motorStopped = true;
};

} // namespace rimo
