// Loading a save whose plugins' state is large, as the game loads it, against parsing the same text alone.
//
// The sample game runs with its scripts and its plugin manager; a save of it is made, and its plugins' state
// replaced by one of MB megabytes (default 100): the coin counter's state with a list of records, each an
// object with a number and a short text. The cases, each timed on the clock and in processor time, medians of
// REPS repetitions (default 3):
//   parse    the baseline: the save file parsed in place by RapidJSON (the file read into a buffer first);
//   jsparse  the state text parsed by the script engine's JSON.parse in the game's script host (no limit);
//   read     the save read as a load reads it;
//   load     a whole load of the play state and the objects' states through the game's own calls: the request
//            served, the play state and the plugins' state handed back, the objects restored; or, for a state
//            larger than a load takes, the request refused once the file is read.
// Lines the game wrote to its console during the load are printed once.
//   ./build/bench_PluginStateLoad [MB] [REPS]
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <jsapi.h>
#include <js/JSON.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/SaveFile.h"
#include "base/AutoreleasePool.h"
#include "data/object/PlayData.h"
#include "menu/DebugManager.h"
#include "script/ScriptNatives.h"
#include "script/ScriptingCore.h"
#include "support/PlayHarness.h"
#include "support/TestPaths.h"

namespace {

constexpr int kSlot = 9;

using rimo::data::PlayData;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The coin counter's state, grown to about `bytes` with records.
std::string largeState(size_t bytes) {
    std::string state = "{\"1\":{\"collected\":7,\"records\":[";
    for (int i = 0; state.size() < bytes; ++i) {
        if (i > 0) state += ',';
        state += "{\"n\":" + std::to_string(i) + ",\"name\":\"record " + std::to_string(i) + "\"}";
    }
    state += "]}}";
    return state;
}

// The slot's save with its plugins' state replaced by `state`, written as the game writes a save.
bool replaceState(const std::string& path, const std::string& state) {
    rapidjson::Document document;
    document.Parse(readFile(path).c_str());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("scriptPluginInternals")) return false;
    document["scriptPluginInternals"].SetString(state.c_str(), static_cast<rapidjson::SizeType>(state.size()),
                                                document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    std::ofstream(path, std::ios::binary) << buffer.GetString();
    return true;
}

void parseInPlace(const std::string& path) {
    std::string text = readFile(path);
    rapidjson::Document document;
    document.ParseInsitu(&text[0]);
    if (document.HasParseError()) std::fprintf(stderr, "the save does not parse\n");
}

void parseInTheScripts(const std::string& state) {
    cocos2d::ScriptingCore* core = cocos2d::ScriptingCore::peekInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedString text(cx, cocos2d::script::utf8ToString(cx, state));
    JS::RootedValue parsed(cx);
    if (!text || !JS_ParseJSON(cx, text, &parsed)) {
        JS_ClearPendingException(cx);
        std::fprintf(stderr, "the state does not parse\n");
    }
}

void readAsALoad(const std::string& path) {
    rimo::data::JsonDocument document;
    if (rimo::readSaveFile(path, document) != rimo::SaveFileRead::kOk) std::fprintf(stderr, "the save does not read\n");
}

// Whether the last load was made (a state larger than a load takes refuses it at the request).
bool s_loaded = false;

void load() {
    GameManager* manager = GameManager::getInstance();
    manager->setLoadBit(1 | 2 | 8);
    manager->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
    s_loaded = manager->checkRequestLoad() && manager->loadData() && manager->attachLoadData();
}

} // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 100.0;
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    rimo::test::PlayHarness play;
    play.startScripts();
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play.start(1)) {
        std::fprintf(stderr, "the sample does not start: %s\n", play.error().c_str());
        return 1;
    }
    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(kSlot);
    manager->saveData();
    const std::string path = manager->getSaveFilePath(kSlot);
    const std::string state = largeState(static_cast<size_t>(megabytes * 1e6));
    if (!replaceState(path, state)) {
        std::fprintf(stderr, "the sample's save can't be made\n");
        return 1;
    }
    std::ifstream sized(path, std::ios::binary | std::ios::ate);
    std::printf("save: %.1f MB, the plugins' state %.1f MB\n", static_cast<double>(sized.tellg()) / 1e6,
                static_cast<double>(state.size()) / 1e6);

    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<double> cpu, wall;
    };
    std::vector<Case> cases = {{"parse", [&] { parseInPlace(path); }, {}, {}},
                               {"jsparse", [&] { parseInTheScripts(state); }, {}, {}},
                               {"read", [&] { readAsALoad(path); }, {}, {}},
                               {"load", [] { load(); }, {}, {}}};
    rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    for (int rep = 0; rep < reps; ++rep) {
        for (Case& c : cases) {
            const double cpu = cpuSeconds();
            const double wall = wallSeconds();
            c.run();
            c.wall.push_back(wallSeconds() - wall);
            c.cpu.push_back(cpuSeconds() - cpu);
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
            cocos2d::ScriptingCore::peekInstance()->garbageCollect();
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double base = median(cases[0].wall);
    for (const Case& c : cases)
        std::printf("%-8s %9.1f ms on the clock %9.1f ms CPU  %6.2fx the parse in place\n", c.name,
                    median(c.wall) * 1e3, median(c.cpu) * 1e3, median(c.wall) / base);
    std::printf("the load was %s\n", s_loaded ? "made" : "refused at its request (one line in the action log)");
    std::printf("the console during the loads:\n");
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(rimo::DebugManager::getInstance()->getExecuteLogWindow()->getLines(), item) {
        std::printf("  %s\n", static_cast<cocos2d::__String*>(item)->getCString());
    }
    return 0;
}
