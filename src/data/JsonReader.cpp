#include "data/JsonReader.h"
#include "data/JsonPartedDocument.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/Boxes.h"

namespace rimo::data {

[[noreturn]] void jsonAssertFailed(const char* expression, const char* file, int line) {
    std::fprintf(stderr, "JSON access check failed: %s (%s:%d)\n", expression, file, line);
    std::abort();
}

namespace {

// Numbers are read in the C locale whatever the program's locale is.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Members of the top-level object kept apart by a parted parse: each one's place among the members and the
// document that holds it.
using JsonParts = std::vector<JsonPartedDocument::Part>;

// A member whose content takes less of its document's memory than this is copied into the document's own:
// under half the first block its document takes, so that no member holds more than twice its content.
constexpr size_t kSmallPart = 32 * 1024;

// What holds the place of a member kept apart until the parse is over: a text at this address, which no text
// of a document has.
const char kPartPlace[] = "";

// Passes the parser's events to the document and stops the parse when nesting gets too deep. The parser
// only checks the syntax of numbers and hands over their text: its own conversion is a few units off in the
// last digits, and its exact one is undefined for zeros with large negative exponents.
// Parted: a member of a top-level object that is an array or an object is built in a document of its own
// (added to parts), with a place holder in doc until the parse is over.
template <bool Parted = false> class DepthLimitedHandler {
public:
    // numbersEnded: the parser hands over each number's text with a NUL after it (it does, but for a parse in
    // place).
    DepthLimitedHandler(JsonDocument& doc, bool numbersEnded, JsonParts* parts = nullptr)
        : _doc(doc), _to(&doc), _parts(parts), _numbersEnded(numbersEnded) {}

    bool Null() { return to().Null(); }
    bool Bool(bool b) { return to().Bool(b); }
    bool Int(int i) { return to().Int(i); }
    bool Uint(unsigned u) { return to().Uint(u); }
    bool Int64(int64_t i) { return to().Int64(i); }
    bool Uint64(uint64_t u) { return to().Uint64(u); }
    bool Double(double d) { return to().Double(d); }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool) { return number(str, length); }
    bool String(const char* str, rapidjson::SizeType length, bool copy) {
        return to().String(str, length, copy);
    }
    bool Key(const char* str, rapidjson::SizeType length, bool copy) { return to().Key(str, length, copy); }
    bool StartObject() {
        if (!enter()) return false;
        if constexpr (Parted) {
            if (_depth == 1) _rootIsObject = true;
            if (_depth == 2 && _rootIsObject) openPart();
        }
        return to().StartObject();
    }
    bool EndObject(rapidjson::SizeType count) {
        --_depth;
        if (!to().EndObject(count)) return false;
        if constexpr (Parted) {
            if (_depth == 1 && _rootIsObject) closePart();
        }
        return true;
    }
    bool StartArray() {
        if (!enter()) return false;
        if constexpr (Parted) {
            if (_depth == 2 && _rootIsObject) openPart();
        }
        return to().StartArray();
    }
    bool EndArray(rapidjson::SizeType count) {
        --_depth;
        if (!to().EndArray(count)) return false;
        if constexpr (Parted) {
            if (_depth == 1 && _rootIsObject) closePart();
        }
        return true;
    }

