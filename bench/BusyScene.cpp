// A busy scene against the typical scene it is made from, in the same run: the typical scene (300 walkers,
// bench/TypicalScene.h) plus 20 particle emitters, 5 message windows whose texts carry markup (variables
// and texts filled in), two parameter displays on each of 100 walkers whose numbers change every frame (the
// walker's x and a variable set every frame), and the sample's coin-counting plugin running in the script
// host. Reported: the median frame time of the measured frames, CPU and wall-clock, in milliseconds; drawn
// in a window magnified twice with /1 (run under xvfb-run).
//
// Run as `bench_BusyScene --instructions FRAMES plain|busy [drawn]` under callgrind (bench/callgrind-frames.sh
// BusyScene), it plays that scene for a fixed number of frames after 60 to settle, collecting the frames' steps only
// (drawn: each step drawn and finished with glFinish) and dumping the counts after each frame. It prints a fingerprint
// of what the frames left (see Fingerprint): run it without callgrind to compare two builds.
//
// `bench_BusyScene --gl-stats FRAMES plain|busy` plays the scene drawn and prints what its frames ask of the
// GL on average: bytes handed over in buffer and texture uploads, draw calls, clears (and the pixels they
// cover), framebuffer, program, texture and blend changes, read-backs and finishes, and the page faults the
// main thread takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>

#include "Callgrind.h"

#include "TypicalScene.h"

#include "base/RefPtr.h"
#include "base/ScriptEngineManager.h"
#include "data/object/ObjectAdditionalDisplayData.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "gui/GuiManager.h"
#include "gui/ObjectParameterUi.h"
#include "gui/TextGui.h"
#include "platform/Image.h"
#include "menu/DebugManager.h"
#include "platform/GL.h"
#include "script/ScriptingCore.h"

// What the frames ask of the GL, counted while `counting` is set (--gl-stats). Entry points GLEW loads are
// counted by swapping its pointers; the GL 1.1 ones, which the program links to directly, by the
// definitions below, which stand in front of the library's and pass every call on to it.
namespace glstats {
bool counting = false;
struct Counts {
    double bufferUploads = 0, bufferBytes = 0, textureUploads = 0, textureBytes = 0, draws = 0, clears = 0,
           clearedPixels = 0, framebufferBinds = 0, programs = 0, textureBinds = 0, blends = 0, readBacks = 0,
           readBackBytes = 0, finishes = 0;
} counts;

template <typename Fn> Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

PFNGLBUFFERDATAPROC realBufferData = nullptr;
PFNGLBUFFERSUBDATAPROC realBufferSubData = nullptr;
PFNGLBINDFRAMEBUFFERPROC realBindFramebuffer = nullptr;
PFNGLUSEPROGRAMPROC realUseProgram = nullptr;
PFNGLBLENDFUNCSEPARATEPROC realBlendFuncSeparate = nullptr;

void GLAPIENTRY bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (counting && data) ++counts.bufferUploads, counts.bufferBytes += static_cast<double>(size);
    realBufferData(target, size, data, usage);
}
void GLAPIENTRY bufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    if (counting) ++counts.bufferUploads, counts.bufferBytes += static_cast<double>(size);
    realBufferSubData(target, offset, size, data);
}
void GLAPIENTRY bindFramebuffer(GLenum target, GLuint framebuffer) {
    if (counting) ++counts.framebufferBinds;
    realBindFramebuffer(target, framebuffer);
}
void GLAPIENTRY useProgram(GLuint program) {
    if (counting) ++counts.programs;
    realUseProgram(program);
}
void GLAPIENTRY blendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d) {
    if (counting) ++counts.blends;
    realBlendFuncSeparate(a, b, c, d);
}

// After the context is made (GLEW has loaded its pointers).
void install() {
    realBufferData = glBufferData;
    realBufferSubData = glBufferSubData;
    realBindFramebuffer = glBindFramebuffer;
    realUseProgram = glUseProgram;
    realBlendFuncSeparate = glBlendFuncSeparate;
    __glewBufferData = bufferData;
    __glewBufferSubData = bufferSubData;
    __glewBindFramebuffer = bindFramebuffer;
    __glewUseProgram = useProgram;
    if (realBlendFuncSeparate) __glewBlendFuncSeparate = blendFuncSeparate;
}
} // namespace glstats

