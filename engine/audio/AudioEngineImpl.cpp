/*
 * Mixes the playing sounds through OpenAL, either on a device or through a loopback device that
 * renders on request. play2d loads a source, gives it a decoder of its own and adds a player to
 * the map; a background thread, or renderOffline for the OFFLINE output, keeps the players' queues
 * filled. The player map is shared with that thread and guarded by _mutex. update() removes
 * finished players and returns the due callbacks, which the caller runs once the lock is released.
 * Without an OpenAL context there is no thread, and players still start and end.
 */
#include "audio/AudioEngineImpl.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "base/Log.h"

NS_CC_BEGIN
namespace experimental {

namespace {

const int kRenderChunk = 1024; // frames mixed between two refills; well under one buffer at pitch 4
const int kMaxInstancesCap = 255;
// At 48000 Hz this is about 480 frames for each pass of the output loop.
const auto kRefillPeriod = std::chrono::milliseconds(10);

AudioEngine::LoopInfo loopInfoOf(const AudioSource* source) {
    const uint32_t none = AudioEngine::LOOP_NONE;
    if (!source) return {0, 0, none, none};
    // The count is capped one below LOOP_NONE, so a very long file can't look as if it had the
    // marker value.
    AudioEngine::LoopInfo info{static_cast<uint32_t>(std::min<int64_t>(source->frameCount, none - 1)),
                               static_cast<uint32_t>(source->sampleRate), none, none};
    // both values and their sum must fit the 32-bit fields
    if (source->loop.isValid() && source->loop.end() < static_cast<int64_t>(none)) {
        // A loop starting at 4,294,967,000 with length 1000 has a start and length that fit, but
        // its end doesn't, so both fields stay LOOP_NONE.
        info[2] = static_cast<uint32_t>(source->loop.start);
        info[3] = static_cast<uint32_t>(source->loop.length);
    }
    return info;
}

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// OpenAL and the ALSA library under it write their own diagnostics on stderr, nine lines on a machine without
// sound before our one "sound is off". They are kept quiet unless the user asked OpenAL for its log with
// ALSOFT_LOGLEVEL. OpenAL reads that variable once, at its first call; ALSA's handler is process-wide, so
// it holds for the copy of the library that OpenAL's backend loads too, which is why that copy is kept
// loaded.
void quietSoundLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A user who set the variable keeps both OpenAL's and ALSA's messages.
        if (std::getenv("ALSOFT_LOGLEVEL")) return;
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        // Without this library there is no ALSA handler to replace.
        if (!alsa) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&ignoreAlsaMessage);
    });
}

} // namespace

AudioEngineImpl::AudioEngineImpl(AudioEngine::Output output, const std::string& deviceName)
    : _output(output) {
    // Has to precede the first OpenAL call, or the log level set here would come too late.
    quietSoundLibraries();
    if (_output == AudioEngine::Output::DEVICE && !openDevice(deviceName)) {
        CCLOGERROR("AudioEngine: no sound device%s%s could be opened; sound is off",
                   deviceName.empty() ? "" : " named ", deviceName.c_str());
        // From here a failed device is treated like a requested SILENT output, so the thread below
        // mixes into nothing in real time.
        _output = AudioEngine::Output::SILENT;
    }
    // Reached without a context for SILENT, OFFLINE and a device that failed; all three mix
    // through a loopback device.
    if (!_context && !openLoopback()) CCLOGERROR("AudioEngine: OpenAL can't mix here; sounds only keep time");
    if (_context) {
        // The extension query needs a current context, so it waits until one is open.
        _directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
        // OFFLINE gets no thread: time moves only when renderOffline is called, which keeps the
        // caller in control of every frame.
        if (_output != AudioEngine::Output::OFFLINE)
            _thread = std::thread(&AudioEngineImpl::outputLoop, this);
    }
}

