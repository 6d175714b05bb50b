// The mutable value of one switch (a bool) or one variable (a double) of the running game, bound to its
// definition. Besides the value it keeps the value before the last write (for the switched-on and
// switched-off tests), a read-only flag, a delayed write, and for values that mirror a property the engine
// maintains (type 1) the game's write waiting for the engine's next refresh. PlaySwitchData and
// PlayVariableData are its two forms.
//
// Save entry: {"id": n, "value": v, "type": 1 (only for type 1), "readOnly": true (only when set)}. The
// value written is the current one when the definition's to-be-saved flag is set or there is no
// definition, else the definition's initial value.
#pragma once

#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

using JsonAllocator = rapidjson::MemoryPoolAllocator<>;

template <typename Value, typename Definition> class PlayValueData : public cocos2d::Ref {
public:
    // 1: the value mirrors a property the engine maintains (an object's position or scale).
    enum EnumType : int { kTypeNormal = 0, kTypeExternal = 1 };

    RIMO_PROPERTY(unsigned int, id, Id)
    RIMO_PROPERTY(EnumType, type, Type)
    // Game-side writes are ignored while set.
    RIMO_PROPERTY(bool, readOnly, ReadOnly)

public:
    Value getValue() const { return _value; }
    Value getOldValue() const { return _oldValue; }
    // The game-side write: nothing on a read-only record; otherwise the current value becomes the old one
    // and v the current one, and a type-1 record also keeps v for the engine's next refresh. Returns the
    // value before.
    Value setValue(Value v);
    // The engine-side refresh of a mirrored value: the old value takes the current one; the value takes
    // the game's waiting write on a type-1 record that has one (which is then dropped), else v. Ignores the
    // read-only flag. Returns the value before.
    Value setExternalValue(Value v);
    // Whether a game-side write waits for the engine's refresh.
    bool isExternalValue() const { return _externalValueChanged; }
    // Asks for the write of v after delay seconds; replaces a waiting request.
    void requestValue(Value v, float delay);
    bool isRequested() const { return _requested; }
    // How many records of this form, over the whole game, have a delayed write waiting. While none has,
    // a frame has nothing to step and owners skip the walk over their records.
    static int pendingRequestCount() { return s_pendingRequests; }
    // One frame of the delayed write: a request falls due once the time waited has reached its delay (the
    // test comes before the frame's time is added); a due write is dropped on a read-only record.
    void update(float dt);
    // Back to the definition's initial value, with nothing waiting. A record without a definition (read
    // from a save for an id the project no longer defines) has no initial value and is left as it is;
    // returns false then.
    bool reset();
    // The save entry.
    JsonValue json(JsonAllocator& allocator) const;

    ~PlayValueData() override;

protected:
    PlayValueData() = default;
    bool initWithDefinition(Definition* definition);
    // Fails for anything but a JSON object.
    bool initWithJson(const JsonValue& json);
    // Value and old value take v; nothing waits any more.
    void setBothValues(Value v);

    PropertyValue<Definition*> _definition;

private:
    // Drops a waiting request, keeping the count of waiting records.
    void clearRequest();

    Value _value{};
    Value _oldValue{};
    Value _externalValue{};
    bool _externalValueChanged = false;
    bool _requested = false;
    Value _requestedValue{};
    float _requestDelay = 0.0f;
    float _requestElapsed = 0.0f;

    static int s_pendingRequests;
};

} // namespace rimo::data
