// The sound engine: plays sound files (Ogg Vorbis, MP3, WAV) as numbered instances on OpenAL.
//
// Everything here is called on the main thread. Files are read through FileUtils; short sounds are decoded
// whole and cached, long ones are streamed. Call AudioEngine::update() once per frame: it ends finished
// instances and runs the finish and preload callbacks, so no callback ever comes from another thread.
// When no sound device can be opened the engine carries on silently with the same behaviour (sounds keep
// time, end and call back) and nothing is heard.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/Macros.h"
#include "math/Vec3.h"

NS_CC_BEGIN

namespace experimental {

// Limits shared by the instances played with the same profile name.
class AudioProfile {
public:
    std::string name;
    unsigned int maxInstances = 0; // instances playing at once; 0 = no limit
    double minDelay = 0.0;         // seconds between two plays
};

class AudioEngine {
public:
    enum class AudioState { ERROR = -1, INITIALIZING, PLAYING, PAUSED };

    // Where the mix goes; chosen before the engine starts (or after end()).
    enum class Output {
        DEVICE,  // the sound device (a named one, or the default); silent when it can't be opened
        SILENT,  // no device: time runs as if playing
        OFFLINE, // rendered on request with renderOffline(), e.g. to measure or record the mix
    };

    // {frame count, sample rate, loop start, loop length}, counts in frames; LOOP_NONE in the last two
    // when the file declares no loop region, and everything zero or LOOP_NONE when it can't be read.
    using LoopInfo = std::array<uint32_t, 4>;

    static constexpr int INVALID_AUDIO_ID = -1;
    static constexpr float TIME_UNKNOWN = -1.0f;
    static constexpr uint32_t LOOP_NONE = 0xFFFFFFFFu;

    // Starts the engine (opens the output); repeated calls do nothing. Called by every play.
    static bool lazyInit();
    // Stops every sound, drops the cache and closes the output.
    static void end();
    // The per-frame step: call once per frame on the main thread.
    static void update();

    static void setOutput(Output output, const std::string& deviceName = "");
    static Output getOutput();
    // OFFLINE output only: mixes the next `frames` frames into out (interleaved left/right floats).
    // Returns the frames rendered (0 when the output is not OFFLINE).
    static int renderOffline(float* out, int frames);
    static int getOutputSampleRate();

    // Plays a file; returns its instance id, or INVALID_AUDIO_ID when it can't be played (unreadable file,
    // too many instances, profile limits). volume 0..1, pitch 0.25..4 (playback speed), position.x is the
    // pan -1 (left) .. 1 (right).
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr);
    static int play2d(const std::string& filePath, bool loop, float volume, float pitch, const Vec3& position,
                      const AudioProfile* profile = nullptr);

    static void setLoop(int audioID, bool loop);
    static bool isLoop(int audioID);
    static void setVolume(int audioID, float volume);
    static float getVolume(int audioID);
    static void pause(int audioID);
    static void pauseAll();
    static void resume(int audioID);
    static void resumeAll();
    // Ends an instance at once; its finish callback is not called. Unknown ids are ignored.
    static void stop(int audioID);
    static void stopAll();
    // Position in the file in seconds (a looping sound wraps back); 0 for unknown ids.
    static float getCurrentTime(int audioID);
    static bool setCurrentTime(int audioID, float sec);
    // Length of the file in seconds, TIME_UNKNOWN for unknown ids.
    static float getDuration(int audioID);
    static AudioState getState(int audioID);
    // Called on the main thread, by the update after the sound has played to its end (never for stop()).
    static void setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback);

    static int getMaxAudioInstance();
    static bool setMaxAudioInstance(int maxInstances);
    static int getPlayingAudioCount();

    // Loads a file into the cache in the background; `callback` gets the outcome in a later update().
    static void preload(const std::string& filePath) { preload(filePath, nullptr); }
    static void preload(const std::string& filePath, std::function<void(bool isSuccess)> callback);
    // Stops the instances of a file and drops it from the cache.
    static void uncache(const std::string& filePath);
    static void uncacheAll();
    // Blocks until every preload asked for so far has been read (their callbacks run in a later update()).
    static void waitForPreloads();

    static AudioProfile* getProfile(int audioID);
    static AudioProfile* getProfile(const std::string& profileName);
    static AudioProfile* getDefaultProfile();

    // The loop region an instance's file declares (Ogg comments LOOPSTART and LOOPLENGTH or LOOPEND,
    // the WAV sampler chunk), by instance id or by file; the file is loaded when it isn't cached.
    static LoopInfo getLoopInfo(int audioID);
    static LoopInfo getLoopInfo(const std::string& filePath);
};

} // namespace experimental
NS_CC_END
