/*
 * Plays the project's music, effects and voices through AudioEngine and lists each instance in
 * dictionaries, a nested pair per channel, keyed by sound id and then by the engine's audio id.
 * The volume heard is the channel's timer value times the instance's, worked out again in every
 * update, so fades and volume changes only have to set a timer. A stop, too, is only a mark and a
 * fade to 0; updateStop ends the sound later. getInstance makes and schedules the manager, init
 * must succeed before anything plays, and purge takes it down.
 */
#include "sound/AudioManager.h"

#include <cmath>
#include <new>
#include <string>

#include "audio/AudioEngine.h"
#include "base/Boxes.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "data/Record.h"
#include "data/project/ProjectData.h"
#include "data/project/SoundSettingData.h"
#include "math/Vec3.h"
#include "sound/FadeToBgmVolume.h"

using cocos2d::__Array;
using cocos2d::__Dictionary;
using cocos2d::__Integer;
using cocos2d::DictElement;
using cocos2d::experimental::AudioEngine;
using VolumeTimer = rimo::ValueTimer<float>;
using rimo::data::ProjectData;

// ---------------------------------------------------------------- AudioInfo

AudioManager::AudioInfo* AudioManager::AudioInfo::create(int soundId, int audioId, float volume, bool loop) {
    return rimo::data::finishCreate(new (std::nothrow) AudioInfo(),
                                    [&](AudioInfo* r) { return r->init(soundId, audioId, volume, loop); });
}

// A negative _loopStart means no loop region: update leaves such a sound to the engine's own
// whole-file loop.
AudioManager::AudioInfo::AudioInfo()
    : _soundId(-1), _audioId(-1), _loop(false), _loopStart(-1.0f), _loopEnd(-1.0f),
      _loopPassed(false) {}

AudioManager::AudioInfo::~AudioInfo() = default;

bool AudioManager::AudioInfo::init(int soundId, int audioId, float volume, bool loop) {
    // The timer holds this instance's own volume, without the channel's factor; update multiplies
    // the two.
    VolumeTimer* timer = VolumeTimer::create(volume);
    if (!timer) return false;
    timer->setCurve(&VolumeTimer::linear);
    setVolumeTimer(timer);
    _soundId = soundId;
    _audioId = audioId;
    _loop = loop;
    return true;
}

// Turns a region in sample frames into seconds: at rate 44100, start 88200 and length 441000 give
// 2 s to 12 s. When a check fails, the members keep their -1 and no region is used.
void AudioManager::AudioInfo::setLoopRegion(unsigned int rate, unsigned int start, unsigned int length) {
    if (start == AudioEngine::LOOP_NONE || length == AudioEngine::LOOP_NONE) return;
    // Unsigned, so a sum too large wraps to a small end, which the loopEnd > loopStart test below
    // then turns away.
    const uint32_t end = start + length;
    const float loopStart = static_cast<float>(start) / static_cast<float>(rate);
    const float loopEnd = static_cast<float>(end) / static_cast<float>(rate);
    // Without a rate, with an empty region or one whose end wraps past the 32-bit count there is nothing
    // to keep to (an empty region would seek on every frame): the whole file loops instead.
    if (!std::isfinite(loopStart) || !std::isfinite(loopEnd) || !(loopEnd > loopStart)) return;
    _loopStart = loopStart;
    _loopEnd = loopEnd;
}

// Advances the fade and keeps a looping sound within its region by seeking. The position is only
// looked at once a frame, so the sound can run a little past the end; the overshoot is carried
// over to keep the rhythm.
void AudioManager::AudioInfo::update(float dt) {
    _volumeTimer.get()->update(dt);
    if (!_loop || _loopStart < 0.0f) return;
    const float t = AudioEngine::getCurrentTime(_audioId);
    // Before the first pass the sound is still in its intro, where a time below _loopStart is
    // normal. Without this flag the intro would be taken for a wrap and skipped.
    if (!_loopPassed) {
        if (t >= _loopStart) _loopPassed = true;
        return;
    }
    if (t < _loopStart) {
        // The engine's own loop has wrapped to the start of the file.
        AudioEngine::setCurrentTime(_audioId, _loopStart + t);
    } else if (t >= _loopEnd) {
        // With a region of 2 s to 12 s, a time of 12.03 s seeks to 2.03 s.
        AudioEngine::setCurrentTime(_audioId, t - _loopEnd + _loopStart);
    }
}

