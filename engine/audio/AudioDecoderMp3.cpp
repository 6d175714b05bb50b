/*
 * Decodes MP3 data held in memory through mpg123, which pulls the bytes through two callbacks over
 * a memory stream. init() opens the stream, fixes one 16-bit output format and scans for the
 * length. read() and seek() then work in whole frames and depend on that fixed format.
 */
#include "audio/AudioDecoderMp3.h"

#include <cstdio>
#include <mutex>

NS_CC_BEGIN
namespace experimental {

bool AudioDecoderMp3::init(std::string* error) {
    static std::once_flag initialised;
    // Decoders can be created on several threads, so the library is set up exactly once.
    std::call_once(initialised, [] { mpg123_init(); });

    int rc = MPG123_OK;
    _handle = mpg123_new(nullptr, &rc);
    if (!_handle) {
        *error = "mpg123 can't start: " + std::string(mpg123_plain_strerror(rc));
        return false;
    }
    mpg123_param(_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // 16-bit output at whatever rate and channel count the stream has
    mpg123_format_none(_handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    // The lambdas capture nothing, so they convert to the plain function pointers mpg123 takes;
    // the stream arrives as the handle given on opening.
    auto readFn = [](void* source, void* to, size_t size) -> ssize_t {
        return static_cast<ssize_t>(static_cast<MemoryStream*>(source)->read(to, size));
    };
    auto seekFn = [](void* source, off_t offset, int whence) -> off_t {
        auto* stream = static_cast<MemoryStream*>(source);
        return stream->seek(offset, whence) ? static_cast<off_t>(stream->tell()) : -1;
    };
    if (mpg123_replace_reader_handle(_handle, readFn, seekFn, nullptr) != MPG123_OK ||
        mpg123_open_handle(_handle, &_stream) != MPG123_OK) {
        *error = "not a readable MP3 stream: " + std::string(mpg123_strerror(_handle));
        return false;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(_handle, &rate, &channels, &encoding) != MPG123_OK) {
        *error = "not a readable MP3 stream: " + std::string(mpg123_strerror(_handle));
        return false;
    }
    // keep that format for the whole stream
    mpg123_format_none(_handle);
    // read() computes its frame size once from the channel count, so a change of format within the
    // stream must not alter the output.
    mpg123_format(_handle, rate, channels, MPG123_ENC_SIGNED_16);
    // a full scan gives the exact length and a frame index for exact seeks
    if (mpg123_scan(_handle) != MPG123_OK) {
        *error = "the MP3 stream can't be scanned: " + std::string(mpg123_strerror(_handle));
        return false;
    }
    off_t length = mpg123_length(_handle);
    // A negative length, which mpg123 returns on failure, is refused by checkFormat() like an
    // empty sound.
    return checkFormat(channels, rate, length, error);
}

AudioDecoderMp3::~AudioDecoderMp3() {
    // Also cleans up after an init() that failed once the handle existed.
    if (_handle) {
        mpg123_close(_handle);
        mpg123_delete(_handle);
    }
}

size_t AudioDecoderMp3::read(int16_t* out, size_t frames) {
    const size_t frameBytes = sizeof(int16_t) * _channels;
    unsigned char* to = reinterpret_cast<unsigned char*>(out);
    size_t done = 0;
    int stalls = 0;
    while (done < frames) {
        size_t got = 0;
        int rc = mpg123_read(_handle, to + done * frameBytes, (frames - done) * frameBytes, &got);
        // Bytes are counted before the result code is examined, because the last data can arrive
        // together with an end code. In stereo a frame has 4 bytes, so 4096 bytes add 1024 frames.
        done += got / frameBytes;
        // A format notice is not an end, so reading goes on after it.
        if (rc == MPG123_DONE || (rc != MPG123_OK && rc != MPG123_NEW_FORMAT)) break;
        // The count covers the whole call and isn't reset by progress; the 65th empty read ends
        // it.
        if (got == 0 && ++stalls > 64) break; // no progress: treat as the end
    }
    return done;
}

bool AudioDecoderMp3::seek(int64_t frame) {
    if (frame < 0 || frame > _frameCount) return false;
    // mpg123 counts this offset in frames of output, not bytes, so the frame number passes
    // unchanged.
    return mpg123_seek(_handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

} // namespace experimental
NS_CC_END
