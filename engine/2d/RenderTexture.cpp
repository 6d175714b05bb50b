/*
 * Records drawing into a texture as a group of renderer commands. begin() opens the group,
 * whatever is visited next lands in its queue, and end() closes it; the GL work waits until the
 * renderer runs onBegin(), onClear() and onEnd(), so matrices and clear values are kept in members
 * until then. Each queued begin/end gets a number, and comparing it with the last one that ran
 * lets end() drop a repeated clear and showsNothing() spare the sprite's drawing. A region has no
 * framebuffer of its own and works through its page's.
 */
#include "2d/RenderTexture.h"

#include <cstring>
#include <vector>

#include "2d/Sprite.h"
#include "base/Log.h"
#include "platform/GL.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "base/Director.h"
#include "renderer/Renderer.h"

NS_CC_BEGIN

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat) {
    auto* rt = new RenderTexture();
    if (rt->initWithWidthAndHeight(w, h, format, depthStencilFormat)) {
        rt->autorelease();
        return rt;
    }
    rt->release();
    return nullptr;
}

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format) {
    return create(w, h, format, 0);
}

RenderTexture* RenderTexture::create(int w, int h) {
    return create(w, h, Texture2D::PixelFormat::RGBA8888, 0);
}

RenderTexture::~RenderTexture() {
    CC_SAFE_RELEASE(_sprite);
    // GL names can only be deleted while a context exists. A region's own _FBO stays 0, because
    // ensureFramebuffer() passes the work to the page, so destroying a region never deletes the
    // page's framebuffer.
    if (GL::isContextReady()) {
        if (_FBO) glDeleteFramebuffers(1, &_FBO);
        if (_depthRenderBuffer) glDeleteRenderbuffers(1, &_depthRenderBuffer);
    }
    CC_SAFE_RELEASE(_texture);
    CC_SAFE_RELEASE(_page);
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format,
                                           GLuint depthStencilFormat) {
    if (!Node::init()) return false;
    // Another format is not an error: the texture is made as RGBA8888 anyway, which newImage()
    // relies on when it counts four bytes a pixel.
    if (format != Texture2D::PixelFormat::RGBA8888 && format != Texture2D::PixelFormat::AUTO) {
        log("RenderTexture: only RGBA8888 is supported, using it");
    }
    _texture = new Texture2D();
    if (!_texture->initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, w, h,
                                Size(static_cast<float>(w), static_cast<float>(h)))) {
        // What was made so far stays in the members; the release in create() runs the destructor,
        // which lets go of it.
        return false;
    }
    _texture->setPremultipliedAlpha(true);
    _width = w;
    _height = h;
    _depthStencilFormat = depthStencilFormat;
    Sprite* sprite = Sprite::createWithTexture(_texture);
    if (!sprite) return false;
    setSprite(sprite);
    return true;
}

bool RenderTexture::initAsRegion(RenderTexture* page, int x, int y, int w, int h) {
    // A page must have its own framebuffer, so a region of a region is refused. The rectangle has
    // to lie wholly inside: on a page 256 wide, x = 200 allows a width of 56 but not 57.
    if (!Node::init() || !page || page->_page || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > page->_width ||
        y + h > page->_height) {
        return false;
    }
    page->retain();
    _page = page;
    _regionX = x;
    _regionY = y;
    _texture = page->_texture;
    // The texture is retained besides the page, since the destructor releases both.
    _texture->retain();
    _width = w;
    _height = h;
    Sprite* sprite = Sprite::createWithTexture(_texture, Rect(static_cast<float>(x), static_cast<float>(y),
                                                              static_cast<float>(w), static_cast<float>(h)));
    if (!sprite) return false;
    setSprite(sprite);
    return true;
}

void RenderTexture::setSprite(Sprite* sprite) {
    // Leaving early also protects a sprite that is set again: releasing it first could destroy the
    // object about to be kept.
    if (sprite == _sprite) return;
    if (_sprite) {
        removeChild(_sprite, true);
        _sprite->release();
    }
    _sprite = sprite;
    if (!_sprite) return;
    // This reference is held apart from the child list's, so _sprite stays valid even if the
    // sprite is removed as a child.
    _sprite->retain();
    // GL puts row 0 of a rendered texture at the bottom, while a sprite takes the first row as the
    // top; without the flip the picture would stand on its head.
    _sprite->setFlippedY(true);
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    _sprite->setOpacityModifyRGB(true);
    addChild(_sprite);
}

