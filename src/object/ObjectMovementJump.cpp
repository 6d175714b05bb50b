// Jump, gravity and water: the three feeds of the vertical velocity. A jump is requested by a jumpable
// action (the object's jump request); a customized jump re-applies its impulse every frame while the jump
// key is held within the type's affect duration (1/300 s), and gravity rests meanwhile. Gravity is an
// acceleration, so it scales with the square of the time scale.
#include <cmath>

#include "data/object/ObjectActionData.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayObjectData.h"
#include "object/ObjectMovement.h"

using namespace cocos2d;

namespace rimo {

void ObjectMovement::giveJumpImpulse() {
    MovementFlags& flags = _host->getMovementFlags();
    setVertVelocity(Vec2::ZERO);
    flags.jumping = true;
    flags.jumpStarted = true;
    setJumpStartFloor(true);
    setFixedJumpDirectionId(_host->getMovementInputDirectionId());
}

Vec2 ObjectMovement::jump(float dt) {
    if (getIgnoredJump() || isFreeMovingEnabled()) return Vec2::ZERO;
    data::ObjectActionData* action = _host->getMovementActionData();
    if (!(action && action->getJumpable()) && !_host->getMovementJumpRequest()) return Vec2::ZERO;

    const double speed = getWallJump()->getValue() + _host->getMovementVariable(data::InitialJumpSpeedId);
    const Vec2 impulse(0.0f, static_cast<float>(speed * (action ? action->getJumpSpeed() : 0.0) * 0.01 *
                                                _host->getMovementTimeScale()));
    Vec2 given;
    if (action && action->getEnableCustomizedJump()) {
        const int t = _host->getMovementObjectData()->getAffectInputDuration300();
        if (static_cast<int>(getJumpDuration() * 300.0f) > t || !_host->getMovementJumpRequest()) {
            _host->setMovementJumpRequest(false);
            getWallJump()->setHeld(false);
        } else {
            getWallJump()->setHeld(true);
            bool pressed = _host->isMovementJumpKeyPressed();
            if (t > 0 && static_cast<int>(dt * 300.0f) > t) pressed = false;
            given = impulse;
            giveJumpImpulse();
            if (!pressed || t == 0) {
                _host->setMovementJumpRequest(false);
                getWallJump()->setHeld(false);
            }
        }
    } else if (_host->getMovementJumpRequest()) {
        given = impulse;
        giveJumpImpulse();
        _host->setMovementJumpRequest(false);
        getWallJump()->setHeld(false);
    }
    if (_host->getMovementJumpRequest()) setJumpDuration(getJumpDuration() + dt);
    return given;
}

Vec2 ObjectMovement::gravity(float dt) {
    (void)dt;
    if (getIgnoredGravity() || isFreeMovingEnabled()) return Vec2::ZERO;
    // The collision pass keeps no hold flag of its own: a held customized jump alone rests gravity.
    if (_host->getMovementJumpRequest() && _host->getMovementFlags().jumping) return Vec2::ZERO;
    const double typeGravity = _host->getMovementObjectData()->getGravity();
    Vec2 g = _host->getMovementSceneGravity() *
             static_cast<float>(typeGravity * 0.01 * getWallGravityEffect()->getValue() * 0.01);
    data::ObjectActionData* action = _host->getMovementActionData();
    // p is a reduction in percent: 100 takes gravity away, 0 leaves it.
    auto reduce = [&g](double p) {
        if (p == 100.0)
            g = Vec2::ZERO;
        else if (p != 0.0)
            g *= static_cast<float>((100.0 - p) * 0.01);
    };
    if (action && action->getIgnoreGravity()) reduce(action->getGravity());
    double bulletReduction = 0.0;
    if (_host->getMovementBulletGravity(bulletReduction)) reduce(bulletReduction);
    const float ts = _host->getMovementTimeScale();
    return g * (ts * ts);
}

float ObjectMovement::water() const {
    if (isFreeMovingEnabled()) return 1.0f;
    const float w = _host->getMovementSceneWater();
    return w > 0.0f ? std::max((100.0f - w) * 0.01f, 0.0f) : 1.0f;
}

} // namespace rimo
