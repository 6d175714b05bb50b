#include "physics/PhysicsWorld.h"

#include <chipmunk/chipmunk_structs.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "2d/Node.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "physics/EventListenerPhysicsContact.h"
#include "physics/PhysicsHelper.h"

NS_CC_BEGIN

using namespace PhysicsHelper;

namespace {

// The packaged native library announces itself on standard output the first time a space is made.
// That output belongs to the program, so the first space is made with standard output muted.
cpSpace* newSpaceQuietly() {
    static bool announced = false;
    if (announced) return cpSpaceNew();
    announced = true;
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    bool muted = saved >= 0 && sink >= 0 && dup2(sink, STDOUT_FILENO) >= 0;
    cpSpace* space = cpSpaceNew();
    std::fflush(stdout);
    if (muted) dup2(saved, STDOUT_FILENO);
    if (saved >= 0) close(saved);
    if (sink >= 0) close(sink);
    return space;
}

PhysicsShape* shapeOf(const cpShape* shape) {
    return shape ? static_cast<PhysicsShape*>(cpShapeGetUserData(shape)) : nullptr;
}

bool canMove(cpBody* body) {
    return cpBodyGetType(body) == CP_BODY_TYPE_DYNAMIC;
}

bool canTurn(cpBody* body) {
    return canMove(body) && cpBodyGetMoment(body) < INFINITY;
}

} // namespace

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::construct(Scene* scene) {
    auto* world = new PhysicsWorld();
    if (world->init(scene)) return world;
    delete world;
    return nullptr;
}

bool PhysicsWorld::init(Scene* scene) {
    _scene = scene;
    _cpSpace = newSpaceQuietly();
    if (!_cpSpace) return false;
    cpSpaceSetUserData(_cpSpace, this);
    cpSpaceSetGravity(_cpSpace, toCp(_gravity));
    cpSpaceSetIterations(_cpSpace, _iterations);

    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_cpSpace);
    handler->userData = this;
    handler->beginFunc = [](cpArbiter* arb, cpSpace*, cpDataPointer world) -> cpBool {
        return static_cast<PhysicsWorld*>(world)->collisionBegin(arb) ? cpTrue : cpFalse;
    };
    handler->preSolveFunc = [](cpArbiter* arb, cpSpace*, cpDataPointer world) -> cpBool {
        return static_cast<PhysicsWorld*>(world)->collisionPreSolve(arb) ? cpTrue : cpFalse;
    };
    handler->postSolveFunc = [](cpArbiter* arb, cpSpace*, cpDataPointer world) {
        static_cast<PhysicsWorld*>(world)->collisionPostSolve(arb);
    };
    handler->separateFunc = [](cpArbiter* arb, cpSpace*, cpDataPointer world) {
        static_cast<PhysicsWorld*>(world)->collisionSeparate(arb);
    };
    return true;
}

PhysicsWorld::~PhysicsWorld() {
    _destroying = true;
    _locked = false;
    removeAllJoints(true);
    removeAllBodies();
    runDeferred();
    if (_cpSpace) cpSpaceFree(_cpSpace);
}

// ---------------------------------------------------------------- deferred work

void PhysicsWorld::runUnlocked(std::function<void()> task) {
    _deferred.push_back(std::move(task));
    runDeferred();
}

void PhysicsWorld::runDeferred() {
    // Tasks queued while one runs (or while the native space is locked) run after it, in order.
    if (_draining || isLocked()) return;
    _draining = true;
    size_t done = 0;
    while (done < _deferred.size() && !isLocked()) {
        std::function<void()> task = std::move(_deferred[done]);
        ++done;
        task();
    }
    _deferred.erase(_deferred.begin(), _deferred.begin() + static_cast<std::ptrdiff_t>(done));
    _draining = false;
}

bool PhysicsWorld::isLocked() const {
    return _locked || cpSpaceIsLocked(_cpSpace);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body || body->_world == this) return;
    if (body->_world) body->_world->removeBody(body);
    body->_world = this;
    _bodies.pushBack(body);
    moveBodyToNode(body);
    body->retain();
    runUnlocked([this, body] {
        doAddBody(body);
        body->release();
    });
}