// The order matters. The output thread is joined first, without holding the lock it needs to wake
// up and leave; then loading stops; then the players go while their OpenAL context still exists;
// the output is closed last.
AudioEngineImpl::~AudioEngineImpl() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set under the lock so that the thread can't test _quit, miss the change and then go to
        // sleep past the notification.
        _quit = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    _cache.stopLoading();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _players.clear();
    }
    closeOutput();
}

bool AudioEngineImpl::openDevice(const std::string& deviceName) {
    // A null name asks OpenAL for its default device.
    _device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!_device) return false;
    // Turns off headphone processing of the mix; the attribute is passed only where the extension
    // defines it. The list ends with 0.
    ALCint attrs[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
    _context = alcCreateContext(_device, alcIsExtensionPresent(_device, "ALC_SOFT_HRTF") ? attrs : nullptr);
    // closeOutput undoes a half-finished opening, leaving _context null so that the constructor
    // tries the loopback device next.
    if (!_context || !alcMakeContextCurrent(_context)) {
        closeOutput();
        return false;
    }
    ALCint rate = 0;
    alcGetIntegerv(_device, ALC_FREQUENCY, 1, &rate);
    // Takes the rate the device really runs at; if it reports none, the earlier value stays.
    if (rate > 0) _sampleRate = rate;
    return true;
}

bool AudioEngineImpl::openLoopback() {
    // The null device asks about the library itself, since no device is open yet.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    // Kept as a plain pointer and cast back to its function type in render().
    _renderSamples = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openFn || !_renderSamples) return false;
    _device = openFn(nullptr);
    if (!_device) return false;
    // Fixes the mix as stereo floats at _sampleRate. render() and renderOffline() count on this
    // when they use two floats per frame.
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      _sampleRate,
                      ALC_HRTF_SOFT,
                      ALC_FALSE,
                      0};
    _context = alcCreateContext(_device, attrs);
    if (!_context || !alcMakeContextCurrent(_context)) {
        closeOutput();
        return false;
    }
    // Set only once everything has succeeded: it tells outputLoop to mix by itself and
    // renderOffline that real samples are available.
    _loopback = true;
    return true;
}

// A context has to stop being current before it is destroyed, and a device can be closed only
// after its contexts are gone. Clearing both pointers makes a repeated call harmless, as after a
// failed openDevice.
void AudioEngineImpl::closeOutput() {
    if (_context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        _context = nullptr;
    }
    if (_device) {
        alcCloseDevice(_device);
        _device = nullptr;
    }
    _loopback = false;
}

// Keeps the queues filled; with no device it also mixes the silent output in real time, so that sounds
// take as long as they would on a device.
void AudioEngineImpl::outputLoop() {
    // Held for the whole loop except during wait_for, which is when other threads get their turn
    // at the players.
    std::unique_lock<std::mutex> lock(_mutex);
    _lastRender = std::chrono::steady_clock::now();
    while (!_quit) {
        if (_loopback) {
            auto now = std::chrono::steady_clock::now();
            double elapsed = std::chrono::duration<double>(now - _lastRender).count();
            int frames = static_cast<int>(elapsed * _sampleRate);
            // After a two second stall only half a second is mixed and the rest is dropped;
            // resetting _lastRender to now forgets the missed time.
            if (frames > _sampleRate / 2) { // after a stall, don't catch up
                frames = _sampleRate / 2;
                _lastRender = now;
            } else {
                // Advances by the frames mixed, not to now, so the rounded-off part carries over.
                // At 48000 Hz, 10.51 ms gives 504 frames, or 10.5 ms, and the other 0.01 ms counts
                // in the next pass. Otherwise silent sounds would slowly run late.
                _lastRender += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(static_cast<double>(frames) / _sampleRate));
            }
            if (frames > 0) render(nullptr, frames);
        } else {
            refillAll();
        }
        _wake.wait_for(lock, kRefillPeriod, [this] { return _quit; });
    }
}

// The caller must hold _mutex, as outputLoop, renderOffline and update do.
void AudioEngineImpl::refillAll() {
    for (auto& entry : _players)
        entry.second->refill();
}

