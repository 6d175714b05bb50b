// World step time per frame: N dynamic boxes falling onto and piling up on static ground, through the
// engine's physics world and, as the baseline, the same scene made directly with the native library.
// Both run the same fixed number of frames so that they simulate the same span of the pile's life.
// Then the sample's stage 2 (its disks, pinned post, rope bridge and crate, and disks added up to 100
// moving bodies) stepped as the scene steps it (the game manager's step: alive test, the world's step with
// the game's contact rules, air resistance), against a copy of the same native space, bodies, shapes and
// joints stepped by the native library alone with the same rules written directly against it: the same
// filters, layers, iterations, velocity rules, contact rules and air resistance. The copy must solve
// exactly the contacts the scene solves, step for step; the bench fails otherwise.
#include <benchmark/benchmark.h>

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "SampleCopy.h"
#include "2d/Scene.h"
#include "app/GameManager.h"
#include "base/EventDispatcher.h"
#include "collision/OneWayEdge.h"
#include "collision/PhysicsBase.h"
#include "collision/PhysicsRopeParts.h"
#include "object/Object.h"
#include "object/ObjectTemplateMove.h"
#include "physics/PhysicsShape.h"
#include "scene/Scene.h"
#include "scene/Slope.h"
#include "physics/EventListenerPhysicsContact.h"
#include "physics/PhysicsWorld.h"
#include "support/PlayHarness.h"

using namespace cocos2d;

namespace {

constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kBox = 10.0f;
constexpr int kColumns = 50;

Vec2 boxPosition(int i) {
    return Vec2(-300.0f + (i % kColumns) * 12.0f + (i / kColumns % 2) * 3.0f, 20.0f + (i / kColumns) * 12.0f);
}

void BM_EngineWorld(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<PhysicsWorld> world(PhysicsWorld::construct(nullptr));
    world->setGravity(Vec2(0, -98));
    world->setIterations(30);
    world->setAutoStep(false);
    world->addBody(
        PhysicsBody::createEdgeSegment(Vec2(-400, 0), Vec2(400, 0), PhysicsMaterial(0.1f, 0.0f, 0.5f)));
    for (int i = 0; i < n; ++i) {
        PhysicsBody* body = PhysicsBody::createBox(Size(kBox, kBox), PhysicsMaterial(1.0f, 0.0f, 0.5f));
        body->setPosition(boxPosition(i));
        body->setContactTestBitmask(0x7fffffff);
        world->addBody(body);
    }
    for (auto _ : state)
        world->step(kDt);
}

// The same scene with every body on a node of a layer: the pose exchange with the nodes included.
void BM_EngineSceneWithNodes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Scene* scene = Scene::createWithPhysics();
    scene->retain();
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->setGravity(Vec2(0, -98));
    world->setIterations(30);
    world->setAutoStep(false);
    Node* layer = Node::create();
    scene->addChild(layer);
    Node* ground = Node::create();
    ground->setPhysicsBody(
        PhysicsBody::createEdgeSegment(Vec2(-400, 0), Vec2(400, 0), PhysicsMaterial(0.1f, 0.0f, 0.5f)));
    layer->addChild(ground);
    for (int i = 0; i < n; ++i) {
        PhysicsBody* body = PhysicsBody::createBox(Size(kBox, kBox), PhysicsMaterial(1.0f, 0.0f, 0.5f));
        body->setContactTestBitmask(0x7fffffff);
        Node* node = Node::create();
        node->setPosition(boxPosition(i));
        node->setPhysicsBody(body);
        layer->addChild(node);
    }
    scene->onEnter();
    for (auto _ : state)
        world->step(kDt);
    scene->onExit();
    scene->release();
}

