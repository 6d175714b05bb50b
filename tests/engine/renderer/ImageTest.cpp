/*
 * Checks that picture bytes decode to the right RGBA pixels, that broken or foreign bytes are
 * refused with a reason, and that textures keep their pixels in memory when there is no GL
 * context. The inputs are pictures written to a scratch folder, bytes damaged in memory, and files
 * from the fixtures folder. The PNG tests lean on a process-wide premultiply switch, which the
 * fixture puts back on after each test. Pictures are compared by byte offset: pixel n of a decoded
 * image starts at byte n * 4, rows from the top, with no padding.
 */
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/renderer/TestPictures.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/JpegDecoder.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace image_test {
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { dir = rimo_test::scratchDir("image"); }
    void TearDown() override {
        // The switch is static and one test ends with it off; left that way, the colour key test
        // would see straight alpha.
        Image::setPNGPremultipliedAlphaEnabled(true);
        FileUtils::getInstance()->removeDirectory(dir);
    }
    // Ends with a slash, so file names are appended to it directly.
    std::string dir;
};

// 3x2: red, half-transparent green, clear blue / white, black, grey at alpha 0x40.
std::vector<unsigned char> sample() {
    // Pixels are asked for by column and row, and 3 is the width: (2, 1) is entry 1 * 3 + 2 = 5,
    // the grey one.
    return rimo_test::pixels(3, 2, [](int x, int y) {
        static const std::array<unsigned char, 4> c[6] = {{255, 0, 0, 255}, {0, 255, 0, 128},
                                                          {0, 0, 255, 0},   {255, 255, 255, 255},
                                                          {0, 0, 0, 255},   {200, 100, 50, 64}};
        return c[y * 3 + x];
    });
}
} // namespace image_test
using namespace image_test;

// The same file is loaded under both settings. The switch acts while decoding, so it has to be set
// before the image is loaded.
TEST_F(ImageTest, PngDecodesPremultipliedUnlessTurnedOff) {
    // The pixels go into the file with straight alpha, so any premultiplying seen below was done
    // by the load.
    ASSERT_TRUE(rimo_test::writePicture(dir + "a.png", sample(), 3, 2));
    struct Case {
        bool premultiply;
        std::array<unsigned char, 4> green, grey;
    };
    // Premultiplying is colour * alpha / 255, rounded to nearest. For the grey pixel at alpha 64,
    // 200 gives 50.2 and so 50, 100 gives 25.1 and so 25, and 50 gives 12.5 and a bit, so 13;
    // cutting off the fraction would give 12 and fail.
    for (const Case& c : {Case{true, {0, 128, 0, 128}, {50, 25, 13, 64}},
                          Case{false, {0, 255, 0, 128}, {200, 100, 50, 64}}}) {
        SCOPED_TRACE(c.premultiply);
        Image::setPNGPremultipliedAlphaEnabled(c.premultiply);
        auto* image = new Image();
        ASSERT_TRUE(image->initWithImageFile(dir + "a.png"));
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(image->getWidth(), 3);
        EXPECT_EQ(image->getHeight(), 2);
        EXPECT_EQ(image->hasPremultipliedAlpha(), c.premultiply);
        const unsigned char* d = image->getData();
        // Green is pixel 1, at byte 4; grey is pixel 5, at byte 20. These are the two whose
        // colours change with the switch.
        EXPECT_EQ(0, std::memcmp(d + 4, c.green.data(), 4));
        EXPECT_EQ(0, std::memcmp(d + 5 * 4, c.grey.data(), 4));
        EXPECT_EQ(d[2 * 4 + 3], 0); // clear blue keeps alpha 0
        image->release();
    }
}