extern "C" {
void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                             GLenum format, GLenum type, const void* pixels) {
    static auto real = glstats::next<void(GLAPIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum,
                                                        GLenum, const void*)>("glTexImage2D");
    if (glstats::counting && pixels) ++glstats::counts.textureUploads, glstats::counts.textureBytes += 4.0 * w * h;
    real(target, level, internal, w, h, border, format, type, pixels);
}
void GLAPIENTRY glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                                GLenum format, GLenum type, const void* pixels) {
    static auto real = glstats::next<void(GLAPIENTRY*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum,
                                                        GLenum, const void*)>("glTexSubImage2D");
    if (glstats::counting) ++glstats::counts.textureUploads, glstats::counts.textureBytes += 4.0 * w * h;
    real(target, level, x, y, w, h, format, type, pixels);
}
void GLAPIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    static auto real = glstats::next<void(GLAPIENTRY*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    if (glstats::counting) ++glstats::counts.draws;
    real(mode, count, type, indices);
}
void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static auto real = glstats::next<void(GLAPIENTRY*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    if (glstats::counting) ++glstats::counts.draws;
    real(mode, first, count);
}
void GLAPIENTRY glClear(GLbitfield mask) {
    static auto real = glstats::next<void(GLAPIENTRY*)(GLbitfield)>("glClear");
    if (glstats::counting) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        ++glstats::counts.clears;
        glstats::counts.clearedPixels += static_cast<double>(viewport[2]) * viewport[3];
    }
    real(mask);
}
void GLAPIENTRY glBindTexture(GLenum target, GLuint texture) {
    static auto real = glstats::next<void(GLAPIENTRY*)(GLenum, GLuint)>("glBindTexture");
    if (glstats::counting) ++glstats::counts.textureBinds;
    real(target, texture);
}
void GLAPIENTRY glBlendFunc(GLenum src, GLenum dst) {
    static auto real = glstats::next<void(GLAPIENTRY*)(GLenum, GLenum)>("glBlendFunc");
    if (glstats::counting) ++glstats::counts.blends;
    real(src, dst);
}
void GLAPIENTRY glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels) {
    static auto real = glstats::next<void(GLAPIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>(
        "glReadPixels");
    if (glstats::counting) ++glstats::counts.readBacks, glstats::counts.readBackBytes += 4.0 * w * h;
    real(x, y, w, h, format, type, pixels);
}
void GLAPIENTRY glFinish() {
    static auto real = glstats::next<void(GLAPIENTRY*)()>("glFinish");
    if (glstats::counting) ++glstats::counts.finishes;
    real();
}
}

namespace {

constexpr int kWindows = 5;
constexpr int kDisplayed = 100;

template <typename Record> Record* record(const std::string& json) {
    rimo::data::JsonDocument doc;
    if (!rimo::data::JsonReader::parse(json, doc)) return nullptr;
    return Record::create(doc);
}

// A Show Text window of the text at the top of the view, lowered by the window's number: the sample's texts
// 3 (a variable), 4 (two texts) and 201 (a text and a variable) in turn, in white (a project file's record
// names its colour: one left out reads 0, a text nobody sees).
rimo::data::ObjectCommandMessageShowData* window(int number) {
    static const int texts[] = {3, 4, 201};
    const std::string json = R"({"id": 1, "commandType": 26, "messageShow": {"textFlag": true, "textId": )" +
                             std::to_string(texts[number % 3]) +
                             R"(, "windowType": 0, "templateId": 0, "windowWidth": 440, "windowHeight": 40,
        "positionType": 2, "adjustX": 320, "adjustY": )" +
                             std::to_string(30 + 60 * number) +
                             R"(, "horzAlign": 1, "vertAlign": 1, "durationUnlimited": true, "closeByKey": false,
        "objectStop": false, "gameStop": false, "priorityMostFront": true, "variableObjectId": -1,
        "variableQualifierId": -1, "variableId": -1, "fontId": -1, "colorA": 255, "colorR": 255, "colorG": 255,
        "colorB": 255}})";
    rimo::data::JsonDocument doc;
    if (!rimo::data::JsonReader::parse(json, doc)) return nullptr;
    return dynamic_cast<rimo::data::ObjectCommandMessageShowData*>(rimo::data::ObjectCommandData::create(doc));
}