// The same scene with the game's contact rules listening, as the canvas installs them (begin and separate;
// its pre-solve would change nothing): the boxes are disk parts' bodies (group 2, layer 1) and the ground a
// tile's top edge (group -2).
void BM_EngineSceneWithGameContacts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GameManager* manager = GameManager::getInstance();
    Scene* scene = Scene::createWithPhysics();
    scene->retain();
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->setGravity(Vec2(0, -98));
    world->setIterations(30);
    world->setAutoStep(false);
    auto* contacts = EventListenerPhysicsContact::create();
    contacts->onContactBegin = [manager](PhysicsContact& contact) { return manager->onContactBeginCallback(contact); };
    contacts->onContactSeparate = [manager](PhysicsContact& contact) { manager->onContactSeparateCallback(contact); };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(contacts, scene);
    Node* layer = Node::create();
    scene->addChild(layer);
    Node* ground = Node::create();
    PhysicsBody* edge =
        PhysicsBody::createEdgeSegment(Vec2(-400, 0), Vec2(400, 0), PhysicsMaterial(0.1f, 0.0f, 0.5f));
    edge->setGroup(rimo::kPhysicsGroupTileWall);
    edge->setContactTestBitmask(rimo::kPhysicsContactTestAll);
    edge->setCategoryBitmask(1);
    edge->setCollisionBitmask(1);
    ground->setPhysicsBody(edge);
    layer->addChild(ground);
    for (int i = 0; i < n; ++i) {
        PhysicsBody* body = PhysicsBody::createBox(Size(kBox, kBox), PhysicsMaterial(1.0f, 0.0f, 0.5f));
        rimo::PhysicsBase::setBodyKind(body, rimo::kPhysicsGroupPart, 1, nullptr);
        Node* node = Node::create();
        node->setPosition(boxPosition(i));
        node->setPhysicsBody(body);
        layer->addChild(node);
    }
    scene->onEnter();
    for (auto _ : state)
        world->step(kDt);
    scene->onExit();
    scene->release();
}

void BM_NativeSpace(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpv(0, -98));
    cpSpaceSetIterations(space, 30);
    std::vector<cpShape*> shapes;
    std::vector<cpBody*> bodies;
    cpShape* ground = cpSegmentShapeNew(cpSpaceGetStaticBody(space), cpv(-400, 0), cpv(400, 0), 1.0);
    cpShapeSetFriction(ground, 0.5);
    shapes.push_back(cpSpaceAddShape(space, ground));
    const cpFloat mass = kBox * kBox;
    for (int i = 0; i < n; ++i) {
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(mass, cpMomentForBox(mass, kBox, kBox)));
        Vec2 p = boxPosition(i);
        cpBodySetPosition(body, cpv(p.x, p.y));
        cpShape* shape = cpSpaceAddShape(space, cpBoxShapeNew(body, kBox, kBox, 0.0));
        cpShapeSetFriction(shape, 0.5);
        bodies.push_back(body);
        shapes.push_back(shape);
    }
    for (auto _ : state)
        cpSpaceStep(space, kDt);
    for (cpShape* shape : shapes) {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    for (cpBody* body : bodies) {
        cpSpaceRemoveBody(space, body);
        cpBodyFree(body);
    }
    cpSpaceFree(space);
}

// ---------------------------------------------------------------- the sample's stage 2

constexpr int kStageBodies = 100;
constexpr int kStageId = 3;

// A copy of the sample whose stage 2 has that many red disks added, in rows 40 pixels apart; its folder.
std::string makeStage2(int disks) {
    return bench::copySample("stage2", [disks](rapidjson::Document& doc) {
        for (auto& scene : doc["sceneList"][0]["children"].GetArray())
            if (scene["id"].GetInt() == kStageId)
                bench::addDisks(doc, scene, disks, 7000,
                                [](int i) { return std::make_pair(40 + (i % 14) * 40, 20 + (i / 14) * 36); });
    });
}

int movingBodies(PhysicsWorld* world) {
    int n = 0;
    for (PhysicsBody* body : world->getAllBodies())
        if (body->isDynamic()) ++n;
    return n;
}

