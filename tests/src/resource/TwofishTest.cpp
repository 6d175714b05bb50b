/*
 * Checks the block cipher and its CBC mode against three outside references. Known answers and the
 * Nettle library cover keys of 128, 192 and 256 bits, and a slow second implementation in the
 * literal namespace also covers 64 bits. Random keys and data come from generators with fixed
 * seeds, so a failing round can be repeated. The remaining tests hold the 64-bit key apart from a
 * zero-padded one and check which key sizes and data lengths are refused.
 */
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nettle/cbc.h>
#include <nettle/twofish.h>

#include "resource/Twofish.h"

using rimo::Twofish;

namespace {

// Takes two digits per byte; a single digit left at the end is dropped.
std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Keeps the low 8 bits of each draw. The standard fixes the sequence of mt19937 for a given seed,
// so the bytes are the same on every platform.
std::vector<uint8_t> randomBytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

// A slow, literal transcription of the cipher's definition: q permutations evaluated from their nibble
// tables on every call, GF(2^8) products computed bit by bit, h evaluated afresh for every g. It shares
// nothing with the table-driven cipher, so agreement at every key length checks the key schedule.
namespace literal {

// The count must lie between 1 and 31, here and in ror: with 0 the other shift would be by 32,
// which is undefined for a 32-bit value.
uint32_t rol(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}
uint32_t ror(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Multiplies from the top bit of b down: r is doubled, reduced by poly when bit 8 appears, and a
// is added for each set bit. The polynomial includes bit 8, so the XOR clears it. Example with
// 0x169: 0xEF times 2 doubles to 0x1DE, and 0x1DE ^ 0x169 = 0xB7.
uint8_t gf(uint8_t a, uint8_t b, int poly) {
    int r = 0;
    for (int i = 7; i >= 0; --i) {
        r <<= 1;
        if (r & 0x100) r ^= poly;
        if ((b >> i) & 1) r ^= a;
    }
    return uint8_t(r);
}

// Splits the byte into nibbles, mixes and substitutes them twice, and joins them with b as the
// high half. For which = 0 and x = 0 the first round gives a = 8, b = 14; the second looks up a1 =
// 6 and b1 = 15 and gets 9 and 10, so the result is 0xA9.
uint8_t q(int which, uint8_t x) {
    static const uint8_t t[2][4][16] = {{{8, 1, 7, 13, 6, 15, 3, 2, 0, 11, 5, 9, 14, 12, 10, 4},
                                         {14, 12, 11, 8, 1, 2, 3, 5, 15, 4, 10, 6, 7, 0, 9, 13},
                                         {11, 10, 5, 14, 6, 13, 9, 0, 12, 8, 15, 3, 2, 4, 7, 1},
                                         {13, 7, 15, 4, 1, 2, 6, 14, 9, 11, 3, 0, 8, 5, 12, 10}},
                                        {{2, 8, 11, 13, 15, 7, 6, 14, 3, 1, 9, 4, 0, 10, 12, 5},
                                         {1, 14, 2, 11, 4, 12, 3, 7, 6, 13, 10, 5, 15, 9, 0, 8},
                                         {4, 12, 7, 5, 1, 6, 9, 10, 0, 14, 13, 8, 2, 11, 3, 15},
                                         {11, 9, 5, 1, 12, 3, 13, 14, 6, 4, 7, 15, 2, 0, 8, 10}}};
    // Rotates within four bits; the mask drops what the left shift pushes beyond them.
    auto ror4 = [](int v) { return ((v >> 1) | (v << 3)) & 15; };
    int a = x / 16, b = x % 16;
    for (int round = 0; round < 2; ++round) {
        int a1 = a ^ b, b1 = a ^ ror4(b) ^ ((8 * a) % 16);
        a = t[which][2 * round][a1];
        b = t[which][2 * round + 1][b1];
    }
    return uint8_t(16 * b + a);
}

// The number of words in l sets how many stages run. The words are used from the last to the
// first, so l[0] is mixed in last whatever the key length.
uint32_t h(uint32_t x, const std::vector<uint32_t>& l) {
    static const uint8_t mds[4][4] = {{0x01, 0xEF, 0x5B, 0x5B},
                                      {0x5B, 0xEF, 0xEF, 0x01},
                                      {0xEF, 0x5B, 0x01, 0xEF},
                                      {0xEF, 0x01, 0xEF, 0x5B}};
    auto lb = [&](size_t i, int j) { return uint8_t(l[i] >> (8 * j)); };
    uint8_t y[4];
    for (int j = 0; j < 4; ++j)
        y[j] = uint8_t(x >> (8 * j));
    const size_t k = l.size();
    // The conditions cascade: four words run all three blocks, three words the last two, and two
    // words just the final one.
    if (k == 4) {
        y[0] = q(1, y[0]) ^ lb(3, 0);
        y[1] = q(0, y[1]) ^ lb(3, 1);
        y[2] = q(0, y[2]) ^ lb(3, 2);
        y[3] = q(1, y[3]) ^ lb(3, 3);
    }
    if (k >= 3) {
        y[0] = q(1, y[0]) ^ lb(2, 0);
        y[1] = q(1, y[1]) ^ lb(2, 1);
        y[2] = q(0, y[2]) ^ lb(2, 2);
        y[3] = q(0, y[3]) ^ lb(2, 3);
    }
    if (k >= 2) {
        // Read from the inside out: substitute, XOR with l[1], substitute, XOR with l[0],
        // substitute. Each byte position has its own order of the two permutations, so the lines
        // can't be folded into a loop over one pattern.
        y[0] = q(1, q(0, q(0, y[0]) ^ lb(1, 0)) ^ lb(0, 0));
        y[1] = q(0, q(0, q(1, y[1]) ^ lb(1, 1)) ^ lb(0, 1));
        y[2] = q(1, q(1, q(0, y[2]) ^ lb(1, 2)) ^ lb(0, 2));
        y[3] = q(0, q(1, q(1, y[3]) ^ lb(1, 3)) ^ lb(0, 3));
    }
    // one 64-bit key word: no S-box stage, only the MDS multiply
    uint32_t z = 0;
    // Multiplies the matrix by the column y, where addition is XOR, and packs the four result
    // bytes with the lowest first.
    for (int i = 0; i < 4; ++i) {
        uint8_t zi = 0;
        for (int j = 0; j < 4; ++j)
            zi ^= gf(mds[i][j], y[j], 0x169);
        z |= uint32_t(zi) << (8 * i);
    }
    return z;
}

// Expects a 16-byte block and a key of 8, 16, 24 or 32 bytes; neither size is checked here.
std::vector<uint8_t> encrypt(const std::vector<uint8_t>& key, const std::vector<uint8_t>& block) {
    static const uint8_t rs[4][8] = {{0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E},
                                     {0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5},
                                     {0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19},
                                     {0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03}};
    // Reads the lowest byte first. The top byte is cast before its shift because a value of 0x80
    // or more moved up by 24 would overflow a signed int.
    auto word = [](const uint8_t* p) {
        return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
    };
    const size_t k = key.size() / 8;
    // Even key words go to me and odd ones to mo for the subkeys, while s holds the words that h
    // uses inside the rounds.
    std::vector<uint32_t> me, mo, s(k);
    for (size_t i = 0; i < k; ++i) {
        me.push_back(word(&key[8 * i]));
        mo.push_back(word(&key[8 * i + 4]));
        uint32_t si = 0;
        for (int r = 0; r < 4; ++r) {
            uint8_t v = 0;
            // This product reduces by 0x14D, not by the 0x169 of h; swapping the two would change
            // every s word that depends on a reduction.
            for (int c = 0; c < 8; ++c)
                v ^= gf(rs[r][c], key[8 * i + c], 0x14D);
            si |= uint32_t(v) << (8 * r);
        }
        // Stored in reverse: with a 16-byte key the first 8 bytes end up in s[1] and the last 8 in
        // s[0].
        s[k - 1 - i] = si;
    }
    uint32_t subkeys[40];
    for (uint32_t i = 0; i < 20; ++i) {
        // The multiplication repeats a small number in all four bytes: i = 1 passes 0x02020202 and
        // 0x03030303. Sums here and below wrap at 32 bits, as the cipher requires.
        uint32_t a = h(2 * i * 0x01010101u, me), b = rol(h((2 * i + 1) * 0x01010101u, mo), 8);
        subkeys[2 * i] = a + b;
        subkeys[2 * i + 1] = rol(a + 2 * b, 9);
    }
    // Subkeys 0 to 3 are mixed into the input, 4 to 7 into the output, and the rounds take 8 to
    // 39, the last round using 38 and 39.
    uint32_t r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = word(&block[4 * i]) ^ subkeys[i];
    for (int round = 0; round < 16; ++round) {
        uint32_t t0 = h(r[0], s), t1 = h(rol(r[1], 8), s);
        uint32_t f0 = t0 + t1 + subkeys[2 * round + 8], f1 = t0 + 2 * t1 + subkeys[2 * round + 9];
        // One word is rotated after its XOR and the other before it, so the two lines are not
        // interchangeable.
        uint32_t n0 = ror(r[2] ^ f0, 1), n1 = rol(r[3], 1) ^ f1;
        // The old r[0] and r[1] have to move to the other half before the new values overwrite
        // them.
        r[2] = r[0];
        r[3] = r[1];
        r[0] = n0;
        r[1] = n1;
    }
    std::vector<uint8_t> out(16);
    for (int i = 0; i < 4; ++i) {
        // Starting at r[2] undoes the swap that the last round made.
        uint32_t c = r[(i + 2) % 4] ^ subkeys[i + 4];
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = uint8_t(c >> (8 * j));
    }
    return out;
}

} // namespace literal

TEST(Twofish, PublishedKnownAnswers) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    // The keys have 16, 24 and 32 bytes, one for each size.
    const Case cases[] = {
        {"00000000000000000000000000000000", "00000000000000000000000000000000",
         "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
        {"0123456789ABCDEFFEDCBA98765432100011223344556677", "00000000000000000000000000000000",
         "CFD1D2E5A9BE9CDF501F13B892BD2248"},
        {"0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
         "00000000000000000000000000000000", "37527BE0052334B89F0CFCCAE87CFA20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto key = fromHex(c.key), plain = fromHex(c.plain), cipher = fromHex(c.cipher);
        Twofish tf;
        ASSERT_TRUE(tf.setKey(key.data(), key.size() * 8));
        uint8_t out[16], back[16];
        tf.encryptBlock(plain.data(), out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 16), cipher);
        tf.decryptBlock(out, back);
        EXPECT_EQ(std::vector<uint8_t>(back, back + 16), plain);
    }
}

TEST(Twofish, CbcMatchesNettleForRandomKeysAndData) {
    std::mt19937 rng(20181221);
    for (size_t keyBytes : {16u, 24u, 32u}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(std::to_string(keyBytes) + " byte key, round " + std::to_string(round));
            const auto key = randomBytes(rng, keyBytes), iv = randomBytes(rng, 16);
            // Between one and eight whole blocks, so 16 to 128 bytes, which brings the chaining
            // between blocks into play.
            const auto plain = randomBytes(rng, 16 * (1 + rng() % 8));

            twofish_ctx ctx;
            twofish_set_key(&ctx, keyBytes, key.data());
            std::vector<uint8_t> expected(plain.size());
            uint8_t chain[16];
            // Nettle writes the last ciphertext block back into the vector it is given, so it gets
            // a copy and iv stays fit for the calls below.
            std::memcpy(chain, iv.data(), 16);
            cbc_encrypt(&ctx, (nettle_cipher_func*)twofish_encrypt, TWOFISH_BLOCK_SIZE, chain, plain.size(),
                        expected.data(), plain.data());

            Twofish tf;
            ASSERT_TRUE(tf.setKey(key.data(), keyBytes * 8));
            std::vector<uint8_t> cipher(plain.size()), back(plain.size());
            ASSERT_TRUE(tf.encryptCbc(iv.data(), plain.data(), plain.size(), cipher.data()));
            EXPECT_EQ(cipher, expected);
            ASSERT_TRUE(tf.decryptCbc(iv.data(), cipher.data(), cipher.size(), back.data()));
            EXPECT_EQ(back, plain);
            // deciphering in place gives the same
            ASSERT_TRUE(tf.decryptCbc(iv.data(), cipher.data(), cipher.size(), cipher.data()));
            EXPECT_EQ(cipher, plain);
        }
    }
}

TEST(Twofish, EveryKeyLengthMatchesTheLiteralDefinition) {
    std::mt19937 rng(7);
    for (size_t keyBytes : {8u, 16u, 24u, 32u}) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::to_string(keyBytes) + " byte key");
            const auto key = randomBytes(rng, keyBytes), block = randomBytes(rng, 16);
            Twofish tf;
            ASSERT_TRUE(tf.setKey(key.data(), keyBytes * 8));
            uint8_t out[16], back[16];
            tf.encryptBlock(block.data(), out);
            // The literal version can only encrypt, so decryption is checked below by returning to
            // the original block.
            EXPECT_EQ(std::vector<uint8_t>(out, out + 16), literal::encrypt(key, block));
            tf.decryptBlock(out, back);
            EXPECT_EQ(std::vector<uint8_t>(back, back + 16), block);
        }
    }
}

