// Sprites per 60 fps frame through the engine (sprite nodes visited each frame, their quads batched by
// texture, vertices moved to eye space on the CPU) beside a plain batch written directly in GL: all quads in
// one buffer upload and one draw call. Each frame ends with glFinish, so the GPU's (llvmpipe's) work is
// counted. Needs a display (run under xvfb-run).
//
// The cases run several times each in a shuffled order (unless the command line sets repetitions or
// interleaving itself), so a busy moment of the machine falls on all of them alike and the baseline is
// not always first. Each case draws a few frames before it is timed: new textures upload and the GL
// builds its shader variants then. Besides the rate each case reports its slowest frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchView.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "platform/GL.h"
#include "platform/GLViewImpl.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {
const int kWidth = 800;
const int kHeight = 600;
const float kSpriteSize = 16.0f;
const double kFrameSeconds = 1.0 / 60.0;

Texture2D* makeTexture(unsigned char shade) {
    std::vector<unsigned char> px(16 * 16 * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = shade, px[i + 1] = 128, px[i + 2] = 255 - shade, px[i + 3] = 200;
    auto* t = new Texture2D();
    t->initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, 16, 16,
                    Size(16, 16));
    return t;
}

// One sprite: its quad in its own space and where it is placed.
struct SpriteData {
    V3F_C4B_T2F_Quad quad;
    Mat4 transform;
};

std::vector<SpriteData> makeSprites(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, kWidth - kSpriteSize), y(0, kHeight - kSpriteSize),
        r(0, 6.28f);
    std::vector<SpriteData> sprites(static_cast<size_t>(n));
    for (auto& s : sprites) {
        s.quad.bl = {Vec3(0, 0, 0), Color4B::WHITE, Tex2F(0, 1)};
        s.quad.br = {Vec3(kSpriteSize, 0, 0), Color4B::WHITE, Tex2F(1, 1)};
        s.quad.tl = {Vec3(0, kSpriteSize, 0), Color4B::WHITE, Tex2F(0, 0)};
        s.quad.tr = {Vec3(kSpriteSize, kSpriteSize, 0), Color4B::WHITE, Tex2F(1, 0)};
        Mat4::createTranslation(x(rng), y(rng), 0, &s.transform);
        s.transform.rotateZ(r(rng));
    }
    return sprites;
}

void setProjection() {
    Mat4 p;
    Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &p);
    Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, p);
}

const int kWarmUpFrames = 3;

// Times each frame of a case; the slowest one shows stalls that an average hides.
class FrameClock {
public:
    void start() { _begin = std::chrono::steady_clock::now(); }
    void stop() {
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - _begin;
        _slowestMs = std::max(_slowestMs, ms.count());
    }
    double slowestMs() const { return _slowestMs; }

private:
    std::chrono::steady_clock::time_point _begin;
    double _slowestMs = 0;
};

// Draws a few frames, then the timed ones.
template <typename DrawFrame>
FrameClock timeFrames(benchmark::State& state, DrawFrame drawFrame) {
    for (int i = 0; i < kWarmUpFrames; ++i)
        drawFrame();
    FrameClock clock;
    for (auto _ : state) {
        clock.start();
        drawFrame();
        clock.stop();
    }
    return clock;
}

// Frames per second times sprites per frame, over 60: how many sprites a 60 fps frame holds.
void report(benchmark::State& state, const FrameClock& clock) {
    state.counters["sprites_at_60fps"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * kFrameSeconds * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    state.counters["slowest_frame_ms"] = clock.slowestMs();
}

// Ends the batch where it stands, as a custom drawing between sprites (a shape, a label's effect) does.
class FlushNode : public Node {
public:
    static FlushNode* create() {
        auto* node = new FlushNode();
        node->init();
        node->autorelease();
        return node;
    }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        _command.init(getGlobalZOrder());
        renderer->addCommand(&_command);
    }

private:
    CustomCommand _command;
};

// The engine: sprite nodes under one parent, visited and drawn through the render queue. With flushEvery
// a custom drawing follows every so many sprites.
void runEngine(benchmark::State& state, int textures, int flushEvery = 0) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Texture2D*> tex;
    for (int i = 0; i < textures; ++i)
        tex.push_back(makeTexture(static_cast<unsigned char>(40 * i)));
    // Sprites of several textures come in runs of one texture: runLength sprites each.
    const int runLength = textures == 1 ? n : static_cast<int>(state.range(1));
    auto placements = makeSprites(n);
    Node* root = Node::create();
    root->retain();
    for (int i = 0; i < n; ++i) {
        Sprite* sprite = Sprite::createWithTexture(tex[static_cast<size_t>((i / runLength) % textures)]);
        sprite->setPosition(placements[i].transform.m[12], placements[i].transform.m[13]);
        sprite->setRotation(static_cast<float>(i % 360));
        root->addChild(sprite);
        if (flushEvery > 0 && (i + 1) % flushEvery == 0 && i + 1 < n) root->addChild(FlushNode::create());
    }
    Renderer* renderer = Renderer::getInstance();
    setProjection();
    auto frame = [&] {
        renderer->clearDrawStats();
        renderer->clear();
        root->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
    };
    const FrameClock clock = timeFrames(state, frame);
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());
    report(state, clock);
    root->release();
    for (Texture2D* t : tex)
        t->release();
}

