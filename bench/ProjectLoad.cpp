// Loading a large project file (parse + every record) against a plain RapidJSON parse of the same text in
// place (into a copy of it, as the player parses the text it has read into memory of its own), the baseline.
//
// Like for like: every case builds inside the timer and tears down outside it (the parsed document, and
// for the load the records too), on a heap that keeps the memory it is given back, so no case pays page
// faults or free-list work that another one doesn't. Cases run interleaved with repetitions, and the end
// of the run prints each case's median time as a ratio to the plain parse's in place.
//   ./build/bench_ProjectLoad                      (defaults: 9 repetitions, interleaved)
//
// Instruction counts (bench/callgrind-load.sh runs these under callgrind and prints the ratio):
//   bench_ProjectLoad --instructions inplace|plain|reader|load [SCALE]
// makes the project (default scale 2000), then collects one plain parse in place (of a copy of the text),
// one plain parse that copies the strings, one parse by the player's reader, or one load (a copy of the
// text as the player reads it, the reader's parse of it in place and every record), no timing loop. As in the timed cases, the records'
// release is left out.
//
// The first load in a fresh process against a plain parse in a fresh process and the next load:
//   bench_ProjectLoad --cold [SCALE] [RUNS]
// writes the project to a file, then RUNS times (default 5) starts this program afresh with
//   bench_ProjectLoad --load-fresh FILE [SCALE] [TIMES] [whole]
// which loads the file as the player does (read, parse, records; then all torn down) twice on the heap as
// the player has it (with "whole": once, the document kept whole until every record is made), and prints
// each load's wall-clock time, CPU time in user and system mode and minor page faults (also by phase), and,
// alternating with it, with
//   bench_ProjectLoad --parse-fresh FILE
// which reads the file into a buffer and parses it in place with a plain RapidJSON document once. The report is the
// median of each, the first load's ratio to the plain parse and the first/second ratio. `bench_ProjectLoad --write FILE
// [SCALE]` writes the project alone, e.g. for `valgrind --tool=callgrind --instr-atstart=no bench_ProjectLoad
// --load-fresh FILE`.
#include "data/project/ProjectData.h"
#include "data/JsonPartedDocument.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Callgrind.h"

#include "base/AutoreleasePool.h"
#include "data/DataLog.h"
#include "platform/FileUtils.h"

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

// The plain parse in place, the baseline of a load: the text copied (the player parses the text it has
// read, in memory of its own) and parsed inside the copy.
void BM_PlainParseInPlace(benchmark::State& state) {
    const std::string& text = project(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string copy = text;
        auto doc = std::make_unique<rapidjson::Document>();
        doc->ParseInsitu(&copy[0]);
        benchmark::DoNotOptimize(doc->IsObject());
        state.PauseTiming();
        doc.reset();
        std::string().swap(copy);
        settleHeap();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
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
        // The player parses the text it has read in place; here the copy it reads into is made in the timer.
        std::string copy = text;
        auto doc = std::make_unique<JsonPartedDocument>();
        JsonPartedDocument::parseInPlace(copy, *doc);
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
        std::string().swap(copy);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        settleHeap();
        state.ResumeTiming();
    }
    setLogSink(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// 2,000 records of each of 15 kinds: 30,000 records.
BENCHMARK(BM_PlainParseInPlace)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParse)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParseFullPrecision)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderParse)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

// The console report, then each case's median CPU time over the plain parse's in place.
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
        const auto base = _medians.find("BM_PlainParseInPlace");
        if (base == _medians.end() || base->second <= 0) return;
        std::printf("\nmedian CPU time over BM_PlainParseInPlace's:\n");
        for (const auto& [name, time] : _medians)
            std::printf("  %-28s %.2fx\n", name.c_str(), time / base->second);
    }

private:
    std::map<std::string, double> _medians;
};

// ------------------------------------------------------------------ instruction counts and cold loads

// One load of text as the player's loader does it: the reader's parse, then every record. Checked as the
// timed case is; the records are released by the caller's pool clear.
// The text is parsed in place, as the player parses the text it has read.
bool loadOnce(std::string text, int scale) {
    JsonPartedDocument doc;
    if (!JsonPartedDocument::parseInPlace(text, doc)) return false;
    ProjectData* data = ProjectData::create(doc, RIMO_SOURCE_DIR "/");
    return data && data->getObjectData(1) && data->getObjectData(scale / 10) &&
           data->getSceneData(scale / 10) && data->getAnimationDataAllKeys()->count() >= scale / 10;
}

