// Main-thread cost of sound: one frame of engine work (update plus the mix of 1/60 s) as the number of
// playing instances grows, against an idle engine; and a first play that decodes a 10 s sound against a
// play from the cache.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"

using cocos2d::experimental::AudioEngine;

namespace {

// A stereo 16-bit WAV of a sweep, written once.
std::string makeWav(double seconds) {
    const std::string path = "/tmp/rimo_bench_sweep_" + std::to_string(int(seconds)) + ".wav";
    const uint32_t rate = 44100, frames = uint32_t(seconds * rate), bytes = frames * 4;
    std::ofstream out(path, std::ios::binary);
    auto text = [&](const char* t) { out.write(t, 4); };
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    text("RIFF");
    u32(36 + bytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1); // PCM
    u16(2); // channels
    u32(rate);
    u32(rate * 4); // bytes per second
    u16(4);        // bytes per frame
    u16(16);       // bits
    text("data");
    u32(bytes);
    std::vector<int16_t> samples(size_t(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        samples[2 * i] = samples[2 * i + 1] = int16_t(12000 * std::sin(2 * M_PI * (200 + 100 * t) * t));
    }
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
    return path;
}

void startOffline() {
    AudioEngine::end();
    AudioEngine::setOutput(AudioEngine::Output::OFFLINE);
    AudioEngine::lazyInit();
}

void BM_AudioFrame(benchmark::State& state) {
    startOffline();
    const std::string shortSound = makeWav(2), music = makeWav(12);
    for (int i = 0; i < state.range(0); ++i)
        AudioEngine::play2d(i % 4 ? shortSound : music, true, 0.1f); // a quarter streamed
    std::vector<float> mix(735 * 2);
    for (auto _ : state) {
        AudioEngine::update();
        AudioEngine::renderOffline(mix.data(), 735);
        benchmark::DoNotOptimize(mix.data());
    }
    AudioEngine::end();
}
BENCHMARK(BM_AudioFrame)->Arg(0)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_AudioPlay(benchmark::State& state) {
    startOffline();
    const std::string sound = makeWav(10);
    const bool cached = state.range(0) != 0;
    for (auto _ : state) {
        int id = AudioEngine::play2d(sound);
        benchmark::DoNotOptimize(id);
        state.PauseTiming();
        AudioEngine::stop(id);
        if (!cached) AudioEngine::uncache(sound);
        state.ResumeTiming();
    }
    AudioEngine::end();
}
BENCHMARK(BM_AudioPlay)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
