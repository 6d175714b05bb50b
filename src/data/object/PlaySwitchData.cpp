/*
 * Builds switch records from a definition or a save entry and derives the latest on or off edge.
 */
#include "data/object/PlaySwitchData.h"

namespace rimo::data {

PlaySwitchData* PlaySwitchData::create(SwitchData* definition) {
    return finishCreate(new (std::nothrow) PlaySwitchData(),
                        [&](PlaySwitchData* r) { return r->init(definition); });
}

PlaySwitchData* PlaySwitchData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PlaySwitchData(),
                        [&](PlaySwitchData* r) { return r->init(json); });
}

// Writing true twice to an off switch gives kStateOn, then kStateNoChange, since the second write
// makes both values true.
PlaySwitchData::EnumState PlaySwitchData::isState() const {
    if (!getOldValue() && getValue()) return kStateOn;
    if (getOldValue() && !getValue()) return kStateOff;
    return kStateNoChange;
}

} // namespace rimo::data