namespace image_test {
// The checksum PNG uses, worked out a bit at a time without a table: it starts from all ones,
// takes the low bit first and is inverted at the end.
uint32_t crc32(const unsigned char* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
        // mixed in without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Puts a chunk right after the IHDR chunk of a PNG.
std::vector<unsigned char> withChunk(std::vector<unsigned char> png, const char* type,
                                     const std::vector<unsigned char>& body) {
    // A chunk is laid out as length, type, body and checksum, and the order of the steps below is
    // the order in the file.
    std::vector<unsigned char> chunk;
    // The length is big-endian and counts the body alone: six bytes of body give 0, 0, 0, 6.
    for (int shift : {24, 16, 8, 0})
        chunk.push_back(static_cast<unsigned char>(body.size() >> shift));
    // The type is exactly four characters; the string's closing zero is left out.
    for (int i = 0; i < 4; ++i)
        chunk.push_back(static_cast<unsigned char>(type[i]));
    for (unsigned char b : body)
        chunk.push_back(b);
    // The checksum covers type and body but not the length, hence the 4 bytes skipped. With a
    // six-byte body it runs over 10 bytes.
    uint32_t crc = crc32(&chunk[4], chunk.size() - 4);
    for (int shift : {24, 16, 8, 0})
        chunk.push_back(static_cast<unsigned char>(crc >> shift));
    // 8 bytes of signature, then 25 of IHDR: 4 length, 4 type, 13 data, 4 checksum. The chunk goes
    // in at byte 33, so the PNG must be at least that long; this also puts it ahead of the picture
    // data, where tRNS has to be.
    png.insert(png.begin() + 8 + 25, chunk.begin(), chunk.end());
    return png;
}
} // namespace image_test

// A PNG without an alpha channel can still mark one colour transparent: its pixels get alpha 0, and the
// picture counts as having alpha, premultiplied like any other.
TEST_F(ImageTest, PngTransparentColourKeyGivesAlpha) {
    auto px = rimo_test::pixels(2, 1, [](int x, int) {
        return x == 0 ? std::array<unsigned char, 4>{255, 0, 255, 255}
                      : std::array<unsigned char, 4>{10, 200, 30, 255};
    });
    auto* rgb = new Image();
    ASSERT_TRUE(rgb->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 2, 1, 8));
    // Saved as RGB because PNG allows no tRNS chunk in a file that has a full alpha channel.
    ASSERT_TRUE(rgb->saveToFile(dir + "rgb.png", true));
    rgb->release();
    Data d = FileUtils::getInstance()->getDataFromFile(dir + "rgb.png");
    std::vector<unsigned char> png(d.getBytes(), d.getBytes() + d.getSize());
    // The key is three 16-bit big-endian samples, so red 255, green 0, blue 255 is written with a
    // zero byte before each value.
    png = withChunk(png, "tRNS", {0, 255, 0, 0, 0, 255}); // magenta is transparent

    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageData(png.data(), static_cast<ssize_t>(png.size())));
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    // The keyed pixel loses its colour too, since premultiplying by alpha 0 leaves zeros. The
    // other has alpha 255 and keeps its values.
    const std::array<unsigned char, 8> expected = {0, 0, 0, 0, 10, 200, 30, 255};
    EXPECT_EQ(0, std::memcmp(image->getData(), expected.data(), expected.size()));
    image->release();
}

TEST_F(ImageTest, JpegDecodesOpaqueAndNotPremultiplied) {
    // The colour changes at x = 8, on the border of JPEG's 8x8 blocks, so neither block has a
    // sharp edge inside it to blur.
    auto px = rimo_test::pixels(16, 8, [](int x, int) {
        return std::array<unsigned char, 4>{static_cast<unsigned char>(x < 8 ? 250 : 10), 20, 30, 255};
    });
    ASSERT_TRUE(rimo_test::writePicture(dir + "a.jpg", px, 16, 8));
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(dir + "a.jpg"));
    EXPECT_EQ(image->getFileType(), Image::Format::JPG);
    EXPECT_FALSE(image->hasPremultipliedAlpha());
    EXPECT_FALSE(image->hasAlpha());
    // JPEG is lossy, so the red at both ends of the first row may be off by up to 12.
    EXPECT_NEAR(image->getData()[0], 250, 12);
    EXPECT_NEAR(image->getData()[15 * 4], 10, 12);
    // JPEG stores no alpha; the decoder fills it in as opaque.
    EXPECT_EQ(image->getData()[3], 255);
    image->release();
}

