// The typical scene's simulation time per frame, against the sample stage as shipped in the same run:
// 300 walkers on ten floors of a 100 x 100 tile ground layer with walls every 25 columns, and two more
// 100 x 100 tile layers without walls; then the same scene with 100 physics disks (copies of the sample's
// red disk, ten dropped on each floor), against the scene without them. Each walker walks 2 pixels a frame and turns when a wall stops it
// (the walking is driven from here until action programs drive it). Reported: the median frame time of
// the measured frames, wall-clock and CPU, in milliseconds, against the 16.7 ms frame (the goal is 2 ms).
// Last, the scene without disks with 20 particle emitters of 200 live particles each, the odd ones bouncing
// on the floors' tiles, against the same scene without them, and the particle manager's step alone: the
// cost per emitter and the render commands each emitter queues (one quad command, drawn in one call when
// nothing breaks the batch).
//
// Run as `bench_SceneFrame --instructions FRAMES WALKERS` under callgrind (bench/callgrind-frames.sh SceneFrame), it
// plays the typical scene with that many walkers for a fixed number of frames, no timing loop, collecting the frames'
// steps only and dumping the counts after each frame: the instructions per frame and per object, and the worst frame
// against the median, are read from the dumps. `--instructions FRAMES WALKERS
// drawn` does the same in a window magnified twice (under xvfb-run), each frame's step drawn and finished
// (glFinish) while collected.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <time.h>

#include "Callgrind.h"

#include "TypicalScene.h"
#include "app/GameManager.h"
#include "collision/PhysicsBase.h"
#include "data/JsonReader.h"
#include "effects/ParticleManager.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"
#include "platform/GL.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"

