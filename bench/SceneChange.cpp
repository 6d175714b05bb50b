// A scene change from the sample's title to the stage, timed by its longest frame: the frame in which the
// stage is made. With preloading, the title's link runs its leaving half (150/300 s) while the stage's
// images load on the texture cache's thread; against it, in the same run, the same change with a leaving
// half of no time, so that the stage's creation reads and decodes the images itself. Headless: nothing is
// drawn. Every iteration starts at the title with an empty texture cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "base/Director.h"
#include "data/project/FlowLinkData.h"
#include "renderer/TextureCache.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"

namespace {

constexpr int kStage = 1;
constexpr int kTitle = 2;

void BM_SceneChange(benchmark::State& state) {
    const bool preload = state.range(0) != 0;
    rimo::test::PlayHarness play;
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play.start()) {
        state.SkipWithError(play.error().c_str());
        return;
    }
    GameManager* manager = GameManager::getInstance();
    auto* layer = dynamic_cast<GameScene*>(manager->getCurrentLayer());
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    play.step(2); // the flow's first change is over
    int frames = 0;
    bool reached = true;
    for (auto _ : state) {
        // Back at the title, with none of the stage's images cached.
        manager->endCurrentScene();
        manager->createAndStartScene(kTitle, false);
        layer->initCurSceneLinkDataList(kTitle);
        cache->removeAllTextures();
        auto* link = layer->getCurSceneLinkDataList()->count() > 0
                         ? static_cast<rimo::data::FlowLinkData*>(layer->getCurSceneLinkDataList()->getObjectAtIndex(0))
                         : nullptr;
        if (!link) {
            state.SkipWithError("the title has no link");
            return;
        }
        const int leaving = link->getPreMoveDuration300();
        if (!preload) link->setPreMoveDuration300(0);
        manager->setNextSceneId(kStage);
        layer->setTargetSceneLinkDataIdx(0);
        layer->changeToNextScene();
        double longest = 0.0;
        for (int n = 0; n < 600 && layer->getMoveState() != 0; ++n) {
            const auto start = std::chrono::steady_clock::now();
            play.step(1);
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ++frames;
        }
        link->setPreMoveDuration300(leaving);
        reached = reached && play.scene() && play.scene()->getSceneData()->getId() == kStage;
        state.SetIterationTime(longest);
    }
    if (!reached) state.SkipWithError("the change did not reach the stage");
    state.counters["framesOfChange"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_SceneChange)->ArgName("preloaded")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
