// What the movement integrator asks of the object it moves: the type and current action, a few object
// variables, the scene's gravity and water, the wall findings of the wall pass, the jump key, and the
// object's motion flags, which the movement writes and other parts read. rimo::Object implements it; tests
// implement it with plain fields, so the integrator runs without a director.
//
// Vectors are y up (x right), pixels; positions handed out here are engine coordinates.
#pragma once

#include <vector>

#include "math/Vec2.h"

namespace cocos2d {
class PhysicsBody;
}

namespace rimo {

namespace data {
class ObjectData;
class ObjectActionData;
} // namespace data

// The motion flags of an object, written by its movement every update.
// A physics part the object touches: the contact normal its touch began with, pointing from the object to
// the part, and the part's body.
struct MovementPhysicsTouch {
    cocos2d::Vec2 normal;
    cocos2d::PhysicsBody* body = nullptr;
};

struct MovementFlags {
    // A jump is rising (set by the jump, cleared at the jump top).
    bool jumping = false;
    // The object moves along gravity.
    bool falling = false;
    // The object stands on something in this frame.
    bool floor = false;
    // The frame in which the jump turned over.
    bool jumpTop = false;
    // A jump started (the jump impulse was given) since the action last looked.
    bool jumpStarted = false;
};

class MovementHost {
public:
    virtual ~MovementHost() = default;

    // The object type; never null while the object lives.
    virtual data::ObjectData* getMovementObjectData() const = 0;
    // The current action's data; null without an action.
    virtual data::ObjectActionData* getMovementActionData() const = 0;
    // An object variable's value; 0 when the object has no such variable.
    virtual double getMovementVariable(int id) const = 0;
    // The object's time scale in this update (the scene's game speed included).
    virtual float getMovementTimeScale() const = 0;
    // The current scene's gravity vector (y up) and water percentage.
    virtual cocos2d::Vec2 getMovementSceneGravity() const = 0;
    virtual float getMovementSceneWater() const = 0;
    // The scene's width in pixels (screen width times the scene's horizontal screen count).
    virtual float getMovementSceneWidth() const = 0;
    virtual MovementFlags& getMovementFlags() = 0;
    // The jump request set by a jumpable action (the object's JumpActionFlag).
    virtual bool getMovementJumpRequest() const = 0;
    virtual void setMovementJumpRequest(bool request) = 0;
    // The direction id read from the movement keys in this frame (keypad ids, -1 none).
    virtual int getMovementInputDirectionId() const = 0;
    // Whether the type's jump operation key is held on the object's controller.
    virtual bool isMovementJumpKeyPressed() const = 0;
    // The free-movement option of the settings menu, for the player group.
    virtual bool isMovementFreeMoving() const = 0;
    // The object's centre in engine coordinates.
    virtual cocos2d::Vec2 getMovementCenter() const = 0;

    // Wall findings of the last wall pass (side bits 1 up, 2 left, 4 right, 8 down).
    virtual int getMovementTileWallBit() const { return 0; }
    virtual int getMovementObjectWallBit() const { return 0; }
    virtual int getMovementSlopeBit() const { return 0; }
    // Runs the host's course move for the frame; true while it carries the host, move = its move.
    virtual bool updateMovementCourseMove(float, cocos2d::Vec2&) { return false; }
    // An automatic loop carries the host: the movement moves it by nothing of its own.
    virtual bool isMovementLoopAuto() const { return false; }
    // The template move's look-ahead for the frame's move (y up) and gravity step: ends the pattern's leg
    // at walls and ledges, and may stop the frame's move.
    virtual void updateMovementTemplateMove(const cocos2d::Vec2&, const cocos2d::Vec2&) {}
    // A bouncing template move runs: a wall hit keeps the move direction, which the bounce turns.
    virtual bool isMovementBouncing() const { return false; }
    // The push-back of the last wall correction.
    virtual cocos2d::Vec2 getMovementReturnedPos() const { return cocos2d::Vec2::ZERO; }
    // The move-speed factor of a bullet's locus; 1 for any other object.
    virtual float getMovementBulletRate() const { return 1.0f; }
    // A bullet's own gravity reduction in percent (as the action's), when its setting has one.
    virtual bool getMovementBulletGravity(double& /*reduction*/) const { return false; }
    // The body of the object's physics node, null without one; and the physics parts it touches.
    virtual cocos2d::PhysicsBody* getMovementPhysicsBody() const { return nullptr; }
    virtual void getMovementPhysicsTouches(std::vector<MovementPhysicsTouch>& /*touches*/) const {}

    // A forced move ended: the action and animation pauses end, invincibility ends, and with snap set the
    // object is marked to snap to tile corners.
    virtual void onForceMoveEnded(bool snap) = 0;
};

} // namespace rimo
