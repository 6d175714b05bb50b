// Saving and loading a large save as the game does, each against the JSON library doing the same work
// alone: a load against a plain parse of the file in place (the file read into a buffer and parsed inside
// it by RapidJSON, nothing more), a save against writing the same data from a document the library already
// holds (pretty, 4-space indents, into a buffer handed to the same atomic file write).
//
// The save is the player's own: the sample game carrying RECORDS take-over records (default 32,000, what a
// load keeps at most), each with the whole play data of the player's type, saved through the game's save.
// The cases, each timed in CPU time, interleaved over REPS repetitions (default 7), medians printed:
//   inplace    the load's baseline;
//   read       the save read as a load reads it (one read: the parse, filtered, with its checks);
//   load       a whole load of the objects' states: the request served (the one read), the play state, the
//              carried records made from the file and the scene's objects restored;
//   serialise  the save's baseline: the file's document (parsed once beforehand) written by the library;
//   save       the game's save of what the load restored (to another slot): the scene, the play state and
//              the records walked and written.
// Then each case once more in a process of its own (forked) for its memory: the peak of the resident set
// over the case (VmHWM after resetting it, less the resident set before), against the file's size; for the
// load also the heap the restored records hold after it (malloc's bytes in use, before and after, the
// carried records of the setup let go first), and the peak against that.
//   ./build/bench_SaveLoad [RECORDS] [REPS]
//
// The objects' records: a save of the sample's stage 1 with RECORDS more object records of its walker, none
// of them a placed walker's, spread over its first LAYERS layers (1 or 2), each a walker the load makes anew
// (a layer takes 4,000 at most; the rest are left out). Each case runs REPS times (default 3), each in a
// process of its own on the stage as it started, in CPU time with the peak of its resident set:
//   inplace    the file parsed in place, the baseline;
//   load       the load of the objects' states, in place (the request served, the play state, the records).
// Cost and memory that grow with the records, not faster, keep load / inplace level from 4,000 to 8,000.
//   ./build/bench_SaveLoad objects RECORDS LAYERS [REPS]
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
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
#include "data/object/ObjectTakeoverStatesData.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "platform/FileUtils.h"
#include "support/PlayHarness.h"
#include "support/TestPaths.h"

namespace {

constexpr int kSlot = 9;
constexpr int kSaveSlot = 10;
constexpr int kPlayerType = 1;

using rimo::data::PlayData;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string name = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, name.size(), name) == 0) return std::atol(line.c_str() + name.size());
    return -1;
}