// A parameter display of the object's own variable, shown as a number above the object.
rimo::data::ObjectAdditionalDisplayData* display(int variableId, int adjustY) {
    return record<rimo::data::ObjectAdditionalDisplayData>(
        R"({"id": 9, "showText": false, "paramDisplayType": 0, "variableObjectId": -2, "variableId": )" +
        std::to_string(variableId) + R"(, "paramTextFontId": 1, "paramTextColorR": 255, "paramTextColorG": 255,
        "paramTextColorB": 255, "paramTextColorA": 255, "adjustX": 0, "adjustY": )" +
        std::to_string(adjustY) + R"(, "scaleX": 100, "scaleY": 100})");
}

// A running FNV-1a hash of what a frame leaves that a player sees or a script reads: every object's
// position and wall findings; every text block of the GUI items (its text, where it stands on the screen,
// its texture's box); every live particle's quad (corners, colours); the console's lines. Drawn, the
// window's pixels of every frame and the pixels of every text texture at the end. Two builds that play the
// scene alike print the same value.
class Fingerprint {
public:
    std::uint64_t value() const { return _hash; }

    void frame(rimo::test::PlayHarness& play, bool drawn) {
        for (rimo::Object* object : play.objects()) {
            const cocos2d::Vec2 p = object->getPosition();
            fold(p.x);
            fold(p.y);
            fold(static_cast<std::uint32_t>(object->getTileWallBit()));
            fold(static_cast<std::uint32_t>(object->getObjectWallBit()));
        }
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
            forEachText(static_cast<cocos2d::Node*>(item), [this](rimo::TextGui* text) { textBlock(text); });
        }
        cocos2d::Ref* entry = nullptr;
        CCARRAY_FOREACH(rimo::ParticleManager::getInstance()->getParticleGroupList(), entry) {
            auto* group = static_cast<rimo::ParticleGroup*>(entry);
            for (ssize_t k = 0; k < group->getParticleCount(); ++k) emitter(group->getParticle(k));
        }
        if (drawn) image(play.screenshot());
    }

    // The console's lines and, drawn, the pixels of every text texture.
    void end(bool drawn) {
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(rimo::DebugManager::getInstance()->getExecuteLogWindow()->getLines(), item) {
            fold(std::string(static_cast<cocos2d::__String*>(item)->getCString()));
        }
        if (!drawn) return;
        CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
            forEachText(static_cast<cocos2d::Node*>(item), [this](rimo::TextGui* text) {
                if (text->getRenderTex()) image(text->getRenderTex()->newImage());
            });
        }
    }

private:
    template <typename Fn> static void forEachText(cocos2d::Node* node, const Fn& fn) {
        if (auto* text = dynamic_cast<rimo::TextGui*>(node)) fn(text);
        for (cocos2d::Node* child : node->getChildren()) forEachText(child, fn);
    }

    void textBlock(rimo::TextGui* text) {
        fold(text->getString());
        fold(static_cast<std::uint32_t>(text->isVisible()));
        const cocos2d::Mat4 world = text->getNodeToWorldTransform();
        for (float m : world.m) fold(m);
        if (cocos2d::RenderTexture* texture = text->getRenderTex()) {
            fold(static_cast<std::uint32_t>(texture->isVisible()));
            fold(texture->getPosition().x);
            fold(texture->getPosition().y);
            fold(texture->getContentSize().width);
            fold(texture->getContentSize().height);
        }
    }

    void emitter(rimo::Particle* particle) {
        if (!particle) return;
        fold(static_cast<std::uint32_t>(particle->isVisible()));
        fold(static_cast<std::uint32_t>(particle->getParticleCount()));
        const cocos2d::V3F_C4B_T2F_Quad* quads = particle->getQuads();
        for (int i = 0; i < particle->getParticleCount(); ++i) {
            for (const cocos2d::V3F_C4B_T2F* corner : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr}) {
                fold(corner->vertices.x);
                fold(corner->vertices.y);
                std::uint32_t colour;
                std::memcpy(&colour, &corner->colors, sizeof colour);
                fold(colour);
            }
        }
    }

    // The image is released.
    void image(cocos2d::Image* picture) {
        if (!picture) return;
        fold(static_cast<std::uint32_t>(picture->getWidth()));
        fold(static_cast<std::uint32_t>(picture->getHeight()));
        const unsigned char* bytes = picture->getData();
        for (ssize_t i = 0; i < picture->getDataLen(); ++i) byte(bytes[i]);
        picture->release();
    }

    void byte(unsigned char b) {
        _hash ^= b;
        _hash *= 1099511628211ull;
    }
    void fold(std::uint32_t word) {
        for (int i = 0; i < 4; ++i) byte(static_cast<unsigned char>(word >> (8 * i)));
    }
    void fold(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        fold(u);
    }
    void fold(const std::string& text) {
        fold(static_cast<std::uint32_t>(text.size()));
        for (char c : text) byte(static_cast<unsigned char>(c));
    }

    std::uint64_t _hash = 14695981039346656037ull;
};