    bool tooDeep() const { return _tooDeep; }
    bool tooBig() const { return _tooBig; }

private:
    // An integer goes to the narrowest of int, unsigned, int64 and uint64 that holds it, as the parser's
    // own conversion does; anything else becomes the nearest double.
    bool number(const char* text, size_t length) {
        const bool negative = length > 0 && text[0] == '-';
        // One pass over the digits; a fraction or an exponent ends it and goes to the exact conversion.
        uint64_t magnitude = 0;
        bool fits = true;
        bool integer = true;
        for (size_t i = negative ? 1 : 0; i < length; ++i) {
            const unsigned digit = static_cast<unsigned>(text[i] - '0');
            if (digit > 9) {
                integer = false;
                break;
            }
            fits = fits && magnitude <= (UINT64_MAX - digit) / 10;
            magnitude = magnitude * 10 + digit;
        }
        if (integer) {
            if (fits && negative && magnitude <= 2147483648ULL)
                return to().Int(static_cast<int>(-static_cast<int64_t>(magnitude)));
            if (fits && negative && magnitude <= 9223372036854775808ULL)
                return to().Int64(magnitude == 9223372036854775808ULL ? INT64_MIN
                                                                      : -static_cast<int64_t>(magnitude));
            if (fits && !negative && magnitude <= UINT32_MAX)
                return to().Uint(static_cast<unsigned>(magnitude));
            if (fits && !negative) return to().Uint64(magnitude);
        }
        // In place, the text runs on into the rest of the document: the conversion gets the number alone.
        char shortCopy[64];
        std::string longCopy;
        const char* number = text;
        if (!_numbersEnded && length < sizeof shortCopy) {
            std::memcpy(shortCopy, text, length);
            shortCopy[length] = '\0';
            number = shortCopy;
        } else if (!_numbersEnded) {
            longCopy.assign(text, length);
            number = longCopy.c_str();
        }
        const double value = strtod_l(number, nullptr, cLocale());
        if (std::isinf(value)) {
            _tooBig = true;
            return false;
        }
        return to().Double(value);
    }

    bool enter() {
        if (++_depth > JsonReader::MaxDepth) {
            _tooDeep = true;
            return false;
        }
        return true;
    }

    JsonDocument& to() {
        if constexpr (Parted) {
            return *_to;
        } else {
            return _doc;
        }
    }

    // A member of the top-level object opens: its place is held, and its content goes to a document of its
    // own. Out of line (as is closePart()), so that the parser's loop stays as small as it is unparted.
    [[gnu::noinline]] void openPart() {
        _doc.String(kPartPlace, 0, false);
        _parts->emplace_back();
        _parts->back().memory = std::make_unique<JsonDocument>();
        _to = _parts->back().memory.get();
    }
    // The member is whole: its document takes it from the building stack, and the events go to doc again.
    // A small one is copied into doc's memory and its document let go at once.
    [[gnu::noinline]] void closePart() {
        auto whole = [](JsonDocument&) { return true; };
        JsonDocument& part = *_to;
        part.Populate(whole);
        _to = &_doc;
        if (part.GetAllocator().Size() < kSmallPart) {
            JsonPartedDocument::Part& last = _parts->back();
            last.small.CopyFrom(part, _doc.GetAllocator());
            last.memory.reset();
        }
    }

