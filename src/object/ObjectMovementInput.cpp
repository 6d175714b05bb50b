// Input moves: the normal eight-way move at constant speed or with acceleration, tank and car driving with
// their momentum pieces, the slip of the touched tile, the conveyor move, the distance move and the polar
// correction of diagonals. The normal move's speeds are object variables 23 to 30, so that commands and
// scripts can change them; tank and car speeds come from the object type.
#include <cmath>

#include "data/object/ObjectActionData.h"
#include "data/object/ObjectData.h"
#include "data/object/ObjectPhysicsSettingData.h"
#include "data/object/PlayObjectData.h"
#include "object/ObjectMovement.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Moves v towards 0 by step, stopping at 0.
float towardsZero(float v, float step) {
    // The clamp keeps a step larger than v from reversing the motion: 3 moved by 5 gives 0, not
    // -2. The step must not be negative, or v would grow.
    if (v > 0.0f) return std::max(v - step, 0.0f);
    if (v < 0.0f) return std::min(v + step, 0.0f);
    return 0.0f;
}

// The deceleration when the input stops: s is the slip (0..1), max the signed maximum speed.
double deceleration(double max, double decel, double s) {
    // Without slip the whole maximum goes in one frame, at half slip exactly decel, and at full
    // slip nothing. With max 8 and decel 2, s = 0 gives 8, 0.25 gives 5, 0.5 gives 2, 0.75 gives 1
    // and 1 gives 0. The two formulas meet at 0.5, so there is no jump between them.
    if (s >= 0.0 && s <= 0.5) return max == decel ? decel : 2.0 * (max * (0.5 - s) + s * decel);
    return decel == 0.0 ? 0.0 : 2.0 * (1.0 - s) * decel;
}

double actionPercent(const data::ObjectActionData* action, double (data::ObjectActionData::*get)() const) {
    return action ? (action->*get)() * 0.01 : 0.0;
}

} // namespace

Vec2 ObjectMovement::move(float dt) {
    (void)dt;
    data::ObjectData* type = _host->getMovementObjectData();
    const float ts = _host->getMovementTimeScale();
    const float bulletRate = _host->getMovementBulletRate();
    const bool free = isFreeMovingEnabled();
    Vec2 m;
    if (type->getMoveType() == 0)
        m = type->getNormalAccelMove() ? moveNormalAccel(ts, bulletRate, free) : moveNormal(ts, bulletRate, free);
    else
        m = moveTankCar(ts, bulletRate);

    // Added after the input move is complete, so neither the action's percentages nor friction
    // scale the conveyor. It does count towards the distance move below.
    m += Vec2(getWallMoveX(), getWallMoveY());
    if (_distanceMove) {
        const float length = m.length();
        const float covered = _distanceCovered.length();
        // Shortens the last step to what is left: with a limit of 10, 8 covered and a move of 3,
        // the step becomes 2. The covered distance is the length of a summed vector, so it
        // measures displacement, not the path travelled.
        if (covered + length > _distanceLimit) m = m.getNormalized() * std::max(_distanceLimit - covered, 0.0f);
        _distanceCovered += m;
        if (_distanceCovered.length() >= _distanceLimit) resetDirectionForce();
    }
    // Stored before the polar correction, so that the next frame's acceleration starts from the
    // uncorrected components. moveTankCar() also reads it to tell whether a car is rolling.
    setMoveVelocity(m);
    if (type->getMoveType() == 0 && type->getDiagonalMoveWithPolar()) m = calcDiagonalMoveWithPolar(m, getDirection());
    return m;
}

// Averages the type's friction with a tenth of the wall's and takes that off 1: friction 0.6 and a
// wall value of 2 give 1 - 0.8 * 0.5 = 0.6. Types that physics does not affect keep their full
// speed.
float ObjectMovement::frictionFactor() const {
    data::ObjectData* type = _host->getMovementObjectData();
    data::ObjectPhysicsSettingData* physics = type->getPhysicsSetting();
    if (!type->getPhysicsSettingFlag() || !physics || !physics->getPhysicsAffected()) return 1.0f;
    return 1.0f - static_cast<float>((physics->getFriction() + getWallFriction()->getValue() * 0.1) * 0.5);
}

// The wall's move speed is added to the variable's speed before the direction is applied, so it
// shifts the speed in pixels rather than scaling it. Free moving uses a fixed 4 pixels per axis
// and skips percentages and friction.
Vec2 ObjectMovement::moveNormal(float ts, float bulletRate, bool free) {
    const double wms = getWallMoveSpeed()->getValue();
    Vec2 m = free ? Vec2(4.0f, 4.0f)
                  : Vec2(static_cast<float>(wms + _host->getMovementVariable(data::HorizontalMoveId)),
                         static_cast<float>(wms + _host->getMovementVariable(data::VerticalMoveId)));
    const Vec2 direction = getDirection();
    m = Vec2(m.x * direction.x, m.y * direction.y);
    // Slip runs before the factors, so the remembered slip velocity is unscaled and the
    // percentages apply once per frame instead of compounding while it decays.
    m = slip(m, direction != Vec2::ZERO);
    if (!free) {
        m.x *= getMoveSpeedRate();
        m.y *= getUpDownMoveSpeedRate();
        m *= frictionFactor();
    }
    return m * (bulletRate * ts);
}