TEST(Twofish, SixtyFourBitKeysAreNotPaddedTo128) {
    // A library pads a short key with zeros to 128 bits; the 64-bit schedule is a different cipher.
    const auto key = fromHex("5265736f75726365");
    const uint8_t block[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    twofish_ctx ctx;
    twofish_set_key(&ctx, key.size(), key.data());
    uint8_t padded[16], ours[16];
    twofish_encrypt(&ctx, 16, padded, block);
    Twofish tf;
    ASSERT_TRUE(tf.setKey(key.data(), 64));
    tf.encryptBlock(block, ours);
    // Both sides start from the same 8 key bytes and the same block, so the difference must come
    // from the key size in use.
    EXPECT_NE(std::memcmp(padded, ours, 16), 0);
}

TEST(Twofish, RejectsKeyLengthsAndPartialBlocks) {
    // 40 bytes long, so that even the 320-bit request stays inside the array. Its first 16 bytes
    // also serve as the initial vector below.
    const uint8_t key[40] = {};
    // 320 is a multiple of 64 but beyond 256 bits; 8, 32, 72 and 100 are not multiples, and 0 is
    // no key at all.
    for (size_t bits : {0u, 8u, 32u, 72u, 100u, 320u}) {
        Twofish tf;
        EXPECT_FALSE(tf.setKey(key, bits)) << bits;
        EXPECT_FALSE(tf.hasKey());
    }
    Twofish tf;
    // A valid key is set first, so the refusals that follow can come only from the data length.
    ASSERT_TRUE(tf.setKey(key, 128));
    uint8_t data[32] = {}, out[32] = {};
    for (size_t length : {1u, 15u, 17u, 31u}) {
        EXPECT_FALSE(tf.encryptCbc(key, data, length, out)) << length;
        EXPECT_FALSE(tf.decryptCbc(key, data, length, out)) << length;
    }
    // Here the length is a whole block, which leaves the absent key as the reason for the refusal.
    Twofish unkeyed;
    EXPECT_FALSE(unkeyed.decryptCbc(key, data, 16, out));
}

} // namespace