// What the game's contact rules read of one shape, gathered once when the copy is made: its kind, masks and
// tag, the layer of its owner, and what the rope, slope and tile-edge tests need. A copied shape points at
// its record through its user data.
struct ShapeRules {
    int group = 0;
    int category = 0;
    int collision = 0;
    int contactTest = 0;
    int tag = 0;
    int layer = 0;
    Vec2 center; // the shape's centre on its body: where the one-way tests judge it
    // The body of an object, and whether its template move ignores other objects' wall areas.
    bool object = false;
    bool ignoresObjectWalls = false;
    int touchedParts = 0;
    // A rope segment: its rope, the copied bodies it never collides with, whether it touched anything.
    bool ropeSegment = false;
    int rope = 0;
    std::vector<cpBody*> ignored;
    bool contacting = false;
    // A slope: its start point and direction in the world, and the sides it lets bodies through from.
    bool slope = false;
    Vec2 slopeStart;
    Vec2 slopeDirection;
    bool passableFromLower = false;
    bool passableFromUpper = false;
    // A tile's edge: its ends on its body (a tile's other shapes always stop).
    bool tileEdge = false;
    Vec2 edgeA;
    Vec2 edgeB;
};

Vec2 worldPoint(cpBody* body, const Vec2& local) {
    const cpVect p = cpBodyLocalToWorld(body, cpv(local.x, local.y));
    return Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}

// The one-way tests of a slope and of a tile's edge, judged at the other shape's centre.
bool slopeStops(const ShapeRules& slope, const Vec2& p) {
    const Vec2 d = slope.slopeDirection, r = p - slope.slopeStart;
    const float c = d.x * r.y - d.y * r.x;
    if (c < 0.0f && slope.passableFromLower) return false;
    if (c > 0.0f && slope.passableFromUpper) return false;
    return true;
}

bool tileEdgeStops(const ShapeRules& edge, cpBody* body, const Vec2& p) {
    const Vec2 a = worldPoint(body, edge.edgeA), b = worldPoint(body, edge.edgeB);
    const Vec2 d = b - a;
    const int side = std::fabs(d.x) >= std::fabs(d.y) ? (d.x > 0.0f ? 1 : 8) : (d.y > 0.0f ? 2 : 4);
    const Rect line(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(d.x), std::fabs(d.y));
    return rimo::isOutsideOneWayEdge(side, line, Rect(p, Size::ZERO), rimo::kPhysicsContactEdgeReach);
}

// The game's contact rules over the gathered records: whether the pair may collide.
bool gameAllows(ShapeRules& a, cpBody* bodyA, ShapeRules& b, cpBody* bodyB) {
    if (a.group > 0 && b.group > 0) {
        if (a.layer != b.layer) return false;
        if (a.group == rimo::kPhysicsGroupObject && b.group == rimo::kPhysicsGroupObject)
            return !a.ignoresObjectWalls && !b.ignoresObjectWalls;
        if (a.tag & b.tag) return false;
        if (a.group == rimo::kPhysicsGroupFollowObject || b.group == rimo::kPhysicsGroupFollowObject) return false;
    }
    if (a.group == rimo::kPhysicsGroupRope && b.group == rimo::kPhysicsGroupRope)
        return !a.ropeSegment || !b.ropeSegment || a.rope != b.rope;
    const auto other = [&](const ShapeRules& mine) -> std::pair<ShapeRules*, cpBody*> {
        return &mine == &a ? std::make_pair(&b, bodyB) : std::make_pair(&a, bodyA);
    };
    for (ShapeRules* mine : {&a, &b}) {
        if (mine->group != rimo::kPhysicsGroupRope) continue;
        if (mine->ropeSegment) {
            mine->contacting = true;
            const std::vector<cpBody*>& ignored = mine->ignored;
            if (std::find(ignored.begin(), ignored.end(), other(*mine).second) != ignored.end()) return false;
        }
        break;
    }
    for (ShapeRules* mine : {&a, &b}) {
        const auto [theirs, theirBody] = other(*mine);
        if (mine->group == rimo::kPhysicsGroupSlope) {
            if (theirs->group <= 0) break;
            return !mine->slope || slopeStops(*mine, worldPoint(theirBody, theirs->center));
        }
    }
    for (ShapeRules* mine : {&a, &b}) {
        const auto [theirs, theirBody] = other(*mine);
        if (mine->group == rimo::kPhysicsGroupTileWall) {
            if (theirs->group <= 0) break;
            return !mine->tileEdge ||
                   tileEdgeStops(*mine, mine == &a ? bodyA : bodyB, worldPoint(theirBody, theirs->center));
        }
    }
    for (ShapeRules* mine : {&a, &b}) {
        if (mine->group != rimo::kPhysicsGroupObject) continue;
        if (other(*mine).first->group == rimo::kPhysicsGroupPart && mine->object) ++mine->touchedParts;
        break;
    }
    return true;
}

