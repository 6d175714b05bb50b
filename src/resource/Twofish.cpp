/*
 * Encrypts and decrypts 16-byte blocks with tables worked out in advance. setKey() turns the key
 * into 40 subkeys and four 256-entry tables, which the block functions read through g(), so it has
 * to succeed before the first block. The CBC functions chain the block functions and return false
 * while no key is set. The fixed permutations and matrix products behind the key schedule are
 * built once and shared by all ciphers. Words are read and written lowest byte first, whatever the
 * machine's own byte order.
 */
#include "resource/Twofish.h"

#include <cstring>

namespace rimo {

namespace {

// n must be 1 to 31, because shifting a 32-bit value by 32 is undefined; the calls here use 1, 8
// and 9.
uint32_t rol(uint32_t x, unsigned n) {
    return (x << n) | (x >> (32 - n));
}
uint32_t ror(uint32_t x, unsigned n) {
    return (x >> n) | (x << (32 - n));
}

uint32_t loadLe(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void storeLe(uint32_t v, uint8_t* p) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Multiplication in GF(2^8) modulo the given primitive polynomial.
uint8_t gfMul(uint8_t a, uint8_t b, unsigned poly) {
    // x runs through a, 2a, 4a and so on, and is XORed into r for each set bit of b. Whenever bit
    // 8 appears the polynomial takes it off again: with MdsPoly, 0x80 times 2 is 0x100 ^ 0x169 =
    // 0x69.
    unsigned x = a, r = 0;
    while (b) {
        if (b & 1) r ^= x;
        x <<= 1;
        if (x & 0x100) x ^= poly;
        b >>= 1;
    }
    return uint8_t(r);
}

constexpr unsigned MdsPoly = 0x169; // x^8 + x^6 + x^5 + x^3 + 1
constexpr unsigned RsPoly = 0x14d;  // x^8 + x^6 + x^3 + x^2 + 1

constexpr uint8_t Mds[4][4] = {
    {0x01, 0xef, 0x5b, 0x5b}, {0x5b, 0xef, 0xef, 0x01}, {0xef, 0x5b, 0x01, 0xef}, {0xef, 0x01, 0xef, 0x5b}};

constexpr uint8_t Rs[4][8] = {{0x01, 0xa4, 0x55, 0x87, 0x5a, 0x58, 0xdb, 0x9e},
                              {0xa4, 0x56, 0x82, 0xf3, 0x1e, 0xc6, 0x68, 0xe5},
                              {0x02, 0xa1, 0xfc, 0xc1, 0x47, 0xae, 0x3d, 0x19},
                              {0xa4, 0x55, 0x87, 0x5a, 0x58, 0xdb, 0x9e, 0x03}};

// The fixed permutations q0 and q1, built from their 4-bit tables.
struct QBoxes {
    uint8_t q[2][256];
    // mdsColumn[j][y]: the MDS matrix column j multiplied by the byte y.
    uint32_t mdsColumn[4][256];

    QBoxes() {
        static const uint8_t t[2][4][16] = {
            {{0x8, 0x1, 0x7, 0xd, 0x6, 0xf, 0x3, 0x2, 0x0, 0xb, 0x5, 0x9, 0xe, 0xc, 0xa, 0x4},
             {0xe, 0xc, 0xb, 0x8, 0x1, 0x2, 0x3, 0x5, 0xf, 0x4, 0xa, 0x6, 0x7, 0x0, 0x9, 0xd},
             {0xb, 0xa, 0x5, 0xe, 0x6, 0xd, 0x9, 0x0, 0xc, 0x8, 0xf, 0x3, 0x2, 0x4, 0x7, 0x1},
             {0xd, 0x7, 0xf, 0x4, 0x1, 0x2, 0x6, 0xe, 0x9, 0xb, 0x3, 0x0, 0x8, 0x5, 0xc, 0xa}},
            {{0x2, 0x8, 0xb, 0xd, 0xf, 0x7, 0x6, 0xe, 0x3, 0x1, 0x9, 0x4, 0x0, 0xa, 0xc, 0x5},
             {0x1, 0xe, 0x2, 0xb, 0x4, 0xc, 0x3, 0x7, 0x6, 0xd, 0xa, 0x5, 0xf, 0x9, 0x0, 0x8},
             {0x4, 0xc, 0x7, 0x5, 0x1, 0x6, 0x9, 0xa, 0x0, 0xe, 0xd, 0x8, 0x2, 0xb, 0x3, 0xf},
             {0xb, 0x9, 0x5, 0x1, 0xc, 0x3, 0xd, 0xe, 0x6, 0x4, 0x7, 0xf, 0x2, 0x0, 0x8, 0xa}}};
        auto ror4 = [](unsigned x) { return ((x >> 1) | (x << 3)) & 0xf; };
        for (int n = 0; n < 2; ++n) {
            for (unsigned x = 0; x < 256; ++x) {
                // The two halves of x pass twice through a mixing step and a table pair. For q0
                // and x = 0 the first tables give 8 and 0xe, mixing makes them 6 and 0xf, and the
                // second tables give 9 and 0xa, so q0[0] is 0xa9.
                unsigned a = x >> 4, b = x & 0xf;
                unsigned a1 = a ^ b, b1 = (a ^ ror4(b) ^ (a << 3)) & 0xf;
                unsigned a2 = t[n][0][a1], b2 = t[n][1][b1];
                unsigned a3 = a2 ^ b2, b3 = (a2 ^ ror4(b2) ^ (a2 << 3)) & 0xf;
                unsigned a4 = t[n][2][a3], b4 = t[n][3][b3];
                q[n][x] = uint8_t((b4 << 4) | a4);
            }
        }
        for (int j = 0; j < 4; ++j) {
            for (unsigned y = 0; y < 256; ++y) {
                uint32_t z = 0;
                // Matrix row i lands in byte i of the word, so column 0 times 1 is 0xefef5b01. A
                // whole matrix product is then four lookups XORed together, as in h().
                for (int i = 0; i < 4; ++i)
                    z |= uint32_t(gfMul(Mds[i][j], uint8_t(y), MdsPoly)) << (8 * i);
                mdsColumn[j][y] = z;
            }
        }
    }
};

const QBoxes& qboxes() {
    // Built on the first call; C++ runs the initialisation of a local static once, even if several
    // threads arrive together.
    static const QBoxes boxes;
    return boxes;
}

// The byte at position j of h's input after the key-dependent S-box stages, with k 64-bit key words.
// The stages run from the last key word to the first; with one key word there are none.
uint8_t sboxByte(uint8_t y, int j, const uint32_t* keyWords, int k) {
    const auto& q = qboxes().q;
    // Which permutation each stage applies at each byte position (0 is q0, 1 is q1).
    static const uint8_t stage4[4] = {1, 0, 0, 1};
    static const uint8_t stage3[4] = {1, 1, 0, 0};
    static const uint8_t stageA[4] = {0, 1, 0, 1};
    static const uint8_t stageB[4] = {0, 0, 1, 1};
    static const uint8_t stageC[4] = {1, 0, 1, 0};
    // Byte position j meets only byte j of each key word.
    auto keyByte = [&](int word) { return uint8_t(keyWords[word] >> (8 * j)); };
    if (k < 2) return y;
    // Longer keys enter the chain earlier: 256 bits run all five permutation steps, 192 bits leave
    // out the first and 128 bits the first two.
    if (k == 4) y = q[stage4[j]][y] ^ keyByte(3);
    if (k >= 3) y = q[stage3[j]][y] ^ keyByte(2);
    y = q[stageA[j]][y] ^ keyByte(1);
    y = q[stageB[j]][y] ^ keyByte(0);
    return q[stageC[j]][y];
}

uint32_t h(uint32_t x, const uint32_t* keyWords, int k) {
    const auto& mds = qboxes().mdsColumn;
    uint32_t z = 0;
    for (int j = 0; j < 4; ++j)
        z ^= mds[j][sboxByte(uint8_t(x >> (8 * j)), j, keyWords, k)];
    return z;
}

// Reed-Solomon encoding of 8 key bytes into one S-box key word.
uint32_t rsEncode(const uint8_t* m) {
    uint32_t s = 0;
    // Each row of Rs gives one byte of the result, the XOR of eight products in the field of
    // RsPoly, not that of MdsPoly.
    for (int i = 0; i < 4; ++i) {
        uint8_t v = 0;
        for (int c = 0; c < 8; ++c)
            v ^= gfMul(Rs[i][c], m[c], RsPoly);
        s |= uint32_t(v) << (8 * i);
    }
    return s;
}

} // namespace

bool Twofish::setKey(const uint8_t* key, size_t keyBits) {
    // Cleared first, so that a refused key doesn't leave the previous one in use.
    _keyed = false;
    if (!key || keyBits == 0 || keyBits > MaxKeyBytes * 8 || keyBits % 64 != 0) return false;
    const int k = int(keyBits / 64);
    uint32_t even[4] = {}, odd[4] = {}, sboxKey[4] = {};
    for (int i = 0; i < k; ++i) {
        // For a 128-bit key, bytes 0-3 and 8-11 become the even words and bytes 4-7 and 12-15 the
        // odd ones, while sboxKey[1] comes from bytes 0-7 and sboxKey[0] from bytes 8-15.
        even[i] = loadLe(key + 8 * i);
        odd[i] = loadLe(key + 8 * i + 4);
        sboxKey[k - 1 - i] = rsEncode(key + 8 * i); // the S-box key words are taken in reverse order
    }
    // Multiplying by rho repeats a small number in all four bytes: i = 3 gives 0x06060606 and
    // 0x07070707. The largest factor is 39, so no byte carries into the next.
    const uint32_t rho = 0x01010101;
    for (uint32_t i = 0; i < 20; ++i) {
        uint32_t a = h(2 * i * rho, even, k);
        uint32_t b = rol(h((2 * i + 1) * rho, odd, k), 8);
        // The sums wrap modulo 2^32, as the cipher requires. Subkeys 0 to 3 whiten the input, 4 to
        // 7 the output, and 8 to 39 serve the 16 rounds in pairs.
        _subkeys[2 * i] = a + b;
        _subkeys[2 * i + 1] = rol(a + 2 * b, 9);
    }
    const auto& mds = qboxes().mdsColumn;
    for (int j = 0; j < 4; ++j)
        for (unsigned x = 0; x < 256; ++x)
            _sbox[j][x] = mds[j][sboxByte(uint8_t(x), j, sboxKey, k)];
    _keyed = true;
    return true;
}

void Twofish::encryptBlock(const uint8_t in[BlockSize], uint8_t out[BlockSize]) const {
    // The whole input is loaded before anything is stored, so in and out may be the same block;
    // encryptCbc() relies on this.
    uint32_t x[4];
    for (int i = 0; i < 4; ++i)
        x[i] = loadLe(in + 4 * i) ^ _subkeys[i];
    for (int r = 0; r < 16; ++r) {
        uint32_t t0 = g(x[0]);
        uint32_t t1 = g(rol(x[1], 8));
        uint32_t n2 = ror(x[2] ^ (t0 + t1 + _subkeys[2 * r + 8]), 1);
        uint32_t n3 = rol(x[3], 1) ^ (t0 + 2 * t1 + _subkeys[2 * r + 9]);
        x[2] = x[0];
        x[3] = x[1];
        x[0] = n2;
        x[1] = n3;
    }
    // the last round's swap is undone by the output order
    for (int i = 0; i < 4; ++i)
        storeLe(x[(i + 2) % 4] ^ _subkeys[i + 4], out + 4 * i);
}

void Twofish::decryptBlock(const uint8_t in[BlockSize], uint8_t out[BlockSize]) const {
    uint32_t x[4];
    for (int i = 0; i < 4; ++i)
        x[(i + 2) % 4] = loadLe(in + 4 * i) ^ _subkeys[i + 4];
    for (int r = 15; r >= 0; --r) {
        // The round left these two words unrotated and unmixed, so the same t0 and t1 can be
        // computed again from them.
        uint32_t r0 = x[2], r1 = x[3];
        uint32_t t0 = g(r0);
        uint32_t t1 = g(rol(r1, 8));
        // Each step undoes its counterpart in reverse order: encryption mixed this word and then
        // rotated it right, so it is rotated left before the mixing is taken off. The other word
        // is treated the opposite way.
        uint32_t r2 = rol(x[0], 1) ^ (t0 + t1 + _subkeys[2 * r + 8]);
        uint32_t r3 = ror(x[1] ^ (t0 + 2 * t1 + _subkeys[2 * r + 9]), 1);
        x[0] = r0;
        x[1] = r1;
        x[2] = r2;
        x[3] = r3;
    }
    for (int i = 0; i < 4; ++i)
        storeLe(x[i] ^ _subkeys[i], out + 4 * i);
}

bool Twofish::encryptCbc(const uint8_t iv[BlockSize], const uint8_t* in, size_t length, uint8_t* out) const {
    if (!_keyed || length % BlockSize != 0) return false;
    uint8_t chain[BlockSize];
    std::memcpy(chain, iv, BlockSize);
    for (size_t off = 0; off < length; off += BlockSize) {
        // chain holds the previous ciphertext block, or the initialisation vector for the first
        // one.
        for (size_t i = 0; i < BlockSize; ++i)
            chain[i] ^= in[off + i];
        encryptBlock(chain, chain);
        std::memcpy(out + off, chain, BlockSize);
    }
    return true;
}

bool Twofish::decryptCbc(const uint8_t iv[BlockSize], const uint8_t* in, size_t length, uint8_t* out) const {
    if (!_keyed || length % BlockSize != 0) return false;
    uint8_t chain[BlockSize], cipher[BlockSize], plain[BlockSize];
    std::memcpy(chain, iv, BlockSize);
    for (size_t off = 0; off < length; off += BlockSize) {
        std::memcpy(cipher, in + off, BlockSize); // in and out may overlap
        decryptBlock(cipher, plain);
        for (size_t i = 0; i < BlockSize; ++i)
            out[off + i] = plain[i] ^ chain[i];
        // Taken from the saved copy, because in an in-place call the ciphertext at this offset has
        // just been overwritten with plaintext.
        std::memcpy(chain, cipher, BlockSize);
    }
    return true;
}

} // namespace rimo