// Creates the framebuffer on first use, so a render texture can be built before there is a GL
// context. A nonzero _FBO means a complete framebuffer: a failed attempt sets it back to 0, and
// the next call tries again.
bool RenderTexture::ensureFramebuffer() {
    if (_page) return _page->ensureFramebuffer();
    if (_FBO) return true;
    if (!GL::isContextReady()) return false;
    GLuint texName = _texture->getName();
    // The caller may be in the middle of drawing elsewhere, so the binding found here is put back
    // on success and failure alike.
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glGenFramebuffers(1, &_FBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texName, 0);
    if (_depthStencilFormat) {
        glGenRenderbuffers(1, &_depthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, _depthStencilFormat, _width, _height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
        // The packed format holds depth and stencil in one renderbuffer, which therefore has to be
        // attached at both points.
        if (_depthStencilFormat == GL_DEPTH24_STENCIL8) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      _depthRenderBuffer);
        }
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        // Start transparent rather than with whatever the memory held.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTexture: framebuffer incomplete (%#x)", status);
        glDeleteFramebuffers(1, &_FBO);
        _FBO = 0;
        return false;
    }
    return true;
}

void RenderTexture::begin() {
    Director* director = Director::getInstance();
    // The matrices are copied now because the director's stacks will hold something else by the
    // time the queue runs; onBegin() loads these copies.
    _transformMatrix = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (_keepMatrix) {
        _projectionMatrix = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    } else {
        // One unit is one pixel: for a width of 256, x = 0 is the left edge and x = 256 the right.
        Mat4::createOrthographicOffCenter(0, static_cast<float>(_width), 0, static_cast<float>(_height),
                                          -1024, 1024, &_projectionMatrix);
    }
    // While nodes are visited into the texture, the director's projection is the texture's (what they
    // are culled against); end() restores it.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, _projectionMatrix);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    Renderer* renderer = Renderer::getInstance();
    _groupCommand.init(_globalZOrder);
    // Read before the group is pushed, while the current queue is still the one that receives the
    // group command; end() needs it to take that command out again.
    _parentQueue = renderer->getCurrentRenderQueue();
    _clearQueued = false;
    renderer->addCommand(&_groupCommand);
    // From here until popGroup() in end(), added commands go into the group's own queue. The group
    // command itself had to be added before this, or it would sit inside its own group.
    renderer->pushGroup(_groupCommand.getRenderQueueID());
    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this] { onBegin(); };
    _beginCommand.drawsNothing = true; // it binds the texture's framebuffer
    renderer->addCommand(&_beginCommand);
    _queued = true;
    _queuedAtRender = renderer->getRenderCount();
}

void RenderTexture::beginAgain() {
    Renderer* renderer = Renderer::getInstance();
    // A changed render count means the earlier group is no longer waiting, and _queued is false
    // when end() withdrew it; either way there is nothing to join.
    if (!_queued || _queuedAtRender != renderer->getRenderCount()) {
        begin();
        return;
    }
    // The group is already in the queue: queueing it again would run all of it once more.
    Director* director = Director::getInstance();
    // These pushes are undone by the next end(), just like those of begin(). The projection is the
    // one saved by begin(), as the group's onBegin() will load that one too.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, _projectionMatrix);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    const int queue = _groupCommand.getRenderQueueID();
    // Taking the end command off reopens the group, and the next end() queues it anew.
    // _clearQueued is left as it was, so a group still made of just its begin and clear is
    // recognised again.
    const bool open = renderer->removeLastCommand(&_endCommand, queue);
    renderer->pushGroup(queue);
    // The texture stays bound when nothing was queued after its end; else it is bound again.
    if (!open) renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // The depth and stencil zeros have no effect, since the flags select the colour buffer alone.
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                   unsigned flags) {
    // Has to come first: it resets _clearQueued and opens the group, so that the clear lands
    // inside it, right after the begin command.
    begin();
    _pendingClearColor = Color4F(r, g, b, a);
    _pendingClearDepth = depthValue;
    _pendingClearStencil = stencilValue;
    _pendingClearFlags = flags;
    _clearQueued = true;
    _clearCommand.init(_globalZOrder);
    _clearCommand.func = [this] { onClear(); };
    _clearCommand.drawsNothing = true; // it clears the texture's own framebuffer only
    Renderer::getInstance()->addCommand(&_clearCommand);
}

