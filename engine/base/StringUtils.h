// Text helpers: printf-style formatting and conversions between UTF-8, UTF-16 and UTF-32.
#pragma once

#include <cstdarg>
#include <sstream>
#include <string>

#include "base/Macros.h"

NS_CC_BEGIN

namespace StringUtils {

// printf-style formatting into a string of any length.
std::string format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// The same with a va_list (which it leaves to the caller to end).
std::string vformat(const char* format, va_list args);

// The conversions return false on invalid input (malformed or overlong UTF-8, unpaired surrogates, code
// points past U+10FFFF) and then leave the output unchanged.
bool UTF8ToUTF32(const std::string& utf8, std::u32string& outUtf32);
bool UTF32ToUTF8(const std::u32string& utf32, std::string& outUtf8);
bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8);
// Appends the code point (a valid one) as UTF-8.
void appendUTF8(std::string& out, char32_t c);

// Number of characters: bytes that do not continue a multi-byte sequence.
long getCharacterCountInUTF8String(const std::string& utf8);

// A size in MB (of 2^20 bytes) to a tenth, never more than it is: "2.5 MB", "over 2.0 MB" for 2 MB and a byte.
std::string megabytesHeld(long long bytes);

template <typename T> std::string toString(T arg) {
    std::ostringstream ss;
    ss << arg;
    return ss.str();
}

} // namespace StringUtils

NS_CC_END
