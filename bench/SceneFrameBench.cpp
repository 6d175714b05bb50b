// Simulation time of one game frame of the sample stage (the game layer's whole step: the scene, its
// layers and every object with its animation) as animated objects are added, against the stage as placed
// (two objects) in the same run. Headless, but for BM_SceneFrameDrawn, which draws in a hidden window.
#include <benchmark/benchmark.h>

#include <string>

#include "app/GameManager.h"
#include "base/Director.h"
#include "data/JsonReader.h"
#include "data/object/ObjectData.h"
#include "object/BulletManager.h"
#include "object/Object.h"
#include "platform/GL.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"

namespace {

// The sample stage (drawn in a hidden window when drawn is set) with count walkers spread over it, made as
// the game makes objects at run time; false with the reason given to state.
bool startStage(benchmark::State& state, rimo::test::PlayHarness& play, int count, bool drawn) {
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || (drawn && !play.openWindow()) ||
        !play.start(1)) {
        state.SkipWithError(play.error().c_str());
        return false;
    }
    rimo::Scene* scene = play.scene();
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    for (int i = 0; i < count; ++i) {
        const cocos2d::Vec2 at(static_cast<float>(20 + (i * 37) % 1240), static_cast<float>(40 + (i * 53) % 300));
        rimo::Object* walker = rimo::Object::create(layer, 2, -1, at, cocos2d::Vec2(1, 1), 0.0f, -1, -1, -1, -1);
        if (!walker) {
            state.SkipWithError("the walker can't be made");
            return false;
        }
        walker->initialize(scene, layer);
        layer->addObject(walker);
    }
    play.step(2);
    return true;
}

void BM_SceneFrame(benchmark::State& state) {
    rimo::test::PlayHarness play;
    if (!startStage(state, play, static_cast<int>(state.range(0)), false)) return;
    for (auto _ : state) play.step(1);
    state.counters["objects"] = static_cast<double>(play.objects().size());
}

// Wall time of the same frame drawn in a hidden window (run under xvfb-run): the step, the off-screen
// passes of the layers' chains and the window's rendering, ended with glFinish so the GPU's work is paid
// in the frame that queued it.
void BM_SceneFrameDrawn(benchmark::State& state) {
    rimo::test::PlayHarness play;
    if (!startStage(state, play, static_cast<int>(state.range(0)), true)) return;
    glFinish();
    for (auto _ : state) {
        play.step(1);
        glFinish();
    }
    state.counters["objects"] = static_cast<double>(play.objects().size());
}

// The same frame with a burst of live bullets fired through the bullet manager, fanned out all round from
// the first object (0: the stage as placed).
void BM_SceneFrameBullets(benchmark::State& state) {
    rimo::test::PlayHarness play;
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play.start(1)) {
        state.SkipWithError(play.error().c_str());
        return;
    }
    rimo::Object* shooter = play.objects().empty() ? nullptr : play.objects().front();
    rimo::data::JsonDocument doc;
    const std::string json = R"({"id": 900, "bulletObjectId": 2, "dispBulletUnlimited": true, "initialBulletLocus": 3,)"
                             R"( "oneDirectionSpreadRange": 360, "fireBulletCount": )" +
                             std::to_string(state.range(0)) + "}";
    rimo::data::ObjectFireBulletSettingData* setting =
        rimo::data::JsonReader::parse(json, doc) ? rimo::data::ObjectFireBulletSettingData::create(doc) : nullptr;
    if (!shooter || !setting) {
        state.SkipWithError("no shooter or setting");
        return;
    }
    rimo::data::ObjectData* type = shooter->getObjectData();
    if (!type->getFireBulletSettingList()) type->setFireBulletSettingList(cocos2d::__Dictionary::create());
    type->getFireBulletSettingList()->setObject(setting, 900);
    BulletManager::getInstance()->createBullet(shooter, 900, -1);
    play.step(2);
    for (auto _ : state) play.step(1);
    state.counters["objects"] = static_cast<double>(play.objects().size());
    state.counters["records"] = static_cast<double>(BulletManager::getInstance()->getFireBulletList()->count());
}

} // namespace

BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrameDrawn)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrameBullets)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