void PhysicsWorld::doAddBody(PhysicsBody* body) {
    if (body->_world != this || !body->_enabled) return; // it left again before joining, or is disabled
    cpBody* native = body->_cpBody;
    if (!cpBodyGetSpace(native)) cpSpaceAddBody(_cpSpace, native);
    for (PhysicsShape* shape : body->_shapes) {
        if (!cpShapeGetSpace(shape->getCPShape())) cpSpaceAddShape(_cpSpace, shape->getCPShape());
    }
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->_world != this) return;
    body->retain();
    std::vector<PhysicsJoint*> joints = body->_joints;
    for (PhysicsJoint* joint : joints) {
        if (joint->_world == this) destroyJoint(joint, true);
    }
    body->_world = nullptr;
    body->_recordedValid = false;
    if (_locked) _leftDuringStep = true;
    _bodies.eraseObject(body);
    runUnlocked([this, body] {
        doRemoveBody(body);
        body->release();
    });
}

void PhysicsWorld::doRemoveBody(PhysicsBody* body) {
    if (body->_world == this) return; // it came back before leaving
    // Removing shapes ends their contacts, which runs the separate callbacks.
    for (PhysicsShape* shape : body->_shapes) {
        if (cpShapeGetSpace(shape->getCPShape()) == _cpSpace)
            cpSpaceRemoveShape(_cpSpace, shape->getCPShape());
    }
    if (cpBodyGetSpace(body->_cpBody) == _cpSpace) cpSpaceRemoveBody(_cpSpace, body->_cpBody);
}

void PhysicsWorld::updateBodyEnabled(PhysicsBody* body) {
    if (!body || body->_world != this) return;
    body->retain();
    runUnlocked([this, body] {
        if (body->_world == this) {
            if (body->_enabled) {
                doAddBody(body);
            } else {
                for (PhysicsShape* shape : body->_shapes) {
                    if (cpShapeGetSpace(shape->getCPShape()) == _cpSpace)
                        cpSpaceRemoveShape(_cpSpace, shape->getCPShape());
                }
                if (cpBodyGetSpace(body->_cpBody) == _cpSpace) cpSpaceRemoveBody(_cpSpace, body->_cpBody);
            }
        }
        body->release();
    });
    for (PhysicsJoint* joint : body->_joints)
        refreshJoint(joint);
}

void PhysicsWorld::removeAllBodies() {
    while (!_bodies.empty())
        removeBody(_bodies.back());
}

void PhysicsWorld::addShapeToSpace(PhysicsShape* shape) {
    shape->retain();
    runUnlocked([this, shape] {
        PhysicsBody* body = shape->getBody();
        cpShape* native = shape->getCPShape();
        if (body && body->_world == this && cpBodyGetSpace(body->_cpBody) == _cpSpace &&
            !cpShapeGetSpace(native))
            cpSpaceAddShape(_cpSpace, native);
        shape->release();
    });
}

void PhysicsWorld::removeShapeFromSpace(PhysicsShape* shape) {
    if (_locked) _leftDuringStep = true;
    // Until the native shape leaves, it points at its native body: the body that owns it must live.
    cpBody* nativeBody = cpShapeGetBody(shape->getCPShape());
    auto* owner = nativeBody ? static_cast<PhysicsBody*>(cpBodyGetUserData(nativeBody)) : nullptr;
    shape->retain();
    if (owner) owner->retain();
    runUnlocked([this, shape, owner] {
        cpShape* native = shape->getCPShape();
        if (cpShapeGetSpace(native) == _cpSpace) cpSpaceRemoveShape(_cpSpace, native);
        if (!shape->getBody()) cpShapeSetBody(native, nullptr);
        shape->release();
        if (owner) owner->release();
    });
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint || joint->_world == this || joint->_destroyed) return;
    if (joint->_world) joint->_world->removeJoint(joint, false);
    joint->retain();
    joint->_world = this;
    _joints.push_back(joint);
    joint->_bodyA->_joints.push_back(joint);
    joint->_bodyB->_joints.push_back(joint);
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint, bool destroy) {
    if (!joint || joint->_world != this) return;
    destroyJoint(joint, destroy);
}

