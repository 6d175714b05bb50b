/*
 * Builds variable records through the shared creation helper and narrows a variable's double to an
 * int for callers that need whole numbers.
 */
#include "data/object/PlayVariableData.h"

#include <cmath>
#include <limits>

namespace rimo::data {

PlayVariableData* PlayVariableData::create(VariableData* definition) {
    return finishCreate(new (std::nothrow) PlayVariableData(),
                        [&](PlayVariableData* r) { return r->init(definition); });
}

PlayVariableData* PlayVariableData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PlayVariableData(),
                        [&](PlayVariableData* r) { return r->init(json); });
}

int PlayVariableData::getIntValue() const {
    const double value = std::trunc(getValue());
    // The fraction is already gone, so 2147483647.5 passes as 2147483647; the test must precede
    // the cast, which is undefined outside int's range.
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

} // namespace rimo::data
