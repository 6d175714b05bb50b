// The parts that push bodies without touching them: an explosion gives impulses around it for a while once
// it is set off; an attraction pulls bodies towards it (or pushes them away) with a force every frame while
// it is on. Their reach is sampled by rays through the physics world: one per degree of a circle or fan
// (directions counter-clockwise from +x: a = (450 - direction) mod 360), one per pixel across a band. The
// push of each ray is the strength divided by the number of rays. Only bodies of the part's layer are
// pushed; the node a part is fastened to never is.
#pragma once

#include <vector>

#include "collision/PhysicsAxis.h"
#include "data/project/PhysicsForceBaseData.h"
#include "data/project/SceneData.h"
#include "physics/PhysicsWorld.h"

namespace rimo {

// One ray's parameters, handed to the ray-cast callbacks.
class PhysicsForceRay : public cocos2d::Ref {
public:
    int layerId = 0;
    int divideCount = 0;
    cocos2d::Vec2 direction;
    float force = 0.0f;
    float distance = 0.0f;
    bool constantForce = true;
    // A node whose body is never pushed; not retained (the part keeps it).
    cocos2d::Node* connectedTarget = nullptr;
    PhysicsControlSource* control = nullptr;
};

// What explosions and attractions share: following the node they are fastened to and their rays.
class PhysicsForcePart : public PhysicsBase {
public:
    RIMO_PROPERTY(bool, isFan, IsFan)
    // Offset from the connected target, in the target's axes.
    RIMO_PROPERTY(cocos2d::Vec2, connectedAnchor, ConnectedAnchor)
    RIMO_PROPERTY(cocos2d::Node*, connectedTarget, ConnectedTarget)
    RIMO_PROPERTY(float, connectedInitAngle, ConnectedInitAngle)
    RIMO_PROPERTY(float, forceDistance, ForceDistance)

public:
    // The world the rays go through; without one, the world of the node's scene.
    void setWorld(cocos2d::PhysicsWorld* world) { _world = world; }
    void clear() override;
    // The ray directions (unit vectors) and start offsets of one frame, in casting order.
    struct Ray {
        cocos2d::Vec2 offset;
        cocos2d::Vec2 direction;
    };
    std::vector<Ray> rays() const;
    // The ray count the push is divided by (at least 1).
    int divideCount() const;

protected:
    PhysicsForcePart();
    bool initForce(data::PhysicsPartData* part, data::PhysicsForceBaseData* force, data::SceneData* sceneData,
                   int layerId, const char* name, double distance, bool infinite);
    void followConnectedTarget();
    // Integer degrees counter-clockwise from +x.
    int forceAngle() const;
    bool isAnySwitchOn(int switchId, int objectId, int qualifierId);
    cocos2d::PhysicsWorld* getPhysicsWorldOfScene();
    data::PhysicsForceBaseData* _force = nullptr;
    cocos2d::PhysicsWorld* _world = nullptr;
};

class PhysicsExprosion : public PhysicsForcePart {
public:
    static PhysicsExprosion* create(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId);
    // Impulse by one ray: the first body on the ray's way takes it and shields those behind it.
    static bool explosionRayCastCallback(cocos2d::PhysicsWorld& world, const cocos2d::PhysicsRayCastInfo& info, void* data);

    RIMO_PROPERTY(data::PhysicsExplosionData*, physicsData, PhysicsData)
    RIMO_PROPERTY(bool, isActive, IsActive)
    RIMO_PROPERTY(bool, isActiveOnce, IsActiveOnce)
    // Remaining time of the running explosion, 1/300 s.
    RIMO_PROPERTY(float, duration300, Duration300)

public:
    void update(float dt) override;
    void clear() override;

protected:
    PhysicsExprosion();
};

class PhysicsAttraction : public PhysicsForcePart {
public:
    static constexpr int ATTRACT_DIRECTION = -1;
    static constexpr int REPULSIVE_DIRECTION = 1;
    static PhysicsAttraction* create(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId);
    // Force by one ray on every body along it within reach.
    static bool attractionRayCastCallback(cocos2d::PhysicsWorld& world, const cocos2d::PhysicsRayCastInfo& info, void* data);

    RIMO_PROPERTY(data::PhysicsForceData*, physicsData, PhysicsData)
    RIMO_PROPERTY(bool, isActiveAttract, IsActiveAttract)
    RIMO_PROPERTY(bool, isActiveRepulsive, IsActiveRepulsive)

public:
    void update(float dt) override;
    void clear() override;

protected:
    PhysicsAttraction();
};

} // namespace rimo
