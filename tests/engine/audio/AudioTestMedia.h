// Helpers for the sound tests: paths of the generated media and whole-file decoding as the reference.
#pragma once

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioDecoder.h"

namespace audiotest {

inline std::string media(const std::string& name) {
    return std::string(RIMO_TEST_MEDIA) + "/audio/" + name;
}

inline cocos2d::experimental::AudioDecoder::Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::make_shared<const std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                              std::istreambuf_iterator<char>());
}

struct Decoded {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples; // interleaved

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    // Sample of a channel (0 left, 1 right) as float, mono feeding both.
    float at(size_t frame, int channel) const {
        return samples[frame * channels + (channels == 2 ? channel : 0)] / 32768.0f;
    }
};

// Reads a decoder to its end.
inline Decoded readAll(cocos2d::experimental::AudioDecoder& decoder) {
    Decoded d;
    d.channels = decoder.getChannels();
    d.sampleRate = decoder.getSampleRate();
    std::vector<int16_t> chunk(1000 * d.channels);
    for (size_t n; (n = decoder.read(chunk.data(), 1000)) > 0;)
        d.samples.insert(d.samples.end(), chunk.begin(), chunk.begin() + n * d.channels);
    return d;
}

inline Decoded decodeFile(const std::string& path) {
    std::string error;
    auto decoder = cocos2d::experimental::AudioDecoder::open(readBytes(path), path, &error);
    return decoder ? readAll(*decoder) : Decoded();
}

// RMS of one channel of interleaved stereo floats over [from, to) frames.
inline double rms(const std::vector<float>& stereo, int channel, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return to > from ? std::sqrt(sum / (to - from)) : 0.0;
}

} // namespace audiotest
