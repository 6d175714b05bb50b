// GIF animations: any bytes are decoded as the GIF player decodes a file, then the clock is stepped,
// frames are chosen and every pixel of every picture is read, as showing them would.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "animation/GifAnimation.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rimo::fuzz::setUp();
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
            for (int j = 3; j < bitmap->getSize(); j += 4)
                sum += bitmap->getPixels()[j];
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
