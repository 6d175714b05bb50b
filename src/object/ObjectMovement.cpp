// The movement's frame, its directions, the wall Values, the speed timers and the forced move.
#include "object/ObjectMovement.h"

#include <cmath>
#include <new>

#include "data/object/ObjectActionData.h"
#include "data/object/ObjectData.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Shared two-step creation: the object is returned autoreleased, so a caller that keeps it must
// retain it. A failed init deletes it and gives null, and deleting null after a failed allocation
// does nothing.
template <typename T, typename... Args> T* makeRef(Args&&... args) {
    auto* ret = new (std::nothrow) T();
    if (ret && ret->init(std::forward<Args>(args)...)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

// Zero has no sign here, so a zero on either side gives false.
bool sameSign(float a, float b) {
    return (a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f);
}

} // namespace

// ------------------------------------------------------------------------------------------------ Value

ObjectMovement::Value* ObjectMovement::Value::create(float base) {
    return makeRef<Value>(base);
}

// The base is what the value falls back to: ObjectMovement::update puts it back once restore is
// set and held is not.
bool ObjectMovement::Value::init(float base) {
    setBase(base);
    setValue(base);
    setHeld(false);
    setRestore(false);
    return true;
}

// ------------------------------------------------------------------------------------------------ TimerFloat

ObjectMovement::TimerFloat* ObjectMovement::TimerFloat::create(float value) {
    auto* ret = new (std::nothrow) TimerFloat();
    if (ret && ret->init(value)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool ObjectMovement::TimerFloat::init(float value) {
    if (!EventTimer::init()) return false;
    _value = _target = _start = _previous = value;
    // Moves linearly from start to target: from 0 to 10 over 2 seconds, 0.5 seconds in gives (1.5
    // * 0 + 0.5 * 10) / 2 = 2.5. The first branch also keeps a zero duration out of the division.
    setProcessingFunc([this](float) {
        _previous = _value;
        if (_start == _target || _duration <= 0.0f)
            _value = _target;
        else
            _value = ((_duration - _elapsed) * _start + _elapsed * _target) / _duration;
    });
    setEndFunc([this]() {
        _previous = _value;
        _value = _target;
    });
    return true;
}

float ObjectMovement::TimerFloat::setValue(float target, float duration) {
    // An idle timer is compared by its value, a running one by its target, so asking again for the
    // same target does not restart the change.
    if (getState() == kStateIdle ? target == _value : target == _target) return _value;
    // A change under way is completed at once and the new one starts from its target: at 4 on the
    // way from 0 to 10, a call for 20 goes on from 10. With a zero duration the new target is
    // taken before the timer starts.
    _start = _value = _target;
    _target = target;
    if (duration == 0.0f) _value = target;
    start(duration, nullptr);
    return _value;
}

// ------------------------------------------------------------------------------------------------ MoveElement

ObjectMovement::MoveElement* ObjectMovement::MoveElement::create(const Vec2& velocity, float heading) {
    return makeRef<MoveElement>(velocity, heading);
}

bool ObjectMovement::MoveElement::init(const Vec2& velocity, float heading) {
    setVelocity(velocity);
    setHeading(heading);
    return true;
}

// The heading is in radians and is negated because rotateByAngle turns counterclockwise: velocity
// (0, 1) with heading pi / 2 becomes (1, 0).
Vec2 ObjectMovement::MoveElement::getWorldVelocity() const {
    return getVelocity().rotateByAngle(Vec2::ZERO, -getHeading());
}

// ------------------------------------------------------------------------------------------------ ForceMove

ObjectMovement::ForceMove* ObjectMovement::ForceMove::create(ObjectMovement* movement) {
    return makeRef<ForceMove>(movement);
}

bool ObjectMovement::ForceMove::init(ObjectMovement* movement) {
    _movement = movement;
    return true;
}

// Sets up a move driven by the object's own speed. The start and target give a direction and a
// time limit; the steps themselves are made later in updateParam.
void ObjectMovement::ForceMove::startParam(const Vec2& start, const Vec2& target, float speedRate, bool snap,
                                           bool sceneWideLimit) {
    setStart(start);
    setTarget(target);
    // The object's own move of one frame, along the direction to the target.
    const Vec2 own = _movement->move(1.0f / 60.0f);
    const Vec2 direction = (target - start).getNormalized();
    const float v = Vec2(direction.x * own.x, direction.y * own.y).length();
    setDirection(direction);
    _elapsed = 0.0f;
    _distance = start.distance(target);
    // A distance that is not finite would spoil the limit and every later comparison, so the
    // target falls back to the start.
    if (!std::isfinite(_distance)) {
        _distance = 0.0f;
        setTarget(start);
    }
    // An object that cannot move has no time limit: the move ends only on the target.
    float limit = v > 0.0f ? _distance * (1.0f / 60.0f) / v : INFINITY;
    // The finite test matters: an infinite limit times a width of 0 would not be a number. Without
    // the scaling, 120 pixels at 3 pixels per frame give 120 / 60 / 3, about 0.67 seconds.
    if (sceneWideLimit && std::isfinite(limit)) limit *= _movement->getHost()->getMovementSceneWidth();
    setTimeLimit(limit);
    _active = true;
    setCurrent(start);
    setPrevious(start);
    setKind(kKindParam);
    _speedRate = speedRate;
    _snap = snap;
}

// Common start of the time and push-pull moves. It leaves step, snap and kind alone, so the
// callers set those afterwards.
void ObjectMovement::ForceMove::startLine(const Vec2& start, const Vec2& target) {
    setStart(start);
    setTarget(target);
    setDirection((target - start).getNormalized());
    _distance = start.distance(target);
    // A point that is not a finite number gives no way to go: such a move ends at its first update.
    if (!std::isfinite(_distance)) {
        _distance = 0.0f;
        setTarget(start);
    }
    _active = true;
    _elapsed = _covered = 0.0f;
    setCurrent(start);
    setPrevious(start);
}

// The step is a distance per update, not a duration: update adds it to the covered distance
// without scaling it by dt.
void ObjectMovement::ForceMove::startTime(const Vec2& start, const Vec2& target, float step, bool snap) {
    startLine(start, target);
    setStep(step);
    _snap = snap;
    setKind(kKindTime);
}

// With the whole distance as its step, the move reaches the target in its first update and ends in
// the second.
void ObjectMovement::ForceMove::startPushPull(const Vec2& start, const Vec2& target) {
    startLine(start, target);
    setStep(_distance);
    _snap = false;
    setKind(kKindPushPull);
}

void ObjectMovement::ForceMove::update(float dt) {
    if (!_active) return;
    _elapsed += dt;
    if (getKind() == kKindParam) {
        updateParam();
        return;
    }
    // The end is tested before advancing, so the update that reaches the target leaves the move
    // active and its last step is still applied. For 10 pixels with step 4 the covered distance is
    // 4, 8, 10, and the fourth update ends it. The exact comparison works because std::min returns
    // _distance itself.
    if (_covered == _distance) {
        end();
        return;
    }
    // A negative step counts as 0, so the move cannot run backwards.
    _covered = std::min(_covered + std::max(getStep(), 0.0f), _distance);
    if (getKind() == kKindPushPull) {
        setPrevious(getStart());
        setCurrent(getTarget());
        return;
    }
    setPrevious(getCurrent());
    const Vec2 s = getStart(), t = getTarget();
    // Weights start and target by the distance left and covered: from 0 to 10 with 4 of 10 covered
    // gives (6 * 0 + 4 * 10) / 10 = 4. An axis that does not change returns its coordinate without
    // rounding. The distance cannot be 0 here, since that case ended above.
    auto axis = [this](float a, float b) { return a == b ? b : ((_distance - _covered) * a + _covered * b) / _distance; };
    setCurrent(Vec2(axis(s.x, t.x), axis(s.y, t.y)));
}

// Works on the MoveX and MoveY that ObjectMovement::update has just set for this frame, and writes
// the adjusted step back. It must therefore run after they are set. The speed rate is a
// percentage, so 50 halves the step.
void ObjectMovement::ForceMove::updateParam() {
    const float rate = _speedRate / 100.0f;
    Vec2 move(_movement->getMoveX() * rate, _movement->getMoveY() * rate);
    const Vec2 c = _movement->getHost()->getMovementCenter();
    const Vec2 target = getTarget();
    // Taken from the uncut move, since cutting it to the remaining distance below would hide that
    // the step overshoots.
    const Vec2 next = c + move;
    _movement->setDirectionForce((target - c).getNormalized());
    if (move.length() > c.distance(target)) move = target - c;
    bool ended = false;
    if (next != target) {
        // The angle between (next - c) and (target - next) is half a turn: the move passes the target.
        const Vec2 a = next - c, b = target - next;
        // With the centre at (0, 0), a move of (8, 0) and the target at (5, 0), a is (8, 0) and b
        // is (-3, 0): the cross product is 0 and the dot product -24, so the step becomes (5, 0)
        // and the move ends.
        const bool passes = a.cross(b) == 0.0f && a.dot(b) < 0.0f;
        if (passes) {
            move = target - c;
            _movement->setMoveVelocity(Vec2::ZERO);
            ended = true;
        } else {
            // Off the straight line the move ends once the centre is as far from the start as the
            // target is, or when time runs out. This frame's step is still applied.
            ended = getStart().distance(c) >= getStart().distance(target) || _elapsed >= getTimeLimit();
        }
    } else {
        ended = true;
    }
    _movement->setMoveX(move.x);
    _movement->setMoveY(move.y);
    if (ended) {
        // The forced direction is dropped before end(), so the host is told of the end with the
        // direction already released.
        _movement->resetDirectionForce();
        end();
    }
}

void ObjectMovement::ForceMove::end() {
    if (!_active) return;
    // Cleared before the host is called, so a second end() does nothing and a move started from
    // the callback stays active.
    _active = false;
    _movement->getHost()->onForceMoveEnded(_snap);
}

// ------------------------------------------------------------------------------------------------ movement

ObjectMovement* ObjectMovement::create(MovementHost* host) {
    return makeRef<ObjectMovement>(host);
}

bool ObjectMovement::init(MovementHost* host) {
    // The object data is required here because isAcceleration() reads it below through _host,
    // which must be set first.
    if (!host || !host->getMovementObjectData()) return false;
    _host = host;
    setPreTimeScale(1.0f);
    setWallMoveSpeed(Value::create(0.0f));
    setWallJump(Value::create(0.0f));
    setWallSlip(Value::create(isAcceleration() ? 50.0f : 0.0f));
    setWallGravityEffect(Value::create(100.0f));
    setWallFriction(Value::create(0.0f));
    _direction = _directionForce = Vec2::ZERO;
    setMoveVelocityList(__Array::create());
    setForceMove(ForceMove::create(this));
    setMoveSpeed(TimerFloat::create(0.0f));
    setUpDownMoveSpeed(TimerFloat::create(0.0f));
    setTurnSpeed(TimerFloat::create(0.0f));
    setObjectMoveLiftList(__Array::create());
    return getWallMoveSpeed() && getWallJump() && getWallSlip() && getWallGravityEffect() && getWallFriction() &&
           getMoveVelocityList() && getForceMove() && getMoveSpeed() && getUpDownMoveSpeed() && getTurnSpeed() &&
           getObjectMoveLiftList();
}

// Gives the wall bit on the side gravity points away from. The bits are 1 above, 2 left, 4 right
// and 8 below. Gravity (0, -1) gives 1 and (3, -1) gives 2; equal components count as vertical,
// and no gravity gives 0.
int ObjectMovement::getCeilingWallBit(const Vec2& g) {
    const bool vertical = std::fabs(g.y) >= std::fabs(g.x);
    if (g.y > 0.0f) return g.x == 0.0f || vertical ? 8 : (g.x > 0.0f ? 2 : 4);
    if (g.y < 0.0f) return g.x == 0.0f || vertical ? 1 : (g.x > 0.0f ? 2 : 4);
    if (g.x > 0.0f) return 2;
    if (g.x < 0.0f) return 4;
    return 0;
}

// Slopes count as a ceiling only through the vertical part of gravity; purely horizontal gravity
// gives 0.
int ObjectMovement::getCeilingSlopeBit(const Vec2& g) {
    if (g.y > 0.0f) return 8;
    if (g.y < 0.0f) return 1;
    return 0;
}

// The opposite side to getCeilingWallBit: gravity (0, -1) gives 8 and (3, -1) gives 4.
int ObjectMovement::getFloorWallBit(const Vec2& g) {
    const bool vertical = std::fabs(g.y) >= std::fabs(g.x);
    if (g.y > 0.0f) return g.x == 0.0f || vertical ? 1 : (g.x > 0.0f ? 4 : 2);
    if (g.y < 0.0f) return g.x == 0.0f || vertical ? 8 : (g.x > 0.0f ? 4 : 2);
    if (g.x > 0.0f) return 4;
    if (g.x < 0.0f) return 2;
    return 0;
}

// Works out one frame's move. Input, jump and gravity are combined first, then corrected for fall
// limit, ceiling, walls and floor. Forced, course and loop moves may then replace the result, the
// later ones winning. What remains in vert is stored as the starting velocity of the next frame,
// so each replacement also clears it.
void ObjectMovement::update(float dt) {
    MovementFlags& flags = _host->getMovementFlags();
    setCanMoveLift(false);
    // The kept velocity is put back once, before jump and gravity are worked out and before the
    // stored velocity is read.
    if (getKeepJumping()) {
        setKeepJumping(false);
        setVertVelocity(getKeepVertVelocity());
    }
    // Read before the calls below, so that a jumping flag set during them can be told from a jump
    // already under way.
    const bool wasJumping = flags.jumping;

    Vec2 inputMove = move(dt);
    const Vec2 jumpImpulse = jump(dt);
    const Vec2 gravityStep = gravity(dt);
    const float waterFactor = water();
    const float ts = _host->getMovementTimeScale();

    bool jumpStarted = !wasJumping && flags.jumping;
    const Vec2 addition = (jumpImpulse + gravityStep) * waterFactor;

    // A changed time scale rescales the velocity of a jump or fall under way once.
    Vec2 stored = getVertVelocity();
    if (ts != getPreTimeScale() && ((wasJumping && !jumpStarted && jumpImpulse == Vec2::ZERO) || flags.falling))
        stored = getPreTimeScale() == 0.0f ? Vec2::ZERO : stored * (ts / getPreTimeScale());
    setPreTimeScale(ts);

    Vec2 vert = stored + addition;
    setGravity(gravityStep);

    data::ObjectData* type = _host->getMovementObjectData();
    const Vec2 n = gravityStep.getNormalized();
    if (type->getLimitFalldownAmount()) {
        // Only the part of the velocity that goes with gravity is limited, so a rising jump and
        // sideways speed are untouched. With gravity straight down, limit 10 and velocity (3,
        // -12), the part is (0, -12) and the result (3, -10).
        const Vec2 along(sameSign(n.x, vert.x) ? std::fabs(n.x) * vert.x : 0.0f,
                         sameSign(n.y, vert.y) ? std::fabs(n.y) * vert.y : 0.0f);
        const float limit = static_cast<float>(type->getMaxFalldownAmount());
        if (along.length() > limit) vert = vert - along + n * limit;
    }

    const int tileBits = _host->getMovementTileWallBit();
    const int slopeBits = _host->getMovementSlopeBit();
    const bool ceiling = (getCeilingWallBit(n) & tileBits) || (getCeilingSlopeBit(n) & slopeBits);
    // A zero impulse fits either direction of gravity, so a jump already under way is stopped by
    // the ceiling too.
    const bool againstJump =
        (jumpImpulse.y <= 0.0f && gravityStep.y > 0.0f) || (jumpImpulse.y >= 0.0f && gravityStep.y < 0.0f);
    if (ceiling && flags.jumping && againstJump) {
        vert = gravityStep;
        // A jump begun right under a ceiling gets at least 0.6 along gravity: a gravity step of
        // (0, -0.2) becomes (0, -0.6).
        if (jumpStarted && gravityStep.length() < 0.6f) vert = n * 0.6f;
    }

    // The falling flag is not yet recomputed from this frame's velocity here. Input towards a
    // touching wall is dropped, as is sideways input after the object was pushed back
    // horizontally.
    if (flags.falling && (((tileBits & 4) && inputMove.x > 0.0f) || ((tileBits & 2) && inputMove.x < 0.0f) ||
                          _host->getMovementReturnedPos().x != 0.0f))
        inputMove.x = 0.0f;

    const int floorBit = getFloorWallBit(n);
    if (n.y < 0.0f) setCanMoveLift(true);

    const Vec2 sceneGravity = _host->getMovementSceneGravity();
    // Turning the velocity by -a brings scene gravity onto straight down, so falling is simply a
    // negative y. With gravity (1, 0), a velocity of (5, 0) turns to (0, -5) and counts as
    // falling.
    const float a = Vec2(0.0f, -1.0f).getAngle(sceneGravity);
    flags.falling = vert.getNormalized().rotateByAngle(Vec2::ZERO, -a).y < 0.0f;

    flags.jumpTop = false;
    if (flags.jumping) {
        const float before = stored.y;
        // The top is where the vertical velocity changes sign, as from 0.3 to -0.2. A jump
        // starting from rest goes from 0 to a positive value and would also match, hence the
        // exception for a jump just started.
        const bool turned = (before >= 0.0f && vert.y <= 0.0f) || (before <= 0.0f && vert.y >= 0.0f);
        flags.jumpTop = turned && !(jumpStarted && !flags.falling);
        if (flags.jumpTop) {
            flags.jumping = false;
            setJumpStartFloor(false);
            // Cleared so that the floor test below can land the object in the same frame.
            jumpStarted = false;
        }
    }

    flags.floor = false;
    if (floorBit & (tileBits | _host->getMovementObjectWallBit() | slopeBits)) {
        // A jump still touches its floor as it starts, and landing here would cancel it.
        // JumpStartFloor blocks the landing until the floor contact is gone or the top is reached.
        if (!jumpStarted && !getJumpStartFloor()) {
            vert = Vec2::ZERO;
            flags.falling = false;
            flags.floor = true;
        }
    } else {
        setJumpStartFloor(false);
    }

    setMoveX(inputMove.x + vert.x);
    setMoveY(inputMove.y + vert.y);

    ForceMove* force = getForceMove();
    if (force->isActive()) {
        force->update(dt);
        if (force->getKind() == ForceMove::kKindParam) {
            // The parameter move rewrote MoveX and MoveY itself, also in the frame it ended.
            vert = Vec2::ZERO;
        } else if (force->isActive()) {
            setMoveX(force->getMove().x);
            setMoveY(force->getMove().y);
            vert = Vec2::ZERO;
        }
    }
    Vec2 courseMove;
    if (_host->updateMovementCourseMove(dt, courseMove)) {
        setMoveX(courseMove.x);
        setMoveY(courseMove.y);
        vert = Vec2::ZERO;
    }
    // On an automatic loop ObjectLoopMove sets the position itself, so any move from here would be
    // added on top of it.
    if (_host->isMovementLoopAuto()) {
        setMoveX(0.0f);
        setMoveY(0.0f);
        vert = Vec2::ZERO;
    }
    _host->updateMovementTemplateMove(Vec2(getMoveX(), getMoveY()), getGravity());
    pushPhysicsBodies(inputMove + vert, flags);

    setVertVelocity(vert);
    // Restoring comes after the frame's move is worked out, and a held value keeps its restore
    // mark until it is released.
    for (Value* value : {getWallMoveSpeed(), getWallJump(), getWallSlip(), getWallGravityEffect(), getWallFriction()}) {
        if (value->getRestore() && !value->getHeld()) {
            value->setValue(value->getBase());
            value->setRestore(false);
        }
    }
    getMoveSpeed()->update(dt);
    getUpDownMoveSpeed()->update(dt);
    getTurnSpeed()->update(dt);
}

// ------------------------------------------------------------------------------------------------ directions

void ObjectMovement::setDirection(const Vec2& direction) {
    // The old direction is read before the new one is written, and clearing the kept marks lets
    // keepOldX and keepOldY record again.
    _directionOld = getDirection();
    _direction = direction;
    _oldXKept = _oldYKept = false;
}

void ObjectMovement::setDirectionForce(const Vec2& direction) {
    _directionOld = getDirection();
    _directionForce = direction;
    _directionForced = true;
    _oldXKept = _oldYKept = false;
}

// Only the first call after a direction is set records it; a later call could otherwise store the
// x that resetX has already zeroed.
void ObjectMovement::keepOldX() {
    if (_oldXKept) return;
    _directionOld.x = getDirection().x;
    _oldXKept = true;
}

void ObjectMovement::keepOldY() {
    if (_oldYKept) return;
    _directionOld.y = getDirection().y;
    _oldYKept = true;
}

// Saves the old direction before clearing the forced one, unless it is already kept, and also
// cancels a distance move begun by setDisplayDistanceMove.
void ObjectMovement::resetDirectionForce() {
    keepOldX();
    keepOldY();
    _directionForce = Vec2::ZERO;
    _directionForced = false;
    _distanceMove = false;
    _distanceCovered = Vec2::ZERO;
    _distanceLimit = 0.0f;
}

// Each call starts the covered distance from zero, so progress of an earlier distance move is
// dropped.
void ObjectMovement::setDisplayDistanceMove(const Vec2& direction, float distance) {
    setDirectionForce(direction);
    _distanceMove = true;
    _distanceCovered = Vec2::ZERO;
    _distanceLimit = distance;
}

void ObjectMovement::reset() {
    setMoveX(0.0f);
    setMoveY(0.0f);
    setMoveVelocity(Vec2::ZERO);
    setVertVelocity(Vec2::ZERO);
    _direction = _directionForce = Vec2::ZERO;
    _directionForced = _oldXKept = _oldYKept = false;
    setIgnoredJump(false);
    setIgnoredGravity(false);
    // The wall values are only marked here; update returns them to their bases, once they are not
    // held.
    for (Value* value : {getWallMoveSpeed(), getWallJump(), getWallSlip(), getWallGravityEffect()})
        value->setRestore(true);
    getMoveVelocityList()->removeAllObjects();
    setWallMoveX(0.0f);
    setWallMoveY(0.0f);
}

// Works only for move type 0, and not while the current action ignores move input. The old x is
// kept before anything is cleared. A bouncing object loses its speed on this axis but keeps its
// direction.
void ObjectMovement::resetX() {
    data::ObjectData* type = _host->getMovementObjectData();
    data::ObjectActionData* action = _host->getMovementActionData();
    if (type->getMoveType() != 0 || (action && action->getIgnoreMoveInput())) return;
    keepOldX();
    setMoveX(0.0f);
    setMoveVelocity(Vec2(0.0f, getMoveVelocity().y));
    setVertVelocity(Vec2(0.0f, getVertVelocity().y));
    if (_host->isMovementBouncing()) return;
    _direction.x = 0.0f;
    _directionForce.x = 0.0f;
}

void ObjectMovement::resetY() {
    data::ObjectData* type = _host->getMovementObjectData();
    data::ObjectActionData* action = _host->getMovementActionData();
    if (type->getMoveType() != 0 || (action && action->getIgnoreMoveInput())) return;
    keepOldY();
    setMoveY(0.0f);
    setMoveVelocity(Vec2(getMoveVelocity().x, 0.0f));
    setVertVelocity(Vec2(getVertVelocity().x, 0.0f));
    if (_host->isMovementBouncing()) return;
    _direction.y = 0.0f;
    _directionForce.y = 0.0f;
}

// With null it tells whether there is any lift at all; with a list, whether at least one of its
// objects is a lift, so an empty list gives false.
bool ObjectMovement::isMoveLift(__Array* objects) const {
    __Array* lifts = getObjectMoveLiftList();
    if (!objects) return lifts->count() > 0;
    Ref* item = nullptr;
    CCARRAY_FOREACH(objects, item) {
        if (lifts->containsObject(item)) return true;
    }
    return false;
}

bool ObjectMovement::isFreeMovingEnabled() const {
    return _host->getMovementObjectData()->getGroup() == 0 && _host->isMovementFreeMoving();
}

// Each move type has its own acceleration setting, and types other than 0, 1 and 2 have none. init
// also uses the answer to choose the base wall slip, 50 or 0.
bool ObjectMovement::isAcceleration() const {
    data::ObjectData* type = _host->getMovementObjectData();
    switch (type->getMoveType()) {
    case 0:
        return type->getNormalAccelMove();
    case 1:
        return type->getTankAccelMove();
    case 2:
        return type->getCarAccelMove();
    default:
        return false;
    }
}

void ObjectMovement::startForceMoveTime(const Vec2& start, const Vec2& target, float step, bool snap) {
    getForceMove()->startTime(start, target, step, snap);
}

void ObjectMovement::startForceMoveParam(const Vec2& start, const Vec2& target, float speedRate, bool snap,
                                         bool sceneWideLimit) {
    // The direction is forced before startParam, which calls move() to measure the object's own
    // speed. Clearing the vertical velocity keeps an earlier jump or fall out of the move.
    setDirectionForce((target - start).getNormalized());
    setVertVelocity(Vec2::ZERO);
    getForceMove()->startParam(start, target, speedRate, snap, sceneWideLimit);
}

void ObjectMovement::startForceMovePushPull(const Vec2& start, const Vec2& target) {
    getForceMove()->startPushPull(start, target);
}

} // namespace rimo
