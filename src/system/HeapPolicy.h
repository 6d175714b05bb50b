// How the process's heap hands memory back. glibc moves its threshold for mapping large blocks on their
// own up to the size of each such block freed: after the first scene change, the next scene's render
// targets, texture stores and decoded images (about a megabyte each, some twenty a scene) come from the
// heap, and what the scene leaves there between them keeps the heap from shrinking. The resident size then
// grows with every scene change while the memory in use stays flat. The player keeps the threshold fixed
// at its starting value instead: blocks of 128 KiB and up are mapped on their own and go back to the
// system when freed.
// Fixing that threshold fixes the trim threshold too, at the same 128 KiB unless it is set as well: the top
// of the heap would then go back to the system whenever 128 KiB of it are free, and a drawn frame, whose GL
// driver frees and takes again more than that many times a frame, would shrink and grow the heap thousands of
// times a second. The heap keeps up to kHeapTrimThreshold free at its top instead; only blocks below the map
// threshold live there, so the most it holds beyond what is in use stays bounded by that.
#pragma once

#include <cstddef>

namespace rimo {

// The size from which blocks are mapped on their own.
constexpr std::size_t kHeapMapThreshold = 128 * 1024;
// The free space at the top of the heap from which it goes back to the system.
constexpr std::size_t kHeapTrimThreshold = 32 * 1024 * 1024;

// Fixes the map threshold at kHeapMapThreshold and the trim threshold at kHeapTrimThreshold. Call it first
// thing in main(), before the large blocks come. False where the C library has no such setting.
bool setHeapPolicy();

} // namespace rimo