    JsonDocument& _doc;
    // Parted, where the events go: doc, or the document of the member being read.
    JsonDocument* _to;
    JsonParts* _parts;
    const bool _numbersEnded;
    bool _rootIsObject = false;
    int _depth = 0;
    bool _tooDeep = false;
    bool _tooBig = false;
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

namespace {

// Where the text to parse starts: past a byte-order mark, which editors on some systems put at the start of
// UTF-8 files and which is not part of the JSON. Null (with the reason in error) for a text holding a NUL
// byte: the parser reads up to one.
size_t jsonStart(const std::string& text, std::string* error) {
    if (text.find('\0') != std::string::npos) {
        if (error) *error = "the text holds a NUL byte";
        return std::string::npos;
    }
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

// Parses the stream into doc with the parser flags given (numbers always reach the handler as text).
template <unsigned Flags, bool Parted = false, typename Stream>
bool parseStream(Stream& stream, JsonDocument& doc, std::string* error, JsonParts* parts = nullptr) {
    rapidjson::ParseResult result;
    bool tooDeep = false;
    bool tooBig = false;
    auto generator = [&](JsonDocument& target) {
        // The handler refuses to open more than MaxDepth levels, which also bounds the parser's recursion.
        DepthLimitedHandler<Parted> handler(target, (Flags & rapidjson::kParseInsituFlag) == 0, parts);
        rapidjson::Reader reader;
        result = reader.Parse<Flags | rapidjson::kParseNumbersAsStringsFlag>(stream, handler);
        tooDeep = handler.tooDeep();
        tooBig = handler.tooBig();
        return !result.IsError();
    };
    doc.Populate(generator);
    if (!result.IsError()) return true;
    doc.SetNull();
    if (error) {
        char message[160];
        if (tooDeep) {
            std::snprintf(message, sizeof message, "nesting deeper than %d levels at offset %zu",
                          JsonReader::MaxDepth, result.Offset());
        } else if (tooBig) {
            std::snprintf(message, sizeof message, "%s (at offset %zu)",
                          rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig), result.Offset());
        } else {
            std::snprintf(message, sizeof message, "%s (at offset %zu)",
                          rapidjson::GetParseError_En(result.Code()), result.Offset());
        }
        *error = message;
    }
    return false;
}

} // namespace

namespace {

// Passes a filtered parse's events on to the document's handler as the filter decides, each as it comes:
// an element left out is read past (swallowed) without being built or recorded, so a filtered parse costs
// about what a plain one does. It bounds the nesting itself, swallowed levels included (the parser recurses
// into each), and the memory of the document it builds.
class FilteringHandler {
public:
    using Filter = JsonReader::ElementFilter;

    FilteringHandler(DepthLimitedHandler<>& out, JsonDocument& doc, Filter& filter)
        : _out(out), _doc(doc), _filter(filter), _maxBytes(filter.maxBytes()) {}

    bool Null() { return scalar() ? _out.Null() : true; }
    bool Bool(bool b) { return scalar() ? _out.Bool(b) : true; }
    // With numbers handed over as text, the parser calls none of these.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool copy) {
        return scalar() ? _out.RawNumber(str, length, copy) : true;
    }
    bool String(const char* str, rapidjson::SizeType length, bool copy) {
        return scalar() ? _out.String(str, length, copy) : true;
    }
    bool Key(const char* str, rapidjson::SizeType length, bool copy) {
        if (_swallowed > 0) return true;
        Frame& top = _frames.back();
        if (!_filter.keepMember(top.place, str, length, top.kept)) {
            _skipNext = true;
            return true;
        }
        if (overBudget()) return false;
        top.key.assign(str, length);
        ++top.kept;
        return _out.Key(str, length, copy);
    }
    bool StartObject() { return start(true); }
    bool EndObject(rapidjson::SizeType) { return end(true); }
    bool StartArray() { return start(false); }
    bool EndArray(rapidjson::SizeType) { return end(false); }

    bool tooDeep() const { return _tooDeep; }
    bool tooLarge() const { return _tooLarge; }

private:
    struct Frame {
        bool object;
        Filter::Mode mode;
        int place;
        rapidjson::SizeType kept;
        std::string key; // the name of the member being read
    };

    // Whether the scalar that comes is kept.
    bool scalar() {
        if (_swallowed > 0) return false;
        if (_skipNext) {
            _skipNext = false;
            return false;
        }
        if (_frames.empty()) return true;
        Frame& top = _frames.back();
        if (top.object) return true;
        if (top.mode == Filter::kWatched && !_filter.keepElement(top.place, top.kept)) return false;
        ++top.kept;
        return true;
    }

