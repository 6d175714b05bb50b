// Files for the animation runtime's tests: a scratch folder, solid PNG images, and a small animation
// file with two parts.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "animation/spritestudio/ResourceManager.h"
#include "platform/Image.h"
#include "src/animation/spritestudio/SsbpWriter.h"

namespace rimo_test {

// A folder of its own for this process, ending in "/".
inline std::string ssScratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/rimo-ss-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

inline std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ssScratchFolder() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A w x h PNG of one colour.
inline std::string writePng(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    auto* image = new cocos2d::Image();
    image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h, 8);
    const std::string path = ssScratchFolder() + name;
    image->saveToFile(path, false);
    image->release();
    return path;
}

// Part values with a cell and a position.
inline ss::PartValues partAt(int cell, float x, float y) {
    ss::PartValues v;
    v.cellIndex = cell;
    v.positionX = x;
    v.positionY = y;
    v.sizeX = v.sizeY = 0;
    return v;
}

// A block that keys the given flags of v.
inline SsbpWriter::Block block(int part, uint32_t flags, const ss::PartValues& v = ss::PartValues()) {
    SsbpWriter::Block b;
    b.part = part;
    b.flags = flags;
    b.v = v;
    return b;
}

// Pack "pack" with the root and parts "red" (cell 0) and "blue" (cell 1) under it, and the animation
// "anime" of frames 0 to 9 at 30 frames per second: red stays at (-10, 0); blue moves from (10, 0) one
// pixel right per frame. The cells are 8 x 8 pixels of imageRed and imageBlue (in the file's folder).
inline SsbpWriter twoPartFile(const std::string& imageRed = "red.png", const std::string& imageBlue = "blue.png") {
    SsbpWriter w;
    SsbpWriter::Cell red;
    red.name = "red";
    red.imagePath = imageRed;
    red.width = red.height = 8;
    SsbpWriter::Cell blue = red;
    blue.name = "blue";
    blue.imagePath = imageBlue;
    blue.mapIndex = 1;
    w.cells = {red, blue};
    SsbpWriter::Pack pack;
    pack.name = "pack";
    pack.parts = {{"root", -1, 1}, {"red", 0, 0}, {"blue", 0, 0}};
    SsbpWriter::Animation anime;
    anime.name = "anime";
    anime.lastFrame = 9;
    anime.inits = {partAt(-1, 0, 0), partAt(0, -10, 0), partAt(1, 10, 0)};
    for (int f = 0; f <= 9; ++f)
        anime.frames.push_back({block(0, 0), block(1, 0),
                                block(2, ss::kFlagPositionX, partAt(1, 10.0f + static_cast<float>(f), 0))});
    pack.animations.push_back(anime);
    w.packs.push_back(pack);
    return w;
}

} // namespace rimo_test
