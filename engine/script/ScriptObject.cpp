/*
 * Reads a script object on behalf of code that does not include the engine's headers. Each reader
 * checks isValid, wraps the stored root address as a handle and leaves the work to the helpers in
 * the script namespace. Nested objects are reached through withObject and withElement, which root
 * them for the length of one callback.
 */
#include "script/ScriptObject.h"

#include "script/ScriptNatives.h"

NS_CC_BEGIN

namespace {

// This roots nothing: it only views an address the collector already knows. When a collection
// moves the object, the root is updated and the handle sees the new place.
JS::HandleObject handleOf(JSObject* const* location) {
    return JS::HandleObject::fromMarkedLocation(location);
}

} // namespace

bool ScriptObject::hasProperty(const char* name) const {
    return isValid() && script::hasProperty(_cx, handleOf(_object), name);
}

bool ScriptObject::getInt(const char* name, int* out) const {
    return isValid() && script::getIntProperty(_cx, handleOf(_object), name, out);
}

bool ScriptObject::getDouble(const char* name, double* out) const {
    return isValid() && script::getDoubleProperty(_cx, handleOf(_object), name, out);
}

bool ScriptObject::getBool(const char* name, bool* out) const {
    return isValid() && script::getBoolProperty(_cx, handleOf(_object), name, out);
}

bool ScriptObject::getString(const char* name, std::string* out) const {
    return isValid() && script::getStringProperty(_cx, handleOf(_object), name, out);
}

bool ScriptObject::getText(const char* name, std::string* out) const {
    if (!isValid()) return false;
    JS::RootedValue v(_cx);
    // Undefined is turned away before the conversion, which would otherwise produce the text
    // "undefined".
    if (!script::getProperty(_cx, handleOf(_object), name, &v) || v.isUndefined()) return false;
    return script::valueToText(_cx, v, out);
}

ScriptValue ScriptObject::getValue(const char* name) const {
    if (!isValid()) return ScriptValue();
    JS::RootedValue v(_cx);
    if (!script::getProperty(_cx, handleOf(_object), name, &v)) return ScriptValue();
    return script::toScriptValue(_cx, v);
}

bool ScriptObject::isArray() const {
    if (!isValid()) return false;
    JS::RootedValue v(_cx, JS::ObjectValue(**_object));
    return script::isArray(_cx, v);
}

bool ScriptObject::getLength(uint32_t* length) const {
    return isValid() && script::getArrayLength(_cx, handleOf(_object), length);
}

// An index past the end, a stored undefined and a failed read all come back as undefined;
// getLength tells the first apart for arrays.
ScriptValue ScriptObject::getElement(uint32_t index) const {
    if (!isValid()) return ScriptValue();
    JS::RootedValue v(_cx);
    if (!script::getElement(_cx, handleOf(_object), index, &v)) return ScriptValue();
    return script::toScriptValue(_cx, v);
}

bool ScriptObject::withObject(const char* name, const std::function<bool(const ScriptObject&)>& fn) const {
    if (!isValid()) return false;
    JS::RootedObject inner(_cx);
    if (!script::getObjectProperty(_cx, handleOf(_object), name, &inner)) return false;
    // The ScriptObject points at the local root inner, so fn must not keep a copy of it after
    // returning.
    return fn(ScriptObject(_cx, inner.address()));
}

bool ScriptObject::withElement(uint32_t index, const std::function<bool(const ScriptObject&)>& fn) const {
    if (!isValid()) return false;
    JS::RootedValue v(_cx);
    // A primitive element returns false without calling fn.
    if (!script::getElement(_cx, handleOf(_object), index, &v) || !v.isObject()) return false;
    JS::RootedObject inner(_cx, &v.toObject());
    return fn(ScriptObject(_cx, inner.address()));
}

NS_CC_END
