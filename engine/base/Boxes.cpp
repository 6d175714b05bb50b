/*
 * Implements the string box: creation from text, raw bytes or a printf format, conversion to
 * numbers, and splitting. Each creation path ends in create(std::string), which hands the new
 * object to the autorelease pool. Formatting for both creation and appending goes through
 * vformat().
 */
#include "base/Boxes.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Array.h"

NS_CC_BEGIN

namespace {
// Formats twice: once without a buffer to learn the length, then into a buffer of that size. An
// empty result or a formatting error gives an empty string.
std::string vformat(const char* format, va_list args) {
    // Measuring consumes an argument list, so it runs on a copy and args stays fresh for the
    // second call.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    // One extra byte for the terminating NUL, which the returned string leaves out.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}
} // namespace

// The caller does not own the result and must retain it to keep it beyond the next clearing of the
// pool.
__String* __String::create(const std::string& str) {
    auto* s = new (std::nothrow) __String(str);
    if (s) s->autorelease();
    return s;
}

__String* __String::createWithFormat(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = vformat(format, ap);
    va_end(ap);
    return create(text);
}

__String* __String::createWithData(const unsigned char* data, size_t nLen) {
    // The length is explicit, so NUL bytes inside the data are kept.
    return create(data ? std::string(reinterpret_cast<const char*>(data), nLen) : std::string());
}

// Parsing stops at the first character that is not part of the number: "12px" gives 12 and "abc"
// gives 0.
int __String::intValue() const { return _string.empty() ? 0 : std::atoi(_string.c_str()); }

unsigned int __String::uintValue() const {
    return _string.empty() ? 0u : static_cast<unsigned int>(std::atoi(_string.c_str()));
}

float __String::floatValue() const { return _string.empty() ? 0.0f : static_cast<float>(std::atof(_string.c_str())); }

double __String::doubleValue() const { return _string.empty() ? 0.0 : std::atof(_string.c_str()); }

bool __String::boolValue() const {
    if (_string.empty()) return false;
    return !(_string == "0" || _string == "false");
}

void __String::appendWithFormat(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    // The new text is complete before _string changes, so an argument may point into this string's
    // own characters.
    _string += vformat(format, ap);
    va_end(ap);
}

__Array* __String::componentsSeparatedByString(const char* delimiter) {
    __Array* result = __Array::create();
    std::string delim = delimiter ? delimiter : "";
    // An empty delimiter would match at every position without advancing, so the whole text
    // becomes the only piece.
    if (delim.empty()) {
        result->addObject(create(_string));
        return result;
    }
    size_t start = 0;
    for (;;) {
        size_t pos = _string.find(delim, start);
        // Empty pieces are kept: "a,,b" split at "," gives "a", "" and "b", and an empty text
        // gives one empty piece.
        result->addObject(create(_string.substr(start, pos == std::string::npos ? std::string::npos : pos - start)));
        if (pos == std::string::npos) break;
        start = pos + delim.size();
    }
    return result;
}

bool __String::isEqual(const Ref* object) const {
    auto* s = dynamic_cast<const __String*>(object);
    return s && s->_string == _string;
}

NS_CC_END