// Continues from last frame's move velocity and treats each axis on its own, so one axis can speed
// up while the other slows down.
Vec2 ObjectMovement::moveNormalAccel(float ts, float bulletRate, bool free) {
    data::ObjectData* type = _host->getMovementObjectData();
    const double wms = getWallMoveSpeed()->getValue();
    const Vec2 direction = getDirection();
    const bool player = type->getGroup() == 0;
    // For group 0 a direction alone does not count as input: it needs an input direction id above
    // 0 or a forced direction. Other groups accelerate along whatever direction they have.
    const bool inputGiven = !player || _host->getMovementInputDirectionId() > 0 || _directionForced;
    const double s = getWallSlip()->getValue() * 0.01;
    Vec2 m = getMoveVelocity();

    struct Axis {
        float* value;
        float direction;
        float rate;
        int accelId, maxId, decelId;
    };
    const Axis axes[2] = {
        {&m.x, direction.x, getMoveSpeedRate(), data::HorizontalAccelId, data::HorizontalMaxMoveId,
         data::HorizontalDecelId},
        {&m.y, direction.y, getUpDownMoveSpeedRate(), data::VerticalAccelId, data::VerticalMaxMoveId,
         data::VerticalDecelId},
    };
    for (const Axis& axis : axes) {
        const double max = wms + _host->getMovementVariable(axis.maxId);
        // A negative maximum reverses the axis: with max -5 and direction 1 the acceleration is
        // negative. Multiplying max by the sign below gives deceleration() a positive amount.
        const double sign = max >= 0.0 ? 1.0 : -1.0;
        if (axis.direction != 0.0f && inputGiven) {
            const double a = free ? 4.0 : wms + _host->getMovementVariable(axis.accelId);
            *axis.value += static_cast<float>(std::fabs(a) * sign * axis.direction * axis.rate * bulletRate * ts);
        } else {
            const double d = deceleration(max * sign, _host->getMovementVariable(axis.decelId), s);
            *axis.value = towardsZero(*axis.value, static_cast<float>(d * bulletRate * ts));
        }
        if (!free) {
            // The value is already the move of this frame, so the limit carries the time scale
            // too: a maximum of 6 at 100 percent and time scale 0.5 caps it at 3.
            const float limit = static_cast<float>(std::fabs(max * axis.rate * ts));
            *axis.value = std::max(-limit, std::min(*axis.value, limit));
        }
    }
    if (!free) m *= frictionFactor();
    return m;
}

// While there is input, or no slip, the move passes through and is remembered. Once input stops on
// a slippery tile, the remembered velocity fades by a fixed amount per frame: a move of 4 with
// slip 75 loses 1 each frame, giving 3, 2, 1, 0. Slip 100 loses nothing, so the object keeps
// sliding.
Vec2 ObjectMovement::slip(const Vec2& move, bool hasInput) {
    const float s = getWallSlip()->getValue();
    if (s == 0.0f || hasInput) {
        setSlipVelocity(move);
        // Keeping the starting magnitudes apart from the velocity makes the fade linear; a share
        // of the current velocity would shrink each frame and approach 0 ever more slowly.
        setSlipVelocityMax(Vec2(std::fabs(move.x), std::fabs(move.y)));
    } else if (getSlipVelocity() != Vec2::ZERO) {
        const Vec2 max = getSlipVelocityMax();
        const float keep = 1.0f - s * 0.01f;
        const Vec2 v = getSlipVelocity();
        setSlipVelocity(Vec2(towardsZero(v.x, max.x == 0.0f ? 0.0f : keep * max.x),
                             towardsZero(v.y, max.y == 0.0f ? 0.0f : keep * max.y)));
    }
    return getSlipVelocity();
}

Vec2 ObjectMovement::calcDiagonalMoveWithPolar(const Vec2& move, const Vec2& direction) const {
    float degrees = 0.0f;
    // The comparisons are exact, so only directions with components of 1 or -1 are corrected.
    // Straight moves and turned or normalized directions return unchanged.
    if (direction == Vec2(1.0f, 1.0f))
        degrees = 45.0f;
    else if (direction == Vec2(-1.0f, 1.0f))
        degrees = 135.0f;
    else if (direction == Vec2(-1.0f, -1.0f))
        degrees = 225.0f;
    else if (direction == Vec2(1.0f, -1.0f))
        degrees = 315.0f;
    else
        return move;
    const double theta = degrees * M_PI / 180.0;
    // The signs come from cosine and sine, hence the absolute values. A move of (4, 4) becomes
    // about (2.83, 2.83), which has length 4 instead of 5.66.
    return Vec2(static_cast<float>(std::fabs(move.x) * std::cos(theta)),
                static_cast<float>(std::fabs(move.y) * std::sin(theta)));
}

