/*
 * Checks the audio decoder against generated media and hand-made inputs: loop tags, sample
 * conversion, decoding, seeking and the refusal of bad data. The file tests share one path: the
 * bytes are read into memory, opened as a decoder with an error string, and then read in
 * interleaved 16-bit frames. Expected values come from the known content of the media or, for
 * seeking, from the same decoder's own full read. The last test also goes through the audio cache,
 * to see that a counted length reaches it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestMedia.h"
#include "audio/AudioCache.h"

using cocos2d::experimental::AudioDecoder;
using cocos2d::experimental::AudioLoopRegion;
using namespace audiotest;

namespace {

// Takes a start and a length, not a start and an end, so a tag pair of LOOPSTART 100 and LOOPEND
// 250 is expected as region(100, 150).
AudioLoopRegion region(int64_t start, int64_t length) {
    AudioLoopRegion r;
    r.start = start;
    r.length = length;
    return r;
}

} // namespace

// Every case is resolved against a sound of 1000 frames. LOOPSTART 400 alone therefore gives 1000
// - 400 = 600 frames, and 900 with a length of 500 is cut to 100. Tag names match in either case
// and blanks around a number are accepted, but a value that is not wholly a number, or is too
// large, drops the loop. A default-constructed region means no loop.
TEST(AudioDecoder, LoopRegionFromTags) {
    const AudioLoopRegion none;
    struct Case {
        std::vector<std::pair<std::string, std::string>> tags;
        AudioLoopRegion expected;
    } cases[] = {
        {{{"LOOPSTART", "100"}, {"LOOPLENGTH", "200"}}, region(100, 200)},
        {{{"LOOPSTART", "100"}, {"LOOPEND", "250"}}, region(100, 150)},
        {{{"loopstart", " 100 "}, {"LoopLength", "200"}}, region(100, 200)},
        {{{"TITLE", "x"}, {"LOOPLENGTH", "5"}, {"LOOPSTART", "0"}}, region(0, 5)},
        {{{"LOOPSTART", "400"}}, region(400, 600)},                        // alone: to the end
        {{{"LOOPSTART", "900"}, {"LOOPLENGTH", "500"}}, region(900, 100)}, // cut at the end
        {{}, none},
        {{{"LOOPLENGTH", "200"}}, none},
        {{{"LOOPSTART", "1000"}, {"LOOPLENGTH", "10"}}, none}, // starts past the end
        {{{"LOOPSTART", "100"}, {"LOOPLENGTH", "0"}}, none},
        {{{"LOOPSTART", "300"}, {"LOOPEND", "200"}}, none},
        {{{"LOOPSTART", "-5"}, {"LOOPLENGTH", "10"}}, none},
        {{{"LOOPSTART", "1e2"}, {"LOOPLENGTH", "10"}}, none},
        {{{"LOOPSTART", "10"}, {"LOOPLENGTH", "abc"}}, none},
        {{{"LOOPSTART", "99999999999999999999"}, {"LOOPLENGTH", "10"}}, none},
        {{{"LOOPSTART", ""}, {"LOOPLENGTH", "10"}}, none},
    };
    for (const Case& c : cases) {
        AudioLoopRegion got = AudioDecoder::loopFromTags(c.tags, 1000);
        EXPECT_EQ(got.start, c.expected.start) << ::testing::PrintToString(c.tags);
        EXPECT_EQ(got.length, c.expected.length) << ::testing::PrintToString(c.tags);
    }
}

// The scale is 32768, so 0.5 gives 16384. At 1.0 the product is one above the largest 16-bit value
// and clips to 32767, while -1.0 fits exactly. NaN has to become silence, and 1e-6 scales to about
// 0.03, which gives 0.
TEST(AudioDecoder, FloatSamplesClipToSixteenBits) {
    const struct {
        float in;
        int16_t out;
    } cases[] = {{0.0f, 0},         {0.5f, 16384},       {-0.5f, -16384}, {1.0f, 32767},
                 {-1.0f, -32768},   {3.0f, 32767},       {-3.0f, -32768}, {std::nanf(""), 0},
                 {INFINITY, 32767}, {-INFINITY, -32768}, {1e-6f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AudioDecoder::toPcm16(c.in), c.out) << c.in;
}

// A frameSlack of 0 demands the exact length. The MP3 may differ by 1152 frames, one MPEG-1 Layer
// III frame.
TEST(AudioDecoder, DecodesEachFormatAtFullScale) {
    struct Case {
        const char* file;
        int channels, rate;
        size_t frames, frameSlack;
    } cases[] = {
        {"tone_mono.wav", 1, 44100, 44100, 0},
        {"tone_float.wav", 2, 22050, 22050, 0},
        {"tone_stereo.ogg", 2, 44100, 44100, 0},
        {"tone.mp3", 2, 48000, 48000, 1152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto decoder = AudioDecoder::open(readBytes(media(c.file)), c.file, &error);
        ASSERT_TRUE(decoder) << error;
        EXPECT_EQ(decoder->getChannels(), c.channels);
        EXPECT_EQ(decoder->getSampleRate(), c.rate);
        EXPECT_NEAR(double(decoder->getFrameCount()), double(c.frames), double(c.frameSlack));
        Decoded d = readAll(*decoder);
        // The slack above covers only the expected length: the count the decoder reports must
        // match what it delivers exactly, for the MP3 too.
        EXPECT_EQ(int64_t(d.frames()), decoder->getFrameCount());
        // a 1 kHz sine at half scale: RMS 0.354 (the MP3 encoder loses 0.3 dB) and 2000 zero crossings a
        // second on every channel
        for (int ch = 0; ch < c.channels; ++ch) {
            // Measures the middle 80% so that the edges of the sound don't affect the levels. For
            // 44100 frames that is 4410 to 39690, or 0.8 s, in which about 1600 crossings are
            // expected.
            size_t from = d.frames() / 10, to = d.frames() * 9 / 10;
            double sum = 0;
            int crossings = 0;
            for (size_t i = from; i < to; ++i) {
                float v = d.at(i, ch);
                sum += double(v) * v;
                // A sample of exactly zero counts as positive, so a crossing that lands on zero is
                // counted once. The first frame has no predecessor inside the window and is
                // skipped.
                if (i > from && (d.at(i - 1, ch) < 0) != (v < 0)) ++crossings;
            }
            double seconds = double(to - from) / c.rate;
            // The tolerance has to cover the MP3 loss: 0.3 dB below 0.354 is about 0.342, a
            // difference of 0.012.
            EXPECT_NEAR(std::sqrt(sum / (to - from)), 0.5 / std::sqrt(2.0), 0.015) << "channel " << ch;
            EXPECT_NEAR(crossings / seconds, 2000.0, 10.0) << "channel " << ch;
        }
    }
}

// Compares 256 frames after each seek with the same stretch of a full decode, sample for sample.
// The full read leaves the decoder at its end, so the first seek, to frame 0, is also a rewind.
TEST(AudioDecoder, SeeksToTheExactFrame) {
    for (const char* file : {"sweep.ogg", "tone.mp3", "tone_float.wav", "loop_music.ogg"}) {
        SCOPED_TRACE(file);
        auto bytes = readBytes(media(file));
        std::string error;
        auto decoder = AudioDecoder::open(bytes, file, &error);
        ASSERT_TRUE(decoder) << error;
        Decoded whole = readAll(*decoder);
        const int ch = whole.channels;
        // The last position is 300 frames before the end so that a read of 256 can still be
        // filled.
        for (size_t frame : {size_t(0), size_t(1), size_t(12345), whole.frames() / 2, whole.frames() - 300}) {
            ASSERT_TRUE(decoder->seek(int64_t(frame)));
            std::vector<int16_t> part(256 * ch);
            ASSERT_EQ(decoder->read(part.data(), 256), 256u);
            std::vector<int16_t> expected(whole.samples.begin() + frame * ch,
                                          whole.samples.begin() + (frame + 256) * ch);
            EXPECT_EQ(part, expected) << "at frame " << frame;
        }
        // One frame before the start and one past the frame count must both be refused.
        EXPECT_FALSE(decoder->seek(-1));
        EXPECT_FALSE(decoder->seek(decoder->getFrameCount() + 1));
    }
}

TEST(AudioDecoder, LoopRegionFromFiles) {
    const AudioLoopRegion none;
    struct Case {
        const char* file;
        AudioLoopRegion expected;
    } cases[] = {
        {"loop_music.ogg", region(132300, 352800)}, // LOOPSTART + LOOPLENGTH
        {"loop_short.ogg", region(22050, 44100)},   // LOOPSTART + LOOPEND
        {"loop_smpl.wav", region(22050, 11025)},    // sampler chunk
        {"sweep.ogg", none},
        {"tone.mp3", none},
    };
    for (const Case& c : cases) {
        std::string error;
        auto decoder = AudioDecoder::open(readBytes(media(c.file)), c.file, &error);
        ASSERT_TRUE(decoder) << c.file << ": " << error;
        EXPECT_EQ(decoder->getLoopRegion().start, c.expected.start) << c.file;
        EXPECT_EQ(decoder->getLoopRegion().length, c.expected.length) << c.file;
    }
}

// A missing file reaches the decoder as an empty buffer, because readBytes returns an empty vector
// when the file can't be opened. The null pointer is therefore tried separately at the end.
TEST(AudioDecoder, RejectsWhatIsNotASound) {
    for (const char* file : {"text.ogg", "text.mp3", "empty.wav", "ones.mp3", "truncated.ogg",
                             "header_only.wav", "missing.ogg"}) {
        std::string error;
        EXPECT_FALSE(AudioDecoder::open(readBytes(media(file)), file, &error)) << file;
        EXPECT_FALSE(error.empty()) << file;
    }
    std::string error;
    EXPECT_FALSE(AudioDecoder::open(nullptr, "x.ogg", &error));
}

// Damaged copies of good files either fail to open or decode to an end, in bounds.
TEST(AudioDecoder, DamagedFilesNeverReadOutOfBoundsOrHang) {
    for (const char* file : {"loop_short.ogg", "tone.mp3", "tone_mono.wav", "loop_smpl.wav"}) {
        auto good = readBytes(media(file));
        // Keeps the sizes and offsets below meaningful: a tenth of the file is at least 100 bytes,
        // and offsets 12 and 40 lie inside it.
        ASSERT_GT(good->size(), 1000u);
        std::vector<std::vector<unsigned char>> damaged;
        for (size_t keep : {good->size() / 10, good->size() / 2, good->size() - 7})
            damaged.emplace_back(good->begin(), good->begin() + keep);
        for (size_t from : {size_t(12), size_t(40), good->size() / 3}) {
            std::vector<unsigned char> bytes(*good);
            // Scrambles up to 600 bytes with a pattern that depends only on the position, so each
            // run damages the files identically. The bound stops at the end of a short file.
            for (size_t i = from; i < std::min(bytes.size(), from + 600); ++i)
                bytes[i] ^= (i * 151) & 0xFF;
            damaged.push_back(bytes);
        }
        for (size_t i = 0; i < damaged.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << file << " damage " << i);
            auto bytes = std::make_shared<const std::vector<unsigned char>>(damaged[i]);
            std::string error;
            auto decoder = AudioDecoder::open(bytes, file, &error);
            if (!decoder) {
                EXPECT_FALSE(error.empty());
                continue;
            }
            // a sane format, and a read that ends without running far past the data's worth of frames
            EXPECT_GE(decoder->getChannels(), 1);
            EXPECT_LE(decoder->getChannels(), 2);
            size_t total = 0, n = 0;
            // Room for 4096 frames of two channels, the most the check above accepts.
            std::vector<int16_t> chunk(4096 * 2);
            // The limit of 2,205,000 frames, 50 s at 44.1 kHz, ends the loop even if the decoder
            // never reports an end, so that case shows up as a failed check and not as a hang.
            while ((n = decoder->read(chunk.data(), 4096)) > 0 && total < 50u * 44100)
                total += n;
            EXPECT_LT(total, 50u * 44100);
            // Neither result is checked, since damaged data may refuse the seek or yield nothing.
            // The calls exercise seeking after the read loop.
            decoder->seek(decoder->getFrameCount() / 2);
            decoder->read(chunk.data(), 4096);
        }
    }
}

// A FLAC stream may leave its length open: it is counted by decoding, so the sound has its real length
// (and is decoded whole like any short sound) rather than the largest frame count there is.
TEST(AudioDecoder, ASoundWithoutALengthIsCounted) {
    const std::string file = std::string(RIMO_TEST_FIXTURES) + "/sounds/unknown-length.flac";
    std::string error;
    auto decoder = AudioDecoder::open(readBytes(file), file, &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->getFrameCount(), 400);
    std::vector<int16_t> samples(1000);
    // Asks for more than there is and must get a short count. Getting all 400 frames also shows
    // that the counting left the decoder at the first frame.
    EXPECT_EQ(decoder->read(samples.data(), 1000), 400u);

    auto source = cocos2d::experimental::AudioCache::load(file, &error);
    ASSERT_TRUE(source) << error;
    EXPECT_FALSE(source->isStreamed());
    EXPECT_EQ(source->frameCount, 400);
}
