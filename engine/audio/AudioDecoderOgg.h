// Ogg Vorbis through vorbisfile, reading from memory. The loop region comes from the Vorbis comments
// LOOPSTART with LOOPLENGTH or LOOPEND.
#pragma once

#include <vorbis/vorbisfile.h>

#include "audio/AudioDecoder.h"

NS_CC_BEGIN
namespace experimental {

class AudioDecoderOgg : public AudioDecoder {
public:
    explicit AudioDecoderOgg(const Bytes& bytes) : _stream(bytes) {}
    ~AudioDecoderOgg() override;

    size_t read(int16_t* out, size_t frames) override;
    bool seek(int64_t frame) override;

private:
    bool init(std::string* error) override;

    MemoryStream _stream;
    OggVorbis_File _file{};
    bool _opened = false;
};

} // namespace experimental
NS_CC_END
