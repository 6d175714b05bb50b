// The definition of a variable: the project's common variables, an object type's variables and the
// built-in ones. The initial value is a double.
#pragma once

#include "data/project/DefinitionData.h"

namespace rimo::data {

class VariableData : public DefinitionData<VariableData, double> {
    friend class DefinitionData<VariableData, double>;
    VariableData() = default;
};

} // namespace rimo::data
