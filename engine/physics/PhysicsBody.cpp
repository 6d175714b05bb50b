/*
 * Keeps a Chipmunk body in line with the mass, moment, shapes and switches held by its wrapper.
 * Setters for these store the value first and then push it down: through updateNativeMass, through
 * updateNativeType when the body must become dynamic, kinematic or static, or through
 * updateVelocityRule for gravity, damping and limits. Type changes and static reindexing go
 * through the world's runUnlocked, so the native body may lag behind the fields during a step.
 * Shapes can add to mass and moment as they come and take from them as they go.
 */
#include "physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <chipmunk/chipmunk_structs.h>

#include "physics/PhysicsHelper.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"

NS_CC_BEGIN

using namespace PhysicsHelper;

namespace {

// The native solver needs a positive mass and moment on every dynamic body.
constexpr cpFloat MIN_MASS = 1e-6;
constexpr cpFloat MIN_MOMENT = 1e-6;

// Gravity (unless switched off), damping and the velocity limits, then the native integration. The body
// is being integrated, so it is awake: the velocities are written without waking it (and what it touches)
// again, which the native setters would do. A body with none of these rules is integrated by the native
// function itself (see updateVelocityRule), which gives the same result without the detour.
void bodyVelocityFunc(cpBody* native, cpVect gravity, cpFloat damping, cpFloat dt) {
    auto* body = static_cast<PhysicsBody*>(cpBodyGetUserData(native));
    if (!body->isGravityEnabled()) gravity = cpvzero;
    cpBodyUpdateVelocity(native, gravity, damping, dt);
    if (body->getLinearDamping() <= 0.0f && body->getAngularDamping() <= 0.0f &&
        body->getVelocityLimit() >= PHYSICS_INFINITY && body->getAngularVelocityLimit() >= PHYSICS_INFINITY)
        return;

    cpVect v = cpBodyGetVelocity(native);
    cpFloat w = cpBodyGetAngularVelocity(native);
    // A step of 1/60 with damping 6 keeps 0.9 of the velocity. The clamp stops a large product of
    // step and damping from turning the motion round.
    if (body->getLinearDamping() > 0.0f)
        v = cpvmult(v, cpfclamp(1.0 - dt * body->getLinearDamping(), 0.0, 1.0));
    if (body->getAngularDamping() > 0.0f) w *= cpfclamp(1.0 - dt * body->getAngularDamping(), 0.0, 1.0);
    // The limits come after damping and integration, so the velocity left for this step respects
    // them.
    float limit = body->getVelocityLimit();
    if (limit < PHYSICS_INFINITY) v = cpvclamp(v, limit);
    float angularLimit = body->getAngularVelocityLimit();
    if (angularLimit < PHYSICS_INFINITY) w = cpfclamp(w, -angularLimit, angularLimit);
    native->v = v;
    native->w = w;
}

// Adds to a mass or moment the way shapes do: the first addition replaces the default, infinity sticks,
// and a total that is no longer positive falls back to the default. NaN: nothing changes.
float accumulated(float current, bool isDefault, float delta, float fallback, bool* becomesDefault) {
    const float unchanged = std::numeric_limits<float>::quiet_NaN();
    *becomesDefault = false;
    // NaN serves as the "leave it" answer because every ordinary number, infinity included, is a
    // possible result. Callers must test with isnan before using it.
    if (std::isnan(delta) || delta == 0.0f) return unchanged;
    if (delta == PHYSICS_INFINITY) return PHYSICS_INFINITY;
    if (delta == -PHYSICS_INFINITY || std::isinf(current)) return unchanged;
    // From the default, adding 5 gives 5 and not default + 5; adding 3 more gives 8. Taking 8 away
    // leaves 0, so the default returns and is flagged, ready to be replaced by the next addition.
    if (isDefault) return delta > 0.0f ? delta : unchanged;
    if (current + delta > 0.0f) return current + delta;
    *becomesDefault = true;
    return fallback;
}

// Passes a failed shape creation on as null, so the factories below need no check of their own.
template <class Shape> PhysicsBody* createWithShape(Shape* shape) {
    if (!shape) return nullptr;
    PhysicsBody* body = PhysicsBody::create();
    if (body) body->addShape(shape);
    return body;
}

} // namespace

PhysicsBody::PhysicsBody() = default;

