/*
 * Forwards the static sound interface to a single engine object that is created on first need and
 * destroyed by end(). Calls that play, load or need engine settings create it; calls about
 * existing instances do nothing, or return a neutral value, while there is none. Volume, pitch and
 * pan are brought into range here before they are passed on. Finish and preload callbacks are run
 * from update(), outside the engine object's own code.
 */
#include "audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/AudioEngineImpl.h"

NS_CC_BEGIN
namespace experimental {

namespace {

// Owns the running engine; null before the first use and after end().
std::unique_ptr<AudioEngineImpl> s_impl;
AudioEngine::Output s_output = AudioEngine::Output::DEVICE;
std::string s_deviceName;

// A value that isn't finite becomes `otherwise`, not a limit: an infinite pitch plays at 1, not 4.
// Without the test a NaN volume would come out as lo, which is silence.
float clamped(float v, float lo, float hi, float otherwise) {
    if (!std::isfinite(v)) return otherwise;
    return std::min(hi, std::max(lo, v));
}

} // namespace

bool AudioEngine::lazyInit() {
    // The output choice is read only here, so a setOutput() call made while the engine runs takes
    // effect after end() and the next start. The result is true even when no device could be
    // opened.
    if (!s_impl) s_impl.reset(new AudioEngineImpl(s_output, s_deviceName));
    return true;
}

void AudioEngine::end() {
    s_impl.reset();
}

void AudioEngine::update() {
    if (!s_impl) return;
    // The callbacks run after the engine's own work is done: they may play, stop or even end the engine.
    for (auto& callback : s_impl->update())
        callback();
}

void AudioEngine::setOutput(Output output, const std::string& deviceName) {
    s_output = output;
    s_deviceName = deviceName;
}

AudioEngine::Output AudioEngine::getOutput() {
    // This is the output asked for; an engine that fell back to silence doesn't change it.
    return s_output;
}

int AudioEngine::renderOffline(float* out, int frames) {
    return s_impl ? s_impl->renderOffline(out, frames) : 0;
}

int AudioEngine::getOutputSampleRate() {
    lazyInit();
    return s_impl->getOutputSampleRate();
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, const AudioProfile* profile) {
    return play2d(filePath, loop, volume, 1.0f, Vec3(), profile);
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, float pitch,
                        const Vec3& position, const AudioProfile* profile) {
    lazyInit();
    // Only position.x counts; y and z are ignored. A pitch of 0.1 is raised to 0.25 and a pan of 3
    // is lowered to 1.
    return s_impl->play2d(filePath, loop, clamped(volume, 0.0f, 1.0f, 1.0f),
                          clamped(pitch, 0.25f, 4.0f, 1.0f), clamped(position.x, -1.0f, 1.0f, 0.0f), profile);
}

void AudioEngine::setLoop(int audioID, bool loop) {
    if (s_impl) s_impl->setLoop(audioID, loop);
}

bool AudioEngine::isLoop(int audioID) {
    return s_impl && s_impl->isLoop(audioID);
}

void AudioEngine::setVolume(int audioID, float volume) {
    if (s_impl) s_impl->setVolume(audioID, clamped(volume, 0.0f, 1.0f, 1.0f));
}

float AudioEngine::getVolume(int audioID) {
    return s_impl ? s_impl->getVolume(audioID) : 0.0f;
}

void AudioEngine::pause(int audioID) {
    if (s_impl) s_impl->pause(audioID);
}

void AudioEngine::pauseAll() {
    if (s_impl) s_impl->pauseAll();
}

void AudioEngine::resume(int audioID) {
    if (s_impl) s_impl->resume(audioID);
}

void AudioEngine::resumeAll() {
    if (s_impl) s_impl->resumeAll();
}

void AudioEngine::stop(int audioID) {
    if (s_impl) s_impl->stop(audioID);
}

void AudioEngine::stopAll() {
    if (s_impl) s_impl->stopAll();
}

float AudioEngine::getCurrentTime(int audioID) {
    return s_impl ? s_impl->getCurrentTime(audioID) : 0.0f;
}

bool AudioEngine::setCurrentTime(int audioID, float sec) {
    return s_impl && s_impl->setCurrentTime(audioID, sec);
}

float AudioEngine::getDuration(int audioID) {
    return s_impl ? s_impl->getDuration(audioID) : TIME_UNKNOWN;
}

AudioEngine::AudioState AudioEngine::getState(int audioID) {
    return s_impl ? s_impl->getState(audioID) : AudioState::ERROR;
}

void AudioEngine::setFinishCallback(int audioID,
                                    const std::function<void(int, const std::string&)>& callback) {
    if (s_impl) s_impl->setFinishCallback(audioID, callback);
}

int AudioEngine::getMaxAudioInstance() {
    lazyInit();
    return s_impl->getMaxAudioInstance();
}

bool AudioEngine::setMaxAudioInstance(int maxInstances) {
    // The limit is kept in the engine object, so the engine has to exist to take it, and end()
    // discards it.
    lazyInit();
    return s_impl->setMaxAudioInstance(maxInstances);
}

int AudioEngine::getPlayingAudioCount() {
    return s_impl ? s_impl->getPlayingAudioCount() : 0;
}

void AudioEngine::preload(const std::string& filePath, std::function<void(bool)> callback) {
    lazyInit();
    s_impl->preload(filePath, std::move(callback));
}

void AudioEngine::uncache(const std::string& filePath) {
    if (s_impl) s_impl->uncache(filePath);
}

void AudioEngine::waitForPreloads() {
    if (s_impl) s_impl->waitForPreloads();
}

void AudioEngine::uncacheAll() {
    if (s_impl) s_impl->uncacheAll();
}

AudioProfile* AudioEngine::getProfile(int audioID) {
    // The profile belongs to the engine: the pointer must not be deleted, nor used after end().
    return s_impl ? s_impl->getProfile(audioID) : nullptr;
}

AudioProfile* AudioEngine::getProfile(const std::string& profileName) {
    return s_impl ? s_impl->getProfile(profileName) : nullptr;
}

AudioProfile* AudioEngine::getDefaultProfile() {
    lazyInit();
    return s_impl->getDefaultProfile();
}

AudioEngine::LoopInfo AudioEngine::getLoopInfo(int audioID) {
    if (!s_impl) return {0, 0, LOOP_NONE, LOOP_NONE};
    return s_impl->getLoopInfo(audioID);
}

AudioEngine::LoopInfo AudioEngine::getLoopInfo(const std::string& filePath) {
    // Starts the engine because the file may have to be loaded, whereas an instance id can't exist
    // without an engine.
    lazyInit();
    return s_impl->getLoopInfo(filePath);
}

} // namespace experimental
NS_CC_END
