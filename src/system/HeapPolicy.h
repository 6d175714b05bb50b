// How the process's heap hands memory back. glibc moves its threshold for mapping large blocks on their
// own up to the size of each such block freed: after the first scene change, the next scene's render
// targets, texture stores and decoded images (about a megabyte each, some twenty a scene) come from the
// heap, and what the scene leaves there between them keeps the heap from shrinking. The resident size then
// grows with every scene change while the memory in use stays flat. The player keeps the threshold fixed
// at its starting value instead: blocks of 128 KiB and up are mapped on their own and go back to the
// system when freed.
#pragma once

#include <cstddef>

namespace rimo {

// The size from which blocks are mapped on their own.
constexpr std::size_t kHeapMapThreshold = 128 * 1024;

// Fixes the threshold (and with it the heap's trimming) at kHeapMapThreshold. Call it first thing in
// main(), before the large blocks come. False where the C library has no such setting.
bool setHeapPolicy();

} // namespace rimo
