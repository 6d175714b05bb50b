/*
 * Reads files through the platform first and deciphers them afterwards in memory, when a resource
 * key is set and the bytes carry the cipher header. The key and the list of failed names are
 * shared by the whole process, each behind its own mutex. A file that can't be deciphered still
 * reaches the caller as stored. decipherData() stands apart: it takes its key as an argument and
 * uses none of the shared state.
 */
#include "resource/FileUtilsRuntime.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "data/DataLog.h"
#include "resource/ResourceCipher.h"

NS_CC_BEGIN

namespace {

// The resource key is set once at start-up; reads may come from loader threads.
std::mutex s_keyMutex;
std::string s_resourceKey;

std::mutex s_failedMutex;
std::set<std::string> s_failedFiles;

std::string currentKey() {
    std::lock_guard<std::mutex> lock(s_keyMutex);
    return s_resourceKey;
}

// The resize comes even for zero bytes, so old content of the caller's buffer can't pass for the
// file's.
void copyInto(ResizableBuffer* buffer, const unsigned char* bytes, size_t size) {
    buffer->resize(size);
    if (size > 0 && buffer->buffer()) std::memcpy(buffer->buffer(), bytes, size);
}

void logFailureOnce(const std::string& filename, rimo::ResourceCipher::Outcome outcome) {
    {
        // insert() tells whether the name is new, so the test and the record are one step under
        // the lock, and two threads failing on the same file log it once. The lock ends before the
        // logging.
        std::lock_guard<std::mutex> lock(s_failedMutex);
        if (!s_failedFiles.insert(filename).second) return;
    }
    rimo::data::logLine("Can't decipher \"%s\" (%s); it is read as stored.", filename.c_str(),
                        rimo::ResourceCipher::describe(outcome));
}

} // namespace

FileUtilsRuntime::FileUtilsRuntime() = default;

FileUtilsRuntime::~FileUtilsRuntime() = default;

void FileUtilsRuntime::setKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(s_keyMutex);
    s_resourceKey = key.substr(0, rimo::ResourceCipher::MaxKeyLength);
}

FileUtils::Status FileUtilsRuntime::getContents(const std::string& filename, ResizableBuffer* buffer) const {
    // One copy serves the whole read, even if setKey() runs meanwhile.
    const std::string key = currentKey();
    if (key.empty() || !buffer) return FileUtilsLinux::getContents(filename, buffer);

    // The stored bytes go to a local Data first, because the caller's buffer must end up with the
    // plaintext's size, which is at least the 4 header bytes smaller.
    Data data;
    ResizableBufferAdapter<Data> adapter(&data);
    const Status status = FileUtilsLinux::getContents(filename, &adapter);
    const unsigned char* bytes = data.getBytes();
    const size_t size = bytes ? static_cast<size_t>(data.getSize()) : 0;
    if (status == Status::OK && rimo::ResourceCipher::hasHeader(bytes, size)) {
        std::vector<uint8_t> plain;
        const auto outcome = rimo::ResourceCipher::decipherFile(key, bytes, size, plain);
        if (outcome == rimo::ResourceCipher::Outcome::Deciphered) {
            copyInto(buffer, plain.data(), plain.size());
            return Status::OK;
        }
        logFailureOnce(filename, outcome);
    }
    // Plain files, failed deciphering and failed reads all end here, with the platform's own
    // status.
    copyInto(buffer, bytes, size);
    return status;
}

void FileUtilsRuntime::reportRefused(const std::string& filename, const std::string& realPath) const {
    // Besides the game's folder, its save folder and the player's own files and fonts are read.
    rimo::data::logLine("\"%s\" is not read: it leads to %s, outside the folders the player reads (the game's, its "
                        "save folder and the player's own).",
                        filename.c_str(), realPath.c_str());
}

bool decipherData(const char* key, const unsigned char* data, ssize_t length, unsigned char** out,
                  ssize_t* outLength) {
    // Cleared before any test, so each failure below leaves null and 0.
    if (out) *out = nullptr;
    if (outLength) *outLength = 0;
    if (!key || !out || !outLength || length < 0) return false;
    std::vector<uint8_t> plain;
    if (!rimo::ResourceCipher::decipher(key, data, static_cast<size_t>(length), plain)) return false;
    // malloc(0) may return null, which would look like a failure, so an empty plaintext still asks
    // for one byte.
    auto* bytes = static_cast<unsigned char*>(std::malloc(plain.empty() ? 1 : plain.size()));
    if (!bytes) return false;
    if (!plain.empty()) std::memcpy(bytes, plain.data(), plain.size());
    *out = bytes;
    *outLength = static_cast<ssize_t>(plain.size());
    return true;
}

NS_CC_END
