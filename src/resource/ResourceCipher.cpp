/*
 * Turns resource files into their stored form and back, and carries the resource key in and out of
 * a small JSON text. Both file directions derive a key per file from the resource key and the
 * plaintext length, so the reader has to work out that length from the stored size and the pad
 * count before it can decipher. The key text takes the same CBC path under a fixed key, wrapped in
 * Base64. No state is kept between calls: each one builds its own cipher, key schedule included.
 */
#include "resource/ResourceCipher.h"

// The tolerant reader goes first: it sets up RapidJSON's checks.
#include "data/JsonReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "resource/Twofish.h"
#include "base/Base64.h"

namespace rimo {

const uint8_t ResourceCipher::InitVector[16] = {0xa2, 0xd8, 0x95, 0x48, 0xc2, 0x34, 0x4a, 0x26,
                                                0xf7, 0x11, 0x9a, 0xd6, 0xb7, 0x8b, 0x08, 0xcd};
const char ResourceCipher::InfoKeyText[] = "Rk7";

namespace {

bool makeCipher(const std::string& keyText, Twofish& cipher) {
    if (keyText.empty() || keyText.size() > Twofish::MaxKeyBytes) return false;
    uint8_t key[Twofish::MaxKeyBytes] = {};
    std::memcpy(key, keyText.data(), keyText.size());
    // Rounds up to whole 64-bit words, the rest of the key staying zero: 3 characters are 24 bits
    // and give a 64-bit key, 9 characters give 128 bits, 32 give 256.
    size_t bits = (keyText.size() * 8 + 63) / 64 * 64;
    return cipher.setKey(key, bits);
}

// CBC over whole blocks with the fixed initialisation vector, in either direction.
bool runCbc(bool decrypt, const std::string& keyText, const uint8_t* data, size_t length,
            std::vector<uint8_t>& out) {
    if (length % Twofish::BlockSize != 0 || (length && !data)) return false;
    Twofish cipher;
    if (!makeCipher(keyText, cipher)) return false;
    out.resize(length);
    // Empty input succeeds only after the key has been tested, so an unusable key fails whatever
    // the length.
    if (length == 0) return true;
    return decrypt ? cipher.decryptCbc(ResourceCipher::InitVector, data, length, out.data())
                   : cipher.encryptCbc(ResourceCipher::InitVector, data, length, out.data());
}

} // namespace

const char* ResourceCipher::describe(Outcome outcome) {
    switch (outcome) {
    case Outcome::Deciphered:
        return "deciphered";
    case Outcome::NotEnciphered:
        return "not enciphered";
    case Outcome::NotWholeBlocks:
        return "its ciphertext is not whole 16-byte blocks";
    case Outcome::PadTooLarge:
        return "its pad count is larger than its deciphered data";
    case Outcome::BadKey:
        return "the resource key can't be used";
    }
    return "unknown";
}

bool ResourceCipher::decipher(const std::string& keyText, const uint8_t* data, size_t length,
                              std::vector<uint8_t>& out) {
    return runCbc(true, keyText, data, length, out);
}

bool ResourceCipher::encipher(const std::string& keyText, const uint8_t* data, size_t length,
                              std::vector<uint8_t>& out) {
    return runCbc(false, keyText, data, length, out);
}

std::string ResourceCipher::fileKey(const std::string& resourceKey, long long plainLength) {
    // The extra byte stays zero and ends the string when all 32 characters are used.
    char key[MaxKeyLength + 1] = {};
    std::memcpy(key, resourceKey.data(), std::min(resourceKey.size(), MaxKeyLength));
    // Takes one length byte per key byte until the length is used up. With the key "abc" and
    // length 300 (0x012c), 'a' ^ 0x2c gives 'M' and 'b' ^ 0x01 gives 'c', so the file key is
    // "Mcc".
    for (size_t i = 0; plainLength > 0 && i < MaxKeyLength; ++i, plainLength /= 256) {
        const auto b = static_cast<unsigned char>(plainLength & 0xff);
        auto k = static_cast<unsigned char>(key[i]);
        // A zero here lies past the end of a short key, which then grows: "a" with length 300
        // becomes the two bytes 0x4d 0x01. A result of zero is replaced by 1, since the returned
        // string would end there.
        if (k == 0)
            k = b <= 1 ? 1 : b;
        else
            k = (k ^ b) == 0 ? 1 : k ^ b;
        key[i] = static_cast<char>(k);
    }
    return std::string(key); // up to the first zero byte
}

bool ResourceCipher::hasHeader(const uint8_t* data, size_t size) {
    return data && size >= HeaderSize && data[0] == 'e' && data[1] == 'n' && data[2] == 'c';
}

ResourceCipher::Outcome ResourceCipher::decipherFile(const std::string& resourceKey, const uint8_t* data,
                                                     size_t size, std::vector<uint8_t>& plain) {
    if (!hasHeader(data, size)) return Outcome::NotEnciphered;
    const size_t pad = data[3];
    const size_t cipherLength = size - HeaderSize;
    if (cipherLength % Twofish::BlockSize != 0) return Outcome::NotWholeBlocks;
    // Without this test the unsigned cipherLength - pad would wrap round to a huge length.
    if (pad > cipherLength) return Outcome::PadTooLarge;
    // 36 stored bytes with a pad count of 5 hold 32 bytes of ciphertext and 27 of plaintext, so 27
    // goes into the key.
    const std::string key = fileKey(resourceKey, static_cast<long long>(cipherLength - pad));
    std::vector<uint8_t> out;
    // The layout is already checked and fileKey() returns at most 32 characters, so this fails
    // only when the file key comes out empty.
    if (!decipher(key, data + HeaderSize, cipherLength, out)) return Outcome::BadKey;
    out.resize(cipherLength - pad);
    plain.swap(out);
    return Outcome::Deciphered;
}

bool ResourceCipher::encipherFile(const std::string& resourceKey, const uint8_t* plain, size_t length,
                                  std::vector<uint8_t>& stored) {
    // The zero bytes missing to a whole block: length 20 gives 12. The outer modulo turns 16 into
    // 0, so length 32 gets no extra block.
    const size_t pad = (Twofish::BlockSize - length % Twofish::BlockSize) % Twofish::BlockSize;
    std::vector<uint8_t> padded(length + pad, 0);
    if (length) std::memcpy(padded.data(), plain, length);
    std::vector<uint8_t> cipherText;
    // The key is made from the unpadded length, the same number decipherFile() recovers.
    if (!encipher(fileKey(resourceKey, static_cast<long long>(length)), padded.data(), padded.size(),
                  cipherText))
        return false;
    stored.assign({'e', 'n', 'c', static_cast<uint8_t>(pad)});
    stored.insert(stored.end(), cipherText.begin(), cipherText.end());
    return true;
}

std::string ResourceCipher::encipherKeyText(const std::string& resourceKey) {
    // The key, a terminating zero, zero padding to whole blocks.
    std::vector<uint8_t> plain(resourceKey.begin(), resourceKey.end());
    // At least one zero always follows the key, where decipherKeyText() stops: 15 characters fill
    // 16 bytes, 16 characters take 32.
    plain.resize((plain.size() / Twofish::BlockSize + 1) * Twofish::BlockSize, 0);
    std::vector<uint8_t> cipherText;
    if (!encipher(InfoKeyText, plain.data(), plain.size(), cipherText)) return std::string();
    char* text = nullptr;
    int n = cocos2d::base64Encode(cipherText.data(), static_cast<unsigned int>(cipherText.size()), &text);
    std::string result = text ? std::string(text, static_cast<size_t>(n)) : std::string();
    std::free(text);
    return result;
}

bool ResourceCipher::decipherKeyText(const std::string& base64Text, std::string& resourceKey) {
    unsigned char* bytes = nullptr;
    int n = cocos2d::base64Decode(reinterpret_cast<const unsigned char*>(base64Text.data()),
                                  static_cast<unsigned int>(base64Text.size()), &bytes);
    // A null result or a count of zero or less gives an empty vector, which the test below turns
    // into a failure.
    std::vector<uint8_t> cipherText(bytes, bytes + (bytes && n > 0 ? n : 0));
    std::free(bytes);
    std::vector<uint8_t> plain;
    if (cipherText.empty() || !decipher(InfoKeyText, cipherText.data(), cipherText.size(), plain))
        return false;
    size_t length = 0;
    while (length < plain.size() && length < MaxKeyLength && plain[length] != 0)
        ++length;
    // resourceKey is assigned only past this point, so a failure leaves the caller's value as it
    // was.
    if (length == 0) return false;
    resourceKey.assign(reinterpret_cast<const char*>(plain.data()), length);
    return true;
}

std::string ResourceCipher::infoJsonPath(const std::string& projectFilePath) {
    // "games/demo/a.json" gives "games/demo/info.json", and "/a.json" gives "/info.json".
    const size_t slash = projectFilePath.rfind('/');
    return (slash == std::string::npos ? projectFilePath : projectFilePath.substr(0, slash)) + "/info.json";
}

bool ResourceCipher::keyFromInfoJson(const std::string& jsonText, std::string& resourceKey) {
    // Parsed with bounded nesting: the file comes from outside.
    data::JsonDocument doc;
    if (!data::JsonReader::parse(jsonText, doc)) return false;
    const data::JsonReader key = data::JsonReader(doc)["key"];
    if (!key.isString()) return false;
    return decipherKeyText(key.toString(), resourceKey);
}

std::string ResourceCipher::makeInfoJson(const std::string& resourceKey) {
    std::string value = encipherKeyText(resourceKey);
    if (value.empty()) return std::string();
    // Base64 text holds no quotes or backslashes, so it needs no JSON escaping.
    return "{\n    \"key\": \"" + value + "\"\n}\n";
}

} // namespace rimo