    bool start(bool object) {
        if (_frames.size() + _swallowed >= static_cast<size_t>(JsonReader::MaxDepth)) {
            _tooDeep = true;
            return false;
        }
        if (_swallowed > 0) {
            ++_swallowed;
            return true;
        }
        if (_skipNext) {
            _skipNext = false;
            _swallowed = 1;
            return true;
        }
        Frame* parent = _frames.empty() ? nullptr : &_frames.back();
        if (parent && !parent->object && parent->mode == Filter::kWatched &&
            !_filter.keepElement(parent->place, parent->kept)) {
            _swallowed = 1;
            return true;
        }
        static const std::string kElement;
        const Filter::Opening opening = _filter.opens(parent ? parent->place : Filter::kNoPlace,
                                                      parent && parent->object ? parent->key : kElement, object);
        if (parent && !parent->object) ++parent->kept;
        if (opening.mode == Filter::kSkipped) {
            _swallowed = 1;
            return _out.Null();
        }
        if (overBudget()) return false;
        _frames.push_back({object, opening.mode, opening.place, 0, {}});
        return object ? _out.StartObject() : _out.StartArray();
    }

    // Whether the document has grown past the filter's bound, looked at every so many arrays, objects and
    // members kept (whatever grows the document comes with one of them, or is a text of the file's size).
    bool overBudget() {
        if (_maxBytes == 0 || ++_kept % 4096 != 0) return false;
        _tooLarge = _doc.GetAllocator().Size() + _doc.GetStackCapacity() > _maxBytes;
        return _tooLarge;
    }

    bool end(bool object) {
        if (_swallowed > 0) {
            --_swallowed;
            return true;
        }
        const rapidjson::SizeType kept = _frames.back().kept;
        _frames.pop_back();
        return object ? _out.EndObject(kept) : _out.EndArray(kept);
    }

    DepthLimitedHandler<>& _out;
    JsonDocument& _doc;
    Filter& _filter;
    const size_t _maxBytes;
    std::vector<Frame> _frames;
    // The levels open inside a value that is left out; the value after a member left out is left out too.
    size_t _swallowed = 0;
    bool _skipNext = false;
    size_t _kept = 0;
    bool _tooDeep = false;
    bool _tooLarge = false;
};

// A file read in pieces, as the reader's own file stream reads it, that steps over white space a piece at a
// time: an indented file is mostly blanks, which the reader would otherwise take one by one, each through a
// check for the end of the piece.
class PieceStream {
public:
    using Ch = char;

    // buffer holds size bytes and one more, for the NUL that stands after the last byte of the file.
    PieceStream(std::FILE* file, char* buffer, size_t size)
        : _file(file), _buffer(buffer), _size(size), _current(buffer), _end(buffer) {
        read();
    }

    Ch Peek() const { return *_current; }
    Ch Take() {
        const Ch c = *_current;
        if (_current < _end && ++_current == _end && !_eof) read();
        return c;
    }
    size_t Tell() const { return _count + static_cast<size_t>(_current - _buffer); }
    void skipWhitespace() {
        for (;;) {
            while (_current < _end) {
                // An indentation's blanks eight at a time.
                uint64_t word = 0;
                if (_end - _current >= 8 && (std::memcpy(&word, _current, 8), word == 0x2020202020202020ULL)) {
                    _current += 8;
                    continue;
                }
                const char c = *_current;
                if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
                ++_current;
            }
            if (_eof) return;
            read();
        }
    }

    // A read stream only.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

private:
    void read() {
        _count += static_cast<size_t>(_end - _buffer);
        const size_t got = std::fread(_buffer, 1, _size, _file);
        _current = _buffer;
        _end = _buffer + got;
        if (got < _size) {
            _eof = true;
            *_end = '\0';
        }
    }

