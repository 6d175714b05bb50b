// Reading a screenshot taken by the play harness or the window: RGBA rows running top to bottom, so a
// pixel is addressed in scene coordinates with y down.
#pragma once

#include <cstddef>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/Image.h"

namespace rimo::test {

struct Pixel {
    int r, g, b;
};

inline Pixel at(cocos2d::Image* image, int x, int y) {
    const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2]};
}

// Whether the pixel at (x, y) is want, each channel within tolerance.
inline ::testing::AssertionResult showsAt(cocos2d::Image* image, int x, int y, Pixel want, int tolerance = 6) {
    const Pixel p = at(image, x, y);
    if (std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
        std::abs(p.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << p.r << "," << p.g << "," << p.b
                                         << ", not " << want.r << "," << want.g << "," << want.b;
}

} // namespace rimo::test