// The engine's pair filter and the game's rules on it, as the native library's begin handler: a pair whose
// masks ask for a contact event is put to the game's rules.
cpBool beginByRules(cpArbiter* arbiter, cpSpace*, cpDataPointer) {
    CP_ARBITER_GET_BODIES(arbiter, bodyA, bodyB);
    CP_ARBITER_GET_SHAPES(arbiter, shapeA, shapeB);
    auto* a = static_cast<ShapeRules*>(cpShapeGetUserData(shapeA));
    auto* b = static_cast<ShapeRules*>(cpShapeGetUserData(shapeB));
    const bool notify = (a->category & b->contactTest) && (b->category & a->contactTest);
    bool collide = a->group != 0 && a->group == b->group
                       ? a->group > 0
                       : (a->category & b->collision) && (b->category & a->collision);
    if (notify) {
        const bool allowed = gameAllows(*a, bodyA, *b, bodyB);
        collide = collide && allowed;
    }
    return collide ? cpTrue : cpFalse;
}

// The space's shapes in the order of their ids.
std::vector<cpShape*> shapesById(cpSpace* space) {
    std::vector<cpShape*> shapes;
    cpSpaceEachShape(space, [](cpShape* shape, void* out) { static_cast<std::vector<cpShape*>*>(out)->push_back(shape); },
                     &shapes);
    std::sort(shapes.begin(), shapes.end(), [](const cpShape* a, const cpShape* b) { return a->hashid < b->hashid; });
    return shapes;
}

// The impulse a joint has gathered, which the next step applies again before it solves (its warm start).
void carryImpulse(cpConstraint* from, cpConstraint* to) {
    if (cpConstraintIsPinJoint(from))
        reinterpret_cast<cpPinJoint*>(to)->jnAcc = reinterpret_cast<cpPinJoint*>(from)->jnAcc;
    else if (cpConstraintIsSlideJoint(from))
        reinterpret_cast<cpSlideJoint*>(to)->jnAcc = reinterpret_cast<cpSlideJoint*>(from)->jnAcc;
    else if (cpConstraintIsPivotJoint(from))
        reinterpret_cast<cpPivotJoint*>(to)->jAcc = reinterpret_cast<cpPivotJoint*>(from)->jAcc;
    else if (cpConstraintIsGrooveJoint(from))
        reinterpret_cast<cpGrooveJoint*>(to)->jAcc = reinterpret_cast<cpGrooveJoint*>(from)->jAcc;
    else if (cpConstraintIsDampedSpring(from))
        reinterpret_cast<cpDampedSpring*>(to)->jAcc = reinterpret_cast<cpDampedSpring*>(from)->jAcc;
    else if (cpConstraintIsGearJoint(from))
        reinterpret_cast<cpGearJoint*>(to)->jAcc = reinterpret_cast<cpGearJoint*>(from)->jAcc;
    else if (cpConstraintIsRotaryLimitJoint(from))
        reinterpret_cast<cpRotaryLimitJoint*>(to)->jAcc = reinterpret_cast<cpRotaryLimitJoint*>(from)->jAcc;
    else if (cpConstraintIsSimpleMotor(from))
        reinterpret_cast<cpSimpleMotor*>(to)->jAcc = reinterpret_cast<cpSimpleMotor*>(from)->jAcc;
}

// Makes the space forget the contacts it carries from step to step, as if its shapes had just been added
// (in the order of their ids, numbered afresh): a copy made then starts where the space starts, neither
// holding contacts the other lacks. Their rules are asked again at the next step.
void forgetContacts(cpSpace* space) {
    const std::vector<cpShape*> shapes = shapesById(space);
    for (cpShape* shape : shapes)
        cpSpaceRemoveShape(space, shape);
    space->shapeIDCounter = 0;
    for (cpShape* shape : shapes)
        cpSpaceAddShape(space, shape);
}