// Mixes in chunks and refills the queues before each one, so a long request can't drain them: 2500
// frames become 1024, 1024 and 452. With a null out, each chunk overwrites the scratch buffer and
// is thrown away. The caller must hold _mutex and have a loopback device open.
void AudioEngineImpl::render(float* out, int frames) {
    auto renderFn = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(_renderSamples);
    if (!out) _scratch.resize(kRenderChunk * 2);
    for (int done = 0; done < frames;) {
        int n = std::min(kRenderChunk, frames - done);
        refillAll();
        renderFn(_device, out ? out + done * 2 : _scratch.data(), n);
        done += n;
    }
}

int AudioEngineImpl::renderOffline(float* out, int frames) {
    if (_output != AudioEngine::Output::OFFLINE || !out || frames <= 0) return 0;
    std::lock_guard<std::mutex> lock(_mutex);
    // With no mixer the caller still gets the full number of frames, filled with silence.
    if (!_loopback) {
        std::fill(out, out + frames * 2, 0.0f);
        return frames;
    }
    render(out, frames);
    return frames;
}

// The caller must hold _mutex for as long as it uses the pointer, since the player may be removed
// once the lock is free.
AudioPlayer* AudioEngineImpl::find(int id) {
    auto it = _players.find(id);
    return it == _players.end() ? nullptr : it->second.get();
}

// Also takes the id out of its profile, which frees a place under maxInstances. The caller must
// hold _mutex. The player is erased last because name refers to a string inside it.
void AudioEngineImpl::remove(std::map<int, std::unique_ptr<AudioPlayer>>::iterator it) {
    const std::string& name = it->second->profileName;
    if (name.empty()) {
        _defaultProfile.ids.erase(it->first);
    } else {
        auto profile = _profiles.find(name);
        if (profile != _profiles.end()) profile->second.ids.erase(it->first);
    }
    _players.erase(it);
}

int AudioEngineImpl::nextId() {
    do {
        // Wraps from INT_MAX to 0, which avoids overflow and keeps ids clear of INVALID_AUDIO_ID.
        // An id still in use after a wrap is passed over.
        _lastId = _lastId == INT_MAX ? 0 : _lastId + 1;
    } while (_players.count(_lastId));
    return _lastId;
}

// Checks the profile limits, loads the source, then starts a player and records it under the lock.
// Nothing is recorded in the profile's ids or play time until the start has succeeded, so a
// refused or failed play uses up neither an instance nor the delay.
int AudioEngineImpl::play2d(const std::string& file, bool loop, float volume, float pitch, float pan,
                            const AudioProfile* profile) {
    if (file.empty()) return AudioEngine::INVALID_AUDIO_ID;
    ProfileState* state = &_defaultProfile;
    // A profile without a name counts as the default one, and the limits passed with it are
    // ignored.
    if (profile && !profile->name.empty()) {
        auto it = _profiles.find(profile->name);
        if (it == _profiles.end()) {
            it = _profiles.emplace(profile->name, ProfileState()).first;
            // The limits are copied the first time a name is seen. Later plays use the stored
            // copy, which can be changed through getProfile().
            it->second.profile = *profile;
        }
        state = &it->second;
    }
    auto now = std::chrono::steady_clock::now();
    const AudioProfile& limits = state->profile;
    if (limits.maxInstances > 0 && state->ids.size() >= limits.maxInstances)
        return AudioEngine::INVALID_AUDIO_ID;
    // With a minDelay of 0.5, a play at 10.0 s makes one at 10.3 s fail and one at 10.5 s pass;
    // the refused one doesn't move lastPlay. The played flag lets the first play through.
    if (limits.minDelay > 0 && state->played &&
        std::chrono::duration<double>(now - state->lastPlay).count() < limits.minDelay)
        return AudioEngine::INVALID_AUDIO_ID;

    // Loading happens outside the lock, so that the other sounds keep being fed meanwhile.
    std::string error;
    AudioCache::SourcePtr source = _cache.get(file, &error);
    std::unique_ptr<AudioDecoder> decoder = source ? source->newDecoder(&error) : nullptr;
    if (!decoder) {
        CCLOGERROR("AudioEngine: can't play \"%s\": %s", file.c_str(), error.c_str());
        return AudioEngine::INVALID_AUDIO_ID;
    }

    std::lock_guard<std::mutex> lock(_mutex);
    // Counts paused instances too, since they stay in the map.
    if (static_cast<int>(_players.size()) >= _maxInstances) {
        CCLOGERROR("AudioEngine: can't play \"%s\": %d sounds are playing already", file.c_str(),
                   _maxInstances);
        return AudioEngine::INVALID_AUDIO_ID;
    }
    auto player = std::unique_ptr<AudioPlayer>(new AudioPlayer(file, source, std::move(decoder)));
    // An empty name marks the default profile; remove() and getProfile() depend on this to find
    // the right state.
    player->profileName = state == &_defaultProfile ? "" : state->profile.name;
    // Started before it enters the map, so a failure needs no cleanup: the player is destroyed on
    // return, before the lock is released.
    if (!player->start(_context != nullptr, _directChannels, loop, volume, pitch, pan)) {
        CCLOGERROR("AudioEngine: can't play \"%s\": OpenAL has no free source", file.c_str());
        return AudioEngine::INVALID_AUDIO_ID;
    }
    int id = nextId();
    _players[id] = std::move(player);
    state->ids.insert(id);
    // This is the time taken before loading, so a slow load counts towards the delay.
    state->lastPlay = now;
    state->played = true;
    return id;
}

