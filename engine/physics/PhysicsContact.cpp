/*
 * Gives contact callbacks access to the solver's values for one touching pair. The pre-solve and
 * post-solve objects keep no values of their own: each call goes straight to the Chipmunk arbiter
 * they wrap, so they are of use only during the callback.
 */
#include "physics/PhysicsContact.h"

#include "physics/PhysicsHelper.h"

NS_CC_BEGIN

using namespace PhysicsHelper;

const char* const PhysicsContact::EVENT_NAME = "PhysicsContactEvent";

// The world and both shapes are kept as plain pointers and are not retained here.
PhysicsContact::PhysicsContact(PhysicsWorld* world, PhysicsShape* a, PhysicsShape* b)
    : EventCustom(EVENT_NAME), _world(world), _shapeA(a), _shapeB(b) {}

float PhysicsContactPreSolve::getRestitution() const {
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}

float PhysicsContactPreSolve::getFriction() const {
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}

Vec2 PhysicsContactPreSolve::getSurfaceVelocity() const {
    return toVec2(cpArbiterGetSurfaceVelocity(_arbiter));
}

void PhysicsContactPreSolve::setRestitution(float restitution) {
    // A NaN or infinite value is dropped and the arbiter keeps what it had.
    if (isFinite(restitution)) cpArbiterSetRestitution(_arbiter, restitution);
}

void PhysicsContactPreSolve::setFriction(float friction) {
    if (isFinite(friction)) cpArbiterSetFriction(_arbiter, friction);
}

void PhysicsContactPreSolve::setSurfaceVelocity(const Vec2& velocity) {
    if (isFinite(velocity)) cpArbiterSetSurfaceVelocity(_arbiter, toCp(velocity));
}

void PhysicsContactPreSolve::ignore() {
    cpArbiterIgnore(_arbiter);
}

float PhysicsContactPostSolve::getRestitution() const {
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}

float PhysicsContactPostSolve::getFriction() const {
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}

Vec2 PhysicsContactPostSolve::getSurfaceVelocity() const {
    return toVec2(cpArbiterGetSurfaceVelocity(_arbiter));
}

NS_CC_END