void drainPool() {
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Fills the carried list with records carrying the player type's whole play data, each a little different.
bool carry(int records) {
    GameManager* manager = GameManager::getInstance();
    rimo::data::ObjectData* type = manager->getProjectData()->getObjectData(kPlayerType);
    if (!type) return false;
    for (int i = 0; i < records; ++i) {
        rimo::ObjectTakeoverStatesData* states =
            rimo::ObjectTakeoverStatesData::create(rimo::data::PlayObjectData::create(type));
        if (!states) return false;
        states->setObjectId(kPlayerType);
        states->setSceneId(1 + i % 8);
        states->setSceneLayerId(1 + (i / 8) % 4);
        states->setPosition(cocos2d::Vec2(static_cast<float>(i % 1000), static_cast<float>(i / 1000)));
        states->getPlayObjectData()->getVariableData(rimo::data::XId)->setValue(i % 1000);
        manager->getSceneEndTakeoverStatesObjectList()->addObject(states);
    }
    drainPool();
    return true;
}

void inplace(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    rapidjson::Document doc;
    doc.ParseInsitu(&text[0]);
    if (doc.HasParseError()) std::fprintf(stderr, "the save does not parse\n");
}

void readAsALoad(const std::string& path) {
    rimo::data::JsonDocument doc;
    if (rimo::readSaveFile(path, doc) != rimo::SaveFileRead::kOk) std::fprintf(stderr, "the save does not read\n");
}

void load() {
    GameManager* manager = GameManager::getInstance();
    manager->setLoadBit(8);
    manager->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
    if (!manager->checkRequestLoad() || !manager->loadData() || !manager->attachLoadData())
        std::fprintf(stderr, "the save does not load\n");
}

// The library alone writing document as a save is written, into one buffer handed to the file.
void serialise(const rapidjson::Document& document, const std::string& path) {
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    cocos2d::Data bytes;
    bytes.fastSet(reinterpret_cast<unsigned char*>(const_cast<char*>(text.GetString())),
                  static_cast<ssize_t>(text.GetSize()));
    if (!cocos2d::FileUtils::getInstance()->writeDataToFile(bytes, path))
        std::fprintf(stderr, "the document is not written\n");
    bytes.takeBuffer(nullptr);
}

void save() {
    PlayData* play = GameManager::getInstance()->getPlayData();
    play->getCommonVariableData(PlayData::FileSlotId)->setValue(kSaveSlot);
    if (!GameManager::getInstance()->saveData()) std::fprintf(stderr, "the save is not written\n");
    play->getCommonVariableData(PlayData::FileSlotId)->setValue(kSlot);
}

struct Memory {
    long peakKb = 0;
    long heldBytes = 0;
    double seconds = 0.0; // CPU time
};

// Runs body in a child process; its figures come back through a pipe.
Memory inChild(const std::function<void()>& body, bool keepCarried) {
    int fds[2];
    Memory memory;
    if (pipe(fds) != 0) return memory;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (!keepCarried) GameManager::getInstance()->getSceneEndTakeoverStatesObjectList()->removeAllObjects();
        drainPool();
        malloc_trim(0);
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        const long before = statusKb("VmRSS");
        const size_t heapBefore = mallinfo2().uordblks;
        const double start = cpuSeconds();
        body();
        drainPool();
        Memory out;
        out.seconds = cpuSeconds() - start;
        out.peakKb = statusKb("VmHWM") - before;
        out.heldBytes = static_cast<long>(mallinfo2().uordblks) - static_cast<long>(heapBefore);
        if (write(fds[1], &out, sizeof out) != static_cast<ssize_t>(sizeof out)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    if (read(fds[0], &memory, sizeof memory) != static_cast<ssize_t>(sizeof memory)) memory = Memory{};
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return memory;
}

// Rewrites the save at path to hold `records` more walker records over `layers` layers; false when it can't.
bool addWalkerRecords(const std::string& path, int records, int layers) {
    rapidjson::Document doc;
    {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        doc.Parse(text.c_str(), text.size());
    }
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("initObjDataList")) return false;
    rapidjson::Value& list = doc["initObjDataList"];
    const rapidjson::Value* walker = nullptr;
    for (const auto& record : list.GetArray())
        if (record["id"].GetInt() == 2) walker = &record;
    if (!walker) return false;
    rapidjson::Value model(*walker, doc.GetAllocator());
    for (int i = 0; i < records; ++i) {
        rapidjson::Value record(model, doc.GetAllocator());
        record["layerId"].SetInt(1 + i % layers);
        record["instanceId"].SetInt(100000 + i);
        record["scenePartsId"].SetUint(0);
        record["px"].SetDouble(32.0 + (i % 200) * 8.0);
        record["py"].SetDouble(32.0 + (i / 200) * 4.0);
        list.PushBack(record, doc.GetAllocator());
    }
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    writer.SetIndent(' ', 4);
    doc.Accept(writer);
    std::ofstream(path, std::ios::binary) << text.GetString();
    return true;
}

int objectRecords(int records, int layers, int reps) {
    rimo::test::PlayHarness play;
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play.start(1)) {
        std::fprintf(stderr, "the sample does not start: %s\n", play.error().c_str());
        return 1;
    }
    play.step(30);
    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(kSlot);
    manager->saveData();
    const std::string path = manager->getSaveFilePath(kSlot);
    if (!addWalkerRecords(path, records, layers)) {
        std::fprintf(stderr, "the save has no walker record to copy\n");
        return 1;
    }
    std::ifstream sized(path, std::ios::binary | std::ios::ate);
    std::printf("save: %d walker records in %d layer(s), %.1f MB\n", records, layers,
                static_cast<double>(sized.tellg()) / 1e6);
    auto median = [](std::vector<Memory> v) {
        std::sort(v.begin(), v.end(), [](const Memory& a, const Memory& b) { return a.seconds < b.seconds; });
        return v[v.size() / 2];
    };
    std::vector<Memory> parses, loads;
    for (int rep = 0; rep < reps; ++rep) {
        parses.push_back(inChild([&] { inplace(path); }, true));
        loads.push_back(inChild([] { load(); }, true));
    }
    const Memory parse = median(parses), loaded = median(loads);
    std::printf("inplace   %9.1f ms CPU  peak %8.1f MB\n", parse.seconds * 1e3, parse.peakKb / 1e3);
    std::printf("load      %9.1f ms CPU  peak %8.1f MB  %6.1fx the parse in place\n", loaded.seconds * 1e3,
                loaded.peakKb / 1e3, loaded.seconds / parse.seconds);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::string(argv[1]) == "objects")
        return objectRecords(std::max(0, std::atoi(argv[2])), std::clamp(std::atoi(argv[3]), 1, 2),
                             argc > 4 ? std::max(1, std::atoi(argv[4])) : 3);
    const int records = argc > 1 ? std::atoi(argv[1]) : rimo::kMaxTakeoverRecords;
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    rimo::test::PlayHarness play;
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play.start(1)) {
        std::fprintf(stderr, "the sample does not start: %s\n", play.error().c_str());
        return 1;
    }
    GameManager* manager = GameManager::getInstance();
    if (!carry(records)) {
        std::fprintf(stderr, "no player type to carry\n");
        return 1;
    }
    manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(kSlot);
    manager->saveData();
    const std::string path = manager->getSaveFilePath(kSlot);
    std::ifstream sized(path, std::ios::binary | std::ios::ate);
    const double fileBytes = static_cast<double>(sized.tellg());
    std::printf("save: %d carried records, %.1f MB\n", records, fileBytes / 1e6);

    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<double> seconds;
    };
    rapidjson::Document document;
    {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        document.Parse(text.c_str(), text.size());
    }
    const std::string copy = manager->getSaveFilePath(kSaveSlot + 1);
    std::vector<Case> cases = {{"inplace", [&] { inplace(path); }, {}},
                               {"read", [&] { readAsALoad(path); }, {}},
                               {"load", [] { load(); }, {}},
                               {"serialise", [&] { serialise(document, copy); }, {}},
                               {"save", [] { save(); }, {}}};
    for (int rep = 0; rep < reps; ++rep) {
        for (Case& c : cases) {
            const double start = cpuSeconds();
            c.run();
            c.seconds.push_back(cpuSeconds() - start);
            drainPool();
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double parse = median(cases[0].seconds);
    const double written = median(cases[3].seconds);
    for (const Case& c : cases) {
        const bool writes = c.name == std::string("serialise") || c.name == std::string("save");
        std::printf("%-9s %9.1f ms CPU  %5.2fx %s\n", c.name, median(c.seconds) * 1e3,
                    median(c.seconds) / (writes ? written : parse),
                    writes ? "the library's serialisation" : "the parse in place");
    }
    // The saved file holds what the load restored: the same records, so the same size.
    std::ifstream savedSize(manager->getSaveFilePath(kSaveSlot), std::ios::binary | std::ios::ate);
    std::printf("saved again: %.1f MB\n", static_cast<double>(savedSize.tellg()) / 1e6);
    for (const Case& c : cases) {
        // The setup's carried records go before the reads and the load; the save and its baseline keep them.
        const bool writes = c.name == std::string("serialise") || c.name == std::string("save");
        const Memory memory = inChild(c.run, writes);
        std::printf("%-9s peak %8.1f MB  %5.2fx the file", c.name, memory.peakKb / 1e3, memory.peakKb * 1e3 / fileBytes);
        if (std::string(c.name) == "load")
            std::printf("  holds %8.1f MB after  peak %5.2fx what it holds", memory.heldBytes / 1e6,
                        memory.peakKb * 1e3 / static_cast<double>(memory.heldBytes));
        std::printf("\n");
    }
    return 0;
}
