// The player's random generator. Games rely on the classic C library recurrence with 15-bit results
// (RAND_MAX 32767), so the player carries its own instead of the system's rand().
#pragma once

namespace rimo {

constexpr int RandMax = 32767;

// Seeds the generator (as srand does: the state becomes the seed).
void srand(unsigned int seed);
// Next value in 0..RandMax: x = x * 214013 + 2531011, result (x >> 16) & 0x7fff.
int rand();

} // namespace rimo