PhysicsBody::~PhysicsBody() {
    // A body in a world is retained by it, so it only dies outside one.
    for (PhysicsShape* shape : _shapes) {
        // Others may still retain the shape, so both of its links to this body are cut before the
        // native body is freed.
        cpShapeSetBody(shape->getCPShape(), nullptr);
        shape->_body = nullptr;
    }
    // Null when init failed and create deletes the half-built object.
    if (_cpBody) cpBodyFree(_cpBody);
}

bool PhysicsBody::init() {
    _cpBody = cpBodyNew(PHYSICS_MASS_DEFAULT, PHYSICS_MOMENT_DEFAULT);
    if (!_cpBody) return false;
    // bodyVelocityFunc finds its wrapper through this pointer, so it has to be set before the body
    // is stepped.
    cpBodySetUserData(_cpBody, this);
    updateVelocityRule();
    return true;
}

void PhysicsBody::updateVelocityRule() {
    // Has to cover every setting that bodyVelocityFunc reads; a rule left out here would be
    // ignored whenever the others are at their defaults. Each setter of such a value calls this
    // method again.
    const bool plain = _gravityEnabled && _linearDamping <= 0.0f && _angularDamping <= 0.0f &&
                       _velocityLimit >= PHYSICS_INFINITY && _angularVelocityLimit >= PHYSICS_INFINITY;
    cpBodySetVelocityUpdateFunc(_cpBody, plain ? cpBodyUpdateVelocity : bodyVelocityFunc);
}

void PhysicsBody::setGravityEnable(bool enable) {
    _gravityEnabled = enable;
    updateVelocityRule();
}

PhysicsBody* PhysicsBody::create() {
    auto* body = new PhysicsBody();
    if (body->init()) {
        body->autorelease();
        return body;
    }
    delete body;
    return nullptr;
}

PhysicsBody* PhysicsBody::create(float mass) {
    PhysicsBody* body = create();
    // setMass ignores values that are not positive, so such a body is still created, with the
    // default mass.
    if (body) body->setMass(mass);
    return body;
}

PhysicsBody* PhysicsBody::create(float mass, float moment) {
    PhysicsBody* body = create(mass);
    if (body) body->setMoment(moment);
    return body;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    return createWithShape(PhysicsShapeCircle::create(radius, material, offset));
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    return createWithShape(PhysicsShapeBox::create(size, material, offset));
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                        const Vec2& offset) {
    return createWithShape(PhysicsShapePolygon::create(points, count, material, offset));
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float border) {
    PhysicsBody* body = createWithShape(PhysicsShapeEdgeSegment::create(a, b, material, border));
    // Edges belong to a static body; the mass taken over from the shape stays stored and would
    // count again after setDynamic(true).
    if (body) body->setDynamic(false);
    return body;
}

// ---------------------------------------------------------------- shapes

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape, bool addMassAndMoment) {
    // A shape taken off a body during a step stays on it natively until the step ends.
    if (!shape || shape->_body || cpShapeGetBody(shape->getCPShape())) return nullptr;
    _shapes.pushBack(shape);
    shape->_body = this;
    // The native shape needs its body before it enters the space further down.
    cpShapeSetBody(shape->getCPShape(), _cpBody);
    if (addMassAndMoment) {
        addMass(shape->getMass());
        addMoment(shape->getMoment());
    }
    // The area counts even when mass and moment are not added, so getDensity then spreads the
    // body's mass over this shape too.
    _area += shape->getArea();
    if (_world) _world->addShapeToSpace(shape);
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape, bool reduceMassAndMoment) {
    if (!shape || shape->_body != this) return;
    // Erasing the shape from the list may drop the last reference, yet it is still used
    // afterwards.
    shape->retain();
    // Not _world: a body removed during a step has no _world but can still sit in the native
    // space, and its shapes with it.
    PhysicsWorld* world = nativeWorld();
    if (world) world->removeShapeFromSpace(shape);
    if (reduceMassAndMoment) {
        // Should match the choice made in addShape, or the body loses mass it never gained. An
        // infinite total stays infinite, since accumulated does not subtract from infinity.
        addMass(-shape->getMass());
        addMoment(-shape->getMoment());
    }
    // Rounding in repeated sums could otherwise leave a slightly negative area.
    _area = std::max(0.0f, _area - shape->getArea());
    shape->_body = nullptr;
    _shapes.eraseObject(shape);
    // The native shape may still be waiting to leave the space; it is unhooked from the body there.
    if (!world || !world->isLocked()) cpShapeSetBody(shape->getCPShape(), nullptr);
    shape->release();
}

