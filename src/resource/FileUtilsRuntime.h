// The player's file utilities: every read of the engine and the player goes through getContents(), which
// deciphers enciphered resource files on the fly once the project's resource key is set.
#pragma once

#include <string>
#include <sys/types.h>

#include "platform/FileUtilsLinux.h"

NS_CC_BEGIN

class FileUtilsRuntime : public FileUtilsLinux {
public:
    FileUtilsRuntime();
    ~FileUtilsRuntime() override;

    // Without a resource key: the platform read. With one, a file that begins with "enc" is deciphered
    // and its plaintext returned; a file that can't be deciphered is returned as stored (logged once per
    // file) and any other file as it is.
    Status getContents(const std::string& filename, ResizableBuffer* buffer) const override;

    // Sets the resource key text used by every reader of the process; only its first 32 characters are
    // kept. An empty key switches deciphering off.
    static void setKey(const std::string& key);

protected:
    // A refused name goes to the action log.
    void reportRefused(const std::string& filename, const std::string& realPath) const override;
};

// Deciphers whole 16-byte blocks of Twofish-CBC ciphertext under a key text of 1 to 32 characters. On
// success *out is a malloc'd buffer of *outLength bytes that the caller frees. Fails (and leaves *out null)
// for a missing or over-long key and for ciphertext that is not whole blocks.
bool decipherData(const char* key, const unsigned char* data, ssize_t length, unsigned char** out,
                  ssize_t* outLength);

NS_CC_END
