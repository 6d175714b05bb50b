// Reading a screenshot taken by the play harness or the window: RGBA rows running top to bottom, so a
// pixel is addressed in scene coordinates with y down.
#pragma once

#include <cstddef>

#include "platform/Image.h"

namespace rimo::test {

struct Pixel {
    int r, g, b;
};

inline Pixel at(cocos2d::Image* image, int x, int y) {
    const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2]};
}

} // namespace rimo::test
