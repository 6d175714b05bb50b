// World step time per frame: N dynamic boxes falling onto and piling up on static ground, through the
// engine's physics world and, as the baseline, the same scene made directly with the native library.
// Both run the same fixed number of frames so that they simulate the same span of the pile's life.
#include <benchmark/benchmark.h>

#include <chipmunk/chipmunk.h>

#include <memory>
#include <vector>

#include "2d/Scene.h"
#include "app/GameManager.h"
#include "base/EventDispatcher.h"
#include "collision/PhysicsBase.h"
#include "physics/EventListenerPhysicsContact.h"
#include "physics/PhysicsWorld.h"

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

} // namespace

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