// ------------------------------------------------------------------------------------------------ tank and car

void ObjectMovement::turnDirections(float degrees) {
    // Clockwise on screen is a negative turn in y-up axes.
    const float radians = static_cast<float>(-degrees * M_PI / 180.0);
    // Both directions turn together, so steering is not lost when a forced direction begins or
    // ends its hold on getDirection().
    _direction = _direction.rotateByAngle(Vec2::ZERO, radians);
    _directionForce = _directionForce.rotateByAngle(Vec2::ZERO, radians);
}

// Input x steers and input y drives. Speed is kept as pieces that remember the heading they were
// gained on, so after a turn old momentum still carries the object the old way until it is
// trimmed, decelerated or braked.
Vec2 ObjectMovement::moveTankCar(float ts, float bulletRate) {
    data::ObjectData* type = _host->getMovementObjectData();
    const bool car = type->getMoveType() == 2;
    const bool accel = car ? type->getCarAccelMove() : type->getTankAccelMove();
    const double wms = getWallMoveSpeed()->getValue();
    const Vec2 i = getInputDirection();
    Vec2 step = i;
    if (i.y > 0.0f)
        step.y = static_cast<float>(i.y * (accel ? type->getForwardAccel() : wms + type->getForwardMove()));
    else if (i.y < 0.0f)
        step.y = static_cast<float>(i.y * (accel ? type->getBackwardAccel() : wms + type->getBackwardMove()));

    // A tank's turn also shrinks with the action's move speed percentage; a car's depends on the
    // turn percentage alone.
    const float rates = car ? getTurnSpeedRate() : getTurnSpeedRate() * getMoveSpeedRate();
    // A car turns only if last frame's move was not zero, while a tank can turn on the spot.
    if (!car || getMoveVelocity() != Vec2::ZERO) {
        if (step.x > 0.0f) turnDirections(static_cast<float>(type->getRightTurn() * rates));
        else if (step.x < 0.0f) turnDirections(static_cast<float>(-type->getLeftTurn() * rates));
    }
    // With acceleration, slip works through deceleration() instead. Here a slipping step.y stays
    // nonzero after the input ends, so the drive branch below keeps running until it has faded.
    if (!accel) step = slip(step, i != Vec2::ZERO);
    step *= bulletRate;
    if (step.y != 0.0f) {
        // For a direction to the right the angle to straight up is a quarter turn; turning (0,
        // speed) back by it gives (speed, 0).
        const float heading = getDirection().getAngle(Vec2(0.0f, 1.0f));
        accelTankAndCarMoveVelocity(Vec2(0.0f, step.y), heading);
    } else {
        decelTankAndCarMoveVelocity(accel);
    }
    // Empty pieces must go before the sum, because the reversal check there looks only at the
    // first and last piece.
    updateMoveVelocity();
    return calcTankAndCarMoveVelocity(accel) * ts;
}

void ObjectMovement::accelTankAndCarMoveVelocity(const Vec2& step, float heading) {
    __Array* list = getMoveVelocityList();
    auto* last = list->count() > 0 ? static_cast<MoveElement*>(list->getLastObject()) : nullptr;
    // Driving straight keeps the heading exactly equal and grows one piece; a turn opens a new
    // one.
    if (last && last->getHeading() == heading)
        last->setVelocity(last->getVelocity() + step);
    else if (MoveElement* piece = MoveElement::create(step, heading))
        list->addObject(piece);
}

// Forward and backward momentum have separate budgets per frame, both scaled by the action's move
// speed percentage. Without acceleration the budget is the full driving speed instead of a
// deceleration.
void ObjectMovement::decelTankAndCarMoveVelocity(bool useAcceleration) {
    data::ObjectData* type = _host->getMovementObjectData();
    const double wms = getWallMoveSpeed()->getValue();
    const double r = actionPercent(_host->getMovementActionData(), &data::ObjectActionData::getMoveSpeed);
    const double s = getWallSlip()->getValue() * 0.01;
    double forward = 0.0, backward = 0.0;
    if (!useAcceleration) {
        forward = (type->getForwardMove() + wms) * r;
        backward = (type->getBackwardMove() + wms) * r;
    } else {
        forward = deceleration((type->getForwardMaxMove() + wms) * r, type->getForwardDecel(), s);
        backward = deceleration((type->getBackwardMaxMove() + wms) * r, type->getBackwardDecel(), s);
    }
    __Array* list = getMoveVelocityList();
    // The newest piece pays first: with a forward budget of 3 and pieces 4 (older) and 2 (newer),
    // the newer drops to 0 and the older to 3.
    for (ssize_t k = list->count() - 1; k >= 0; --k) {
        auto* piece = static_cast<MoveElement*>(list->getObjectAtIndex(k));
        Vec2 v = piece->getVelocity();
        double& left = v.y > 0.0f ? forward : backward;
        // Skips rather than stops, since a piece of the other sign may still have budget.
        if (v.y == 0.0f || left <= 0.0) continue;
        const double length = std::fabs(v.y);
        const double taken = std::min(length, left);
        left -= taken;
        v.y = static_cast<float>((length - taken) * (v.y > 0.0f ? 1.0 : -1.0));
        piece->setVelocity(v);
    }
}

