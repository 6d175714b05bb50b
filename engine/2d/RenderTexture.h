// An off-screen picture to draw nodes into. begin()/end() queue commands around whatever is visited in
// between, so the drawing happens where the render queue runs them (render-texture draws queued during
// the update run before the scene of the same frame). Its sprite (its first child) shows the result.
#pragma once

#include "2d/Node.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

class Image;
class Sprite;

class RenderTexture : public Node {
public:
    // depthStencilFormat: 0 for none, or GL_DEPTH24_STENCIL8 (0x88F0).
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format);
    static RenderTexture* create(int w, int h);

    bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat = 0);
    // A picture that is the rectangle (x, y, w, h) of the page, in the page's pixels from its bottom left: its
    // sprite shows that rectangle and newImage reads it. What is drawn into it is drawn into the page (begin
    // and end are the page's, with the rectangle's origin added to the model-view by the caller).
    bool initAsRegion(RenderTexture* page, int x, int y, int w, int h);
    // The page of a region, null for a picture of its own.
    RenderTexture* getPage() const { return _page; }
    int getRegionX() const { return _regionX; }
    int getRegionY() const { return _regionY; }

    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    // Goes on drawing into the texture after what it holds. While this texture's last begin/end still waits
    // in the renderer's queues, what is visited now joins that same drawing (the texture is bound and drawn
    // once); otherwise as begin(). Closed by end().
    virtual void beginAgain();
    // beginWithClear + end.
    virtual void clear(float r, float g, float b, float a);
    virtual void clearDepth(float depthValue);
    virtual void clearStencil(int stencilValue);

    // Reads the texture back (call it from a custom command or after the queue ran). flipImage gives rows
    // top to bottom, as images have them. Null without a GL context. The caller releases the image.
    Image* newImage(bool flipImage = true);
    bool saveToFile(const std::string& fullPath, bool isRGBA = true);

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);

    // On: draw with the projection and model-view current at begin(), the viewport being the whole texture.
    // Off (the default): a pixel-exact orthographic projection over the texture.
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    bool isKeepMatrix() const { return _keepMatrix; }

    // With auto-draw the render texture clears itself (by the clear flags) and draws its other children.
    bool isAutoDraw() const { return _autoDraw; }
    void setAutoDraw(bool isAutoDraw) { _autoDraw = isAutoDraw; }
    unsigned int getClearFlags() const { return _clearFlags; }
    void setClearFlags(unsigned int clearFlags) { _clearFlags = clearFlags; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float clearDepth) { _clearDepth = clearDepth; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int clearStencil) { _clearStencil = clearStencil; }

    Texture2D* getTexture() const { return _texture; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    bool hasDepthStencil() const { return _depthStencilFormat != 0; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Leaves the sprite out while the texture holds nothing but a transparent clear and the sprite would
    // only blend those texels over what is there (see showsNothing).
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

    // Whether the texture, once the queued drawing has run, holds nothing but a clear to transparent black
    // and the sprite shows it plainly (this texture, the sprite program, no children, a blending that keeps
    // what is under a transparent texel): drawing the sprite would change no pixel.
    bool showsNothing() const;

protected:
    RenderTexture() { _renderTextureNode = true; }
    ~RenderTexture() override;

    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                        unsigned flags);
    bool ensureFramebuffer();
    void onBegin();
    void onEnd();
    void onClear();

    Texture2D* _texture = nullptr;
    Sprite* _sprite = nullptr;
    // A region's page (retained) and where the region lies in it.
    RenderTexture* _page = nullptr;
    int _regionX = 0;
    int _regionY = 0;
    int _width = 0;
    int _height = 0;
    GLuint _depthStencilFormat = 0;
    GLuint _FBO = 0;
    GLuint _depthRenderBuffer = 0;
    GLint _oldFBO = 0;
    GLint _oldViewport[4] = {0, 0, 0, 0};
    bool _keepMatrix = false;
    bool _autoDraw = false;
    unsigned int _clearFlags = 0;
    unsigned int _pendingClearFlags = 0;
    Color4F _clearColor;
    float _clearDepth = 1.0f;
    int _clearStencil = 0;
    Color4F _pendingClearColor;
    float _pendingClearDepth = 1.0f;
    int _pendingClearStencil = 0;
    Mat4 _projectionMatrix;
    Mat4 _transformMatrix;
    // The renderer's render count at the last begin: while it stands, the begin/end waits in the queues.
    unsigned _queuedAtRender = 0;
    bool _queued = false;

    // What a begin/end left in the texture when it was only a clear: a later begin/end that would again
    // only clear to the same values is not queued at all (nothing else draws into the texture).
    struct ClearValues {
        Color4F color;
        float depth;
        int stencil;
        unsigned flags;
        bool operator==(const ClearValues& o) const {
            return color == o.color && depth == o.depth && stencil == o.stencil && flags == o.flags;
        }
    };
    // The last begin/end queued: its number, whether it only clears and with what. The number of the
    // last one that ran and what it left.
    unsigned _queuedNumber = 0;
    bool _queuedOnlyClear = false;
    ClearValues _queuedClear{Color4F(0, 0, 0, 0), 1.0f, 0, 0};
    unsigned _ranNumber = 0;
    bool _holdsOnlyClear = false;
    ClearValues _heldClear{Color4F(0, 0, 0, 0), 1.0f, 0, 0};
    // This begin queued a clear.
    bool _clearQueued = false;
    // The queue the group command went into.
    int _parentQueue = 0;

    GroupCommand _groupCommand;
    CustomCommand _beginCommand;
    CustomCommand _clearCommand;
    CustomCommand _endCommand;
};

NS_CC_END
