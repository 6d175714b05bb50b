// A movement host made of plain fields, so that the movement, forced moves and jumps run without a
// director, a scene or an object.
#pragma once

#include <map>
#include <string>

#include "base/AutoreleasePool.h"
#include "data/JsonReader.h"
#include "data/object/ObjectActionData.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayObjectData.h"
#include "object/MovementHost.h"
#include "object/ObjectMovement.h"

namespace rimo::test {

// Lets a test drive the movement code by hand: what the movement asks for is read from public
// fields, and what it reports back lands in them too. A test sets the fields, calls makeMovement,
// then step, and reads position, the flags or the force-move results. makeMovement has to come
// before step, which uses movement directly. The records come from JSON text, and recordFrom gives
// nullptr when that text does not parse.
template <typename T> T* recordFrom(const std::string& text) {
    data::JsonDocument doc;
    if (!data::JsonReader::parse(text, doc)) return nullptr;
    return T::create(doc);
}

class TestMovementHost : public MovementHost {
public:
    // A normal-move type of an enemy group (input needs no keys) and an action at 100 % of every speed.
    TestMovementHost() {
        type = recordFrom<data::ObjectData>(R"({"id": 1, "group": 1, "moveType": 0, "gravity": 100})");
        type->retain();
        action = recordFrom<data::ObjectActionData>(
            R"({"id": 1, "moveSpeed": 100, "upDownMoveSpeed": 100, "jumpSpeed": 100, "turnSpeed": 100})");
        action->retain();
    }
    ~TestMovementHost() override {
        // movement is still null when a test never called makeMovement, hence the null-tolerant
        // release; the two records are set by the constructor.
        CC_SAFE_RELEASE(movement);
        type->release();
        action->release();
    }
    // Makes the movement (after the type is set up) with the action's speeds.
    ObjectMovement* makeMovement() {
        // A second call replaces the movement, so the host gives up its reference to the former
        // one first; use the newly returned pointer from then on.
        CC_SAFE_RELEASE(movement);
        movement = ObjectMovement::create(this);
        movement->retain();
        // These speeds are read from the action once, so change the action before this call if
        // they are to follow. The jump speed is not passed on here; it is reachable through
        // getMovementActionData.
        movement->getMoveSpeed()->setValue(static_cast<float>(action->getMoveSpeed()), 0.0f);
        movement->getUpDownMoveSpeed()->setValue(static_cast<float>(action->getUpDownMoveSpeed()), 0.0f);
        movement->getTurnSpeed()->setValue(static_cast<float>(action->getTurnSpeed()), 0.0f);
        return movement;
    }
    // One frame of 1/60 s; the movement's move is added to the position (y up).
    void step(int frames = 1) {
        for (int k = 0; k < frames; ++k) {
            movement->update(1.0f / 60.0f);
            // The move is already a distance per frame, so it is not scaled by the time step: a
            // move of 4 over 3 frames shifts position by 12. Adding it after update means the
            // movement sees the previous frame's position through getMovementCenter.
            position += cocos2d::Vec2(movement->getMoveX(), movement->getMoveY());
        }
    }

    data::ObjectData* getMovementObjectData() const override { return type; }
    data::ObjectActionData* getMovementActionData() const override { return action; }
    double getMovementVariable(int id) const override {
        auto found = variables.find(id);
        return found == variables.end() ? 0.0 : found->second;
    }
    float getMovementTimeScale() const override { return timeScale; }
    cocos2d::Vec2 getMovementSceneGravity() const override { return sceneGravity; }
    float getMovementSceneWater() const override { return water; }
    float getMovementSceneWidth() const override { return sceneWidth; }
    MovementFlags& getMovementFlags() override { return flags; }
    bool getMovementJumpRequest() const override { return jumpRequest; }
    void setMovementJumpRequest(bool request) override { jumpRequest = request; }
    int getMovementInputDirectionId() const override { return inputDirectionId; }
    bool isMovementJumpKeyPressed() const override { return jumpKey; }
    bool isMovementFreeMoving() const override { return freeMoving; }
    cocos2d::Vec2 getMovementCenter() const override { return position; }
    int getMovementTileWallBit() const override { return tileWallBit; }
    int getMovementSlopeBit() const override { return slopeBit; }
    bool getMovementBulletGravity(double& reduction) const override {
        // reduction is written even when the answer is false; the default of -1 gives false, while
        // 0 is a valid reduction and gives true.
        reduction = bulletGravityReduction;
        return bulletGravityReduction >= 0;
    }
    bool isMovementBouncing() const override { return bouncing; }
    cocos2d::PhysicsBody* getMovementPhysicsBody() const override { return physicsBody; }
    void getMovementPhysicsTouches(std::vector<MovementPhysicsTouch>& out) const override {
        out.insert(out.end(), touches.begin(), touches.end());
    }
    void onForceMoveEnded(bool snap) override {
        ++forceMoveEnds;
        snapped = snap;
    }

    // Being the first member, the pool exists before the constructor body creates the records and
    // outlives the destructor body's releases.
    cocos2d::AutoreleasePool pool;
    data::ObjectData* type = nullptr;
    data::ObjectActionData* action = nullptr;
    ObjectMovement* movement = nullptr;
    std::map<int, double> variables;
    float timeScale = 1.0f;
    cocos2d::Vec2 sceneGravity{0.0f, -1.0f};
    float water = 0.0f;
    float sceneWidth = 640.0f;
    MovementFlags flags;
    bool jumpRequest = false;
    int inputDirectionId = -1;
    bool jumpKey = false;
    bool freeMoving = false;
    int tileWallBit = 0;
    // A free bullet's gravity reduction in percent; below 0: not a bullet with one.
    double bulletGravityReduction = -1;
    int slopeBit = 0;
    cocos2d::Vec2 position;
    int forceMoveEnds = 0;
    bool snapped = false;
    bool bouncing = false;
    cocos2d::PhysicsBody* physicsBody = nullptr;
    std::vector<MovementPhysicsTouch> touches;
};

} // namespace rimo::test