void RenderTexture::end() {
    Renderer* renderer = Renderer::getInstance();
    const int queue = _groupCommand.getRenderQueueID();
    // Nothing but the begin and the clear in the group: the texture will hold only the clear.
    const bool onlyClear = _clearQueued && renderer->getQueuedCommandCount(queue) == 2;
    const ClearValues clear{_pendingClearColor, _pendingClearDepth, _pendingClearStencil, _pendingClearFlags};
    // The texture already holds just that clear (the last begin/end ran and left it): nothing to draw.
    if (onlyClear && _ranNumber == _queuedNumber && _holdsOnlyClear && _heldClear == clear &&
        renderer->removeLastCommand(&_groupCommand, _parentQueue)) {
        // Newest first, as the clear was queued after the begin.
        renderer->removeLastCommand(&_clearCommand, queue);
        renderer->removeLastCommand(&_beginCommand, queue);
        // With the group withdrawn, beginAgain() must not try to join it.
        _queued = false;
        _queuedOnlyClear = true;
        _queuedClear = clear;
    } else {
        const unsigned number = ++_queuedNumber;
        _queuedOnlyClear = onlyClear;
        _queuedClear = clear;
        _endCommand.init(_globalZOrder);
        _endCommand.drawsNothing = true;
        // The values are captured by copy because further begin/end pairs may change the members
        // before this runs. Recording them only after onEnd() keeps _ranNumber from claiming work
        // that has not been done.
        _endCommand.func = [this, number, onlyClear, clear] {
            onEnd();
            _ranNumber = number;
            _holdsOnlyClear = onlyClear;
            _heldClear = clear;
        };
        renderer->addCommand(&_endCommand);
    }
    // Both branches reach this: the group and the two matrices pushed by begin() must be popped
    // even when nothing was queued.
    renderer->popGroup();
    Director* director = Director::getInstance();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depthValue) {
    beginWithClear(0, 0, 0, 0, depthValue, 0, GL_DEPTH_BUFFER_BIT);
    end();
}

void RenderTexture::clearStencil(int stencilValue) {
    // The depth of 1 is only a filler, since the flags clear the stencil alone.
    beginWithClear(0, 0, 0, 0, 1, stencilValue, GL_STENCIL_BUFFER_BIT);
    end();
}

// Runs from the render queue. The matrices are pushed and the old framebuffer and viewport saved
// before the framebuffer is checked, so onEnd() has something to pop and restore even after the
// early return.
void RenderTexture::onBegin() {
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, _projectionMatrix);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _transformMatrix);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    if (!ensureFramebuffer()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, _page ? _page->_FBO : _FBO);
    // The region offsets are 0 for a picture of its own; for a region they move the viewport to
    // its rectangle in the page.
    glViewport(_regionX, _regionY, _width, _height);
}

void RenderTexture::onClear() {
    if (!(_page ? _page->_FBO : _FBO) || !_pendingClearFlags) return;
    // A region clears its own rectangle of the page only.
    const GLboolean scissored = _page ? glIsEnabled(GL_SCISSOR_TEST) : GL_FALSE;
    // glClear ignores the viewport and heeds the scissor box, so the box is what keeps a region's
    // clear off its neighbours. The former box and test state are put back afterwards.
    GLint oldBox[4] = {0, 0, 0, 0};
    if (_page) {
        glGetIntegerv(GL_SCISSOR_BOX, oldBox);
        glEnable(GL_SCISSOR_TEST);
        glScissor(_regionX, _regionY, _width, _height);
    }
    GLfloat oldColor[4];
    GLfloat oldDepth = 1;
    GLint oldStencil = 0;
    // Clear values are global GL state; without saving them, later clears elsewhere would use this
    // texture's.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glClearColor(_pendingClearColor.r, _pendingClearColor.g, _pendingClearColor.b, _pendingClearColor.a);
    glClearDepth(_pendingClearDepth);
    glClearStencil(_pendingClearStencil);
    // glClear obeys the write masks, so a depth or stencil mask closed by earlier drawing would
    // leave that buffer uncleared.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(_pendingClearFlags);
    if (_page) {
        glScissor(oldBox[0], oldBox[1], oldBox[2], oldBox[3]);
        if (!scissored) glDisable(GL_SCISSOR_TEST);
    }
    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    glClearDepth(oldDepth);
    glClearStencil(oldStencil);
}

