// Simulation time of one game frame of the sample stage (the game layer's whole step: the scene, its
// layers and every object with its animation) as animated objects are added, against the stage as placed
// (two objects) in the same run. Headless, but for BM_SceneFrameDrawn, which draws in a hidden window.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/GameManager.h"
#include "base/Director.h"
#include "data/JsonReader.h"
#include "data/object/ObjectData.h"
#include "data/project/ProjectData.h"
#include "effects/EffectManager.h"
#include "effects/Shader.h"
#include "effects/ViewportLight.h"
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

bool giveWalkersALight() {
    rimo::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    rimo::data::ObjectData* type = project ? project->getObjectData(2) : nullptr;
    rimo::data::JsonDocument doc;
    rimo::data::JsonReader::parse(R"({"id": 1, "viewport": true, "systemSwitchId": -1, "angleRange": 90,)"
                                  R"( "radius": 64, "scaleX": 100, "scaleY": 100, "rotation": 90.0,)"
                                  R"( "coloring": true, "a": 40, "r": 255, "g": 220, "b": 150})",
                                  doc);
    auto* setting = rimo::data::ObjectViewportLightSettingData::create(doc);
    if (!type || !setting) return false;
    auto* list = cocos2d::__Dictionary::create();
    list->setObject(setting, 1);
    type->setViewportLightSettingFlag(true);
    type->setViewportLightSettingList(list);
    return true;
}

// The stage with 30 walkers, against the same stage where each walker carries a light (a 90-degree fan of
// radius 64) on its layer darkened to 70 percent and 50 effect animations follow them (range 1); headless,
// or drawn in a hidden window (the light mask's drawing included).
void runLightsAndEffects(benchmark::State& state, bool drawn) {
    constexpr int kWalkers = 30;
    constexpr int kEffects = 50;
    rimo::test::PlayHarness play;
    const bool lit = state.range(0) != 0;
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) {
        state.SkipWithError(play.error().c_str());
        return;
    }
    // The walker type carries the light before any walker is made.
    if (lit && !giveWalkersALight()) {
        state.SkipWithError("no walker type");
        return;
    }
    if ((drawn && !play.openWindow()) || !play.start(1)) {
        state.SkipWithError(play.error().c_str());
        return;
    }
    rimo::Scene* scene = play.scene();
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    std::vector<rimo::Object*> walkers;
    for (int i = 0; i < kWalkers; ++i) {
        const cocos2d::Vec2 at(static_cast<float>(20 + (i * 37) % 1240), static_cast<float>(40 + (i * 53) % 300));
        rimo::Object* walker = rimo::Object::create(layer, 2, -1, at, cocos2d::Vec2(1, 1), 0.0f, -1, -1, -1, -1);
        if (!walker) {
            state.SkipWithError("the walker can't be made");
            return;
        }
        walker->initialize(scene, layer);
        layer->addObject(walker);
        rimo::ViewportLight::addObject(walker);
        walkers.push_back(walker);
    }
    if (lit) {
        layer->setShader(rimo::Shader::ColorDarkMask, 0.7f, 0.0f);
        rimo::data::AnimationData* sparkle = GameManager::getInstance()->getProjectData()->getAnimationData(2);
        for (int i = 0; i < kEffects; ++i)
            rimo::EffectManager::getInstance()->addEffectAnimation(walkers[i % kWalkers], cocos2d::Vec2(0, -8), -1,
                                                                    3000000, sparkle);
    }
    play.step(2);
    if (drawn) glFinish();
    for (auto _ : state) {
        play.step(1);
        if (drawn) glFinish();
    }
    rimo::ViewportLightSceneLayer* lights = scene->getViewportLight()->getViewportLightSceneLayer(1);
    state.counters["lights"] = lights ? static_cast<double>(lights->getViewportLightObjectList()->count()) : 0.0;
    state.counters["effects"] = static_cast<double>(rimo::EffectManager::getInstance()->getEffectList()->count());
}

void BM_SceneFrameLightsEffects(benchmark::State& state) { runLightsAndEffects(state, false); }
void BM_SceneFrameLightsEffectsDrawn(benchmark::State& state) { runLightsAndEffects(state, true); }

} // namespace

BENCHMARK(BM_SceneFrameLightsEffects)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrameLightsEffectsDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrameDrawn)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrameBullets)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
