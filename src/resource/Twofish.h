// The Twofish block cipher (128-bit blocks) with CBC helpers.
//
// Keys are 64, 128, 192 or 256 bits long. The three longer sizes follow the published algorithm. A 64-bit
// key runs the same general key schedule with a single 64-bit key word; as in the published reference
// code, whose S-box stages are selected by the number of 64-bit key words and have no branch for one
// word, the h function then applies only the MDS multiply. Resource files and "info.json" written by
// earlier tools use such keys, so they must be deciphered exactly that way (it is not the same as
// padding the key to 128 bits).
#pragma once

#include <cstddef>
#include <cstdint>

namespace rimo {

class Twofish {
public:
    static constexpr size_t BlockSize = 16;
    static constexpr size_t MaxKeyBytes = 32;

    // Computes the key schedule. keyBits must be 64, 128, 192 or 256; key holds keyBits / 8 bytes.
    // Returns false (and leaves the cipher unusable) for any other length.
    bool setKey(const uint8_t* key, size_t keyBits);
    bool hasKey() const { return _keyed; }

    void encryptBlock(const uint8_t in[BlockSize], uint8_t out[BlockSize]) const;
    void decryptBlock(const uint8_t in[BlockSize], uint8_t out[BlockSize]) const;

    // CBC over whole blocks: length must be a multiple of BlockSize (otherwise nothing is done and false
    // is returned). in and out may be the same buffer.
    bool encryptCbc(const uint8_t iv[BlockSize], const uint8_t* in, size_t length, uint8_t* out) const;
    bool decryptCbc(const uint8_t iv[BlockSize], const uint8_t* in, size_t length, uint8_t* out) const;

private:
    uint32_t g(uint32_t x) const {
        return _sbox[0][x & 0xff] ^ _sbox[1][(x >> 8) & 0xff] ^ _sbox[2][(x >> 16) & 0xff] ^
               _sbox[3][x >> 24];
    }

    bool _keyed = false;
    uint32_t _subkeys[40] = {};
    // The key-dependent S-boxes already multiplied by the MDS matrix column of their byte position.
    uint32_t _sbox[4][256] = {};
};

} // namespace rimo
