// Enciphered resource files and the resource key of "info.json".
//
// An enciphered file is "enc", one pad-count byte p, then Twofish-CBC ciphertext in whole 16-byte blocks;
// the plaintext is the deciphered data without its last p bytes. Each file is enciphered under its own
// key: the project's resource key with its first bytes mixed with the plaintext length. "info.json" holds
// the resource key itself, enciphered under a key text built into the program, in Base64.
//
// This is the one place that fixes the initialisation vector and the "info.json" key text: the reader
// and the enciphering tool both use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rimo {

class ResourceCipher {
public:
    static const uint8_t InitVector[16];
    // The key text "info.json" is enciphered with (three characters).
    static const char InfoKeyText[];
    // Only the first MaxKeyLength characters of a resource key are used.
    static constexpr size_t MaxKeyLength = 32;
    static constexpr size_t HeaderSize = 4;

    enum class Outcome {
        Deciphered,
        NotEnciphered,  // no "enc" header: the file is used as stored
        NotWholeBlocks, // the ciphertext is not whole 16-byte blocks
        PadTooLarge,    // the pad count is larger than the deciphered data
        BadKey,         // empty key, or a key text the cipher can't take
    };
    static const char* describe(Outcome outcome);

    // Twofish-CBC with the fixed initialisation vector under a key text of 1 to 32 characters (the key
    // length is 8 x the text's length rounded up to a multiple of 64 bits). The length must be whole
    // blocks; anything else fails without touching out.
    static bool decipher(const std::string& keyText, const uint8_t* data, size_t length,
                         std::vector<uint8_t>& out);
    static bool encipher(const std::string& keyText, const uint8_t* data, size_t length,
                         std::vector<uint8_t>& out);

    // The key of a file whose plaintext has the given length: the first 32 characters of the resource key
    // with one byte of the length (lowest first) mixed into each of its first bytes, none becoming zero.
    static std::string fileKey(const std::string& resourceKey, long long plainLength);

    static bool hasHeader(const uint8_t* data, size_t size);
    // Deciphers a whole file as stored. plain is filled only when Deciphered is returned.
    static Outcome decipherFile(const std::string& resourceKey, const uint8_t* data, size_t size,
                                std::vector<uint8_t>& plain);
    // The stored form of a plaintext: header, pad count and ciphertext.
    static bool encipherFile(const std::string& resourceKey, const uint8_t* plain, size_t length,
                             std::vector<uint8_t>& stored);

    // The Base64 text of the resource key enciphered under InfoKeyText: the value of "key" in "info.json".
    static std::string encipherKeyText(const std::string& resourceKey);
    // Reads the resource key back from the value of "key": Base64, deciphered under InfoKeyText, up to
    // the first zero byte, at most 32 characters. False when any step fails or the key is empty.
    static bool decipherKeyText(const std::string& base64Text, std::string& resourceKey);
    // The same from the whole text of "info.json".
    static bool keyFromInfoJson(const std::string& jsonText, std::string& resourceKey);
    // The whole text of an "info.json" holding the resource key.
    static std::string makeInfoJson(const std::string& resourceKey);
    // "info.json" beside the project file: the project file's path up to its last '/', then "/info.json"
    // (the whole path, then "/info.json", when it has no '/').
    static std::string infoJsonPath(const std::string& projectFilePath);
};

} // namespace rimo