void ObjectMovement::updateMoveVelocity() {
    __Array* list = getMoveVelocityList();
    // Runs backwards so that a removal does not shift the indexes still to be visited.
    for (ssize_t k = list->count() - 1; k >= 0; --k) {
        if (static_cast<MoveElement*>(list->getObjectAtIndex(k))->getVelocity().length() == 0.0f)
            list->removeObjectAtIndex(k);
    }
}

// Limits the summed speed per sign, not each piece, then adds the pieces up along their own
// headings. The trimmed velocities are written back and carry over to the next frame.
Vec2 ObjectMovement::calcTankAndCarMoveVelocity(bool useAcceleration) {
    data::ObjectData* type = _host->getMovementObjectData();
    const double wms = getWallMoveSpeed()->getValue();
    const double r = actionPercent(_host->getMovementActionData(), &data::ObjectActionData::getUpDownMoveSpeed);
    const double forwardMax = ((useAcceleration ? type->getForwardMaxMove() : type->getForwardMove()) + wms) * r;
    const double backwardMax = ((useAcceleration ? type->getBackwardMaxMove() : type->getBackwardMove()) + wms) * r;
    __Array* list = getMoveVelocityList();
    double forwardTotal = 0.0, backwardTotal = 0.0;
    Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) {
        const float y = static_cast<MoveElement*>(item)->getVelocity().y;
        (y > 0.0f ? forwardTotal : backwardTotal) += std::fabs(y);
    }
    Vec2 result;
    CCARRAY_FOREACH(list, item) {
        auto* piece = static_cast<MoveElement*>(item);
        Vec2 v = piece->getVelocity();
        if (v.y == 0.0f) continue;
        const bool forward = v.y > 0.0f;
        double& total = forward ? forwardTotal : backwardTotal;
        const double max = forward ? forwardMax : backwardMax;
        if (total > max) {
            const double length = std::fabs(v.y);
            // The oldest pieces give way first: with a maximum of 5 and pieces 4 and 3, the total
            // of 7 cuts the older to 2 and leaves the newer at 3. Continued driving after a turn
            // so replaces the old heading step by step.
            const double cut = std::min(length, total - max);
            total -= cut;
            v.y = static_cast<float>((length - cut) * (forward ? 1.0 : -1.0));
            piece->setVelocity(v);
        }
        result += piece->getWorldVelocity();
    }
    // Reversal braking: the oldest momentum brakes when the newest points the other way.
    const ssize_t count = list->count();
    // The result is already summed, so this braking shows from the next frame on.
    if (count >= 2) {
        auto* oldest = static_cast<MoveElement*>(list->getObjectAtIndex(0));
        auto* newest = static_cast<MoveElement*>(list->getObjectAtIndex(count - 1));
        const bool oldForward = oldest->getVelocity().y > 0.0f;
        if (oldForward != (newest->getVelocity().y > 0.0f) && oldest->getVelocity().y != 0.0f &&
            newest->getVelocity().y != 0.0f) {
            double brake = oldForward ? (useAcceleration ? type->getForwardDecel() : type->getForwardMove())
                                      : (useAcceleration ? type->getBackwardDecel() : type->getBackwardMove());
            for (ssize_t k = 0; k < count && brake > 0.0; ++k) {
                auto* piece = static_cast<MoveElement*>(list->getObjectAtIndex(k));
                Vec2 v = piece->getVelocity();
                // Only the unbroken run of oldest pieces with the same sign brakes.
                if ((v.y > 0.0f) != oldForward || v.y == 0.0f) break;
                const double length = std::fabs(v.y);
                const double taken = std::min(length, brake);
                // Taking off the full length ends the loop once a piece outlasts the brake: brake
                // 3 on pieces 2 and 4 leaves 0 and 3, with brake at 1 and then -3.
                brake -= length;
                v.y = static_cast<float>((length - taken) * (oldForward ? 1.0 : -1.0));
                piece->setVelocity(v);
            }
        }
    }
    return result;
}

} // namespace rimo
