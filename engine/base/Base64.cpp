/*
 * Converts between bytes and Base64 text, both ways in malloc'd buffers. The decoder reads its
 * input twice: the first pass rejects bad text and fixes the output size, so the second can write
 * without bounds checks. The encoder works out its size up front and packs three bytes into four
 * digits. Both clear *out first and set it again only on success.
 */
#include "base/Base64.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

NS_CC_BEGIN

namespace {

// The position of a character is its digit value, so digitValue() must stay the exact inverse of
// this table.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of a Base64 digit, or -1.
int digitValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// A fixed set rather than the C library's isspace(), whose answer depends on the locale.
bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    if (!out) return 0;
    *out = nullptr;
    if (!in) return 0;

    // First pass: validate and count the digits and the padding.
    size_t digits = 0;
    size_t padding = 0;
    for (unsigned int i = 0; i < inLength; ++i) {
        const unsigned char c = in[i];
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0 || digitValue(c) < 0) return 0; // a digit after padding, or not a digit
        ++digits;
    }

    // Four digits carry three bytes; a tail of two digits adds one byte and a tail of three adds
    // two. "TWE=" has three digits and one '=', so its length is 0 + 3 - 1 = 2.
    const size_t tail = digits % 4;
    if (tail == 1) return 0; // a lone digit carries less than a byte
    // Padding may be absent, but if present it must complete a group of four: "TQ" and "TQ=="
    // pass, "TQ=" does not.
    if (padding > 0 && (padding > 2 || (digits + padding) % 4 != 0)) return 0;
    const size_t length = digits / 4 * 3 + (tail == 0 ? 0 : tail - 1);
    if (length == 0 || length > INT_MAX) return 0;

    auto* result = static_cast<unsigned char*>(malloc(length));
    if (!result) return 0;
    size_t o = 0;
    uint32_t bits = 0;
    int held = 0;
    for (unsigned int i = 0; i < inLength; ++i) {
        const int v = digitValue(in[i]);
        // After the first pass only whitespace and '=' can give -1 here, so skipping them is
        // enough.
        if (v < 0) continue;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            // The cast keeps the low eight bits, so older bits still in the accumulator do no
            // harm. For "TQ" the values 19 and 16 make 1232 with 12 bits held; shifting right by 4
            // gives 77, which is 'M'. The four bits left over are dropped.
            result[o++] = static_cast<unsigned char>(bits >> held);
        }
    }
    *out = result;
    return static_cast<int>(o);
}

int base64Encode(const unsigned char* in, unsigned int inLength, char** out) {
    if (!out) return 0;
    *out = nullptr;
    // Empty input is valid: it yields an allocated empty text and a return value of 0, so only
    // *out tells it from a failure.
    if (!in && inLength > 0) return 0;
    // Computed in 64 bits, since adding 2 to a length near the unsigned int limit would wrap. One
    // byte gives 4 digits, four bytes give 8.
    const uint64_t length = (static_cast<uint64_t>(inLength) + 2) / 3 * 4;
    if (length > INT_MAX) return 0;

    char* text = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (!text) return 0;
    size_t o = 0;
    unsigned int i = 0;
    for (; i + 2 < inLength; i += 3) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        text[o++] = kAlphabet[(v >> 18) & 63];
        text[o++] = kAlphabet[(v >> 12) & 63];
        text[o++] = kAlphabet[(v >> 6) & 63];
        text[o++] = kAlphabet[v & 63];
    }
    // One or two bytes remain. The missing ones count as zero bits and their digits become '=': a
    // lone 'M' gives "TQ==".
    if (i < inLength) {
        const bool two = i + 1 < inLength;
        const uint32_t v = (uint32_t(in[i]) << 16) | (two ? uint32_t(in[i + 1]) << 8 : 0);
        text[o++] = kAlphabet[(v >> 18) & 63];
        text[o++] = kAlphabet[(v >> 12) & 63];
        text[o++] = two ? kAlphabet[(v >> 6) & 63] : '=';
        text[o++] = '=';
    }
    text[o] = '\0';
    *out = text;
    return static_cast<int>(o);
}

NS_CC_END
