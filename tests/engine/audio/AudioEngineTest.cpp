#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <cmath>
#include <thread>

#include "AudioTestMedia.h"
#include "audio/AudioEngine.h"

using cocos2d::Vec3;
using cocos2d::experimental::AudioEngine;
using namespace audiotest;

namespace audio_engine_test {

const int kRate = 44100;

// Each test starts an engine whose mix is rendered on request, and advances it in frames of 1024 samples.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioEngine::end();
        AudioEngine::setOutput(AudioEngine::Output::OFFLINE);
        ASSERT_TRUE(AudioEngine::lazyInit());
        ASSERT_EQ(AudioEngine::getOutputSampleRate(), kRate);
    }
    void TearDown() override {
        AudioEngine::end();
        AudioEngine::setOutput(AudioEngine::Output::DEVICE);
    }

    // Renders `frames` frames (interleaved stereo), running the engine's update after every 1024.
    std::vector<float> render(size_t frames) {
        std::vector<float> out(frames * 2);
        for (size_t done = 0; done < frames;) {
            int n = int(std::min<size_t>(1024, frames - done));
            EXPECT_EQ(AudioEngine::renderOffline(out.data() + done * 2, n), n);
            done += n;
            AudioEngine::update();
        }
        return out;
    }

    // Index of the first frame where the rendered mix differs from the expected stereo frames, or -1.
    static long firstDifference(const std::vector<float>& got, const std::vector<float>& expected) {
        for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
            if (std::fabs(got[i] - expected[i]) > 1e-6f) return long(i / 2);
        return -1;
    }
};

// The source's frames in playing order for a loop over [start, end): the intro once, then the region.
std::vector<float> loopedReference(const Decoded& d, size_t start, size_t end, size_t frames) {
    std::vector<float> out;
    out.reserve(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        size_t f = i < end ? i : start + (i - end) % (end - start);
        out.push_back(d.at(f, 0));
        out.push_back(d.at(f, 1));
    }
    return out;
}

} // namespace audio_engine_test
using namespace audio_engine_test;

TEST_F(AudioEngineTest, TaggedLoopPlaysTheIntroOnceThenTheRegionWithoutASeam) {
    struct Case {
        const char* file; // streamed, decoded whole, and a WAV sampler loop
        uint32_t start, length;
    } cases[] = {
        {"loop_music.ogg", 132300, 352800},
        {"loop_short.ogg", 22050, 44100},
        {"loop_smpl.wav", 22050, 11025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Decoded source = decodeFile(media(c.file));
        ASSERT_GT(source.frames(), 0u);
        int id = AudioEngine::play2d(media(c.file), true);
        ASSERT_GE(id, 0);
        AudioEngine::LoopInfo byId = AudioEngine::getLoopInfo(id);
        EXPECT_EQ(byId[1], uint32_t(kRate));
        EXPECT_EQ(byId[2], c.start);
        EXPECT_EQ(byId[3], c.length);
        EXPECT_EQ(AudioEngine::getLoopInfo(media(c.file)), byId);

        const size_t end = c.start + c.length;
        const size_t frames = end + 2 * c.length + 5000; // the intro, twice round and into the third
        std::vector<float> got = render(frames);
        EXPECT_EQ(firstDifference(got, loopedReference(source, c.start, end, frames)), -1);
        // the position reported is inside the region, as far into it as the mix has gone
        double expectedTime = double(c.start + 5000) / kRate;
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), expectedTime, 1024.0 * 2 / kRate);
        AudioEngine::stop(id);
    }
}

TEST_F(AudioEngineTest, UntaggedLoopRepeatsTheWholeFileAndTimeWrapsToZero) {
    Decoded source = decodeFile(media("sweep.ogg"));
    int id = AudioEngine::play2d(media("sweep.ogg"), true);
    ASSERT_GE(id, 0);
    EXPECT_EQ(AudioEngine::getLoopInfo(id)[2], AudioEngine::LOOP_NONE);
    EXPECT_EQ(AudioEngine::getLoopInfo(id)[3], AudioEngine::LOOP_NONE);
    const size_t frames = source.frames() * 2 + 10000;
    std::vector<float> got = render(frames);
    EXPECT_EQ(firstDifference(got, loopedReference(source, 0, source.frames(), frames)), -1);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 10000.0 / kRate, 1024.0 * 2 / kRate);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
}

