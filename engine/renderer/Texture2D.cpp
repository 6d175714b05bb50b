/*
 * Keeps a texture's pixels in memory as RGBA8888 until its GL name is first asked for. An init
 * method converts and stores the pixels in _pending; getName() then uploads them and frees that
 * copy. Updates patch _pending before the upload and the GL texture after it, and filter settings
 * likewise wait for the upload if there is no texture yet. releaseGLTexture() returns to the state
 * before the upload, with blank pixels.
 */
#include "renderer/Texture2D.h"

#include <cstring>

#include "base/Log.h"
#include "platform/GL.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"

NS_CC_BEGIN

namespace {
// Bounds the memory sums too: 16384 x 16384 pixels of 4 bytes make 2^30 bytes, which fits even a
// 32-bit size_t.
const int kMaxTextureSize = 16384;

// Returns 0 for a format that can't be converted. AUTO is among those, so initWithData() replaces
// it before asking.
int bytesPerPixel(Texture2D::PixelFormat format) {
    switch (format) {
    case Texture2D::PixelFormat::RGBA8888:
    case Texture2D::PixelFormat::BGRA8888:
        return 4;
    case Texture2D::PixelFormat::RGB888:
        return 3;
    case Texture2D::PixelFormat::AI88:
        return 2;
    case Texture2D::PixelFormat::A8:
    case Texture2D::PixelFormat::I8:
        return 1;
    default:
        return 0;
    }
}

// Expands a pixel of the given format into RGBA8888.
void toRGBA(Texture2D::PixelFormat format, const unsigned char* src, unsigned char* dst) {
    switch (format) {
    case Texture2D::PixelFormat::RGBA8888:
        std::memcpy(dst, src, 4);
        break;
    case Texture2D::PixelFormat::BGRA8888:
        dst[0] = src[2], dst[1] = src[1], dst[2] = src[0], dst[3] = src[3];
        break;
    case Texture2D::PixelFormat::RGB888:
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 255;
        break;
    case Texture2D::PixelFormat::AI88:
        dst[0] = dst[1] = dst[2] = src[0], dst[3] = src[1];
        break;
    case Texture2D::PixelFormat::A8:
        // Alpha-only pixels become white, so the vertex colour alone decides their tint.
        dst[0] = dst[1] = dst[2] = 255, dst[3] = src[0];
        break;
    case Texture2D::PixelFormat::I8:
        dst[0] = dst[1] = dst[2] = src[0], dst[3] = 255;
        break;
    default:
        std::memset(dst, 0, 4);
        break;
    }
}
} // namespace

Texture2D::Texture2D() : _texParams{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE} {}

Texture2D::~Texture2D() {
    if (_name != 0) GL::deleteTexture(_name);
}

// All checks come before the first change, so a failed call leaves the texture as it was. Null
// data is allowed and gives transparent black pixels that updateWithData() can fill.
bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& contentSize) {
    if (pixelFormat == PixelFormat::AUTO) pixelFormat = PixelFormat::RGBA8888;
    int bpp = bytesPerPixel(pixelFormat);
    if (bpp == 0) {
        log("Texture2D: pixel format %d is not supported", static_cast<int>(pixelFormat));
        return false;
    }
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > kMaxTextureSize || pixelsHigh > kMaxTextureSize) {
        log("Texture2D: size %dx%d out of range", pixelsWide, pixelsHigh);
        return false;
    }
    size_t count = static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh);
    // A 10x10 RGB888 picture needs at least 300 bytes; anything beyond that is ignored.
    if (data && (dataLen < 0 || static_cast<size_t>(dataLen) < count * bpp)) {
        log("Texture2D: %zd bytes given for a %dx%d texture", dataLen, pixelsWide, pixelsHigh);
        return false;
    }
    // With the name back at 0 the next getName() uploads the new pixels.
    if (_name != 0) {
        GL::deleteTexture(_name);
        _name = 0;
    }
    _pending.assign(count * 4, 0);
    if (data) {
        const auto* src = static_cast<const unsigned char*>(data);
        if (pixelFormat == PixelFormat::RGBA8888) {
            std::memcpy(_pending.data(), src, count * 4);
        } else {
            for (size_t i = 0; i < count; ++i)
                toRGBA(pixelFormat, src + i * bpp, &_pending[i * 4]);
        }
    }
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _contentSize = contentSize;
    // The share of the texture the content covers: 100 pixels of content in a width of 128 give
    // 0.78125.
    _maxS = contentSize.width / static_cast<float>(pixelsWide);
    _maxT = contentSize.height / static_cast<float>(pixelsHigh);
    // The stored pixels are RGBA8888 whatever format came in.
    _pixelFormat = PixelFormat::RGBA8888;
    _hasPremultipliedAlpha = false;
    _initialised = true;
    _paramsDirty = true;
    return true;
}