// The typical scene, with the script host running (the sample's plugins loaded) when busy.
class BusyScene {
public:
    BusyScene(bool busy, bool drawn) : _busy(busy) {
        if (busy) {
            _core = cocos2d::ScriptingCore::getInstance();
            cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(_core);
            if (!_core->start()) {
                _error = "the script host can't start";
                return;
            }
        }
        static const std::string project = bench::makeTypicalScene(0);
        if (!_play.load(project) || (drawn && !_play.openWindow(2.0f)) || !_play.start(1)) {
            _error = _play.error();
            return;
        }
        if (busy) addBusyThings();
        // Let everything land first.
        for (int i = 0; i < 60; ++i) step();
        _ready = true;
        // The sample's plugin greets each new player on the console.
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(rimo::DebugManager::getInstance()->getExecuteLogWindow()->getLines(), item) {
            const std::string line = static_cast<cocos2d::__String*>(item)->getCString();
            if (line.find("Stage start: player") != std::string::npos) _pluginRunning = true;
        }
    }
    ~BusyScene() {
        // A game's end removes the host; one that did not start leaves it.
        if (_core && cocos2d::ScriptEngineManager::getInstance()->getScriptEngine() == _core)
            cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    bool ready() const { return _ready; }
    // Whether the coin-counting plugin runs (it logged its greeting).
    bool pluginRunning() const { return _pluginRunning; }
    const std::string& error() const { return _error; }

    // The walking driven and the displayed numbers changed, then the frame.
    void prepare() {
        bench::drive(_play, _directions);
        ++_frame;
        for (size_t i = 0; i < _displayed.size(); ++i) {
            rimo::data::PlayObjectData* data = _displayed[i]->getPlayObjectData();
            if (auto* variable = data ? data->getVariableData(rimo::data::MinimumAttackId) : nullptr)
                variable->setValue(static_cast<double>((_frame + static_cast<int>(i)) % 1000));
        }
    }
    void stepOnly() { _play.step(); }
    void step() {
        prepare();
        stepOnly();
    }

    rimo::test::PlayHarness& play() { return _play; }
    int objects() const { return static_cast<int>(_play.objects().size()); }
    int guiItems() const { return static_cast<int>(GuiManager::getInstance()->getGuiList()->count()); }

private:
    void addBusyThings() {
        bench::addEmitters(_play, bench::freeColumnsOfTheScene());
        GuiManager* gui = GuiManager::getInstance();
        rimo::Object* player = _play.findObject(1);
        for (int i = 0; player && i < kWindows; ++i) gui->addActionCommandMessageGui(player, window(i));
        _settings[0] = display(rimo::data::XId, -40);
        _settings[1] = display(rimo::data::MinimumAttackId, -56);
        for (rimo::Object* object : _play.objects()) {
            if (static_cast<int>(_displayed.size()) == kDisplayed) break;
            if (object->getObjectData()->getGroup() == 0) continue;
            _displayed.push_back(object);
            for (auto& setting : _settings)
                gui->getGuiList()->addObject(rimo::ObjectParameterTextUi::create(object, setting.get()));
        }
    }

    bool _busy;
    cocos2d::ScriptingCore* _core = nullptr;
    rimo::test::PlayHarness _play;
    std::string _error;
    bool _ready = false;
    bool _pluginRunning = false;
    std::vector<int> _directions;
    std::vector<rimo::Object*> _displayed;
    cocos2d::RefPtr<rimo::data::ObjectAdditionalDisplayData> _settings[2];
    int _frame = 0;
};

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

// Arguments: busy (0: the typical scene alone), drawn (0: headless).
void BM_BusySceneFrame(benchmark::State& state) {
    const bool drawn = state.range(1) != 0;
    BusyScene scene(state.range(0) != 0, drawn);
    if (!scene.ready()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    std::vector<double> frames, cpuFrames;
    for (auto _ : state) {
        scene.prepare();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        scene.stepOnly();
        if (drawn) glFinish();
        cpuFrames.push_back(threadCpuMs() - cpuStart);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_ms"] = median(frames);
    state.counters["median_cpu_ms"] = median(cpuFrames);
    state.counters["objects"] = scene.objects();
    state.counters["gui_items"] = scene.guiItems();
    state.counters["plugin"] = scene.pluginRunning() ? 1 : 0;
}
BENCHMARK(BM_BusySceneFrame)->Args({0, 0})->Args({1, 0})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusySceneFrame)->Args({0, 1})->Args({1, 1})->Iterations(300)->Unit(benchmark::kMillisecond);

int countInstructions(int frames, bool busy, bool drawn) {
    BusyScene scene(busy, drawn);
    if (!scene.ready()) {
        std::fprintf(stderr, "%s\n", scene.error().c_str());
        return 1;
    }
    Fingerprint fingerprint;
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) {
        scene.prepare();
        CALLGRIND_TOGGLE_COLLECT;
        scene.stepOnly();
        if (drawn) glFinish();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(("frame " + std::to_string(i)).c_str());
        fingerprint.frame(scene.play(), drawn);
    }
    fingerprint.end(drawn);
    std::printf("objects %d gui_items %d plugin %d frames %d fingerprint %016llx\n", scene.objects(),
                scene.guiItems(), scene.pluginRunning() ? 1 : 0, frames,
                static_cast<unsigned long long>(fingerprint.value()));
    return 0;
}

int countGlCalls(int frames, bool busy) {
    BusyScene scene(busy, true);
    if (!scene.ready()) {
        std::fprintf(stderr, "%s\n", scene.error().c_str());
        return 1;
    }
    glstats::install();
    double faults = 0;
    for (int i = 0; i < frames; ++i) {
        scene.prepare();
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        glstats::counting = true;
        scene.stepOnly();
        glstats::counting = false;
        getrusage(RUSAGE_THREAD, &after);
        faults += static_cast<double>(after.ru_minflt - before.ru_minflt);
    }
    const glstats::Counts& c = glstats::counts;
    const double n = frames;
    std::printf("%s drawn, a frame on average over %d frames:\n", busy ? "busy" : "plain", frames);
    std::printf("  buffer uploads %.1f, %.0f bytes\n", c.bufferUploads / n, c.bufferBytes / n);
    std::printf("  texture uploads %.1f, %.0f bytes\n", c.textureUploads / n, c.textureBytes / n);
    std::printf("  draw calls %.1f\n", c.draws / n);
    std::printf("  clears %.1f, %.0f pixels\n", c.clears / n, c.clearedPixels / n);
    std::printf("  framebuffer binds %.1f, program changes %.1f, texture binds %.1f, blend changes %.1f\n",
                c.framebufferBinds / n, c.programs / n, c.textureBinds / n, c.blends / n);
    std::printf("  read-backs %.1f, %.0f bytes; finishes %.1f\n", c.readBacks / n, c.readBackBytes / n,
                c.finishes / n);
    std::printf("  page faults on the main thread %.1f\n", faults / n);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int result = 0;
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--instructions") {
        const std::string kind = argv[3];
        if (kind != "busy" && kind != "plain") return 2;
        result = countInstructions(std::max(1, std::atoi(argv[2])), kind == "busy",
                                   argc == 5 && std::string(argv[4]) == "drawn");
    } else if (argc == 4 && std::string(argv[1]) == "--gl-stats") {
        const std::string kind = argv[3];
        if (kind != "busy" && kind != "plain") return 2;
        result = countGlCalls(std::max(1, std::atoi(argv[2])), kind == "busy");
    } else {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    // The script-engine library goes last, after the host.
    cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    cocos2d::ScriptingCore::shutdownEngine();
    return result;
}