namespace {

using bench::addEmitters;
using bench::drive;
using bench::freeColumnsOfTheScene;
using bench::kDisks;
using bench::kEmitters;
using bench::kSample;
using bench::makeTypicalScene;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void runFrames(benchmark::State& state, const std::string& project, bool walk, bool particles = false) {
    rimo::test::PlayHarness play;
    if (!play.load(project) || !play.start(1)) {
        state.SkipWithError(play.error().c_str());
        return;
    }
    std::vector<int> directions;
    if (particles) state.counters["commands_per_emitter"] = addEmitters(play, freeColumnsOfTheScene());
    // Stage 1 (the flow starts at the title). Let everything land first.
    for (int i = 0; i < 60; ++i) {
        if (walk) drive(play, directions);
        play.step();
    }
    std::vector<double> frames, cpuFrames;
    int turns = 0;
    for (auto _ : state) {
        if (walk) turns += drive(play, directions);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        play.step();
        cpuFrames.push_back(threadCpuMs() - cpuStart);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Wall-clock and this thread's CPU time: on a shared machine the CPU time is the steadier of the two.
    state.counters["median_ms"] = median(frames);
    state.counters["median_cpu_ms"] = median(cpuFrames);
    state.counters["objects"] = static_cast<double>(play.objects().size());
    // Shows that the walkers meet the walls and turn.
    state.counters["turns"] = turns;
    // Shows that the disks are in the world.
    int disks = 0;
    if (cocos2d::PhysicsWorld* world = GameManager::getInstance()->getPhysicsWorld())
        for (cocos2d::PhysicsBody* body : world->getAllBodies())
            if (body->getFirstShape() && body->getFirstShape()->getGroup() == rimo::kPhysicsGroupPart) ++disks;
    state.counters["disks"] = disks;
    if (particles) {
        int live = 0;
        cocos2d::__Array* groups = rimo::ParticleManager::getInstance()->getParticleGroupList();
        for (ssize_t i = 0; i < groups->count(); ++i) {
            auto* group = static_cast<rimo::ParticleGroup*>(groups->getObjectAtIndex(i));
            for (ssize_t k = 0; k < group->getParticleCount(); ++k) live += group->getParticle(k)->getParticleCount();
        }
        // Shows that the emitters are full.
        state.counters["live_particles"] = live;
        // The particles' own step, measured alone: the manager steps every group once more per round while
        // the rest of the scene stands still.
        std::vector<double> steps;
        for (int i = 0; i < 600; ++i) {
            const double cpuStart = threadCpuMs();
            rimo::ParticleManager::getInstance()->update(1.0f / 60.0f);
            steps.push_back(threadCpuMs() - cpuStart);
        }
        state.counters["particles_median_cpu_ms"] = median(steps);
    }
}

void BM_SampleStageFrame(benchmark::State& state) { runFrames(state, kSample, false); }
BENCHMARK(BM_SampleStageFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_TypicalSceneFrame(benchmark::State& state) {
    static const std::string project = makeTypicalScene(0);
    runFrames(state, project, true);
}
BENCHMARK(BM_TypicalSceneFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_TypicalSceneFramePhysics(benchmark::State& state) {
    static const std::string project = makeTypicalScene(kDisks);
    runFrames(state, project, true);
}
BENCHMARK(BM_TypicalSceneFramePhysics)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_TypicalSceneFrameParticles(benchmark::State& state) {
    static const std::string project = makeTypicalScene(0);
    runFrames(state, project, true, true);
}
BENCHMARK(BM_TypicalSceneFrameParticles)->Iterations(600)->Unit(benchmark::kMillisecond);

// Folds what the wall correction left on every object (position, the sides touched, the link-condition
// and ahead findings, the slope bits) and its areas' bounds into a running FNV-1a hash: two builds that
// walk the scene alike print the same fingerprint.
void fingerprint(rimo::test::PlayHarness& play, std::uint64_t& hash) {
    auto fold = [&hash](std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (word >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    for (rimo::Object* object : play.objects()) {
        const cocos2d::Vec2 p = object->getPosition();
        fold(bits(p.x));
        fold(bits(p.y));
        fold(static_cast<std::uint32_t>(object->getTileWallBit()));
        fold(static_cast<std::uint32_t>(object->getSlopeBit()));
        fold(static_cast<std::uint32_t>(object->getObjectWallBit()));
        for (const auto& finding : object->getLinkConditionTileWall()) {
            fold(static_cast<std::uint32_t>(finding.sides));
            fold(static_cast<std::uint32_t>(finding.tileGroup));
        }
        for (const auto& finding : object->getAheadTileWall()) {
            fold(static_cast<std::uint32_t>(finding.sides) + 16u);
            fold(static_cast<std::uint32_t>(finding.tileGroup));
        }
        // The bounds of the wall, hit and attack areas the layer keeps for the collision pass.
        for (const cocos2d::Rect& r :
             {object->getWallVertRectCache(), object->getHitVertRectCache(), object->getAttackVertRectCache()}) {
            fold(bits(r.origin.x));
            fold(bits(r.origin.y));
            fold(bits(r.size.width));
            fold(bits(r.size.height));
        }
    }
}

// The instruction-count mode: the typical scene with walkers walkers, 60 frames to land (not collected),
// then frames frames, each step collected alone and dumped as "frame N". Prints the objects, the turns
// and a fingerprint of every frame's wall findings and area bounds (run it without callgrind to compare
// builds).
int countInstructions(int frames, int walkers, bool drawn) {
    const std::string project = makeTypicalScene(0, walkers);
    rimo::test::PlayHarness play;
    if (!play.load(project) || (drawn && !play.openWindow(2.0f)) || !play.start(1)) {
        std::fprintf(stderr, "%s\n", play.error().c_str());
        return 1;
    }
    std::vector<int> directions;
    for (int i = 0; i < 60; ++i) {
        drive(play, directions);
        play.step();
    }
    CALLGRIND_START_INSTRUMENTATION;
    int turns = 0;
    std::uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < frames; ++i) {
        turns += drive(play, directions);
        CALLGRIND_TOGGLE_COLLECT;
        play.step();
        if (drawn) glFinish();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(("frame " + std::to_string(i)).c_str());
        fingerprint(play, hash);
    }
    std::printf("objects %zu turns %d frames %d fingerprint %016llx\n", play.objects().size(), turns, frames,
                static_cast<unsigned long long>(hash));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || (argc == 5 && std::string(argv[4]) == "drawn")) && std::string(argv[1]) == "--instructions")
        return countInstructions(std::max(1, std::atoi(argv[2])), std::max(1, std::atoi(argv[3])), argc == 5);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
