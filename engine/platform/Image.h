// A decoded picture in memory: PNG and JPEG files (read through the file utilities, so a file-utilities
// delegate can decipher them) or raw pixels. Pixels are always kept as RGBA8888, rows top to bottom.
// Files are told apart by their signature; anything that is neither PNG nor JPEG is refused.
#pragma once

#include <string>

#include "base/Ref.h"
#include "base/Data.h"

NS_CC_BEGIN

class Image : public Ref {
public:
    enum class Format { JPG, PNG, TIFF, WEBP, PVR, ETC, S3TC, ATITC, TGA, RAW_DATA, UNKNOWN };

    // The largest width or height, and the most pixels, accepted; bigger pictures are refused rather
    // than allocated.
    static const int kMaxDimension = 16384;
    static const long long kMaxPixels = 8192LL * 8192LL;

    Image();
    ~Image() override;

    // PNG files with alpha have their colours multiplied by alpha when decoded, unless this is turned off.
    static void setPNGPremultipliedAlphaEnabled(bool enabled);
    static bool isPNGPremultipliedAlphaEnabled();

    // The size in a PNG or JPEG file's header, without decoding; false for anything else.
    static bool readImageSize(const unsigned char* data, ssize_t dataLen, int* width, int* height);

    bool initWithImageFile(const std::string& path);
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Takes width*height pixels of 8-bit RGBA (bitsPerComponent must be 8).
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    unsigned char* getData() const { return _data; }
    ssize_t getDataLen() const { return _dataLen; }
    Format getFileType() const { return _fileType; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getBitPerPixel() const { return 32; }
    bool hasAlpha() const { return _hasAlpha; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool isPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    int getNumberOfMipmaps() const { return 1; }
    const std::string& getFilePath() const { return _filePath; }
    // The reason the last init failed, for messages.
    const std::string& getError() const { return _error; }

    // Multiplies the colours by alpha in place (once).
    void premultiplyAlpha();
    // Writes a PNG (or a JPEG when the name ends in ".jpg"/".jpeg"). isToRGB drops alpha.
    bool saveToFile(const std::string& filename, bool isToRGB = true);
    // Encodes as PNG into memory; empty on failure.
    Data encodePNG(bool isToRGB = false) const;

private:
    static bool sizeInRange(int width, int height);
    bool initWithJpeg(const unsigned char* data, ssize_t dataLen);
    bool fail(const std::string& message);

    unsigned char* _data = nullptr;
    ssize_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNKNOWN;
    bool _hasAlpha = false;
    bool _hasPremultipliedAlpha = false;
    std::string _filePath;
    std::string _error;
};

NS_CC_END
