/*
 * Fills one malloc'ed RGBA buffer from PNG, JPEG or raw pixels and encodes it back to PNG or JPEG.
 * File input becomes memory input, where the signature chooses between stb_image and JpegDecoder;
 * both paths end by copying the pixels into memory the destructor can free. Size limits are
 * applied before the buffer is allocated. An object takes pixels once: both public memory inits
 * refuse when a buffer is present, while a failed first attempt leaves none and may be repeated.
 * Failures inside the inits and in saving go through one helper that records, logs and returns
 * false.
 */
#include "platform/Image.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/JpegDecoder.h"

NS_CC_BEGIN

namespace {
// Shared by all images and read at the end of each PNG decode, so a change doesn't touch pictures
// already decoded. Atomic because it may be switched while another thread decodes.
std::atomic<bool> s_pngPremultiply{true};

// Each length test comes before the bytes are read, so short data gives UNKNOWN instead of a read
// past the end.
Image::Format detectFormat(const unsigned char* data, ssize_t len) {
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (len >= 8 && std::memcmp(data, png, 8) == 0) return Image::Format::PNG;
    if (len >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Image::Format::JPG;
    return Image::Format::UNKNOWN;
}

// PNG stores its integers high byte first: 00 00 00 0D reads as 13. Each byte is widened to
// unsigned before the shift, as a byte of 0x80 or more shifted by 24 would overflow a signed int.
uint32_t readBigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Describes the first chunk of a PNG file whose data runs past the end of the file; empty when every chunk
// up to the end marker fits (the last chunk's checksum may be missing, as the decoder allows). The decoder
// reserves the whole length a chunk declares before reading it, so a file of a hundred bytes that claims a
// chunk of 2 GB would have it reserve 2 GB only to fail.
std::string pngChunkPastEnd(const unsigned char* data, ssize_t len) {
    // Chunks begin after the 8-byte signature, each with a 4-byte length, a 4-byte type, the data
    // and a 4-byte checksum. The 13-byte header chunk at 8 therefore puts the next one at 8 + 12 +
    // 13 = 33.
    ssize_t at = 8;
    while (len - at >= 8) {
        const uint32_t length = readBigEndian32(data + at);
        const ssize_t follow = len - at - 8;
        // The loop condition keeps follow at zero or more, so the cast to unsigned can't turn a
        // negative count into a huge one.
        if (length > static_cast<uint64_t>(follow)) {
            return "the chunk at byte " + std::to_string(at) + " claims " + std::to_string(length) +
                   " bytes, only " + std::to_string(follow) + " follow";
        }
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        // Since length is at most follow, at ends no more than 4 bytes past len, which happens
        // when the last checksum is missing. The signed subtraction in the loop condition then
        // goes negative and stops the walk.
        at += 12 + static_cast<ssize_t>(length);
    }
    return {};
}

// Only s is folded to small letters, and only ASCII ones, so the suffix must be given in small
// letters.
bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// Write callback for stb_image_write; context is the vector passed along with it. One picture may
// arrive in several pieces, so bytes are appended.
void appendToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

Image::Image() = default;

Image::~Image() {
    free(_data);
}

void Image::setPNGPremultipliedAlphaEnabled(bool enabled) {
    s_pngPremultiply = enabled;
}

bool Image::isPNGPremultipliedAlphaEnabled() {
    return s_pngPremultiply;
}

// The product is taken in 64 bits, after the side checks. 16384x4096 is exactly kMaxPixels and
// passes; 16384x16384 has allowed sides but too many pixels.
bool Image::sizeInRange(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension &&
           static_cast<long long>(width) * height <= kMaxPixels;
}

// The constant false lets callers write "return fail(...)" in one step.
bool Image::fail(const std::string& message) {
    _error = message;
    if (_filePath.empty()) {
        log("Image: %s", message.c_str());
    } else {
        log("Image: %s: %s", _filePath.c_str(), message.c_str());
    }
    return false;
}

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(path);
    // Kept even when the lookup finds nothing, so that the messages of fail name the file that was
    // asked for.
    _filePath = full.empty() ? path : full;
    if (path.empty()) return fail("no file name");
    Data data = fu->getDataFromFile(_filePath);
    if (data.isNull()) return fail("cannot read the file");
    return initWithImageData(data.getBytes(), data.getSize());
}

bool Image::readImageSize(const unsigned char* data, ssize_t dataLen, int* width, int* height) {
    int w = 0, h = 0, comp = 0;
    // stb_image takes the length as an int, hence the upper bound.
    if (!data || dataLen <= 0 || dataLen > 0x7fffffff) return false;
    switch (detectFormat(data, dataLen)) {
    case Format::PNG:
        if (!stbi_info_from_memory(data, static_cast<int>(dataLen), &w, &h, &comp)) return false;
        break;
    case Format::JPG:
        if (!JpegDecoder::readSize(data, static_cast<size_t>(dataLen), &w, &h)) return false;
        break;
    default:
        return false;
    }
    // Either pointer may be null, and both targets stay untouched on failure.
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
    // A second init would overwrite _data and leak the first buffer.
    if (_data) return fail("already initialised");
    if (!data || dataLen <= 0) return fail("no data");
    if (dataLen > 0x7fffffff) return fail("data too large");
    // Only the two formats the engine reads reach a decoder: the image library's decoders of other
    // formats turn a few bytes into huge pictures or read out of bounds.
    const Format format = detectFormat(data, dataLen);
    if (format == Format::JPG) return initWithJpeg(data, dataLen);
    if (format != Format::PNG) return fail("not a PNG or JPEG file");

    const std::string pastEnd = pngChunkPastEnd(data, dataLen);
    if (!pastEnd.empty()) return fail("truncated PNG data: " + pastEnd);
    int len = static_cast<int>(dataLen);
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) {
        return fail(std::string("not a readable image (") + stbi_failure_reason() + ")");
    }
    // The header's size is judged before the decoder is asked for the pixels, so an oversized
    // picture costs no pixel memory.
    if (!sizeInRange(w, h)) {
        return fail("image size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
    }
    int dw = 0, dh = 0, dcomp = 0;
    // The last argument asks for four channels whatever the file holds; comp from the header still
    // tells whether the file had alpha.
    unsigned char* pixels = stbi_load_from_memory(data, len, &dw, &dh, &dcomp, 4);
    if (!pixels) return fail(std::string("decoding failed (") + stbi_failure_reason() + ")");
    // The copy below is sized from w and h, so a decoder result of another size could be read out
    // of bounds.
    if (dw != w || dh != h) {
        stbi_image_free(pixels);
        return fail("inconsistent image size");
    }
    size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    _data = static_cast<unsigned char*>(malloc(bytes));
    if (!_data) {
        stbi_image_free(pixels);
        return fail("out of memory");
    }
    std::memcpy(_data, pixels, bytes);
    stbi_image_free(pixels);
    _dataLen = static_cast<ssize_t>(bytes);
    _width = w;
    _height = h;
    _fileType = Format::PNG;
    // Two channels are grey with alpha, four are RGBA.
    _hasAlpha = (comp == 2 || comp == 4);
    if (!_hasAlpha && _fileType == Format::PNG) {
        // A PNG without an alpha channel may still name a transparent colour (tRNS): its pixels come
        // out with alpha 0 and must be treated as transparent.
        for (size_t i = 3; i < bytes && !_hasAlpha; i += 4)
            _hasAlpha = _data[i] != 255;
    }
    _hasPremultipliedAlpha = false;
    // Needs _dataLen set and the premultiplied flag cleared first: premultiplyAlpha loops over the
    // one and returns at once on the other.
    if (_hasAlpha && s_pngPremultiply) premultiplyAlpha();
    return true;
}

// Reached only through initWithImageData, which has checked that _data is null and the length is
// positive. The pixels must come as four bytes each, because the encoders step through _data that
// way.
bool Image::initWithJpeg(const unsigned char* data, ssize_t dataLen) {
    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
    std::string error;
    if (!JpegDecoder::decode(data, static_cast<size_t>(dataLen), kMaxDimension, kMaxPixels, pixels, &w, &h,
                             &error)) {
        return fail(error);
    }
    _data = static_cast<unsigned char*>(malloc(pixels.size()));
    if (!_data) return fail("out of memory");
    std::memcpy(_data, pixels.data(), pixels.size());
    _dataLen = static_cast<ssize_t>(pixels.size());
    _width = w;
    _height = h;
    _fileType = Format::JPG;
    _hasAlpha = false;
    _hasPremultipliedAlpha = false;
    return true;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                            int bitsPerComponent, bool preMulti) {
    if (_data) return fail("already initialised");
    // Must precede the multiplication below, where a negative side would turn into a huge unsigned
    // number.
    if (!sizeInRange(width, height)) {
        return fail("raw image size out of range");
    }
    if (bitsPerComponent != 8) return fail("raw images must have 8 bits per component");
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // Longer data is accepted and the surplus ignored.
    if (!data || dataLen < static_cast<ssize_t>(bytes)) return fail("raw data shorter than the image");
    _data = static_cast<unsigned char*>(malloc(bytes));
    if (!_data) return fail("out of memory");
    std::memcpy(_data, data, bytes);
    _dataLen = static_cast<ssize_t>(bytes);
    _width = width;
    _height = height;
    _fileType = Format::RAW_DATA;
    // Raw pixels are not scanned: alpha is assumed present, and preMulti is taken on the caller's
    // word.
    _hasAlpha = true;
    _hasPremultipliedAlpha = preMulti;
    return true;
}

void Image::premultiplyAlpha() {
    if (!_data || _hasPremultipliedAlpha) return;
    // Adding 127 rounds to the nearest value: colour 100 with alpha 129 gives 13027 / 255 = 51,
    // where plain division gives 50. Alpha 255 leaves a colour unchanged and alpha 0 makes it 0.
    for (ssize_t i = 0; i + 3 < _dataLen; i += 4) {
        unsigned a = _data[i + 3];
        for (int c = 0; c < 3; ++c)
            _data[i + c] = static_cast<unsigned char>((_data[i + c] * a + 127) / 255);
    }
    _hasPremultipliedAlpha = true;
}

// Colours are written as they stand in _data, so premultiplied ones stay premultiplied.
Data Image::encodePNG(bool isToRGB) const {
    Data out;
    if (!_data) return out;
    std::vector<unsigned char> encoded;
    int comp = isToRGB ? 3 : 4;
    std::vector<unsigned char> rgb;
    const unsigned char* src = _data;
    if (isToRGB) {
        rgb.resize(static_cast<size_t>(_width) * _height * 3);
        for (size_t p = 0, n = static_cast<size_t>(_width) * _height; p < n; ++p) {
            std::memcpy(&rgb[p * 3], &_data[p * 4], 3);
        }
        src = rgb.data();
    }
    // The last argument is the row length in bytes, 3 or 4 per pixel with no padding.
    if (!stbi_write_png_to_func(appendToVector, &encoded, _width, _height, comp, src, _width * comp))
        return out;
    out.copy(encoded.data(), static_cast<ssize_t>(encoded.size()));
    return out;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB) {
    if (!_data) return fail("nothing to save");
    Data encoded;
    // JPEG has no alpha, so this branch drops it whatever isToRGB says.
    if (endsWith(filename, ".jpg") || endsWith(filename, ".jpeg")) {
        std::vector<unsigned char> out;
        std::vector<unsigned char> rgb(static_cast<size_t>(_width) * _height * 3);
        for (size_t p = 0, n = static_cast<size_t>(_width) * _height; p < n; ++p) {
            std::memcpy(&rgb[p * 3], &_data[p * 4], 3);
        }
        if (stbi_write_jpg_to_func(appendToVector, &out, _width, _height, 3, rgb.data(), 90)) {
            encoded.copy(out.data(), static_cast<ssize_t>(out.size()));
        }
    } else {
        encoded = encodePNG(isToRGB);
    }
    // A failed encoder leaves encoded empty on either branch, so one check serves both.
    if (encoded.isNull()) return fail("encoding failed");
    return FileUtils::getInstance()->writeDataToFile(encoded, filename);
}

NS_CC_END
