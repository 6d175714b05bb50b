/*
 * Holds the Base64 encoder and decoder to fixed vectors and to each other. Two helpers wrap the
 * C-style calls, which return a length and hand a buffer back through an out pointer, and free
 * that buffer once its bytes are copied. The tests then compare plain strings: known pairs both
 * ways, lenient and refused input, and round trips.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/Base64.h"

namespace {

// Decodes text; nullopt-like marker "<invalid>" when the decoder refuses it.
std::string decode(const std::string& text) {
    unsigned char* out = reinterpret_cast<unsigned char*>(1); // must be reset by the decoder
    const int n = cocos2d::base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<unsigned int>(text.size()), &out);
    if (n == 0) {
        // On refusal the pointer must be null, so this path has nothing to free.
        EXPECT_EQ(out, nullptr);
        return "<invalid>";
    }
    // The length is passed along because decoded bytes may contain zeros: "AP/+EA==" starts with
    // one.
    std::string result(reinterpret_cast<const char*>(out), n);
    free(out);
    return result;
}

std::string encode(const std::string& bytes) {
    char* out = nullptr;
    const int n = cocos2d::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned int>(bytes.size()), &out);
    EXPECT_NE(out, nullptr);
    std::string result(out);
    EXPECT_EQ(static_cast<int>(result.size()), n); // NUL-terminated at its length
    free(out);
    return result;
}

TEST(Base64, KnownVectorsBothWays) {
    const std::pair<std::string, std::string> cases[] = {
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe\x10", 4), "AP/+EA=="},
        {"\xfb\xef\xbe", "++++"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        EXPECT_EQ(encode(c.first), c.second);
        EXPECT_EQ(decode(c.second), c.first);
    }
    // Empty input encodes to an empty string in a real buffer, yet decoding "" is refused, so this
    // pair can't join the two-way table.
    EXPECT_EQ(encode(""), "");
}

TEST(Base64, LenientAndInvalidInput) {
    const std::pair<std::string, std::string> cases[] = {
        // missing padding is accepted
        {"Zg", "f"},
        {"Zm8", "fo"},
        {"Zm9vYg", "foob"},
        // whitespace anywhere is skipped
        {" Zm9v\r\nYmFy\t", "foobar"},
        {"Zm\n8=", "fo"},
        {"Zg= =", "f"},
        // refused
        {"", "<invalid>"},
        {"   ", "<invalid>"},
        {"Z", "<invalid>"}, // a lone digit is not a byte
        {"Zm9vY", "<invalid>"},
        {"Zm9v!", "<invalid>"},
        {"Zg==Zg==", "<invalid>"}, // data after padding
        {"Zg=", "<invalid>"},      // padding that doesn't complete a group
        {"Zm8==", "<invalid>"},
        {"Zg===", "<invalid>"},
        {"====", "<invalid>"},
        {std::string("Zg\0=", 4), "<invalid>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(decode(c.first), c.second);
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // Lengths 1, 2 and 3 end in two, one and no padding signs; 255 is 85 full groups and 256
    // leaves one byte over.
    for (size_t len : {size_t(1), size_t(2), size_t(3), size_t(255), size_t(256)})
        EXPECT_EQ(decode(encode(all.substr(0, len))), all.substr(0, len));
}

} // namespace
