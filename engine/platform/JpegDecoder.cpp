/*
 * Decodes a JPEG held in memory into RGBA bytes, or reads just its size, by driving libjpeg
 * through one short-lived Session per call. Both public functions turn away empty input and then
 * call Session::run, which goes from the header through the size limits to the rows. A libjpeg
 * fault, or a file with too many scans, jumps back to the setjmp at the top of run, which turns
 * the stored message into the reason handed to the caller.
 */
#include "platform/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

NS_CC_BEGIN

namespace {

// libjpeg reports a fault by calling error_exit, which must not return: it jumps back to the decoder.
struct ErrorManager {
    // Must stay the first member: onError and onProgress cast info->err, which points at this
    // base, back to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings of corrupt data are not faults; the picture is decoded as far as it goes.
void onMessage(j_common_ptr, int) {}

// libjpeg calls this while it works. Scan 256 still passes and scan 257 jumps out, which bounds
// the time one progressive file can take.
void onProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number <= JpegDecoder::kMaxScans) return;
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(manager->message, sizeof manager->message, "more than %d scans", JpegDecoder::kMaxScans);
    std::longjmp(manager->jump, 1);
}

// One decompression from memory; fields are set up before any call that can jump.
class Session {
public:
    Session(const unsigned char* data, size_t size) : _data(data), _size(size) {
        _info.err = jpeg_std_error(&_errors.base);
        _errors.base.error_exit = onError;
        _errors.base.emit_message = onMessage;
        _errors.message[0] = '\0';
        _progress.progress_monitor = onProgress;
    }
    ~Session() {
        if (_created) jpeg_destroy_decompress(&_info);
    }

    // Reads the header (and, when rgba is given, the picture); false with the reason in reason(). No C++
    // object is made in here: a jump back to the setjmp would leave its state undefined.
    bool run(int maxDimension, long long maxPixels, std::vector<unsigned char>* rgba, int* width, int* height) {
        if (setjmp(_errors.jump)) {
            std::snprintf(_reason, sizeof _reason, "not a readable JPEG (%s)", _errors.message);
            return false;
        }
        jpeg_create_decompress(&_info);
        // Set only once creation has succeeded, so the destructor leaves a decompressor alone that
        // was not fully made.
        _created = true;
        // Creating the decompressor clears the struct except for err and client_data, so the
        // progress hook has to be set after it.
        _info.progress = &_progress;
        jpeg_mem_src(&_info, _data, static_cast<unsigned long>(_size));
        jpeg_read_header(&_info, TRUE);
        *width = static_cast<int>(_info.image_width);
        *height = static_cast<int>(_info.image_height);
        if (_info.image_width == 0 || _info.image_height == 0) {
            std::snprintf(_reason, sizeof _reason, "not a readable JPEG (no picture)");
            return false;
        }
        // readSize stops here; the limits below are checked before any pixel memory is allocated.
        if (!rgba) return true;
        if (_info.image_width > static_cast<unsigned>(maxDimension) ||
            _info.image_height > static_cast<unsigned>(maxDimension) ||
            static_cast<long long>(_info.image_width) * _info.image_height > maxPixels) {
            std::snprintf(_reason, sizeof _reason, "image size %ux%u out of range", _info.image_width,
                          _info.image_height);
            return false;
        }
        // libjpeg turns YCCK into CMYK but neither into RGB, so both go through _row and are
        // converted below. Other pictures are written straight into rgba.
        const bool cmyk = _info.jpeg_color_space == JCS_CMYK || _info.jpeg_color_space == JCS_YCCK;
        _info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
        jpeg_start_decompress(&_info);
        const size_t w = _info.output_width;
        rgba->assign(w * _info.output_height * 4, 0);
        _row.resize(w * 4);
        while (_info.output_scanline < _info.output_height) {
            unsigned char* out = rgba->data() + static_cast<size_t>(_info.output_scanline) * w * 4;
            JSAMPROW target = cmyk ? _row.data() : out;
            if (jpeg_read_scanlines(&_info, &target, 1) != 1) break;
            if (!cmyk) continue;
            for (size_t x = 0; x < w; ++x) {
                // The stored values are inverted, so 255 means no ink and a plain product gives
                // the colour. With c = 200 and k = 128, (25600 + 127) / 255 gives 100.
                const unsigned k = _row[x * 4 + 3];
                for (int c = 0; c < 3; ++c)
                    out[x * 4 + c] = static_cast<unsigned char>((_row[x * 4 + c] * k + 127) / 255);
                out[x * 4 + 3] = 255;
            }
        }
        jpeg_finish_decompress(&_info);
        *width = static_cast<int>(_info.output_width);
        *height = static_cast<int>(_info.output_height);
        return true;
    }

    const char* reason() const { return _reason; }

private:
    // Borrowed, not copied: the caller's bytes must stay alive as long as the session.
    const unsigned char* _data;
    size_t _size;
    jpeg_decompress_struct _info{};
    ErrorManager _errors{};
    jpeg_progress_mgr _progress{};
    bool _created = false;
    // A member and not a local of run, since a longjmp would skip a local's destructor.
    std::vector<unsigned char> _row; // a CMYK row before it becomes RGBA
    char _reason[JMSG_LENGTH_MAX + 32] = {};
};

} // namespace

bool JpegDecoder::readSize(const unsigned char* data, size_t size, int* width, int* height,
                           std::string* error) {
    if (!data || size == 0) {
        if (error) *error = "no data";
        return false;
    }
    Session session(data, size);
    const bool read = session.run(0, 0, nullptr, width, height);
    if (!read && error) *error = session.reason();
    return read;
}

// After a refusal for size, width and height still hold the header's values.
bool JpegDecoder::decode(const unsigned char* data, size_t size, int maxDimension, long long maxPixels,
                         std::vector<unsigned char>& rgba, int* width, int* height, std::string* error) {
    if (!data || size == 0) {
        if (error) *error = "no data";
        return false;
    }
    Session session(data, size);
    const bool decoded = session.run(maxDimension, maxPixels, &rgba, width, height);
    if (!decoded && error) *error = session.reason();
    return decoded;
}

NS_CC_END
