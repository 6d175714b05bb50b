// The movement of a game object: once per object update it works out the object's displacement for the
// frame (the input move, the jump impulse, gravity and water, the vertical velocity carried from frame to
// frame, the fall-speed limit, ceiling and floor, and the forced move) and leaves it in getMoveX() and
// getMoveY(), which the object adds to its position before the walls correct it.
//
// Units: vectors are y up (x right), pixels; speeds and moves are pixels per frame, accelerations pixels
// per frame per frame, turns degrees per frame. dt only drives timers and durations. Percentages are whole
// numbers, taken times 0.01 where applied. Wall side bits: 1 up, 2 left, 4 right, 8 down.
//
// The wall pass writes the effects of the tile under the object into the five Values (move speed, jump,
// slip, gravity effect, friction) and marks them to restore; the update reads them and, as its last step,
// returns every marked Value that nobody holds to its base. A tile effect so lasts while it is touched.
#pragma once

#include "base/Array.h"
#include "base/Ref.h"
#include "data/Record.h"
#include "math/Vec2.h"
#include "object/MovementHost.h"
#include "timing/EventTimer.h"

namespace rimo {

class ObjectMovement : public cocos2d::Ref {
public:
    // The effect of the wall or tile under the object on one movement setting.
    class Value : public cocos2d::Ref {
    public:
        static Value* create(float base);
        virtual bool init(float base);
        RIMO_PROPERTY(float, base, Base)
        RIMO_PROPERTY(float, value, Value)
        // Held: not restored at the end of the update.
        RIMO_PROPERTY(bool, held, Held)
        // Returns to base at the end of the next update unless held.
        RIMO_PROPERTY(bool, restore, Restore)
    };

    // A float that moves linearly to a new target over a duration (seconds).
    class TimerFloat : public EventTimer {
    public:
        static TimerFloat* create(float value);
        virtual bool init(float value);
        // Starts a move to target over duration; nothing when the value (idle) or the running target
        // already is target. Returns the value.
        float setValue(float target, float duration);
        float getValue() const { return _value; }
        float getTarget() const { return _target; }

    protected:
        TimerFloat() = default;
        float _value = 0.0f;
        float _target = 0.0f;
        float _start = 0.0f;
        float _previous = 0.0f;
    };

    // One piece of tank or car momentum: a velocity along its heading (x 0, y the speed, positive
    // forward) and the heading in radians (the angle from the move direction to straight up).
    class MoveElement : public cocos2d::Ref {
    public:
        static MoveElement* create(const cocos2d::Vec2& velocity, float heading);
        virtual bool init(const cocos2d::Vec2& velocity, float heading);
        RIMO_PROPERTY(cocos2d::Vec2, velocity, Velocity)
        RIMO_PROPERTY(float, heading, Heading)
        // The velocity turned by minus the heading.
        cocos2d::Vec2 getWorldVelocity() const;
    };

    // A forced move from a start point to a target (engine coordinates): kind 0 by the object's own
    // move towards the target, kind 1 a fixed step per frame, kind 2 the whole offset in one frame.
    class ForceMove : public cocos2d::Ref {
    public:
        enum EnumKind : int { kKindParam = 0, kKindTime = 1, kKindPushPull = 2 };

        static ForceMove* create(ObjectMovement* movement);
        virtual bool init(ObjectMovement* movement);
        RIMO_PROPERTY(cocos2d::Vec2, start, Start)
        RIMO_PROPERTY(cocos2d::Vec2, target, Target)
        RIMO_PROPERTY(cocos2d::Vec2, current, Current)
        RIMO_PROPERTY(cocos2d::Vec2, previous, Previous)
        RIMO_PROPERTY(float, step, Step)
        RIMO_PROPERTY(cocos2d::Vec2, direction, Direction)
        RIMO_PROPERTY(float, timeLimit, TimeLimit)
        RIMO_PROPERTY(int, kind, Kind)

