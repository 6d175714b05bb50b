// Sprites per 60 fps frame through the engine (sprite nodes visited each frame, their quads batched by
// texture, vertices moved to eye space on the CPU) beside a plain batch written directly in GL: all quads in
// one buffer upload and one draw call. Each frame ends with glFinish, so the GPU's (llvmpipe's) work is
// counted. Needs a display (run under xvfb-run).
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "platform/GL.h"
#include "platform/GLViewImpl.h"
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

// Frames per second times sprites per frame, over 60: how many sprites a 60 fps frame holds.
void report(benchmark::State& state) {
    state.counters["sprites_at_60fps"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * kFrameSeconds * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

// The engine: sprite nodes under one parent, visited and drawn through the render queue.
void runEngine(benchmark::State& state, int textures) {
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
    }
    Renderer* renderer = Renderer::getInstance();
    setProjection();
    for (auto _ : state) {
        renderer->clearDrawStats();
        renderer->clear();
        root->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        glFinish();
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());
    report(state);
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
    for (auto _ : state) {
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
    }
    glDeleteBuffers(2, vbo);
    GL::invalidateStateCache();
    report(state);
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

// Collects the sprites-per-frame counters to print the ratios against the plain batch.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions only the medians count.
        for (const Run& run : runs) {
            auto it = run.counters.find("sprites_at_60fps");
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (it != run.counters.end() && (median || single))
                rates[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GLViewImpl::setStartHidden(true);
    GLViewImpl* view = GLViewImpl::createWithRect("bench", Rect(0, 0, kWidth, kHeight));
    if (!view) {
        std::fprintf(stderr, "no GL view (run under xvfb-run)\n");
        return 1;
    }
    view->retain();
    view->restoreDefaultViewport();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double plain = 0;
    for (auto& kv : reporter.rates) {
        if (kv.first.find("PlainGL") != std::string::npos) plain = kv.second;
    }
    if (plain > 0) {
        for (auto& kv : reporter.rates) {
            std::printf("%-34s %8.0f sprites per 60 fps frame, %.2f of the plain batch\n", kv.first.c_str(),
                        kv.second, kv.second / plain);
        }
    }
    view->end();
    view->release();
    return 0;
}
