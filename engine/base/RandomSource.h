// Where the engine's random draws come from (a random element of a container). The engine keeps no
// generator of its own: the program hands it its generator at start, so that every draw of a seeded run
// comes from the one sequence the program seeds. Until one is handed over, every draw is 0.
#pragma once

#include <cstddef>

#include "base/Macros.h"

NS_CC_BEGIN

// A generator: each call gives its next value, never negative.
using RandomSource = int (*)();

// Null takes the source away again.
void setRandomSource(RandomSource source);
RandomSource getRandomSource();
// An index below count drawn from the source: its next value modulo count (0 when count is 0 or there is
// no source).
size_t randomIndex(size_t count);

NS_CC_END
