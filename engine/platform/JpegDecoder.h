// JPEG decoding for Image, on libjpeg-turbo: RGBA8888 pixels, rows top to bottom, alpha opaque. CMYK and
// YCCK files (stored inverted, as Adobe writes them) come out as RGB.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Macros.h"

NS_CC_BEGIN

class JpegDecoder {
public:
    // Most scans a progressive file may have; each one is a pass over the whole picture.
    static const int kMaxScans = 256;

    // The size in the file's header. False (with *error when given) when the data is no readable JPEG.
    static bool readSize(const unsigned char* data, size_t size, int* width, int* height,
                         std::string* error = nullptr);
    // Decodes the whole picture into rgba. Refuses, before decoding, a picture wider or higher than
    // maxDimension or with more than maxPixels pixels. False (with *error) on any fault of the data.
    static bool decode(const unsigned char* data, size_t size, int maxDimension, long long maxPixels,
                       std::vector<unsigned char>& rgba, int* width, int* height, std::string* error);
};

NS_CC_END
