#include "animation/GifAnimation.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/RefPtr.h"
#include "data/DataLog.h"
#include "data/FileLines.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"

namespace rimo {

namespace {

// All pictures of one file together may take this many bytes unless set otherwise; images past it are left out.
constexpr long long kMaxDecodedBytes = 256LL * 1024 * 1024;
long long s_maxDecodedBytes = kMaxDecodedBytes;

// The engine's limits on pictures.
bool sizeInRange(int width, int height) {
    return width > 0 && height > 0 && width <= cocos2d::Image::kMaxDimension &&
           height <= cocos2d::Image::kMaxDimension &&
           static_cast<long long>(width) * height <= cocos2d::Image::kMaxPixels;
}

// The decoder's words for an error; it has none for some codes (a file with an image of no pixels gives one).
const char* errorText(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "no reason given by the decoder";
}

struct MemoryReader {
    const unsigned char* bytes;
    size_t size;
    size_t offset;
};

// An image whose size is beyond the engine's limits: where its descriptor starts, its number from 1, its size.
struct OversizedImage {
    size_t offset = 0;
    int number = 0;
    int width = 0;
    int height = 0;
};

// Skips a run of data sub-blocks (each a length byte and that many bytes, ended by a zero length).
size_t skipSubBlocks(const unsigned char* bytes, size_t size, size_t at) {
    while (at < size) {
        const size_t length = bytes[at++];
        if (length == 0) break;
        at += length;
    }
    return at;
}

// Finds the first image that claims more pixels than the engine allows. The decoder reserves every image's
// whole size before it reads the image's data, so a few bytes claiming an image of 55000 x 33000 made it
// reserve 1.8 GB; the file is cut before such an image. Anything the walk doesn't understand is left to
// the decoder to report.
bool findOversizedImage(const unsigned char* bytes, size_t size, OversizedImage& found) {
    auto colourTable = [](unsigned char packed) -> size_t {
        return (packed & 0x80) ? 3u << ((packed & 7) + 1) : 0;
    };
    if (size < 13) return false;
    size_t at = 13 + colourTable(bytes[10]);
    for (int number = 1; at < size;) {
        if (bytes[at] == 0x21) {
            at = skipSubBlocks(bytes, size, at + 2);
        } else if (bytes[at] == 0x2C) {
            if (size - at < 10) return false;
            const int width = bytes[at + 5] | (bytes[at + 6] << 8);
            const int height = bytes[at + 7] | (bytes[at + 8] << 8);
            if (static_cast<long long>(width) * height > cocos2d::Image::kMaxPixels) {
                found = {at, number, width, height};
                return true;
            }
            at = skipSubBlocks(bytes, size, at + 10 + colourTable(bytes[at + 9]) + 1);
            ++number;
        } else {
            return false;
        }
    }
    return false;
}

int readFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (length <= 0) return 0;
    size_t count = std::min(static_cast<size_t>(length), reader->size - reader->offset);
    std::memcpy(out, reader->bytes + reader->offset, count);
    reader->offset += count;
    return static_cast<int>(count);
}

// The graphics control block of an image: its delay, disposal and transparent index.
struct GraphicsControl {
    int delayMs = 0;
    int disposal = 0;
    int transparent = -1;
};

GraphicsControl readGraphicsControl(const SavedImage& image) {
    GraphicsControl control;
    bool first = true;
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        if (block.Function != GRAPHICS_EXT_FUNC_CODE || !block.Bytes) continue;
        // The first block gives the delay and the disposal.
        if (first && block.ByteCount >= 4) {
            control.delayMs = (block.Bytes[1] + 256 * block.Bytes[2]) * 10;
            control.disposal = (block.Bytes[0] >> 2) & 7;
        }
        first = false;
        // The last well-formed block with the flag set gives the transparent index.
        if (block.ByteCount == 4 && (block.Bytes[0] & 1)) control.transparent = block.Bytes[3];
    }
    return control;
}

} // namespace

// The decoded file, open while the frames are made from it.
class GifDecoder {
public:
    GifFileType* gif = nullptr;
    // Images whose raster was read whole.
    int imageCount = 0;
};

// ---------------------------------------------------------------- Bitmap

GifFrame::Bitmap* GifFrame::Bitmap::create(int width, int height) {
    return data::finishCreate(new (std::nothrow) Bitmap(), [&](Bitmap* b) { return b->init(width, height); });
}

