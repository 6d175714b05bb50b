// A frame of the sample's stage 1 drawn in its real window, magnified twice (1280 x 720 for the 640 x 360
// game), ended with glFinish so the rasteriser's work is paid in the frame: layers without an active effect
// drawn straight (2), every layer through its passes with filter passes that would only copy the pass before
// them showing it instead (1), and every pass captured (0). One game per process (a second game in the
// process draws less and runs faster): run each with --benchmark_filter=/0/, /1/ or /2/, under xvfb-run.
// LP_NUM_THREADS=0 keeps a software rasteriser's work in this thread, where the CPU time counts it. A fixed
// number of frames; under callgrind, only the frames are counted (the statistics are zeroed before them and
// dumped after).
#include <benchmark/benchmark.h>

#include <string>

#include <valgrind/callgrind.h>

#include "effects/RenderTextureCtrl.h"
#include "platform/GL.h"
#include "support/PlayHarness.h"

namespace {

void BM_MagnifiedStageFrame(benchmark::State& state) {
    rimo::RenderTextureCtrl::setPassSharing(state.range(0) != 0);
    rimo::RenderTextureCtrl::setStraightDrawing(state.range(0) == 2);
    rimo::test::PlayHarness play;
    if (!play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play.openWindow(2.0f) ||
        !play.start(1)) {
        state.SkipWithError(play.error().c_str());
        return;
    }
    play.step(10);
    glFinish();
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        play.step(1);
        glFinish();
    }
    CALLGRIND_DUMP_STATS_AT("frames");
    rimo::RenderTextureCtrl::setPassSharing(true);
    rimo::RenderTextureCtrl::setStraightDrawing(true);
}

} // namespace

BENCHMARK(BM_MagnifiedStageFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(60)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
