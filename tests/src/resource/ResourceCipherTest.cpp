/*
 * Pins down the enciphered file format and the info JSON that carries the resource key, working
 * entirely in memory. A file is the letters "enc", a pad count byte and whole 16-byte blocks; the
 * pad count gives the plaintext length, which is mixed into the resource key to form the file key.
 * The tests build good files with one helper, then alter single bytes or the size to reach each
 * refusal. The closing tests put keys into JSON and take them out again, and check that bad JSON
 * leaves the caller's key as it was.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resource/ResourceCipher.h"
#include "resource/Twofish.h"
#include "base/Base64.h"

using rimo::ResourceCipher;
using Outcome = rimo::ResourceCipher::Outcome;

namespace {

// Copies by iterator, so zero bytes inside a header built with an explicit length are kept.
std::vector<uint8_t> bytesOf(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Gives the whole file as it would lie on disk, 4-byte header included.
std::vector<uint8_t> stored(const std::string& key, const std::string& plain) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(
        ResourceCipher::encipherFile(key, reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), out));
    return out;
}

TEST(ResourceCipher, FileKeyMixesThePlaintextLengthIntoTheFirstBytes) {
    struct Case {
        std::string key;
        long long length;
        std::string expected;
    };
    const std::string k40(40, 'k');
    // Byte i of the length, lowest first, is XORed into character i, and a result of 0 becomes 1.
    // A short key grows as far as the highest non-zero length byte: "a" with 0x020000 has the
    // bytes 0, 0, 2 and gives 'a', 1, 2. Literals such as "\x01" stand apart from "bc" because a
    // hex escape would otherwise swallow the letters that follow it.
    const Case cases[] = {
        {"abc", 0, "abc"},
        {"abc", 5, std::string("d") + "bc"},           // 'a' ^ 5
        {"abc", 0x61, std::string("\x01") + "bc"},     // 'a' ^ 0x61 is 0: 1 instead
        {"abc", 0x0201, std::string("`") + "`c"},      // 'a' ^ 1, 'b' ^ 2
        {"a", 0x0100, std::string("a\x01")},           // empty byte, length byte 1: 1
        {"a", 0x020000, std::string("a\x01\x02")},     // empty byte, length byte 0: 1
        {"ab", 0x7f000000, std::string("ab\x01\x7f")}, // at most four bytes change
        {"", 7, std::string("\x07")},
        {k40, 0, std::string(32, 'k')},                          // only 32 characters count
        {k40, 0x2020, std::string("KK") + std::string(30, 'k')}, // 'k' ^ 0x20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " / " + std::to_string(c.length));
        EXPECT_EQ(ResourceCipher::fileKey(c.key, c.length), c.expected);
    }
}

TEST(ResourceCipher, PadCountGivesThePlaintextLength) {
    // Two blocks of ciphertext: p = 0 yields 32 bytes, p = 5 yields 27.
    const std::string key = "resource-key";
    for (size_t length : {32u, 27u}) {
        SCOPED_TRACE(length);
        std::string plain;
        for (size_t i = 0; i < length; ++i)
            plain += char('A' + i % 26);
        const auto file = stored(key, plain);
        // Both lengths give a file of 36 bytes, so the size can't tell them apart; the pad count
        // in byte 3 does.
        ASSERT_EQ(file.size(), 4u + 32u);
        EXPECT_EQ(file[3], 32 - length);
        std::vector<uint8_t> out;
        // Deciphering has to work out the plaintext length first, for instance 36 - 4 - 5 = 27,
        // because the file key depends on it.
        ASSERT_EQ(ResourceCipher::decipherFile(key, file.data(), file.size(), out), Outcome::Deciphered);
        EXPECT_EQ(out, bytesOf(plain));
    }
}

TEST(ResourceCipher, FilesOfDifferentLengthsUseDifferentKeys) {
    const std::string key = "same resource key";
    // The same ciphertext behind two headers: with equal pad counts the first block deciphers alike,
    // with different ones (different plaintext lengths, so different file keys) it doesn't.
    const auto file = stored(key, std::string(32, 'x'));
    auto withPad = [&](uint8_t pad) {
        auto copy = file;
        copy[3] = pad;
        std::vector<uint8_t> out;
        EXPECT_EQ(ResourceCipher::decipherFile(key, copy.data(), copy.size(), out), Outcome::Deciphered);
        // The two results have 32 and 27 bytes, so they are cut to the first block, which in CBC
        // depends on just the key, the initial vector and the first ciphertext block.
        out.resize(16);
        return out;
    };
    EXPECT_EQ(withPad(0), bytesOf(std::string(16, 'x')));
    EXPECT_EQ(withPad(0), withPad(0));
    EXPECT_NE(withPad(5), withPad(0));
    EXPECT_EQ(ResourceCipher::fileKey(key, 27), ResourceCipher::fileKey(key, 27));
    // The first key character shows it: 's' ^ 27 is 'h', while 's' ^ 32 is 'S'.
    EXPECT_NE(ResourceCipher::fileKey(key, 27), ResourceCipher::fileKey(key, 32));
}

TEST(ResourceCipher, RoundTripsEveryLength) {
    // One, 8, 9 and 32 characters sit at the edges of the key sizes: up to 8 make 64 bits, 9
    // already makes 128 and 32 is the longest key text.
    for (const std::string& key :
         std::vector<std::string>{"k", "8charkey", "nine-char", std::string(32, 'Z')}) {
        // 15, 16 and 17 surround a block border. From 255 to 256 the second length byte becomes
        // non-zero, so the key "k" grows to "k\x01".
        for (size_t length : {0u, 1u, 15u, 16u, 17u, 255u, 256u, 4097u}) {
            SCOPED_TRACE(key + " / " + std::to_string(length));
            std::string plain(length, '\0');
            // As 7 is odd, the pattern runs through all 256 byte values before it repeats, zero
            // among them.
            for (size_t i = 0; i < length; ++i)
                plain[i] = char(i * 7 + 3);
            const auto file = stored(key, plain);
            EXPECT_TRUE(ResourceCipher::hasHeader(file.data(), file.size()));
            EXPECT_EQ((file.size() - 4) % 16, 0u);
            std::vector<uint8_t> out;
            ASSERT_EQ(ResourceCipher::decipherFile(key, file.data(), file.size(), out), Outcome::Deciphered);
            EXPECT_EQ(out, bytesOf(plain));
        }
    }
}

TEST(ResourceCipher, MalformedFilesAreRejectedNotRead) {
    const std::string key = "key";
    const auto good = stored(key, std::string(20, 'q')); // 4 + 32 bytes, p = 12
    // Keeps the first size bytes, so the header stays intact while the data loses its end.
    auto truncated = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
    auto withPad = [&](std::vector<uint8_t> file, uint8_t pad) {
        file[3] = pad;
        return file;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        Outcome expected;
    };
    // With 9 bytes left, the data is 5 bytes long and the pad count of 12 is too large as well,
    // yet the expected outcome is NotWholeBlocks: the block check comes before the pad check. A
    // pad count equal to the data is allowed and gives an empty plaintext, while 33 over 32 data
    // bytes is refused.
    const Case cases[] = {
        {"3-byte enc", bytesOf("enc"), Outcome::NotEnciphered},
        {"other header", bytesOf(std::string("ENC\0", 4) + std::string(16, 'a')), Outcome::NotEnciphered},
        {"header only, p = 0", bytesOf(std::string("enc\0", 4)), Outcome::Deciphered},
        {"header only, p = 1", bytesOf(std::string("enc\1", 4)), Outcome::PadTooLarge},
        {"cut inside the last block", truncated(good.size() - 7), Outcome::NotWholeBlocks},
        {"cut inside the first block", truncated(4 + 5), Outcome::NotWholeBlocks},
        {"one byte too many",
         [&] {
             auto f = good;
             f.push_back(0);
             return f;
         }(),
         Outcome::NotWholeBlocks},
        {"pad count over the data", withPad(good, 33), Outcome::PadTooLarge},
        {"pad count of 255", withPad(good, 255), Outcome::PadTooLarge},
        {"pad count equal to the data", withPad(good, 32), Outcome::Deciphered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal must leave the caller's buffer alone, and the marker text would show any
        // write.
        std::vector<uint8_t> out = bytesOf("untouched");
        const Outcome outcome = ResourceCipher::decipherFile(key, c.file.data(), c.file.size(), out);
        EXPECT_EQ(outcome, c.expected);
        if (outcome != Outcome::Deciphered)
            EXPECT_EQ(out, bytesOf("untouched"));
        else
            EXPECT_EQ(out.size(), c.file.size() - 4 - c.file[3]);
    }
    // With no resource key and an empty plaintext the file key is empty too: no key, not a crash.
    std::vector<uint8_t> out;
    // Pad count 32 over 32 data bytes means length 0, which adds no character to the empty
    // resource key. A non-zero length would have given a file key of at least one character.
    const auto empty = withPad(good, 32);
    EXPECT_EQ(ResourceCipher::decipherFile("", empty.data(), empty.size(), out), Outcome::BadKey);
}

TEST(ResourceCipher, DecipherTakesKeyTextsOfOneTo32Characters) {
    const uint8_t block[32] = {};
    std::vector<uint8_t> out;
    // The lengths lie on both sides of each step: 8 to 9 goes from 64 to 128 bits, 16 to 17 to 192
    // and 24 to 25 to 256.
    for (size_t length : {1u, 3u, 8u, 9u, 16u, 17u, 24u, 25u, 32u}) {
        const std::string key(length, 'k');
        std::vector<uint8_t> cipherText;
        ASSERT_TRUE(ResourceCipher::encipher(key, block, 32, cipherText)) << length;
        ASSERT_TRUE(ResourceCipher::decipher(key, cipherText.data(), cipherText.size(), out)) << length;
        EXPECT_EQ(out, std::vector<uint8_t>(block, block + 32));
    }
    // The key length is the text's length rounded up to 64 bits: "ab" is the 64-bit key "ab\0\0\0\0\0\0".
    rimo::Twofish tf;
    const uint8_t key64[8] = {'a', 'b'};
    ASSERT_TRUE(tf.setKey(key64, 64));
    uint8_t expected[16], zero[16] = {};
    // The expected block comes straight from the cipher with the shared initial vector, bypassing
    // the conversion of key text to key bits.
    tf.encryptCbc(ResourceCipher::InitVector, zero, 16, expected);
    ASSERT_TRUE(ResourceCipher::encipher("ab", zero, 16, out));
    EXPECT_EQ(out, std::vector<uint8_t>(expected, expected + 16));

    // Unlike fileKey, this call does not cut an overlong key: 33 characters are refused, as are an
    // empty key and 15 bytes of data.
    EXPECT_FALSE(ResourceCipher::decipher("", block, 16, out));
    EXPECT_FALSE(ResourceCipher::decipher(std::string(33, 'k'), block, 16, out));
    EXPECT_FALSE(ResourceCipher::decipher("key", block, 15, out));
}

TEST(ResourceCipher, InfoKeyRoundTrip) {
    ASSERT_EQ(std::strlen(ResourceCipher::InfoKeyText), 3u);
    // Keys of 1, 8 and 15 characters don't fill a 16-byte block, so they must be padded before
    // enciphering and lose the padding on the way back; 16 and 32 fill their blocks exactly.
    for (const std::string& key : std::vector<std::string>{"a", "8charkey", std::string(15, 'f'),
                                                           std::string(16, 's'), std::string(32, 't')}) {
        SCOPED_TRACE(key);
        const std::string json = ResourceCipher::makeInfoJson(key);
        std::string back;
        ASSERT_TRUE(ResourceCipher::keyFromInfoJson(json, back)) << json;
        EXPECT_EQ(back, key);
    }
    // A longer key keeps its first 32 characters.
    std::string back;
    ASSERT_TRUE(
        ResourceCipher::keyFromInfoJson(ResourceCipher::makeInfoJson(std::string(40, 'L') + "x"), back));
    EXPECT_EQ(back, std::string(32, 'L'));
}

TEST(ResourceCipher, BadInfoJsonGivesNoKey) {
    // The encoder allocates the text and returns its length; the copy is made before the buffer is
    // freed.
    auto base64 = [](const std::vector<uint8_t>& bytes) {
        char* text = nullptr;
        int n = cocos2d::base64Encode(bytes.data(), unsigned(bytes.size()), &text);
        std::string s(text, size_t(n));
        free(text);
        return s;
    };
    // A correctly enciphered block of zeros gets past the JSON, base64 and block checks, and fails
    // only because no key text remains.
    std::vector<uint8_t> zeros(16, 0), cipherOfZeros;
    ASSERT_TRUE(ResourceCipher::encipher(ResourceCipher::InfoKeyText, zeros.data(), 16, cipherOfZeros));
    // The cases fail at successive stages: parsing, the type or presence of the key entry, base64,
    // block size and the deciphered text. The last one opens 1,048,576 brackets, which a parser
    // that recurses without a depth limit would not survive.
    const std::string cases[] = {
        "",
        "not json",
        "[1, 2]",
        "{\"key\": 12}",
        "{\"other\": \"abc\"}",
        "{\"key\": \"\"}",
        "{\"key\": \"!!not base64!!\"}",
        "{\"key\": \"" + base64(std::vector<uint8_t>(15, 1)) + "\"}", // not whole blocks
        "{\"key\": \"" + base64(cipherOfZeros) + "\"}",               // deciphers to an empty key
        "{\"key\": \"" + base64(std::vector<uint8_t>(16, 7)),         // unterminated
        "{\"key\": " + std::string(1 << 20, '['),                      // nesting deeper than any stack
    };
    for (const std::string& json : cases) {
        // On failure the output string must keep its old value, so a caller can hold on to the key
        // it has.
        std::string key = "unchanged";
        EXPECT_FALSE(ResourceCipher::keyFromInfoJson(json, key)) << json;
        EXPECT_EQ(key, "unchanged");
    }
}

} // namespace
