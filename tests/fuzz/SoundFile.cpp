// Sounds: any bytes are loaded as the sound cache loads a file (decoded whole when short, kept for
// streaming when long), then played the way a looping player reads: a stretch from the start, a jump to
// the loop start, a stretch from there, a jump past the end.
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/AudioCache.h"

using namespace cocos2d::experimental;

namespace {

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Reads up to `frames` frames in player-sized pieces; returns how many came.
int64_t readFrames(AudioDecoder& decoder, int64_t frames) {
    std::vector<int16_t> buffer(4096 * 2);
    int64_t total = 0;
    while (total < frames) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(4096, frames - total));
        const size_t got = decoder.read(buffer.data(), want);
        if (got > want) fault("a decoder returned more frames than asked for");
        total += static_cast<int64_t>(got);
        if (got < want) break;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rimo::fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // The name's extension decides only when the content has no known signature.
    static const char* const names[] = {"sound.ogg", "sound.wav", "sound.mp3"};
    const std::string path = rimo::fuzz::scratchFile(names[size % 3], bytes, size);
    std::string error;
    AudioCache::SourcePtr source = AudioCache::load(path, &error);
    if (!source) return 0;
    if (source->channels < 1 || source->channels > 2 || source->sampleRate <= 0 || source->frameCount <= 0)
        fault("a loaded sound has an impossible format");
    if (source->loop.isValid() && (source->loop.start < 0 || source->loop.end() > source->frameCount))
        fault("a loop region lies outside its sound");
    if (source->samples &&
        source->samples->size() != static_cast<size_t>(source->frameCount) * source->channels)
        fault("decoded samples and frame count disagree");

    std::unique_ptr<AudioDecoder> decoder = source->newDecoder(&error);
    if (!decoder) return 0;
    const int64_t stretch = std::min<int64_t>(source->frameCount, 2 * 44100);
    readFrames(*decoder, stretch);
    if (source->loop.isValid() && decoder->seek(source->loop.start)) readFrames(*decoder, 8192);
    if (decoder->seek(source->frameCount / 2)) readFrames(*decoder, 8192);
    if (source->frameCount < INT64_MAX && decoder->seek(source->frameCount + 1))
        fault("a decoder moved past the end");
    return 0;
}
