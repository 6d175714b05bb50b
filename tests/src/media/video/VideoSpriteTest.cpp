// The video sprite on libvlc with the generated test video: its pictures reach the buffer and the texture
// in order, the end of the media is seen, a looping video starts over, pause holds the picture, the
// volume follows its timer, broken files end cleanly, and the decoder waits while the main thread reads
// the buffer.
#include <algorithm>
#include <atomic>
#include <thread>

#include "src/media/video/VideoTestSupport.h"

#include "base/RefPtr.h"
#include "platform/FileUtils.h"
#include "engine/gl/GLTestView.h"

namespace {

using rimo::VideoSprite;
using rimo_test::Colour;
using rimo_test::videoFile;
using rimo_test::waitFor;

const std::vector<Colour> kColours = {Colour::kRed, Colour::kGreen, Colour::kBlue, Colour::kWhite};

class VideoSpriteTest : public rimo_test::VideoTest {
protected:
    cocos2d::RefPtr<VideoSprite> make(bool loop, const char* name = "colours.mp4") {
        return cocos2d::RefPtr<VideoSprite>(VideoSprite::createWithFilename(videoFile(name), cocos2d::Size(64, 48), loop));
    }
};

TEST_F(VideoSpriteTest, PlaysItsPicturesInOrderAndSeesTheEnd) {
    auto sprite = make(false);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getState(), VideoSprite::kStateStopped);
    sprite->play(100.0f);
    EXPECT_EQ(sprite->getState(), VideoSprite::kStatePlaying);
    const auto seen = watch(sprite.get(), [&](const std::vector<Colour>&) { return sprite->isEndReached(); });
    // Each colour lasts 0.3 s: on a busy machine a late picture may be dropped, as a player drops it, or a look
    // miss it, but the order never changes.
    EXPECT_GE(seen.size(), 3u) << ::testing::PrintToString(seen);
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end(), [](Colour a, Colour b) { return b < a; }), seen.end())
        << ::testing::PrintToString(seen);
    EXPECT_TRUE(sprite->isEndReached());
    EXPECT_EQ(sprite->getState(), VideoSprite::kStateEndReached);
    EXPECT_EQ(sprite->getVlcState(), libvlc_Ended);
    // Played again, it starts over.
    sprite->play(100.0f);
    EXPECT_FALSE(sprite->isEndReached());
    EXPECT_EQ(sprite->getState(), VideoSprite::kStatePlaying);
    EXPECT_TRUE(waitFor([&] { return sprite->isEndReached(); }));
}

TEST_F(VideoSpriteTest, ALoopingVideoStartsOverAndNeverEnds) {
    auto sprite = make(true);
    ASSERT_NE(sprite, nullptr);
    sprite->play(100.0f);
    // The first round in order (on a busy machine one picture may be dropped or missed), then a colour that came
    // before: the second round has begun.
    auto wrapIn = [](const std::vector<Colour>& seen) {
        return std::adjacent_find(seen.begin(), seen.end(), [](Colour a, Colour b) { return b < a; });
    };
    const auto seen = watch(sprite.get(), [&](const std::vector<Colour>& sofar) { return wrapIn(sofar) != sofar.end(); });
    const auto wrap = wrapIn(seen);
    ASSERT_NE(wrap, seen.end()) << ::testing::PrintToString(seen);
    EXPECT_GE(wrap - seen.begin() + 1, 3) << ::testing::PrintToString(seen);
    EXPECT_FALSE(sprite->isEndReached());
    EXPECT_EQ(sprite->getState(), VideoSprite::kStatePlaying);
}

TEST_F(VideoSpriteTest, PauseHoldsThePictureAndResumeGoesOn) {
    auto sprite = make(false);
    ASSERT_NE(sprite, nullptr);
    sprite->play(100.0f);
    // (paused in the middle: on green, or on blue when a busy machine dropped green)
    ASSERT_TRUE(waitFor([&] {
        const Colour colour = rimo_test::middleColour(sprite->copyFrame(), 64, 48);
        return colour == Colour::kGreen || colour == Colour::kBlue;
    }));
    sprite->pause();
    EXPECT_TRUE(sprite->isPause());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const auto held = sprite->copyFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(sprite->copyFrame(), held);
    EXPECT_FALSE(sprite->isEndReached());
    EXPECT_EQ(sprite->getState(), VideoSprite::kStatePlaying);
    sprite->resume();
    EXPECT_FALSE(sprite->isPause());
    EXPECT_TRUE(waitFor([&] { return sprite->isEndReached(); }));
}

