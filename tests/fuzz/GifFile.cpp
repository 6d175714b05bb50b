// GIF animations: any bytes are decoded as the GIF player decodes a file, then the clock is stepped,
// frames are chosen and every pixel of every picture is read, as showing them would. With the address
// checker, "read" is one look at the checker's map of the picture's bytes: reading a picture of 60 million
// pixels byte by byte took longer than decoding it and took such inputs past the time limit.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define RIMO_FUZZ_ADDRESS_CHECKS 1
#endif
#endif

namespace {

// Reads every byte of a picture; aborts at one that may not be read.
void readAll(const unsigned char* bytes, size_t size) {
#ifdef RIMO_FUZZ_ADDRESS_CHECKS
    if (void* bad = __asan_region_is_poisoned(const_cast<unsigned char*>(bytes), size)) {
        std::fprintf(stderr, "byte %td of a picture of %zu bytes may not be read\n",
                     static_cast<const unsigned char*>(bad) - bytes, size);
        std::abort();
    }
#else
    volatile unsigned char sink = 0;
    for (size_t i = 0; i < size; ++i)
        sink = sink ^ bytes[i];
#endif
}

} // namespace

#include "animation/GifAnimation.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rimo::fuzz::setUp();
    // The player lets one file's pictures take 256 MB: a few bytes claiming a screen of tens of millions of
    // pixels made each input take seconds (most of it copying pictures), and such inputs grew to fill the
    // corpus. Here the same limit is 16 MB, so those screens are refused as the player refuses a file past
    // its own.
    rimo::GifAnimation::setMaxDecodedBytes(16LL * 1024 * 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::string path = rimo::fuzz::scratchFile("input.gif", bytes, size);
    if (rimo::GifAnimation* gif = rimo::GifAnimation::create(path.c_str())) {
        cocos2d::__Array* frames = gif->getFrameList();
        if (!frames || frames->count() == 0) std::abort();
        unsigned sum = 0;
        for (ssize_t i = 0; i < frames->count(); ++i) {
            rimo::GifFrame::Bitmap* bitmap = gif->getFrame(static_cast<unsigned>(i))->getBitmap();
            if (!bitmap || bitmap->getWidth() != gif->getWidth() || bitmap->getHeight() != gif->getHeight() ||
                bitmap->getSize() != bitmap->getWidth() * bitmap->getHeight() * 4) {
                std::fprintf(stderr, "frame %zd has a picture of the wrong size\n", i);
                std::abort();
            }
            readAll(bitmap->getPixels(), static_cast<size_t>(bitmap->getSize()));
            // The first and last pixels' alpha choose the frames below.
            sum += bitmap->getPixels()[3] + bitmap->getPixels()[bitmap->getSize() - 1];
        }
        gif->start(static_cast<int>(size % 1000));
        for (int step = 0; step < 8; ++step) {
            gif->update(0.07f * static_cast<float>(step + (sum & 3)));
            gif->setCurrentFrame(static_cast<int>(sum % 7) - 2 + step);
            if (!gif->getCurrentBitmap()) std::abort();
        }
    }
    rimo::fuzz::drainPool();
    return 0;
}
