/*
 * Builds the joints between two bodies in two phases. The construct functions check and store the
 * parameters and retain both bodies; createConstraints later turns them into Chipmunk constraints,
 * using the poses the bodies have at that moment. Setters store the new value and also pass it to
 * constraints that already exist, so they work before and after the build. The constraints belong
 * to the joint and must be out of their space before they are freed.
 */
#include "physics/PhysicsJoint.h"

#include <limits>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsHelper.h"
#include "physics/PhysicsWorld.h"

NS_CC_BEGIN

using namespace PhysicsHelper;

namespace {

// A good joint is handed to the autorelease pool, so a caller that keeps it must retain it. A
// refused one is deleted directly, as nothing else holds it yet, and the caller gets null.
template <class T> T* finishConstruct(T* joint, bool ok) {
    if (ok) {
        joint->autorelease();
        return joint;
    }
    delete joint;
    return nullptr;
}

cpBody* nativeOf(PhysicsBody* body) {
    return body->getCPBody();
}

// Measures in world space, as each anchor is given in its own body's axes. With unrotated bodies
// at (0,0) and (100,0) and anchors (10,0) and (-10,0), the world points are (10,0) and (90,0), so
// the result is 80.
cpFloat anchorDistance(PhysicsBody* a, const Vec2& anchr1, PhysicsBody* b, const Vec2& anchr2) {
    return cpvdist(cpBodyLocalToWorld(nativeOf(a), toCp(anchr1)),
                   cpBodyLocalToWorld(nativeOf(b), toCp(anchr2)));
}

bool allFinite(std::initializer_list<Vec2> points) {
    for (const Vec2& p : points) {
        if (!isFinite(p)) return false;
    }
    return true;
}

} // namespace

PhysicsJoint::~PhysicsJoint() {
    // Constraints point at the native bodies, so they go first, while both bodies are still
    // retained.
    freeConstraints();
    CC_SAFE_RELEASE(_bodyA);
    CC_SAFE_RELEASE(_bodyB);
}

bool PhysicsJoint::init(PhysicsBody* a, PhysicsBody* b) {
    _maxForce = std::numeric_limits<float>::infinity();
    // Refusing before the pointers are stored leaves both bodies null, so the destructor of a
    // refused joint releases nothing it did not retain.
    if (!a || !b || a == b) return false;
    _bodyA = a;
    _bodyB = b;
    _bodyA->retain();
    _bodyB->retain();
    return true;
}

void PhysicsJoint::addConstraint(cpConstraint* constraint, bool rotational) {
    // A null constraint is left out, which is how createConstraints notices a failed creation: the
    // list comes out too short.
    if (constraint) _constraints.push_back({constraint, rotational, false});
}

void PhysicsJoint::freeConstraints() {
    // Only called for constraints that are in no space.
    for (const Native& n : _constraints)
        cpConstraintFree(n.constraint);
    _constraints.clear();
}

void PhysicsJoint::setCollisionEnable(bool enable) {
    _collisionEnable = enable;
    // Chipmunk stops the pair from colliding if even one constraint between them forbids it, so
    // the setting has to reach every constraint of the joint.
    for (const Native& n : _constraints)
        cpConstraintSetCollideBodies(n.constraint, enable ? cpTrue : cpFalse);
}

void PhysicsJoint::setMaxForce(float force) {
    // NaN needs its own test because it compares false with 0. Infinity passes and means no cap.
    if (std::isnan(force) || force < 0.0f) return;
    _maxForce = force;
    for (const Native& n : _constraints)
        cpConstraintSetMaxForce(n.constraint, force);
}

void PhysicsJoint::removeFromWorld() {
    if (_world) _world->removeJoint(this, true);
}

// ---------------------------------------------------------------- pin

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot) {
    auto* joint = new PhysicsJointPin();
    joint->_pivot = pivot;
    return finishConstruct(joint, allFinite({pivot}) && joint->init(a, b));
}

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                            const Vec2& anchr2) {
    auto* joint = new PhysicsJointPin();
    joint->_useSpecificAnchr = true;
    joint->_anchr1 = anchr1;
    joint->_anchr2 = anchr2;
    return finishConstruct(joint, allFinite({anchr1, anchr2}) && joint->init(a, b));
}

bool PhysicsJointPin::createConstraints() {
    // The two calls read their points differently: New2 takes one anchor in each body's axes and
    // the solver pulls them together, while New takes a single world point and derives both
    // anchors from the current poses.
    if (_useSpecificAnchr)
        addConstraint(cpPivotJointNew2(nativeOf(_bodyA), nativeOf(_bodyB), toCp(_anchr1), toCp(_anchr2)));
    else
        addConstraint(cpPivotJointNew(nativeOf(_bodyA), nativeOf(_bodyB), toCp(_pivot)));
    return !_constraints.empty();
}

// ---------------------------------------------------------------- limit

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                const Vec2& anchr2, float min, float max) {
    auto* joint = new PhysicsJointLimit();
    joint->_anchr1 = anchr1;
    joint->_anchr2 = anchr2;
    joint->_min = min;
    joint->_max = max;
    bool ok = allFinite({anchr1, anchr2}) && isFinite(min) && isFinite(max) && min <= max;
    return finishConstruct(joint, ok && joint->init(a, b));
}

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                const Vec2& anchr2) {
    // The zeros only satisfy the range check; the flag makes createConstraints replace them with
    // measured values.
    PhysicsJointLimit* joint = construct(a, b, anchr1, anchr2, 0.0f, 0.0f);
    if (joint) joint->_fromDistance = true;
    return joint;
}

void PhysicsJointLimit::setMin(float min) {
    if (!isFinite(min)) return;
    _min = min;
    // An explicit bound ends the measuring, so a later build takes the stored bounds as they are.
    _fromDistance = false;
    if (!_constraints.empty()) cpSlideJointSetMin(_constraints[0].constraint, min);
}