TEST_F(AudioEngineTest, VolumeAndPanSetTheChannelLevels) {
    struct Case {
        const char* file;
        float volume, pan;
        double left, right; // gains relative to the file's own levels
    } cases[] = {
        {"tone_mono.wav", 1.0f, 0.0f, 1.0, 1.0},   {"tone_mono.wav", 0.5f, 0.0f, 0.5, 0.5},
        {"tone_mono.wav", 1.0f, -1.0f, 1.0, 0.0},  {"tone_mono.wav", 1.0f, 0.3f, 0.7, 1.0},
        {"tone_stereo.ogg", 1.0f, 0.5f, 0.5, 1.0}, {"tone_stereo.ogg", 0.25f, -0.5f, 0.25, 0.125},
        {"tone_stereo.ogg", 1.0f, 1.0f, 0.0, 1.0}, {"tone_float.wav", 0.5f, 0.0f, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.file << " volume " << c.volume << " pan " << c.pan);
        Decoded source = decodeFile(media(c.file));
        std::vector<float> reference;
        for (size_t i = 0; i < source.frames(); ++i) {
            reference.push_back(source.at(i, 0));
            reference.push_back(source.at(i, 1));
        }
        int id = AudioEngine::play2d(media(c.file), false, c.volume, 1.0f, Vec3(c.pan, 0, 0));
        ASSERT_GE(id, 0);
        std::vector<float> got = render(30000);
        // levels over 0.1 s .. 0.6 s of the output (the 22.05 kHz file is resampled: same times)
        const size_t from = 4410, to = 26460;
        double refFrom = double(from) * source.sampleRate / kRate,
               refTo = double(to) * source.sampleRate / kRate;
        for (int ch = 0; ch < 2; ++ch) {
            double expected =
                (ch == 0 ? c.left : c.right) * rms(reference, ch, size_t(refFrom), size_t(refTo));
            EXPECT_NEAR(rms(got, ch, from, to), expected, 0.01 * expected + 1e-4) << "channel " << ch;
        }
        AudioEngine::stop(id);
    }
}

TEST_F(AudioEngineTest, VolumeChangesWhilePlaying) {
    int id = AudioEngine::play2d(media("tone_mono.wav"), false, 0.8f);
    ASSERT_GE(id, 0);
    std::vector<float> before = render(8192);
    AudioEngine::setVolume(id, 0.2f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.2f);
    std::vector<float> after = render(8192);
    EXPECT_NEAR(rms(after, 0, 2048, 8192) / rms(before, 0, 2048, 8192), 0.25, 0.01);
}

TEST_F(AudioEngineTest, PitchScalesThePlayingTime) {
    for (float pitch : {0.5f, 2.0f, 4.0f}) {
        SCOPED_TRACE(pitch);
        int id = AudioEngine::play2d(media("tone_mono.wav"), false, 1.0f, pitch, Vec3());
        ASSERT_GE(id, 0);
        EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 1.0f); // the file's length, whatever the speed
        long finishedAt = -1;
        AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finishedAt = 0; });
        std::vector<float> got;
        for (size_t done = 0; finishedAt < 0 && done < 3 * size_t(kRate); done += 1024) {
            std::vector<float> part = render(1024);
            got.insert(got.end(), part.begin(), part.end());
            if (finishedAt == 0) finishedAt = long(done + 1024);
        }
        size_t lastSound = 0;
        for (size_t i = 0; i < got.size() / 2; ++i)
            if (got[2 * i] != 0.0f) lastSound = i;
        const double expected = kRate / pitch;
        EXPECT_NEAR(double(lastSound + 1), expected, 4.0);
        // ends in the update after the sound does
        EXPECT_GE(finishedAt, long(expected) - 4);
        EXPECT_LE(finishedAt, long(expected) + 2048);
    }
}

