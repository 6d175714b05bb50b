// Where a command or link-condition record reads its own fields: the parameter object of an element of the
// project file, or the object that a script hands to a script function. Each record has one reader over
// this interface; it names every field once, with its key and its script default:
//
//   field(key, f, scriptDefault)     project file: the member; a missing one, or one of another kind, reads
//                                    as 0, false or 0.0.
//                                    script: the default, replaced by the property when the property
//                                    readers take it.
//   optional(key, f, scriptDefault)  project file: the member only when it is there and of the field's kind;
//                                    otherwise the field keeps its start value.
//                                    script: as field().
//
// What each form takes for a field:
//   int     project file: a JSON integer within range.  script: an integer, a double truncated toward 0,
//           a boolean 0 or 1, null 0.
//   double  project file: any JSON number.              script: a number, a boolean 0 or 1, null 0.
//   bool    project file: a JSON boolean.               script: a boolean, a number not 0, null false.
//   text    project file: a JSON string, up to its first zero character.
//           script: a string, a number or boolean as the script writes it, null the empty text.
// Strings, objects and arrays never pass for numbers or flags in either form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "data/JsonReader.h"
#include "data/Record.h"
#include "script/ScriptObject.h"

namespace rimo::data {

class PropertySource {
public:
    using Visitor = std::function<void(const PropertySource&)>;

    virtual ~PropertySource() = default;

    // Script objects: fields start from their script defaults and only the properties given replace them.
    virtual bool isScript() const = 0;
    // The key is not there (a script property that is undefined is not there).
    virtual bool isAbsent(const char* key) const = 0;

    // Each sets *out and returns true when the value at key is of a kind the field takes (see above);
    // otherwise it leaves *out and returns false.
    virtual bool getInt(const char* key, int* out) const = 0;
    virtual bool getDouble(const char* key, double* out) const = 0;
    virtual bool getBool(const char* key, bool* out) const = 0;
    virtual bool getText(const char* key, std::string* out) const = 0;

    // Calls visit with the object at key, in the same form. A missing value, or one that is not an object,
    // is visited as an empty object of that form (every key absent).
    virtual void visitObject(const char* key, const Visitor& visit) const = 0;

    // This value is an array.
    virtual bool isArray() const = 0;
    // The number of elements; 0 when this is no array.
    virtual uint32_t getLength() const = 0;
    // Calls visit with element index when it is an object; false (and no call) otherwise.
    virtual bool visitElement(uint32_t index, const Visitor& visit) const = 0;

    // One value of any field type (int, an int-sized enumeration, double, bool) by the rules of this form.
    template <typename T> bool get(const char* key, T& value) const {
        if constexpr (std::is_same_v<T, bool>) {
            return getBool(key, &value);
        } else if constexpr (std::is_same_v<T, double>) {
            return getDouble(key, &value);
        } else {
            static_assert(std::is_same_v<T, int> || std::is_enum_v<T>, "no reader for this field type");
            int v = 0;
            if (!getInt(key, &v)) return false;
            value = static_cast<T>(v);
            return true;
        }
    }

    template <typename T, typename D>
    void field(const char* key, PropertyValue<T>& f, D scriptDefault) const {
        T value = isScript() ? static_cast<T>(scriptDefault) : T{};
        get(key, value);
        f.set(value);
    }

    template <typename T, typename D>
    void optional(const char* key, PropertyValue<T>& f, D scriptDefault) const {
        T value = isScript() ? static_cast<T>(scriptDefault) : f.get();
        get(key, value);
        f.set(value);
    }

    // A flag kept in an int field as 0 or 1.
    void flag(const char* key, PropertyValue<int>& f, bool scriptDefault) const;

    // An object-group field. A script may name the group by its type number instead: when groupKey is
    // absent, the integer typeKey gives the group typeKey - 1 (type 0 is every group, -1).
    void group(const char* groupKey, const char* typeKey, PropertyValue<int>& f, int scriptDefault) const;

