// What the scripts' guard adds to the script conditions of a frame: in the sample's first stage (its scripts
// started as the player starts them), 200 script conditions a frame are asked of the walker, each as the game
// asks it (ObjectAction::checkLinkConditionScript: the evaluation under the guard, its time limit and its look
// at the memory), against the same 200 evaluations made without the guard in the same run. The condition is the
// sample's own door condition: a variable found by its name and compared. Items are conditions.
//
// The repetitions of the two run interleaved in a random order (unless the command line says otherwise), so that
// a change in the machine's load during a run weighs on both alike; compare the medians. BM_ScriptConditionsPaired
// asks the two frame by frame on one stage and gives their ratio (`ratio`, guarded over unguarded), which a busy
// machine moves far less than it moves the two medians.
//
// What the guarded side does besides the guard: checkLinkConditionScript also reads each condition's record (200
// of them, each with its own script text) and makes the condition's source text from it and the object's ids, as
// the game must for any condition; the unguarded side evaluates one source made once.
//
// `bench_ScriptConditionsBench --instructions guarded|unguarded FRAMES` asks the conditions of that many frames,
// collecting only them, for callgrind:
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file=cg.guarded
//       build/bench_ScriptConditionsBench --instructions guarded 20
// a condition's instructions are the totals' (FRAMES * 200)-th part.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

#include "Callgrind.h"

#include "action/ObjectAction.h"
#include "base/ScriptEngineManager.h"
#include "data/JsonReader.h"
#include "data/object/ObjectActionLinkConditionData.h"
#include "object/Object.h"
#include "script/ScriptingCore.h"
#include "support/PlayHarness.h"

namespace {

constexpr int kConditions = 200;
const char* const kCondition = "Rimo.variables.get(Rimo.variables.getIdByName('Coins')).getValue() >= 1";

// The sample's first stage with its walker, and the conditions of a frame, as records and as the sources their
// evaluation runs.
struct Stage {
    rimo::test::PlayHarness play;
    cocos2d::ScriptingCore* core = nullptr;
    rimo::Object* walker = nullptr;
    cocos2d::__Array* records = nullptr;
    std::string source;

    ~Stage() {
        if (records) records->release();
    }

    // False with the reason on stderr.
    bool start() {
        play.startScripts();
        if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json") || !play.start(1)) {
            std::fprintf(stderr, "the stage can't start: %s\n", play.error().c_str());
            return false;
        }
        play.step(1);
        core = cocos2d::ScriptingCore::peekInstance();
        walker = play.findObject(2);
        if (!core || !core->isStarted() || !walker || !walker->getCurrentObjectAction()) {
            std::fprintf(stderr, "the stage has no script host or no walker\n");
            return false;
        }
        const std::string json = std::string(R"j({"id": 1, "type": 24, "ignored": false, "condAnd": false,
            "notFlag": false, "script": {"script": ")j") + kCondition + "\"}}";
        rimo::data::JsonDocument document;
        if (!rimo::data::JsonReader::parse(json, document, nullptr)) return false;
        records = cocos2d::__Array::create();
        records->retain();
        for (int i = 0; i < kConditions; ++i) {
            auto* record = rimo::data::ObjectActionLinkConditionScriptData::create(document);
            if (!record) return false;
            records->addObject(record);
        }
        // what checkLinkConditionScript evaluates
        source = "(function(){ var objectId = " + std::to_string(walker->getObjectData()->getId()) +
                 "; var instanceId = " + std::to_string(walker->getInstanceId()) + "; return (" + kCondition +
                 "\n); })()";
        return true;
    }