void PhysicsJointLimit::setMax(float max) {
    if (!isFinite(max)) return;
    _max = max;
    _fromDistance = false;
    if (!_constraints.empty()) cpSlideJointSetMax(_constraints[0].constraint, max);
}

bool PhysicsJointLimit::createConstraints() {
    if (_fromDistance) {
        // Only the upper bound is measured. Anchors 80 apart at build time give the range 0 to 80,
        // so they may come closer but not move further apart.
        _min = 0.0f;
        _max = static_cast<float>(anchorDistance(_bodyA, _anchr1, _bodyB, _anchr2));
    }
    addConstraint(
        cpSlideJointNew(nativeOf(_bodyA), nativeOf(_bodyB), toCp(_anchr1), toCp(_anchr2), _min, _max));
    return !_constraints.empty();
}

// ---------------------------------------------------------------- spring

PhysicsJointSpring* PhysicsJointSpring::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                  const Vec2& anchr2, float stiffness, float damping) {
    auto* joint = new PhysicsJointSpring();
    joint->_anchr1 = anchr1;
    joint->_anchr2 = anchr2;
    joint->_stiffness = stiffness;
    joint->_damping = damping;
    bool ok = allFinite({anchr1, anchr2}) && isFinite(stiffness) && isFinite(damping);
    return finishConstruct(joint, ok && joint->init(a, b));
}

void PhysicsJointSpring::setRestLength(float restLength) {
    if (!isFinite(restLength)) return;
    _restLength = restLength;
    // A separate flag is needed because 0 is a valid rest length and cannot stand for "not set".
    _restLengthSet = true;
    if (!_constraints.empty()) cpDampedSpringSetRestLength(_constraints[0].constraint, restLength);
}

void PhysicsJointSpring::setStiffness(float stiffness) {
    if (!isFinite(stiffness)) return;
    _stiffness = stiffness;
    if (!_constraints.empty()) cpDampedSpringSetStiffness(_constraints[0].constraint, stiffness);
}

void PhysicsJointSpring::setDamping(float damping) {
    if (!isFinite(damping)) return;
    _damping = damping;
    if (!_constraints.empty()) cpDampedSpringSetDamping(_constraints[0].constraint, damping);
}

bool PhysicsJointSpring::createConstraints() {
    // The measured length is stored too, so getRestLength reports it once the joint is built.
    if (!_restLengthSet) _restLength = static_cast<float>(anchorDistance(_bodyA, _anchr1, _bodyB, _anchr2));
    addConstraint(cpDampedSpringNew(nativeOf(_bodyA), nativeOf(_bodyB), toCp(_anchr1), toCp(_anchr2),
                                    _restLength, _stiffness, _damping));
    return !_constraints.empty();
}

// ---------------------------------------------------------------- groove

PhysicsJointGroove* PhysicsJointGroove::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                                  const Vec2& grooveB, const Vec2& anchr2) {
    auto* joint = new PhysicsJointGroove();
    joint->_grooveA = grooveA;
    joint->_grooveB = grooveB;
    joint->_anchr2 = anchr2;
    return finishConstruct(joint, allFinite({grooveA, grooveB, anchr2}) && joint->init(a, b));
}

bool PhysicsJointGroove::createConstraints() {
    addConstraint(
        cpGrooveJointNew(nativeOf(_bodyA), nativeOf(_bodyB), toCp(_grooveA), toCp(_grooveB), toCp(_anchr2)));
    return !_constraints.empty();
}

// ---------------------------------------------------------------- fixed

PhysicsJointFixed* PhysicsJointFixed::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr) {
    auto* joint = new PhysicsJointFixed();
    joint->_anchr = anchr;
    return finishConstruct(joint, allFinite({anchr}) && joint->init(a, b));
}

bool PhysicsJointFixed::createConstraints() {
    for (PhysicsBody* body : {_bodyA, _bodyB}) {
        // Both bodies must be in place before the constraints are made, as the pivot derives its
        // anchors from the current poses. With both at the same point, each anchor is the body's
        // own origin.
        body->setPosition(_anchr);
        body->setRotation(0.0f);
        // Brings the node along, since a node pose that differs before a step counts as a move and
        // teleports the body.
        if (_world) _world->moveNodeToBody(body);
    }
    addConstraint(cpPivotJointNew(nativeOf(_bodyA), nativeOf(_bodyB), toCp(_anchr)));
    // Phase 0 and ratio 1 keep the two angles equal.
    addConstraint(cpGearJointNew(nativeOf(_bodyA), nativeOf(_bodyB), 0.0, 1.0), true);
    // Both parts are needed: the pivot alone would let the bodies turn against each other. The
    // count relies on the list being empty at the start.
    return _constraints.size() == 2;
}

PhysicsJointFixed2* PhysicsJointFixed2::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr) {
    auto* joint = new PhysicsJointFixed2();
    joint->_anchr = anchr;
    return finishConstruct(joint, allFinite({anchr}) && joint->init(a, b));
}

// With a at 0.5 radians and b at 2.0, the gear's phase is 1.5, so when a turns to 1.0, b is driven
// to 2.5.
bool PhysicsJointFixed2::createConstraints() {
    cpBody* a = nativeOf(_bodyA);
    cpBody* b = nativeOf(_bodyB);
    addConstraint(cpPivotJointNew(a, b, toCp(_anchr)));
    // The gear keeps angle(b) - angle(a) at what it is now.
    addConstraint(cpGearJointNew(a, b, cpBodyGetAngle(b) - cpBodyGetAngle(a), 1.0), true);
    return _constraints.size() == 2;
}

NS_CC_END
