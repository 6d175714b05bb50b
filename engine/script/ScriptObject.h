// A script object as seen by code without the script engine's headers, for example the records that
// scripts build from parameter objects: the context and the address of a rooted JSObject* (what a
// JS::HandleObject holds: ScriptObject(cx, handle.address())). Valid while that root lives. A property
// getter that throws makes a reader fail and leaves the exception pending on the context (a native then
// returns false to pass it on to the script).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "script/ScriptValue.h"

struct JSContext;
class JSObject;

NS_CC_BEGIN

class ScriptObject {
public:
    ScriptObject() = default;
    ScriptObject(JSContext* cx, JSObject* const* rootedObject) : _cx(cx), _object(rootedObject) {}
    // From an untyped pair: the context and the address of a rooted JSObject*.
    static ScriptObject fromOpaque(void* context, void* object) {
        return ScriptObject(static_cast<JSContext*>(context), static_cast<JSObject* const*>(object));
    }

    JSContext* getContext() const { return _cx; }
    JSObject* const* getLocation() const { return _object; }
    // A context and an object are there.
    bool isValid() const { return _cx && _object && *_object; }

    bool hasProperty(const char* name) const;
    // By the number rules of the natives (see ScriptNatives.h): an integer as it is, a double truncated,
    // a boolean 0 or 1, null 0; failure, with *out untouched, for a missing property, a string, an object.
    bool getInt(const char* name, int* out) const;
    bool getDouble(const char* name, double* out) const;
    bool getBool(const char* name, bool* out) const;
    // Strings only.
    bool getString(const char* name, std::string* out) const;
    // Any present value by the script's string conversion (3 gives "3", true "true", null "null"); fails
    // for a missing (undefined) property.
    bool getText(const char* name, std::string* out) const;
    // A copy of the property's value; undefined when missing or unreadable.
    ScriptValue getValue(const char* name) const;

    bool isArray() const;
    // False when not an array.
    bool getLength(uint32_t* length) const;
    ScriptValue getElement(uint32_t index) const;

    // Calls fn with the object held by the property (or the array element), rooted during the call.
    // False when it holds no object; otherwise fn's result.
    bool withObject(const char* name, const std::function<bool(const ScriptObject&)>& fn) const;
    bool withElement(uint32_t index, const std::function<bool(const ScriptObject&)>& fn) const;

private:
    JSContext* _cx = nullptr;
    JSObject* const* _object = nullptr;
};

NS_CC_END
