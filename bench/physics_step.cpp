// World step time per frame: N dynamic boxes falling onto and piling up on static ground, through the
// engine's physics world and, as the baseline, the same scene made directly with the native library.
// Both run the same fixed number of frames so that they simulate the same span of the pile's life.
// Then the sample's stage 2 (its disks, pinned post, rope bridge and crate, and disks added up to 100
// moving bodies) stepped as the scene steps it (the game manager's step: alive test, the world's step with
// the game's contact rules, air resistance), against a copy of the same native space, bodies, shapes and
// joints, stepped plainly.
#include <benchmark/benchmark.h>

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "SampleCopy.h"
#include "2d/Scene.h"
#include "app/GameManager.h"
#include "base/EventDispatcher.h"
#include "collision/PhysicsBase.h"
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

// A plain native copy of a space: its settings, bodies, shapes and joints, with no handlers. With
// velocityRules, each copied body keeps the original's velocity function and user data, so that the game's
// per-body rules (gravity switch, damping, velocity limits) integrate the copy too.
class NativeCopy {
public:
    explicit NativeCopy(cpSpace* from, bool velocityRules = false) : _velocityRules(velocityRules) {
        _space = cpSpaceNew();
        cpSpaceSetGravity(_space, cpSpaceGetGravity(from));
        cpSpaceSetIterations(_space, cpSpaceGetIterations(from));
        cpSpaceSetDamping(_space, cpSpaceGetDamping(from));
        cpSpaceSetCollisionSlop(_space, cpSpaceGetCollisionSlop(from));
        cpSpaceSetCollisionBias(_space, cpSpaceGetCollisionBias(from));
        cpSpaceEachBody(from, [](cpBody* body, void* self) { static_cast<NativeCopy*>(self)->copyBody(body); }, this);
        cpSpaceEachShape(from, [](cpShape* shape, void* self) { static_cast<NativeCopy*>(self)->copyShape(shape); },
                         this);
        cpSpaceEachConstraint(
            from, [](cpConstraint* c, void* self) { static_cast<NativeCopy*>(self)->copyConstraint(c); }, this);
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
    size_t shapes() const { return _shapes.size(); }
    size_t constraints() const { return _constraints.size(); }

private:
    cpBody* body(cpBody* from) {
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
        if (_velocityRules) {
            cpBodySetVelocityUpdateFunc(body, from->velocity_func);
            cpBodySetUserData(body, cpBodyGetUserData(from));
        }
        cpSpaceAddBody(_space, body);
        _bodies[from] = body;
    }
    void copyShape(cpShape* from) {
        cpBody* owner = body(cpShapeGetBody(from));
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
        _shapes.push_back(cpSpaceAddShape(_space, shape));
    }
    void copyConstraint(cpConstraint* from) {
        cpBody* a = body(cpConstraintGetBodyA(from));
        cpBody* b = body(cpConstraintGetBodyB(from));
        cpConstraint* c = nullptr;
        if (cpConstraintIsPinJoint(from))
            c = cpPinJointNew(a, b, cpPinJointGetAnchorA(from), cpPinJointGetAnchorB(from));
        else if (cpConstraintIsSlideJoint(from))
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
        _constraints.push_back(cpSpaceAddConstraint(_space, c));
    }

    bool _velocityRules = false;
    cpSpace* _space = nullptr;
    std::unordered_map<cpBody*, cpBody*> _bodies;
    std::vector<cpShape*> _shapes;
    std::vector<cpConstraint*> _constraints;
};

// The stage as placed, settled for two frames, ready to be stepped.
bool startStage2(rimo::test::PlayHarness& play, benchmark::State& state) {
    static const std::string project = makeStage2(kStageBodies - 6);
    if (!play.load(project) || !play.start(kStageId)) {
        state.SkipWithError(play.error().c_str());
        return false;
    }
    play.step(2);
    return GameManager::getInstance()->getPhysicsWorld() != nullptr;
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

void BM_Stage2SceneStep(benchmark::State& state) {
    rimo::test::PlayHarness play;
    if (!startStage2(play, state)) return;
    GameManager* manager = GameManager::getInstance();
    long solved = 0;
    for (auto _ : state) {
        manager->updatePhysics(kDt);
        solved += contacts(manager->getPhysicsWorld()->getCPSpace());
    }
    state.counters["moving_bodies"] = movingBodies(manager->getPhysicsWorld());
    state.counters["contacts_per_step"] = static_cast<double>(solved) / static_cast<double>(state.iterations());
    // On standard error, in full: the console shows counters rounded.
    std::fprintf(stderr, "stage 2 fingerprint after %lld steps: %016llx\n", static_cast<long long>(state.iterations()),
                 static_cast<unsigned long long>(fingerprint(manager->getPhysicsWorld())));
}

void stepNativeCopy(benchmark::State& state, bool velocityRules) {
    rimo::test::PlayHarness play;
    if (!startStage2(play, state)) return;
    PhysicsWorld* world = GameManager::getInstance()->getPhysicsWorld();
    NativeCopy copy(world->getCPSpace(), velocityRules);
    long solved = 0;
    for (auto _ : state) {
        cpSpaceStep(copy.space(), kDt);
        solved += contacts(copy.space());
    }
    state.counters["moving_bodies"] = movingBodies(world);
    state.counters["joints"] = static_cast<double>(copy.constraints());
    state.counters["contacts_per_step"] = static_cast<double>(solved) / static_cast<double>(state.iterations());
}

void BM_Stage2NativeCopy(benchmark::State& state) {
    stepNativeCopy(state, false);
}

// The copy integrated by the game's velocity rules: what the scene's step costs beyond this is the game's
// contact rules and the exchange with the nodes, not a different motion of the bodies.
void BM_Stage2NativeCopyVelocityRules(benchmark::State& state) {
    stepNativeCopy(state, true);
}

} // namespace

BENCHMARK(BM_Stage2SceneStep)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage2NativeCopy)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage2NativeCopyVelocityRules)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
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