// ---------------------------------------------------------------- the manager

AudioManager* AudioManager::_audioManager = nullptr;

namespace {
// The name init registers the engine's frame callback under and purge removes it by; the two must
// match.
const char* const kEngineFrameCallback = "AudioEngine";
}

// A copy of one sound's project data, so that play and preload handle the three channels' data
// types alike.
struct AudioManager::SoundParams {
    std::string filename;
    int volume = 100;
    int pan = 0;
    int pitch = 0;
    bool loop = false;
};

// The new manager is scheduled at once, before init has run; update returns early until the timers
// exist. Null when the allocation fails.
AudioManager* AudioManager::getInstance() {
    if (!_audioManager) {
        _audioManager = new (std::nothrow) AudioManager();
        if (!_audioManager) return nullptr;
        cocos2d::Director::getInstance()->getScheduler()->scheduleUpdate(_audioManager, UPDATE_PRIORITY,
                                                                         false);
    }
    return _audioManager;
}

void AudioManager::purge() {
    if (!_audioManager) return;
    cocos2d::Director::getInstance()->getScheduler()->unscheduleUpdate(_audioManager);
    cocos2d::Director::getInstance()->removeFrameCallback(kEngineFrameCallback);
    AudioManager* manager = _audioManager;
    // Cleared before the release, so that a finish callback arriving from now on finds no manager
    // in removeFinished and does nothing.
    _audioManager = nullptr;
    manager->release();
}

AudioManager::AudioManager() : _mute(false) {}

AudioManager::~AudioManager() = default;

// Sets up the engine, the channel timers and the lists. All six objects are checked before the
// first is stored, so a failure leaves the members as they were, and later code may take one
// timer's presence for all three.
bool AudioManager::init(rimo::data::SoundSettingData* setting) {
    if (!setting || !AudioEngine::lazyInit()) return false;
    // The settings are percentages, the timers factors: 80 becomes 0.8.
    VolumeTimer* timers[3] = {VolumeTimer::create(setting->getBgmVolume() * 0.01f),
                              VolumeTimer::create(setting->getSeVolume() * 0.01f),
                              VolumeTimer::create(setting->getVoiceVolume() * 0.01f)};
    __Dictionary* lists[3] = {__Dictionary::create(), __Dictionary::create(), __Dictionary::create()};
    for (int i = 0; i < 3; ++i)
        if (!timers[i] || !lists[i]) return false;
    _bgmVolumeTimer.set(timers[0]);
    _seVolumeTimer.set(timers[1]);
    _voiceVolumeTimer.set(timers[2]);
    setBgmList(lists[0]);
    setSeList(lists[1]);
    setVoiceList(lists[2]);
    // The engine delivers finish and preload callbacks in its per-frame update.
    cocos2d::Director::getInstance()->addFrameCallback(kEngineFrameCallback,
                                                       [](float) { AudioEngine::update(); });
    return true;
}

__Dictionary* AudioManager::channelList(EnumChannel channel) const {
    return channel == kChannelBgm ? _bgmList.get() : channel == kChannelSe ? _seList.get() : _voiceList.get();
}

VolumeTimer* AudioManager::channelTimer(EnumChannel channel) const {
    return channel == kChannelBgm  ? _bgmVolumeTimer.get()
           : channel == kChannelSe ? _seVolumeTimer.get()
                                   : _voiceVolumeTimer.get();
}