GifFrame::Bitmap::~Bitmap() {
    std::free(_pixels);
}

bool GifFrame::Bitmap::init(int width, int height) {
    if (!sizeInRange(width, height)) return false;
    _pixels = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(width) * height, 4));
    if (!_pixels) return false;
    _width = width;
    _height = height;
    _size = width * height * 4;
    return true;
}

// ---------------------------------------------------------------- GifFrame

GifFrame::GifFrame() {
    setIndex(-1);
}

GifFrame* GifFrame::create(const GifDecoder& decoder, int index, GifFrame* previous) {
    return data::finishCreate(new (std::nothrow) GifFrame(),
                              [&](GifFrame* f) { return f->init(decoder, index, previous); });
}

bool GifFrame::init(const GifDecoder& decoder, int index, GifFrame* previous) {
    GifFileType* gif = decoder.gif;
    if (!gif || index < 0 || index >= decoder.imageCount) return false;
    const SavedImage& image = gif->SavedImages[index];
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount != (1 << map->BitsPerPixel)) return false;
    Bitmap* bitmap = Bitmap::create(gif->SWidth, gif->SHeight);
    if (!bitmap) return false;
    GraphicsControl control = readGraphicsControl(image);
    setDelay(control.delayMs);
    setEndTime(control.delayMs);
    setIndex(index);
    setBitmap(bitmap);

    unsigned char* pixels = bitmap->getPixels();
    const int screenWidth = bitmap->getWidth();
    const int screenHeight = bitmap->getHeight();
    if (previous) {
        std::memcpy(pixels, previous->getBitmap()->getPixels(), static_cast<size_t>(bitmap->getSize()));
        if (previous->_disposal == 2) {
            const int left = std::max(previous->_left, 0);
            const int right = std::min(previous->_left + previous->_width, screenWidth);
            for (int y = std::max(previous->_top, 0); y < std::min(previous->_top + previous->_height, screenHeight); ++y)
                if (left < right)
                    std::memset(pixels + (static_cast<size_t>(y) * screenWidth + left) * 4, 0,
                                static_cast<size_t>(right - left) * 4);
        } else if (previous->_disposal == 3 && !previous->_pictureBefore.empty()) {
            std::memcpy(pixels, previous->_pictureBefore.data(), previous->_pictureBefore.size());
        }
    } else if (gif->SBackGroundColor >= 0 && gif->SBackGroundColor < map->ColorCount) {
        const GifColorType& background = map->Colors[gif->SBackGroundColor];
        // The first row pixel by pixel, the others copied from it.
        const size_t row = static_cast<size_t>(screenWidth) * 4;
        for (int x = 0; x < screenWidth; ++x) {
            unsigned char* p = pixels + static_cast<size_t>(x) * 4;
            p[0] = background.Red;
            p[1] = background.Green;
            p[2] = background.Blue;
            p[3] = 255;
        }
        for (int y = 1; y < screenHeight; ++y)
            std::memcpy(pixels + y * row, pixels, row);
    }
    _disposal = control.disposal;
    _left = image.ImageDesc.Left;
    _top = image.ImageDesc.Top;
    _width = image.ImageDesc.Width;
    _height = image.ImageDesc.Height;
    if (_disposal == 3) _pictureBefore.assign(pixels, pixels + bitmap->getSize());

    if (!image.RasterBits) return true;
    // Only the part of the image inside the screen is drawn.
    const int firstColumn = std::max(-_left, 0);
    const int endColumn = std::min(_width, screenWidth - _left);
    for (int row = std::max(-_top, 0); row < std::min(_height, screenHeight - _top); ++row) {
        const int y = _top + row;
        for (int column = firstColumn; column < endColumn; ++column) {
            const int x = _left + column;
            int value = image.RasterBits[static_cast<size_t>(row) * _width + column];
            unsigned char* p = pixels + (static_cast<size_t>(y) * screenWidth + x) * 4;
            if (value == control.transparent) {
                if (value != 0) continue;
                // A transparent index of 0 clears the pixel.
                p[0] = previous ? 255 : 0;
                p[1] = p[2] = p[3] = 0;
                continue;
            }
            if (value >= map->ColorCount) continue;
            const GifColorType& colour = map->Colors[value];
            p[0] = colour.Red;
            p[1] = colour.Green;
            p[2] = colour.Blue;
            p[3] = 255;
        }
    }
    return true;
}

