/*
 * Steps one 32-bit state shared by every caller.
 */
#include "system/Random.h"

#include <cstdint>

namespace rimo {

namespace {
uint32_t s_state = 1;
}

void srand(unsigned int seed) { s_state = seed; }

int rand() {
    // Unsigned arithmetic wraps; seed 1 gives 41 first.
    s_state = s_state * 214013u + 2531011u;
    return static_cast<int>((s_state >> 16) & 0x7fff);
}

} // namespace rimo
