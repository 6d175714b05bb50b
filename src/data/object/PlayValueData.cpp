/*
 * Holds a value with its predecessor, and carries it between immediate writes, delayed writes, an
 * external source and the save. A delayed write waits in the record until update hands it to
 * setValue, so it obeys the same read-only rule as a direct one. For an external-type record,
 * setValue also parks the value until the next setExternalValue picks it up. The bool and double
 * versions each keep their own count of waiting requests.
 */
#include "data/object/PlayValueData.h"

#include <cfloat>
#include <cmath>

#include "data/DataLog.h"
#include "data/project/SwitchData.h"
#include "data/project/VariableData.h"

namespace rimo::data {

namespace {

JsonValue toJson(bool value) {
    return JsonValue(value);
}

// JSON has no NaN or infinity, and a writer stops at one: such a value is saved as 0 or the largest
// finite value of its sign.
JsonValue toJson(double value) {
    if (std::isnan(value)) return JsonValue(0.0);
    if (std::isinf(value)) return JsonValue(value > 0 ? DBL_MAX : -DBL_MAX);
    return JsonValue(value);
}

void readValue(const JsonReader& member, bool& value) {
    value = member.toBool();
}

void readValue(const JsonReader& member, double& value) {
    value = member.toDouble();
}

} // namespace

template <typename Value, typename Definition> int PlayValueData<Value, Definition>::s_pendingRequests = 0;

// A record destroyed while its request still waits must leave the count, or s_pendingRequests
// would stay too high for good.
template <typename Value, typename Definition> PlayValueData<Value, Definition>::~PlayValueData() {
    if (_requested) --s_pendingRequests;
}

template <typename Value, typename Definition> void PlayValueData<Value, Definition>::clearRequest() {
    if (_requested) --s_pendingRequests;
    _requested = false;
    _requestedValue = Value{};
    _requestDelay = 0.0f;
    _requestElapsed = 0.0f;
}

// A refused write leaves the old value untouched too, so the last change stays visible.
template <typename Value, typename Definition> Value PlayValueData<Value, Definition>::setValue(Value v) {
    const Value previous = _value;
    if (getReadOnly()) return previous;
    _oldValue = _value;
    _value = v;
    if (getType() == kTypeExternal) {
        _externalValue = v;
        _externalValueChanged = true;
    }
    return previous;
}

// Ignores the read-only flag. A parked write of the game wins once over the incoming value: after
// setValue(5), setExternalValue(3) yields 5, and the next setExternalValue(3) yields 3.
template <typename Value, typename Definition>
Value PlayValueData<Value, Definition>::setExternalValue(Value v) {
    const Value previous = _value;
    _oldValue = _value;
    if (getType() == kTypeExternal && _externalValueChanged) {
        _value = _externalValue;
        _externalValue = Value{};
        _externalValueChanged = false;
    } else {
        _value = v;
    }
    return previous;
}

template <typename Value, typename Definition>
void PlayValueData<Value, Definition>::requestValue(Value v, float delay) {
    // A second request replaces the first and restarts its delay, so one record counts once at
    // most.
    if (!_requested) ++s_pendingRequests;
    _requested = true;
    _requestedValue = v;
    _requestDelay = delay;
    _requestElapsed = 0.0f;
}

template <typename Value, typename Definition> void PlayValueData<Value, Definition>::update(float dt) {
    if (!_requested) return;
    // The write comes on the update after the delay has run out: with delay 0.05 and dt 0.02, the
    // fourth call writes. Delay 0 writes on the first call.
    if (_requestElapsed < _requestDelay) {
        _requestElapsed += dt;
        return;
    }
    // Copied first because clearRequest wipes the requested value.
    const Value due = _requestedValue;
    clearRequest();
    setValue(due);
}

template <typename Value, typename Definition> bool PlayValueData<Value, Definition>::reset() {
    Definition* definition = _definition.get();
    if (!definition) return false;
    setBothValues(definition->getInitialValue());
    clearRequest();
    return true;
}

template <typename Value, typename Definition>
JsonValue PlayValueData<Value, Definition>::json(JsonAllocator& allocator) const {
    JsonValue entry(rapidjson::kObjectType);
    Definition* definition = _definition.get();
    // A value not meant to be saved goes out as its initial value, so loading restores that.
    const Value saved = !definition || definition->getToBeSaved() ? _value : definition->getInitialValue();
    entry.AddMember("id", JsonValue(getId()), allocator);
    entry.AddMember("value", toJson(saved), allocator);
    if (getType() == kTypeExternal) entry.AddMember("type", JsonValue(1), allocator);
    if (getReadOnly()) entry.AddMember("readOnly", JsonValue(true), allocator);
    return entry;
}

template <typename Value, typename Definition>
bool PlayValueData<Value, Definition>::initWithDefinition(Definition* definition) {
    if (!definition) return false;
    setId(definition->getId());
    setType(kTypeNormal);
    setBothValues(definition->getInitialValue());
    _definition.set(definition);
    return true;
}

// Binds no definition, so reset returns false until one is set.
template <typename Value, typename Definition>
bool PlayValueData<Value, Definition>::initWithJson(const JsonValue& value) {
    JsonReader json(value);
    if (!json.isObject()) {
        logLine("saved switch or variable: the entry is not an object and is left out");
        return false;
    }
    setId(json.readUint("id"));
    Value saved{};
    readValue(json["value"], saved);
    setBothValues(saved);
    setType(json.has("type") ? static_cast<EnumType>(json.readInt("type")) : kTypeNormal);
    setReadOnly(json.has("readOnly") && json.readBool("readOnly"));
    return true;
}

// Equal values mean no change is reported, and a parked external write is dropped.
template <typename Value, typename Definition> void PlayValueData<Value, Definition>::setBothValues(Value v) {
    _value = v;
    _oldValue = v;
    _externalValue = Value{};
    _externalValueChanged = false;
}

// The member bodies are visible only here, so another value type needs its own line to link.
template class PlayValueData<bool, SwitchData>;
template class PlayValueData<double, VariableData>;

} // namespace rimo::data
