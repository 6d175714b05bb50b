// SpriteStudio animations stepped headless: 100 players of a 32-part animation (every part moved and
// turned in every frame, or standing still: then no matrix is recomputed), one 60 fps frame each, beside the baseline of the same
// count of part matrices composed directly from values already in memory. What the runtime adds over the
// baseline is reading the frame's blocks and keeping the part states.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "../tests/src/animation/spritestudio/SsbpWriter.h"
#include "animation/spritestudio/AnimePlayer.h"

using rimo_test::SsbpWriter;

namespace {

constexpr int kParts = 32;
constexpr int kPlayers = 100;
constexpr float kDegree = 3.14159265f / 180;

// Parts chained two deep under the root; all keyed anew in every frame, or none.
std::vector<uint8_t> animationFile(bool allMove) {
    SsbpWriter w;
    SsbpWriter::Cell cell;
    cell.imagePath = "";
    cell.width = cell.height = 16;
    w.cells = {cell};
    SsbpWriter::Pack pack;
    pack.name = "p";
    pack.parts.push_back({"root", -1, 1});
    for (int i = 1; i < kParts; ++i)
        pack.parts.push_back({"part", i < 4 ? 0 : 1 + i % 3, 0});
    SsbpWriter::Animation anime;
    anime.name = "a";
    anime.lastFrame = 59;
    ss::PartValues v;
    v.cellIndex = 0;
    anime.inits.assign(kParts, v);
    for (int f = 0; f <= 59; ++f) {
        std::vector<SsbpWriter::Block> blocks;
        for (int i = 0; i < kParts; ++i) {
            SsbpWriter::Block b;
            b.part = i;
            if (allMove) {
                b.flags = ss::kFlagPositionX | ss::kFlagPositionY | ss::kFlagRotationZ;
                b.v.positionX = static_cast<float>(f + i);
                b.v.positionY = static_cast<float>(i);
                b.v.rotationZ = static_cast<float>(f * 6);
            }
            blocks.push_back(b);
        }
        anime.frames.push_back(blocks);
    }
    pack.animations.push_back(anime);
    w.packs.push_back(pack);
    return w.build();
}

void runPlayers(benchmark::State& state, bool allMove) {
    ss::ResourceManager* manager = ss::ResourceManager::getInstance();
    const std::string key = allMove ? "moving" : "still";
    if (!manager->isDataKeyExists(key)) manager->addDataSet(key, animationFile(allMove), "");
    std::vector<std::unique_ptr<ss::AnimePlayer>> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(std::make_unique<ss::AnimePlayer>(manager, nullptr));
        players.back()->setDataSet(key);
        players.back()->play("p/a", 0, i % 60);
    }
    for (auto _ : state) {
        for (auto& player : players)
            player->update(1.0f / 60);
        benchmark::ClobberMemory();
    }
    state.counters["parts"] = kParts * kPlayers;
}

void BM_PlayersAllPartsMove(benchmark::State& state) { runPlayers(state, true); }
void BM_PlayersStandStill(benchmark::State& state) { runPlayers(state, false); }

// The baseline: the matrix of every part of every player composed once a frame from stored values.
void BM_BaselinePartMatrices(benchmark::State& state) {
    std::vector<ss::PartValues> values(static_cast<size_t>(kParts * kPlayers));
    std::vector<ss::Matrix> matrices(values.size());
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < values.size(); ++i) {
            const ss::PartValues& v = values[i];
            const ss::Matrix& base = i % kParts ? matrices[i - i % kParts] : ss::Matrix();
            matrices[i] = ss::Matrix::scale(v.scaleX, v.scaleY, 1) *
                          ss::Matrix::rotationZ((v.rotationZ + static_cast<float>(frame)) * kDegree) *
                          ss::Matrix::rotationY(v.rotationY * kDegree) * ss::Matrix::rotationX(v.rotationX * kDegree) *
                          ss::Matrix::translation(v.positionX, v.positionY, v.positionZ) * base;
        }
        benchmark::DoNotOptimize(matrices.data());
        benchmark::ClobberMemory();
    }
    state.counters["parts"] = kParts * kPlayers;
}

} // namespace

BENCHMARK(BM_BaselinePartMatrices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayersAllPartsMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayersStandStill)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
