/*
 * Runs the sound manager against the real sound engine with no audio device: the engine mixes into
 * memory, so volumes, playback positions and the samples themselves can be compared with exact
 * numbers. The fixture builds a small project holding music, effect and voice entries, makes it
 * current and hands its sound settings to the manager. Tests then call the manager and advance
 * time through frames(), which renders 1/60 s of sound and then lets the director run one frame.
 * Much of what the manager does shows only after that frame, so a check usually follows at least
 * one. The loop region test at AudioInfo level needs none of this and runs without the fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioTestMedia.h"
#include "src/data/project/ProjectTestSupport.h"

#include "2d/Node.h"
#include "audio/AudioEngine.h"
#include "base/Director.h"
#include "data/project/SoundSettingData.h"
#include "sound/AudioManager.h"
#include "sound/FadeToBgmVolume.h"

using cocos2d::Director;
using cocos2d::experimental::AudioEngine;
using namespace audiotest;
using namespace rimo::data::test;

namespace {

const int kRate = 44100;
// 44100 / 60 = 735 sample frames, so one rendered block lasts exactly as long as one kFrame and
// sound time and director time cannot drift apart.
const int kFrameSamples = kRate / 60;
const float kFrame = 1.0f / 60.0f;

enum {
    kBgmMusic = 1, // loop_music.ogg: 12 s, loop region 3 s .. 11 s; volume 80
    kBgmTone = 2,  // tone_stereo.ogg: 1 s
    kBgmBlip = 3,  // blip.wav: 0.2 s, not looping
    kBgmSweep = 4, // sweep.ogg: 2 s, no region; pan 25, pitch 25
    kSeBlip = 5,
    kSeTone = 6,
    kVoiceTone = 7,
    // Has no entry in any of the lists built in SetUp, so it stands for an unknown sound in every
    // channel.
    kNone = 99,
};

// Builds the JSON for one sound in the project's own units: volume 80 plays as 0.8, and pan and
// pitch are signed with 0 as neutral. The file name goes in unescaped, so it must not contain
// quotes or backslashes.
std::string soundEntry(int id, const char* file, int volume, int pan, int pitch, bool loop) {
    return "{\"id\": " + std::to_string(id) + R"(, "name": "s", "folder": false, "filename": ")" + file +
           R"(", "srcFilename": "", "volume": )" + std::to_string(volume) +
           ", \"pan\": " + std::to_string(pan) + ", \"pitch\": " + std::to_string(pitch) +
           ", \"loop\": " + (loop ? "true" : "false") + "}";
}

// The sound manager over the sound engine rendering offline, stepped frame by frame by the director.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The output is switched only right after the engine has been ended, here and again in
        // TearDown, so sound left over from another test cannot carry on into this one.
        AudioEngine::end();
        AudioEngine::setOutput(AudioEngine::Output::OFFLINE);
        std::string text = minimalProjectText();
        text = withMember(text, "bgmList",
                          "[" + soundEntry(kBgmMusic, "loop_music.ogg", 80, 0, 0, true) + "," +
                              soundEntry(kBgmTone, "tone_stereo.ogg", 100, 0, 0, true) + "," +
                              soundEntry(kBgmBlip, "blip.wav", 100, 0, 0, false) + "," +
                              soundEntry(kBgmSweep, "sweep.ogg", 100, 25, 25, false) + "]");
        text = withMember(text, "seList",
                          "[" + soundEntry(kSeBlip, "blip.wav", 100, 0, 0, false) + "," +
                              soundEntry(kSeTone, "tone_stereo.ogg", 50, 0, 0, false) + "]");
        text = withMember(text, "voiceList",
                          "[" + soundEntry(kVoiceTone, "tone_stereo.ogg", 100, 0, 0, false) + "]");
        project = loadProject(text, std::string(RIMO_TEST_MEDIA) + "/audio/");
        ASSERT_NE(project, nullptr);
        // The fixture holds its own reference, so the project and its sound settings outlive the
        // frames a test steps through; TearDown gives it back.
        project->retain();
        rimo::data::ProjectData::setCurrent(project);
        rimo::data::SoundSettingData* setting = project->getSoundSetting();
        // With every channel at 100 the channel factor is 1.0, and an instance's volume is then
        // simply that of its sound unless a test changes the channel.
        setting->setBgmVolume(100);
        setting->setSeVolume(100);
        setting->setVoiceVolume(100);
        manager = AudioManager::getInstance();
        ASSERT_TRUE(manager->init(setting));
    }
    void TearDown() override {
        // Teardown runs from the user to the used: the manager goes first, then the engine, and
        // the project whose settings the manager was given is released last. It also runs when
        // SetUp stops at a failed assertion, which is why the release has to accept null.
        AudioManager::purge();
        AudioEngine::end();
        AudioEngine::setOutput(AudioEngine::Output::DEVICE);
        rimo::data::ProjectData::setCurrent(nullptr);
        CC_SAFE_RELEASE(project);
    }

    // Renders n frames of sound, each followed by the director's frame. Returns the mix.
    std::vector<float> frames(int n) {
        // Two interleaved channels: block i starts at i * 735 * 2 floats, and mix.size() / 2 is
        // the length per channel that the tests pass to rms.
        std::vector<float> mix(size_t(n) * kFrameSamples * 2);
        for (int i = 0; i < n; ++i) {
            AudioEngine::renderOffline(mix.data() + size_t(i) * kFrameSamples * 2, kFrameSamples);
            Director::getInstance()->stepFrames(1, kFrame);
        }
        return mix;
    }
    // The engine ids of one sound's instances.
    static std::vector<int> instances(cocos2d::__Dictionary* list, int id) {
        std::vector<int> ids;
        auto* inner = static_cast<cocos2d::__Dictionary*>(list->objectForKey(id));
        cocos2d::DictElement* el = nullptr;
        CCDICT_FOREACH(inner, el) {
            ids.push_back(static_cast<int>(el->getIntKey()));
        }
        return ids;
    }
    // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value; -1
    // lets the test go on to fail at its own checks.
    int onlyInstance(cocos2d::__Dictionary* list, int id) {
        std::vector<int> ids = instances(list, id);
        EXPECT_EQ(ids.size(), 1u);
        return ids.empty() ? -1 : ids[0];
    }

    rimo::data::ProjectData* project = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, FadeInReachesTheSoundsVolumeTimesTheChannel) {
    manager->setBgmVolume(0.5f, 0.0f);
    // The zeros for volume, pan and pitch mean "take the sound's own", here volume 80; the last
    // argument is the fade-in in seconds.
    manager->playBgm(kBgmMusic, true, 0, 0, 0, 2.0f);
    const int audioId = onlyInstance(manager->getBgmList(), kBgmMusic);
    EXPECT_EQ(AudioEngine::getVolume(audioId), 0.0f); // starts silent
    frames(60);
    // 60 frames are half of the 2 s fade: 0.8 * 0.5 = 0.4, times the channel's 0.5 gives 0.2.
    EXPECT_NEAR(AudioEngine::getVolume(audioId), 0.5f * 0.4f, 1e-4);
    // One frame more than the remaining 60, so that rounding in the summed 1/60 steps cannot leave
    // the fade just short of its end.
    frames(61);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(audioId), 0.5f * 0.8f);
    // The channel changes at the next update whatever the seconds given.
    manager->setBgmVolume(1.0f, 3.0f);
    frames(1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(audioId), 0.8f);
    EXPECT_FLOAT_EQ(manager->getBgmVolume(), 1.0f);
    // An explicit volume overrides the sound's.
    manager->playVoice(kVoiceTone, false, 30, 0, 0, 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(onlyInstance(manager->getVoiceList(), kVoiceTone)), 0.3f);
}

TEST_F(AudioManagerTest, MuteSilencesEveryChannel) {
    manager->setMute(true);
    EXPECT_EQ(manager->getBgmVolume(), 0.0f);
    manager->playBgm(kBgmTone, true);
    const int audioId = onlyInstance(manager->getBgmList(), kBgmTone);
    EXPECT_EQ(AudioEngine::getVolume(audioId), 0.0f);
    std::vector<float> mix = frames(10);
    EXPECT_EQ(rms(mix, 0, 0, mix.size() / 2), 0.0);
    manager->setMute(false);
    frames(1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(audioId), 1.0f);
    mix = frames(10);
    EXPECT_GT(rms(mix, 0, 0, mix.size() / 2), 0.1);
}

// The expected speeds lie on two straight lines meeting at 1.0: 0.06 per step above zero (25 gives
// 1 + 1.5 = 2.5) and 0.015 per step below it (-20 gives 1 - 0.3 = 0.7).
TEST_F(AudioManagerTest, PitchAndPanMapOntoTheEngine) {
    // Pitch p of -50..50 sets the playing speed; the 12 s music shows it in its playing time.
    const struct {
        int pitch;
        float speed;
    } cases[] = {{-50, 0.25f}, {-20, 0.7f}, {0, 1.0f}, {25, 2.5f}, {50, 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        manager->playBgm(kBgmMusic, false, 0, 0, c.pitch, 0.0f);
        const int audioId = onlyInstance(manager->getBgmList(), kBgmMusic);
        frames(30);
        // 30 frames are 0.5 s of output, so at speed 4.0 the position should be 2.0 s, still far
        // from the end of the music.
        EXPECT_NEAR(AudioEngine::getCurrentTime(audioId), 0.5f * c.speed, 0.01f);
        manager->stopBgm(kBgmMusic, 0.0f);
        // A stop without fade takes effect by the next frame; the next case needs the old instance
        // gone, since onlyInstance expects exactly one.
        frames(1);
        EXPECT_FALSE(manager->isPlayingBgm(kBgmMusic));
    }
    // The sound's own pan 25 puts the position at 0.5: the left channel at half its level.
    manager->playBgm(kBgmTone, false, 0, 25, 0, 0.0f);
    std::vector<float> mix = frames(20);
    // 20 frames give 14700 samples per channel; the window leaves out the first 2000 and the tail,
    // so only steady tone is measured.
    const size_t from = 2000, to = 12000;
    EXPECT_NEAR(rms(mix, 0, from, to) / rms(mix, 1, from, to), 0.5, 0.02);
}

TEST_F(AudioManagerTest, PlayingAnEffectAgainReplacesItsInstance) {
    manager->playSe(kSeTone);
    frames(5);
    manager->playSe(kSeTone);
    // The older instance is still listed beside the new one until the next frame drops it.
    EXPECT_EQ(instances(manager->getSeList(), kSeTone).size(), 2u);
    frames(1);
    EXPECT_EQ(instances(manager->getSeList(), kSeTone).size(), 1u);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
    // Music and voices of one id play side by side.
    manager->playVoice(kVoiceTone);
    manager->playVoice(kVoiceTone);
    frames(1);
    EXPECT_EQ(instances(manager->getVoiceList(), kVoiceTone).size(), 2u);
}

TEST_F(AudioManagerTest, EndedMusicStaysListedUntilStoppedEndedEffectsGo) {
    manager->playBgm(kBgmBlip, false);
    manager->playSe(kSeBlip);
    frames(30); // 0.5 s: both 0.2 s sounds have ended
    EXPECT_TRUE(manager->isPlayingBgm(kBgmBlip));
    ASSERT_NE(manager->getBgmIdList()->count(), 0);
    EXPECT_FALSE(manager->isPlayingSe(kSeBlip));
    // The id list is not a list of what is sounding: the effect's id remains after its instance
    // has gone, whereas stopping the music below removes its id as well.
    ASSERT_EQ(manager->getSeIdList()->count(), 1);
    EXPECT_EQ(static_cast<cocos2d::__Integer*>(manager->getSeIdList()->getObjectAtIndex(0))->getValue(),
              kSeBlip);
    manager->stopBgm(kBgmBlip, 0.0f);
    frames(1);
    EXPECT_FALSE(manager->isPlayingBgm(kBgmBlip));
    EXPECT_EQ(manager->getBgmIdList()->count(), 0);
}

TEST_F(AudioManagerTest, StopAllFadesOutThenDrops) {
    manager->playBgm(kBgmMusic, true);
    manager->playBgm(kBgmTone, true);
    const int music = onlyInstance(manager->getBgmList(), kBgmMusic);
    frames(2);
    manager->stopAllBgm(1.0f);
    frames(30);
    // Halfway through the 1 s fade the music is at 0.8 * 0.5 = 0.4. One frame changes it by about
    // 0.013, so the tolerance allows for a step more or less.
    EXPECT_NEAR(AudioEngine::getVolume(music), 0.4f, 0.02f);
    EXPECT_TRUE(manager->isPlayingBgm(kBgmMusic));
    frames(31);
    EXPECT_FALSE(manager->isPlayingBgm(kBgmMusic));
    EXPECT_FALSE(manager->isPlayingBgm(kBgmTone));
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    std::vector<float> mix = frames(2);
    EXPECT_EQ(rms(mix, 0, 0, mix.size() / 2), 0.0);
}

TEST_F(AudioManagerTest, PauseFreezesSoundAndFadeTogether) {
    manager->playBgm(kBgmMusic, true, 100, 0, 0, 2.0f);
    const int audioId = onlyInstance(manager->getBgmList(), kBgmMusic);
    frames(30);
    manager->pauseBgm(kBgmMusic);
    // The values are read a frame after the pause, so the exact comparisons below cover only time
    // spent fully paused.
    frames(1);
    const float volume = AudioEngine::getVolume(audioId);
    const float time = AudioEngine::getCurrentTime(audioId);
    // 0.5 s of a 2 s fade to 1.0 gives 0.25. The fade resumes from there, so another 30 frames
    // bring it to 0.5.
    EXPECT_NEAR(volume, 0.25f, 0.02f);
    std::vector<float> mix = frames(30);
    EXPECT_EQ(AudioEngine::getState(audioId), AudioEngine::AudioState::PAUSED);
    EXPECT_EQ(AudioEngine::getVolume(audioId), volume);
    EXPECT_EQ(AudioEngine::getCurrentTime(audioId), time);
    EXPECT_EQ(rms(mix, 0, 0, mix.size() / 2), 0.0);
    manager->resumeBgm(kBgmMusic);
    frames(30);
    EXPECT_NEAR(AudioEngine::getCurrentTime(audioId), time + 0.5f, 0.02f);
    EXPECT_NEAR(AudioEngine::getVolume(audioId), 0.5f, 0.03f);
    manager->pauseAll();
    frames(5);
    EXPECT_EQ(AudioEngine::getState(audioId), AudioEngine::AudioState::PAUSED);
    manager->resumeAll();
    frames(5);
    EXPECT_EQ(AudioEngine::getState(audioId), AudioEngine::AudioState::PLAYING);
}

TEST_F(AudioManagerTest, LoopingMusicRepeatsItsDeclaredRegion) {
    manager->playBgm(kBgmMusic, true);
    auto* info = static_cast<AudioManager::AudioInfo*>(
        static_cast<cocos2d::__Dictionary*>(manager->getBgmList()->objectForKey(kBgmMusic))->randomObject());
    EXPECT_FLOAT_EQ(info->getLoopStart(), 3.0f);
    EXPECT_FLOAT_EQ(info->getLoopEnd(), 11.0f);
    const int audioId = info->getAudioId();
    float last = 0.0f, highest = 0.0f;
    bool wrapped = false;
    // 14 s is long enough to reach the region's end at 11 s and wrap, then play about 3 s more
    // from the 3 s mark.
    for (int i = 0; i < 14 * 60; ++i) {
        frames(1);
        float t = AudioEngine::getCurrentTime(audioId);
        if (t < last) {
            wrapped = true;
            EXPECT_GE(t, 3.0f);
        }
        highest = std::max(highest, t);
        last = t;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_LT(highest, 11.0f);
    EXPECT_TRUE(info->getLoopPassed());
}

TEST_F(AudioManagerTest, ManagerKeepsPlaybackInsideARegionTheEngineDoesNotLoop) {
    // The sweep declares no region; one set by hand is kept by seeking.
    manager->playBgm(kBgmSweep, true, 0, 0, 1, 0.0f); // pitch 1 stays (nearly) natural: 1.06
    auto* info = static_cast<AudioManager::AudioInfo*>(
        static_cast<cocos2d::__Dictionary*>(manager->getBgmList()->objectForKey(kBgmSweep))->randomObject());
    EXPECT_EQ(info->getLoopStart(), -1.0f);
    info->setLoopRegion(kRate, kRate / 4, kRate / 2); // 0.25 s .. 0.75 s
    bool backAtStart = false;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        const float t = AudioEngine::getCurrentTime(info->getAudioId());
        // Seeking happens in the manager's update, after a block has been rendered, so the
        // position may overshoot the end. Two frames at speed 1.06 allow about 0.035 s, a limit
        // near 0.785 s.
        EXPECT_LT(t, 0.75f + 2 * kFrame * 1.06f) << "frame " << i;
        // The first pass also goes through the time before 0.3 s, so only a position seen after
        // the loop has passed counts as a return.
        if (info->getLoopPassed() && t < 0.3f) backAtStart = true;
    }
    EXPECT_TRUE(backAtStart);
}

// Regions arrive as a start and a length in samples and are kept in seconds: 44100 and 88200 at
// rate 44100 become 1.0 and (44100 + 88200) / 44100 = 3.0. A rejected region reads -1 at both
// ends. In the last case the 32-bit sum 0xFFFFFF00 + 0x200 wraps to 0x100, which lies before the
// start.
TEST(AudioManagerLoopRegion, RegionsThatCannotLoopAreIgnored) {
    const unsigned int none = AudioEngine::LOOP_NONE;
    const struct {
        unsigned int rate, start, length;
        float loopStart, loopEnd;
    } cases[] = {
        {44100, 44100, 88200, 1.0f, 3.0f},
        {44100, none, 88200, -1, -1},
        {44100, 44100, none, -1, -1},
        {0, 44100, 88200, -1, -1},            // no rate
        {44100, 44100, 0, -1, -1},            // empty region
        {44100, 0xFFFFFF00u, 0x200u, -1, -1}, // the end wraps past 32 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " " << c.start << " " << c.length);
        AudioManager::AudioInfo* info = AudioManager::AudioInfo::create(1, 1, 1.0f, true);
        info->setLoopRegion(c.rate, c.start, c.length);
        EXPECT_FLOAT_EQ(info->getLoopStart(), c.loopStart);
        EXPECT_FLOAT_EQ(info->getLoopEnd(), c.loopEnd);
    }
}

TEST_F(AudioManagerTest, FadeActionMovesTheMusicChannel) {
    FadeToBgmVolume* fade = manager->fadeOutBgmVolume(1.0f, 0.0f);
    ASSERT_NE(fade, nullptr);
    cocos2d::Node* node = cocos2d::Node::create();
    fade->startWithTarget(node);
    // The first step of a cocos2d interval action only starts its clock and ignores the time
    // passed in, so it is spent on zero to make all 30 steps below count.
    fade->step(0.0f);
    for (int i = 0; i < 30; ++i)
        fade->step(kFrame);
    // The channel volume is read after an update of the manager; here the test calls it directly
    // because no director frames run.
    manager->update(0.0f);
    EXPECT_NEAR(manager->getBgmVolume(), 0.5f, 0.01f);
    for (int i = 0; i < 31; ++i)
        fade->step(kFrame);
    manager->update(0.0f);
    EXPECT_TRUE(fade->isDone());
    EXPECT_FLOAT_EQ(manager->getBgmVolume(), 0.0f);
}

TEST_F(AudioManagerTest, MissingSoundsDoNothing) {
    manager->playBgm(kNone, true);
    manager->playBgm(-1, true);
    manager->playSe(kNone);
    manager->playVoice(kNone);
    bool called = false;
    manager->preloadSe(kNone, [&](bool) { called = true; });
    // -1 means no answer yet; the callback turns it into 0 or 1, which ends the wait below.
    int loaded = -1;
    manager->preloadBgm(kBgmTone, [&](bool ok) { loaded = ok; });
    // The file loads on another thread; its outcome arrives in a later frame.
    for (int i = 0; i < 2000 && loaded < 0; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Checked after the wait for the other preload, so a late callback for the missing sound would
    // have had frames in which to arrive.
    EXPECT_FALSE(called);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(manager->getBgmList()->count(), 0u);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    manager->stopSe(kNone, 1.0f);
    manager->pauseVoice(kNone);
    EXPECT_FALSE(manager->isPlayingVoice(kNone));
    EXPECT_FALSE(manager->init(nullptr));
}

} // namespace
