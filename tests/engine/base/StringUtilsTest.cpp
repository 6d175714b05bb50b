/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32, the character count and the
 * printf-style formatting. Valid text is converted in both directions from one table that holds
 * the same text in three encodings. Malformed input must return false and leave the output string
 * as it was, which the tests see by filling it with "keep" beforehand.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/StringUtils.h"

namespace SU = cocos2d::StringUtils;

namespace {

TEST(StringUtils, ConvertsValidUtf8BothWays) {
    struct Case {
        std::string utf8;
        std::u32string utf32;
        std::u16string utf16;
    };
    // The zero character is built with an explicit length, since a plain literal would end there
    // and repeat the empty case. U+1F600 shows the surrogate split: less 0x10000 it is 0xF600,
    // whose upper ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
    const Case cases[] = {
        {"", U"", u""},
        {"A", U"A", u"A"},
        {std::string("\0", 1), std::u32string(1, 0), std::u16string(1, 0)},
        {"\x7f", U"\x7f", u"\x7f"},
        {"\xc2\x80", U"\u0080", u"\u0080"}, // first 2-byte
        {"\xc3\xa9t\xc3\xa9", U"\u00e9t\u00e9", u"\u00e9t\u00e9"},
        {"\xdf\xbf", U"\u07ff", u"\u07ff"},     // last 2-byte
        {"\xe0\xa0\x80", U"\u0800", u"\u0800"}, // first 3-byte
        {"\xe3\x81\x82", U"\u3042", u"\u3042"}, // hiragana a
        {"\xef\xbf\xbf", U"\uffff", u"\uffff"},
        {"\xf0\x90\x80\x80", U"\U00010000", u"\xd800\xdc00"}, // first 4-byte
        {"\xf0\x9f\x98\x80!", U"\U0001F600!", u"\xd83d\xde00!"},
        {"\xf4\x8f\xbf\xbf", U"\U0010FFFF", u"\xdbff\xdfff"}, // last code point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::u32string u32;
        ASSERT_TRUE(SU::UTF8ToUTF32(c.utf8, u32));
        EXPECT_EQ(u32, c.utf32);
        std::u16string u16;
        ASSERT_TRUE(SU::UTF8ToUTF16(c.utf8, u16));
        EXPECT_EQ(u16, c.utf16);
        std::string back;
        ASSERT_TRUE(SU::UTF32ToUTF8(c.utf32, back));
        EXPECT_EQ(back, c.utf8);
        // Emptied so that the UTF-16 conversion can't pass on the result left by the UTF-32 one.
        back.clear();
        ASSERT_TRUE(SU::UTF16ToUTF8(c.utf16, back));
        EXPECT_EQ(back, c.utf8);
        // The count is in code points: the emoji with "!" is 5 bytes and 3 UTF-16 units but counts
        // as 2.
        EXPECT_EQ(SU::getCharacterCountInUTF8String(c.utf8), static_cast<long>(c.utf32.size()));
    }
}

TEST(StringUtils, RefusesInvalidUtf8AndLeavesTheOutputAlone) {
    // The overlong forms all decode to 0x2F, which has a one-byte form. ED A0 80 would decode to
    // 0xD800 and F4 90 80 80 to 0x110000.
    const std::string cases[] = {
        "\x80", // continuation byte first
        "a\xbf",
        "\xc3", // cut short
        "\xe3\x81",
        "\xf0\x9f\x98",
        "\xc3(", // bad continuation
        "\xe3\x41\x82",
        "\xc0\xaf", // overlong '/'
        "\xe0\x80\xaf",
        "\xf0\x80\x80\xaf",
        "\xed\xa0\x80",         // a surrogate
        "\xf4\x90\x80\x80",     // past U+10FFFF
        "\xf8\x88\x80\x80\x80", // 5-byte form
        "\xff",
    };
    for (const std::string& bad : cases) {
        // The bytes aren't valid text, so they are printed in escaped form.
        SCOPED_TRACE(::testing::PrintToString(bad));
        std::u32string u32 = U"keep";
        EXPECT_FALSE(SU::UTF8ToUTF32(bad, u32));
        EXPECT_EQ(u32, U"keep");
        std::u16string u16 = u"keep";
        EXPECT_FALSE(SU::UTF8ToUTF16(bad, u16));
        EXPECT_EQ(u16, u"keep");
    }
}

TEST(StringUtils, RefusesInvalidCodeUnits) {
    std::string out = "keep";
    // The last string starts with a valid "a", so a converter that wrote as it went would spoil
    // the output before failing.
    for (const std::u32string& bad :
         {std::u32string(1, 0xD800), std::u32string(1, 0x110000), std::u32string(U"a") + char32_t(0xDFFF)})
        EXPECT_FALSE(SU::UTF32ToUTF8(bad, out));
    // A high surrogate at the end, a low one with no high before it, and a high one followed by an
    // ordinary character.
    for (const std::u16string& bad :
         {std::u16string(1, 0xD800), std::u16string(1, 0xDC00), std::u16string(u"\xd800x")})
        EXPECT_FALSE(SU::UTF16ToUTF8(bad, out));
    EXPECT_EQ(out, "keep");
}

TEST(StringUtils, FormatHasNoLengthLimit) {
    EXPECT_EQ(SU::format("%d-%s-%.2f", 42, "x", 1.5), "42-x-1.50");
    // The result is 5002 characters long, so a fixed buffer of a few kilobytes would cut it.
    const std::string big(5000, 'z');
    EXPECT_EQ(SU::format("<%s>", big.c_str()), "<" + big + ">");
    EXPECT_EQ(SU::toString(12), "12");
    EXPECT_EQ(SU::toString(-2.5), "-2.5");
}

} // namespace