// A native copy of the stage's space, stepped by the native library alone as the scene steps the original:
// its settings, bodies (with the game's velocity rules), shapes (each with what the game's contact rules
// read of it), joints, the contact rules as the space's begin handler and the air resistance after each
// step.
class NativeCopy {
public:
    NativeCopy(PhysicsWorld* world, float airResistance) : _airResistance(airResistance) {
        cpSpace* from = world->getCPSpace();
        _space = cpSpaceNew();
        cpSpaceSetGravity(_space, cpSpaceGetGravity(from));
        cpSpaceSetIterations(_space, cpSpaceGetIterations(from));
        cpSpaceSetDamping(_space, cpSpaceGetDamping(from));
        cpSpaceSetCollisionSlop(_space, cpSpaceGetCollisionSlop(from));
        cpSpaceSetCollisionBias(_space, cpSpaceGetCollisionBias(from));
        cpSpaceSetCollisionPersistence(_space, cpSpaceGetCollisionPersistence(from));
        cpSpaceSetIdleSpeedThreshold(_space, cpSpaceGetIdleSpeedThreshold(from));
        cpSpaceSetSleepTimeThreshold(_space, cpSpaceGetSleepTimeThreshold(from));
        // The last step's length, which scales the joints' impulses carried over into the next step.
        _space->curr_dt = from->curr_dt;
        cpSpaceEachBody(from, [](cpBody* body, void* self) { static_cast<NativeCopy*>(self)->copyBody(body); }, this);
        // In the order of the shapes' ids, so that the copies get the same ids and the space indexes them alike.
        for (cpShape* shape : shapesById(from))
            copyShape(shape);
        cpSpaceEachConstraint(
            from, [](cpConstraint* c, void* self) { static_cast<NativeCopy*>(self)->copyConstraint(c); }, this);
        cpSpaceAddDefaultCollisionHandler(_space)->beginFunc = beginByRules;
        for (PhysicsBody* body : world->getAllBodies()) {
            PhysicsShape* shape = body->getFirstShape();
            auto copied = _bodies.find(body->getCPBody());
            if (body->isDynamic() && shape && copied != _bodies.end())
                _dragged.push_back({copied->second, shape->getArea(), body->getMass()});
        }
    }
    ~NativeCopy() {
        for (cpConstraint* c : _constraints) {
            cpSpaceRemoveConstraint(_space, c);
            cpConstraintFree(c);
        }
        for (cpShape* s : _shapes) {
            cpSpaceRemoveShape(_space, s);
            cpShapeFree(s);
        }
        for (auto& entry : _bodies) {
            cpSpaceRemoveBody(_space, entry.second);
            cpBodyFree(entry.second);
        }
        cpSpaceFree(_space);
    }
    cpSpace* space() const { return _space; }
    size_t constraints() const { return _constraints.size(); }

    // One frame: the step, then the air resistance of the scene on each moving body.
    __attribute__((noinline)) void step(float dt) {
        cpSpaceStep(_space, dt);
        if (_airResistance == 0.0f) return;
        for (const Dragged& d : _dragged) {
            const cpVect v = cpBodyGetVelocity(d.body);
            const Vec2 after = GameManager::airDragVelocity(
                Vec2(static_cast<float>(v.x), static_cast<float>(v.y)), d.area, d.mass, _airResistance, dt);
            if (std::isfinite(after.x) && std::isfinite(after.y)) cpBodySetVelocity(d.body, cpv(after.x, after.y));
        }
    }

private:
    struct Dragged {
        cpBody* body;
        double area;
        float mass;
    };

