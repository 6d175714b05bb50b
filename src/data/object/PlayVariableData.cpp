#include "data/object/PlayVariableData.h"

namespace rimo::data {

PlayVariableData* PlayVariableData::create(VariableData* definition) {
    return finishCreate(new (std::nothrow) PlayVariableData(),
                        [&](PlayVariableData* r) { return r->init(definition); });
}

PlayVariableData* PlayVariableData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PlayVariableData(),
                        [&](PlayVariableData* r) { return r->init(json); });
}

} // namespace rimo::data
