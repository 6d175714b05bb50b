// What the settings windows show of values that come from files.
#pragma once

namespace rimo::menu {

// The magnifications the game-screen window's size list offers: x2, x3 and x4.
constexpr int kFirstListedMagnification = 2;
constexpr int kListedMagnifications = 3;
// The entry of the size list showing a window magnification; -1 (nothing chosen) for one it doesn't list.
inline int magnificationListEntry(int magnification) {
    return magnification >= kFirstListedMagnification &&
                   magnification < kFirstListedMagnification + kListedMagnifications
               ? magnification - kFirstListedMagnification
               : -1;
}

} // namespace rimo::menu
