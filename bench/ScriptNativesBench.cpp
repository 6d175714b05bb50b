// Time of the instance natives called from a script: one evaluation makes 10,000 calls on a handle of the
// sample's walker (a variable read, a switch read, a condition and a switch/variable command, 2,500 times
// each), against 10,000 calls of a plain script function in the same run. Items are calls.
#include <benchmark/benchmark.h>

#include <string>

#include "app/GameManager.h"
#include "base/ScriptEngineManager.h"
#include "object/Object.h"
#include "script/ScriptingCore.h"
#include "support/PlayHarness.h"

namespace {

constexpr int kCalls = 10000;

const char* const kSetup = R"(
var handle = Rimo.objectInstances.get(WALKER);
var x = handle.variables.get(handle.variables.XId);
var disabled = handle.switches.get(handle.switches.DisabledId);
var change = {swtch: false, variableObjectId: 0, variableQualifierId: -1, variableId: 102, assignValue: 3};
var kinds = [
    function () { return x.getValue(); },
    function () { return disabled.getValue() ? 1 : 0; },
    function () { return handle.isJumpTop() ? 1 : 0; },
    function () { return handle.execCommandSwitchVariableChange(change); },
];
function natives() {
    var sum = 0;
    for (var i = 0; i < 2500; ++i) {
        sum += x.getValue();
        sum += disabled.getValue() ? 1 : 0;
        sum += handle.isJumpTop() ? 1 : 0;
        sum += handle.execCommandSwitchVariableChange(change);
    }
    return sum;
}
// 10,000 calls of one kind.
function oneKind(k) {
    var sum = 0, f = kinds[k];
    for (var i = 0; i < 10000; ++i) sum += f();
    return sum;
}
function plain(v) { return v + 1; }
function plainCalls() {
    var sum = 0;
    for (var i = 0; i < 10000; ++i) sum = plain(sum);
    return sum;
}
)";

// The sample's first stage with a started script host; false with the reason given to state.
bool startStage(benchmark::State& state, rimo::test::PlayHarness& play, cocos2d::ScriptingCore*& core) {
    core = cocos2d::ScriptingCore::getInstance();
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(core);
    if (!core->start() || !play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample/data/project.json") ||
        !play.start(1)) {
        state.SkipWithError(("the stage can't start: " + play.error()).c_str());
        return false;
    }
    play.step(1);
    rimo::Object* walker = play.findObject(2);
    std::string setup = kSetup;
    setup.replace(setup.find("WALKER"), 6, std::to_string(walker ? walker->getInstanceId() : -1));
    if (!walker || !core->evalString(setup.c_str())) {
        state.SkipWithError("the script can't be set up");
        return false;
    }
    return true;
}

void run(benchmark::State& state, const char* call) {
    rimo::test::PlayHarness play;
    cocos2d::ScriptingCore* core = nullptr;
    if (!startStage(state, play, core)) return;
    cocos2d::ScriptValue result;
    for (auto _ : state) {
        if (!core->evalString(call, result)) {
            state.SkipWithError("the calls failed");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_InstanceNatives(benchmark::State& state) {
    run(state, "natives()");
}

// One kind alone: 0 variable read, 1 switch read, 2 condition, 3 command.
void BM_InstanceNativeKind(benchmark::State& state) {
    run(state, ("oneKind(" + std::to_string(state.range(0)) + ")").c_str());
}

void BM_PlainScriptFunction(benchmark::State& state) {
    run(state, "plainCalls()");
}

} // namespace

BENCHMARK(BM_InstanceNatives)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstanceNativeKind)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScriptFunction)->Unit(benchmark::kMillisecond);

// The script-engine library is shut down at the end, after the host (each game's end removes it; a game
// that failed to start leaves it): left running, its threads outlive the process's static data.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    cocos2d::ScriptingCore::shutdownEngine();
    return 0;
}
