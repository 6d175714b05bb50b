// Sound file decoding: a decoder turns the bytes of a sound file (Ogg Vorbis, MP3, WAV and the other formats
// libsndfile reads) into 16-bit PCM frames, mono or stereo, and reports the loop region the file declares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Macros.h"

NS_CC_BEGIN
namespace experimental {

// A loop region in frames: the intro plays once, then [start, start + length) repeats.
struct AudioLoopRegion {
    int64_t start = -1;
    int64_t length = -1;

    bool isValid() const { return start >= 0 && length > 0; }
    int64_t end() const { return start + length; }
    bool operator==(const AudioLoopRegion& o) const { return start == o.start && length == o.length; }
};

class AudioDecoder {
public:
    using Bytes = std::shared_ptr<const std::vector<unsigned char>>;

    // Opens the decoder that the bytes' signature (or, failing that, the file name's extension) calls for.
    // Returns null and sets *error when the data is not a sound file it can decode.
    static std::unique_ptr<AudioDecoder> open(const Bytes& bytes, const std::string& fileName,
                                              std::string* error);

    // The loop region named by tags such as LOOPSTART, LOOPLENGTH and LOOPEND (names in any case, values in
    // frames), checked against the frame count: invalid when the tags are absent, malformed or outside the
    // sound. LOOPSTART alone loops to the end of the sound; an end beyond the sound is cut to it.
    static AudioLoopRegion loopFromTags(const std::vector<std::pair<std::string, std::string>>& tags,
                                        int64_t frameCount);
    // The same check for a region given as numbers.
    static AudioLoopRegion checkedLoop(int64_t start, int64_t end, int64_t frameCount);

    virtual ~AudioDecoder() = default;

    int getChannels() const { return _channels; }     // 1 or 2; sounds with more channels are mixed to 1
    int getSampleRate() const { return _sampleRate; } // frames per second
    int64_t getFrameCount() const { return _frameCount; }
    const AudioLoopRegion& getLoopRegion() const { return _loop; }

    // Reads up to `frames` frames of interleaved samples into out (getChannels() samples per frame).
    // Returns fewer only at the end of the sound or on a decoding fault.
    virtual size_t read(int16_t* out, size_t frames) = 0;
    // Moves to a frame; false when the decoder can't.
    virtual bool seek(int64_t frame) = 0;

    // Float sample (nominal range -1..1) to 16 bits, clipped.
    static int16_t toPcm16(float v);

protected:
    // A read position over the file's bytes, for the libraries' read callbacks.
    class MemoryStream {
    public:
        explicit MemoryStream(Bytes bytes) : _bytes(std::move(bytes)) {}
        size_t read(void* to, size_t size);
        // whence as for fseek; false when the position would leave [0, size]
        bool seek(int64_t offset, int whence);
        int64_t tell() const { return static_cast<int64_t>(_position); }
        int64_t size() const { return static_cast<int64_t>(_bytes->size()); }

    private:
        Bytes _bytes;
        size_t _position = 0;
    };

    AudioDecoder() = default;
    // Reads the stream's header; false (with *error) when it can't be played.
    virtual bool init(std::string* error) = 0;
    // Converts float frames of _sourceChannels channels to the output layout (mixing down to mono when
    // there are more than two). Interleaved input, or one plane per channel starting at `first`.
    void storeFrames(const float* interleaved, size_t frames, int16_t* out) const;
    void storePlanarFrames(float* const* planes, size_t first, size_t frames, int16_t* out) const;
    // Checks the stream parameters a subclass found; false (with *error) when they can't be played.
    bool checkFormat(int sourceChannels, long sampleRate, int64_t frameCount, std::string* error);

    int _sourceChannels = 0;
    int _channels = 0;
    int _sampleRate = 0;
    int64_t _frameCount = 0;
    AudioLoopRegion _loop;
};

// Reads decoded PCM that is already in memory.
class AudioDecoderPcm : public AudioDecoder {
public:
    using Samples = std::shared_ptr<const std::vector<int16_t>>;
    AudioDecoderPcm(Samples samples, int channels, int sampleRate, const AudioLoopRegion& loop);
    size_t read(int16_t* out, size_t frames) override;
    bool seek(int64_t frame) override;

private:
    bool init(std::string*) override { return true; }

    Samples _samples;
    int64_t _position = 0;
};

} // namespace experimental
NS_CC_END
