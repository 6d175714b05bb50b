// Joints between two bodies. A joint added to a world is owned by it and built at its next step;
// it is destroyed (and marked so) when either body leaves the world.
#pragma once

#include <vector>

#include "base/Ref.h"
#include "math/Vec2.h"

struct cpConstraint;

NS_CC_BEGIN

class PhysicsBody;
class PhysicsWorld;

class PhysicsJoint : public Ref {
public:
    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    PhysicsWorld* getWorld() const { return _world; }

    // Whether the two bodies still collide with each other (they do by default).
    void setCollisionEnable(bool enable);
    bool isCollisionEnabled() const { return _collisionEnable; }
    void setMaxForce(float force);
    float getMaxForce() const { return _maxForce; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // Set once the world has destroyed the joint (a body left it, or the joint was removed for good).
    // Holders that keep the joint past that must retain it.
    bool isDestroyed() const { return _destroyed; }

    void removeFromWorld();

    ~PhysicsJoint() override;

protected:
    PhysicsJoint() = default;
    bool init(PhysicsBody* a, PhysicsBody* b);
    // Makes the native constraints from the bodies' current poses.
    virtual bool createConstraints() = 0;
    // Adds a made constraint; rotational ones need a body that can turn to be solvable.
    void addConstraint(cpConstraint* constraint, bool rotational = false);
    void freeConstraints();

    PhysicsBody* _bodyA = nullptr;
    PhysicsBody* _bodyB = nullptr;
    PhysicsWorld* _world = nullptr;
    struct Native {
        cpConstraint* constraint;
        bool rotational;
        bool inSpace;
    };
    std::vector<Native> _constraints;
    bool _built = false;
    bool _destroyed = false;
    bool _collisionEnable = true;
    float _maxForce;
    int _tag = 0;

    friend class PhysicsWorld;
};

// Holds the two bodies together at one point.
class PhysicsJointPin : public PhysicsJoint {
public:
    // pivot: a point in scene space, taken on both bodies as they stand when the joint is built.
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot);
    // anchr1 on a and anchr2 on b, each in its body's own axes.
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2);

protected:
    bool createConstraints() override;
    bool _useSpecificAnchr = false;
    Vec2 _pivot;
    Vec2 _anchr1;
    Vec2 _anchr2;
};

// Keeps the distance between two anchors within [min, max].
class PhysicsJointLimit : public PhysicsJoint {
public:
    static PhysicsJointLimit* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                        const Vec2& anchr2, float min, float max);
    // min and max: the anchors' distance when the joint is built.
    static PhysicsJointLimit* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                        const Vec2& anchr2);
    Vec2 getAnchr1() const { return _anchr1; }
    Vec2 getAnchr2() const { return _anchr2; }
    float getMin() const { return _min; }
    void setMin(float min);
    float getMax() const { return _max; }
    void setMax(float max);

protected:
    bool createConstraints() override;
    Vec2 _anchr1;
    Vec2 _anchr2;
    float _min = 0.0f;
    float _max = 0.0f;
    bool _fromDistance = false;
};

// A damped spring between two anchors. Its rest length is the anchors' distance when built unless set.
class PhysicsJointSpring : public PhysicsJoint {
public:
    static PhysicsJointSpring* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                         const Vec2& anchr2, float stiffness, float damping);
    Vec2 getAnchr1() const { return _anchr1; }
    Vec2 getAnchr2() const { return _anchr2; }
    float getRestLength() const { return _restLength; }
    void setRestLength(float restLength);
    float getStiffness() const { return _stiffness; }
    void setStiffness(float stiffness);
    float getDamping() const { return _damping; }
    void setDamping(float damping);

protected:
    bool createConstraints() override;
    Vec2 _anchr1;
    Vec2 _anchr2;
    float _stiffness = 0.0f;
    float _damping = 0.0f;
    float _restLength = 0.0f;
    bool _restLengthSet = false;
};

// Lets anchr2 of b slide along the groove from grooveA to grooveB of a (a's axes).
class PhysicsJointGroove : public PhysicsJoint {
public:
    static PhysicsJointGroove* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                         const Vec2& grooveB, const Vec2& anchr2);
    Vec2 getGrooveA() const { return _grooveA; }
    Vec2 getGrooveB() const { return _grooveB; }
    Vec2 getAnchr2() const { return _anchr2; }

protected:
    bool createConstraints() override;
    Vec2 _grooveA;
    Vec2 _grooveB;
    Vec2 _anchr2;
};

// Welds two bodies at a point in scene space: when built it moves both bodies (and their nodes) to the
// point with rotation 0, then pins them and keeps their rotations equal.
class PhysicsJointFixed : public PhysicsJoint {
public:
    static PhysicsJointFixed* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr);

protected:
    bool createConstraints() override;
    Vec2 _anchr;
};

// Welds two bodies where they stand: a pin at the scene-space point plus a lock on the angle between
// them as it is when built. Neither body nor node is moved.
class PhysicsJointFixed2 : public PhysicsJoint {
public:
    static PhysicsJointFixed2* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr);

protected:
    bool createConstraints() override;
    Vec2 _anchr;
};

NS_CC_END