    cpBody* copied(cpBody* from) {
        auto found = _bodies.find(from);
        return found == _bodies.end() ? cpSpaceGetStaticBody(_space) : found->second;
    }
    void copyBody(cpBody* from) {
        cpBody* body = nullptr;
        switch (cpBodyGetType(from)) {
        case CP_BODY_TYPE_DYNAMIC: body = cpBodyNew(cpBodyGetMass(from), cpBodyGetMoment(from)); break;
        case CP_BODY_TYPE_KINEMATIC: body = cpBodyNewKinematic(); break;
        default: body = cpBodyNewStatic(); break;
        }
        cpBodySetPosition(body, cpBodyGetPosition(from));
        cpBodySetAngle(body, cpBodyGetAngle(from));
        cpBodySetVelocity(body, cpBodyGetVelocity(from));
        cpBodySetAngularVelocity(body, cpBodyGetAngularVelocity(from));
        cpBodySetForce(body, cpBodyGetForce(from));
        cpBodySetTorque(body, cpBodyGetTorque(from));
        // The last step's push out of overlaps, which moves the body at the start of the next step.
        body->v_bias = from->v_bias;
        body->w_bias = from->w_bias;
        // The game's velocity rules (gravity switch, damping, limits) read the settings of the original.
        cpBodySetVelocityUpdateFunc(body, from->velocity_func);
        cpBodySetUserData(body, cpBodyGetUserData(from));
        cpSpaceAddBody(_space, body);
        _bodies[from] = body;
    }
    void copyShape(cpShape* from) {
        cpBody* owner = copied(cpShapeGetBody(from));
        cpShape* shape = nullptr;
        switch (from->klass->type) {
        case CP_CIRCLE_SHAPE:
            shape = cpCircleShapeNew(owner, cpCircleShapeGetRadius(from), cpCircleShapeGetOffset(from));
            break;
        case CP_SEGMENT_SHAPE:
            shape = cpSegmentShapeNew(owner, cpSegmentShapeGetA(from), cpSegmentShapeGetB(from),
                                      cpSegmentShapeGetRadius(from));
            break;
        default: {
            std::vector<cpVect> verts(static_cast<size_t>(cpPolyShapeGetCount(from)));
            for (int i = 0; i < cpPolyShapeGetCount(from); ++i)
                verts[static_cast<size_t>(i)] = cpPolyShapeGetVert(from, i);
            shape = cpPolyShapeNewRaw(owner, static_cast<int>(verts.size()), verts.data(), cpPolyShapeGetRadius(from));
            break;
        }
        }
        cpShapeSetElasticity(shape, cpShapeGetElasticity(from));
        cpShapeSetFriction(shape, cpShapeGetFriction(from));
        cpShapeSetSensor(shape, cpShapeGetSensor(from));
        cpShapeSetFilter(shape, cpShapeGetFilter(from));
        cpShapeSetUserData(shape, gatherRules(static_cast<PhysicsShape*>(cpShapeGetUserData(from))));
        _shapes.push_back(cpSpaceAddShape(_space, shape));
    }
    ShapeRules* gatherRules(PhysicsShape* shape) {
        ShapeRules& r = _rules.emplace_back();
        PhysicsBody* body = shape->getBody();
        Node* node = body->getNode();
        r.group = shape->getGroup();
        r.category = shape->getCategoryBitmask();
        r.collision = shape->getCollisionBitmask();
        r.contactTest = shape->getContactTestBitmask();
        r.tag = body->getTag();
        r.center = shape->getCenter();
        if (r.group == rimo::kPhysicsGroupObject || r.group == rimo::kPhysicsGroupFollowObject) {
            auto* object = node ? dynamic_cast<rimo::Object*>(node->getParent()) : nullptr;
            r.object = object != nullptr;
            r.layer = object ? object->getLayerId() : 0;
            r.ignoresObjectWalls = object && object->getObjectTemplateMove() &&
                                   object->getObjectTemplateMove()->isIgnoredObjectWall();
        } else if (auto* part = dynamic_cast<rimo::PhysicsBase*>(node)) {
            r.layer = part->getLayerId();
        }
        if (auto* rope = dynamic_cast<rimo::PhysicsRopeParts*>(node)) {
            r.ropeSegment = true;
            r.rope = rope->getScenePartsId();
            for (PhysicsBody* ignored : rope->getIgnoreBodies()) {
                auto found = _bodies.find(ignored->getCPBody());
                if (found != _bodies.end()) r.ignored.push_back(found->second);
            }
        }
        if (auto* slope = dynamic_cast<rimo::Slope*>(node)) {
            r.slope = true;
            r.slopeStart = rimo::Scene::getPositionCocos2dFromScene(slope->getStartPoint());
            r.slopeDirection = rimo::Scene::getPositionCocos2dFromScene(slope->getEndPoint()) - r.slopeStart;
            r.passableFromLower = slope->getPassableFromLower();
            r.passableFromUpper = slope->getPassableFromUpper();
        }
        if (auto* edge = dynamic_cast<PhysicsShapeEdgeSegment*>(shape)) {
            r.tileEdge = true;
            r.edgeA = edge->getPointA();
            r.edgeB = edge->getPointB();
        }
        return &r;
    }
    void copyConstraint(cpConstraint* from) {
        cpBody* a = copied(cpConstraintGetBodyA(from));
        cpBody* b = copied(cpConstraintGetBodyB(from));
        cpConstraint* c = nullptr;
        if (cpConstraintIsPinJoint(from)) {
            // A new pin takes the bodies' distance now; the original keeps the one it was made with.
            c = cpPinJointNew(a, b, cpPinJointGetAnchorA(from), cpPinJointGetAnchorB(from));
            cpPinJointSetDist(c, cpPinJointGetDist(from));
        } else if (cpConstraintIsSlideJoint(from))
            c = cpSlideJointNew(a, b, cpSlideJointGetAnchorA(from), cpSlideJointGetAnchorB(from),
                                cpSlideJointGetMin(from), cpSlideJointGetMax(from));
        else if (cpConstraintIsPivotJoint(from))
            c = cpPivotJointNew2(a, b, cpPivotJointGetAnchorA(from), cpPivotJointGetAnchorB(from));
        else if (cpConstraintIsGrooveJoint(from))
            c = cpGrooveJointNew(a, b, cpGrooveJointGetGrooveA(from), cpGrooveJointGetGrooveB(from),
                                 cpGrooveJointGetAnchorB(from));
        else if (cpConstraintIsDampedSpring(from))
            c = cpDampedSpringNew(a, b, cpDampedSpringGetAnchorA(from), cpDampedSpringGetAnchorB(from),
                                  cpDampedSpringGetRestLength(from), cpDampedSpringGetStiffness(from),
                                  cpDampedSpringGetDamping(from));
        else if (cpConstraintIsGearJoint(from))
            c = cpGearJointNew(a, b, cpGearJointGetPhase(from), cpGearJointGetRatio(from));
        else if (cpConstraintIsRotaryLimitJoint(from))
            c = cpRotaryLimitJointNew(a, b, cpRotaryLimitJointGetMin(from), cpRotaryLimitJointGetMax(from));
        else if (cpConstraintIsSimpleMotor(from))
            c = cpSimpleMotorNew(a, b, cpSimpleMotorGetRate(from));
        if (!c) return;
        cpConstraintSetMaxForce(c, cpConstraintGetMaxForce(from));
        cpConstraintSetErrorBias(c, cpConstraintGetErrorBias(from));
        cpConstraintSetMaxBias(c, cpConstraintGetMaxBias(from));
        cpConstraintSetCollideBodies(c, cpConstraintGetCollideBodies(from));
        carryImpulse(from, c);
        _constraints.push_back(cpSpaceAddConstraint(_space, c));
    }