// What each instance's volume is multiplied by. Mute gives 0 without touching the timer, so the
// channel's volume, and a fade of it, are still there when the mute ends.
float AudioManager::channelFactor(EnumChannel channel) const {
    VolumeTimer* timer = channelTimer(channel);
    return _mute || !timer ? 0.0f : timer->getValue();
}

// Looks the id up in the current project. False, with out untouched, when there is no project or
// no such sound.
bool AudioManager::findSound(EnumChannel channel, int id, SoundParams& out) const {
    ProjectData* project = ProjectData::getCurrent();
    if (!project) return false;
    // Generic because getBgmData, getSeData and getVoiceData need not return one type; only the
    // getters used here have to match.
    auto fill = [&out](auto* data) {
        if (!data) return false;
        out.filename = data->getFilename();
        out.volume = data->getVolume();
        out.pan = data->getPan();
        out.pitch = data->getPitch();
        out.loop = data->getLoop();
        return true;
    };
    switch (channel) {
    case kChannelBgm:
        return fill(project->getBgmData(id));
    case kChannelSe:
        return fill(project->getSeData(id));
    default:
        return fill(project->getVoiceData(id));
    }
}

// Calls f on the channel's instances, those of one sound id or, with a null id, all of them. f
// must not change the lists, as both are being walked.
template <typename F> void AudioManager::forEachInstance(EnumChannel channel, const int* id, F f) {
    DictElement* outer = nullptr;
    CCDICT_FOREACH(channelList(channel), outer) {
        if (id && outer->getIntKey() != *id) continue;
        DictElement* el = nullptr;
        CCDICT_FOREACH(static_cast<__Dictionary*>(outer->getObject()), el) {
            f(static_cast<AudioInfo*>(el->getObject()));
        }
    }
}

// ---------------------------------------------------------------- playing

void AudioManager::playBgm(int id, bool loop) {
    // Zeros stand for the project's own volume, pan and pitch; play fills them in.
    playBgm(id, loop, 0, 0, 0, 0.0f);
}

void AudioManager::playSe(int id) {
    SoundParams sound;
    // Looked up here only for the loop flag; play looks the sound up again for the rest.
    if (findSound(kChannelSe, id, sound)) playSe(id, sound.loop, 0, 0, 0, 0.0f);
}

void AudioManager::playVoice(int id) {
    SoundParams sound;
    if (findSound(kChannelVoice, id, sound)) playVoice(id, sound.loop, 0, 0, 0, 0.0f);
}

void AudioManager::playBgm(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds) {
    if (id < 0) return;
    play(kChannelBgm, id, loop, volume, pan, pitch, fadeSeconds);
}

void AudioManager::playSe(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds) {
    play(kChannelSe, id, loop, volume, pan, pitch, fadeSeconds);
}

void AudioManager::playVoice(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds) {
    play(kChannelVoice, id, loop, volume, pan, pitch, fadeSeconds);
}

