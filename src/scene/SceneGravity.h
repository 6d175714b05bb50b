// The scene's gravity and water. The gravity is a vector in y-up axes (the unit vector of its direction,
// degrees clockwise from up, times its strength) that object movement reads every frame; the physics world
// gets the same direction at 48 times the strength (one physics length unit is 48 pixels). A change made by
// the scene-gravity command lasts its duration (1/300 s, -1 for good) and then the scene's own gravity
// returns. The water is one percentage that slows jumps and gravity and returns to 0 when its time is up.
// Only full frames advance either: a scene wait or a game stop holds a timed change.
#pragma once

#include "base/Ref.h"
#include "data/Record.h"
#include "data/project/SceneData.h"
#include "math/Vec2.h"
#include "timing/TimerFloat.h"

namespace cocos2d {
class PhysicsWorld;
}

namespace rimo {

class SceneGravity : public cocos2d::Ref {
public:
    static SceneGravity* create(data::SceneData* sceneData, cocos2d::PhysicsWorld* world);
    virtual void update(float dt);
    virtual bool init(data::SceneData* sceneData, cocos2d::PhysicsWorld* world);

    RIMO_PROPERTY(data::SceneData*, sceneData, SceneData)
    RIMO_PROPERTY(cocos2d::Vec2, gravity, Gravity)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(float, rotation, Rotation)
    // A timed rotation of the gravity's direction.
    RIMO_PROPERTY(TimerFloat*, timerRotation, TimerRotation)

public:
    // percent of the scene's strength, towards direction (degrees); applyPhysics also turns the physics
    // world's gravity (at full strength).
    void set(float percent, float direction, int duration300, bool unlimited, bool applyPhysics);
    int getElapsed300() const { return _elapsed300; }

protected:
    SceneGravity() = default;
    void applyToPhysics(float direction);

    // Not retained: the canvas owns the world and outlives the scene.
    cocos2d::PhysicsWorld* _world = nullptr;
    int _elapsed300 = 0;
};

class SceneWater : public cocos2d::Ref {
public:
    static SceneWater* create(data::SceneData* sceneData);
    virtual void update(float dt);
    virtual bool init(data::SceneData* sceneData);

    virtual data::SceneData* getSecenData() const { return _secenData.get(); }
    virtual void setSecenData(data::SceneData* sceneData) { _secenData.set(sceneData); }
    RIMO_PROPERTY(float, water, Water)
    RIMO_PROPERTY(int, duration300, Duration300)

public:
    void set(float water, int duration300, bool unlimited);

protected:
    SceneWater() = default;
    data::PropertyValue<data::SceneData*> _secenData;
    int _elapsed300 = 0;
};

} // namespace rimo