    public:
        bool isActive() const { return _active; }
        void startParam(const cocos2d::Vec2& start, const cocos2d::Vec2& target, float speedRate, bool snap,
                        bool sceneWideLimit);
        void startTime(const cocos2d::Vec2& start, const cocos2d::Vec2& target, float step, bool snap);
        void startPushPull(const cocos2d::Vec2& start, const cocos2d::Vec2& target);
        // One frame; kind 0 rewrites the movement's MoveX and MoveY.
        void update(float dt);
        // The move of the frame for kinds 1 and 2.
        cocos2d::Vec2 getMove() const { return getCurrent() - getPrevious(); }
        // Ends the move: pauses and invincibility end, the snap mark is set when asked for.
        void end();

    protected:
        void startLine(const cocos2d::Vec2& start, const cocos2d::Vec2& target);
        void updateParam();

        ObjectMovement* _movement = nullptr;
        bool _active = false;
        float _distance = 0.0f;
        float _covered = 0.0f;
        float _elapsed = 0.0f;
        float _speedRate = 100.0f;
        bool _snap = false;
    };

    static ObjectMovement* create(MovementHost* host);
    virtual bool init(MovementHost* host);

    RIMO_PROPERTY(float, moveX, MoveX)
    RIMO_PROPERTY(float, moveY, MoveY)
    // The input move of the last frame after all its factors.
    RIMO_PROPERTY(cocos2d::Vec2, moveVelocity, MoveVelocity)
    // MoveElement pieces of tank and car momentum, oldest first.
    RIMO_PROPERTY(cocos2d::__Array*, moveVelocityList, MoveVelocityList)
    // The velocity from jumping and gravity, carried to the next frame.
    RIMO_PROPERTY(cocos2d::Vec2, vertVelocity, VertVelocity)
    RIMO_PROPERTY(cocos2d::Vec2, inputDirection, InputDirection)
    RIMO_PROPERTY(cocos2d::Vec2, slipAcceleration, SlipAcceleration)
    RIMO_PROPERTY(cocos2d::Vec2, slipVelocity, SlipVelocity)
    // The slip velocity's magnitudes at its last refresh: the amounts it decays by.
    RIMO_PROPERTY(cocos2d::Vec2, slipVelocityMax, SlipVelocityMax)
    RIMO_PROPERTY(bool, ignoredJump, IgnoredJump)
    RIMO_PROPERTY(bool, ignoredGravity, IgnoredGravity)
    RIMO_PROPERTY(Value*, wallMoveSpeed, WallMoveSpeed)
    RIMO_PROPERTY(Value*, wallJump, WallJump)
    RIMO_PROPERTY(Value*, wallSlip, WallSlip)
    RIMO_PROPERTY(Value*, wallGravityEffect, WallGravityEffect)
    RIMO_PROPERTY(ForceMove*, forceMove, ForceMove)
    RIMO_PROPERTY(Value*, wallFriction, WallFriction)
    // Percentages of the current action.
    RIMO_PROPERTY(TimerFloat*, moveSpeed, MoveSpeed)
    RIMO_PROPERTY(TimerFloat*, upDownMoveSpeed, UpDownMoveSpeed)
    RIMO_PROPERTY(TimerFloat*, turnSpeed, TurnSpeed)
    // The conveyor move of the touched tile.
    RIMO_PROPERTY(float, wallMoveX, WallMoveX)
    RIMO_PROPERTY(float, wallMoveY, WallMoveY)
    RIMO_PROPERTY(bool, canMoveLift, CanMoveLift)
    RIMO_PROPERTY(cocos2d::__Array*, objectMoveLiftList, ObjectMoveLiftList)
    // The gravity step of the last update.
    RIMO_PROPERTY(cocos2d::Vec2, gravity, Gravity)
    RIMO_PROPERTY(int, fixedJumpDirectionId, FixedJumpDirectionId)
    RIMO_PROPERTY(float, preTimeScale, PreTimeScale)
    // Seconds the current jump request has been held.
    RIMO_PROPERTY(float, jumpDuration, JumpDuration)
    // A jump started from the floor and the floor has not yet been left.
    RIMO_PROPERTY(bool, jumpStartFloor, JumpStartFloor)
    // The next update takes KeepVertVelocity as the vertical velocity.
    RIMO_PROPERTY(bool, keepJumping, KeepJumping)
    RIMO_PROPERTY(cocos2d::Vec2, keepVertVelocity, KeepVertVelocity)

public:
    MovementHost* getHost() const { return _host; }

