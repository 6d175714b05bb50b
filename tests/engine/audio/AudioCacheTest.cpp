#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "AudioTestMedia.h"
#include "audio/AudioCache.h"

using cocos2d::experimental::AudioCache;
using namespace audiotest;

namespace {

// The Ogg page checksum: CRC-32 with polynomial 0x04c11db7, no reflection, starting at 0.
uint32_t oggChecksum(const unsigned char* p, size_t n) {
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint32_t(p[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// A copy of an Ogg file whose last page gives another granule position, which is what the stream's
// length is read from.
std::vector<unsigned char> withLastGranule(std::vector<unsigned char> b, uint64_t granule) {
    size_t last = b.size(), length = 0;
    for (size_t at = 0; at + 27 <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0; at += length) {
        last = at;
        length = 27 + b[at + 26];
        for (size_t i = 0; i < b[at + 26] && at + 27 + i < b.size(); ++i)
            length += b[at + 27 + i];
    }
    EXPECT_LE(last + length, b.size());
    for (int i = 0; i < 8; ++i)
        b[last + 6 + i] = (granule >> (8 * i)) & 0xFF;
    std::memset(&b[last + 22], 0, 4);
    uint32_t crc = oggChecksum(&b[last], length);
    for (int i = 0; i < 4; ++i)
        b[last + 22 + i] = (crc >> (8 * i)) & 0xFF;
    return b;
}

} // namespace

// A 12 s sound whose header claims 5 s must not be decoded whole into memory: a header can claim
// little for data that decodes to hours.
TEST(AudioCache, LongSoundWithAShortHeaderIsStreamed) {
    const std::string path = std::string(RIMO_BINARY_DIR) + "/audio-cache-test-long.ogg";
    auto patched = withLastGranule(*readBytes(media("loop_music.ogg")), 5 * 44100);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(patched.data()), std::streamsize(patched.size()));
    std::string error;
    AudioCache::SourcePtr source = AudioCache::load(path, &error);
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(source->frameCount, 5 * 44100);
    EXPECT_TRUE(source->isStreamed());
    // played as a stream, it still gives everything the data holds
    auto decoder = source->newDecoder(&error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_GT(readAll(*decoder).frames(), size_t(11 * 44100));

    // a sound as short as its header says is decoded whole
    source = AudioCache::load(media("sweep.ogg"), &error);
    ASSERT_TRUE(source) << error;
    EXPECT_FALSE(source->isStreamed());
}
