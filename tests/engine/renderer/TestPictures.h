// Small pictures written to a scratch folder for image and texture tests.
#pragma once

#include <string>
#include <unistd.h>
#include <vector>

#include "platform/FileUtils.h"
#include "platform/Image.h"

namespace rimo_test {

inline std::string scratchDir(const std::string& name) {
    std::string dir = std::string(RIMO_BINARY_DIR) + "/tmp-" + name + "-" + std::to_string(getpid()) + "/";
    cocos2d::FileUtils::getInstance()->removeDirectory(dir);
    cocos2d::FileUtils::getInstance()->createDirectory(dir);
    return dir;
}

// w x h pixels of straight RGBA; pixel (x, y) from the function.
template <typename F> std::vector<unsigned char> pixels(int w, int h, F colorAt) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            auto c = colorAt(x, y);
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = c[3];
        }
    }
    return px;
}

// Writes the pixels as a picture file (PNG, or JPEG by the name).
inline bool writePicture(const std::string& path, const std::vector<unsigned char>& px, int w, int h) {
    auto* image = new cocos2d::Image();
    bool ok = image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h, 8, false) &&
              image->saveToFile(path, false);
    image->release();
    return ok;
}

} // namespace rimo_test