int instructions(const std::string& which, int scale) {
    const std::string& text = project(scale);
    setLogSink([](const char*) {});
    bool ok = true;
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
    if (which == "inplace") {
        std::string copy = text;
        rapidjson::Document doc;
        doc.ParseInsitu(&copy[0]);
        ok = doc.IsObject();
    } else if (which == "plain") {
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        ok = doc.IsObject();
    } else if (which == "reader") {
        JsonDocument doc;
        ok = JsonReader::parse(text, doc);
    } else if (which == "load") {
        ok = loadOnce(text, scale);
    } else {
        std::fprintf(stderr, "--instructions takes inplace, plain, reader or load\n");
        return 2;
    }
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(which.c_str());
    std::printf("%s %.1f MB %s\n", which.c_str(), static_cast<double>(text.size()) / 1e6,
                ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}

// The process's minor page faults and its CPU time in user and in system mode (ms) so far.
struct Usage {
    long faults;
    double user;
    double system;
};

Usage usage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return {u.ru_minflt, ms(u.ru_utime), ms(u.ru_stime)};
}

// One line of a fresh process's report: "<what> <n> <ms> ms <user> user <system> system <faults> faults",
// with the faults of each phase after it ("read 2931 parse 4100 records 6000").
void report(const char* what, int n, double ms, const Usage& before, const Usage& after,
            const std::vector<std::pair<const char*, long>>& phases) {
    std::printf("%s %d %.2f ms %.2f user %.2f system %ld faults", what, n, ms, after.user - before.user,
                after.system - before.system, after.faults - before.faults);
    for (const auto& [name, faults] : phases)
        std::printf(" %s %ld", name, faults);
    std::printf("\n");
}

// Loads the file `times` times as the player does (file read, parse, records), tearing everything down
// after each, on the heap as the player has it. Prints a line "load N ..." per load. whole: the document
// is kept whole until every record is made (the load as it was before lists were let go as they were read),
// and the lines read "whole N ...".
int loadFresh(const char* path, int scale, int times, bool whole) {
    setLogSink([](const char*) {});
    for (int n = 1; n <= times; ++n) {
        const Usage before = usage();
        const auto start = std::chrono::steady_clock::now();
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_TOGGLE_COLLECT;
        bool ok = false;
        Usage read{}, parsed{};
        {
            std::string text = cocos2d::FileUtils::getInstance()->getStringFromFile(path);
            read = usage();
            JsonDocument wholeDoc;
            JsonPartedDocument partedDoc;
            ok = whole ? JsonReader::parseInPlace(text, wholeDoc)
                       : JsonPartedDocument::parseInPlace(text, partedDoc);
            parsed = usage();
            ProjectData* data = !ok     ? nullptr
                                : whole ? ProjectData::create(wholeDoc, RIMO_SOURCE_DIR "/")
                                        : ProjectData::create(partedDoc, RIMO_SOURCE_DIR "/");
            ok = data && data->getObjectData(1) && data->getObjectData(scale / 10) &&
                 data->getSceneData(scale / 10) && data->getAnimationDataAllKeys()->count() >= scale / 10;
        }
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(("load " + std::to_string(n)).c_str());
        const auto end = std::chrono::steady_clock::now();
        const Usage after = usage();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        if (!ok) {
            std::fprintf(stderr, "load %d of %s failed\n", n, path);
            return 1;
        }
        report(whole ? "whole" : "load", n, std::chrono::duration<double, std::milli>(end - start).count(),
               before, after,
               {{"read", read.faults - before.faults},
                {"parse", parsed.faults - read.faults},
                {"records", after.faults - parsed.faults}});
    }
    return 0;
}