// ---------------------------------------------------------------- GifAnimation

void GifAnimation::setMaxDecodedBytes(long long bytes) {
    s_maxDecodedBytes = bytes > 0 ? bytes : kMaxDecodedBytes;
}

GifAnimation* GifAnimation::create(const char* path) {
    return data::finishCreate(new (std::nothrow) GifAnimation(), [&](GifAnimation* a) { return a->init(path); });
}

namespace {

// A file's decoded pictures, shared by every animation made from the same bytes: a file is decoded, and
// what is wrong with it logged, once. Frames are not changed after decoding.
struct DecodedGif {
    cocos2d::RefPtr<cocos2d::__Array> frames; // null: nothing usable
    int width = 0;
    int height = 0;
    int totalDelay = 0;
    long long bytes = 0;
};

// Pictures no animation uses any more are kept up to this many bytes; files that gave nothing, up to this
// many names.
constexpr long long kMaxUnusedCachedBytes = 64LL * 1024 * 1024;
constexpr size_t kMaxCachedFiles = 1024;

std::unordered_map<std::string, DecodedGif>& decodedGifs() {
    static std::unordered_map<std::string, DecodedGif> cache;
    return cache;
}

// Drops pictures no animation holds (the cache's is their only reference) while they take more than the
// bound, and everything unused when the cache names too many files.
void trimDecodedGifs() {
    auto& cache = decodedGifs();
    long long unused = 0;
    for (const auto& [key, entry] : cache) {
        if (entry.frames && entry.frames->getReferenceCount() == 1) unused += entry.bytes;
    }
    if (unused <= kMaxUnusedCachedBytes && cache.size() <= kMaxCachedFiles) return;
    for (auto it = cache.begin(); it != cache.end();) {
        const bool held = it->second.frames && it->second.frames->getReferenceCount() > 1;
        it = held ? std::next(it) : cache.erase(it);
    }
}

DecodedGif decodeGif(const char* path, const cocos2d::Data& bytes) {
    DecodedGif result;
    if (bytes.isNull() || bytes.getSize() <= 0) {
        data::logLine("GIF animation \"%s\" can't be read.", path);
        return result;
    }
    MemoryReader reader{bytes.getBytes(), static_cast<size_t>(bytes.getSize()), 0};
    OversizedImage oversized;
    if (findOversizedImage(reader.bytes, reader.size, oversized)) reader.size = oversized.offset;
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readFromMemory, &error);
    if (!gif) {
        data::logLine("GIF animation \"%s\" is not a GIF file (%s).", path, errorText(error));
        return result;
    }
    GifDecoder decoder;
    decoder.gif = gif;
    bool sizeOk = sizeInRange(gif->SWidth, gif->SHeight);
    if (sizeOk && DGifSlurp(gif) == GIF_OK) {
        decoder.imageCount = gif->ImageCount;
    } else if (sizeOk && oversized.number > 0 && gif->ImageCount == oversized.number - 1) {
        decoder.imageCount = gif->ImageCount;
        data::logLine("GIF animation \"%s\": image %d is too large (%d x %d); %d image(s) before it are shown.",
                      path, oversized.number, oversized.width, oversized.height, decoder.imageCount);
    } else if (sizeOk) {
        // A damaged or cut file: the images before the one that failed are shown.
        decoder.imageCount = std::max(gif->ImageCount - 1, 0);
        data::logLine("GIF animation \"%s\" is damaged (%s); %d image(s) decoded.", path, errorText(gif->Error),
                      decoder.imageCount);
    } else {
        data::logLine("GIF animation \"%s\" is too large (%d x %d).", path, gif->SWidth, gif->SHeight);
    }
    long long pictureBytes = static_cast<long long>(gif->SWidth) * gif->SHeight * 4;
    if (pictureBytes > 0 && decoder.imageCount > s_maxDecodedBytes / pictureBytes) {
        decoder.imageCount = static_cast<int>(s_maxDecodedBytes / pictureBytes);
        data::logLine("GIF animation \"%s\" has too many images; the first %d are shown.", path, decoder.imageCount);
    }