    float _airResistance = 0.0f;
    cpSpace* _space = nullptr;
    std::deque<ShapeRules> _rules;
    std::vector<Dragged> _dragged;
    std::unordered_map<cpBody*, cpBody*> _bodies;
    std::vector<cpShape*> _shapes;
    std::vector<cpConstraint*> _constraints;
};

// The stage as placed, settled for two frames and a step of its physics, ready to be stepped from no
// contacts, as its copy is.
bool startStage2(rimo::test::PlayHarness& play, benchmark::State& state) {
    static const std::string project = makeStage2(kStageBodies - 6);
    if (!play.load(project) || !play.start(kStageId)) {
        state.SkipWithError(play.error().c_str());
        return false;
    }
    play.step(2);
    GameManager* manager = GameManager::getInstance();
    PhysicsWorld* world = manager->getPhysicsWorld();
    if (!world) return false;
    // A step of the physics alone, so that the bodies follow the nodes that the frame's update moved after
    // its step: from here on, only the bodies move the nodes.
    manager->updatePhysics(kDt);
    forgetContacts(world->getCPSpace());
    return true;
}

// The contacts the solver works on in the space now.
int contacts(cpSpace* space) {
    return space->arbiters ? space->arbiters->num : 0;
}

// The bits of every body's native pose and velocity and of its node's position and rotation, folded
// (FNV-1a): a change in any of them shows.
uint64_t fingerprint(PhysicsWorld* world) {
    uint64_t hash = 1469598103934665603ULL;
    const auto add = [&hash](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            hash ^= static_cast<const unsigned char*>(data)[i];
            hash *= 1099511628211ULL;
        }
    };
    for (PhysicsBody* body : world->getAllBodies()) {
        const cpBody* native = body->getCPBody();
        const double values[] = {native->p.x, native->p.y, native->a, native->v.x, native->v.y, native->w};
        add(values, sizeof values);
        if (const Node* node = body->getNode()) {
            const float pose[] = {node->getPositionX(), node->getPositionY(), node->getRotation()};
            add(pose, sizeof pose);
        }
    }
    return hash;
}