// The baseline of a fresh load: the file read plainly (into a buffer of its size) and parsed in place by a
// plain RapidJSON document, once in a fresh process. Prints a line "parse 1 ...". The document's release is left
// out: at the top of the heap it hands the memory back a chunk at a time (hundreds of heap shrinks), which
// the load's release, under its records, does not meet.
int parseFresh(const char* path) {
    const Usage before = usage();
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    Usage read{}, after{};
    std::chrono::steady_clock::time_point end;
    {
        std::FILE* file = std::fopen(path, "rb");
        if (!file) return 1;
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        std::unique_ptr<char[]> text(new char[static_cast<size_t>(size) + 1]);
        ok = std::fread(text.get(), 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
        text[static_cast<size_t>(size)] = '\0';
        std::fclose(file);
        read = usage();
        rapidjson::Document doc;
        doc.ParseInsitu(text.get());
        ok = ok && doc.IsObject();
        end = std::chrono::steady_clock::now();
        after = usage();
    }
    if (!ok) {
        std::fprintf(stderr, "the plain parse of %s failed\n", path);
        return 1;
    }
    report("parse", 1, std::chrono::duration<double, std::milli>(end - start).count(), before, after,
           {{"read", read.faults - before.faults}, {"parse", after.faults - read.faults}});
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs this program with the arguments, returns its standard output ("" when it fails).
std::string runFresh(const char* self, const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return std::string();
    std::vector<char*> argv = {const_cast<char*>(self)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(self, argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0 ? report : std::string();
}

// The figures of the report lines of one kind (e.g. "load 1") gathered over the runs, by column: "ms",
// "user", "system", "faults", then each phase by its name.
using Columns = std::map<std::string, std::vector<double>>;

void gather(const std::string& report, const std::string& kind, Columns& columns) {
    size_t at = 0;
    while (at < report.size()) {
        size_t eol = report.find('\n', at);
        if (eol == std::string::npos) eol = report.size();
        const std::string line = report.substr(at, eol - at);
        at = eol + 1;
        if (line.compare(0, kind.size() + 1, kind + " ") != 0) continue;
        // Values come before their names: "12.5 ms 3.0 user ... 2931 faults read 20 parse 40".
        std::vector<std::string> words;
        for (size_t i = kind.size() + 1; i < line.size();) {
            size_t space = line.find(' ', i);
            if (space == std::string::npos) space = line.size();
            words.push_back(line.substr(i, space - i));
            i = space + 1;
        }
        for (size_t i = 0; i + 1 < words.size(); i += 2) {
            const bool valueFirst = i < 8;
            const std::string& name = valueFirst ? words[i + 1] : words[i];
            const std::string& value = valueFirst ? words[i] : words[i + 1];
            columns[name].push_back(std::atof(value.c_str()));
        }
    }
}

void printRow(const char* label, Columns& c, const std::vector<const char*>& phases) {
    std::printf("%-14s %9.2f ms %6.2f ms %6.2f ms %9.0f", label, median(c["ms"]), median(c["user"]),
                median(c["system"]), median(c["faults"]));
    for (const char* phase : phases)
        std::printf("  %s %.0f", phase, median(c[phase]));
    std::printf("\n");
}

int coldAgainstWarm(const char* self, int scale, int runs) {
    const std::string& text = project(scale);
    char path[] = "/tmp/bench_ProjectLoad_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::fprintf(stderr, "can't write the project file\n");
        return 1;
    }
    close(fd);
    Columns first, second, plain, whole;
    bool ok = true;
    // The plain parse and the load alternate, so that both meet the machine's load alike.
    for (int run = 0; run < runs && ok; ++run) {
        const std::string loads = runFresh(self, {"--load-fresh", path, std::to_string(scale)});
        const std::string parse = runFresh(self, {"--parse-fresh", path});
        const std::string wholeLoad =
            runFresh(self, {"--load-fresh", path, std::to_string(scale), "1", "whole"});
        ok = !loads.empty() && !parse.empty() && !wholeLoad.empty();
        gather(wholeLoad, "whole 1", whole);
        gather(loads, "load 1", first);
        gather(loads, "load 2", second);
        gather(parse, "parse 1", plain);
    }
    unlink(path);
    const size_t n = static_cast<size_t>(runs);
    if (!ok || first["faults"].size() != n || second["faults"].size() != n || plain["faults"].size() != n ||
        whole["faults"].size() != n) {
        std::fprintf(stderr, "a fresh process did not load the project\n");
        return 1;
    }
    std::printf("project %.1f MB, %d fresh processes of each\n", static_cast<double>(text.size()) / 1e6, runs);
    std::printf("medians:      wall-clock      user    system  minor faults (by phase)\n");
    printRow("parse in place", plain, {"read", "parse"});
    printRow("first load", first, {"read", "parse", "records"});
    printRow("second load", second, {"read", "parse", "records"});
    printRow("whole doc", whole, {"read", "parse", "records"});
    std::printf("first load over the parse in place: %.2fx minor faults, %.2fx wall-clock\n",
                median(first["faults"]) / median(plain["faults"]), median(first["ms"]) / median(plain["ms"]));
    std::printf("the same, the document kept whole: %.2fx minor faults, %.2fx wall-clock\n",
                median(whole["faults"]) / median(plain["faults"]), median(whole["ms"]) / median(plain["ms"]));
    std::printf("first/second: %.2fx wall-clock\n", median(first["ms"]) / median(second["ms"]));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const auto scaleArg = [&](int index) { return argc > index ? std::atoi(argv[index]) : 2000; };
    if (argc >= 3 && std::strcmp(argv[1], "--instructions") == 0) return instructions(argv[2], scaleArg(3));
    if (argc >= 3 && std::strcmp(argv[1], "--parse-fresh") == 0) return parseFresh(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--load-fresh") == 0)
        return loadFresh(argv[2], scaleArg(3), argc > 4 ? std::atoi(argv[4]) : 2,
                         argc > 5 && std::strcmp(argv[5], "whole") == 0);
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) {
        const std::string& text = project(scaleArg(3));
        std::ofstream(argv[2], std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--cold") == 0)
        return coldAgainstWarm("/proc/self/exe", scaleArg(2), argc > 3 ? std::atoi(argv[3]) : 5);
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
