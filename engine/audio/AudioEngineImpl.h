// The OpenAL side of AudioEngine: the output device and context, the playing instances, the cache and the
// thread that keeps the instances' buffer queues filled. One lock guards the instances and every OpenAL call.
#pragma once

#include <AL/alc.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "audio/AudioCache.h"
#include "audio/AudioEngine.h"
#include "audio/AudioPlayer.h"

NS_CC_BEGIN
namespace experimental {

class AudioEngineImpl {
public:
    AudioEngineImpl(AudioEngine::Output output, const std::string& deviceName);
    ~AudioEngineImpl();

    int play2d(const std::string& file, bool loop, float volume, float pitch, float pan,
               const AudioProfile* profile);
    void setLoop(int id, bool loop);
    bool isLoop(int id);
    void setVolume(int id, float volume);
    float getVolume(int id);
    void pause(int id);
    void pauseAll();
    void resume(int id);
    void resumeAll();
    void stop(int id);
    void stopAll();
    float getCurrentTime(int id);
    bool setCurrentTime(int id, float seconds);
    float getDuration(int id);
    AudioEngine::AudioState getState(int id);
    void setFinishCallback(int id, const std::function<void(int, const std::string&)>& callback);
    int getMaxAudioInstance() const { return _maxInstances; }
    bool setMaxAudioInstance(int maxInstances);
    int getPlayingAudioCount();

    void preload(const std::string& file, std::function<void(bool)> callback);
    void uncache(const std::string& file);
    void uncacheAll();
    void waitForPreloads() { _cache.waitForLoads(); }

    AudioProfile* getProfile(int id);
    AudioProfile* getProfile(const std::string& name);
    AudioProfile* getDefaultProfile() { return &_defaultProfile.profile; }

    AudioEngine::LoopInfo getLoopInfo(int id);
    AudioEngine::LoopInfo getLoopInfo(const std::string& file);

    // Ends finished instances; returns the callbacks that are due, for the caller to run.
    std::vector<std::function<void()>> update();
    int renderOffline(float* out, int frames);
    int getOutputSampleRate() const { return _sampleRate; }

private:
    struct ProfileState {
        AudioProfile profile;
        std::set<int> ids;
        std::chrono::steady_clock::time_point lastPlay;
        bool played = false;
    };

    bool openDevice(const std::string& deviceName);
    bool openLoopback();
    void closeOutput();
    void outputLoop();
    // Under the lock:
    void refillAll();
    void render(float* out, int frames);
    AudioPlayer* find(int id);
    // Runs f on an instance under the lock; `otherwise` is the answer for an unknown id.
    template <typename R, typename F> R withPlayer(int id, R otherwise, F f) {
        std::lock_guard<std::mutex> lock(_mutex);
        AudioPlayer* p = find(id);
        return p ? f(*p) : otherwise;
    }
    template <typename F> void withPlayer(int id, F f) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (AudioPlayer* p = find(id)) f(*p);
    }
    void remove(std::map<int, std::unique_ptr<AudioPlayer>>::iterator it);
    int nextId();

    AudioEngine::Output _output;
    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    bool _loopback = false;
    bool _directChannels = false;
    int _sampleRate = 44100;
    void* _renderSamples = nullptr; // alcRenderSamplesSOFT

    std::mutex _mutex;
    std::map<int, std::unique_ptr<AudioPlayer>> _players;
    int _lastId = -1;
    int _maxInstances = 32;
    AudioCache _cache;
    ProfileState _defaultProfile;
    std::map<std::string, ProfileState> _profiles;

    std::thread _thread;
    std::condition_variable _wake;
    bool _quit = false;
    std::chrono::steady_clock::time_point _lastRender;
    std::vector<float> _scratch;
};

} // namespace experimental
NS_CC_END