// Resolves the parameters, starts the sound in the engine, then lists it for update to drive. Only
// an effect ends earlier plays of its own id; music and voices add an instance beside those that
// run.
void AudioManager::play(EnumChannel channel, int id, bool loop, int volume, int pan, int pitch,
                        float fadeSeconds) {
    __Dictionary* list = channelList(channel);
    SoundParams sound;
    if (!list || !findSound(channel, id, sound)) return;
    // A new play of an effect ends the instances of that effect already playing.
    if (channel == kChannelSe) stopSe(id, 0.0f);

    // A zero argument means the project's value, here and for pan and pitch, so a caller can't ask
    // for an explicit 0. A volume of 80 gives 0.8.
    const float v = volume != 0 ? volume / 100.0f : sound.volume * 0.01f;
    // A fade in starts from silence; the timer is sent towards v further down, once the instance
    // exists.
    const float startVolume = fadeSeconds > 0.0f ? 0.0f : v;
    const int p = pan != 0 ? pan : sound.pan;
    const int k = pitch != 0 ? pitch : sound.pitch;
    // -50..0..50 onto 0.25..1..4, linear on each side.
    const float enginePitch = k >= 0 ? (50.0f - k + 4.0f * k) / 50.0f : (50.0f + k - 0.25f * k) / 50.0f;
    // Pan is carried by the x position: -50 to 50 becomes -1 to 1.
    const cocos2d::Vec3 position(p / 50.0f, 0.0f, 0.0f);

    // The channel's factor is applied from the first sample on; otherwise the sound would be heard
    // at its own volume until the next update.
    const int audioId = AudioEngine::play2d(sound.filename, loop, channelFactor(channel) * startVolume,
                                            enginePitch, position, nullptr);
    if (audioId < 0) return;
    // Effects and voices leave their list when the engine reports their end. Music gets no
    // callback, so its entry stays until updateStop removes it. The callback captures the channel
    // and not the manager, which it may outlive.
    if (channel != kChannelBgm) {
        AudioEngine::setFinishCallback(
            audioId, [channel](int finished, const std::string&) { removeFinished(channel, finished); });
    }
    AudioInfo* info = AudioInfo::create(id, audioId, startVolume, loop);
    // Without an AudioInfo nothing could fade or stop the sound any more, so it is ended right
    // away.
    if (!info) {
        AudioEngine::stop(audioId);
        return;
    }
    const AudioEngine::LoopInfo region =
        channel == kChannelBgm ? AudioEngine::getLoopInfo(audioId) : AudioEngine::getLoopInfo(sound.filename);
    info->setLoopRegion(region[1], region[2], region[3]);
    // With no fade the timer already stands at v; with one it climbs from 0 to v over fadeSeconds.
    info->getVolumeTimer()->setValue(v, fadeSeconds);

    auto* inner = static_cast<__Dictionary*>(list->objectForKey(id));
    if (!inner) {
        inner = __Dictionary::create();
        if (!inner) return;
        list->setObject(inner, id);
    }
    inner->setObject(info, audioId);
}

// The engine reports only its audio id, so the id is tried in each sound's dictionary. A
// dictionary emptied this way stays in the outer list, which is why isPlaying and idList look at
// the count.
void AudioManager::removeFinished(EnumChannel channel, int audioId) {
    // The manager may be gone by the time the engine reports the end.
    if (!_audioManager) return;
    DictElement* outer = nullptr;
    CCDICT_FOREACH(_audioManager->channelList(channel), outer) {
        static_cast<__Dictionary*>(outer->getObject())->removeObjectForKey(audioId);
    }
}

// ---------------------------------------------------------------- stop, pause, resume

void AudioManager::fadeOut(EnumChannel channel, const int* id, float seconds) {
    forEachInstance(channel, id, [seconds](AudioInfo* info) {
        info->getVolumeTimer()->setValue(0.0f, seconds);
        info->stopping = true;
    });
}

void AudioManager::setPaused(EnumChannel channel, const int* id, bool paused) {
    forEachInstance(channel, id, [paused](AudioInfo* info) {
        // The fade waits with the sound.
        info->getVolumeTimer()->setState(paused ? VolumeTimer::kStatePaused : VolumeTimer::kStateResuming);
        if (paused)
            AudioEngine::pause(info->getAudioId());
        else
            AudioEngine::resume(info->getAudioId());
    });
}

void AudioManager::stopBgm(int id, float seconds) {
    fadeOut(kChannelBgm, &id, seconds);
}

void AudioManager::stopSe(int id, float seconds) {
    if (!_seList.get() || _seList.get()->count() == 0) return;
    fadeOut(kChannelSe, &id, seconds);
}

void AudioManager::stopVoice(int id, float seconds) {
    fadeOut(kChannelVoice, &id, seconds);
}

void AudioManager::stopAllBgm(float seconds) {
    fadeOut(kChannelBgm, nullptr, seconds);
}

