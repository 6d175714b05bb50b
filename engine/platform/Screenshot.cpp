/*
 * Copies a rectangle of the current framebuffer into an Image by reading it with glReadPixels and
 * turning the rows over. The viewport capture supplies the rectangle, and the file capture saves
 * that image and releases it.
 */
#include "platform/Screenshot.h"

#include <cstring>
#include <vector>

#include "platform/GL.h"
#include "platform/Image.h"
#include "renderer/GLStateCache.h"

NS_CC_BEGIN

namespace utils {

Image* captureFrameBuffer(int x, int y, int width, int height) {
    if (!GL::isContextReady() || width <= 0 || height <= 0 || width > Image::kMaxDimension ||
        height > Image::kMaxDimension) {
        return nullptr;
    }
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> pixels(row * height);
    // Rows are packed without padding, as the row size above assumes. An alignment of 8 would
    // stretch a 3 pixel row from 12 to 16 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top; images top to bottom.
    std::vector<unsigned char> flipped(pixels.size());
    // With height 3, rows 0, 1, 2 come from GL rows 2, 1, 0.
    for (int r = 0; r < height; ++r) {
        std::memcpy(&flipped[r * row], &pixels[(height - 1 - r) * row], row);
    }
    auto* image = new Image();
    if (!image->initWithRawData(flipped.data(), static_cast<ssize_t>(flipped.size()), width, height, 8,
                                true)) {
        image->release();
        return nullptr;
    }
    return image;
}

Image* captureViewport() {
    if (!GL::isContextReady()) return nullptr;
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    return captureFrameBuffer(vp[0], vp[1], vp[2], vp[3]);
}

bool captureScreenToFile(const std::string& filename) {
    Image* image = captureViewport();
    if (!image) return false;
    bool ok = image->saveToFile(filename, false);
    image->release();
    return ok;
}

} // namespace utils

NS_CC_END
