/*
 * Keeps the current generator in a file-level pointer and folds its values into indices.
 */
#include "base/RandomSource.h"

NS_CC_BEGIN

namespace {
RandomSource s_source = nullptr;
} // namespace

void setRandomSource(RandomSource source) { s_source = source; }

RandomSource getRandomSource() { return s_source; }

size_t randomIndex(size_t count) {
    if (count == 0 || !s_source) return 0;
    const int value = s_source();
    // With a count of 5, a value of 13 gives 3.
    return value < 0 ? 0 : static_cast<size_t>(value) % count;
}

NS_CC_END
