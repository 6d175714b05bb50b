#include "system/HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rimo {

bool setHeapPolicy() {
#if defined(__GLIBC__)
    // Setting either threshold also stops glibc from moving both on later frees.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapMapThreshold)) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapTrimThreshold)) == 1;
    return mapped && trimmed;
#else
    return false;
#endif
}

} // namespace rimo