TEST_F(AudioEngineTest, FinishCallbackRunsOnceAfterTheEndOnly) {
    std::vector<std::pair<int, std::string>> calls;
    auto record = [&](int id, const std::string& file) { calls.emplace_back(id, file); };
    const std::string blip = media("blip.wav");
    int ended = AudioEngine::play2d(blip);
    int stopped = AudioEngine::play2d(blip);
    int looping = AudioEngine::play2d(blip, true);
    ASSERT_GE(ended, 0);
    ASSERT_GE(stopped, 0);
    ASSERT_GE(looping, 0);
    for (int id : {ended, stopped, looping})
        AudioEngine::setFinishCallback(id, record);
    render(2048);
    EXPECT_TRUE(calls.empty()); // not before the end
    AudioEngine::stop(stopped);
    render(kRate);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, ended);
    EXPECT_EQ(calls[0].second, blip);
    EXPECT_EQ(AudioEngine::getState(ended), AudioEngine::AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(looping), AudioEngine::AudioState::PLAYING);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
    // a looping sound switched to play once ends at the end of its file
    AudioEngine::setLoop(looping, false);
    render(kRate / 2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, looping);
}

TEST_F(AudioEngineTest, SeekAndPauseKeepThePositionExact) {
    Decoded source = decodeFile(media("loop_music.ogg"));
    int id = AudioEngine::play2d(media("loop_music.ogg"));
    ASSERT_GE(id, 0);
    render(4096);
    // seek while playing: the mix continues from the new position
    ASSERT_TRUE(AudioEngine::setCurrentTime(id, 5.0f));
    std::vector<float> got = render(20000);
    std::vector<float> expected = loopedReference(source, 0, source.frames(), 5 * kRate + 20000);
    expected.erase(expected.begin(), expected.begin() + 5 * kRate * 2);
    EXPECT_EQ(firstDifference(got, expected), -1);
    // seek while paused: silence, then the new position on resume
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PAUSED);
    ASSERT_TRUE(AudioEngine::setCurrentTime(id, 2.0f));
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 2.0, 1e-4);
    std::vector<float> paused = render(30000);
    EXPECT_EQ(rms(paused, 0, 0, 30000), 0.0);
    AudioEngine::resume(id);
    got = render(40000);
    expected = loopedReference(source, 0, source.frames(), 2 * kRate + 40000);
    expected.erase(expected.begin(), expected.begin() + 2 * kRate * 2);
    EXPECT_EQ(firstDifference(got, expected), -1);
    // positions outside the file are refused, and the sound plays on
    for (float outside : {13.0f, -1.0f, NAN, INFINITY, 1e30f}) {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(AudioEngine::setCurrentTime(id, outside));
        render(1024);
        EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
    }
    EXPECT_GT(rms(render(4096), 0, 0, 4096), 0.1);
}

