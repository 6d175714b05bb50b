// A block of bytes owned by malloc/free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include "base/Macros.h"

NS_CC_BEGIN

class Data {
public:
    static const Data Null;

    Data();
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }
    // Copies size bytes.
    void copy(const unsigned char* bytes, const ssize_t size);
    // Takes ownership of a malloc'd block.
    void fastSet(unsigned char* bytes, const ssize_t size);
    void clear();
    bool isNull() const { return _bytes == nullptr || _size == 0; }
    // Gives up ownership of the block and returns it; the caller frees it.
    unsigned char* takeBuffer(ssize_t* size);

private:
    unsigned char* _bytes = nullptr;
    ssize_t _size = 0;
};

NS_CC_END