    // One frame's conditions; how many held.
    int ask(bool guarded) {
        int held = 0;
        if (guarded) {
            rimo::ObjectAction* action = walker->getCurrentObjectAction();
            cocos2d::Ref* item = nullptr;
            CCARRAY_FOREACH(records, item) {
                held += action->checkLinkConditionScript(static_cast<rimo::data::ObjectActionLinkConditionScriptData*>(item));
            }
        } else {
            cocos2d::ScriptValue result;
            for (int i = 0; i < kConditions; ++i)
                held += core->evalString(source.c_str(), result, "action") && result.isBoolean() && result.asBool();
        }
        return held;
    }
};

void BM_ScriptConditions(benchmark::State& state, bool guarded) {
    Stage stage;
    if (!stage.start()) {
        state.SkipWithError("the stage can't start");
        return;
    }
    stage.ask(guarded);
    for (auto _ : state)
        benchmark::DoNotOptimize(stage.ask(guarded));
    state.SetItemsProcessed(state.iterations() * kConditions);
}
BENCHMARK_CAPTURE(BM_ScriptConditions, guarded, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(12)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ScriptConditions, unguarded, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(12)
    ->ReportAggregatesOnly(true);

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The two frame by frame on one stage, each first in turn: the process's processor time of each frame counts on
// its side. What the machine's load or the process's age does to the times weighs on both alike; `ratio` is the
// guarded side's time over the unguarded's.
void BM_ScriptConditionsPaired(benchmark::State& state) {
    Stage stage;
    if (!stage.start()) {
        state.SkipWithError("the stage can't start");
        return;
    }
    stage.ask(true);
    stage.ask(false);
    double seconds[2] = {0.0, 0.0}; // unguarded, guarded
    bool guardedFirst = false;
    for (auto _ : state) {
        guardedFirst = !guardedFirst;
        for (const bool guarded : {guardedFirst, !guardedFirst}) {
            const double began = processSeconds();
            benchmark::DoNotOptimize(stage.ask(guarded));
            seconds[guarded] += processSeconds() - began;
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["guarded_ms"] = seconds[1] * 1e3 / frames;
    state.counters["unguarded_ms"] = seconds[0] * 1e3 / frames;
    state.counters["ratio"] = seconds[0] > 0.0 ? seconds[1] / seconds[0] : 0.0;
}
BENCHMARK(BM_ScriptConditionsPaired)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(12)
    ->ReportAggregatesOnly(true);

int countInstructions(bool guarded, int frames) {
    Stage stage;
    if (!stage.start()) return 1;
    // the first compiles and the guard's first look at the memory are not counted
    stage.ask(guarded);
    int held = 0;
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < frames; ++i)
        held += stage.ask(guarded);
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("%s conditions %d held %d\n", guarded ? "guarded" : "unguarded", frames * kConditions, held);
    return 0;
}

// The first repetitions of a run were seen to be slower than the later ones (4 ms a frame against 2 ms): a few
// frames of both kinds before the measured runs, whose order is random, so that the first ones are not slow for it.
void warmUp() {
    Stage stage;
    if (!stage.start()) return;
    for (int i = 0; i < 100; ++i) {
        stage.ask(true);
        stage.ask(false);
    }
}

} // namespace

// The script-engine library is shut down at the end, after the host (each game's end removes it): left running,
// its threads outlive the process's static data.
int main(int argc, char** argv) {
    int status = 0;
    if (argc == 4 && std::string(argv[1]) == "--instructions") {
        const std::string kind = argv[2];
        if (kind != "guarded" && kind != "unguarded") return 2;
        status = countInstructions(kind == "guarded", std::max(1, std::atoi(argv[3])));
    } else {
        std::vector<char*> args(argv, argv + argc);
        const std::string interleaving = "--benchmark_enable_random_interleaving";
        if (std::none_of(args.begin(), args.end(), [&](const char* arg) {
                return std::string(arg).compare(0, interleaving.size(), interleaving) == 0;
            }))
            args.push_back(const_cast<char*>("--benchmark_enable_random_interleaving=true"));
        argc = static_cast<int>(args.size());
        args.push_back(nullptr);
        argv = args.data();
        benchmark::Initialize(&argc, argv);
        warmUp();
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    cocos2d::ScriptingCore::shutdownEngine();
    return status;
}
