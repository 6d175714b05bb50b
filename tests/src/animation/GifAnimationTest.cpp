/*
 * Writes small GIFs to a scratch directory, decodes them with GifAnimation::create and compares
 * the frames' delays, clock and RGBA pixels with expected values. Most tests go through the
 * fixture's write, which puts the file at one shared path and decodes it at once; the damage tests
 * instead read the written bytes back, alter them and store them again before decoding. Lines
 * logged while decoding are caught by a LoggedLines object, which has to exist before the create
 * call it watches. Decoded pictures and the byte limit outlive a test, so the fixture resets both
 * after each one.
 */
#include "AnimationTestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "animation/GifAnimation.h"
#include "data/DataLog.h"

using namespace rimo;
using namespace rimo::test;

namespace {

// Tests name these colours by index: 1 red, 2 green, 3 blue, 4 the usual background. writeGif pads
// the six entries to eight with black.
const std::vector<GifColorType> kColours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}, {50, 60, 70}};

// Gives an empty vector when the file can't be opened, so callers check the size or the write
// before they index into it.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file: truncation matters when the new content is shorter, as the old tail
// would otherwise stay behind it.
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The frame must exist and (x, y) must lie on the screen, since neither is checked here. Rows run
// from the top with four bytes a pixel: on a screen 2 wide, pixel (1, 0) starts at byte 4. The
// channels are widened to int so that a failed comparison prints numbers.
std::array<int, 4> pixel(GifAnimation* gif, int frame, int x, int y) {
    GifFrame::Bitmap* bitmap = gif->getFrame(static_cast<unsigned>(frame))->getBitmap();
    const unsigned char* p = bitmap->getPixels() + (static_cast<size_t>(y) * bitmap->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Collects the lines the readers log while it lives.
class LoggedLines {
public:
    // The sink holds a pointer to this object, so the object must stay in place while it is
    // installed.
    LoggedLines() {
        data::setLogSink([this](const char* line) { lines.emplace_back(line); });
    }
    // Without this the next logged line would be appended to a vector that no longer exists.
    ~LoggedLines() { data::setLogSink(nullptr); }
    std::vector<std::string> lines;
};

class GifAnimationTest : public ::testing::Test {
protected:
    // The decoded pictures and the limit are static state of GifAnimation. Left alone, the small
    // limit of the budget test would carry over to the tests that run after it.
    void TearDown() override {
        cocos2d::FileUtils::getInstance()->removeDirectory(dir);
        GifAnimation::purgeDecoded();
        GifAnimation::setMaxDecodedBytes(0);
    }

    // Replaces the file of any earlier call in the same test. The check is an EXPECT because an
    // ASSERT can't be used in a function that returns a value; callers assert that the result
    // isn't null.
    GifAnimation* write(int width, int height, const std::vector<GifImage>& images, int background = 0) {
        EXPECT_TRUE(writeGif(path, width, height, kColours, background, images));
        return GifAnimation::create(path.c_str());
    }

    // Must stay declared before path, which is built from it during initialisation.
    std::string dir = rimo_test::scratchDir("gif");
    std::string path = dir + "a.gif";
};

TEST_F(GifAnimationTest, DelaysAndTheClock) {
    // GIF delays are in hundredths of a second and the frames report milliseconds: 10 and 20
    // become 100 and 200. End times are the running sum, 100 and 300, and the last one equals the
    // total.
    GifAnimation* gif = write(2, 2, {solidImage(0, 0, 2, 2, 1, 10), solidImage(0, 0, 2, 2, 2, 20)});
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->getFrame(0)->getDelay(), 100);
    EXPECT_EQ(gif->getFrame(1)->getDelay(), 200);
    EXPECT_EQ(gif->getFrame(0)->getEndTime(), 100);
    EXPECT_EQ(gif->getFrame(1)->getEndTime(), 300);
    EXPECT_EQ(gif->getTotalDelay(), 300);
    // An index past the last frame gives null rather than the nearest frame.
    EXPECT_EQ(gif->getFrame(2), nullptr);

    // Until start is called the clock stands still and no frame is current, which the index -1
    // shows.
    EXPECT_FALSE(gif->update(0.1f));
    EXPECT_EQ(gif->getCurrentIndex(), -1);
    gif->start(0);
    EXPECT_EQ(gif->getCurrentIndex(), 0);
    // 150 ms lies past the end of frame 0 at 100 ms and before 300 ms. The result tells whether
    // the current frame changed.
    EXPECT_TRUE(gif->update(0.15f));
    EXPECT_EQ(gif->getCurrentIndex(), 1);
    // 0.35 s wraps to 0.05 s.
    EXPECT_TRUE(gif->update(0.2f));
    EXPECT_EQ(gif->getCurrentIndex(), 0);
    EXPECT_NEAR(gif->getElapsed(), 0.05f, 1e-5f);
    // 0.06 s is still within the first 0.1 s, so the frame stays and the result is false.
    EXPECT_FALSE(gif->update(0.01f));
}

TEST_F(GifAnimationTest, StartSkipsImagesOfNoDelayAndFramesAreChosenWithinRange) {
    // The first image lasts no time at all; the four that follow last 0.1 s each.
    std::vector<GifImage> images = {solidImage(0, 0, 1, 1, 1, 0)};
    for (int i = 0; i < 4; ++i)
        images.push_back(solidImage(0, 0, 1, 1, 2, 10));
    GifAnimation* gif = write(1, 1, images);
    ASSERT_NE(gif, nullptr);
    gif->start(0);
    // Image 0 ends at the moment it begins, so starting at it lands on the next image.
    EXPECT_EQ(gif->getCurrentIndex(), 1);
    // The call returns the frame that was current before, here 1, and limits 7 to the last index,
    // 4.
    EXPECT_EQ(gif->setCurrentFrame(7), 1);
    EXPECT_EQ(gif->getCurrentIndex(), 4);
    // The clock goes to the start of the frame before: frames 0 to 2 make 0.2 s.
    EXPECT_NEAR(gif->getElapsed(), 0.2f, 1e-6f);
    // The same at the other end: -3 becomes 0, and the frame left behind was 4.
    EXPECT_EQ(gif->setCurrentFrame(-3), 4);
    EXPECT_EQ(gif->getCurrentIndex(), 0);
}

TEST_F(GifAnimationTest, TransparencyAndDisposal) {
    using Pixel = std::array<int, 4>;
    const Pixel background = {9, 9, 9, 255}, red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
    // Both have alpha 0 and differ only in the colour channels; the comparison covers those too,
    // so the two can't be swapped.
    const Pixel clear = {0, 0, 0, 0}, clearRed = {255, 0, 0, 0};
    // Left pixel red, right pixel of the transparent index. Index 5 has a colour of its own in the
    // map, (50, 60, 70), so drawing it by mistake would show.
    GifImage halfTransparent = solidImage(0, 0, 2, 1, 1, 10);
    halfTransparent.indices[1] = 5;
    halfTransparent.transparent = 5;
    // The same image with index 0 as the transparent one. The reader treats it differently: the
    // pixel becomes clear, while index 5 leaves visible what lies beneath.
    GifImage halfTransparentZero = solidImage(0, 0, 2, 1, 1, 10);
    halfTransparentZero.indices[1] = 0;
    halfTransparentZero.transparent = 0;
    // The seventh argument of solidImage is the disposal: 2 restores to the background, 3 restores
    // to the previous picture.
    struct Case {
        const char* what;
        std::vector<GifImage> images;
        // A disposal takes effect only when the next image is drawn, so the cases about one add a
        // further image and look at that frame.
        int frame;
        Pixel left, right;
    } cases[] = {
        {"transparent 5 on the first image shows the background", {halfTransparent}, 0, red, background},
        {"transparent 5 on a later image keeps the picture", {solidImage(0, 0, 2, 1, 2, 10), halfTransparent}, 1, red,
         green},
        {"transparent 0 on the first image is clear", {halfTransparentZero}, 0, red, clear},
        {"transparent 0 on a later image is clear", {solidImage(0, 0, 2, 1, 2, 10), halfTransparentZero}, 1, red,
         clearRed},
        {"an image covers part of the screen", {solidImage(0, 0, 2, 1, 2, 10), solidImage(1, 0, 1, 1, 3, 10)}, 1, green,
         blue},
        {"restore to background clears the image's area",
         {solidImage(0, 0, 2, 1, 2, 10, 2), solidImage(1, 0, 1, 1, 3, 10)}, 1, clear, blue},
        {"restore to previous brings back the picture beneath",
         {solidImage(0, 0, 2, 1, 2, 10), solidImage(0, 0, 1, 1, 1, 10, 3), solidImage(1, 0, 1, 1, 3, 10)}, 2, green,
         blue},
        {"pixels off the screen are not drawn", {solidImage(0, 0, 2, 1, 2, 10), solidImage(1, 0, 3, 2, 1, 10)}, 1,
         green, red},
        {"an image right of the screen draws nothing", {solidImage(0, 0, 2, 1, 2, 10), solidImage(2, 0, 1, 1, 3, 10)},
         1, green, green},
        {"an image below the screen draws nothing", {solidImage(0, 0, 2, 1, 2, 10), solidImage(0, 5, 2, 1, 3, 10)}, 1,
         green, green},
        {"restore to background of an image off the screen clears nothing",
         {solidImage(0, 0, 2, 1, 2, 10), solidImage(3, 0, 2, 1, 1, 10, 2), solidImage(0, 0, 1, 1, 3, 10)}, 2, blue,
         green},
        {"restore to background of an image reaching past the right edge clears the part on the screen",
         {solidImage(0, 0, 2, 1, 2, 10), solidImage(1, 0, 3, 1, 1, 10, 2), solidImage(5, 0, 1, 1, 3, 10)}, 2, green,
         clear},
        {"restore to previous after an image off the screen keeps the picture",
         {solidImage(0, 0, 2, 1, 2, 10), solidImage(0, 1, 2, 1, 1, 10, 3), solidImage(0, 0, 1, 1, 3, 10)}, 2, blue,
         green},
        {"restore to previous after an image partly off the screen brings back the picture beneath",
         {solidImage(0, 0, 2, 1, 2, 10), solidImage(1, 0, 4, 3, 1, 10, 3), solidImage(0, 0, 1, 1, 3, 10)}, 2, blue,
         green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen is two pixels wide and one high, so left and right describe the whole
        // picture. Background index 4 gives (9, 9, 9), a colour that none of the images draws.
        GifAnimation* gif = write(2, 1, c.images, 4);
        ASSERT_NE(gif, nullptr);
        // pixel would dereference a null frame, so a missing one has to end the test here.
        ASSERT_NE(gif->getFrame(static_cast<unsigned>(c.frame)), nullptr);
        EXPECT_EQ(pixel(gif, c.frame, 0, 0), c.left);
        EXPECT_EQ(pixel(gif, c.frame, 1, 0), c.right);
    }
}

// Every row of a screen taller than one: the background, an image reaching past the right and bottom edges,
// and the area it clears when it is disposed of. Pictures are written a letter a pixel: b background,
// g green, u blue, r red, c clear.
TEST_F(GifAnimationTest, EveryRowIsFilledDrawnAndCleared) {
    using Pixel = std::array<int, 4>;
    // Letters other than b, g, u and r, c among them, mean a clear pixel.
    auto colour = [](char letter) {
        switch (letter) {
        case 'b': return Pixel{9, 9, 9, 255};
        case 'g': return Pixel{0, 255, 0, 255};
        case 'u': return Pixel{0, 0, 255, 255};
        case 'r': return Pixel{255, 0, 0, 255};
        default: return Pixel{0, 0, 0, 0};
        }
    };
    // In the first case the 4 x 4 green image at (1, 1) covers only 2 x 2 pixels of the screen,
    // giving bbb, bgg, bgg. Its disposal turns those four pixels clear, not back to the background
    // colour, and then the blue pixel lands at (0, 2): bbb, bcc, ucc.
    struct Case {
        const char* what;
        int width, height;
        std::vector<GifImage> images;
        std::vector<std::vector<std::string>> pictures; // per frame, rows from the top
    } cases[] = {
        {"3 x 3, an image past the right and bottom edges disposed of", 3, 3,
         {solidImage(1, 1, 4, 4, 2, 10, 2), solidImage(0, 2, 1, 1, 3, 10)},
         {{"bbb", "bgg", "bgg"}, {"bbb", "bcc", "ucc"}}},
        {"1 pixel wide, an image wider than the screen disposed of", 1, 3,
         {solidImage(0, 1, 3, 1, 2, 10, 2), solidImage(0, 2, 2, 1, 3, 10)}, {{"b", "g", "b"}, {"b", "c", "u"}}},
        {"1 pixel wide, an image right of the screen", 1, 2, {solidImage(0, 0, 1, 2, 1, 10), solidImage(1, 0, 1, 2, 3, 10)},
         {{"r", "r"}, {"r", "r"}}},
        {"an image placed past both edges, then restore to previous", 2, 2,
         {solidImage(0, 0, 2, 2, 2, 10), solidImage(1, 1, 2, 2, 3, 10, 3), solidImage(0, 0, 1, 1, 1, 10)},
         {{"gg", "gg"}, {"gg", "gu"}, {"rg", "gg"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GifAnimation* gif = write(c.width, c.height, c.images, 4);
        ASSERT_NE(gif, nullptr);
        // The loops below take a frame for every expected picture, so the counts must agree before
        // any pixel is read.
        ASSERT_EQ(gif->getFrameList()->count(), static_cast<ssize_t>(c.pictures.size()));
        for (size_t frame = 0; frame < c.pictures.size(); ++frame) {
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    SCOPED_TRACE(testing::Message() << "frame " << frame << " pixel " << x << "," << y);
                    // The expected pictures are indexed by row first, then by column.
                    EXPECT_EQ(pixel(gif, static_cast<int>(frame), x, y), colour(c.pictures[frame][y][x]));
                }
            }
        }
        GifAnimation::purgeDecoded();
    }
}

// The pictures of one file may take so many bytes: the images past them are left out, with one line.
TEST_F(GifAnimationTest, ImagesPastTheDecodingBudgetAreLeftOutWithOneLine) {
    // A picture takes 2 x 1 x 4 = 8 bytes. The limit of 23 holds two, 16 bytes, and is one byte
    // short of the 24 that three need. It has to be set before the file is decoded.
    GifAnimation::setMaxDecodedBytes(2 * 2 * 1 * 4 + 7); // two pictures of 2 x 1, not three
    LoggedLines log;
    GifAnimation* gif =
        write(2, 1, {solidImage(0, 0, 2, 1, 1, 10), solidImage(0, 0, 2, 1, 2, 10), solidImage(0, 0, 2, 1, 3, 10)});
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->getFrameList()->count(), 2);
    EXPECT_EQ(pixel(gif, 1, 0, 0), (std::array<int, 4>{0, 255, 0, 255}));
    // Must be an ASSERT, since the next check reads the first line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("has too many images; the first 2 are shown"), std::string::npos) << log.lines[0];
}

TEST_F(GifAnimationTest, ColourIndicesOutsideTheMapAreTransparent) {
    // A GIF whose colour map has 2 entries but whose background index and raster name entries up to 200:
    // written with a map of 256 colours, then the map is cut down to 2 in the file.
    std::vector<GifColorType> many(256, GifColorType{7, 7, 7});
    // Entry 1 is red and the others are grey 7, so the two entries left after the cut can be told
    // apart.
    many[1] = {255, 0, 0};
    GifImage image = solidImage(0, 0, 3, 1, 1, 10);
    // After the cut, indices 1 and 0 still have an entry and 200 has none.
    image.indices = {1, 200, 0};
    ASSERT_TRUE(writeGif(path, 3, 1, many, 0, {image}));
    std::vector<unsigned char> bytes = readBytes(path);
    // The header and screen descriptor take 6 + 7 = 13 bytes, and the map of 256 colours 256 x 3 =
    // 768. A shorter file would make the iterators below run past its end.
    ASSERT_GT(bytes.size(), 13u + 768u);
    // Keeps the 13 bytes and the first two map entries, 2 x 3 = 6 bytes.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + 13 + 6);
    // The low three bits of this byte give the map size as 2 to the power of n + 1, so 0 means two
    // entries. It must match the six bytes kept, or the reader would take image data for colours.
    cut[10] = static_cast<unsigned char>(cut[10] & ~7); // 2 colours
    cut[11] = 200;                                      // background index
    // What follows the old map is copied unchanged. The image data carries its own code size, so
    // index 200 still decodes.
    cut.insert(cut.end(), bytes.begin() + 13 + 768, bytes.end());
    writeBytes(path, cut);

    GifAnimation* gif = GifAnimation::create(path.c_str());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(pixel(gif, 0, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    // Neither index 200 nor the background index 200 has a colour, so the pixel stays clear.
    EXPECT_EQ(pixel(gif, 0, 1, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(gif, 0, 2, 0), (std::array<int, 4>{7, 7, 7, 255}));
}

TEST_F(GifAnimationTest, DamagedFilesShowWhatDecodedAndLogOnce) {
    // The indices run 0, 1, 2, 3, 4 and start again, which packs less tightly than one colour. The
    // 20 bytes cut from the end therefore fall within this image's data and leave the two images
    // before it whole.
    GifImage noisy = solidImage(0, 0, 16, 16, 0, 10);
    for (size_t i = 0; i < noisy.indices.size(); ++i)
        noisy.indices[i] = static_cast<unsigned char>((i * 7 + i / 5) % 6);
    ASSERT_TRUE(writeGif(path, 16, 16, kColours, 0, {solidImage(0, 0, 16, 16, 1, 10), solidImage(0, 0, 16, 16, 2, 10), noisy}));
    std::vector<unsigned char> bytes = readBytes(path);
    bytes.resize(bytes.size() - 20);
    writeBytes(path, bytes);
    {
        LoggedLines log;
        GifAnimation* gif = GifAnimation::create(path.c_str());
        ASSERT_NE(gif, nullptr);
        // The third image is left out entirely, not shown in part.
        EXPECT_EQ(gif->getFrameList()->count(), 2);
        EXPECT_EQ(pixel(gif, 1, 3, 3), (std::array<int, 4>{0, 255, 0, 255}));
        // Every later animation of the same file shows the same pictures without decoding or logging again.
        for (int i = 0; i < 30; ++i) {
            GifAnimation* again = GifAnimation::create(path.c_str());
            ASSERT_NE(again, nullptr);
            // The same list object, not an equal copy: the animations share the decoded frames.
            EXPECT_EQ(again->getFrameList(), gif->getFrameList());
        }
        // One line for 31 calls of create, because a damaged file's result is kept like that of a
        // sound one.
        EXPECT_EQ(log.lines.size(), 1u);
    }

    // The second image claims 55406 x 32929 pixels: the file is read as if cut before it, and the line says why.
    ASSERT_TRUE(writeGif(path, 16, 16, kColours, 0, {solidImage(0, 0, 16, 16, 1, 10), solidImage(0, 0, 16, 16, 2, 10)}));
    bytes = readBytes(path);
    // Start of a graphic control extension: introducer, label and block size 4. writeGif puts one
    // before every image.
    const unsigned char control[] = {0x21, 0xF9, 0x04};
    // The inner search finds the first image's block; going on one byte after it finds the second
    // one's.
    auto second = std::search(std::search(bytes.begin(), bytes.end(), control, control + 3) + 1, bytes.end(),
                              control, control + 3);
    ASSERT_NE(second, bytes.end());
    // The extension takes 8 bytes: these three, four of data and a terminator. The image
    // descriptor follows, marked by 0x2C.
    const size_t descriptor = static_cast<size_t>(second - bytes.begin()) + 8;
    ASSERT_EQ(bytes[descriptor], 0x2C);
    // Width is at offset 5 of the descriptor and height at offset 7, low byte first: 55406 is
    // 0xD86E and is stored as 6E D8.
    for (auto [at, value] : {std::pair{5, 55406}, std::pair{7, 32929}}) {
        bytes[descriptor + at] = value & 0xff;
        bytes[descriptor + at + 1] = static_cast<unsigned char>(value >> 8);
    }
    writeBytes(path, bytes);
    {
        LoggedLines log;
        GifAnimation* gif = GifAnimation::create(path.c_str());
        ASSERT_NE(gif, nullptr);
        EXPECT_EQ(gif->getFrameList()->count(), 1);
        EXPECT_EQ(pixel(gif, 0, 3, 3), (std::array<int, 4>{255, 0, 0, 255}));
        ASSERT_EQ(log.lines.size(), 1u);
        // The message counts images from 1.
        EXPECT_NE(log.lines[0].find("image 2 is too large (55406 x 32929)"), std::string::npos) << log.lines[0];
    }

    // An image of no pixels is refused by the decoder: the images before it are shown, and the line gives a
    // reason in words.
    ASSERT_TRUE(writeGif(path, 2, 1, kColours, 0,
                         {solidImage(0, 0, 2, 1, 2, 10), solidImage(1, 0, 0, 0, 3, 10), solidImage(1, 0, 1, 1, 3, 10)}));
    {
        LoggedLines log;
        GifAnimation* gif = GifAnimation::create(path.c_str());
        ASSERT_NE(gif, nullptr);
        // The third image is well formed but is dropped too, as reading stops at the one that
        // fails.
        EXPECT_EQ(gif->getFrameList()->count(), 1);
        EXPECT_EQ(pixel(gif, 0, 1, 0), (std::array<int, 4>{0, 255, 0, 255}));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("is damaged ("), std::string::npos) << log.lines[0];
        EXPECT_EQ(log.lines[0].find("(null)"), std::string::npos) << log.lines[0];
    }

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } refused[] = {
        {"not a GIF", {'G', 'I', 'F', '8', '7'}},
        {"empty", {}},
        // A logical screen of 20000 x 16: beyond the engine's limits.
        {"huge screen", [&] {
             // Runs while the array is being built, so it reads the GIF last written above, before
             // the loop overwrites the file. Bytes 6 and 7 hold the screen width, low byte first:
             // 20000 is 0x4E20, stored as 20 4E.
             std::vector<unsigned char> b = readBytes(path);
             b[6] = 20000 & 0xff;
             b[7] = 20000 >> 8;
             return b;
         }()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        writeBytes(path, c.bytes);
        // A fresh object per case, so each count starts at zero.
        LoggedLines log;
        EXPECT_EQ(GifAnimation::create(path.c_str()), nullptr);
        EXPECT_EQ(log.lines.size(), 1u);
    }
    EXPECT_EQ(GifAnimation::create((dir + "missing.gif").c_str()), nullptr);
}

} // namespace