void PhysicsWorld::removeAllJoints(bool destroy) {
    while (!_joints.empty())
        destroyJoint(_joints.back(), destroy);
}

void PhysicsWorld::destroyJoint(PhysicsJoint* joint, bool destroy) {
    auto unlist = [joint](std::vector<PhysicsJoint*>& list) {
        list.erase(std::remove(list.begin(), list.end(), joint), list.end());
    };
    unlist(_joints);
    unlist(joint->_bodyA->_joints);
    unlist(joint->_bodyB->_joints);
    joint->_world = nullptr;
    joint->_built = false;
    std::vector<PhysicsJoint::Native> natives;
    natives.swap(joint->_constraints);
    joint->retain(); // and so its bodies, which the native constraints point at
    runUnlocked([this, natives, joint] {
        for (const PhysicsJoint::Native& n : natives) {
            if (cpConstraintGetSpace(n.constraint) == _cpSpace)
                cpSpaceRemoveConstraint(_cpSpace, n.constraint);
            cpConstraintFree(n.constraint);
        }
        joint->release();
    });
    if (destroy) joint->_destroyed = true;
    // The world's hold ends with the frame: until then a holder that did not retain the joint can still read
    // it. Holding it longer would keep it, and its bodies with their shapes, for as long as the world lives:
    // the canvas's world outlives every scene that joined its bodies.
    joint->autorelease();
}

void PhysicsWorld::buildPendingJoints() {
    for (PhysicsJoint* joint : _joints) {
        if (joint->_built || joint->_bodyA->_world != this || joint->_bodyB->_world != this) continue;
        joint->_built = true;
        if (!joint->createConstraints()) {
            joint->freeConstraints();
            continue;
        }
        for (PhysicsJoint::Native& n : joint->_constraints) {
            cpConstraintSetCollideBodies(n.constraint, joint->_collisionEnable ? cpTrue : cpFalse);
            cpConstraintSetMaxForce(n.constraint, joint->_maxForce);
        }
        refreshJoint(joint);
    }
}

