// Cost of the engine's own frame work as the scene grows, against a frame of an empty scene in the same
// run: stepping actions and per-frame updates, visiting the tree, and delivering an event after the
// drawing order changed (the scene-graph listeners are sorted again).
#include <benchmark/benchmark.h>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "actions/ActionInterval.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerKeyboard.h"
#include "platform/InputFeed.h"

using namespace cocos2d;

namespace {

const float kFrame = 1.0f / 60.0f;

class Updated : public Node {
public:
    static Updated* create() {
        auto node = new Updated();
        node->autorelease();
        return node;
    }
    void update(float dt) override { _total += dt; }

private:
    float _total = 0.0f;
};

// A fresh director running a scene with n nodes in rows of 50.
Scene* sceneWith(int n, bool moving) {
    Director::getInstance()->end();
    Director::getInstance()->mainLoop(0.0f);
    Director* director = Director::getInstance();
    director->setWinSize(Size(960.0f, 640.0f));
    Scene* scene = Scene::create();
    Node* row = nullptr;
    for (int i = 0; i < n; ++i) {
        if (i % 50 == 0) {
            row = Node::create();
            scene->addChild(row, i % 3);
        }
        Updated* node = Updated::create();
        node->setContentSize(Size(16.0f, 16.0f));
        node->setPosition(static_cast<float>(i % 50) * 16.0f, static_cast<float>(i / 50) * 16.0f);
        row->addChild(node, i % 5);
        if (moving) {
            node->scheduleUpdate();
            node->runAction(RepeatForever::create(Sequence::create(
                MoveBy::create(1.0f, Vec2(8.0f, 0.0f)), MoveBy::create(1.0f, Vec2(-8.0f, 0.0f)), nullptr)));
        }
    }
    director->runWithScene(scene);
    director->stepFrames(2, kFrame);
    return scene;
}

void BM_EmptySceneFrame(benchmark::State& state) {
    sceneWith(0, false);
    for (auto _ : state)
        Director::getInstance()->mainLoop(kFrame);
}
BENCHMARK(BM_EmptySceneFrame);

void BM_FrameWithMovingNodes(benchmark::State& state) {
    sceneWith(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        Director::getInstance()->mainLoop(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithMovingNodes)->Arg(100)->Arg(1000)->Arg(5000);

void BM_VisitMovedTree(benchmark::State& state) {
    Scene* scene = sceneWith(static_cast<int>(state.range(0)), false);
    Node* first = scene->getChildren().at(1);
    float x = 0.0f;
    for (auto _ : state) {
        // Moving a row makes every node below it compute its transform again.
        first->setPositionX(x += 1.0f);
        scene->render(nullptr, Mat4::IDENTITY);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisitMovedTree)->Arg(100)->Arg(1000)->Arg(5000);

void BM_KeyAfterReorder(benchmark::State& state) {
    Scene* scene = sceneWith(static_cast<int>(state.range(0)), false);
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    int heard = 0;
    for (int i = 1; i < scene->getChildrenCount(); i += 4) {
        auto listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [&heard](EventKeyboard::KeyCode, Event*) { ++heard; };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, scene->getChildren().at(i));
    }
    Node* row = scene->getChildren().at(1);
    int z = 0;
    for (auto _ : state) {
        row->setLocalZOrder(++z % 3);
        InputFeed::key(65, 38, 1);
    }
    benchmark::DoNotOptimize(heard);
    PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_KeyAfterReorder)->Arg(100)->Arg(1000)->Arg(5000);

} // namespace

BENCHMARK_MAIN();