void PhysicsBody::removeAllShapes(bool reduceMassAndMoment) {
    // Ends because each shape in the list has this body as its _body, so removeShape always erases
    // it.
    while (!_shapes.empty())
        removeShape(_shapes.back(), reduceMassAndMoment);
    // Clears any rounding remainder of the subtractions.
    _area = 0.0f;
}

void PhysicsBody::onShapeMassChanged(float oldMass, float oldMoment, float newMass, float newMoment) {
    // Taking the old value off first lets a lone shape's new mass replace the default: 5 becomes 7
    // by way of 5 - 5, default, then 7.
    addMass(-oldMass);
    addMass(newMass);
    addMoment(-oldMoment);
    addMoment(newMoment);
}

// ---------------------------------------------------------------- mass and moment

bool PhysicsBody::hasFiniteMass() const {
    return !std::isinf(_mass);
}

void PhysicsBody::setMass(float mass) {
    if (!(mass > 0.0f)) return; // also refuses NaN
    // Going between finite and infinite mass switches a dynamic body between the dynamic and
    // kinematic native types; any other change only needs new numbers.
    bool wasFinite = hasFiniteMass();
    _mass = mass;
    _massDefault = false;
    if (wasFinite != hasFiniteMass())
        updateNativeType();
    else
        updateNativeMass();
}

void PhysicsBody::addMass(float mass) {
    bool toDefault = false;
    float value = accumulated(_mass, _massDefault, mass, PHYSICS_MASS_DEFAULT, &toDefault);
    if (std::isnan(value)) return;
    setMass(value);
    // Must follow setMass, which clears the flag on the assumption that the mass was given
    // explicitly.
    _massDefault = toDefault;
}

void PhysicsBody::setMoment(float moment) {
    if (!(moment > 0.0f)) return;
    // Infinity is accepted and, unlike an infinite mass, leaves the native type alone: the body
    // still moves but torques cannot turn it.
    _moment = moment;
    _momentDefault = false;
    updateNativeMass();
}

void PhysicsBody::addMoment(float moment) {
    bool toDefault = false;
    float value = accumulated(_moment, _momentDefault, moment, PHYSICS_MOMENT_DEFAULT, &toDefault);
    if (std::isnan(value)) return;
    setMoment(value);
    _momentDefault = toDefault;
}

float PhysicsBody::getDensity() const {
    // Mass 10 over area 5 gives 2. Without area the answer is 0 instead of a division by zero.
    return _area > 0.0f ? _mass / _area : 0.0f;
}

void PhysicsBody::updateNativeMass() {
    // An infinite mass waits for its change of native type (deferred during a step), which calls here again.
    if (cpBodyGetType(_cpBody) == CP_BODY_TYPE_DYNAMIC && hasFiniteMass()) {
        // Chipmunk does not accept a mass for static or kinematic bodies, hence the type check
        // above. The stored _mass stays as given; only the native value is raised to the minimum.
        cpBodySetMass(_cpBody, std::max<cpFloat>(_mass, MIN_MASS));
        // Switched-off rotation is expressed as an infinite moment. _moment itself is kept, so
        // switching rotation on again restores it.
        cpFloat moment =
            (_rotationEnabled && !std::isinf(_moment)) ? std::max<cpFloat>(_moment, MIN_MOMENT) : INFINITY;
        cpBodySetMoment(_cpBody, moment);
    }
    // Whether the joints are solvable depends on the native type as well.
    if (_world) {
        for (PhysicsJoint* joint : _joints)
            _world->refreshJoint(joint);
    }
}

PhysicsWorld* PhysicsBody::nativeWorld() const {
    if (_world) return _world;
    // During a step a removed body stays in its space until the step ends; the space's user data
    // then leads back to the world.
    cpSpace* space = cpBodyGetSpace(_cpBody);
    return space ? static_cast<PhysicsWorld*>(cpSpaceGetUserData(space)) : nullptr;
}

void PhysicsBody::updateNativeType() {
    PhysicsWorld* world = nativeWorld();
    if (!world) {
        // Outside a space nothing can be stepping, so the change is made at once.
        applyNativeType();
        return;
    }
    // Changing the native type moves the shapes between indexes: not while the world steps.
    retain();
    world->runUnlocked([this] {
        // The type is worked out when this runs, not when it was asked for, so several changes
        // within one step end in the latest state. The release comes last because it may destroy
        // the body.
        applyNativeType();
        release();
    });
}