void PhysicsWorld::refreshJoint(PhysicsJoint* joint) {
    if (!joint->_built || joint->_world != this) return;
    joint->retain();
    runUnlocked([this, joint] {
        // A constraint between two bodies that cannot move (or turn) has no solution: it waits outside
        // the space until one of them can.
        if (joint->_world == this) {
            for (PhysicsJoint::Native& n : joint->_constraints) {
                cpBody* a = joint->_bodyA->_cpBody;
                cpBody* b = joint->_bodyB->_cpBody;
                bool solvable = n.rotational ? (canTurn(a) || canTurn(b)) : (canMove(a) || canMove(b));
                // A disabled body is out of the space: its constraints wait outside with it.
                solvable = solvable && joint->_bodyA->_enabled && joint->_bodyB->_enabled;
                if (solvable && !n.inSpace) cpSpaceAddConstraint(_cpSpace, n.constraint);
                if (!solvable && n.inSpace) cpSpaceRemoveConstraint(_cpSpace, n.constraint);
                n.inSpace = solvable;
            }
        }
        joint->release();
    });
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::setGravity(const Vec2& gravity) {
    if (!isFinite(gravity)) return;
    _gravity = gravity;
    cpSpaceSetGravity(_cpSpace, toCp(gravity));
}

void PhysicsWorld::setIterations(int iterations) {
    if (iterations <= 0) return;
    _iterations = iterations;
    cpSpaceSetIterations(_cpSpace, iterations);
}

void PhysicsWorld::update(float delta) {
    if (_autoStep) step(delta * _speed);
}

void PhysicsWorld::step(float delta) {
    if (isLocked()) return; // a callback asking for a step inside the step
    runDeferred();
    if (!(delta >= FLT_EPSILON)) return;
    syncBodiesFromNodes();
    buildPendingJoints();
    _preSolveHeard = isContactEventHeard([](const EventListenerPhysicsContact* l) { return bool(l->onContactPreSolve); });
    _postSolveHeard =
        isContactEventHeard([](const EventListenerPhysicsContact* l) { return bool(l->onContactPostSolve); });
    _leftDuringStep = false;
    _locked = true;
    cpSpaceStep(_cpSpace, delta);
    _locked = false;
    runDeferred();
    syncNodesFromBodies();
    for (PhysicsBody* body : _bodies) {
        const cpBody* native = body->_cpBody;
        if (native->f.x != 0.0 || native->f.y != 0.0 || native->t != 0.0) body->resetForces();
    }
}

// ---------------------------------------------------------------- queries

void PhysicsWorld::rayCast(const PhysicsRayCastCallbackFunc& func, const Vec2& start, const Vec2& end,
                           void* data) {
    if (!func || !isFinite(start) || !isFinite(end) || start == end) return;
    struct Hit {
        PhysicsShape* shape;
        cpVect point;
        cpVect normal;
        cpFloat alpha;
    };
    std::vector<Hit> hits;
    cpSpaceSegmentQuery(
        _cpSpace, toCp(start), toCp(end), 0.0, CP_SHAPE_FILTER_ALL,
        [](cpShape* shape, cpVect point, cpVect normal, cpFloat alpha, void* out) {
            if (PhysicsShape* s = shapeOf(shape))
                static_cast<std::vector<Hit>*>(out)->push_back({s, point, normal, alpha});
        },
        &hits);
    // Nearest first, so that the first body on the ray can shield the ones behind it.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.alpha < b.alpha; });
    for (const Hit& hit : hits)
        hit.shape->retain();
    for (const Hit& hit : hits) {
        // A callback may have taken a shape out of the world.
        PhysicsBody* body = hit.shape->getBody();
        if (!body || body->getWorld() != this) continue;
        PhysicsRayCastInfo info;
        info.shape = hit.shape;
        info.start = start;
        info.end = end;
        info.contact = toVec2(hit.point);
        info.normal = toVec2(hit.normal);
        info.fraction = static_cast<float>(hit.alpha);
        info.data = data;
        if (!func(*this, info, data)) break;
    }
    for (const Hit& hit : hits)
        hit.shape->release();
}

Vector<PhysicsShape*> PhysicsWorld::getShapes(const Vec2& point) const {
    Vector<PhysicsShape*> result;
    if (!isFinite(point)) return result;
    cpSpacePointQuery(
        _cpSpace, toCp(point), 0.0, CP_SHAPE_FILTER_ALL,
        [](cpShape* shape, cpVect, cpFloat distance, cpVect, void* out) {
            PhysicsShape* s = shapeOf(shape);
            if (s && distance <= 0.0) static_cast<Vector<PhysicsShape*>*>(out)->pushBack(s);
        },
        &result);
    return result;
}

// ---------------------------------------------------------------- contacts

bool PhysicsWorld::shapesNotify(const PhysicsShape* a, const PhysicsShape* b) {
    return (a->getCategoryBitmask() & b->getContactTestBitmask()) != 0 &&
           (b->getCategoryBitmask() & a->getContactTestBitmask()) != 0;
}

bool PhysicsWorld::shapesCollide(const PhysicsShape* a, const PhysicsShape* b) {
    if (a->getGroup() != 0 && a->getGroup() == b->getGroup()) return a->getGroup() > 0;
    return (a->getCategoryBitmask() & b->getCollisionBitmask()) != 0 &&
           (b->getCategoryBitmask() & a->getCollisionBitmask()) != 0;
}

void PhysicsWorld::dispatchContact(PhysicsContact& contact, PhysicsContactPreSolve* preSolve,
                                   const PhysicsContactPostSolve* postSolve) {
    if (_destroying) return;
    // Delivered like any event: listeners registered with a scene hear it while that scene runs.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return;
    contact._preSolve = preSolve;
    contact._postSolve = postSolve;
    contact._isStopped = false;
    dispatcher->dispatchEvent(&contact);
    contact._preSolve = nullptr;
    contact._postSolve = nullptr;
}

bool PhysicsWorld::collisionBegin(cpArbiter* arbiter) {
    CP_ARBITER_GET_SHAPES(arbiter, a, b);
    PhysicsShape* shapeA = shapeOf(a);
    PhysicsShape* shapeB = shapeOf(b);
    if (!shapeA || !shapeB) return true;
    auto* contact = new PhysicsContact(this, shapeA, shapeB);
    cpArbiterSetUserData(arbiter, contact);

    PhysicsBody* bodyA = shapeA->getBody();
    PhysicsBody* bodyB = shapeB->getBody();
    // Bodies that already left the world (their shapes wait for the step to end) meet nothing new.
    if (!bodyA || !bodyB || bodyA->_world != this || bodyB->_world != this) {
        contact->_notificationEnable = false;
        return false;
    }
    // A joint that keeps its bodies apart vetoes before anything else.
    for (PhysicsJoint* joint : bodyA->_joints) {
        if (!joint->_collisionEnable && (joint->_bodyA == bodyB || joint->_bodyB == bodyB)) {
            contact->_notificationEnable = false;
            return false;
        }
    }
    contact->_notificationEnable = shapesNotify(shapeA, shapeB);
    bool collide = shapesCollide(shapeA, shapeB);
    if (contact->_notificationEnable) {
        cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
        PhysicsContactData& data = contact->_contactData;
        data.count = std::min(set.count, PhysicsContactData::POINT_MAX);
        for (int i = 0; i < data.count; ++i)
            data.points[i] = toVec2(set.points[i].pointA);
        data.normal = toVec2(set.normal);
        contact->_eventCode = PhysicsContact::EventCode::BEGIN;
        contact->_result = true;
        dispatchContact(*contact, nullptr, nullptr);
        collide = collide && contact->_result;
    }
    return collide;
}

bool PhysicsWorld::collisionPreSolve(cpArbiter* arbiter) {
    // Nothing to ask and nobody gone: the pair is solved as it is.
    if (!_preSolveHeard && !_leftDuringStep) return true;
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
    if (!contact) return true;
    PhysicsBody* bodyA = contact->_shapeA->getBody();
    PhysicsBody* bodyB = contact->_shapeB->getBody();
    if (!bodyA || !bodyB || bodyA->_world != this || bodyB->_world != this) return false;
    if (!contact->_notificationEnable) return true;
    contact->_eventCode = PhysicsContact::EventCode::PRESOLVE;
    contact->_result = true;
    PhysicsContactPreSolve solve(arbiter);
    dispatchContact(*contact, &solve, nullptr);
    return contact->_result;
}

bool PhysicsWorld::isContactEventHeard(bool (*handles)(const EventListenerPhysicsContact*)) const {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return false;
    return dispatcher->hasEventListener(PhysicsContact::EVENT_NAME, [handles](EventListener* listener) {
        auto* contacts = dynamic_cast<EventListenerPhysicsContact*>(listener);
        return !contacts || handles(contacts);
    });
}

void PhysicsWorld::collisionPostSolve(cpArbiter* arbiter) {
    if (!_postSolveHeard) return;
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
    if (!contact || !contact->_notificationEnable) return;
    contact->_eventCode = PhysicsContact::EventCode::POSTSOLVE;
    PhysicsContactPostSolve solve(arbiter);
    dispatchContact(*contact, nullptr, &solve);
}

void PhysicsWorld::collisionSeparate(cpArbiter* arbiter) {
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arbiter));
    if (!contact) return;
    cpArbiterSetUserData(arbiter, nullptr);
    if (contact->_notificationEnable) {
        contact->_eventCode = PhysicsContact::EventCode::SEPARATE;
        dispatchContact(*contact, nullptr, nullptr);
    }
    contact->release();
}

