#include "system/HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rimo {

bool setHeapPolicy() {
#if defined(__GLIBC__)
    // Setting the threshold also stops glibc from moving it (and the trim threshold) on later frees.
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapMapThreshold)) == 1;
#else
    return false;
#endif
}

} // namespace rimo
