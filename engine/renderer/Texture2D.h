// A picture for drawing. Its pixels wait in memory until the first draw in a GL context uploads them, so
// textures can be made, sized and updated headless.
#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

NS_CC_BEGIN

class Image;
class GLProgram;

class Texture2D : public Ref {
public:
    enum class PixelFormat {
        AUTO,
        BGRA8888,
        RGBA8888,
        RGB888,
        RGB565,
        A8,
        I8,
        AI88,
        RGBA4444,
        RGB5A1,
        NONE,
        DEFAULT = AUTO
    };

    struct TexParams {
        GLuint minFilter;
        GLuint magFilter;
        GLuint wrapS;
        GLuint wrapT;
    };

    Texture2D();
    ~Texture2D() override;

    // Pixels of the given format (RGBA8888, RGB888, A8, I8 or AI88; kept as RGBA8888). data may be null for
    // a texture that is only drawn into (a render texture). dataLen must cover the pixels.
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                      int pixelsHigh, const Size& contentSize);
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // Replaces a rectangle of RGBA8888 pixels (rows top to bottom).
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    // Nearest filtering (no smoothing), antialiased (linear) filtering, or explicit filters and wrapping.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    void setTexParameters(const TexParams& texParams);
    const TexParams& getTexParams() const { return _texParams; }

    // The GL name; uploads the pending pixels first. 0 without a GL context.
    GLuint getName();
    bool isUploaded() const { return _name != 0; }

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    const Size& getContentSize() const { return _contentSize; }
    const Size& getContentSizeInPixels() const { return _contentSize; }
    GLfloat getMaxS() const { return _maxS; }
    GLfloat getMaxT() const { return _maxT; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    void setPremultipliedAlpha(bool premultiplied) { _hasPremultipliedAlpha = premultiplied; }
    bool hasMipmaps() const { return false; }
    // The cache key the texture was stored under ("" when not cached).
    const std::string& getPath() const { return _filePath; }
    void setPath(const std::string& path) { _filePath = path; }
    std::string getDescription() const;

    // The program sprites use with this texture by default.
    GLProgram* getGLProgram() const;

    // The pixels still waiting for the upload (empty once uploaded or for a texture without data).
    const std::vector<unsigned char>& getPendingData() const { return _pending; }
    // Forgets the GL name without deleting it (after the context was destroyed); pixels already uploaded
    // are gone, and the texture is blank until updated.
    void releaseGLTexture();

protected:
    void upload();
    void applyTexParams();

    GLuint _name = 0;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    Size _contentSize;
    GLfloat _maxS = 0.0f;
    GLfloat _maxT = 0.0f;
    PixelFormat _pixelFormat = PixelFormat::NONE;
    bool _hasPremultipliedAlpha = false;
    bool _initialised = false;
    bool _paramsDirty = true;
    TexParams _texParams;
    std::vector<unsigned char> _pending;
    std::string _filePath;
};

NS_CC_END
