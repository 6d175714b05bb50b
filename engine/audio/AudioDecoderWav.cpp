/*
 * Decodes sound files held in memory through libsndfile, reading floats and converting them to
 * 16-bit frames. init opens the file, settles its length and format and picks up the loop region;
 * it has to succeed before read or seek is used. When the header gives no length, the file is
 * decoded once to count its frames and opened afresh, so open can run twice on the same stream.
 */
#include "audio/AudioDecoderWav.h"

#include <algorithm>
#include <cstdio>

NS_CC_BEGIN
namespace experimental {

bool AudioDecoderWav::open(SF_INFO* info, std::string* error) {
    SF_VIRTUAL_IO io;
    io.get_filelen = [](void* source) -> sf_count_t { return static_cast<MemoryStream*>(source)->size(); };
    // Unlike the usual fseek result, libsndfile wants the new position back, or -1 on failure.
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

    // On a second call the old handle is closed and the stream rewound. _file then takes the new
    // result, even null, so the destructor can't close the old handle twice.
    if (_file) sf_close(_file);
    _stream.seek(0, SEEK_SET);
    *info = SF_INFO{};
    _file = sf_open_virtual(&io, SFM_READ, info, &_stream);
    if (!_file) {
        *error = "not a readable sound file: " + std::string(sf_strerror(nullptr));
        return false;
    }
    return true;
}

bool AudioDecoderWav::countFrames(int64_t* frames, std::string* error) {
    // At 48000 Hz the limit is 600 * 48000 = 28,800,000 frames. It is tested after each block, so
    // a file of exactly that length still passes.
    const int64_t limit = static_cast<int64_t>(kMaxCountedSeconds) * _sampleRate;
    std::vector<float> chunk(4096 * static_cast<size_t>(_sourceChannels));
    int64_t counted = 0;
    sf_count_t got;
    while ((got = sf_readf_float(_file, chunk.data(), 4096)) > 0) {
        counted += got;
        if (counted > limit) {
            *error = "the sound gives no length and is longer than " + std::to_string(kMaxCountedSeconds) +
                     " seconds";
            return false;
        }
    }
    *frames = counted;
    return true;
}

bool AudioDecoderWav::init(std::string* error) {
    SF_INFO info{};
    if (!open(&info, error)) return false;
    if (info.frames == SF_COUNT_MAX || info.frames < 0) {
        // The length is open: count it, then start again from the first frame.
        int64_t counted = 0;
        // The length of 1 only stands in until the count is known. The format check has to come
        // first, since countFrames sizes its buffer and limit from _sourceChannels and
        // _sampleRate.
        if (!checkFormat(info.channels, info.samplerate, 1, error) || !countFrames(&counted, error) ||
            !open(&info, error))
            return false;
        info.frames = counted;
    }
    if (!checkFormat(info.channels, info.samplerate, info.frames, error)) return false;

    // Only the first loop of the instrument is used.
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
    // The scratch buffer holds frames with the file's own channel count, while out advances by
    // _channels per frame.
    _scratch.resize(chunk * _sourceChannels);
    size_t done = 0;
    while (done < frames) {
        // A request for 10000 frames is read as 4096, 4096 and 1808; a short block ends the loop
        // early.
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