// Each refusal must leave no pixels behind and say why. The image object still belongs to the
// caller after a failed load and has to be released.
TEST_F(ImageTest, BadInputFailsCleanly) {
    std::vector<unsigned char> png;
    {
        ASSERT_TRUE(rimo_test::writePicture(dir + "ok.png", sample(), 3, 2));
        Data d = FileUtils::getInstance()->getDataFromFile(dir + "ok.png");
        png.assign(d.getBytes(), d.getBytes() + d.getSize());
    }
    // A header claiming 100000 x 100000 pixels.
    std::vector<unsigned char> huge = png;
    // Width is at byte 16 and height at 20, after the 8-byte signature and the chunk's length and
    // type. Big-endian 0x000186A0 is 65536 + 34304 + 160 = 100000.
    for (int i : {16, 20}) {
        huge[i] = 0, huge[i + 1] = 0x01, huge[i + 2] = 0x86, huge[i + 3] = 0xA0;
    }
    // In order: nothing at all, plain text, a PNG cut in half, one cut 4 bytes after its
    // signature, and the oversized header. For the empty vector data() may be null, so the length
    // of 0 must be enough to refuse it.
    const std::vector<std::vector<unsigned char>> inputs = {
        {},
        {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
        std::vector<unsigned char>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
        std::vector<unsigned char>(png.begin(), png.begin() + 12),
        huge,
    };
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        auto* image = new Image();
        EXPECT_FALSE(image->initWithImageData(inputs[i].data(), static_cast<ssize_t>(inputs[i].size())));
        EXPECT_EQ(image->getData(), nullptr);
        EXPECT_FALSE(image->getError().empty());
        image->release();
    }
    auto* missing = new Image();
    EXPECT_FALSE(missing->initWithImageFile(dir + "missing.png"));
    missing->release();
}

// A chunk that claims more bytes than the file holds is refused before the decoder reserves that many
// (a 115-byte file claiming a 1.9 GB chunk had it reserve 1.9 GB, which took half a minute under the
// address checker); a file that ends without the end marker's checksum, or has bytes after it, still reads.
TEST_F(ImageTest, PngChunkPastTheEndIsRefusedBeforeDecoding) {
    ASSERT_TRUE(rimo_test::writePicture(dir + "ok.png", sample(), 3, 2));
    Data d = FileUtils::getInstance()->getDataFromFile(dir + "ok.png");
    const std::vector<unsigned char> png(d.getBytes(), d.getBytes() + d.getSize());
    const auto idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, png.end());
    // A chunk's length field sits in the 4 bytes before its type, so this is where the chunk
    // starts.
    const size_t lengthAt = static_cast<size_t>(idat - png.begin()) - 4;

    std::vector<unsigned char> claimsMore = png;
    // Big-endian 0x74000026 is 1946157094 bytes, the 1.9 GB of the case's name.
    const unsigned char huge[4] = {0x74, 0x00, 0x00, 0x26};
    std::copy(huge, huge + 4, claimsMore.begin() + static_cast<long>(lengthAt));
    // Keeps the chunk's length, its type and two bytes of its data.
    std::vector<unsigned char> cutInData(png.begin(), png.begin() + static_cast<long>(lengthAt) + 10);
    // The last 4 bytes of the file are the end marker's checksum.
    std::vector<unsigned char> noEndChecksum(png.begin(), png.end() - 4);
    std::vector<unsigned char> trailing = png;
    trailing.insert(trailing.end(), 40, 0xEE);

    const struct {
        const char* name;
        // A reference, so the vectors above must outlive the table.
        const std::vector<unsigned char>& bytes;
        bool reads;
    } cases[] = {
        {"a chunk claims 1.9 GB", claimsMore, false},
        {"cut inside the picture data", cutInData, false},
        {"no checksum after the end marker", noEndChecksum, true},
        {"bytes after the end marker", trailing, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* image = new Image();
        EXPECT_EQ(image->initWithImageData(c.bytes.data(), static_cast<ssize_t>(c.bytes.size())), c.reads);
        if (c.reads) {
            EXPECT_EQ(image->getWidth(), 3);
        } else {
            // Both refused files are damaged in the same chunk, so one offset serves for both:
            // that of the length field, not of the type name after it.
            EXPECT_NE(image->getError().find("truncated PNG data: the chunk at byte " + std::to_string(lengthAt)),
                      std::string::npos)
                << image->getError();
        }
        image->release();
    }
}