void AudioEngineImpl::setLoop(int id, bool loop) {
    withPlayer(id, [loop](AudioPlayer& p) { p.setLoop(loop); });
}

bool AudioEngineImpl::isLoop(int id) {
    return withPlayer(id, false, [](AudioPlayer& p) { return p.isLoop(); });
}

void AudioEngineImpl::setVolume(int id, float volume) {
    withPlayer(id, [volume](AudioPlayer& p) { p.setVolume(volume); });
}

float AudioEngineImpl::getVolume(int id) {
    return withPlayer(id, 0.0f, [](AudioPlayer& p) { return p.getVolume(); });
}

void AudioEngineImpl::pause(int id) {
    withPlayer(id, [](AudioPlayer& p) { p.pause(); });
}

void AudioEngineImpl::pauseAll() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& entry : _players)
        entry.second->pause();
}

void AudioEngineImpl::resume(int id) {
    withPlayer(id, [](AudioPlayer& p) { p.resume(); });
}

void AudioEngineImpl::resumeAll() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& entry : _players)
        entry.second->resume();
}

void AudioEngineImpl::stop(int id) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _players.find(id);
    // Removal bypasses update(), the only place that queues finish callbacks, so none is called.
    if (it != _players.end()) remove(it);
}

void AudioEngineImpl::stopAll() {
    std::lock_guard<std::mutex> lock(_mutex);
    while (!_players.empty())
        remove(_players.begin());
}

float AudioEngineImpl::getCurrentTime(int id) {
    return withPlayer(id, 0.0f, [](AudioPlayer& p) { return p.getCurrentTime(); });
}

bool AudioEngineImpl::setCurrentTime(int id, float seconds) {
    return withPlayer(id, false, [seconds](AudioPlayer& p) { return p.setCurrentTime(seconds); });
}

float AudioEngineImpl::getDuration(int id) {
    return withPlayer(id, AudioEngine::TIME_UNKNOWN,
                      [](AudioPlayer& p) { return p.getSource()->getDuration(); });
}

AudioEngine::AudioState AudioEngineImpl::getState(int id) {
    return withPlayer(id, AudioEngine::AudioState::ERROR, [](AudioPlayer& p) {
        // INITIALIZING is never reported, because a player gets its id only after it has started.
        return p.isPaused() ? AudioEngine::AudioState::PAUSED : AudioEngine::AudioState::PLAYING;
    });
}

