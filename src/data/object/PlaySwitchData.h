// One switch of the running game: a project-wide switch, or a switch of an object type or instance.
#pragma once

#include "data/object/PlayValueData.h"
#include "data/project/SwitchData.h"

namespace rimo::data {

class PlaySwitchData : public PlayValueData<bool, SwitchData> {
public:
    // What the last accepted write did.
    enum EnumState : int { kStateOn = 0, kStateOff = 1, kStateNoChange = 2 };

    // Bound to the definition, at its initial value; null without a definition.
    static PlaySwitchData* create(SwitchData* definition);
    // From a save entry, without a definition until its owner binds one; null for anything but a JSON
    // object.
    static PlaySwitchData* create(const JsonValue& json);

    // The definition; null for a record read from a save that nobody bound.
    virtual SwitchData* getSwitchData() const { return _definition.get(); }
    virtual void setSwitchData(SwitchData* definition) { _definition.set(definition); }

    // 0 just switched on (off before, on now), 1 just switched off, 2 otherwise.
    EnumState isState() const;
    // Value and old value take v; nothing waits for the engine any more.
    void initValue(bool v) { setBothValues(v); }

protected:
    PlaySwitchData() = default;
    virtual bool init(SwitchData* definition) { return initWithDefinition(definition); }
    virtual bool init(const JsonValue& json) { return initWithJson(json); }
};

} // namespace rimo::data
