#include <gtest/gtest.h>
#include <malloc.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/HeapPolicy.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RIMO_HEAP_IS_A_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RIMO_HEAP_IS_A_SANITIZERS 1
#endif
#endif

namespace heap_policy_test {

// Bytes mapped on their own (blocks above the threshold), over all arenas.
std::size_t mappedBytes() {
    return mallinfo2().hblkhd;
}

// The end of the main heap.
std::uintptr_t heapEnd() {
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

// Takes `bytes` in blocks of 4 KiB (too large for the per-thread caches, too small to be mapped), touches
// them, and frees them newest first so that each joins the free top of the heap. Returns how far the end of
// the heap moved down over the frees.
std::uintptr_t takeAndFreeSmallBlocks(std::size_t bytes) {
    constexpr std::size_t kBlock = 4096;
    std::vector<void*> blocks;
    blocks.reserve(bytes / kBlock);
    for (std::size_t taken = 0; taken < bytes; taken += kBlock) {
        blocks.push_back(std::malloc(kBlock));
        if (blocks.back()) std::memset(blocks.back(), 1, kBlock);
    }
    const std::uintptr_t before = heapEnd();
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    const std::uintptr_t after = heapEnd();
    return before > after ? before - after : 0;
}

// Sets the policy, then takes and frees blocks well above the map threshold (a block near it may still come
// from the free top of the heap); true when each was mapped on its own and unmapped at its free.
bool mapsEachLargeBlock() {
    bool mappedEach = rimo::setHeapPolicy();
    const std::size_t sizes[] = {640 * 360 * 4, 4 * 1024 * 1024};
    for (std::size_t size : sizes) {
        for (int round = 0; round < 3; ++round) {
            const std::size_t before = mappedBytes();
            void* block = std::malloc(size);
            if (!block) return false;
            std::memset(block, 1, size);
            const std::size_t held = mappedBytes();
            std::free(block);
            const std::size_t after = mappedBytes();
            if (held < before + size || after + size > held) {
                std::fprintf(stderr, "%zu bytes, round %d: mapped %zu -> %zu -> %zu\n", size, round, before, held,
                             after);
                mappedEach = false;
            }
        }
    }
    return mappedEach;
}

} // namespace heap_policy_test

// A scene change frees some twenty blocks of about a megabyte and the next scene asks for as many again. Each
// one, the first and every later one, is mapped on its own and unmapped when freed, so the heap never holds
// it. Without the policy only the first is: its free raises the threshold above its size.
TEST(HeapPolicy, LargeBlocksGoBackToTheSystemAtEveryFree) {
#ifdef RIMO_HEAP_IS_A_SANITIZERS
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, which holds the threshold";
#endif
    // In a process of its own, as the player sets the policy first: a test before this one in a shard may leave a
    // free run in the heap large enough for the block, which then comes from there and is not mapped.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(heap_policy_test::mapsEachLargeBlock() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// A drawn frame frees and takes again a few megabytes of small blocks at the top of the heap (the GL
// driver's). The heap keeps that free top rather than handing it back and asking for it again each time;
// beyond the trim threshold it does hand the top back, so a scene that once needed much leaves no more than
// that behind.
TEST(HeapPolicy, TheHeapKeepsAFramesFreeTopAndHandsBackWhatIsBeyondTheTrimThreshold) {
    using heap_policy_test::takeAndFreeSmallBlocks;
#ifdef RIMO_HEAP_IS_A_SANITIZERS
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, which holds the threshold";
#endif
    // In a process of its own: the tests before this one in a shard may leave holes in the heap and a live block
    // at its top, and then no free reaches the top whatever the policy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool kept = rimo::setHeapPolicy();
            for (int round = 0; round < 3; ++round) {
                const std::uintptr_t shrunk = takeAndFreeSmallBlocks(4 * 1024 * 1024);
                if (shrunk != 0) std::fprintf(stderr, "frame %d handed back %zu bytes\n", round, size_t(shrunk));
                kept = kept && shrunk == 0;
            }
            const std::uintptr_t shrunk = takeAndFreeSmallBlocks(rimo::kHeapTrimThreshold + 16 * 1024 * 1024);
            const size_t keep = mallinfo2().keepcost;
            const bool handedBack = shrunk >= 8u * 1024 * 1024 && keep <= rimo::kHeapTrimThreshold;
            if (!handedBack) std::fprintf(stderr, "handed back %zu bytes, kept %zu\n", size_t(shrunk), keep);
            std::_Exit(kept && handedBack ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
