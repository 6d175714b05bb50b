#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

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

} // namespace heap_policy_test

// A scene change frees some twenty blocks of about a megabyte and the next scene asks for as many again. Each
// one, the first and every later one, is mapped on its own and unmapped when freed, so the heap never holds
// it. Without the policy only the first is: its free raises the threshold above its size.
TEST(HeapPolicy, LargeBlocksGoBackToTheSystemAtEveryFree) {
    using heap_policy_test::mappedBytes;
#ifdef RIMO_HEAP_IS_A_SANITIZERS
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, which holds the threshold";
#endif
    ASSERT_TRUE(rimo::setHeapPolicy());
    // Well above the threshold: a block near it may still come from the free top of the heap.
    const std::size_t sizes[] = {640 * 360 * 4, 4 * 1024 * 1024};
    for (std::size_t size : sizes) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << size << " bytes, round " << round);
            const std::size_t before = mappedBytes();
            void* block = std::malloc(size);
            ASSERT_NE(block, nullptr);
            std::memset(block, 1, size);
            const std::size_t held = mappedBytes();
            EXPECT_GE(held, before + size);
            std::free(block);
            EXPECT_LE(mappedBytes() + size, held);
        }
    }
}
