/*
 * Runs a motor that turns up to two pinned bodies, steered by switches and keys. Each update first
 * lets the base class follow its object, then reads switches, then keys, and finally applies
 * torque to both targets, so a later input overrides an earlier one within the frame. Direction,
 * braking and the stopped flag persist between frames. Switches and keys need the control object;
 * a motor started by its data turns without it.
 */
#include "collision/PhysicsAxis.h"

#include "data/object/PlaySwitchData.h"

using namespace cocos2d;

namespace rimo {

PhysicsAxis* PhysicsAxis::create(data::PhysicsPartData* part, int layerId) {
    return data::finishCreate(new (std::nothrow) PhysicsAxis(), [&](PhysicsAxis* axis) { return axis->init(part, layerId); });
}

// An entry that is not a play switch makes the whole list off, while a null or empty list is on.
bool PhysicsAxis::isSwitchListOn(__Array* switches) {
    if (!switches) return true;
    for (Ref* entry : *switches) {
        if (!entry) break;
        auto* play = dynamic_cast<data::PlaySwitchData*>(entry);
        if (!play || !play->getValue()) return false;
    }
    return true;
}

PhysicsAxis::PhysicsAxis() {
    _isBraking.set(false);
    _rotationRate.set(0.0f);
    _rotateDirectionValue.set(-1.0f);
}

bool PhysicsAxis::init(data::PhysicsPartData* part, int layerId) {
    auto* data = part ? dynamic_cast<data::PhysicsAxisData*>(part->getPhysicsData()) : nullptr;
    if (!data || !initPart(part, layerId, "Axis")) return false;
    setPhysicsData(data);
    const float w = static_cast<float>(data->getWidth()), h = static_cast<float>(data->getHeight());
    // The size has to be set before the outline is drawn, because the picture is fitted to the
    // content size and is left out when that is below 1.
    setContentSize(Size(w, h));
    drawBoxOutline(data, w, h, "img/axis_tex.png");
    setRotateDirectionValue(data->getReverseDirection() ? 1.0f : -1.0f);
    _motorStopped = !data->getAddRightRotation();
    return true;
}

bool PhysicsAxis::isSwitchOn(int switchId, int objectId, int qualifierId) {
    if (switchId <= 0 || !_control) return false;
    return isSwitchListOn(_control->getSwitches(switchId, objectId, qualifierId, getRootObject()));
}

void PhysicsAxis::update(float /*dt*/) {
    forceFollowPhysics();
    const data::PhysicsAxisData* data = getPhysicsData();
    if (!data) return;
    if (data->getEnableBySwitch()) {
        // Switches are read as states, not as changes: one that stays on sets the direction again
        // every frame. With both on, left wins because it is tested last.
        if (isSwitchOn(data->getRightRotationSwitchId(), data->getRightRotationSwitchObjectId(),
                       data->getRightRotationSwitchQualifierId())) {
            setRotateDirectionValue(-1.0f);
            _motorStopped = false;
        }
        if (isSwitchOn(data->getLeftRotationSwitchId(), data->getLeftRotationSwitchObjectId(),
                       data->getLeftRotationSwitchQualifierId())) {
            setRotateDirectionValue(1.0f);
            _motorStopped = false;
        }
        if (data->getAddBrakeFunction() && data->getBrakeSwitchId() > 0)
            setIsBraking(isSwitchOn(data->getBrakeSwitchId(), data->getBrakeSwitchObjectId(),
                                    data->getBrakeSwitchQualifierId()));
    }
    if (data->getUseVerificationKey() && _control) {
        // A key acts on the frame it is triggered, so a switch that is still on takes the
        // direction back in the next frame. The brake key works only while held, and its result
        // replaces the one from the brake switch.
        if (_control->isKeyTriggered(data->getRightRotationKeyId())) {
            setRotateDirectionValue(-1.0f);
            _motorStopped = false;
        }
        if (_control->isKeyTriggered(data->getLeftRotationKeyId())) {
            setRotateDirectionValue(1.0f);
            _motorStopped = false;
        }
        setIsBraking(data->getAddBrakeFunction() && _control->isKeyPressed(data->getBrakeKeyId()));
    }
    if (_motorStopped) return;
    applyMotor(getAxisUpperTarget());
    applyMotor(getAxisLowerTarget());
}

// Relies on update having checked the data. Torque 10 with direction 1 gives 480; braking with a
// damping ratio of 50 multiplies that by -0.5, giving -240. A target at rest or turning against
// the motor gets the full torque even while braking.
void PhysicsAxis::applyMotor(PhysicsBody* body) {
    if (!body || !body->isDynamic()) return;
    const data::PhysicsAxisData* data = getPhysicsData();
    const double direction = getRotateDirectionValue();
    float torque = static_cast<float>(data->getTorque() * direction * 48.0);
    if (getIsBraking() && body->getAngularVelocity() * direction > 0.0) {
        const double brakeFactor = data->getDampingRatio() * -static_cast<double>(0.01f);
        torque = static_cast<float>(torque * brakeFactor);
    }
    body->applyTorque(torque);
}

void PhysicsAxis::clear() {
    PhysicsBase::clear();
    setPhysicsData(nullptr);
    setAxisUpperTarget(nullptr);
    setAxisLowerTarget(nullptr);
    _control = nullptr;
}

} // namespace rimo
