/*
 * Manages a single malloc'd block with its size. Copying duplicates the block; moving, fastSet()
 * and takeBuffer() pass ownership along without copying. An empty object holds a null pointer and
 * size 0. The adapter at the end lets code that fills a resizable buffer write into a Data.
 */
#include "base/Data.h"

#include <cstdlib>
#include <cstring>

#include "platform/FileUtils.h"

NS_CC_BEGIN

const Data Data::Null;

Data::Data() = default;

Data::Data(const Data& other) {
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept : _bytes(other._bytes), _size(other._size) {
    // The source must forget the block, or both destructors would free it.
    other._bytes = nullptr;
    other._size = 0;
}

Data::~Data() {
    clear();
}

Data& Data::operator=(const Data& other) {
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        _bytes = other._bytes;
        _size = other._size;
        other._bytes = nullptr;
        other._size = 0;
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, const ssize_t size) {
    if (bytes == _bytes && size == _size) return;
    unsigned char* fresh = nullptr;
    if (bytes && size > 0) {
        // The copy is made before the old block is freed, so bytes may point into this object's
        // own block. If the allocation fails, the object ends up empty.
        fresh = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
        if (fresh) memcpy(fresh, bytes, static_cast<size_t>(size));
    }
    clear();
    if (fresh) {
        _bytes = fresh;
        _size = size;
    }
}

void Data::fastSet(unsigned char* bytes, const ssize_t size) {
    // Being handed its own block only changes the size; clearing first would free the memory about
    // to be kept.
    if (bytes == _bytes) {
        _size = bytes ? size : 0;
        return;
    }
    clear();
    _bytes = bytes;
    _size = bytes ? size : 0;
}

void Data::clear() {
    free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

unsigned char* Data::takeBuffer(ssize_t* size) {
    unsigned char* bytes = _bytes;
    if (size) *size = _size;
    _bytes = nullptr;
    _size = 0;
    return bytes;
}

void ResizableBufferAdapter<Data>::resize(size_t size) {
    // Handled apart because the result of realloc() with size 0 varies between C libraries.
    if (size == 0) {
        _buffer->clear();
        return;
    }
    // Ownership is taken out first: realloc() may free the old block, and fastSet() would
    // otherwise free it a second time. A null block makes realloc() act like malloc(). Bytes
    // beyond the old size are uninitialised.
    unsigned char* old = _buffer->takeBuffer(nullptr);
    auto* grown = static_cast<unsigned char*>(realloc(old, size));
    if (!grown) {
        // out of memory: an empty buffer tells the reader to fail rather than write past a short block
        free(old);
        return;
    }
    _buffer->fastSet(grown, static_cast<ssize_t>(size));
}

NS_CC_END