    std::FILE* _file;
    char* _buffer;
    size_t _size;
    char* _current;
    char* _end; // one past the last byte read
    size_t _count = 0;    // the bytes before the buffer's
    bool _eof = false;
};

// Found by the reader for this stream in place of its own, one character at a time.
inline void SkipWhitespace(PieceStream& stream) {
    stream.skipWhitespace();
}

} // namespace

bool JsonReader::parseFile(const std::string& path, JsonDocument& doc, ElementFilter& filter, std::string* error) {
    doc.SetNull();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = "the file can't be read";
        return false;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::rewind(file);
    // Past a byte-order mark.
    unsigned char head[3] = {0, 0, 0};
    size_t skipped = 3;
    if (std::fread(head, 1, 3, file) != 3 || head[0] != 0xEF || head[1] != 0xBB || head[2] != 0xBF) {
        std::rewind(file);
        skipped = 0;
    }
    char buffer[(1 << 16) + 1];
    PieceStream stream(file, buffer, sizeof buffer - 1);
    rapidjson::ParseResult result;
    bool tooDeep = false;
    bool tooBig = false;
    bool tooLarge = false;
    bool noMemory = false;
    auto generator = [&](JsonDocument& target) {
        DepthLimitedHandler<> out(target, true);
        FilteringHandler handler(out, target, filter);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag>(stream,
                                                                                                        handler);
        tooDeep = handler.tooDeep() || out.tooDeep();
        tooBig = out.tooBig();
        tooLarge = handler.tooLarge();
        return !result.IsError();
    };
    try {
        doc.Populate(generator);
    } catch (const std::bad_alloc&) {
        // The parse's own lists could not grow: what it built so far is let go.
        noMemory = true;
        result.Set(rapidjson::kParseErrorTermination, static_cast<size_t>(stream.Tell()));
        doc.SetNull();
    }
    // Only white space may follow the document: anything else, a NUL byte included, makes it no JSON.
    bool trailing = false;
    while (!result.IsError() && !trailing) {
        const char c = stream.Peek();
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            stream.Take();
        } else {
            trailing = c != '\0' || static_cast<long>(stream.Tell() + skipped) < size;
            break;
        }
    }
    std::fclose(file);
    if (!result.IsError() && !trailing) return true;
    doc.SetNull();
    if (error) {
        char message[160];
        if (noMemory)
            std::snprintf(message, sizeof message, "there was not enough memory to read it (at offset %zu)",
                          result.Offset());
        else if (tooLarge)
            std::snprintf(message, sizeof message, "it would take more than %zu MiB of memory (at offset %zu)",
                          filter.maxBytes() >> 20, result.Offset());
        else if (trailing)
            std::snprintf(message, sizeof message, "%s (at offset %zu)",
                          rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular), stream.Tell());
        else if (tooDeep)
            std::snprintf(message, sizeof message, "nesting deeper than %d levels at offset %zu",
                          JsonReader::MaxDepth, result.Offset());
        else if (tooBig)
            std::snprintf(message, sizeof message, "%s (at offset %zu)",
                          rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig), result.Offset());
        else
            std::snprintf(message, sizeof message, "%s (at offset %zu)",
                          rapidjson::GetParseError_En(result.Code()), result.Offset());
        *error = message;
    }
    return false;
}

bool JsonReader::parse(const std::string& text, JsonDocument& doc, std::string* error) {
    doc.SetNull();
    const size_t start = jsonStart(text, error);
    if (start == std::string::npos) return false;
    rapidjson::StringStream stream(text.c_str() + start);
    return parseStream<rapidjson::kParseDefaultFlags>(stream, doc, error);
}

bool JsonReader::parseInPlace(std::string& text, JsonDocument& doc, std::string* error) {
    doc.SetNull();
    const size_t start = jsonStart(text, error);
    if (start == std::string::npos) return false;
    rapidjson::InsituStringStream stream(&text[0] + start);
    return parseStream<rapidjson::kParseInsituFlag>(stream, doc, error);
}

// ------------------------------------------------------------------------------------------------ parted

JsonPartedDocument::JsonPartedDocument() = default;
JsonPartedDocument::~JsonPartedDocument() = default;

void JsonPartedDocument::clear() {
    _doc.SetNull();
    _parts.clear();
}

