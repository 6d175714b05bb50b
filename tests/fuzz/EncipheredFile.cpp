// "info.json" and enciphered resource files. The input is a key length byte, the key, then the file.
// The file is read as "info.json", deciphered as a resource file directly and through the player's file
// reader, and enciphered and deciphered back, which must give it again.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "resource/FileUtilsRuntime.h"
#include "resource/ResourceCipher.h"

using namespace rimo;

namespace {

// Aborting makes the fuzzer report the input as a crash and keep it, so a broken rule counts the
// same as a real memory fault.
[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    if (fuzz::wantSeeds()) {
        const std::string key = "sample-resource-key";
        // Same layout as the fuzz input: one length byte, then the key. The key here has 19
        // characters, so the first byte is 19 and the file's bytes start at offset 20.
        const std::string frame = std::string(1, static_cast<char>(key.size())) + key;
        fuzz::writeSeed("info.json", frame + ResourceCipher::makeInfoJson(key));
        const std::string project = fuzz::jsonText(fuzz::sampleProjectJson()).substr(0, 300);
        // Each seed file is named by its plain length (up to 300, then 2, 17 and 0), so the
        // lengths must differ or one seed would overwrite another.
        for (const std::string& plain : {project, std::string("{}"), std::string(17, 'x'), std::string()}) {
            std::vector<uint8_t> stored;
            ResourceCipher::encipherFile(key, reinterpret_cast<const uint8_t*>(plain.data()), plain.size(),
                                         stored);
            fuzz::writeSeed("enciphered-" + std::to_string(plain.size()),
                            frame + std::string(stored.begin(), stored.end()));
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    // The length byte is wrapped into 0..MaxKeyLength, then cut to the bytes that are there. With
    // size 5 only 4 bytes follow, so a wrapped length of 9 takes all 4 as the key and leaves an
    // empty file.
    const size_t keyLength = std::min<size_t>(bytes[0] % (ResourceCipher::MaxKeyLength + 1), size - 1);
    const std::string key(reinterpret_cast<const char*>(bytes + 1), keyLength);
    const uint8_t* file = bytes + 1 + keyLength;
    const size_t fileSize = size - 1 - keyLength;

    // The file as "info.json".
    std::string infoKey;
    // Refusing the text is a fine outcome for arbitrary bytes. Only a key that was accepted is
    // held to the range 1..MaxKeyLength.
    if (ResourceCipher::keyFromInfoJson(fuzz::textOf(file, fileSize), infoKey) &&
        (infoKey.empty() || infoKey.size() > ResourceCipher::MaxKeyLength))
        fault("info.json gave a key of a length out of range");

    // The file as a resource file.
    std::vector<uint8_t> plain;
    // The outcome and the plain bytes are kept, because the file reader's result is compared with
    // them below.
    const auto outcome = ResourceCipher::decipherFile(key, file, fileSize, plain);
    if (outcome == ResourceCipher::Outcome::Deciphered && plain.size() > fileSize)
        fault("deciphering made the file longer");
    // Starts as null so that the free() below is valid even when no buffer was handed back. The
    // key goes in as a C string, so here it ends at its first zero byte.
    unsigned char* raw = nullptr;
    ssize_t rawLength = 0;
    if (cocos2d::decipherData(key.c_str(), file, static_cast<ssize_t>(fileSize), &raw, &rawLength) &&
        static_cast<size_t>(rawLength) != fileSize)
        fault("deciphering whole blocks changed the length");
    std::free(raw);

    // The same through the player's file reader.
    static cocos2d::FileUtilsRuntime* reader = new cocos2d::FileUtilsRuntime();
    const std::string path = fuzz::scratchFile("resource.bin", file, fileSize);
    cocos2d::FileUtilsRuntime::setKey(key);
    std::vector<unsigned char> read;
    cocos2d::ResizableBufferAdapter<std::vector<unsigned char>> buffer(&read);
    if (reader->getContents(path, &buffer) == cocos2d::FileUtils::Status::OK) {
        // The reader must give the deciphered bytes only when the direct call deciphered them and
        // the key isn't empty. In every other case a successful read must return the file exactly
        // as stored.
        const bool deciphered = outcome == ResourceCipher::Outcome::Deciphered && !key.empty();
        const bool same =
            deciphered ? read == plain : read == std::vector<unsigned char>(file, file + fileSize);
        if (!same) fault("the file reader and the cipher disagree");
    }
    // The key is set on the class and outlives this input, so it is cleared before anything else
    // reads a file.
    cocos2d::FileUtilsRuntime::setKey("");

    // Round trips.
    std::vector<uint8_t> stored;
    // Enciphering may refuse the key or file, and then there is nothing to compare. Once it
    // succeeds, the same key must bring back every byte.
    if (ResourceCipher::encipherFile(key, file, fileSize, stored)) {
        std::vector<uint8_t> back;
        if (ResourceCipher::decipherFile(key, stored.data(), stored.size(), back) !=
                ResourceCipher::Outcome::Deciphered ||
            back != std::vector<uint8_t>(file, file + fileSize))
            fault("an enciphered file does not decipher to itself");
    }
    // The input's key may hold zero bytes, so only the part before the first one is tried: the
    // bytes 'a', 'b', 0, 'c' give "ab". A key that starts with a zero byte leaves nothing and
    // skips the check.
    const std::string usable = key.substr(0, std::strlen(key.c_str()));
    if (!usable.empty()) {
        std::string back;
        if (!ResourceCipher::keyFromInfoJson(ResourceCipher::makeInfoJson(usable), back) || back != usable)
            fault("the key does not come back from info.json");
    }
    return 0;
}
