// Layer indexes as project records hold them: zero-based, so the layer they name has the id one higher.
#pragma once

#include <limits>

namespace rimo::data {

// What layerIdOfIndex gives for an index that no layer can have; no layer has this id.
constexpr int kNoLayerId = -1;

// The id of the layer that a layer index read from a file names (the index plus one), or kNoLayerId when
// the index is negative or at the int limit: a file's extreme value is never added to.
constexpr int layerIdOfIndex(int layerIndex) {
    return layerIndex >= 0 && layerIndex < std::numeric_limits<int>::max() ? layerIndex + 1 : kNoLayerId;
}

} // namespace rimo::data
