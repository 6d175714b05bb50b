// A frame of 300 animation nodes as collision uses them: each node steps its animation, then its wall,
// hit and attack areas are asked for in layer space (as the wall, hit and attack passes do). Beside it, the
// same frame with every area computed afresh from the node's world transform, as it would be without the
// node's cached matrices. The sample game's hero walks in every node. Time per iteration is one frame.
// Headless.
#include <benchmark/benchmark.h>

#include <vector>

#include "animation/AnimationTimeline.h"
#include "animation/Player.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "data/project/ProjectData.h"

namespace {

using Kind = rimo::data::TimelineInfoData::EnumTimelineType;

constexpr int kNodes = 300;

class Host : public cocos2d::Node, public rimo::PlayerHost {
public:
    explicit Host(cocos2d::Node* layer) : _layer(layer) { init(); }
    cocos2d::Node* getAreaLayerNode() const override { return _layer; }

private:
    cocos2d::Node* _layer;
};

struct Scene {
    cocos2d::Node* layer = nullptr;
    std::vector<rimo::Player*> players;

    Scene() {
        static rimo::data::ProjectData* project = [] {
            auto* p = rimo::data::ProjectData::createFromFile(RIMO_SOURCE_DIR "/examples/sample/data/project.json");
            p->retain();
            rimo::data::ProjectData::setCurrent(p);
            return p;
        }();
        layer = cocos2d::Node::create();
        layer->retain();
        layer->setPosition(37.0f, -12.0f);
        for (int i = 0; i < kNodes; ++i) {
            auto* host = new Host(layer);
            layer->addChild(host);
            host->release();
            rimo::Player* player = rimo::Player::create(project->getAnimationData(1));
            host->addChild(player);
            player->setPosition(static_cast<float>(i % 40) * 30.5f, static_cast<float>(i / 40) * 40.25f, false);
            player->play(2, 1 + i % 2, false, false);
            players.push_back(player);
        }
    }
    ~Scene() {
        layer->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// The areas of a kind straight from the world transform of the frame's image space, every time.
void freshAreas(rimo::Player* player, Kind kind, std::vector<rimo::Vertex4>& out) {
    rimo::BasePlayer* base = player->getBasePlayer();
    rimo::AnimationDirection* direction = base->getCurrentAnimationMotion()->getCurrentDirection();
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(direction->getAnimationTimelineList(), element) {
        auto* timeline = static_cast<rimo::AnimationTimeline*>(element->getObject());
        if (timeline->getTimelineInfoData()->getTimelineType() != kind) continue;
        cocos2d::Rect r = timeline->getRect();
        if (r.size.width == 0 && r.size.height == 0) continue;
        cocos2d::Mat4 world = player->getTransformNode()->getNodeToWorldTransform();
        cocos2d::Vec3 layer = player->getParent()->getParent()->getPosition3D();
        float top = player->getContentSize().height - r.origin.y;
        cocos2d::Vec2 corners[4] = {{r.origin.x, top},
                                    {r.getMaxX(), top},
                                    {r.getMaxX(), top - r.size.height},
                                    {r.origin.x, top - r.size.height}};
        rimo::Vertex4 quad;
        for (int i = 0; i < 4; ++i) {
            cocos2d::Vec3 p(corners[i].x, corners[i].y, 0);
            world.transformPoint(&p);
            quad[i] = cocos2d::Vec2(p.x - layer.x, p.y - layer.y);
        }
        out.push_back(quad);
    }
}

void BM_AnimationNodesAreas(benchmark::State& state) {
    Scene scene;
    std::vector<rimo::Vertex4> quads;
    for (auto _ : state) {
        for (rimo::Player* player : scene.players) {
            player->update(1.0f / 60.0f);
            quads.clear();
            player->convertToLayerSpaceTimelineVertex4List(Kind::Wall, quads);
            player->convertToLayerSpaceTimelineVertex4List(Kind::Hit, quads);
            player->convertToLayerSpaceTimelineVertex4List(Kind::Attack, quads);
            benchmark::DoNotOptimize(quads.data());
        }
    }
}

void BM_AnimationNodesFreshTransforms(benchmark::State& state) {
    Scene scene;
    std::vector<rimo::Vertex4> quads;
    for (auto _ : state) {
        for (rimo::Player* player : scene.players) {
            player->update(1.0f / 60.0f);
            quads.clear();
            freshAreas(player, Kind::Wall, quads);
            freshAreas(player, Kind::Hit, quads);
            freshAreas(player, Kind::Attack, quads);
            benchmark::DoNotOptimize(quads.data());
        }
    }
}

BENCHMARK(BM_AnimationNodesAreas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationNodesFreshTransforms)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
