// The tolerant JSON reader of every record. It never lets RapidJSON see a wrong type: a member that is
// missing or of another kind reads as absent, so no input can make RapidJSON assert or read out of bounds.
//
// Reading rules of the records:
//   required (read without a presence test): a missing member reads 0, false, an empty text, list or object;
//   optional (looked up first): a missing member leaves the field at its start value;
//   failing (looked up first): a missing member makes the record fail (use has()).
// An int field takes only a JSON integer within its range, a double any JSON number, a flag only the literal
// true. The scene records (scenes, layers, parts, courses, physics parts, tiles) read with anyNumberAsInt():
// there an int field takes any JSON number's integer value, truncated toward zero and held to the int range,
// so 2.0 reads 2. Documents are parsed iteratively with a bounded nesting depth, so deep input cannot exhaust
// the stack.
#pragma once

// Checks inside RapidJSON are live in every build: a failed one reports where and stops the program, so a
// test finds any path on which the reader would hand RapidJSON a wrong type.
#ifndef RAPIDJSON_ASSERT
namespace rimo::data {
[[noreturn]] void jsonAssertFailed(const char* expression, const char* file, int line);
}
#define RAPIDJSON_ASSERT(x) ((x) ? (void)0 : ::rimo::data::jsonAssertFailed(#x, __FILE__, __LINE__))
#endif

#include <rapidjson/document.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace cocos2d {
class __String;
}

namespace rimo::data {

using JsonValue = rapidjson::Value;
using JsonDocument = rapidjson::Document;

class JsonReader {
public:
    // Deepest nesting of arrays and objects that parse() accepts.
    static constexpr int MaxDepth = 256;

    // Parses text into doc. On failure returns false, leaves doc null and puts the reason (with the byte
    // offset) into error when it is given.
    static bool parse(const std::string& text, JsonDocument& doc, std::string* error = nullptr);
    static bool parse(const char* text, size_t length, JsonDocument& doc, std::string* error = nullptr);
    // parse() without copying the strings: they are decoded inside text, which the parse rewrites and which
    // must outlive doc. For a large file read only to be made into records.
    static bool parseInPlace(std::string& text, JsonDocument& doc, std::string* error = nullptr);

    // What a filtered parse asks about each array and object as it opens and about each of their elements,
    // before the element is read: what it leaves out is never built, so what the parse holds follows what
    // it keeps and not the file's size. Places are the filter's own numbers for where a value stands.
    class ElementFilter {
    public:
        enum Mode {
            kWhole,   // every element is kept (an object's members are still asked about, by name)
            kWatched, // each element is asked about
            kSkipped, // the array or object is left out: a null stands in its place
        };
        struct Opening {
            Mode mode;
            int place;
        };
        virtual ~ElementFilter() = default;
        // An array or object opening in the array or object at place parent (kNoPlace for the document
        // itself), as its member name (an empty name for an array element).
        static constexpr int kNoPlace = -1;
        virtual Opening opens(int parent, const std::string& name, bool object) = 0;
        // Whether to keep the next element of a watched array at place, of which kept were kept so far.
        virtual bool keepElement(int place, size_t kept) = 0;
        // Whether to keep the member name of the object at place (watched or whole), of which kept were kept.
        virtual bool keepMember(int place, const char* name, size_t length, size_t kept) = 0;
        // The most memory the parsed document may take; the parse fails past it. 0: no bound.
        virtual size_t maxBytes() const { return 0; }
    };
    // parse() of a file, read in pieces and once, as the filter decides. False, with the reason, when the file
    // can't be read, is not JSON, or would take more than the filter's memory (or more than the system has).
    static bool parseFile(const std::string& path, JsonDocument& doc, ElementFilter& filter,
                          std::string* error = nullptr);

    JsonReader() = default;
    explicit JsonReader(const JsonValue& value) : _value(&value) {}
    explicit JsonReader(const JsonValue* value) : _value(value) {}
    // A reader whose int and unsigned reads, here and in every member and element reached from it, take
    // any number's integer value.
    static JsonReader anyNumberAsInt(const JsonValue& value) { return JsonReader(&value, true); }

