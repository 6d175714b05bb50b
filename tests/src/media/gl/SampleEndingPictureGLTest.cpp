// The sample's ending movie as the screen shows it (stage 2, at the exit door): the picture over its black
// plate, which covers the stage around it. libvlc plays in real time, so frames are stepped at the game's pace.
// One game per test: a window per process.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// GLEW before GLFW: the programs are built as one unit with the drawing tests.
#include "platform/GL.h"
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include "media/MovieManager.h"
#include "media/VideoSprite.h"
#include "platform/Image.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"

namespace sample_ending_picture_test {

struct Mean {
    double r = 0, g = 0, b = 0;
    double brightness() const { return (r + g + b) / 3.0; }
};

// The mean colour of an RGBA picture's rectangle, rows from the top.
Mean meanOf(const unsigned char* pixels, int width, int x0, int y0, int x1, int y1, int bytesPerPixel) {
    Mean m;
    long n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * bytesPerPixel;
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
            ++n;
        }
    }
    if (n > 0) {
        m.r /= n;
        m.g /= n;
        m.b /= n;
    }
    return m;
}

TEST(SampleEndingPictureGL, TheEndingShowsAtItsOwnBrightnessAndItsPlateCoversTheStage) {
    auto play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample"));
    ASSERT_TRUE(play->openWindow());
    ASSERT_TRUE(play->start(3)) << play->error();
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    cocos2d::__Array* list = MovieManager::getInstance()->getMovieList();
    for (int i = 0; i < 300 && list->count() == 0; ++i)
        play->step();
    ASSERT_EQ(list->count(), 1);
    rimo::VideoSprite* video = static_cast<rimo::Movie*>(list->getObjectAtIndex(0))->getVideoSprite();
    // Well into the picture, at the game's pace.
    for (int i = 0; i < 240 && video->getDecodedPictureCount() < 10; ++i) {
        play->step();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    if (video->getDecodedPictureCount() == 0) GTEST_SKIP() << "libvlc on this machine decodes no picture of the movie";
    ASSERT_GE(video->getDecodedPictureCount(), 3u);
    const std::vector<unsigned char> frame = video->copyFrame();
    play->step();
    std::unique_ptr<cocos2d::Image, void (*)(cocos2d::Image*)> shot(play->screenshot(),
                                                                    [](cocos2d::Image* i) { CC_SAFE_RELEASE(i); });
    ASSERT_TRUE(shot);
    const int width = shot->getWidth();
    const int bpp = shot->hasAlpha() ? 4 : 3;
    // The 320 x 180 picture stands in the middle of the 640 x 360 stage (160..480 by 90..270), each band of
    // it as bright as the decoded picture: the credits' box, which rolls once the ending is over, lies over
    // none of it meanwhile.
    struct Band {
        const char* where;
        int y0, y1; // rows of the picture
    };
    for (const Band& band : {Band{"top, where the credits' box stands later", 0, 110}, Band{"bottom", 110, 180}}) {
        SCOPED_TRACE(band.where);
        const Mean source = meanOf(frame.data(), 320, 0, band.y0, 320, band.y1, 4);
        const Mean shown = meanOf(shot->getData(), width, 160, 90 + band.y0, 480, 90 + band.y1, bpp);
        ASSERT_GT(source.brightness(), 10.0);
        EXPECT_NEAR(shown.brightness() / source.brightness(), 1.0, 0.25)
            << "shown " << shown.brightness() << ", decoded " << source.brightness();
    }
    // Around the picture, the plate leaves nothing of the stage: the player, its displays, the door's label,
    // the rope bridge and the greeting are all behind it, and the credits' box is not there yet.
    int lit = 0;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x >= 158 && x < 482 && y >= 88 && y < 272) continue;
            const unsigned char* p = shot->getData() + (static_cast<size_t>(y) * width + x) * bpp;
            if (p[0] > 8 || p[1] > 8 || p[2] > 8) ++lit;
        }
    }
    EXPECT_EQ(lit, 0);
}

} // namespace sample_ending_picture_test
