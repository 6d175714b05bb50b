// A touching pair of shapes as the contact callbacks see it.
#pragma once

#include "base/EventCustom.h"
#include "math/Vec2.h"

struct cpArbiter;

NS_CC_BEGIN

class PhysicsShape;
class PhysicsWorld;

struct PhysicsContactData {
    static constexpr int POINT_MAX = 4;
    Vec2 points[POINT_MAX];
    int count = 0;
    // Unit normal of the contact, pointing from shape A towards shape B.
    Vec2 normal;
};

class PhysicsContactPreSolve;
class PhysicsContactPostSolve;

// One contact lives from the first touch of its two shapes to their separation. It reaches the
// listeners as a custom event of this name.
class PhysicsContact : public EventCustom {
public:
    static const char* const EVENT_NAME;
    enum class EventCode { NONE, BEGIN, PRESOLVE, POSTSOLVE, SEPARATE };

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    // Points and normal of the first touch.
    const PhysicsContactData* getContactData() const { return &_contactData; }
    EventCode getEventCode() const { return _eventCode; }
    PhysicsWorld* getWorld() const { return _world; }
    void* getData() const { return _data; }
    void setData(void* data) { _data = data; }

    // Whether the pair's masks ask for callbacks at all.
    bool isNotificationEnabled() const { return _notificationEnable; }
    // Result of the callbacks of the current event: a begin or pre-solve callback that returns false
    // makes the pair pass through each other.
    bool getResult() const { return _result; }
    void setResult(bool result) { _result = result; }

    PhysicsContact(PhysicsWorld* world, PhysicsShape* a, PhysicsShape* b);

    // The solver data of the pre-solve or post-solve event being delivered (null otherwise).
    PhysicsContactPreSolve* getPreSolve() const { return _preSolve; }
    const PhysicsContactPostSolve* getPostSolve() const { return _postSolve; }

private:
    PhysicsWorld* _world;
    PhysicsShape* _shapeA;
    PhysicsShape* _shapeB;
    PhysicsContactData _contactData;
    EventCode _eventCode = EventCode::NONE;
    void* _data = nullptr;
    bool _notificationEnable = true;
    bool _result = true;
    PhysicsContactPreSolve* _preSolve = nullptr;
    const PhysicsContactPostSolve* _postSolve = nullptr;

    friend class PhysicsWorld;
};

// Lets a pre-solve callback change how the pair bounces in this step.
class PhysicsContactPreSolve {
public:
    explicit PhysicsContactPreSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}
    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;
    void setRestitution(float restitution);
    void setFriction(float friction);
    void setSurfaceVelocity(const Vec2& velocity);
    // The pair passes through each other until it separates.
    void ignore();

private:
    cpArbiter* _arbiter;
};

class PhysicsContactPostSolve {
public:
    explicit PhysicsContactPostSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}
    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;

private:
    cpArbiter* _arbiter;
};

NS_CC_END
