// WAV (and the other formats libsndfile reads) from memory, read as floats and converted, so integer and
// float files alike come out at full scale. The loop region comes from the sampler ("smpl") chunk.
#pragma once

#include <sndfile.h>

#include <vector>

#include "audio/AudioDecoder.h"

NS_CC_BEGIN
namespace experimental {

class AudioDecoderWav : public AudioDecoder {
public:
    // A file whose header leaves the length open (a FLAC stream may) is decoded once to count its frames;
    // one longer than this is refused rather than decoded for ever.
    static constexpr int kMaxCountedSeconds = 600;

    explicit AudioDecoderWav(const Bytes& bytes) : _stream(bytes) {}
    ~AudioDecoderWav() override;

    size_t read(int16_t* out, size_t frames) override;
    bool seek(int64_t frame) override;

private:
    bool init(std::string* error) override;
    bool open(SF_INFO* info, std::string* error);
    bool countFrames(int64_t* frames, std::string* error);

    MemoryStream _stream;
    SNDFILE* _file = nullptr;
    std::vector<float> _scratch;
};

} // namespace experimental
NS_CC_END
