/*
 * Streams one sound from its decoder through a small rotating set of OpenAL buffers. Frames are
 * read, widened to 16-bit stereo with the pan applied, uploaded and queued; each refill takes back
 * the played buffers and sends them round again. Each queued buffer carries the file ranges it
 * holds, so a playback offset can be turned back into a file position even across loop jumps.
 * After a start, refill has to be called regularly, since the end of a streamed sound is noticed
 * there.
 */
#include "audio/AudioPlayer.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>

NS_CC_BEGIN
namespace experimental {

namespace {

// Jumps back to the loop start allowed while filling one buffer. Only a degenerate loop of a few frames
// gets near it; it bounds the seeks such a loop costs per buffer.
const int kMaxWrapsPerBuffer = 16;

// With a pan between -1 and 1 the gains stay within 0 to 1, so the rounded product fits in 16
// bits.
int16_t scaled(int16_t sample, float gain) {
    return gain == 1.0f ? sample : static_cast<int16_t>(std::lrint(sample * gain));
}

} // namespace

AudioPlayer::AudioPlayer(std::string file, AudioCache::SourcePtr source,
                         std::unique_ptr<AudioDecoder> decoder)
    : _file(std::move(file)), _source(std::move(source)), _decoder(std::move(decoder)) {}

// OpenAL refuses to delete a buffer still attached to a source, so the source is stopped, emptied
// and deleted first.
AudioPlayer::~AudioPlayer() {
    if (!_alSource) return;
    alSourceStop(_alSource);
    alSourcei(_alSource, AL_BUFFER, 0);
    alDeleteSources(1, &_alSource);
    for (const Queued& q : _queue)
        _freeBuffers.push_back(q.buffer);
    if (!_freeBuffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(_freeBuffers.size()), _freeBuffers.data());
}

bool AudioPlayer::start(bool useOpenAL, bool directChannels, bool loop, float volume, float pitch,
                        float pan) {
    _loop = loop;
    _volume = volume;
    // balance: the far side is turned down, the near side keeps its level
    _leftGain = pan > 0 ? 1.0f - pan : 1.0f;
    // A pan of 0.25 gives gains of 0.75 and 1; a pan of -0.5 gives 1 and 0.5.
    _rightGain = pan < 0 ? 1.0f + pan : 1.0f;
    if (!useOpenAL) {
        _finished = !loop;
        return true;
    }
    // Clears an error left by earlier calls, so the next check speaks for alGenSources alone.
    alGetError();
    alGenSources(1, &_alSource);
    if (alGetError() != AL_NO_ERROR) {
        _alSource = 0;
        return false;
    }
    ALuint buffers[kQueueBuffers];
    alGenBuffers(kQueueBuffers, buffers);
    if (alGetError() != AL_NO_ERROR) return false;
    _freeBuffers.assign(buffers, buffers + kQueueBuffers);

    // A plain stereo voice: no distance, no positioning of the two channels.
    alSourcei(_alSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(_alSource, AL_POSITION, 0, 0, 0);
    alSourcef(_alSource, AL_ROLLOFF_FACTOR, 0);
    if (directChannels) alSourcei(_alSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcei(_alSource, AL_LOOPING, AL_FALSE);
    alSourcef(_alSource, AL_PITCH, pitch);
    alSourcef(_alSource, AL_GAIN, volume);

    queueFree();
    if (_queue.empty()) return false;
    alSourcePlay(_alSource);
    return alGetError() == AL_NO_ERROR;
}

void AudioPlayer::appendMix(const int16_t* samples, size_t frames) {
    size_t at = _mix.size();
    _mix.resize(at + frames * 2);
    int16_t* out = _mix.data() + at;
    if (_decoder->getChannels() == 2) {
        for (size_t i = 0; i < frames; ++i) {
            out[2 * i] = scaled(samples[2 * i], _leftGain);
            out[2 * i + 1] = scaled(samples[2 * i + 1], _rightGain);
        }
    } else {
        for (size_t i = 0; i < frames; ++i) {
            out[2 * i] = scaled(samples[i], _leftGain);
            out[2 * i + 1] = scaled(samples[i], _rightGain);
        }
    }
}

// With a loop region from frame 1000 to 5000 and reading from 0, the first pass takes 5000 frames
// and seeks to 1000, and the second takes the remaining 3192 of 8192. The segments are then {0,
// 5000} and {1000, 3192}. The result is 0 once nothing is left to read.
int64_t AudioPlayer::fillMix(std::vector<Segment>& segments) {
    _mix.clear();
    segments.clear();
    const AudioLoopRegion& region = _source->loop;
    const int channels = _decoder->getChannels();
    int64_t filled = 0;
    int wraps = 0;
    bool progressSinceWrap = true;
    while (filled < static_cast<int64_t>(kBufferFrames) && !_readEnded) {
        int64_t want = static_cast<int64_t>(kBufferFrames) - filled;
        // A position at or past the region's end, as after a seek, isn't held to the region:
        // reading runs to the end of the file and wraps to the region start from there.
        bool inRegion = _loop && region.isValid() && _readPosition < region.end();
        if (inRegion) want = std::min(want, region.end() - _readPosition);
        _read.resize(static_cast<size_t>(want) * channels);
        int64_t got = static_cast<int64_t>(_decoder->read(_read.data(), static_cast<size_t>(want)));
        if (got > 0) {
            appendMix(_read.data(), static_cast<size_t>(got));
            if (!segments.empty() && segments.back().first + segments.back().frames == _readPosition)
                segments.back().frames += got;
            else
                segments.push_back({_readPosition, got});
            _readPosition += got;
            filled += got;
            progressSinceWrap = true;
        }
        bool atRegionEnd = inRegion && _readPosition >= region.end();
        bool atFileEnd = got < want;
        if (!atRegionEnd && !atFileEnd) continue;
        if (!_loop || !progressSinceWrap) { // the end, or a loop that gives no samples
            _readEnded = true;
            break;
        }
        progressSinceWrap = false;
        int64_t target = region.isValid() ? region.start : 0;
        if (!_decoder->seek(target)) {
            _readEnded = true;
            break;
        }
        _readPosition = target;
        // A 10-frame loop read from its start leaves here with 160 frames. _readEnded stays false,
        // so the next buffer carries on from the loop start.
        if (++wraps >= kMaxWrapsPerBuffer) break;
    }
    return filled;
}

void AudioPlayer::queueFree() {
    while (!_freeBuffers.empty() && !_readEnded) {
        Queued q;
        q.frames = fillMix(q.segments);
        // Checked before a buffer leaves the free list, so an empty read loses none.
        if (q.frames == 0) break;
        q.buffer = _freeBuffers.back();
        _freeBuffers.pop_back();
        // A frame is 4 bytes, two 16-bit samples, so a full buffer is 32768 bytes. OpenAL copies
        // them, which lets _mix be reused for the next buffer.
        alBufferData(q.buffer, AL_FORMAT_STEREO16, _mix.data(), static_cast<ALsizei>(q.frames * 4),
                     _source->sampleRate);
        alSourceQueueBuffers(_alSource, 1, &q.buffer);
        _queue.push_back(std::move(q));
    }
}

void AudioPlayer::refill() {
    if (_finished || !_alSource) return;
    ALint processed = 0;
    alGetSourcei(_alSource, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !_queue.empty(); --processed) {
        Queued& q = _queue.front();
        alSourceUnqueueBuffers(_alSource, 1, &q.buffer);
        if (!q.segments.empty()) _playedUpTo = q.segments.back().first + q.segments.back().frames;
        _freeBuffers.push_back(q.buffer);
        _queue.pop_front();
    }
    queueFree();
    ALint state = AL_STOPPED;
    // Asked after the queue is topped up, so that an empty queue here means the reader has no more
    // to give. A source that ran dry before a pause stays stopped, and the _paused check keeps it
    // from being restarted.
    alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && !_paused) {
        if (_queue.empty())
            _finished = true;
        else
            alSourcePlay(_alSource); // ran dry before the refill came: carry on
    }
}

void AudioPlayer::unqueueAll() {
    // OpenAL rejects a change of AL_BUFFER on a playing or paused source, hence the stop; 0 then
    // detaches the whole queue at once.
    alSourceStop(_alSource);
    alSourcei(_alSource, AL_BUFFER, 0);
    for (const Queued& q : _queue)
        _freeBuffers.push_back(q.buffer);
    _queue.clear();
}

void AudioPlayer::pause() {
    if (_paused || _finished) return;
    _paused = true;
    if (_alSource) alSourcePause(_alSource);
}

void AudioPlayer::resume() {
    if (!_paused) return;
    _paused = false;
    // Goes on from the paused spot, or from the first new buffer if a seek rewound the source
    // meanwhile.
    if (_alSource) alSourcePlay(_alSource);
}

void AudioPlayer::setVolume(float volume) {
    _volume = volume;
    if (_alSource) alSourcef(_alSource, AL_GAIN, volume);
}

void AudioPlayer::setLoop(bool loop) {
    if (_loop == loop) return;
    _loop = loop;
    if (!_alSource) {
        _finished = !loop;
        return;
    }
    if (_finished) return;
    if (loop) {
        _readEnded = false; // the reader goes on past the end it had reached
        return;
    }
    // Repeats already queued must not play: queue again from the current position.
    bool jumpQueued = false;
    // With {0, 5000} followed by {1000, 3192}, frame 5000 is expected and 1000 found, so a jump is
    // queued.
    int64_t expected = -1;
    for (const Queued& q : _queue)
        for (const Segment& seg : q.segments) {
            if (expected >= 0 && seg.first != expected) jumpQueued = true;
            expected = seg.first + seg.frames;
        }
    if (jumpQueued) seekFrame(currentFrame());
}

int64_t AudioPlayer::currentFrame() const {
    ALint state = AL_STOPPED;
    alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
    if (_queue.empty() || state == AL_STOPPED) {
        if (_queue.empty() || _queue.back().segments.empty()) return _playedUpTo;
        const Segment& last = _queue.back().segments.back();
        return last.first + last.frames;
    }
    ALint offset = 0;
    alGetSourcei(_alSource, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the front of the queue, including played buffers not yet taken back.
    // With segments {0, 5000} and {1000, 3192}, offset 6000 passes the first, leaves 1000 and
    // gives file frame 2000.
    int64_t left = offset;
    for (const Queued& q : _queue) {
        if (left >= q.frames) {
            left -= q.frames;
            continue;
        }
        for (const Segment& seg : q.segments) {
            if (left < seg.frames) return seg.first + left;
            left -= seg.frames;
        }
    }
    return _playedUpTo;
}

float AudioPlayer::getCurrentTime() const {
    if (!_alSource || _source->sampleRate <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(currentFrame()) / _source->sampleRate);
}

bool AudioPlayer::setCurrentTime(float seconds) {
    // The negated comparison refuses NaN as well as negative times.
    if (!_alSource || _finished || !(seconds >= 0.0f)) return false;
    // checked before the conversion: a position past the file (or infinite) has no frame number
    double at = std::round(static_cast<double>(seconds) * _source->sampleRate);
    if (!(at < static_cast<double>(_source->frameCount))) return false;
    return seekFrame(static_cast<int64_t>(at));
}

bool AudioPlayer::seekFrame(int64_t frame) {
    unqueueAll();
    _readEnded = false;
    if (!_decoder->seek(frame)) {
        _readEnded = true; // nothing queued: the sound ends at the next refill
        return false;
    }
    // Both are set before filling: fillMix labels its segments from _readPosition, and
    // currentFrame answers with _playedUpTo if nothing gets queued.
    _readPosition = frame;
    _playedUpTo = frame;
    queueFree();
    // A paused source is left at its start so that none of the new buffers count as played.
    if (_paused)
        alSourceRewind(_alSource);
    else
        alSourcePlay(_alSource);
    return true;
}

} // namespace experimental
NS_CC_END
