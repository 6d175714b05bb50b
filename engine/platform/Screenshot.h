// Reading back what was drawn: the current framebuffer (the window, or a render texture while it is
// being drawn into) into an Image, and saving it as PNG.
#pragma once

#include <string>

#include "base/Macros.h"

NS_CC_BEGIN

class Image;

namespace utils {

// Reads the rectangle (framebuffer pixels, origin bottom left) into a new image with rows top to bottom.
// Null without a GL context or for an empty rectangle. The caller releases the image.
Image* captureFrameBuffer(int x, int y, int width, int height);
// The whole current viewport.
Image* captureViewport();
// captureViewport() saved as a PNG file; false when nothing could be read or written.
bool captureScreenToFile(const std::string& filename);

} // namespace utils

NS_CC_END
