// A rigid body of the physics world: shapes, mass, velocity, forces and the contact filter values.
#pragma once

#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"
#include "physics/PhysicsShape.h"

struct cpBody;

NS_CC_BEGIN

class Node;
class PhysicsJoint;
class PhysicsWorld;

// Mass and moment a body has before anything gives it one.
constexpr float PHYSICS_MASS_DEFAULT = 1.0f;
constexpr float PHYSICS_MOMENT_DEFAULT = 200.0f;

// A body follows its node: its pose is the node's pose in scene space. It joins the scene's world
// when the node enters a physics scene and leaves it (with its joints) when the node exits.
// An infinite mass keeps the body dynamic to the caller but moves it only by its velocity.
class PhysicsBody : public Ref {
public:
    static PhysicsBody* create();
    static PhysicsBody* create(float mass);
    static PhysicsBody* create(float mass, float moment);
    static PhysicsBody* createCircle(float radius,
                                     const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size,
                                  const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const Vec2* points, int count,
                                      const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);
    // A static body holding one edge segment.
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                          float border = 1.0f);

    // Shapes. Adding one adds its mass and moment unless told otherwise; removing takes them off.
    PhysicsShape* addShape(PhysicsShape* shape, bool addMassAndMoment = true);
    void removeShape(PhysicsShape* shape, bool reduceMassAndMoment = true);
    void removeAllShapes(bool reduceMassAndMoment = true);
    const Vector<PhysicsShape*>& getShapes() const { return _shapes; }
    PhysicsShape* getFirstShape() const { return _shapes.empty() ? nullptr : _shapes.at(0); }

    // Velocity (pixels per second) and angular velocity (radians per second, counter-clockwise).
    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    void setAngularVelocity(float velocity);
    float getAngularVelocity() const;
    void setVelocityLimit(float limit);
    float getVelocityLimit() const { return _velocityLimit; }
    void setAngularVelocityLimit(float limit);
    float getAngularVelocityLimit() const { return _angularVelocityLimit; }
    void setLinearDamping(float damping);
    float getLinearDamping() const { return _linearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return _angularDamping; }

    // Forces last until the end of the next step. Force, impulse and offset are in the body's own axes.
    void applyForce(const Vec2& force, const Vec2& offset = Vec2::ZERO);
    void applyImpulse(const Vec2& impulse, const Vec2& offset = Vec2::ZERO);
    void applyTorque(float torque);
    void resetForces();
    // Drops the push out of overlaps that the solver still owes the body from the last step; for a body
    // that its owner has already moved clear of what it overlapped.
    void resetOverlapCorrection();

    // Mass and moment; a value of 0 or below is refused. PHYSICS_INFINITY is allowed.
    void setMass(float mass);
    float getMass() const { return _mass; }
    void addMass(float mass);
    void setMoment(float moment);
    float getMoment() const { return _moment; }
    void addMoment(float moment);
    // Mass over the area of all shapes.
    float getDensity() const;

    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return _gravityEnabled; }
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }

    // Contact filter values, written to every current shape; read from the first one.
    void setGroup(int group);
    int getGroup() const;
    void setCategoryBitmask(int bitmask);
    int getCategoryBitmask() const;
    void setCollisionBitmask(int bitmask);
    int getCollisionBitmask() const;
    void setContactTestBitmask(int bitmask);
    int getContactTestBitmask() const;
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // Pose in scene space. Position and rotation (degrees clockwise) come from the node while there is one.
    Vec2 getPosition() const;
    float getRotation() const;
    void setPosition(const Vec2& position);
    void setRotation(float degrees);
    void setPositionOffset(const Vec2& offset);
    const Vec2& getPositionOffset() const { return _positionOffset; }
    Vec2 local2World(const Vec2& point) const;
    Vec2 world2Local(const Vec2& point) const;

    Node* getNode() const { return _node; }
    PhysicsWorld* getWorld() const { return _world; }
    const std::vector<PhysicsJoint*>& getJoints() const { return _joints; }

    // Detaches the body from its node (and so from the world).
    void removeFromWorld();
    // A disabled body stays in its world with its joints but takes no part in the simulation: it neither
    // moves nor collides, and its joints hold nothing until it is enabled again.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

    cpBody* getCPBody() const { return _cpBody; }

    ~PhysicsBody() override;

    // Engine internals: the node that carries the body, and a shape's new mass.
    void setNode(Node* node) { _node = node; }
    void onShapeMassChanged(float oldMass, float oldMoment, float newMass, float newMoment);

protected:
    PhysicsBody();
    bool init();
    void updateNativeType();
    // Integrates the velocity natively when no rule of the body's (gravity off, damping, limits) applies.
    void updateVelocityRule();
    void applyNativeType();
    void reindexIfStatic();
    void recordNodePose(const Vec2& position, float rotation) {
        _recordedPosition = position;
        _recordedRotation = rotation;
        _recordedValid = true;
    }
    void updateNativeMass();
    bool hasFiniteMass() const;
    // The world whose space holds the native body: the body's world or, while the body leaves it during
    // a step, the world it is leaving.
    PhysicsWorld* nativeWorld() const;

    cpBody* _cpBody = nullptr;
    Node* _node = nullptr;
    PhysicsWorld* _world = nullptr;
    Vector<PhysicsShape*> _shapes;
    std::vector<PhysicsJoint*> _joints;

    bool _dynamic = true;
    bool _rotationEnabled = true;
    bool _gravityEnabled = true;
    bool _enabled = true;
    bool _massDefault = true;
    bool _momentDefault = true;
    float _mass = PHYSICS_MASS_DEFAULT;
    float _moment = PHYSICS_MOMENT_DEFAULT;
    float _area = 0.0f;
    float _velocityLimit = PHYSICS_INFINITY;
    float _angularVelocityLimit = PHYSICS_INFINITY;
    float _linearDamping = 0.0f;
    float _angularDamping = 0.0f;
    int _tag = 0;
    Vec2 _positionOffset;

    // The node pose last exchanged with the body, in scene space; a different pose before a step
    // means the node was moved and the body is teleported to it.
    Vec2 _recordedPosition;
    float _recordedRotation = 0.0f;
    bool _recordedValid = false;

    friend class PhysicsWorld;
    friend class PhysicsJoint;
};

NS_CC_END
