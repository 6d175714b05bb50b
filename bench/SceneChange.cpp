// The time from a scene link firing on the sample's title to the stage's first frame, with the stage's
// images preloaded in the background beforehand (as during a leaving effect) against a cold texture cache,
// where the stage's creation reads and decodes them itself, in the same run. Headless: nothing is drawn.
#include <benchmark/benchmark.h>

#include <string>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "base/Director.h"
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
    int framesLoading = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back at the title, with none of the stage's images cached.
        manager->endCurrentScene();
        manager->createAndStartScene(kTitle, false);
        layer->initCurSceneLinkDataList(kTitle);
        cache->removeAllTextures();
        if (preload) {
            manager->loadResources(kStage);
            while (manager->getLoadResourcesState() == 1 && framesLoading < 1000000) {
                play.step(1);
                ++framesLoading;
            }
            play.step(1);
        }
        manager->setNextSceneId(kStage);
        layer->setTargetSceneLinkDataIdx(0);
        state.ResumeTiming();
        layer->changeToNextScene();
    }
    if (!play.scene() || play.scene()->getSceneData()->getId() != kStage) state.SkipWithError("no stage");
    state.counters["framesLoading"] =
        benchmark::Counter(static_cast<double>(framesLoading), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_SceneChange)->ArgName("preloaded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