void AudioManager::stopAllSe(float seconds) {
    fadeOut(kChannelSe, nullptr, seconds);
}

void AudioManager::stopAllVoice(float seconds) {
    fadeOut(kChannelVoice, nullptr, seconds);
}

void AudioManager::stopAll(float seconds) {
    stopAllBgm(seconds);
    stopAllSe(seconds);
    stopAllVoice(seconds);
}

void AudioManager::pauseBgm(int id) {
    setPaused(kChannelBgm, &id, true);
}
void AudioManager::pauseSe(int id) {
    setPaused(kChannelSe, &id, true);
}
void AudioManager::pauseVoice(int id) {
    setPaused(kChannelVoice, &id, true);
}
void AudioManager::resumeBgm(int id) {
    setPaused(kChannelBgm, &id, false);
}
void AudioManager::resumeSe(int id) {
    setPaused(kChannelSe, &id, false);
}
void AudioManager::resumeVoice(int id) {
    setPaused(kChannelVoice, &id, false);
}

void AudioManager::pauseAll() {
    // Pauses the engine's sounds in one call, then the fades of the listed ones. The channel
    // timers are left running, so a fade of a whole channel goes on during the pause.
    AudioEngine::pauseAll();
    for (EnumChannel channel : {kChannelBgm, kChannelSe, kChannelVoice})
        forEachInstance(channel, nullptr,
                        [](AudioInfo* info) { info->getVolumeTimer()->setState(VolumeTimer::kStatePaused); });
}

void AudioManager::resumeAll() {
    AudioEngine::resumeAll();
    for (EnumChannel channel : {kChannelBgm, kChannelSe, kChannelVoice})
        forEachInstance(channel, nullptr, [](AudioInfo* info) {
            info->getVolumeTimer()->setState(VolumeTimer::kStateResuming);
        });
}

// ---------------------------------------------------------------- queries and volumes

bool AudioManager::isPlaying(EnumChannel channel, int id) {
    __Dictionary* list = channelList(channel);
    auto* inner = list ? static_cast<__Dictionary*>(list->objectForKey(id)) : nullptr;
    return inner && inner->count() > 0;
}

bool AudioManager::isPlayingBgm(int id) {
    return isPlaying(kChannelBgm, id);
}
bool AudioManager::isPlayingSe(int id) {
    return isPlaying(kChannelSe, id);
}
bool AudioManager::isPlayingVoice(int id) {
    return isPlaying(kChannelVoice, id);
}

// The factor in effect, thus 0 while muted, whatever volume was set.
float AudioManager::getBgmVolume() {
    return channelFactor(kChannelBgm);
}
float AudioManager::getSeVolume() {
    return channelFactor(kChannelSe);
}
float AudioManager::getVoiceVolume() {
    return channelFactor(kChannelVoice);
}

// Takes a factor, 1 being full volume, not the percentage of the settings. While muted it still
// moves the timer, to be heard afterwards.
void AudioManager::setBgmVolume(float volume, float seconds) {
    if (_bgmVolumeTimer.get()) _bgmVolumeTimer.get()->setValue(volume, seconds);
}
void AudioManager::setSeVolume(float volume, float seconds) {
    if (_seVolumeTimer.get()) _seVolumeTimer.get()->setValue(volume, seconds);
}
void AudioManager::setVoiceVolume(float volume, float seconds) {
    if (_voiceVolumeTimer.get()) _voiceVolumeTimer.get()->setValue(volume, seconds);
}

void AudioManager::setVolume(float volume, float seconds) {
    setBgmVolume(volume, seconds);
    setSeVolume(volume, seconds);
    setVoiceVolume(volume, seconds);
}

// For an id without data it returns without calling done.
void AudioManager::preload(EnumChannel channel, int id, std::function<void(bool)> done) {
    SoundParams sound;
    if (!findSound(channel, id, sound)) return;
    AudioEngine::preload(sound.filename, std::move(done));
}