void PhysicsBody::applyNativeType() {
    // Static wins over mass: a non-dynamic body is static even when its mass is infinite. Infinite
    // mass on a dynamic body means kinematic.
    cpBodyType type =
        !_dynamic ? CP_BODY_TYPE_STATIC : (hasFiniteMass() ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_KINEMATIC);
    if (cpBodyGetType(_cpBody) != type) {
        cpBodySetType(_cpBody, type);
        if (type != CP_BODY_TYPE_DYNAMIC) {
            // Velocity from the dynamic time must not carry over, since a kinematic body would
            // keep moving with it. Give an infinite-mass body its velocity after this change.
            cpBodySetVelocity(_cpBody, cpvzero);
            cpBodySetAngularVelocity(_cpBody, 0.0);
        }
    }
    // Runs even if the type stayed the same. Mass and moment set while the body was not dynamic
    // were only stored, and reach the native body here.
    updateNativeMass();
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (_dynamic == dynamic) return;
    _dynamic = dynamic;
    updateNativeType();
}

void PhysicsBody::setRotationEnable(bool enable) {
    if (_rotationEnabled == enable) return;
    _rotationEnabled = enable;
    updateNativeMass();
}

// ---------------------------------------------------------------- motion

void PhysicsBody::setVelocity(const Vec2& velocity) {
    // _dynamic is also true for a body of infinite mass, so a kinematic body can be moved by its
    // velocity; only static ones refuse. A non-finite value would spread through the solver.
    if (!_dynamic || !isFinite(velocity)) return;
    cpBodySetVelocity(_cpBody, toCp(velocity));
}

Vec2 PhysicsBody::getVelocity() const {
    return toVec2(cpBodyGetVelocity(_cpBody));
}

void PhysicsBody::setAngularVelocity(float velocity) {
    if (!_dynamic || !isFinite(velocity)) return;
    cpBodySetAngularVelocity(_cpBody, velocity);
}

float PhysicsBody::getAngularVelocity() const {
    return static_cast<float>(cpBodyGetAngularVelocity(_cpBody));
}

void PhysicsBody::setVelocityLimit(float limit) {
    // Zero is allowed and holds the body still; PHYSICS_INFINITY lifts the limit. Negative values
    // and NaN keep the old one.
    if (!(!std::isnan(limit) && limit >= 0.0f)) return;
    _velocityLimit = limit;
    updateVelocityRule();
}

void PhysicsBody::setAngularVelocityLimit(float limit) {
    if (!(!std::isnan(limit) && limit >= 0.0f)) return;
    _angularVelocityLimit = limit;
    updateVelocityRule();
}

void PhysicsBody::setLinearDamping(float damping) {
    // Zero switches damping off. Infinity is refused here, unlike in the limit setters.
    if (!(isFinite(damping) && damping >= 0.0f)) return;
    _linearDamping = damping;
    updateVelocityRule();
}

void PhysicsBody::setAngularDamping(float damping) {
    if (!(isFinite(damping) && damping >= 0.0f)) return;
    _angularDamping = damping;
    updateVelocityRule();
}

void PhysicsBody::applyForce(const Vec2& force, const Vec2& offset) {
    if (!_dynamic || !isFinite(force) || !isFinite(offset)) return;
    // Both force and offset are in body coordinates: with the native body turned a quarter
    // counter-clockwise, force (1, 0) pushes along the world's y axis.
    cpBodyApplyForceAtLocalPoint(_cpBody, toCp(force), toCp(offset));
}

void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
    if (!_dynamic || !isFinite(impulse) || !isFinite(offset)) return;
    // Changes the velocity at once, where a force acts through the next integration. An offset
    // from the centre of gravity also adds spin.
    cpBodyApplyImpulseAtLocalPoint(_cpBody, toCp(impulse), toCp(offset));
}

void PhysicsBody::applyTorque(float torque) {
    if (!_dynamic || !isFinite(torque)) return;
    // The native setter replaces the torque, so the present value is added to let several calls
    // sum up: 2 and then 3 give 5.
    cpBodySetTorque(_cpBody, cpBodyGetTorque(_cpBody) + torque);
}

void PhysicsBody::resetForces() {
    // Forces that are already zero stay so without waking the body.
    if (_cpBody->f.x != 0.0 || _cpBody->f.y != 0.0) cpBodySetForce(_cpBody, cpvzero);
    if (_cpBody->t != 0.0) cpBodySetTorque(_cpBody, 0.0);
}