void RenderTexture::onEnd() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
    Director* director = Director::getInstance();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_autoDraw) return;
    // With no clear flags the former content stays and the children are drawn over it.
    if (_clearFlags) {
        beginWithClear(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a, _clearDepth, _clearStencil,
                       _clearFlags);
    } else {
        begin();
    }
    sortAllChildren();
    for (Node* child : _children) {
        // The sprite samples this very texture, and reading a texture while rendering into it is
        // undefined in GL, so it is passed over.
        if (child != _sprite) child->visit(renderer, transform, flags);
    }
    end();
}

bool RenderTexture::showsNothing() const {
    // The last begin/end either ran or waits in the queues the sprite's drawing joins.
    const bool current = _ranNumber == _queuedNumber ||
                         (_queued && _queuedAtRender == Renderer::getInstance()->getRenderCount());
    // A clear of depth or stencil alone says nothing about the colours, so the colour bit is
    // required as well as transparent black.
    if (!current || !_queuedOnlyClear || !(_queuedClear.flags & GL_COLOR_BUFFER_BIT) ||
        !(_queuedClear.color == Color4F(0, 0, 0, 0))) {
        return false;
    }
    if (!_sprite || _sprite->getTexture() != _texture || _sprite->getChildrenCount() != 0) return false;
    // Another program could produce visible pixels even from transparent texels.
    if (_sprite->getGLProgramState() !=
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP)) {
        return false;
    }
    // Transparent black in: the destination stays when its factor is one for a source alpha of 0.
    const GLenum dst = _sprite->getBlendFunc().dst;
    return dst == GL_ONE || dst == GL_ONE_MINUS_SRC_ALPHA;
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Visibility is part of the test so that a sprite hidden by its owner is not switched on again
    // below.
    const bool leaveOut = _sprite && _sprite->isVisible() && showsNothing();
    if (leaveOut) _sprite->setVisible(false);
    Node::visit(renderer, parentTransform, parentFlags);
    if (leaveOut) _sprite->setVisible(true);
}

Image* RenderTexture::newImage(bool flipImage) {
    if (!ensureFramebuffer()) return nullptr;
    // Four bytes a pixel, matching the RGBA read below.
    size_t row = static_cast<size_t>(_width) * 4;
    std::vector<unsigned char> pixels(row * _height);
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glBindFramebuffer(GL_FRAMEBUFFER, _page ? _page->_FBO : _FBO);
    // The buffer has no padding between rows. At a width of 3 a row is 12 bytes, which a pack
    // alignment of 8 would stretch to 16, past the buffer's end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(_regionX, _regionY, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    if (flipImage) {
        std::vector<unsigned char> flipped(pixels.size());
        // GL delivers the bottom row first, so with a height of 4 output row 0 is copied from row
        // 3.
        for (int r = 0; r < _height; ++r)
            std::memcpy(&flipped[r * row], &pixels[(_height - 1 - r) * row], row);
        pixels.swap(flipped);
    }
    auto* image = new Image();
    if (!image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), _width, _height, 8,
                                true)) {
        image->release();
        return nullptr;
    }
    return image;
}

// Fails without writing when the texture cannot be read back. The image from newImage() belongs to
// this method, which releases it whether or not the save worked.
bool RenderTexture::saveToFile(const std::string& fullPath, bool isRGBA) {
    Image* image = newImage(true);
    if (!image) return false;
    bool ok = image->saveToFile(fullPath, !isRGBA);
    image->release();
    return ok;
}

NS_CC_END