void AudioManager::preloadBgm(int id, std::function<void(bool)> done) {
    preload(kChannelBgm, id, std::move(done));
}
void AudioManager::preloadSe(int id, std::function<void(bool)> done) {
    preload(kChannelSe, id, std::move(done));
}
void AudioManager::preloadSe(int id) {
    preload(kChannelSe, id, nullptr);
}
void AudioManager::preloadVoice(int id, std::function<void(bool)> done) {
    preload(kChannelVoice, id, std::move(done));
}

// The sound ids that are keys of the channel's list. With withInstancesOnly, ids whose instances
// have all gone are left out; without it, a sound stays in the result after its last instance has
// ended.
__Array* AudioManager::idList(EnumChannel channel, bool withInstancesOnly) {
    __Array* ids = __Array::create();
    DictElement* el = nullptr;
    CCDICT_FOREACH(channelList(channel), el) {
        if (withInstancesOnly && static_cast<__Dictionary*>(el->getObject())->count() == 0) continue;
        ids->addObject(__Integer::create(static_cast<int>(el->getIntKey())));
    }
    return ids;
}

__Array* AudioManager::getBgmIdList() {
    return idList(kChannelBgm, true);
}
__Array* AudioManager::getSeIdList() {
    return idList(kChannelSe, false);
}
__Array* AudioManager::getVoiceIdList() {
    return idList(kChannelVoice, false);
}

FadeToBgmVolume* AudioManager::fadeOutBgmVolume(float duration, float to) {
    // The starting volume is read now, when the fade is made, and is 0 while muted.
    return FadeToBgmVolume::create(duration, getBgmVolume(), to);
}

// ---------------------------------------------------------------- the frame

void AudioManager::update(float dt) {
    // init stores the three channel timers together, so testing one of them covers all.
    if (!_bgmVolumeTimer.get()) return;
    // Hold the manager through the frame: nothing here may drop its last reference midway.
    retain();
    // The channel timers move first, so the factors below are already this frame's.
    _bgmVolumeTimer.get()->update(dt);
    _seVolumeTimer.get()->update(dt);
    _voiceVolumeTimer.get()->update(dt);
    for (EnumChannel channel : {kChannelBgm, kChannelSe, kChannelVoice}) {
        const float factor = channelFactor(channel);
        forEachInstance(channel, nullptr, [dt, factor](AudioInfo* info) {
            info->update(dt);
            // A channel at 0.5 and an instance at 0.8 give 0.4. The engine is only told when its
            // own value differs.
            const float wanted = factor * info->getVolumeTimer()->getValue();
            if (wanted != AudioEngine::getVolume(info->getAudioId()))
                AudioEngine::setVolume(info->getAudioId(), wanted);
        });
    }
    // Last, so that a fade reaching 0 in this frame is also ended in it.
    updateStop();
    release();
}

void AudioManager::updateStop() {
    for (EnumChannel channel : {kChannelBgm, kChannelSe, kChannelVoice}) {
        DictElement* outer = nullptr;
        CCDICT_FOREACH(channelList(channel), outer) {
            auto* inner = static_cast<__Dictionary*>(outer->getObject());
            DictElement* el = nullptr;
            CCDICT_FOREACH(inner, el) {
                auto* info = static_cast<AudioInfo*>(el->getObject());
                // Both tests are needed: a sound fading in also starts at 0 but isn't marked. The
                // instance's own value is read, not the product, so a muted channel doesn't cut
                // its fades short. The comparison is exact, so the timer has to land on its target
                // itself.
                if (info->stopping && info->getVolumeTimer()->getValue() == 0.0f) {
                    // Stopped before the removal, which gives up the list's hold on info. The
                    // element goes while inner is being walked, so the loop must already have the
                    // next one in hand, and el and info must not be used afterwards.
                    AudioEngine::stop(info->getAudioId());
                    inner->removeObjectForElememt(el);
                }
            }
        }
    }
}
