// Sprites drawn through render-texture chains of two filter effects (each chain: the capture pass, one pass
// per effect, the last pass shown) beside the same sprites drawn plainly, in the same run. Each frame steps
// the chains (queueing their off-screen draws), visits the scene, renders and ends with glFinish, so the
// GPU's (llvmpipe's) work is counted. Prints milliseconds per frame and the ratio of the two. Needs a
// display (run under xvfb-run).
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchView.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "effects/RenderTextureCtrl.h"
#include "platform/GL.h"
#include "platform/GLViewImpl.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {
const int kWidth = 800;
const int kHeight = 600;
const int kSpriteSize = 32;

Texture2D* makeTexture() {
    std::vector<unsigned char> px(kSpriteSize * kSpriteSize * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        const auto p = static_cast<unsigned char>(i / 4);
        px[i] = p, px[i + 1] = 128, px[i + 2] = static_cast<unsigned char>(255 - p), px[i + 3] = 255;
    }
    auto* t = new Texture2D();
    t->initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, kSpriteSize,
                    kSpriteSize, Size(kSpriteSize, kSpriteSize));
    return t;
}

std::vector<Vec2> placements(int n) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, kWidth - kSpriteSize), y(0, kHeight - kSpriteSize);
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(static_cast<float>(x(rng)), static_cast<float>(y(rng)));
    return out;
}

void setProjection() {
    Mat4 p;
    Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1024, 1024, &p);
    Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, p);
}

// Sprites under one root, each (when chained) captured through its own chain of two effects.
void run(benchmark::State& state, int effects) {
    const bool chained = effects >= 0;
    const int n = static_cast<int>(state.range(0));
    Texture2D* texture = makeTexture();
    Node* root = Node::create();
    root->retain();
    std::vector<rimo::RenderTextureCtrl*> chains;
    std::vector<Mat4> views;
    for (const Vec2& p : placements(n)) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(p);
        root->addChild(sprite);
        if (!chained) continue;
        auto* chain = rimo::RenderTextureCtrl::create(sprite, Size(kSpriteSize, kSpriteSize), 0);
        chain->retain();
        if (effects > 0) chain->addShader(rimo::Shader::ColorSepia, 0.75f, 0);
        if (effects > 1) chain->addShader(rimo::Shader::ColorDark, 0.5f, 0);
        chains.push_back(chain);
        // The sprite's corner goes to the pass's origin; the shown pass goes back to the sprite's place.
        Mat4 view;
        Mat4::createTranslation(-p.x, -p.y, 0, &view);
        views.push_back(view);
    }
    Renderer* renderer = Renderer::getInstance();
    setProjection();
    for (auto _ : state) {
        renderer->clearDrawStats();
        renderer->clear();
        for (size_t i = 0; i < chains.size(); ++i)
            chains[i]->update(1.0f / 60, &views[i], nullptr);
        root->visit(renderer, Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
        renderer->render();
        glFinish();
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());
    for (auto* chain : chains)
        chain->release();
    root->release();
    texture->release();
}

void BM_PlainSprites(benchmark::State& state) {
    run(state, -1);
}
// Chains without effects: one capture pass each, to tell the cost of a pass from that of an effect.
void BM_NoEffectChains(benchmark::State& state) {
    run(state, 0);
}
void BM_TwoEffectChains(benchmark::State& state) {
    run(state, 2);
}

BENCHMARK(BM_PlainSprites)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NoEffectChains)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoEffectChains)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Collects the milliseconds per frame (medians when repeated) to print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single) ms[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GLViewImpl* view = bench::openHiddenView(kWidth, kHeight);
    if (!view) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double plain = 0;
    for (auto& kv : reporter.ms) {
        if (kv.first.find("PlainSprites") != std::string::npos) plain = kv.second;
    }
    if (plain > 0) {
        for (auto& kv : reporter.ms) {
            std::printf("%-34s %8.3f ms per frame, %5.1f x the plain sprites\n", kv.first.c_str(), kv.second,
                        kv.second / plain);
        }
    }
    view->end();
    view->release();
    return 0;
}
