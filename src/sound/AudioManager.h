// Plays the game's music (BGM), sound effects (SE) and voices on the sound engine, one channel each. Every
// playing instance keeps its own volume timer (fades in and out); once per frame the manager sets each
// instance's engine volume to channel volume x instance volume, keeps looping music inside the loop region
// its file declares and drops instances that have faded out after a stop.
#pragma once

#include <functional>

#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/Record.h"
#include "timing/ValueTimer.h"

namespace rimo::data {
class SoundSettingData;
}
class FadeToBgmVolume;

class AudioManager : public cocos2d::Ref {
public:
    // Scheduler priority of update(): after the game's own updates.
    static constexpr int UPDATE_PRIORITY = 4;

    // One playing instance.
    class AudioInfo : public cocos2d::Ref {
    public:
        static AudioInfo* create(int soundId, int audioId, float volume, bool loop);
        ~AudioInfo() override;

        // Advances the volume timer and keeps a looping sound inside its loop region.
        virtual void update(float dt);
        virtual bool init(int soundId, int audioId, float volume, bool loop);

        CC_SYNTHESIZE(int, _soundId, SoundId);
        CC_SYNTHESIZE(int, _audioId, AudioId);
        RIMO_PROPERTY(rimo::ValueTimer<float>*, volumeTimer, VolumeTimer)
        CC_SYNTHESIZE(bool, _loop, Loop);
        CC_SYNTHESIZE(float, _loopStart, LoopStart);
        CC_SYNTHESIZE(float, _loopEnd, LoopEnd);
        CC_SYNTHESIZE(bool, _loopPassed, LoopPassed);

    public:
        // A stop was asked for: the instance goes once its volume reaches 0.
        bool stopping = false;

        // The loop region from the engine's {unused, rate, start, length} (samples); left at -1 when the
        // file declares none or the numbers make no region.
        void setLoopRegion(unsigned int rate, unsigned int start, unsigned int length);

    protected:
        AudioInfo();
    };

    // Made on first use, with update() scheduled on the director's scheduler at UPDATE_PRIORITY.
    static AudioManager* getInstance();
    // Unschedules and releases the instance.
    static void purge();

    ~AudioManager() override;

    // False without a setting or when the sound engine can't start. Once, at start-up.
    virtual bool init(rimo::data::SoundSettingData* setting);
    virtual void update(float dt);

    CC_SYNTHESIZE(bool, _mute, Mute);
    RIMO_PROPERTY(cocos2d::__Dictionary*, bgmList, BgmList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, seList, SeList)
    RIMO_PROPERTY(cocos2d::__Dictionary*, voiceList, VoiceList)

public:
    // Play with the sound data's own volume, pan and pitch, no fade.
    void playBgm(int id, bool loop);
    void playSe(int id);
    void playVoice(int id);
    // volume 0-100, pan -50..50, pitch -50..50; 0 takes the sound data's value. A fade starts silent.
    void playBgm(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds);
    void playSe(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds);
    void playVoice(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds);

    // Fade every instance of the id to silence over the seconds, then drop it.
    void stopBgm(int id, float seconds);
    void stopSe(int id, float seconds);
    void stopVoice(int id, float seconds);
    void stopAllBgm(float seconds);
    void stopAllSe(float seconds);
    void stopAllVoice(float seconds);
    void stopAll(float seconds);

    void pauseBgm(int id);
    void pauseSe(int id);
    void pauseVoice(int id);
    void resumeBgm(int id);
    void resumeSe(int id);
    void resumeVoice(int id);
    void pauseAll();
    void resumeAll();

    bool isPlayingBgm(int id);
    bool isPlayingSe(int id);
    bool isPlayingVoice(int id);

    // Channel volumes 0-1 (0 while muted).
    float getBgmVolume();
    float getSeVolume();
    float getVoiceVolume();
    void setBgmVolume(float volume, float seconds);
    void setSeVolume(float volume, float seconds);
    void setVoiceVolume(float volume, float seconds);
    void setVolume(float volume, float seconds);

    // Loads the sound's file ahead; done gets the outcome. Nothing happens (done is not called) for a sound
    // the project doesn't have.
    void preloadBgm(int id, std::function<void(bool)> done);
    void preloadSe(int id, std::function<void(bool)> done);
    void preloadSe(int id);
    void preloadVoice(int id, std::function<void(bool)> done);

    // New arrays (__Integer): the BGM ids that have instances; every SE and voice id played so far.
    cocos2d::__Array* getBgmIdList();
    cocos2d::__Array* getSeIdList();
    cocos2d::__Array* getVoiceIdList();

    // An action that moves the BGM channel from its current volume to `to`; the caller runs it.
    FadeToBgmVolume* fadeOutBgmVolume(float duration, float to);

    // Stops and drops every instance that was asked to stop and has faded out.
    void updateStop();

    rimo::ValueTimer<float>* getBgmVolumeTimer() const { return _bgmVolumeTimer.get(); }

    static AudioManager* _audioManager;

private:
    enum EnumChannel { kChannelBgm, kChannelSe, kChannelVoice };
    struct SoundParams;

    AudioManager();

    bool findSound(EnumChannel channel, int id, SoundParams& out) const;
    cocos2d::__Dictionary* channelList(EnumChannel channel) const;
    rimo::ValueTimer<float>* channelTimer(EnumChannel channel) const;
    float channelFactor(EnumChannel channel) const;
    void play(EnumChannel channel, int id, bool loop, int volume, int pan, int pitch, float fadeSeconds);
    // Instances of the id (every instance for null) fade to silence over the seconds, then go.
    void fadeOut(EnumChannel channel, const int* id, float seconds);
    void setPaused(EnumChannel channel, const int* id, bool paused);
    bool isPlaying(EnumChannel channel, int id);
    void preload(EnumChannel channel, int id, std::function<void(bool)> done);
    cocos2d::__Array* idList(EnumChannel channel, bool withInstancesOnly);
    // Calls f(info) on every instance of the id, or of the whole channel for null.
    template <typename F> void forEachInstance(EnumChannel channel, const int* id, F f);
    // Drops an ended instance from every inner dictionary of a channel (the engine's finish callback).
    static void removeFinished(EnumChannel channel, int audioId);

    ::rimo::data::PropertyValue<rimo::ValueTimer<float>*> _bgmVolumeTimer;
    ::rimo::data::PropertyValue<rimo::ValueTimer<float>*> _seVolumeTimer;
    ::rimo::data::PropertyValue<rimo::ValueTimer<float>*> _voiceVolumeTimer;
};