// 2x2 RGBA needs 16 bytes, so 15 are refused, as is a width of 0. The same object then accepts
// good data, so a failed attempt leaves it usable.
TEST_F(ImageTest, RawDataMustCoverThePicture) {
    std::vector<unsigned char> px(2 * 2 * 4, 7);
    auto* image = new Image();
    EXPECT_FALSE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()) - 1, 2, 2, 8));
    EXPECT_FALSE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 0, 2, 8));
    EXPECT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 2, 2, 8));
    image->release();
}

TEST(Texture2DTest, SizesAndPixelsAreKnownWithoutGL) {
    // 3x2 RGB888 expands to RGBA with opaque alpha; content size may differ from the pixel size.
    const unsigned char rgb[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    auto* t = new Texture2D();
    ASSERT_TRUE(t->initWithData(rgb, sizeof(rgb), Texture2D::PixelFormat::RGB888, 3, 2, Size(1.5f, 2)));
    EXPECT_EQ(t->getPixelsWide(), 3);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    // The content's share of the pixel size: 1.5 / 3 across and 2 / 2 down.
    EXPECT_FLOAT_EQ(t->getMaxS(), 0.5f);
    EXPECT_FLOAT_EQ(t->getMaxT(), 1.0f);
    EXPECT_EQ(t->getName(), 0u); // no context: nothing uploaded
    // Kept as a reference on purpose: the checks after the update read the patched bytes through
    // it.
    const auto& pending = t->getPendingData();
    ASSERT_EQ(pending.size(), 24u);
    // Pixel 4 is (1, 1). Its source starts at byte 4 * 3 = 12, which holds 13; the alpha isn't in
    // the source and is filled in.
    EXPECT_EQ(pending[4 * 4 + 0], 13);
    EXPECT_EQ(pending[4 * 4 + 3], 255);

    // Updating a region before the upload patches the waiting pixels.
    const unsigned char patch[8] = {100, 101, 102, 103, 104, 105, 106, 107};
    // The patch is RGBA, 4 bytes a pixel, though the texture was made from RGB: the waiting pixels
    // were already expanded. It covers (1, 1) and (2, 1), so pixel 3 at the row's start must keep
    // its 10.
    EXPECT_TRUE(t->updateWithData(patch, 1, 1, 2, 1));
    EXPECT_EQ(pending[4 * 4 + 0], 100);
    EXPECT_EQ(pending[5 * 4 + 3], 107);
    EXPECT_EQ(pending[3 * 4 + 0], 10);
    // Regions outside the texture are refused.
    EXPECT_FALSE(t->updateWithData(patch, 2, 1, 2, 1));
    EXPECT_FALSE(t->updateWithData(patch, -1, 0, 1, 1));
    // x + width would overflow an int here, and y + height in the next check, so the bounds test
    // can't rely on a plain sum.
    EXPECT_FALSE(t->updateWithData(patch, INT_MAX, 0, 2, 1));
    EXPECT_FALSE(t->updateWithData(patch, 0, 1, 1, INT_MAX));
    t->release();
}

TEST(Texture2DTest, RefusesShortDataAndBadSizes) {
    std::vector<unsigned char> px(16, 0);
    struct Case {
        ssize_t len;
        int w, h;
    };
    // One byte short of the 16 that 2x2 needs, a zero width, a negative height, and a width that
    // 16 bytes can't fill.
    for (const Case& c : {Case{15, 2, 2}, Case{16, 0, 2}, Case{16, 2, -1}, Case{16, 100000, 1}}) {
        auto* t = new Texture2D();
        EXPECT_FALSE(
            t->initWithData(px.data(), c.len, Texture2D::PixelFormat::RGBA8888, c.w, c.h, Size(2, 2)))
            << c.len << " " << c.w << "x" << c.h;
        t->release();
    }
}

namespace image_test {
std::vector<unsigned char> fixtureBytes(const std::string& name) {
    // The bytes are copied out while the Data that holds them is still alive.
    Data d = FileUtils::getInstance()->getDataFromFile(std::string(RIMO_TEST_FIXTURES) + "/" + name);
    return std::vector<unsigned char>(d.getBytes(), d.getBytes() + d.getSize());
}
} // namespace image_test

TEST(ImageFormatTest, JpegInGreyAndCmykDecodesToRgb) {
    struct Case {
        const char* file;
        std::array<unsigned char, 4> pixel;
    };
    for (const Case& c :
         {Case{"images/gray.jpg", {128, 128, 128, 255}}, Case{"images/cmyk-red.jpg", {255, 0, 0, 255}}}) {
        SCOPED_TRACE(c.file);
        const std::vector<unsigned char> bytes = fixtureBytes(c.file);
        int w = 0, h = 0;
        // The size is read from the file's bytes before any image object exists, and must agree
        // with the decoded one below.
        ASSERT_TRUE(Image::readImageSize(bytes.data(), static_cast<ssize_t>(bytes.size()), &w, &h));
        EXPECT_EQ(w, 8);
        EXPECT_EQ(h, 6);
        auto* image = new Image();
        ASSERT_TRUE(image->initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size())));
        EXPECT_EQ(image->getWidth(), 8);
        EXPECT_EQ(image->getHeight(), 6);
        // First and last pixel: 8 * 6 * 4 = 192 bytes, so offsets 0 and 188. Reaching the end
        // shows that the whole picture was converted.
        for (ssize_t at : {ssize_t{0}, image->getDataLen() - 4}) {
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(image->getData()[at + k], c.pixel[k], 3) << "byte " << at + k;
        }
        image->release();
    }
}

