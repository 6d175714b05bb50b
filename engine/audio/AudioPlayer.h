// One playing sound on an OpenAL source. Every sound is streamed through a short queue of buffers, whether
// its samples come from the cache or from a decoder, so a sound with a loop region plays its intro once and
// then repeats the region without a gap: the reader jumps back at the region's end while filling a buffer,
// and the source itself never stops. Samples are queued as stereo with the pan applied as channel gains.
// All calls are made under the engine's lock with its context current.
#pragma once

#include <AL/al.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioCache.h"

NS_CC_BEGIN
namespace experimental {

class AudioPlayer {
public:
    static constexpr int kQueueBuffers = 4;
    static constexpr size_t kBufferFrames = 8192;

    AudioPlayer(std::string file, AudioCache::SourcePtr source, std::unique_ptr<AudioDecoder> decoder);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Starts playing on a new OpenAL source; false when OpenAL has no source to give. Without `useOpenAL`
    // the player only keeps time: it plays nothing and a sound that doesn't loop ends at once.
    bool start(bool useOpenAL, bool directChannels, bool loop, float volume, float pitch, float pan);
    // Queues more samples as buffers are played, restarts a source that ran dry, and notes the end.
    void refill();
    bool isFinished() const { return _finished; }

    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    void setVolume(float volume);
    float getVolume() const { return _volume; }
    void setLoop(bool loop);
    bool isLoop() const { return _loop; }
    // Position in the file, in seconds.
    float getCurrentTime() const;
    bool setCurrentTime(float seconds);

    const std::string& getFile() const { return _file; }
    const AudioCache::SourcePtr& getSource() const { return _source; }

    std::function<void(int, const std::string&)> finishCallback;
    std::string profileName;

private:
    struct Segment {
        int64_t first; // frame of the file
        int64_t frames;
    };
    struct Queued {
        ALuint buffer;
        std::vector<Segment> segments;
        int64_t frames;
    };
    // Fills and queues the free buffers while the reader has samples.
    void queueFree();
    // Reads up to one buffer's worth of frames into _mix, following the loop; fills `segments`.
    int64_t fillMix(std::vector<Segment>& segments);
    void appendMix(const int16_t* samples, size_t frames);
    void unqueueAll();
    // Drops the queue and plays on from a frame of the file.
    bool seekFrame(int64_t frame);
    // The frame of the file being played.
    int64_t currentFrame() const;

    std::string _file;
    AudioCache::SourcePtr _source;
    std::unique_ptr<AudioDecoder> _decoder;

    ALuint _alSource = 0;
    std::vector<ALuint> _freeBuffers;
    std::deque<Queued> _queue;
    std::vector<int16_t> _read; // decoder output
    std::vector<int16_t> _mix;  // stereo, gains applied

    int64_t _readPosition = 0; // next frame the decoder gives
    int64_t _playedUpTo = 0;   // end of the last buffer played
    bool _readEnded = false;
    bool _loop = false;
    bool _paused = false;
    bool _finished = false;
    float _volume = 1.0f;
    float _leftGain = 1.0f;
    float _rightGain = 1.0f;
};

} // namespace experimental
NS_CC_END