    // The value read, or null when absent.
    const JsonValue* value() const { return _value; }
    // The value read, or a JSON null when absent (whose members are all absent).
    const JsonValue& get() const { return _value ? *_value : nullValue(); }
    bool isPresent() const { return _value != nullptr; }
    bool isObject() const { return _value && _value->IsObject(); }
    bool isArray() const { return _value && _value->IsArray(); }
    bool isString() const { return _value && _value->IsString(); }
    bool isInt() const { return _value && _value->IsInt(); }
    bool isNumber() const { return _value && _value->IsNumber(); }

    // Whether this is an object with the member key.
    bool has(const char* key) const { return find(key) != nullptr; }
    // The member key, absent when this is no object or has no such member.
    JsonReader operator[](const char* key) const { return JsonReader(find(key), _anyNumberAsInt); }
    // Array length; 0 for anything but an array.
    size_t size() const { return isArray() ? _value->Size() : 0; }
    // Element index of an array; absent when out of range or not an array.
    JsonReader at(size_t index) const {
        return index < size()
                   ? JsonReader(&(*_value)[static_cast<rapidjson::SizeType>(index)], _anyNumberAsInt)
                   : JsonReader();
    }

    // The value itself, by the reading rules (0, false, "" for anything else).
    int toInt() const {
        if (isInt()) return _value->GetInt();
        return _anyNumberAsInt && isNumber() ? integerValue() : 0;
    }
    // An unsigned field: a JSON integer, a negative one keeping its bits (-1 is all bits set).
    unsigned int toUint() const;
    double toDouble() const { return isNumber() ? _value->GetDouble() : 0.0; }
    bool toBool() const { return _value && _value->IsTrue(); }
    std::string toString() const;
    // A new autoreleased engine string ("" for anything but a JSON string), after prefix when one is given.
    cocos2d::__String* toCCString(const std::string& prefix = std::string()) const;

    // Required members.
    int readInt(const char* key) const { return (*this)[key].toInt(); }
    unsigned int readUint(const char* key) const { return (*this)[key].toUint(); }
    double readDouble(const char* key) const { return (*this)[key].toDouble(); }
    bool readBool(const char* key) const { return (*this)[key].toBool(); }
    std::string readString(const char* key) const { return (*this)[key].toString(); }
    cocos2d::__String* readCCString(const char* key) const { return (*this)[key].toCCString(); }

    // A required member read into a field of type T (int, unsigned int, double, bool, std::string).
    template <typename T> T read(const char* key) const {
        T field{};
        (*this)[key].readInto(field);
        return field;
    }

    // Optional members: an absent member leaves the field as it is; a present one is read as a required
    // one would be. Returns whether the member was there.
    template <typename T> bool readOptional(const char* key, T& field) const {
        JsonReader member = (*this)[key];
        if (!member.isPresent()) return false;
        member.readInto(field);
        return true;
    }

private:
    JsonReader(const JsonValue* value, bool anyNumberAsInt)
        : _value(value), _anyNumberAsInt(anyNumberAsInt) {}

    static const JsonValue& nullValue();
    // A number's integer value, truncated toward zero and held to the int range.
    int integerValue() const;

    void readInto(int& field) const { field = toInt(); }
    void readInto(unsigned int& field) const { field = toUint(); }
    void readInto(double& field) const { field = toDouble(); }
    void readInto(bool& field) const { field = toBool(); }
    void readInto(std::string& field) const { field = toString(); }

    // Inline, so that the length of a key written in the code is known when it is compiled.
    const JsonValue* find(const char* key) const { return key ? find(key, std::strlen(key)) : nullptr; }
    const JsonValue* find(const char* key, size_t length) const;

    const JsonValue* _value = nullptr;
    // Records read their members in file order: the member after the last one found is tried first, so
    // a record's reading is linear instead of a search per member. (With a name repeated in one object,
    // which JSON leaves undefined, a later repeat can answer in place of the first.)
    mutable unsigned int _next = 0;
    bool _anyNumberAsInt = false;
};

} // namespace rimo::data
