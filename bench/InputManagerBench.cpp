// Cost of operation-key queries, which objects make many times per frame: a query over all 17 controllers
// against one player's controller, as the mapping grows; whether any key is touched; and the input
// manager's frame update.
#include <benchmark/benchmark.h>

#include <string>

#include "data/project/InputMappingData.h"
#include "input/InputManager.h"

namespace {

// A mapping of `rows` rows over 20 operation keys, every template bound.
rimo::data::InputMappingData* makeMapping(int rows) {
    std::string json = R"({"inputMappingList": [)";
    for (int i = 0; i < rows; ++i) {
        json += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(i + 1) +
                R"(, "system": false, "keyId": )" + std::to_string(i % 20 + 1) + R"(, "custom1Input": )" +
                std::to_string(i % 14) + R"(, "custom2Input": )" + std::to_string(i % 18) +
                R"(, "diInput": )" + std::to_string(i % 32) + R"(, "pcInput": )" + std::to_string(i % 28) +
                "}";
    }
    json += "]}";
    rimo::data::JsonDocument doc;
    rimo::data::JsonReader::parse(json, doc);
    return rimo::data::InputMappingData::create(doc);
}

// A manager with four pads connected and player 1 on the keyboard.
InputManager* setUp(int rows) {
    InputManager* manager = InputManager::getInstance();
    manager->init(makeMapping(rows));
    const char* names[] = {"Xbox 360 Controller", "Wireless Controller", "USB Gamepad",
                           "Xbox 360 Controller"};
    for (int pad = 0; pad < 4; ++pad)
        manager->getInputDataRaw()->connected(pad, names[pad]);
    manager->getSelectInputControllerList()->setObject(manager->getController(0), 1);
    manager->update(1.0f / 60.0f);
    return manager;
}

void BM_QueryOnePlayer(benchmark::State& state) {
    InputManager* manager = setUp(int(state.range(0)));
    int key = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager->isPressed(key++ % 20 + 1, 1));
    InputManager::purge();
}

void BM_QueryAllControllers(benchmark::State& state) {
    InputManager* manager = setUp(int(state.range(0)));
    int key = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager->isPressed(key++ % 20 + 1, 0));
    InputManager::purge();
}

void BM_FrameUpdate(benchmark::State& state) {
    InputManager* manager = setUp(int(state.range(0)));
    for (auto _ : state) {
        manager->update(1.0f / 60.0f);
        manager->afterUpdate(1.0f / 60.0f);
    }
    InputManager::purge();
}

// Whether any operation key of a controller is touched, as the logo screen asks every frame of every
// controller: one walk over the rows, whatever their number.
void BM_AnyKeyTouched(benchmark::State& state) {
    InputManager* manager = setUp(int(state.range(0)));
    InputController* keyboard = manager->getController(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(keyboard->isPressedOr(false));
        benchmark::DoNotOptimize(keyboard->isNonePressedAll());
    }
    InputManager::purge();
}

} // namespace

BENCHMARK(BM_AnyKeyTouched)->Arg(22)->Arg(80)->Arg(1024);
BENCHMARK(BM_QueryOnePlayer)->Arg(22)->Arg(80);
BENCHMARK(BM_QueryAllControllers)->Arg(22)->Arg(80);
BENCHMARK(BM_FrameUpdate)->Arg(22)->Arg(80);
BENCHMARK_MAIN();
