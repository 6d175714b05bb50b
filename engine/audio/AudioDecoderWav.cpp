#include "audio/AudioDecoderWav.h"

#include <algorithm>
#include <cstdio>

NS_CC_BEGIN
namespace experimental {

bool AudioDecoderWav::init(std::string* error) {
    SF_VIRTUAL_IO io;
    io.get_filelen = [](void* source) -> sf_count_t { return static_cast<MemoryStream*>(source)->size(); };
    io.seek = [](sf_count_t offset, int whence, void* source) -> sf_count_t {
        auto* stream = static_cast<MemoryStream*>(source);
        return stream->seek(offset, whence) ? stream->tell() : -1;
    };
    io.read = [](void* to, sf_count_t count, void* source) -> sf_count_t {
        if (count <= 0) return 0;
        return static_cast<sf_count_t>(
            static_cast<MemoryStream*>(source)->read(to, static_cast<size_t>(count)));
    };
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* source) -> sf_count_t { return static_cast<MemoryStream*>(source)->tell(); };

    SF_INFO info{};
    _file = sf_open_virtual(&io, SFM_READ, &info, &_stream);
    if (!_file) {
        *error = "not a readable sound file: " + std::string(sf_strerror(nullptr));
        return false;
    }
    if (!checkFormat(info.channels, info.samplerate, info.frames, error)) return false;

    SF_INSTRUMENT instrument{};
    if (sf_command(_file, SFC_GET_INSTRUMENT, &instrument, sizeof(instrument)) == SF_TRUE &&
        instrument.loop_count > 0) {
        // libsndfile reports the end one past the last looped frame
        _loop = checkedLoop(instrument.loops[0].start, instrument.loops[0].end, _frameCount);
    }
    return true;
}

AudioDecoderWav::~AudioDecoderWav() {
    if (_file) sf_close(_file);
}

size_t AudioDecoderWav::read(int16_t* out, size_t frames) {
    const size_t chunk = 4096;
    _scratch.resize(chunk * _sourceChannels);
    size_t done = 0;
    while (done < frames) {
        size_t want = std::min(chunk, frames - done);
        sf_count_t got = sf_readf_float(_file, _scratch.data(), static_cast<sf_count_t>(want));
        if (got <= 0) break;
        storeFrames(_scratch.data(), static_cast<size_t>(got), out + done * _channels);
        done += static_cast<size_t>(got);
        if (static_cast<size_t>(got) < want) break;
    }
    return done;
}

bool AudioDecoderWav::seek(int64_t frame) {
    if (frame < 0 || frame > _frameCount) return false;
    return sf_seek(_file, frame, SEEK_SET) == frame;
}

} // namespace experimental
NS_CC_END