void AudioEngineImpl::setFinishCallback(int id,
                                        const std::function<void(int, const std::string&)>& callback) {
    withPlayer(id, [&callback](AudioPlayer& p) { p.finishCallback = callback; });
}

bool AudioEngineImpl::setMaxAudioInstance(int maxInstances) {
    // Accepts 1 to 255. Lowering the limit stops nothing; new plays are refused until the count
    // falls below it.
    if (maxInstances <= 0 || maxInstances > kMaxInstancesCap) return false;
    _maxInstances = maxInstances;
    return true;
}

int AudioEngineImpl::getPlayingAudioCount() {
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<int>(_players.size());
}

void AudioEngineImpl::preload(const std::string& file, std::function<void(bool)> callback) {
    _cache.loadAsync(file, std::move(callback));
}

// Removes the players that use the cached source, then the cache entry itself. A file that isn't
// in the cache is left alone, and no finish callbacks are queued.
void AudioEngineImpl::uncache(const std::string& file) {
    std::string key = AudioCache::keyFor(file);
    AudioCache::SourcePtr source = _cache.find(key);
    if (!source) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _players.begin(); it != _players.end();) {
            // Taken first because remove() invalidates the current iterator; the others stay
            // valid.
            auto next = std::next(it);
            if (it->second->getSource() == source) remove(it);
            it = next;
        }
    }
    _cache.erase(key);
}

void AudioEngineImpl::uncacheAll() {
    // Players go first, so none is still using a source when the cache is cleared.
    stopAll();
    _cache.clear();
}

AudioProfile* AudioEngineImpl::getProfile(int id) {
    std::lock_guard<std::mutex> lock(_mutex);
    AudioPlayer* p = find(id);
    if (!p) return nullptr;
    if (p->profileName.empty()) return &_defaultProfile.profile;
    auto it = _profiles.find(p->profileName);
    return it == _profiles.end() ? nullptr : &it->second.profile;
}

AudioProfile* AudioEngineImpl::getProfile(const std::string& name) {
    auto it = _profiles.find(name);
    return it == _profiles.end() ? nullptr : &it->second.profile;
}

AudioEngine::LoopInfo AudioEngineImpl::getLoopInfo(int id) {
    return withPlayer(id, loopInfoOf(nullptr),
                      [](AudioPlayer& p) { return loopInfoOf(p.getSource().get()); });
}

AudioEngine::LoopInfo AudioEngineImpl::getLoopInfo(const std::string& file) {
    std::string error;
    // Loads the file during the call when it isn't cached; a failure is logged and gives the empty
    // answer of a null source.
    AudioCache::SourcePtr source = _cache.get(file, &error);
    if (!source) CCLOGERROR("AudioEngine: can't read \"%s\": %s", file.c_str(), error.c_str());
    return loopInfoOf(source.get());
}

// Gathers callbacks instead of running them, because _mutex isn't recursive: a finish callback
// that called play2d from inside the locked block would deadlock. Finish callbacks come before
// preload callbacks in the list.
std::vector<std::function<void()>> AudioEngineImpl::update() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        refillAll();
        for (auto it = _players.begin(); it != _players.end();) {
            auto next = std::next(it);
            if (it->second->isFinished()) {
                if (auto callback = it->second->finishCallback) {
                    int id = it->first;
                    std::string file = it->second->getFile();
                    // Everything is captured by value since the player is destroyed just below. By
                    // the time the callback runs, its id is no longer in the map.
                    due.push_back([callback, id, file] { callback(id, file); });
                }
                remove(it);
            }
            it = next;
        }
    }
    for (auto& ready : _cache.collect()) {
        // A preload asked for without a callback has nobody to tell.
        if (!ready.first) continue;
        auto callback = std::move(ready.first);
        bool ok = ready.second;
        due.push_back([callback, ok] { callback(ok); });
    }
    return due;
}

} // namespace experimental
NS_CC_END