bool JsonPartedDocument::parseInPlace(std::string& text, JsonPartedDocument& doc, std::string* error) {
    doc.clear();
    const size_t start = jsonStart(text, error);
    if (start == std::string::npos) return false;
    rapidjson::InsituStringStream stream(&text[0] + start);
    if (!parseStream<rapidjson::kParseInsituFlag, true>(stream, doc._doc, error, &doc._parts)) {
        doc.clear();
        return false;
    }
    // Each member kept apart takes the place held for it, in order; its document keeps the memory.
    if (doc._parts.empty()) return true;
    auto part = doc._parts.begin();
    const auto first = doc._doc.MemberBegin();
    for (auto member = first; member != doc._doc.MemberEnd() && part != doc._parts.end(); ++member) {
        if (!member->value.IsString() || member->value.GetString() != kPartPlace) continue;
        part->index = static_cast<size_t>(member - first);
        if (part->memory) {
            member->value = static_cast<JsonValue&>(*part->memory);
        } else {
            member->value = part->small;
        }
        ++part;
    }
    return true;
}

void JsonPartedDocument::release(const JsonValue* value) {
    if (!value || !_doc.IsObject()) return;
    for (Part& part : _parts) {
        JsonValue& member = _doc.MemberBegin()[part.index].value;
        if (&member == value) {
            member.SetNull();
            part.memory.reset();
            return;
        }
    }
}

const JsonValue& JsonReader::nullValue() {
    static const JsonValue value;
    return value;
}

const JsonValue* JsonReader::find(const char* key, size_t length) const {
    if (!isObject()) return nullptr;
    const auto begin = _value->MemberBegin();
    const unsigned int count = _value->MemberCount();
    const auto matches = [&](unsigned int i) {
        const JsonValue& name = begin[i].name;
        return name.GetStringLength() == length && (length == 0 || name.GetString()[0] == key[0]) &&
               std::memcmp(name.GetString(), key, length) == 0;
    };
    // Onwards from the member after the last one found, then from the start up to it.
    const unsigned int from = _next < count ? _next : count;
    for (unsigned int i = from; i < count; ++i) {
        if (matches(i)) {
            _next = i + 1;
            return &begin[i].value;
        }
    }
    for (unsigned int i = 0; i < from; ++i) {
        if (matches(i)) {
            _next = i + 1;
            return &begin[i].value;
        }
    }
    return nullptr;
}

unsigned int JsonReader::toUint() const {
    if (!_value) return 0;
    if (_value->IsUint()) return _value->GetUint();
    if (_value->IsInt()) return static_cast<unsigned int>(_value->GetInt());
    if (!_anyNumberAsInt || !_value->IsNumber()) return 0;
    // Past the int range a whole number still fits an unsigned field up to its own limit.
    const double value = std::trunc(_value->GetDouble());
    if (value > INT_MAX)
        return value >= static_cast<double>(UINT_MAX) ? UINT_MAX : static_cast<unsigned int>(value);
    return static_cast<unsigned int>(integerValue());
}

int JsonReader::integerValue() const {
    if (_value->IsInt()) return _value->GetInt();
    if (_value->IsInt64()) {
        const int64_t value = _value->GetInt64();
        return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
    }
    if (_value->IsUint64()) return INT_MAX;
    const double value = _value->GetDouble();
    if (!(value > INT_MIN)) return INT_MIN;
    if (!(value < INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

std::string JsonReader::toString() const {
    if (!isString()) return std::string();
    return std::string(_value->GetString(), _value->GetStringLength());
}

cocos2d::__String* JsonReader::toCCString(const std::string& prefix) const {
    // Filled in place: one allocation for the text instead of a copy of a copy.
    auto* text = new (std::nothrow) cocos2d::__String();
    if (!text) return nullptr;
    const size_t length = isString() ? _value->GetStringLength() : 0;
    if (prefix.empty()) {
        text->_string.assign(length > 0 ? _value->GetString() : "", length);
    } else {
        text->_string.reserve(prefix.size() + length);
        text->_string.append(prefix);
        if (length > 0) text->_string.append(_value->GetString(), length);
    }
    text->autorelease();
    return text;
}

} // namespace rimo::data
