// Deciphering a resource file as the reader does, beside the same Twofish-CBC work done by nettle.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <nettle/cbc.h>
#include <nettle/twofish.h>

#include "resource/ResourceCipher.h"

namespace {

// Byte i is (i * 131 + 7) mod 256, giving 7, 138, 13 and so on; 131 is odd, so all 256 values
// appear before the pattern repeats.
std::vector<uint8_t> plainBytes(size_t size) {
    std::vector<uint8_t> plain(size);
    for (size_t i = 0; i < size; ++i)
        plain[i] = uint8_t(i * 131 + 7);
    return plain;
}

void BM_DecipherFile(benchmark::State& state) {
    const auto plain = plainBytes(size_t(state.range(0)));
    std::vector<uint8_t> stored, out;
    // Enciphered once, before the timed loop, so only deciphering is measured.
    rimo::ResourceCipher::encipherFile("a resource key of 32 characters!", plain.data(), plain.size(),
                                       stored);
    for (auto _ : state) {
        rimo::ResourceCipher::decipherFile("a resource key of 32 characters!", stored.data(), stored.size(),
                                           out);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the plain size, not stored.size(), so the rate compares directly with the baseline's.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// Baseline: key schedule and CBC deciphering of the same size with nettle.
void BM_NettleBaseline(benchmark::State& state) {
    // CBC deciphers any whole blocks, so the pattern serves as cipher text and the output is never
    // checked.
    const auto cipherText = plainBytes(size_t(state.range(0)));
    std::vector<uint8_t> out(cipherText.size());
    // 31 characters plus the terminating zero fill the 32 bytes exactly; one more character would
    // not compile.
    const uint8_t key[32] = "a resource key of 32 characters";
    for (auto _ : state) {
        twofish_ctx ctx;
        twofish_set_key(&ctx, sizeof(key), key);
        uint8_t iv[16];
        // cbc_decrypt overwrites iv with the last cipher block, so each pass needs a fresh copy.
        std::memcpy(iv, rimo::ResourceCipher::InitVector, 16);
        cbc_decrypt(&ctx, (nettle_cipher_func*)twofish_decrypt, TWOFISH_BLOCK_SIZE, iv, cipherText.size(),
                    out.data(), cipherText.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(BM_DecipherFile)->Arg(4 << 10)->Arg(1 << 20);
// Sizes must stay multiples of the 16-byte block, as cbc_decrypt requires: 4096 is 256 blocks,
// 1048576 is 65536.
BENCHMARK(BM_NettleBaseline)->Arg(4 << 10)->Arg(1 << 20);

} // namespace

BENCHMARK_MAIN();
