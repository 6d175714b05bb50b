// The definition of a switch: the project's common switches, an object type's switches and the built-in
// ones. The initial value is a flag.
#pragma once

#include "data/project/DefinitionData.h"

namespace rimo::data {

class SwitchData : public DefinitionData<SwitchData, bool> {
    friend class DefinitionData<SwitchData, bool>;
    SwitchData() = default;
};

} // namespace rimo::data