    // ---- frame (ObjectMovement.cpp)
    void update(float dt);
    cocos2d::Vec2 getDirectionOld() const { return _directionOld; }
    // The forced direction while one is set, else the direction.
    cocos2d::Vec2 getDirection() const { return _directionForced ? _directionForce : _direction; }
    bool isDirectionForced() const { return _directionForced; }
    void setDirection(const cocos2d::Vec2& direction);
    void setDirectionForce(const cocos2d::Vec2& direction);
    void resetDirectionForce();
    void setDisplayDistanceMove(const cocos2d::Vec2& direction, float distance);
    void reset();
    void resetX();
    void resetY();
    // With null: whether the object rides any lift; else whether it rides one of the objects.
    bool isMoveLift(cocos2d::__Array* objects) const;
    bool isFreeMovingEnabled() const;
    bool isAcceleration() const;
    float getMoveSpeedRate() const { return getMoveSpeed()->getValue() * 0.01f; }
    float getUpDownMoveSpeedRate() const { return getUpDownMoveSpeed()->getValue() * 0.01f; }
    float getTurnSpeedRate() const { return getTurnSpeed()->getValue() * 0.01f; }
    void startForceMoveTime(const cocos2d::Vec2& start, const cocos2d::Vec2& target, float step, bool snap);
    void startForceMoveParam(const cocos2d::Vec2& start, const cocos2d::Vec2& target, float speedRate, bool snap,
                             bool sceneWideLimit);
    void startForceMovePushPull(const cocos2d::Vec2& start, const cocos2d::Vec2& target);

    // Side bits for a gravity step: the side opposite to gravity, the vertical side opposite to it (0
    // for sideways gravity), the side gravity points to. Ties go to the vertical side.
    static int getCeilingWallBit(const cocos2d::Vec2& gravity);
    static int getCeilingSlopeBit(const cocos2d::Vec2& gravity);
    static int getFloorWallBit(const cocos2d::Vec2& gravity);

    // ---- input moves (ObjectMovementInput.cpp)
    cocos2d::Vec2 move(float dt);
    cocos2d::Vec2 slip(const cocos2d::Vec2& move, bool hasInput);
    void accelTankAndCarMoveVelocity(const cocos2d::Vec2& step, float heading);
    void decelTankAndCarMoveVelocity(bool useAcceleration);
    void updateMoveVelocity();
    cocos2d::Vec2 calcTankAndCarMoveVelocity(bool useAcceleration);
    cocos2d::Vec2 calcDiagonalMoveWithPolar(const cocos2d::Vec2& move, const cocos2d::Vec2& direction) const;

    // ---- jump, gravity and water (ObjectMovementJump.cpp)
    cocos2d::Vec2 jump(float dt);
    cocos2d::Vec2 gravity(float dt);
    float water() const;

    ObjectMovement() = default;

protected:
    cocos2d::Vec2 moveNormal(float ts, float bulletRate, bool free);
    cocos2d::Vec2 moveNormalAccel(float ts, float bulletRate, bool free);
    cocos2d::Vec2 moveTankCar(float ts, float bulletRate);
    // The physics friction factor of the normal moves.
    float frictionFactor() const;
    void turnDirections(float degrees);
    void keepOldX();
    void keepOldY();
    void giveJumpImpulse();
    // Pushes the physics parts the object touches with its move s of the frame, and stands it on those
    // below it (ObjectMovementPhysics.cpp).
    void pushPhysicsBodies(const cocos2d::Vec2& s, MovementFlags& flags);

    MovementHost* _host = nullptr;
    cocos2d::Vec2 _direction;
    cocos2d::Vec2 _directionForce;
    bool _directionForced = false;
    std::vector<MovementPhysicsTouch> _physicsTouches; // reused by pushPhysicsBodies
    bool _oldXKept = false;
    bool _oldYKept = false;
    cocos2d::Vec2 _directionOld;
    bool _distanceMove = false;
    cocos2d::Vec2 _distanceCovered;
    float _distanceLimit = 0.0f;
};

} // namespace rimo
