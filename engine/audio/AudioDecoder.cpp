/*
 * Picks a decoder for a sound file by its leading bytes, or by its extension when they tell
 * nothing, and holds what the decoders share. open() creates the decoder and runs its init(),
 * which can use checkFormat() to set the channel counts, rate and length. The store functions rely
 * on that source channel count to convert float samples to 16 bits and mix down. Loop regions from
 * tags or numbers all pass through checkedLoop(). The PCM decoder at the end skips open() and
 * serves samples already in memory through the same read and seek calls.
 */
#include "audio/AudioDecoder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/AudioDecoderMp3.h"
#include "audio/AudioDecoderOgg.h"
#include "audio/AudioDecoderWav.h"

NS_CC_BEGIN
namespace experimental {

namespace {

enum class Format { Unknown, Ogg, Mp3, Sndfile };

bool startsWith(const std::vector<unsigned char>& b, const char* magic) {
    size_t n = std::strlen(magic);
    return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// Refuses the reserved values of the header fields. For FF FB 90 the version is 3, the layer 1,
// the bitrate index 9 and the rate index 0, so the header is accepted. The size test comes first,
// so a position at the end of the data is refused without reading there.
bool isMpegFrameSync(const std::vector<unsigned char>& b, size_t at) {
    // 11 sync bits, a valid version, layer and bitrate index
    if (b.size() < at + 4 || b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0) return false;
    unsigned version = (b[at + 1] >> 3) & 3, layer = (b[at + 1] >> 1) & 3, bitrate = b[at + 2] >> 4;
    unsigned rate = (b[at + 2] >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

Format sniff(const std::vector<unsigned char>& b) {
    if (startsWith(b, "OggS")) return Format::Ogg;
    for (const char* m : {"RIFF", "RIFX", "RF64", "FORM", "fLaC", "caff", ".snd", "wvpk"})
        if (startsWith(b, m)) return Format::Sndfile;
    if (startsWith(b, "ID3")) return Format::Mp3;
    // an MPEG stream may start with a few zero bytes of padding
    size_t at = 0;
    // Skips at most 4096 zeros, so a long block of silence or empty data isn't searched to its
    // end.
    while (at < b.size() && at < 4096 && b[at] == 0)
        ++at;
    if (isMpegFrameSync(b, at)) return Format::Mp3;
    return Format::Unknown;
}

std::string lowerExtension(const std::string& name) {
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder: "music.v2/theme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = name.substr(dot + 1);
    // The cast to unsigned char matters, as tolower() is undefined for negative values other than
    // EOF.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A whole decimal number that fits a frame count; false for anything else.
bool parseFrames(const std::string& text, int64_t* out) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    // Fifteen digits fit easily in 64 bits, and so does the sum of two such numbers that
    // loopFromTags() forms. Spaces around the number are dropped, but a sign or a decimal point
    // makes the text invalid.
    if (b == e || e - b > 15) return false;
    int64_t v = 0;
    for (size_t i = b; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    *out = v;
    return true;
}

} // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::open(const Bytes& bytes, const std::string& fileName,
                                                 std::string* error) {
    // Lets callers pass null for error while the code below and init() can write to it freely.
    std::string ignored;
    if (!error) error = &ignored;
    if (!bytes || bytes->empty()) {
        *error = "the file is empty";
        return nullptr;
    }
    Format format = sniff(*bytes);
    if (format == Format::Unknown) {
        // MP3 is not guessed from the name: its decoder resynchronises on anything and would play noise.
        std::string ext = lowerExtension(fileName);
        if (ext == "ogg" || ext == "oga")
            format = Format::Ogg;
        else if (ext == "wav" || ext == "aif" || ext == "aiff" || ext == "flac")
            format = Format::Sndfile;
    }
    std::unique_ptr<AudioDecoder> decoder;
    switch (format) {
    case Format::Ogg:
        decoder.reset(new AudioDecoderOgg(bytes));
        break;
    case Format::Mp3:
        decoder.reset(new AudioDecoderMp3(bytes));
        break;
    case Format::Sndfile:
        decoder.reset(new AudioDecoderWav(bytes));
        break;
    case Format::Unknown:
        *error = "not a sound file in a known format";
        break;
    }
    // A decoder that fails init() is destroyed here, so callers get either a usable decoder or
    // null with the message init() set.
    if (decoder && !decoder->init(error)) decoder.reset();
    return decoder;
}

AudioLoopRegion AudioDecoder::checkedLoop(int64_t start, int64_t end, int64_t frameCount) {
    AudioLoopRegion region;
    // Every refusal returns the default region, whose -1 values make isValid() false. With 50000
    // frames, a loop from 1000 to 60000 is cut to start 1000 and length 49000, while one starting
    // at 50000 is refused.
    if (start < 0 || frameCount <= 0 || start >= frameCount) return region;
    end = std::min(end, frameCount);
    if (end <= start) return region;
    region.start = start;
    region.length = end - start;
    return region;
}

AudioLoopRegion AudioDecoder::loopFromTags(const std::vector<std::pair<std::string, std::string>>& tags,
                                           int64_t frameCount) {
    struct Field {
        const char* name;
        int64_t value;
        bool seen;
    } fields[] = {{"LOOPSTART", 0, false}, {"LOOPLENGTH", 0, false}, {"LOOPEND", 0, false}};
    // These names depend on the order of the array above; reordering it would swap their meaning.
    Field &start = fields[0], &length = fields[1], &end = fields[2];
    for (const auto& tag : tags) {
        std::string key = upper(tag.first);
        for (Field& field : fields) {
            // When a tag occurs twice, the later value wins.
            if (key != field.name) continue;
            if (!parseFrames(tag.second, &field.value))
                return AudioLoopRegion(); // a malformed tag voids the loop
            field.seen = true;
        }
    }
    if (!start.seen) return AudioLoopRegion();
    // A length takes precedence over an end. LOOPSTART 1000, LOOPLENGTH 5000 and LOOPEND 9000 give
    // an end of 6000; without the length it would be 9000.
    int64_t loopEnd = length.seen ? start.value + length.value : end.seen ? end.value : frameCount;
    return checkedLoop(start.value, loopEnd, frameCount);
}

int16_t AudioDecoder::toPcm16(float v) {
    // NaN fails both range comparisons below and would reach lrint(), which has no meaningful
    // result for it.
    if (std::isnan(v)) return 0;
    float s = v * 32768.0f;
    // Clipping comes before the conversion, so the cast can't overflow: 1.0 scales to 32768 and
    // becomes 32767, -1.0 gives -32768 exactly, and 0.5 gives 16384.
    if (s <= -32768.0f) return -32768;
    if (s >= 32767.0f) return 32767;
    return static_cast<int16_t>(std::lrint(s));
}

bool AudioDecoder::checkFormat(int sourceChannels, long sampleRate, int64_t frameCount, std::string* error) {
    if (sourceChannels < 1 || sourceChannels > 255) {
        *error = "unsupported channel count " + std::to_string(sourceChannels);
        return false;
    }
    if (sampleRate < 1000 || sampleRate > 768000) {
        *error = "unsupported sample rate " + std::to_string(sampleRate);
        return false;
    }
    if (frameCount <= 0) {
        *error = "the sound has no samples";
        return false;
    }
    // The members are set only once all checks have passed. Six source channels give one output
    // channel; the source count is kept because the store functions step through the input by it.
    _sourceChannels = sourceChannels;
    _channels = sourceChannels == 2 ? 2 : 1;
    _sampleRate = static_cast<int>(sampleRate);
    _frameCount = frameCount;
    return true;
}

void AudioDecoder::storeFrames(const float* in, size_t frames, int16_t* out) const {
    const int ch = _sourceChannels;
    if (ch <= 2) {
        // Mono and stereo already have the output layout, so the samples are converted in one run.
        for (size_t i = 0; i < frames * ch; ++i)
            out[i] = toPcm16(in[i]);
        return;
    }
    for (size_t f = 0; f < frames; ++f, in += ch) {
        float sum = 0;
        for (int c = 0; c < ch; ++c)
            sum += in[c];
        // Dividing by the channel count keeps the mix in the nominal range: 0.6 in one of six
        // channels and silence in the rest gives 0.1, stored as 3277.
        out[f] = toPcm16(sum / ch);
    }
}

void AudioDecoder::storePlanarFrames(float* const* planes, size_t first, size_t frames, int16_t* out) const {
    const int ch = _sourceChannels;
    // `first` offsets only the planes; out is filled from its beginning.
    for (size_t f = first; f < first + frames; ++f) {
        if (ch <= 2) {
            for (int c = 0; c < ch; ++c)
                *out++ = toPcm16(planes[c][f]);
        } else {
            float sum = 0;
            for (int c = 0; c < ch; ++c)
                sum += planes[c][f];
            *out++ = toPcm16(sum / ch);
        }
    }
}

size_t AudioDecoder::MemoryStream::read(void* to, size_t size) {
    // The subtraction can't wrap, since read() and seek() both keep the position within the size.
    // At the end n is 0 and nothing is copied.
    size_t n = std::min(size, _bytes->size() - _position);
    if (n) std::memcpy(to, _bytes->data() + _position, n);
    _position += n;
    return n;
}

bool AudioDecoder::MemoryStream::seek(int64_t offset, int whence) {
    // An unknown whence gives -1 and is refused. In 1000 bytes, an offset of -128 from the end
    // leads to 872; the end itself is a valid position, and a refused seek leaves the old one.
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? tell() : whence == SEEK_END ? size() : -1;
    if (base < 0) return false;
    int64_t to = base + offset;
    if (to < 0 || to > size()) return false;
    _position = static_cast<size_t>(to);
    return true;
}

AudioDecoderPcm::AudioDecoderPcm(Samples samples, int channels, int sampleRate, const AudioLoopRegion& loop)
    : _samples(std::move(samples)) {
    _sourceChannels = _channels = channels;
    _sampleRate = sampleRate;
    // Uses the member because the parameter has been moved from. The size counts single samples,
    // so 88200 of them in stereo are 44100 frames; channels must not be 0.
    _frameCount = _samples ? static_cast<int64_t>(_samples->size() / channels) : 0;
    _loop = loop;
}

size_t AudioDecoderPcm::read(int16_t* out, size_t frames) {
    int64_t left = _frameCount - _position;
    size_t n = left > 0 ? std::min(frames, static_cast<size_t>(left)) : 0;
    // Positions are in frames, hence the factor for channels in the offset and for sample size in
    // the byte count.
    if (n) std::memcpy(out, _samples->data() + _position * _channels, n * _channels * sizeof(int16_t));
    _position += static_cast<int64_t>(n);
    return n;
}

bool AudioDecoderPcm::seek(int64_t frame) {
    // The frame count itself is allowed: it is the end, where the next read() returns 0.
    if (frame < 0 || frame > _frameCount) return false;
    _position = frame;
    return true;
}

} // namespace experimental
NS_CC_END