TEST_F(AudioEngineTest, BadFilesFailToPlayAndLeaveTheEngineWorking) {
    for (const char* file : {"text.ogg", "text.mp3", "empty.wav", "ones.mp3", "truncated.ogg",
                             "header_only.wav", "missing.ogg"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(AudioEngine::play2d(media(file)), AudioEngine::INVALID_AUDIO_ID);
        AudioEngine::LoopInfo none{0, 0, AudioEngine::LOOP_NONE, AudioEngine::LOOP_NONE};
        EXPECT_EQ(AudioEngine::getLoopInfo(media(file)), none);
        int outcome = -1;
        AudioEngine::preload(media(file), [&](bool ok) { outcome = ok; });
        for (int i = 0; i < 500 && outcome < 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            AudioEngine::update();
        }
        EXPECT_EQ(outcome, 0);
    }
    EXPECT_EQ(AudioEngine::play2d(""), AudioEngine::INVALID_AUDIO_ID);
    int id = AudioEngine::play2d(media("tone_mono.wav"));
    EXPECT_GE(id, 0);
    EXPECT_GT(rms(render(4096), 0, 0, 4096), 0.1);
}

TEST_F(AudioEngineTest, PreloadReportsOnTheMainThreadInALaterUpdate) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<bool> outcomes;
    bool onMainThread = true;
    auto done = [&](bool ok) {
        outcomes.push_back(ok);
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    };
    AudioEngine::preload(media("loop_music.ogg"), done);
    AudioEngine::preload(media("loop_music.ogg"), done); // joins the load under way
    EXPECT_TRUE(outcomes.empty());
    for (int i = 0; i < 500 && outcomes.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        AudioEngine::update();
    }
    EXPECT_EQ(outcomes, std::vector<bool>({true, true}));
    EXPECT_TRUE(onMainThread);
    AudioEngine::preload(media("loop_music.ogg"), done); // cached: still reported by an update
    EXPECT_EQ(outcomes.size(), 2u);
    AudioEngine::update();
    EXPECT_EQ(outcomes.size(), 3u);
}

TEST_F(AudioEngineTest, InstancesUpToTheLimitAndProfiles) {
    ASSERT_GE(AudioEngine::getMaxAudioInstance(), 32);
    std::vector<int> ids;
    for (int i = 0; i < AudioEngine::getMaxAudioInstance(); ++i) {
        ids.push_back(AudioEngine::play2d(media(i % 2 ? "blip.wav" : "loop_music.ogg"), true, 0.01f));
        ASSERT_GE(ids.back(), 0) << "instance " << i;
    }
    EXPECT_EQ(AudioEngine::play2d(media("blip.wav")), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    render(20000); // every instance keeps being fed
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), int(ids.size()));
    AudioEngine::stop(ids[0]);
    AudioEngine::stop(ids[0]); // a second stop is ignored
    EXPECT_GE(AudioEngine::play2d(media("blip.wav")), 0);
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);

    cocos2d::experimental::AudioProfile profile;
    profile.name = "steps";
    profile.maxInstances = 2;
    EXPECT_GE(AudioEngine::play2d(media("blip.wav"), false, 1.0f, &profile), 0);
    EXPECT_GE(AudioEngine::play2d(media("blip.wav"), false, 1.0f, &profile), 0);
    EXPECT_EQ(AudioEngine::play2d(media("blip.wav"), false, 1.0f, &profile), AudioEngine::INVALID_AUDIO_ID);
    render(kRate / 2); // both end
    EXPECT_GE(AudioEngine::play2d(media("blip.wav"), false, 1.0f, &profile), 0);
}

TEST_F(AudioEngineTest, UncacheStopsTheFilesInstances) {
    int a = AudioEngine::play2d(media("blip.wav"), true);
    int b = AudioEngine::play2d(media("tone_mono.wav"), true);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    AudioEngine::uncache(media("blip.wav"));
    EXPECT_EQ(AudioEngine::getState(a), AudioEngine::AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(b), AudioEngine::AudioState::PLAYING);
    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getState(b), AudioEngine::AudioState::ERROR);
    EXPECT_GE(AudioEngine::play2d(media("blip.wav")), 0); // loads again
}

