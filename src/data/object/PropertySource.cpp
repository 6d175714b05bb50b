/*
 * Reads record fields from either a JSON element or a script object through one interface, so a
 * record needs a single reader for both. The shared helpers pick a start value by form and then
 * call that form's getter, which leaves it untouched when the value at the key is unusable. Nested
 * objects and array elements reach the visitor as a temporary source of the same form, so a
 * visitor must not keep a reference to it.
 */
#include "data/object/PropertySource.h"

#include <cstdint>
#include <cstring>

#include "base/Boxes.h"

namespace rimo::data {

// ---------------------------------------------------------------- both forms

void PropertySource::flag(const char* key, PropertyValue<int>& f, bool scriptDefault) const {
    bool value = isScript() ? scriptDefault : false;
    getBool(key, &value);
    f.set(value ? 1 : 0);
}

void PropertySource::group(const char* groupKey, const char* typeKey, PropertyValue<int>& f,
                           int scriptDefault) const {
    // Only a script that leaves groupKey out gets as far as typeKey; a groupKey of an unusable
    // kind still counts as present and yields scriptDefault.
    if (!isScript() || !isAbsent(groupKey)) {
        field(groupKey, f, scriptDefault);
        return;
    }
    int type = 0;
    // Type 3 gives group 2. The subtraction runs in 64 bits because taking 1 from the lowest int
    // would overflow, which is undefined for int.
    f.set(getInt(typeKey, &type) ? static_cast<int>(static_cast<int64_t>(type) - 1) : scriptDefault);
}

void PropertySource::text(const char* key, PropertyValue<cocos2d::__String*>& f) const {
    std::string value;
    getText(key, &value);
    f.set(cocos2d::__String::create(value));
}

// ---------------------------------------------------------------- project file

bool JsonPropertySource::getInt(const char* key, int* out) const {
    JsonReader member = _json[key];
    if (!member.isInt()) return false;
    *out = member.toInt();
    return true;
}

bool JsonPropertySource::getDouble(const char* key, double* out) const {
    JsonReader member = _json[key];
    if (!member.isNumber()) return false;
    *out = member.toDouble();
    return true;
}

bool JsonPropertySource::getBool(const char* key, bool* out) const {
    const JsonValue* member = _json[key].value();
    if (!member || !member->IsBool()) return false;
    *out = member->IsTrue();
    return true;
}

bool JsonPropertySource::getText(const char* key, std::string* out) const {
    JsonReader member = _json[key];
    if (!member.isString()) return false;
    const std::string text = member.toString();
    *out = text.substr(0, std::strlen(text.c_str()));
    return true;
}

void JsonPropertySource::visitObject(const char* key, const Visitor& visit) const {
    // A member that is no object has no members: JsonReader reads every key of it as absent.
    visit(JsonPropertySource(_json[key]));
}

bool JsonPropertySource::visitElement(uint32_t index, const Visitor& visit) const {
    JsonReader element = _json.at(index);
    // Unlike in visitObject, an element that is no object is not replaced by an empty one; the
    // false result lets the caller skip it.
    if (!element.isObject()) return false;
    visit(JsonPropertySource(element));
    return true;
}

// ---------------------------------------------------------------- script object

bool ScriptPropertySource::isAbsent(const char* key) const {
    return _object.getValue(key).isUndefined();
}

bool ScriptPropertySource::getText(const char* key, std::string* out) const {
    const cocos2d::ScriptValue value = _object.getValue(key);
    switch (value.getType()) {
    case cocos2d::ScriptValue::Type::Null:
        out->clear();
        return true;
    case cocos2d::ScriptValue::Type::String:
        *out = value.asString();
        return true;
    case cocos2d::ScriptValue::Type::Boolean:
    case cocos2d::ScriptValue::Type::Int:
    case cocos2d::ScriptValue::Type::Double:
        // The script's own spelling of the number or flag (2.5, 1e+21, true).
        return _object.getText(key, out);
    default:
        // Undefined, objects and other kinds give no text.
        return false;
    }
}

void ScriptPropertySource::visitObject(const char* key, const Visitor& visit) const {
    const bool visited = _object.withObject(key, [&](const cocos2d::ScriptObject& inner) {
        visit(ScriptPropertySource(inner));
        return true;
    });
    // The visitor has to run even without an object at key, so that the fields inside still
    // receive their script defaults from an empty source.
    if (!visited) visit(ScriptPropertySource(cocos2d::ScriptObject()));
}

uint32_t ScriptPropertySource::getLength() const {
    uint32_t length = 0;
    return _object.getLength(&length) ? length : 0;
}

bool ScriptPropertySource::visitElement(uint32_t index, const Visitor& visit) const {
    return _object.withElement(index, [&](const cocos2d::ScriptObject& inner) {
        visit(ScriptPropertySource(inner));
        return true;
    });
}

} // namespace rimo::data
