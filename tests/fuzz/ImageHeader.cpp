// Image headers: any bytes are read for their size as a project load reads every picture it lists (the
// header only, through the file reader), and directly. Both readings agree, and when the whole picture
// decodes it has the size its header gave. The whole picture is decoded only when its header gives a small
// size: a few bytes that claim a huge picture make the decoder clear a buffer of that size first, which
// took nearly all of this harness's time; decoding pictures of any size is the image harness's work.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace {
constexpr long long kMaxDecodedPixels = 512 * 512;
}

#include "data/project/ImageData.h"
#include "platform/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rimo::fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    int width = -1, height = -1;
    const bool read = cocos2d::Image::readImageSize(bytes, static_cast<ssize_t>(size), &width, &height);
    rimo::data::ImageSizes sizes;
    int loadWidth = -1, loadHeight = -1;
    const bool loaded = sizes.find(rimo::fuzz::scratchFile("picture", bytes, size), loadWidth, loadHeight);
    if (read != loaded || (read && (width != loadWidth || height != loadHeight))) {
        std::fprintf(stderr, "the header reads %d (%dx%d) alone and %d (%dx%d) at load\n", read, width, height,
                     loaded, loadWidth, loadHeight);
        std::abort();
    }
    if (read && static_cast<long long>(width) * height > kMaxDecodedPixels) return 0;
    auto* image = new cocos2d::Image();
    if (image->initWithImageData(bytes, static_cast<ssize_t>(size)) &&
        (!read || image->getWidth() != width || image->getHeight() != height)) {
        std::fprintf(stderr, "the header gives %dx%d, the picture is %dx%d\n", width, height, image->getWidth(),
                     image->getHeight());
        std::abort();
    }
    image->release();
    return 0;
}
