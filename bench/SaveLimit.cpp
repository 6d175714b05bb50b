// A layer filled to its object limit by a load, against a scene that places as many walkers itself: the
// typical scene (bench/TypicalScene.h, 300 walkers) is saved, the save's object list is rewritten to 5,000
// full records of its walkers (each with its whole play state, spread over the floors as the typical scene
// spreads 4,000 walkers) and loaded through the game's own request (the load switch, objects only), which
// fills the walkers' layer to its limit; the frames then run as the typical scene's do. The baseline is the
// typical scene made with that many walkers placed.
//
// Run as `bench_SaveLimit --instructions FRAMES save|mixed|walkers [WALKERS]` (mixed: the records made anew
// cycle over all the saved object types) under callgrind
// (bench/callgrind-frames.sh SaveLimit): it plays the scene for a fixed number of frames after 60 to settle,
// collecting the frames' steps only and dumping the counts after each frame. Without arguments it runs the
// same two scenes as timed benchmarks (the median frame, CPU time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Callgrind.h"

#include "TypicalScene.h"
#include "app/GameManager.h"
#include "app/SaveFile.h"
#include "data/object/PlayData.h"
#include "scene/SceneLayer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

constexpr int kSlot = 5;
constexpr int kRecords = 5000;
constexpr int kLimit = rimo::SceneLayer::kMaxObjectCount;

using rimo::data::PlayData;

void request(rimo::test::PlayHarness& play, int switchId) {
    GameManager::getInstance()->getPlayData()->getCommonSwitchData(switchId)->setValue(true);
    play.step(1);
}

// Where the typical scene made with `walkers` walkers places walker i (its part's position).
cocos2d::Vec2 walkerPlace(int i, int walkers) {
    static const std::vector<int> freeColumns = bench::freeColumnsOfTheScene();
    const int perFloor = std::max(1, walkers / 10);
    const int columns = static_cast<int>(freeColumns.size());
    const int floor = (i / perFloor) % 10;
    const int k = i % perFloor;
    const int offset = perFloor > columns ? (k * columns % perFloor) * 16 / perFloor : 0;
    return cocos2d::Vec2(static_cast<float>(16 + 32 * freeColumns[k * columns / perFloor] + offset),
                         static_cast<float>((floor * 10 + 9) * 32 - 8));
}

// Saves the running typical scene, then rewrites the save's object list to kRecords records of its walkers;
// false with a line when it can't.
// Mixed: the records made anew cycle over the saved object types rather than the walkers.
bool writeFullSave(rimo::test::PlayHarness& play, bool mixed) {
    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(kSlot);
    request(play, PlayData::SaveFileId);
    const std::string path = manager->getSaveFilePath(kSlot);
    rimo::data::JsonDocument doc;
    if (rimo::readSaveFile(path, doc) != rimo::SaveFileRead::kOk || !doc["initObjDataList"].IsArray()) {
        std::fprintf(stderr, "the save %s can't be read back\n", path.c_str());
        return false;
    }
    auto& a = doc.GetAllocator();
    rapidjson::Value walkers(rapidjson::kArrayType);
    for (auto& record : doc["initObjDataList"].GetArray()) {
        rimo::Object* object = play.findObjectByInstance(record["instanceId"].GetInt());
        if (object && object->getObjectData()->getGroup() != 0) walkers.PushBack(rapidjson::Value(record, a), a);
    }
    if (walkers.Empty()) {
        std::fprintf(stderr, "the save holds no walkers\n");
        return false;
    }
    rapidjson::Value types(rapidjson::kArrayType);
    std::vector<int> seen;
    for (auto& record : doc["initObjDataList"].GetArray()) {
        rimo::Object* object = play.findObjectByInstance(record["instanceId"].GetInt());
        const int type = record["id"].GetInt();
        if (!object || object->getObjectData()->getGroup() == 0 || std::count(seen.begin(), seen.end(), type)) continue;
        seen.push_back(type);
        types.PushBack(rapidjson::Value(record, a), a);
    }
    // The placed walkers take back their own records; the rest are made anew, as a game's runtime objects.
    const int placed = static_cast<int>(walkers.Size());
    rapidjson::Value records(rapidjson::kArrayType);
    for (int i = 0; i < kRecords; ++i) {
        rapidjson::Value record(mixed && i >= placed ? types[static_cast<rapidjson::SizeType>(i % types.Size())]
                                                     : walkers[static_cast<rapidjson::SizeType>(i % placed)],
                                a);
        if (i >= placed) {
            const cocos2d::Vec2 at = walkerPlace(i % kLimit, kLimit);
            record["px"] = at.x;
            record["py"] = at.y;
            record["scenePartsId"] = 0;
            record["instanceId"] = 100000 + i;
        }
        records.PushBack(record, a);
    }
    doc["initObjDataList"] = records;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return rimo::writeSaveFile(path, std::string(buffer.GetString(), buffer.GetSize()));
}

// The scene to measure, settled: loaded from the full save, or made with that many walkers.
bool startScene(rimo::test::PlayHarness& play, bool save, int walkers, std::vector<int>& directions,
                bool mixed = false) {
    const std::string project = bench::makeTypicalScene(0, save ? bench::kWalkers : walkers);
    if (!play.load(project) || !play.start(1)) {
        std::fprintf(stderr, "%s\n", play.error().c_str());
        return false;
    }
    if (save) {
        if (!writeFullSave(play, mixed)) return false;
        GameManager::getInstance()->setLoadBit(8);
        request(play, PlayData::LoadFileId);
    }
    for (int i = 0; i < 60; ++i) {
        bench::drive(play, directions);
        play.step();
    }
    return true;
}

int countInstructions(int frames, bool save, bool mixed, int walkers) {
    rimo::test::PlayHarness play;
    std::vector<int> directions;
    if (!startScene(play, save, walkers, directions, mixed)) return 1;
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) {
        bench::drive(play, directions);
        CALLGRIND_TOGGLE_COLLECT;
        play.step();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(("frame " + std::to_string(i)).c_str());
    }
    std::vector<int> types;
    for (rimo::Object* object : play.objects())
        if (!std::count(types.begin(), types.end(), object->getObjectData()->getId()))
            types.push_back(static_cast<int>(object->getObjectData()->getId()));
    std::printf("objects %zu types %zu\n", play.objects().size(), types.size());
    return 0;
}

void BM_Frame(benchmark::State& state, bool save) {
    rimo::test::PlayHarness play;
    std::vector<int> directions;
    if (!startScene(play, save, kLimit, directions)) {
        state.SkipWithError("the scene can't start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        bench::drive(play, directions);
        state.ResumeTiming();
        play.step();
    }
    state.counters["objects"] = static_cast<double>(play.objects().size());
}
BENCHMARK_CAPTURE(BM_Frame, walkers, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(30);
BENCHMARK_CAPTURE(BM_Frame, save, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--instructions") {
        const std::string kind = argv[3];
        if (kind != "save" && kind != "mixed" && kind != "walkers") return 2;
        return countInstructions(std::max(1, std::atoi(argv[2])), kind != "walkers", kind == "mixed",
                                 argc == 5 ? std::max(1, std::atoi(argv[4])) : kLimit);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