void PhysicsBody::resetOverlapCorrection() {
    // Chipmunk keeps the velocities that push overlapping bodies apart separate from the real
    // ones, so clearing them drops the pending correction and leaves the motion unchanged.
    _cpBody->v_bias = cpvzero;
    _cpBody->w_bias = 0.0;
}

// ---------------------------------------------------------------- contact filter values

void PhysicsBody::setGroup(int group) {
    // Reaches only the shapes attached now; one added later keeps its own group. The bitmask
    // setters below work the same way.
    for (PhysicsShape* shape : _shapes)
        shape->setGroup(group);
}

int PhysicsBody::getGroup() const {
    // The first shape speaks for the body, even if shapes were given different values one by one.
    return _shapes.empty() ? 0 : _shapes.at(0)->getGroup();
}

void PhysicsBody::setCategoryBitmask(int bitmask) {
    for (PhysicsShape* shape : _shapes)
        shape->setCategoryBitmask(bitmask);
}

int PhysicsBody::getCategoryBitmask() const {
    // Without shapes, all bits set: every category.
    return _shapes.empty() ? ~0 : _shapes.at(0)->getCategoryBitmask();
}

void PhysicsBody::setCollisionBitmask(int bitmask) {
    for (PhysicsShape* shape : _shapes)
        shape->setCollisionBitmask(bitmask);
}

int PhysicsBody::getCollisionBitmask() const {
    return _shapes.empty() ? ~0 : _shapes.at(0)->getCollisionBitmask();
}

void PhysicsBody::setContactTestBitmask(int bitmask) {
    for (PhysicsShape* shape : _shapes)
        shape->setContactTestBitmask(bitmask);
}

int PhysicsBody::getContactTestBitmask() const {
    // Without shapes, no bits set, unlike the two masks above.
    return _shapes.empty() ? 0 : _shapes.at(0)->getContactTestBitmask();
}

// ---------------------------------------------------------------- pose

Vec2 PhysicsBody::getPosition() const {
    // The native position includes the offset, and setPosition adds it back, so callers only see
    // positions without it.
    return toVec2(cpBodyGetPosition(_cpBody)) - _positionOffset;
}

float PhysicsBody::getRotation() const {
    return toDegrees(cpBodyGetAngle(_cpBody));
}

void PhysicsBody::setPosition(const Vec2& position) {
    if (!isFinite(position)) return;
    cpBodySetPosition(_cpBody, toCp(position + _positionOffset));
    // Needed after every change of pose, or queries and collisions would find a static body's
    // shapes at the old place.
    reindexIfStatic();
}

void PhysicsBody::setRotation(float degrees) {
    if (!isFinite(degrees)) return;
    cpBodySetAngle(_cpBody, toCpAngle(degrees));
    reindexIfStatic();
}

void PhysicsBody::reindexIfStatic() {
    // Shapes of static bodies sit in an index that does not follow their body by itself.
    if (!_world || cpBodyGetType(_cpBody) != CP_BODY_TYPE_STATIC) return;
    retain();
    _world->runUnlocked([this] {
        // Checked again because the body may have left the world between the request and this
        // call.
        if (_world && cpBodyGetSpace(_cpBody)) cpSpaceReindexShapesForBody(_world->getCPSpace(), _cpBody);
        release();
    });
}

void PhysicsBody::setPositionOffset(const Vec2& offset) {
    if (!isFinite(offset)) return;
    // Read before the offset changes, then written back, so the reported position stays and the
    // native body moves. At (10, 0), a change of offset from zero to (3, 0) puts the native body
    // at (13, 0).
    Vec2 position = getPosition();
    _positionOffset = offset;
    setPosition(position);
}

Vec2 PhysicsBody::local2World(const Vec2& point) const {
    // Local (0, 0) is the native position, which is getPosition() plus the offset.
    return toVec2(cpBodyLocalToWorld(_cpBody, toCp(point)));
}

Vec2 PhysicsBody::world2Local(const Vec2& point) const {
    return toVec2(cpBodyWorldToLocal(_cpBody, toCp(point)));
}

void PhysicsBody::removeFromWorld() {
    if (_world) _world->removeBody(this);
}

void PhysicsBody::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Outside a world only the flag is stored.
    if (_world) _world->updateBodyEnabled(this);
}

NS_CC_END
