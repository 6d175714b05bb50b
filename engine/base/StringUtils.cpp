/*
 * Formats text printf-style and converts it between UTF-8, UTF-16 and UTF-32. UTF-8 input goes
 * through decodeUTF8, which hands over code points one at a time, and UTF-8 output is built by
 * appendUTF8. Each of the four conversions works into a local string and swaps it into the
 * caller's output only once the whole input has proved valid.
 */
#include "base/StringUtils.h"

#include <cstdio>
#include <vector>

NS_CC_BEGIN

namespace StringUtils {

namespace {

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
bool isValidCodePoint(char32_t c) {
    return c <= 0x10FFFF && !isSurrogate(c);
}

// Decodes the whole text, handing each code point to emit. False at the first malformed sequence.
template <typename Emit> bool decodeUTF8(const std::string& utf8, Emit emit) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        size_t extra; // continuation bytes that follow the lead byte
        if (lead < 0x80)
            extra = 0;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3;
        else
            return false; // a continuation byte where a character should start, or 0xF8..0xFF
        // the smallest code point that needs this many bytes: anything below is an overlong form
        static const char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        const char32_t minimum = kMinimum[extra];
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. E2
        // 82 AC gives 2, then 0x82, then 0x20AC.
        char32_t c = extra == 0 ? lead : lead & (0x3Fu >> extra);
        // Must come before the loop reads ahead; i < n keeps the subtraction from wrapping.
        if (n - i - 1 < extra) return false; // cut short
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char b = s[i + k];
            if ((b & 0xC0) != 0x80) return false;
            c = (c << 6) | (b & 0x3F);
        }
        // C0 80 would give 0, below the 0x80 where two bytes are first needed, so it is refused.
        if (c < minimum || !isValidCodePoint(c)) return false; // overlong, surrogate or too large
        emit(c);
        i += extra + 1;
    }
    return true;
}

} // namespace

// Picks the length by range and doesn't check c, so UTF32ToUTF8 tests each code point first.
// 0x1F600 becomes F0 9F 98 80.
void appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string vformat(const char* format, va_list args) {
    if (!format) return std::string();
    va_list copy;
    // The first vsnprintf uses up its list, so it gets a copy and args stays fresh for a second
    // pass.
    va_copy(copy, args);
    char small[512];
    const int needed = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return std::string(); // an encoding error
    // The count leaves out the terminating zero: 511 characters still fit, 512 need the heap
    // buffer of 513.
    if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
    std::vector<char> big(static_cast<size_t>(needed) + 1);
    vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<size_t>(needed));
}

std::string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = vformat(format, args);
    va_end(args);
    return result;
}

bool UTF8ToUTF32(const std::string& utf8, std::u32string& outUtf32) {
    std::u32string result;
    result.reserve(utf8.size());
    if (!decodeUTF8(utf8, [&](char32_t c) { result += c; })) return false;
    outUtf32.swap(result);
    return true;
}

bool UTF32ToUTF8(const std::u32string& utf32, std::string& outUtf8) {
    std::string result;
    result.reserve(utf32.size());
    for (char32_t c : utf32) {
        if (!isValidCodePoint(c)) return false;
        appendUTF8(result, c);
    }
    outUtf8.swap(result);
    return true;
}

bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16) {
    std::u16string result;
    result.reserve(utf8.size());
    const bool ok = decodeUTF8(utf8, [&](char32_t c) {
        if (c < 0x10000) {
            result += static_cast<char16_t>(c);
        } else {
            // 0x1F600 leaves 0xF600: its top ten bits, 0x3D, give 0xD83D and its low ten, 0x200,
            // give 0xDE00.
            c -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (c >> 10));
            result += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    });
    if (!ok) return false;
    outUtf16.swap(result);
    return true;
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8) {
    std::string result;
    result.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= utf16.size()) return false;
            const char32_t low = utf16[i + 1];
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // Undoes the split in UTF8ToUTF16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (isSurrogate(c)) {
            return false; // a low surrogate with no high one before it
        }
        appendUTF8(result, c);
    }
    outUtf8.swap(result);
    return true;
}

// Doesn't check the text, so malformed input still gets a count; C3 A9 counts as one.
long getCharacterCountInUTF8String(const std::string& utf8) {
    long count = 0;
    for (unsigned char b : utf8)
        if ((b & 0xC0) != 0x80) ++count;
    return count;
}

std::string megabytesHeld(long long bytes) {
    // Whole-number division cuts downward, so 1500000 bytes give 14 tenths and "over 1.4 MB". A
    // tenth of a MB isn't a whole number of bytes, so only multiples of 524288 come out exact.
    const long long tenths = bytes * 10 / (1ll << 20);
    const bool exact = bytes * 10 % (1ll << 20) == 0;
    return std::string(exact ? "" : "over ") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

} // namespace StringUtils

NS_CC_END