TEST_F(VideoSpriteTest, TheVolumeFollowsItsTimerWholePercentsEveryUpdate) {
    auto sprite = make(false);
    ASSERT_NE(sprite, nullptr);
    sprite->play(55.9f);
    sprite->update(1.0f / 60);
    EXPECT_EQ(sprite->getAppliedVolume(), 55);
    sprite->update(1.0f / 60);
    sprite->setVolume(80.0f, 2.0f);
    // The value is the target at the next update; the move keeps the timer busy for two seconds.
    sprite->update(1.0f / 60);
    EXPECT_EQ(sprite->getAppliedVolume(), 80);
    EXPECT_EQ(sprite->getVolumeTimer()->getState(), rimo::ValueTimer<float>::kStateProcessing);
    int updates = 1;
    while (sprite->getVolumeTimer()->getState() == rimo::ValueTimer<float>::kStateProcessing && updates < 500) {
        sprite->update(0.25f);
        ++updates;
    }
    // 1/60 s, then eight quarters reach two seconds.
    EXPECT_EQ(updates, 9);
    EXPECT_EQ(sprite->getVolumeTimer()->getState(), rimo::ValueTimer<float>::kStateEnded);
    sprite->update(0.25f);
    EXPECT_EQ(sprite->getVolumeTimer()->getState(), rimo::ValueTimer<float>::kStateIdle);
    EXPECT_EQ(sprite->getAppliedVolume(), 80);
}

TEST_F(VideoSpriteTest, FilesThatCanNotPlayEndCleanly) {
    // Missing and empty files make no sprite at all.
    EXPECT_EQ(make(false, "no-such-video.mp4"), nullptr);
    EXPECT_EQ(make(false, "empty.mp4"), nullptr);
    // Files libvlc opens but can't decode end (or fail) by themselves.
    for (const char* name : {"text.mp4", "truncated.mp4"}) {
        SCOPED_TRACE(name);
        auto sprite = make(false, name);
        ASSERT_NE(sprite, nullptr);
        sprite->play(100.0f);
        EXPECT_TRUE(waitFor([&] {
            return sprite->isEndReached() || sprite->hasFailed() || sprite->getVlcState() == libvlc_Error;
        }));
    }
}

TEST_F(VideoSpriteTest, AFileOutsideTheReadableFoldersIsNotPlayed) {
    // The movie named directly, and through "../" from a folder the player reads: neither is played while
    // the video folder lies outside the readable folders.
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::string inside = RIMO_TEST_MEDIA + "/video/";
    const std::string elsewhere = RIMO_TEST_MEDIA + "/audio/";
    ASSERT_TRUE(std::filesystem::is_directory(elsewhere));
    files->setReadableFolders({elsewhere});
    EXPECT_EQ(make(false), nullptr);
    EXPECT_EQ(VideoSprite::createWithFilename(elsewhere + "../video/colours.mp4", cocos2d::Size(64, 48), false),
              nullptr);
    files->setReadableFolders({inside});
    EXPECT_NE(make(false), nullptr);
    files->setReadableFolders({});
}

TEST_F(VideoSpriteTest, TheDecoderWaitsWhileTheMainThreadReadsTheBuffer) {
    auto sprite = make(false);
    ASSERT_NE(sprite, nullptr);
    std::atomic<bool> locked{false}, letGo{false}, copied{false};
    // The decoding thread's side: lock, write, unlock.
    std::thread decoder([&] {
        void* planes[1] = {nullptr};
        VideoSprite::lock(sprite.get(), planes);
        locked = true;
        while (!letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        static_cast<unsigned char*>(planes[0])[0] = 7;
        VideoSprite::unlock(sprite.get(), nullptr, planes);
    });
    ASSERT_TRUE(waitFor([&] { return locked.load(); }));
    std::vector<unsigned char> frame;
    std::thread reader([&] {
        frame = sprite->copyFrame();
        copied = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(copied.load());
    letGo = true;
    decoder.join();
    reader.join();
    ASSERT_FALSE(frame.empty());
    // The reader saw the finished picture, not the one being written.
    EXPECT_EQ(frame[0], 7);
}

TEST_F(VideoSpriteTest, EachDrawUploadsTheLatestPictureIntoTheTexture) {
    REQUIRE_VIEW();
    auto sprite = make(false);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(cocos2d::Vec2(80, 60));
    auto draw = [&] {
        rimo_test::beginFrame();
        sprite->visit(cocos2d::Renderer::getInstance(), cocos2d::Mat4::IDENTITY, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
        cocos2d::Renderer::getInstance()->render();
        const cocos2d::Color4B c = rimo_test::readFrame().at(80, 60);
        return rimo_test::colourOf(c.r, c.g, c.b, 255);
    };
    // Before the first picture the sprite is transparent over the black clear colour; the GL builds its
    // programs in this first draw, not while the pictures go by.
    EXPECT_EQ(draw(), Colour::kOther);
    sprite->play(100.0f);
    // Held on a picture, a draw shows the picture the buffer holds; then, played on and held on a later one, that
    // one. (A draw the buffer changed during is drawn again: on a busy machine a draw may outlast a picture.)
    auto buffer = [&] { return rimo_test::middleColour(sprite->copyFrame(), 64, 48); };
    std::vector<Colour> held;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(waitFor([&] {
            const Colour colour = buffer();
            return colour != Colour::kNone && colour != Colour::kOther && (held.empty() || colour != held.back());
        }));
        sprite->pause();
        Colour before = Colour::kNone, drawn = Colour::kNone;
        ASSERT_TRUE(waitFor([&] {
            before = buffer();
            drawn = draw();
            return buffer() == before;
        }));
        EXPECT_EQ(drawn, before);
        held.push_back(before);
        sprite->resume();
    }
    EXPECT_NE(held[0], held[1]);
}

} // namespace
