// One row of the input mapping: the inputs that feed an operation key, one column per controller template.
// Keyboard keys (pcInput of 32 or more) are the engine's key code + 32 in memory and the Qt toolkit's key
// code + 32 in the project file and the settings file.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class InputMapping : public cocos2d::Ref {
public:
    static InputMapping* create(const JsonValue& json);
    // A copy of other; null when other is null.
    static InputMapping* create(const InputMapping* other);

    // The key-code conversions of pcInput: file form <-> memory form. Values below 32 are no keys and pass
    // unchanged, as do codes the table doesn't know.
    static int pcInputFromFile(int value);
    static int pcInputToFile(int value);

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(bool, system, System)
    RIMO_PROPERTY(int, keyId, KeyId)
    RIMO_PROPERTY(int, custom1Input, Custom1Input)
    RIMO_PROPERTY(int, custom2Input, Custom2Input)
    RIMO_PROPERTY(int, diInput, DiInput)
    RIMO_PROPERTY(int, pcInput, PcInput)

public:
    // The row as an object, members in field order, pcInput in the file form.
    JsonValue serialize(JsonDocument::AllocatorType& allocator) const;
    // Reads the seven members, pcInput converted to the memory form.
    bool deserialize(const JsonValue& json);
    void copy(const InputMapping* other);
    bool operator==(const InputMapping& other) const;

protected:
    InputMapping() = default;
};

} // namespace rimo::data