void BM_EngineOneTexture(benchmark::State& state) {
    runEngine(state, 1);
}
void BM_EngineFourTextures(benchmark::State& state) {
    runEngine(state, 4);
}
void BM_EngineFlushes(benchmark::State& state) {
    runEngine(state, 1, static_cast<int>(state.range(1)));
}

// The baseline: the same quads moved to eye space and drawn in one call with plain GL.
void BM_PlainGLBatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Texture2D* tex = makeTexture(0);
    auto sprites = makeSprites(n);
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    setProjection();
    std::vector<V3F_C4B_T2F> verts(static_cast<size_t>(n) * 4);
    std::vector<unsigned short> indices(static_cast<size_t>(n) * 6);
    for (int i = 0; i < n; ++i) {
        unsigned short b = static_cast<unsigned short>(i * 4);
        unsigned short* q = &indices[static_cast<size_t>(i) * 6];
        q[0] = b, q[1] = b + 1, q[2] = b + 2, q[3] = b + 3, q[4] = b + 2, q[5] = b + 1;
    }
    GLuint vbo[2];
    glGenBuffers(2, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                 GL_STATIC_DRAW);
    GLuint name = tex->getName();
    Renderer* renderer = Renderer::getInstance();
    auto frame = [&] {
        renderer->clear();
        for (int i = 0; i < n; ++i) {
            const float* m = sprites[i].transform.m;
            const V3F_C4B_T2F* src = &sprites[i].quad.tl;
            V3F_C4B_T2F* dst = &verts[static_cast<size_t>(i) * 4];
            for (int v = 0; v < 4; ++v) {
                const Vec3& p = src[v].vertices;
                dst[v].vertices = Vec3(m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13], 0);
                dst[v].colors = src[v].colors;
                dst[v].texCoords = src[v].texCoords;
            }
        }
        program->use();
        program->setUniformsForBuiltins(Mat4::IDENTITY);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V3F_C4B_T2F)),
                     verts.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[1]);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F),
                              reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(16));
        glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFinish();
    };
    const FrameClock clock = timeFrames(state, frame);
    glDeleteBuffers(2, vbo);
    GL::invalidateStateCache();
    report(state, clock);
    tex->release();
}

BENCHMARK(BM_PlainGLBatch)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineOneTexture)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Four textures in four runs (one per layer, say) and in runs of 8 (sprites of different pictures mixed).
BENCHMARK(BM_EngineFourTextures)
    ->Args({4000, 1000})
    ->Args({4000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// One texture, parted into eight batches of equal size by custom drawings.
BENCHMARK(BM_EngineFlushes)->Args({4000, 500})->Unit(benchmark::kMillisecond)->UseRealTime();

// Collects each case's rate per repetition and its median, and its slowest frame, to print the ratios
// against the plain batch.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Case {
        double median = 0;
        std::vector<double> repetitions;
        double slowestMs = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto rate = run.counters.find("sprites_at_60fps");
            if (rate == run.counters.end()) continue;
            Case& c = cases[run.run_name.function_name + "/" + run.run_name.args];
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") c.median = rate->second.value;
                continue;
            }
            c.repetitions.push_back(rate->second.value);
            if (run.repetitions <= 1) c.median = rate->second.value;
            auto slowest = run.counters.find("slowest_frame_ms");
            if (slowest != run.counters.end()) c.slowestMs = std::max(c.slowestMs, slowest->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Case> cases;
};

bool hasFlag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, std::strlen(name)) == 0) return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=7";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!hasFlag(argc, argv, "--benchmark_repetitions")) args.push_back(repetitions);
    if (!hasFlag(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleaving);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    GLViewImpl* view = bench::openHiddenView(kWidth, kHeight);
    if (!view) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double plain = 0;
    for (auto& kv : reporter.cases) {
        if (kv.first.find("PlainGL") != std::string::npos) plain = kv.second.median;
    }
    if (plain > 0) {
        std::printf("\nMedians over the repetitions; in brackets the range of the repetitions' ratios.\n");
        for (auto& kv : reporter.cases) {
            const auto& reps = kv.second.repetitions;
            const auto range = std::minmax_element(reps.begin(), reps.end());
            std::printf("%-28s %6.0f sprites per 60 fps frame, %.2f of the plain batch [%.2f-%.2f], "
                        "slowest frame %.1f ms\n",
                        kv.first.c_str(), kv.second.median, kv.second.median / plain,
                        reps.empty() ? 0 : *range.first / plain, reps.empty() ? 0 : *range.second / plain,
                        kv.second.slowestMs);
        }
    }
    view->end();
    view->release();
    return 0;
}