// What the JPEG decoder says when it refuses a file: a damaged file, a picture past the size limits.
TEST(ImageFormatTest, JpegRefusalsSayWhy) {
    const std::vector<unsigned char> sound = image_test::fixtureBytes("images/cmyk-red.jpg");
    const std::vector<unsigned char> cut(sound.begin(), sound.begin() + 20);
    const std::vector<unsigned char> huffman = image_test::fixtureBytes("bad-images/huffman-table-overflow.jpg");
    // The last case uses an undamaged 8x6 file with a limit of 7, so the limit alone is the reason
    // for refusing it.
    const struct {
        const char* what;
        const std::vector<unsigned char>& bytes;
        int maxDimension;
        const char* reason;
    } cases[] = {
        {"cut short", cut, 100, "not a readable JPEG ("},
        {"a Huffman table too long", huffman, 100, "not a readable JPEG ("},
        {"wider than allowed", sound, 7, "image size 8x6 out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        std::string error;
        EXPECT_FALSE(JpegDecoder::decode(c.bytes.data(), c.bytes.size(), c.maxDimension, 1000, rgba, &w, &h, &error));
        // rfind from position 0 matches at the start or not at all, so this is a prefix test; the
        // decoder's own details may follow.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
    int w = 0, h = 0;
    std::string error;
    // Reading just the size of a cut file fails with the same wording as decoding it.
    EXPECT_FALSE(JpegDecoder::readSize(cut.data(), cut.size(), &w, &h, &error));
    EXPECT_EQ(error.rfind("not a readable JPEG (", 0), 0u) << error;
}

// Files that are no PNG or JPEG are refused, as are broken ones, before any picture is made: a TGA header of
// 26 bytes used to become a picture of hundreds of megabytes, and a JPEG Huffman table with more than 256
// codes was written past its end by the decoder.
TEST(ImageFormatTest, OnlySoundPngAndJpegFilesBecomePictures) {
    std::vector<unsigned char> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0,   0, 1, 0,
                                      0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0,   0, 0, 0,
                                      0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0, 255, 0};
    std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 1,   0,   1, 0, 0x80, 0,
                                      0,   0,   0,   0,   255, 255, 255, ',', 0, 0, 0,    0,
                                      1,   0,   1,   0,   0,   2,   2,   'D', 1, 0, ';'};
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> cases = {
        {"bmp", bmp},
        {"gif", gif},
        {"tga", fixtureBytes("bad-images/tiny-header-huge-picture.tga")},
        {"jpeg huffman", fixtureBytes("bad-images/huffman-table-overflow.jpg")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // An empty input would be refused as well, so without this an unreadable fixture would
        // pass for a refused format.
        ASSERT_FALSE(bytes.empty());
        int w = -1, h = -1;
        EXPECT_FALSE(Image::readImageSize(bytes.data(), static_cast<ssize_t>(bytes.size()), &w, &h));
        auto* image = new Image();
        EXPECT_FALSE(image->initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size())));
        EXPECT_EQ(image->getData(), nullptr);
        EXPECT_FALSE(image->getError().empty());
        image->release();
    }
}
