/*
 * Decodes Ogg Vorbis data held in memory to interleaved 16-bit frames through vorbisfile. init has
 * to succeed before read or seek is used: it ties the memory stream to the library with callbacks,
 * insists on one channel count and sample rate across chained links, and takes the loop region
 * from the tags. read and seek then share the position of the one open file, so a read continues
 * where the last read or seek left off.
 */
#include "audio/AudioDecoderOgg.h"

#include <algorithm>
#include <cstdio>

NS_CC_BEGIN
namespace experimental {

namespace {

// Vorbis comments are "NAME=value".
std::vector<std::pair<std::string, std::string>> commentTags(vorbis_comment* vc) {
    std::vector<std::pair<std::string, std::string>> tags;
    if (!vc) return tags;
    for (int i = 0; i < vc->comments; ++i) {
        // The stored length bounds the text, so no terminating zero is relied on.
        if (!vc->user_comments[i] || vc->comment_lengths[i] <= 0) continue;
        std::string text(vc->user_comments[i], static_cast<size_t>(vc->comment_lengths[i]));
        size_t eq = text.find('=');
        if (eq == std::string::npos) continue;
        // Only the first '=' splits, so "A=b=c" gives "A" and "b=c"; repeated names stay as
        // separate entries.
        tags.emplace_back(text.substr(0, eq), text.substr(eq + 1));
    }
    return tags;
}

} // namespace

bool AudioDecoderOgg::init(std::string* error) {
    ov_callbacks io;
    // Answers in whole items, as fread does: with size 4 and 22 bytes read the result is 5.
    io.read_func = [](void* to, size_t size, size_t count, void* source) -> size_t {
        if (size == 0) return 0;
        return static_cast<MemoryStream*>(source)->read(to, size * count) / size;
    };
    io.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
        return static_cast<MemoryStream*>(source)->seek(offset, whence) ? 0 : -1;
    };
    io.close_func = nullptr;
    io.tell_func = [](void* source) -> long {
        return static_cast<long>(static_cast<MemoryStream*>(source)->tell());
    };
    int rc = ov_open_callbacks(&_stream, &_file, nullptr, 0, io);
    if (rc != 0) {
        *error = "not a readable Ogg Vorbis stream (" + std::to_string(rc) + ")";
        return false;
    }
    // From here on the destructor has to call ov_clear; after a failed open it must not.
    _opened = true;
    vorbis_info* info = ov_info(&_file, -1);
    if (!info) {
        *error = "the Ogg Vorbis stream has no header";
        return false;
    }
    // Chained streams whose links change the format can't be queued as one sound.
    for (int link = 1; link < ov_streams(&_file); ++link) {
        vorbis_info* other = ov_info(&_file, link);
        if (!other || other->channels != info->channels || other->rate != info->rate) {
            *error = "the Ogg links change channels or sample rate";
            return false;
        }
    }
    ogg_int64_t total = ov_pcm_total(&_file, -1);
    if (!checkFormat(info->channels, info->rate, total, error)) return false;
    // Comes after checkFormat because it needs _frameCount. Only the first link's comments are
    // looked at.
    _loop = loopFromTags(commentTags(ov_comment(&_file, 0)), _frameCount);
    return true;
}

AudioDecoderOgg::~AudioDecoderOgg() {
    if (_opened) ov_clear(&_file);
}

size_t AudioDecoderOgg::read(int16_t* out, size_t frames) {
    size_t done = 0;
    int holes = 0;
    while (done < frames) {
        float** planes = nullptr;
        int link = 0;
        size_t want = std::min<size_t>(frames - done, 4096);
        long got = ov_read_float(&_file, &planes, static_cast<int>(want), &link);
        // One call skips up to 15 holes; the sixteenth falls through to the next test, where the
        // negative OV_HOLE ends the read.
        if (got == OV_HOLE && ++holes < 16) continue; // a gap in the data: skip it
        if (got <= 0) break;                          // end, or a fault that ends the stream
        size_t n = std::min(static_cast<size_t>(got), want);
        storePlanarFrames(planes, 0, n, out + done * _channels);
        done += n;
    }
    return done;
}

bool AudioDecoderOgg::seek(int64_t frame) {
    // A frame equal to _frameCount is accepted: it is the position just past the last frame.
    if (frame < 0 || frame > _frameCount) return false;
    return ov_pcm_seek(&_file, frame) == 0;
}

} // namespace experimental
NS_CC_END
