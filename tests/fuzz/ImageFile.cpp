// Images: any bytes are decoded as the engine decodes a picture file, and a decoded picture is used as
// a texture's source would use it. The image decoder is built into this harness, so it is instrumented
// too and its reads are checked.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma clang diagnostic pop

#include "platform/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rimo::fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    cocos2d::Image* image = new cocos2d::Image();
    if (image->initWithImageData(bytes, static_cast<ssize_t>(size))) {
        const long long pixels = static_cast<long long>(image->getWidth()) * image->getHeight();
        if (image->getWidth() <= 0 || image->getHeight() <= 0 || pixels > cocos2d::Image::kMaxPixels ||
            image->getDataLen() != pixels * 4 || !image->getData()) {
            std::fprintf(stderr, "a decoded image of %dx%d holds %zd bytes\n", image->getWidth(),
                         image->getHeight(), image->getDataLen());
            std::abort();
        }
        // Touch every pixel, as an upload would.
        unsigned sum = 0;
        for (ssize_t i = 0; i < image->getDataLen(); i += 4)
            sum += image->getData()[i + 3];
        image->premultiplyAlpha();
        if (pixels <= 64 * 64) image->encodePNG(sum & 1);
    }
    image->release();
    return 0;
}