// ---------------------------------------------------------------- nodes

namespace {

struct ScenePose {
    Vec2 position;
    float rotation;
};

float sceneRotationOf(const Node* node) {
    float rotation = 0.0f;
    for (const Node* n = node; n; n = n->getParent())
        rotation += n->getRotation();
    return rotation;
}

// Where the node stands in scene space. The same node state always gives the same bits, so a pose
// recorded after a write-back tells whether anyone moved the node (or an ancestor) since.
ScenePose scenePoseOf(const Node* node) {
    const Node* parent = node->getParent();
    Vec2 position = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return {position, sceneRotationOf(node)};
}

// The space of one parent, kept while a pass over the bodies meets its children one after another: the
// same products as scenePoseOf and the node's conversions, with the parent's transform (and its inverse)
// made once per parent instead of once per child. A pass only moves the children, never the parent in use.
class ParentSpace {
public:
    void use(const Node* parent) {
        if (_valid && parent == _parent) return;
        _valid = true;
        _parent = parent;
        _hasInverse = false;
        _rotation = sceneRotationOf(parent);
        _unrotated = true;
        for (const Node* n = parent; n && _unrotated; n = n->getParent())
            _unrotated = n->getRotation() == 0.0f;
        if (parent) _toWorld = parent->getNodeToWorldTransform();
    }
    // The rotation is summed from the node up, as scenePoseOf sums it, so that it gives the same bits; under
    // unrotated ancestors that sum is 0 + the node's own rotation (adding a zero changes nothing further).
    ScenePose poseOf(const Node* node) const {
        return {toWorld(node->getPosition()), _unrotated ? 0.0f + node->getRotation() : sceneRotationOf(node)};
    }
    Vec2 toWorld(const Vec2& point) const { return _parent ? transformed(_toWorld, point) : point; }
    Vec2 toNode(const Vec2& point) {
        if (!_parent) return point;
        if (!_hasInverse) {
            _toNode = _toWorld.getInversed();
            _hasInverse = true;
        }
        return transformed(_toNode, point);
    }
    float rotation() const { return _rotation; }

private:
    // The matrix's transformPoint of (x, y, 0) for x and y alone, term for term in the same order, so that
    // it gives the same bits without working out z.
    static Vec2 transformed(const Mat4& t, const Vec2& p) {
        const float* m = t.m;
        return Vec2(p.x * m[0] + p.y * m[4] + 0.0f * m[8] + 1.0f * m[12],
                    p.x * m[1] + p.y * m[5] + 0.0f * m[9] + 1.0f * m[13]);
    }