// No sound device: everything answers as usual and sounds still take their time and end.
TEST(AudioEngineWithoutDevice, WorksSilently) {
    AudioEngine::end();
    AudioEngine::setOutput(AudioEngine::Output::DEVICE, "no such sound device");
    ASSERT_TRUE(AudioEngine::lazyInit());
    int id = AudioEngine::play2d(media("blip.wav"), false, 0.5f, 2.0f, Vec3(0.5f, 0, 0));
    ASSERT_GE(id, 0);
    int loop = AudioEngine::play2d(media("loop_short.ogg"), true);
    ASSERT_GE(loop, 0);
    EXPECT_NE(id, loop);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.2f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
    EXPECT_EQ(AudioEngine::getLoopInfo(loop)[2], 22050u);
    AudioEngine::pause(loop);
    EXPECT_EQ(AudioEngine::getState(loop), AudioEngine::AudioState::PAUSED);
    AudioEngine::resume(loop);
    EXPECT_EQ(AudioEngine::getState(loop), AudioEngine::AudioState::PLAYING);
    int finished = 0;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++finished; });
    for (int i = 0; i < 500 && !finished; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        AudioEngine::update();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_GT(AudioEngine::getCurrentTime(loop), 0.0f);
    EXPECT_EQ(AudioEngine::renderOffline(nullptr, 10), 0);
    AudioEngine::end();
    AudioEngine::setOutput(AudioEngine::Output::DEVICE);
}

// On a real-time output the queues are kept filled by the engine's own thread. OpenAL's file-writing
// backend stands in for a sound card; its configuration is read once per process, so this test needs a
// process of its own (as ctest runs it) and is skipped otherwise.
TEST(AudioEngineOnADevice, LoopPlaysSeamlesslyInRealTime) {
    const std::string dir = std::string(RIMO_BINARY_DIR) + "/audio-device-test";
    const std::string conf = dir + "/alsoft.conf", wav = dir + "/out.wav";
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "' && rm -f '" + wav + "'").c_str()), 0);
    std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=float32\nfrequency=44100\n[wave]\nfile="
                        << wav << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    AudioEngine::end();
    AudioEngine::setOutput(AudioEngine::Output::DEVICE);
    ASSERT_TRUE(AudioEngine::lazyInit());
    int id = AudioEngine::play2d(media("loop_short.ogg"), true);
    ASSERT_GE(id, 0);
    // the intro (1.5 s) and two rounds of the 1 s region, stepping frames as a game would, with a long
    // stall (a loading frame) in between during which the sound must go on
    for (int frame = 0; frame < 150; ++frame) {
        std::this_thread::sleep_for(std::chrono::microseconds(frame == 60 ? 1500000 : 16667));
        AudioEngine::update();
    }
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
    AudioEngine::end(); // closes the device, which finishes the file
    unsetenv("ALSOFT_CONF");
    Decoded out = decodeFile(wav);
    if (out.frames() == 0) GTEST_SKIP() << "OpenAL was set up earlier in this process; run this test alone";

    Decoded source = decodeFile(media("loop_short.ogg"));
    ASSERT_GT(out.frames(), size_t(3.5 * kRate));
    // line the output up with the source at the first sound, then compare every frame that follows
    auto firstSound = [](const Decoded& d) {
        for (size_t i = 0; i < d.frames(); ++i)
            if (std::fabs(d.at(i, 0)) > 1e-4f || std::fabs(d.at(i, 1)) > 1e-4f) return i;
        return d.frames();
    };
    size_t outStart = firstSound(out), sourceStart = firstSound(source);
    ASSERT_GE(outStart, sourceStart);
    size_t offset = outStart - sourceStart, frames = out.frames() - offset;
    std::vector<float> got(out.samples.size() - offset * 2);
    for (size_t i = 0; i < got.size(); ++i)
        got[i] = out.samples[offset * 2 + i] / 32768.0f;
    std::vector<float> expected = loopedReference(source, 22050, 66150, frames);
    // The device's last periods are written while end() stops the source: on a busy machine they hold
    // the stop, not the loop, so they are left out.
    const size_t tail = 8192;
    ASSERT_GT(frames, size_t(3 * kRate) + tail);
    frames -= tail;
    size_t mismatch = frames;
    for (size_t i = 0; i < frames && mismatch == frames; ++i)
        if (std::fabs(got[2 * i] - expected[2 * i]) > 1.0f / 32768 ||
            std::fabs(got[2 * i + 1] - expected[2 * i + 1]) > 1.0f / 32768)
            mismatch = i;
    EXPECT_EQ(mismatch, frames) << "of " << frames << " frames";
}
