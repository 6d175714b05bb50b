#include "data/JsonReader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Boxes.h"

namespace rimo::data {

[[noreturn]] void jsonAssertFailed(const char* expression, const char* file, int line) {
    std::fprintf(stderr, "JSON access check failed: %s (%s:%d)\n", expression, file, line);
    std::abort();
}

namespace {

// Passes the parser's events to the document and stops the parse when nesting gets too deep.
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(JsonDocument& doc) : _doc(doc) {}

    bool Null() { return _doc.Null(); }
    bool Bool(bool b) { return _doc.Bool(b); }
    bool Int(int i) { return _doc.Int(i); }
    bool Uint(unsigned u) { return _doc.Uint(u); }
    bool Int64(int64_t i) { return _doc.Int64(i); }
    bool Uint64(uint64_t u) { return _doc.Uint64(u); }
    bool Double(double d) { return _doc.Double(d); }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool copy) {
        return _doc.RawNumber(str, length, copy);
    }
    bool String(const char* str, rapidjson::SizeType length, bool copy) {
        return _doc.String(str, length, copy);
    }
    bool Key(const char* str, rapidjson::SizeType length, bool copy) { return _doc.Key(str, length, copy); }
    bool StartObject() { return enter() && _doc.StartObject(); }
    bool EndObject(rapidjson::SizeType count) {
        --_depth;
        return _doc.EndObject(count);
    }
    bool StartArray() { return enter() && _doc.StartArray(); }
    bool EndArray(rapidjson::SizeType count) {
        --_depth;
        return _doc.EndArray(count);
    }

    bool tooDeep() const { return _tooDeep; }

private:
    bool enter() {
        if (++_depth > JsonReader::MaxDepth) {
            _tooDeep = true;
            return false;
        }
        return true;
    }

    JsonDocument& _doc;
    int _depth = 0;
    bool _tooDeep = false;
};

} // namespace

bool JsonReader::parse(const char* text, size_t length, JsonDocument& doc, std::string* error) {
    // The parser reads up to a NUL byte, so it needs one at the end and none inside.
    if (text && std::memchr(text, '\0', length)) {
        doc.SetNull();
        if (error) *error = "the text holds a NUL byte";
        return false;
    }
    return parse(std::string(text ? text : "", text ? length : 0), doc, error);
}

bool JsonReader::parse(const std::string& text, JsonDocument& doc, std::string* error) {
    // Editors on some systems start UTF-8 files with a byte-order mark; it is not part of the JSON.
    const char* start = text.c_str();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start += 3;
    doc.SetNull();
    if (text.find('\0') != std::string::npos) {
        if (error) *error = "the text holds a NUL byte";
        return false;
    }
    rapidjson::ParseResult result;
    bool tooDeep = false;
    auto generator = [&](JsonDocument& target) {
        // The handler refuses to open more than MaxDepth levels, which also bounds the parser's recursion.
        DepthLimitedHandler handler(target);
        rapidjson::StringStream stream(start);
        rapidjson::Reader reader;
        // Full precision: a number reads back to exactly the double the writer wrote it from.
        result = reader.Parse<rapidjson::kParseFullPrecisionFlag>(stream, handler);
        tooDeep = handler.tooDeep();
        return !result.IsError();
    };
    doc.Populate(generator);
    if (!result.IsError()) return true;
    doc.SetNull();
    if (error) {
        char message[160];
        if (tooDeep) {
            std::snprintf(message, sizeof message, "nesting deeper than %d levels at offset %zu", MaxDepth,
                          result.Offset());
        } else {
            std::snprintf(message, sizeof message, "%s (at offset %zu)",
                          rapidjson::GetParseError_En(result.Code()), result.Offset());
        }
        *error = message;
    }
    return false;
}

const JsonValue& JsonReader::nullValue() {
    static const JsonValue value;
    return value;
}

const JsonValue* JsonReader::find(const char* key) const {
    if (!key || !isObject()) return nullptr;
    const auto begin = _value->MemberBegin();
    const unsigned int count = _value->MemberCount();
    if (_next < count) {
        const JsonValue& name = begin[_next].name;
        const size_t length = std::strlen(key);
        if (name.GetStringLength() == length && std::memcmp(name.GetString(), key, length) == 0)
            return &begin[_next++].value;
    }
    auto it = _value->FindMember(key);
    if (it == _value->MemberEnd()) return nullptr;
    _next = static_cast<unsigned int>(it - begin) + 1;
    return &it->value;
}

unsigned int JsonReader::toUint() const {
    if (!_value) return 0;
    if (_value->IsUint()) return _value->GetUint();
    if (_value->IsInt()) return static_cast<unsigned int>(_value->GetInt());
    return 0;
}

std::string JsonReader::toString() const {
    if (!isString()) return std::string();
    return std::string(_value->GetString(), _value->GetStringLength());
}

cocos2d::__String* JsonReader::toCCString() const {
    return cocos2d::__String::create(toString());
}

} // namespace rimo::data
