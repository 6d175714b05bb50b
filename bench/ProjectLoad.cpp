// Loading a large project file (parse + every record) against a plain RapidJSON parse of the same text.
//
// Like for like: every case builds inside the timer and tears down outside it (the parsed document, and
// for the load the records too), on a heap that keeps the memory it is given back, so no case pays page
// faults or free-list work that another one doesn't. Cases run interleaved with repetitions, and the end
// of the run prints each case's median time as a ratio to the plain parse's.
//   ./build/bench_ProjectLoad                      (defaults: 9 repetitions, interleaved)
#include "data/project/ProjectData.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "data/DataLog.h"

using namespace rimo::data;

namespace {

// The sample game's first record (not a folder; a folder's first child) of a list, kept for the run.
const rapidjson::Value* sampleRecord(const char* listName) {
    static rapidjson::Document sample = [] {
        rapidjson::Document doc;
        std::ifstream in(RIMO_SOURCE_DIR "/examples/sample/data/project.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        doc.Parse(text.c_str());
        return doc;
    }();
    if (!sample.IsObject() || !sample.HasMember(listName) || !sample[listName].IsArray()) return nullptr;
    const rapidjson::Value* entry = nullptr;
    for (const auto& e : sample[listName].GetArray()) {
        entry = &e;
        break;
    }
    while (entry && entry->IsObject() && entry->HasMember("children") && (*entry)["children"].IsArray() &&
           !(*entry)["children"].Empty())
        entry = &(*entry)["children"][0];
    return entry && entry->IsObject() ? entry : nullptr;
}

// A project with `scale` records of each kind (texts in two languages, plugins with parameters, folders
// every 50 entries). Images name a real file of the sample game, so their headers are read too.
std::string makeProject(int scale) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    auto key = [&](const char* k) { w.Key(k); };
    auto str = [&](const char* k, const std::string& v) {
        w.Key(k);
        w.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
    };
    auto num = [&](const char* k, int v) {
        w.Key(k);
        w.Int(v);
    };
    auto flag = [&](const char* k, bool v) {
        w.Key(k);
        w.Bool(v);
    };
    // A list of `scale` entries made by entry(id), grouped into folders of 50.
    auto listOf = [&](const char* name, int count, auto entry) {
        key(name);
        w.StartArray();
        for (int id = 1; id <= count; ++id) {
            if (id % 50 == 1) {
                w.StartObject();
                num("id", 1000000 + id);
                str("name", "Folder " + std::to_string(id));
                flag("folder", true);
                key("children");
                w.StartArray();
            }
            w.StartObject();
            num("id", id);
            str("name", std::string(name) + " " + std::to_string(id));
            flag("folder", false);
            entry(id);
            w.EndObject();
            if (id % 50 == 0 || id == count) {
                w.EndArray();
                w.EndObject();
            }
        }
        w.EndArray();
    };
    auto list = [&](const char* name, auto entry) { listOf(name, scale, entry); };
    // Scenes, tilesets, animations and object types are large records: one in ten of the other kinds'
    // count, each a copy of the sample game's first record of its kind, as the authoring tool writes them.
    auto copyOf = [&](const char* listName) {
        const rapidjson::Value* record = sampleRecord(listName);
        return [&w, record](int) {
            if (!record) return;
            for (auto it = record->MemberBegin(); it != record->MemberEnd(); ++it) {
                const std::string member(it->name.GetString(), it->name.GetStringLength());
                if (member == "id" || member == "name" || member == "folder" || member == "children")
                    continue;
                w.Key(it->name.GetString(), it->name.GetStringLength());
                it->value.Accept(w);
            }
        };
    };
    const int large = scale / 10;
    auto sound = [&](int id) {
        str("filename", "audio/sound" + std::to_string(id) + ".ogg");
        str("srcFilename", "sound.wav");
        num("volume", 80);
        num("pan", 0);
        num("pitch", 0);
        flag("loop", id % 2 == 0);
        flag("srcLoop", false);
    };

    w.StartObject();
    str("gameIcon", "icon.png");
    num("gameType", 0);
    num("tileWidth", 32);
    num("tileHeight", 32);
    num("screenWidth", 640);
    num("screenHeight", 360);
    num("screenSettings", 0);
    flag("displayMenuBar", false);
    key("screenEffectValueList");
    w.StartArray();
    w.Int(50);
    w.Double(12.5);
    w.EndArray();
    key("screenEffectFlagList");
    w.StartArray();
    w.Bool(true);
    w.Bool(false);
    w.EndArray();
    key("gameInformation");
    w.StartObject();
    str("title", "Benchmark");
    str("author", "");
    str("genre", "");
    str("description", "");
    key("language");
    w.StartArray();
    w.String("en_US");
    w.String("ja_JP");
    w.EndArray();
    w.EndObject();
    key("soundSetting");
    w.StartObject();
    num("bgmVolume", 100);
    num("seVolume", 100);
    num("voiceVolume", 100);
    w.EndObject();
    key("inputMapping");
    w.StartObject();
    key("inputMappingList");
    w.StartArray();
    for (int id = 1; id <= 64; ++id) {
        w.StartObject();
        num("id", id);
        flag("system", false);
        num("keyId", id % 27 + 1);
        num("custom1Input", id);
        num("custom2Input", id);
        num("diInput", id);
        num("pcInput", 32 + 65 + id % 26);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    listOf("sceneList", large, copyOf("sceneList"));
    listOf("tilesetList", large, copyOf("tilesetList"));
    list("fontList", [&](int id) {
        flag("imageFontFlag", id % 2 == 0);
        num("imageId", 1);
        str("fontName", "font");
        str("ttfName", "font.ttf");
        num("fontSize", 16);
        flag("fixedWidth", false);
        num("hankakuWidth", 8);
        num("zenkakuWidth", 16);
        str("letterLayout", "0123456789\nABCDEFGHIJ\nKLMNOPQRST");
    });
    list("imageList", [&](int id) {
        str("filename", id % 10 == 0 ? "examples/sample/img/tiles.png" : "examples/sample/img/player.png");
        str("srcFilename", "tiles.png");
        num("horzDivCount", 4);
        num("vertDivCount", 1);
    });
    list("movieList", [&](int) {
        str("filename", "movie/m.webm");
        str("srcFilename", "m.webm");
        num("volume", 100);
        num("width", 640);
        num("height", 360);
    });
    list("bgmList", sound);
    list("seList", sound);
    list("voiceList", sound);
    auto definition = [&](int id) {
        key("initialValue");
        w.Double(id * 0.5);
        flag("toBeSaved", true);
        str("memo", "a variable or switch of the benchmark project");
    };
    list("variableList", definition);
    list("switchList", definition);
    list("textList", [&](int id) {
        num("fontId", 1);
        num("letterSpacing", 0);
        num("lineSpacing", 2);
        key("text");
        w.StartObject();
        str("en_US", "Text number " + std::to_string(id) + " with a variable \\V[0,1] and a name \\O[1].");
        str("ja_JP", "\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 " + std::to_string(id));
        w.EndObject();
    });
    list("animationOnlyList", [&](int) {
        str("filename", "anim/a.gif");
        str("srcFilename", "a.gif");
        key("animationInfoList");
        w.StartArray();
        w.StartObject();
        str("name", "loop");
        num("totalFrameCount", 8);
        key("keyframeList");
        w.StartArray();
        for (int k = 0; k < 8; ++k)
            w.Int(k);
        w.EndArray();
        w.EndObject();
        w.EndArray();
    });
    listOf("objectList", large, copyOf("objectList"));
    listOf("animationList", large, copyOf("animationList"));
    key("objectActionProgramSettings");
    w.StartObject();
    w.EndObject();
    key("animParticleImageList");
    w.StartArray();
    w.EndArray();
    key("transitionFlow");
    w.StartObject();
    w.EndObject();
    key("transitionPortalList");
    w.StartArray();
    w.EndArray();
    key("playerCharacter");
    w.StartArray();
    for (int p = 0; p < 4; ++p) {
        w.StartArray();
        w.Int(1);
        w.EndArray();
    }
    w.EndArray();
    list("pluginList", [&](int) {
        str("filename", "plugins/p.js");
        str("srcFilename", "p.js");
        flag("enabled", true);
        key("internalJson");
        w.StartObject();
        num("version", 3);
        w.EndObject();
        key("paramValueJson");
        w.StartObject();
        str("label", "a parameter");
        key("values");
        w.StartArray();
        for (int k = 0; k < 6; ++k)
            w.Double(k * 1.25);
        w.EndArray();
        w.EndObject();
    });
    key("objectGroup");
    w.StartArray();
    w.String("Player");
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

const std::string& project(int scale) {
    static int madeScale = -1;
    static std::string text;
    if (madeScale != scale) {
        text = makeProject(scale);
        madeScale = scale;
    }
    return text;
}

// The heap merges the small blocks a teardown frees (parked in glibc's fast bins) at its next large request,
// which would charge one case's teardown to the next case's timer: a large request outside the timer merges
// them there.
void settleHeap() {
    void* block = std::malloc(1 << 20);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

int large(const benchmark::State& state) {
    return static_cast<int>(state.range(0)) / 10;
}

void BM_PlainParse(benchmark::State& state) {
    const std::string& text = project(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto doc = std::make_unique<rapidjson::Document>();
        doc->Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(doc->IsObject());
        state.PauseTiming();
        doc.reset();
        settleHeap();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// The same parse with the parser's exact number conversion.
void BM_PlainParseFullPrecision(benchmark::State& state) {
    const std::string& text = project(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto doc = std::make_unique<rapidjson::Document>();
        doc->Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
        benchmark::DoNotOptimize(doc->IsObject());
        state.PauseTiming();
        doc.reset();
        settleHeap();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The player's reader alone: bounded nesting, and numbers converted exactly by the reader itself so that
// saved values read back unchanged.
void BM_ReaderParse(benchmark::State& state) {
    const std::string& text = project(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto doc = std::make_unique<JsonDocument>();
        benchmark::DoNotOptimize(JsonReader::parse(text, *doc));
        state.PauseTiming();
        doc.reset();
        settleHeap();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ProjectLoad(benchmark::State& state) {
    const std::string& text = project(static_cast<int>(state.range(0)));
    setLogSink([](const char*) {});
    for (auto _ : state) {
        auto doc = std::make_unique<JsonDocument>();
        JsonReader::parse(text, *doc);
        ProjectData* data = ProjectData::create(*doc, RIMO_SOURCE_DIR "/");
        if (!data) {
            state.SkipWithError("the generated project did not load");
            break;
        }
        // The large records must really be read, not skipped as failures.
        if (!data->getObjectData(1) || !data->getObjectData(large(state)) ||
            !data->getSceneData(large(state)) || data->getAnimationDataAllKeys()->count() < large(state)) {
            state.SkipWithError("the generated project lost its large records");
            break;
        }
        benchmark::DoNotOptimize(data);
        state.PauseTiming();
        doc.reset();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        settleHeap();
        state.ResumeTiming();
    }
    setLogSink(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// 2,000 records of each of 15 kinds: 30,000 records.
BENCHMARK(BM_PlainParse)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParseFullPrecision)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderParse)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

// The console report, then each case's median CPU time over the plain parse's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                _medians[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto base = _medians.find("BM_PlainParse");
        if (base == _medians.end() || base->second <= 0) return;
        std::printf("\nmedian CPU time over BM_PlainParse's:\n");
        for (const auto& [name, time] : _medians)
            std::printf("  %-28s %.2fx\n", name.c_str(), time / base->second);
    }

private:
    std::map<std::string, double> _medians;
};

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays with the process, so every case runs on a heap that is already faulted in.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 25);
    // Defaults first, so that flags given on the command line win.
    std::vector<char*> args = {argv[0]};
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {repetitions, interleaved, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