    cocos2d::__Array* frames = cocos2d::__Array::create();
    int total = 0;
    GifFrame* previous = nullptr;
    for (int i = 0; i < decoder.imageCount; ++i) {
        GifFrame* frame = GifFrame::create(decoder, i, previous);
        if (!frame) break;
        total += frame->getDelay();
        frame->setEndTime(total);
        frames->addObject(frame);
        previous = frame;
    }
    bool ok = frames->count() > 0;
    if (!ok && decoder.imageCount > 0) data::logLine("GIF animation \"%s\" has no usable colour map.", path);
    if (ok) {
        result.frames = frames;
        result.width = gif->SWidth;
        result.height = gif->SHeight;
        result.totalDelay = total;
        result.bytes = pictureBytes * frames->count();
    }
    DGifCloseFile(gif, &error);
    return result;
}

} // namespace

void GifAnimation::purgeDecoded() {
    decodedGifs().clear();
}

bool GifAnimation::init(const char* path) {
    if (!path) return false;
    cocos2d::Data bytes = cocos2d::FileUtils::getInstance()->getDataFromFile(path);
    const std::string_view content(reinterpret_cast<const char*>(bytes.getBytes()),
                                   bytes.isNull() ? 0 : static_cast<size_t>(bytes.getSize()));
    const std::string key = data::fileContentKey(path, content);
    auto& cache = decodedGifs();
    auto found = cache.find(key);
    if (found == cache.end()) {
        trimDecodedGifs();
        found = cache.emplace(key, decodeGif(path, bytes)).first;
    }
    const DecodedGif& decoded = found->second;
    if (!decoded.frames) return false;
    setFrameList(decoded.frames.get());
    setTotalDelay(decoded.totalDelay);
    setWidth(decoded.width);
    setHeight(decoded.height);
    setFilename(cocos2d::__String::create(path));
    return true;
}

GifFrame* GifAnimation::getFrame(unsigned index) const {
    cocos2d::__Array* frames = getFrameList();
    if (!frames || index >= static_cast<unsigned>(frames->count())) return nullptr;
    return static_cast<GifFrame*>(frames->getObjectAtIndex(index));
}

GifFrame::Bitmap* GifAnimation::getCurrentBitmap() const {
    GifFrame* frame = _currentIndex >= 0 ? getFrame(static_cast<unsigned>(_currentIndex)) : nullptr;
    return frame ? frame->getBitmap() : nullptr;
}

void GifAnimation::search(int from, float seconds) {
    cocos2d::__Array* frames = getFrameList();
    for (int i = std::max(from, 0); frames && i < frames->count(); ++i) {
        if (static_cast<float>(getFrame(static_cast<unsigned>(i))->getEndTime()) / 1000.0f > seconds) {
            _currentIndex = i;
            return;
        }
    }
}

void GifAnimation::start(int milliseconds) {
    _currentIndex = 0;
    cocos2d::__Array* frames = getFrameList();
    for (int i = 0; frames && i < frames->count(); ++i) {
        if (getFrame(static_cast<unsigned>(i))->getEndTime() > milliseconds) {
            _currentIndex = i;
            break;
        }
    }
    setElapsed(static_cast<float>(milliseconds));
}

bool GifAnimation::update(float dt) {
    if (_currentIndex < 0) return false;
    float before = getElapsed();
    float total = static_cast<float>(getTotalDelay()) / 1000.0f;
    float now = before + dt;
    if (now > total) now -= total;
    int old = _currentIndex;
    if (now > before) {
        GifFrame* current = getFrame(static_cast<unsigned>(_currentIndex));
        if (current && now > static_cast<float>(current->getEndTime()) / 1000.0f) search(_currentIndex + 1, now);
    } else {
        search(0, now);
    }
    setElapsed(now);
    return _currentIndex != old;
}

int GifAnimation::setCurrentFrame(int index) {
    int old = _currentIndex;
    cocos2d::__Array* frames = getFrameList();
    int count = frames ? static_cast<int>(frames->count()) : 0;
    if (count == 0) return old;
    _currentIndex = std::clamp(index, 0, count - 1);
    // The clock goes to the start of the frame before the chosen one.
    int before = 0;
    for (int i = 0; i + 1 < _currentIndex; ++i)
        before += getFrame(static_cast<unsigned>(i))->getDelay();
    setElapsed(static_cast<float>(before) / 1000.0f);
    return old;
}

} // namespace rimo