    bool _valid = false;
    const Node* _parent = nullptr;
    Mat4 _toWorld;
    Mat4 _toNode;
    bool _hasInverse = false;
    float _rotation = 0.0f;
    bool _unrotated = true;
};

} // namespace

void PhysicsWorld::moveBodyToNode(PhysicsBody* body) {
    if (!body->_node) return;
    ScenePose pose = scenePoseOf(body->_node);
    if (!isFinite(pose.position) || !isFinite(pose.rotation)) return;
    body->setPosition(pose.position);
    body->setRotation(pose.rotation);
    body->recordNodePose(pose.position, pose.rotation);
}

void PhysicsWorld::moveNodeToBody(PhysicsBody* body) {
    Node* node = body->_node;
    if (!node) return;
    Vec2 position = body->getPosition();
    Node* parent = node->getParent();
    node->setPosition(parent ? parent->convertToNodeSpace(position) : position);
    node->setRotation(body->getRotation() - sceneRotationOf(parent));
    ScenePose pose = scenePoseOf(node);
    body->recordNodePose(pose.position, pose.rotation);
}

void PhysicsWorld::syncBodiesFromNodes() {
    ParentSpace space;
    for (PhysicsBody* body : _bodies) {
        Node* node = body->_node;
        if (!node) continue;
        space.use(node->getParent());
        ScenePose pose = space.poseOf(node);
        if (body->_recordedValid && pose.position == body->_recordedPosition &&
            pose.rotation == body->_recordedRotation)
            continue;
        if (!isFinite(pose.position) || !isFinite(pose.rotation)) continue;
        body->setPosition(pose.position);
        body->setRotation(pose.rotation);
        body->recordNodePose(pose.position, pose.rotation);
    }
}

void PhysicsWorld::syncNodesFromBodies() {
    ParentSpace space;
    for (PhysicsBody* body : _bodies) {
        Node* node = body->_node;
        if (!node || !body->isDynamic()) continue;
        space.use(node->getParent());
        // The body's getPosition() and getRotation(), read from the native body here in the loop.
        const cpBody* native = body->_cpBody;
        node->setPosition(space.toNode(toVec2(native->p) - body->_positionOffset));
        node->setRotation(toDegrees(native->a) - space.rotation());
        ScenePose pose = space.poseOf(node);
        body->recordNodePose(pose.position, pose.rotation);
    }
}

NS_CC_END