bool Texture2D::initWithImage(Image* image) {
    return initWithImage(image, PixelFormat::AUTO);
}

// The format argument has no effect: the image's data is read as RGBA8888, and initWithData()
// refuses it if it is too short for that.
bool Texture2D::initWithImage(Image* image, PixelFormat /*format*/) {
    if (!image || !image->getData()) {
        log("Texture2D: no image");
        return false;
    }
    int w = image->getWidth(), h = image->getHeight();
    if (!initWithData(image->getData(), image->getDataLen(), PixelFormat::RGBA8888, w, h,
                      Size(static_cast<float>(w), static_cast<float>(h)))) {
        return false;
    }
    // Must come after initWithData(), which resets the flag to false.
    _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    return true;
}

// The data must be width * height * 4 bytes of RGBA8888 with no gaps between rows; no length is
// passed, so this can't be checked here. A rectangle that doesn't fit entirely is refused, not
// cropped.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    // Compared as differences: an offset plus a size could overflow.
    if (!_initialised || !data || width <= 0 || height <= 0 || offsetX < 0 || offsetY < 0 ||
        width > _pixelsWide - offsetX || height > _pixelsHigh - offsetY) {
        return false;
    }
    const auto* src = static_cast<const unsigned char*>(data);
    if (_name == 0) {
        for (int row = 0; row < height; ++row) {
            // In a picture 10 pixels wide, offset (2, 3) starts at byte (3 * 10 + 2) * 4 = 128.
            std::memcpy(&_pending[(static_cast<size_t>(offsetY + row) * _pixelsWide + offsetX) * 4],
                        src + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4);
        }
        return true;
    }
    if (!GL::isContextReady()) return false;
    GL::bindTexture2D(_name);
    // Rows are packed back to back, which an alignment of 1 tells the GL to expect.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data);
    return true;
}

void Texture2D::setAliasTexParameters() {
    _texParams.minFilter = GL_NEAREST;
    _texParams.magFilter = GL_NEAREST;
    _paramsDirty = true;
    // Without a GL texture the values just wait in _texParams; upload() applies them.
    if (_name != 0) applyTexParams();
}

void Texture2D::setAntiAliasTexParameters() {
    _texParams.minFilter = GL_LINEAR;
    _texParams.magFilter = GL_LINEAR;
    _paramsDirty = true;
    if (_name != 0) applyTexParams();
}

void Texture2D::setTexParameters(const TexParams& texParams) {
    _texParams = texParams;
    _paramsDirty = true;
    if (_name != 0) applyTexParams();
}

void Texture2D::applyTexParams() {
    // Returning here keeps _paramsDirty set, since nothing has reached the GL.
    if (!GL::isContextReady() || _name == 0) return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_texParams.wrapT));
    _paramsDirty = false;
}

void Texture2D::upload() {
    if (!_initialised || !GL::isContextReady()) return;
    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _pixelsWide, _pixelsHigh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 _pending.data());
    // Needed for the texture to be usable: the GL's default minifying filter expects mipmaps, and
    // only level 0 is supplied.
    applyTexParams();
    // Swapping with an empty vector gives the memory back, whereas clear() would keep it
    // allocated.
    std::vector<unsigned char>().swap(_pending);
}

// Returns 0 when nothing has been initialised or no context is ready; the next call tries again.
GLuint Texture2D::getName() {
    if (_name == 0) upload();
    return _name;
}

void Texture2D::releaseGLTexture() {
    // Without a GL name _pending still holds the real pixels, which must not be blanked.
    if (_name == 0) return;
    // The name is only forgotten, not deleted, because it belonged to a context that is gone.
    _name = 0;
    // The pixels went with the context: start again from a blank picture that updates can patch.
    _pending.assign(static_cast<size_t>(_pixelsWide) * static_cast<size_t>(_pixelsHigh) * 4, 0);
    _paramsDirty = true;
}

std::string Texture2D::getDescription() const {
    // Reads _name directly, since getName() could start an upload just to describe the texture.
    return "<Texture2D | Name = " + std::to_string(_name) + " | Dimensions = " + std::to_string(_pixelsWide) +
           " x " + std::to_string(_pixelsHigh) + ">";
}

GLProgram* Texture2D::getGLProgram() const {
    // The same cached program is returned for every texture, whatever its format.
    return GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

NS_CC_END