    // A text field: an engine string made from the text at key; the empty text when there is none.
    void text(const char* key, PropertyValue<cocos2d::__String*>& f) const;
};

// The parameters of a project-file element: any JSON value, usually an object.
class JsonPropertySource : public PropertySource {
public:
    explicit JsonPropertySource(const JsonReader& json) : _json(json) {}

    bool isScript() const override { return false; }
    bool isAbsent(const char* key) const override { return !_json.has(key); }
    bool getInt(const char* key, int* out) const override;
    bool getDouble(const char* key, double* out) const override;
    bool getBool(const char* key, bool* out) const override;
    bool getText(const char* key, std::string* out) const override;
    void visitObject(const char* key, const Visitor& visit) const override;
    bool isArray() const override { return _json.isArray(); }
    uint32_t getLength() const override { return static_cast<uint32_t>(_json.size()); }
    bool visitElement(uint32_t index, const Visitor& visit) const override;

private:
    JsonReader _json;
};

// A script object; an empty ScriptObject reads as an object without properties.
class ScriptPropertySource : public PropertySource {
public:
    explicit ScriptPropertySource(const cocos2d::ScriptObject& object) : _object(object) {}

    bool isScript() const override { return true; }
    bool isAbsent(const char* key) const override;
    bool getInt(const char* key, int* out) const override { return _object.getInt(key, out); }
    bool getDouble(const char* key, double* out) const override { return _object.getDouble(key, out); }
    bool getBool(const char* key, bool* out) const override { return _object.getBool(key, out); }
    bool getText(const char* key, std::string* out) const override;
    void visitObject(const char* key, const Visitor& visit) const override;
    bool isArray() const override { return _object.isArray(); }
    uint32_t getLength() const override;
    bool visitElement(uint32_t index, const Visitor& visit) const override;

private:
    cocos2d::ScriptObject _object;
};

} // namespace rimo::data

// ---- creators of the command and link-condition records
// In a record class: the project-file creator and its reader (the class's base declares the virtual
// init(const JsonValue&) and initWithJson).
#define RIMO_JSON_CREATOR(Class)                                                                             \
public:                                                                                                      \
    static Class* create(const ::rimo::data::JsonValue& json);                                               \
                                                                                                             \
private:                                                                                                     \
    bool init(const ::rimo::data::JsonValue& json) override;                                                 \
                                                                                                             \
public:

// In a record class: the creator from a script object (the script context and the address of a rooted
// object) and its reader.
#define RIMO_SCRIPT_CREATOR(Class)                                                                           \
public:                                                                                                      \
    static Class* create(void* context, void* object);                                                       \
                                                                                                             \
private:                                                                                                     \
    bool init(void* context, void* object);                                                                  \
                                                                                                             \
public:

// In a .cpp file: the definitions. A record reads its own fields from the member parameterKey of the
// element (none when null), or from the script object, after setting its type code.
#define RIMO_DEFINE_JSON_CREATOR(Class, parameterKey)                                                        \
    Class* Class::create(const ::rimo::data::JsonValue& json) {                                              \
        return ::rimo::data::finishCreate(new (std::nothrow) Class(),                                        \
                                          [&](Class* r) { return r->init(json); });                          \
    }                                                                                                        \
    bool Class::init(const ::rimo::data::JsonValue& json) {                                                  \
        return initWithJson(json, parameterKey);                                                             \
    }

#define RIMO_DEFINE_SCRIPT_CREATOR(Class, typeCode)                                                          \
    Class* Class::create(void* context, void* object) {                                                      \
        return ::rimo::data::finishCreate(new (std::nothrow) Class(),                                        \
                                          [&](Class* r) { return r->init(context, object); });               \
    }                                                                                                        \
    bool Class::init(void* context, void* object) {                                                          \
        return initWithScript(typeCode, context, object);                                                    \
    }
