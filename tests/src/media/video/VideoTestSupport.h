// The generated test videos (tools/make-test-media.sh) and what the video tests share: the colour a picture
// shows, waiting in real time for libvlc's threads, and skipping where this machine's libvlc can't decode
// the test video.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "base/AutoreleasePool.h"
#include "media/VideoSprite.h"
#include "support/TestPaths.h"

namespace rimo_test {

// colours.mp4: 64 x 48, three frames each of red, green, blue and white at 10 fps, with a tone.
enum class Colour { kNone, kRed, kGreen, kBlue, kWhite, kOther };

inline std::string videoFile(const std::string& name) {
    return RIMO_TEST_MEDIA + "/video/" + name;
}

inline Colour colourOf(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    if (a == 0) return Colour::kNone;
    const auto high = [](unsigned char v) { return v > 180; };
    const auto low = [](unsigned char v) { return v < 80; };
    if (high(r) && low(g) && low(b)) return Colour::kRed;
    if (low(r) && high(g) && low(b)) return Colour::kGreen;
    if (low(r) && low(g) && high(b)) return Colour::kBlue;
    if (high(r) && high(g) && high(b)) return Colour::kWhite;
    return Colour::kOther;
}

// The colour at the middle of an RGBA picture of width x height.
inline Colour middleColour(const std::vector<unsigned char>& rgba, unsigned int width, unsigned int height) {
    if (rgba.size() < static_cast<size_t>(width) * height * 4) return Colour::kNone;
    const unsigned char* p = &rgba[(static_cast<size_t>(height / 2) * width + width / 2) * 4];
    return colourOf(p[0], p[1], p[2], p[3]);
}

// Polls every 5 ms until done() holds or the seconds have passed; whether done() held. (The video plays in real
// time: the default is far beyond what it takes, for a machine that is very busy.)
inline bool waitFor(const std::function<bool()>& done, double seconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// libvlc's sound goes nowhere in the tests, as the engine's does.
class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        cocos2d::experimental::AudioEngine::setOutput(cocos2d::experimental::AudioEngine::Output::SILENT);
        if (!std::filesystem::exists(videoFile("colours.mp4")))
            GTEST_SKIP() << "no test video: run tools/make-test-media.sh <build>/test-media";
        if (!canDecode())
            GTEST_SKIP() << "libvlc on this machine decodes no picture of the H.264 test video";
    }
    void TearDown() override {
        // The sprites made here go with the pool, and their players with them.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::experimental::AudioEngine::setOutput(cocos2d::experimental::AudioEngine::Output::DEVICE);
    }

    // Whether a first picture of the test video arrives within a few seconds (asked once per process).
    static bool canDecode() {
        static const bool decodes = [] {
            rimo::VideoSprite* sprite =
                rimo::VideoSprite::createWithFilename(videoFile("colours.mp4"), cocos2d::Size(64, 48), false);
            if (!sprite) return false;
            sprite->retain();
            sprite->play(0.0f);
            const bool seen = waitFor([&] { return middleColour(sprite->copyFrame(), 64, 48) != Colour::kNone; });
            sprite->release();
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
            return seen;
        }();
        return decodes;
    }

    // The colours a sprite shows over time, each change once, until done() or the seconds have passed.
    // (done() is given the colours seen so far)
    static std::vector<Colour> watch(rimo::VideoSprite* sprite,
                                     const std::function<bool(const std::vector<Colour>&)>& done, double seconds = 20.0) {
        std::vector<Colour> seen;
        waitFor([&] {
            const Colour c = middleColour(sprite->copyFrame(), sprite->getTexWidth(), sprite->getTexHeight());
            if (c != Colour::kNone && c != Colour::kOther && (seen.empty() || seen.back() != c)) seen.push_back(c);
            return done(seen);
        }, seconds);
        return seen;
    }
};

} // namespace rimo_test