// One frame of the scene's physics, as its update runs it: what the measure counts.
__attribute__((noinline)) void stepScene(GameManager* manager) {
    manager->updatePhysics(kDt);
}

void BM_Stage2SceneStep(benchmark::State& state) {
    rimo::test::PlayHarness play;
    if (!startStage2(play, state)) return;
    GameManager* manager = GameManager::getInstance();
    long solved = 0;
    for (auto _ : state) {
        stepScene(manager);
        solved += contacts(manager->getPhysicsWorld()->getCPSpace());
    }
    state.counters["moving_bodies"] = movingBodies(manager->getPhysicsWorld());
    state.counters["contacts_per_step"] = static_cast<double>(solved) / static_cast<double>(state.iterations());
    // On standard error, in full: the console shows counters rounded.
    std::fprintf(stderr, "stage 2 fingerprint after %lld steps: %016llx\n", static_cast<long long>(state.iterations()),
                 static_cast<unsigned long long>(fingerprint(manager->getPhysicsWorld())));
}

// The native copy stepped; then, outside the measured steps, the scene itself stepped as many times: the
// copy must have solved the same number of contacts as the scene in every step, or it is not the same
// work and the case fails.
void BM_Stage2NativeCopy(benchmark::State& state) {
    rimo::test::PlayHarness play;
    if (!startStage2(play, state)) return;
    GameManager* manager = GameManager::getInstance();
    PhysicsWorld* world = manager->getPhysicsWorld();
    NativeCopy copy(world, manager->getAirResistance());
    std::vector<int> copySolved;
    copySolved.reserve(kFrames);
    for (auto _ : state) {
        copy.step(kDt);
        copySolved.push_back(contacts(copy.space()));
    }
    long solved = 0;
    for (size_t i = 0; i < copySolved.size(); ++i) {
        manager->updatePhysics(kDt);
        const int sceneSolved = contacts(world->getCPSpace());
        if (sceneSolved != copySolved[i]) {
            const std::string error = "step " + std::to_string(i + 1) + ": the copy solved " +
                                      std::to_string(copySolved[i]) + " contacts, the scene " +
                                      std::to_string(sceneSolved);
            state.SkipWithError(error.c_str());
            return;
        }
        solved += sceneSolved;
    }
    state.counters["moving_bodies"] = movingBodies(world);
    state.counters["joints"] = static_cast<double>(copy.constraints());
    state.counters["contacts_per_step"] = static_cast<double>(solved) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_Stage2SceneStep)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage2NativeCopy)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineWorld)->Arg(100)->Arg(500)->Arg(2000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSceneWithNodes)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineSceneWithGameContacts)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeSpace)->Arg(100)->Arg(500)->Arg(2000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
