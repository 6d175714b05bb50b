// MP3 through mpg123, reading from memory. MP3 files declare no loop region.
#pragma once

#include <mpg123.h>

#include "audio/AudioDecoder.h"

NS_CC_BEGIN
namespace experimental {

class AudioDecoderMp3 : public AudioDecoder {
public:
    explicit AudioDecoderMp3(const Bytes& bytes) : _stream(bytes) {}
    ~AudioDecoderMp3() override;

    size_t read(int16_t* out, size_t frames) override;
    bool seek(int64_t frame) override;

private:
    bool init(std::string* error) override;

    MemoryStream _stream;
    mpg123_handle* _handle = nullptr;
};

} // namespace experimental
NS_CC_END
