// One variable of the running game: a project-wide variable, or a variable of an object type or instance.
#pragma once

#include "data/object/PlayValueData.h"
#include "data/project/VariableData.h"

namespace rimo::data {

class PlayVariableData : public PlayValueData<double, VariableData> {
public:
    // Bound to the definition, at its initial value; null without a definition.
    static PlayVariableData* create(VariableData* definition);
    // From a save entry, without a definition until its owner binds one; null for anything but a JSON
    // object.
    static PlayVariableData* create(const JsonValue& json);

    // The value truncated toward zero as an int; 0 for a value that names none (NaN, infinite, out of range),
    // as a file or a script may give it.
    int getIntValue() const;

    // The definition; null for a record read from a save that nobody bound.
    virtual VariableData* getVariableData() const { return _definition.get(); }
    virtual void setVariableData(VariableData* definition) { _definition.set(definition); }

protected:
    PlayVariableData() = default;
    virtual bool init(VariableData* definition) { return initWithDefinition(definition); }
    virtual bool init(const JsonValue& json) { return initWithJson(json); }
};

} // namespace rimo::data
