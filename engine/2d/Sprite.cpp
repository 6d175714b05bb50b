/*
 * Turns a rectangle of a texture into one coloured quad and queues it for drawing. The factories
 * allocate a sprite and run an init, and the inits meet in the three-argument initWithTexture,
 * which sets the texture first and the rectangle second. From then on _rect, _rectRotated, the
 * flip flags and the content size are the source, and the corners and texture coordinates in _quad
 * are worked out again when one of them changes. Sprite frames feed the same path, adding a trim
 * offset and an original size. draw hands the finished quad to the renderer.
 */
#include "2d/Sprite.h"

#include <utility>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

NS_CC_BEGIN

namespace {
// Shared ending of the factories: a successful init passes the new reference to the autorelease
// pool, and a failed one drops it, so the caller gets null and nothing leaks.
template <typename F> Sprite* makeSprite(Sprite* sprite, F init) {
    if (sprite && init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    if (sprite) sprite->release();
    return nullptr;
}
} // namespace

Texture2D* Sprite::getWhiteTexture() {
    // Built on the first call and shared afterwards. The reference from new stays here, so
    // balanced retains and releases by sprites can't free the texture.
    static Texture2D* white = [] {
        const unsigned char px[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255};
        auto* t = new Texture2D();
        t->initWithData(px, sizeof(px), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
        return t;
    }();
    return white;
}

Sprite* Sprite::create() {
    return makeSprite(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", spriteFrameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    CC_SAFE_RELEASE(_spriteFrame);
    CC_SAFE_RELEASE(_texture);
}

bool Sprite::init() {
    // The null texture becomes the white one, but the empty rectangle makes draw return early
    // until a texture rectangle with some area is set.
    return initWithTexture(nullptr, Rect::ZERO);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _flippedX = _flippedY = false;
    _offsetPosition = Vec2::ZERO;
    _quad = V3F_C4B_T2F_Quad();
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = Color4B::WHITE;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    // The texture goes in before the rectangle, because the texture coordinates are fractions of
    // the texture's pixel size.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty()) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    if (filename.empty()) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    if (!spriteFrame) return false;
    if (!initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect(), spriteFrame->isRotated()))
        return false;
    // The init above used the rectangle's size as content size. This call replaces it with the
    // frame's original size, applies the trim offset and anchor, and keeps a reference to the
    // frame.
    setSpriteFrame(spriteFrame);
    return true;
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    setTexture(texture);
    // If the file gives no texture, the sprite holds the white texture with an empty rectangle and
    // so draws nothing.
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    setTextureRect(rect);
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) texture = getWhiteTexture();
    if (texture != _texture) {
        // The new texture is retained before the old one is released, so the sprite holds a valid
        // texture throughout.
        texture->retain();
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    // Runs even when the texture is unchanged, so a blend function chosen through setBlendFunc has
    // to be set again after this call.
    updateBlendFunc();
}

void Sprite::updateBlendFunc() {
    // Premultiplied pictures blend as such and fade by scaling their colour too.
    if (_texture && _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // The rotation flag comes first because setTextureCoords reads it, and updateVertices comes
    // last because it needs both the content size and _rect. Node's setContentSize is called
    // directly, since the override here would rebuild the corners from the old rectangle.
    _rectRotated = rotated;
    Node::setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);
    updateVertices();
}

// Moves the quad without stretching it: the drawn size stays that of _rect. A rectangle 40 wide in
// a content 100 wide starts at x = (100 - 40) / 2 = 30.
void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updateVertices();
}

void Sprite::setVertexRect(const Rect& rect) {
    _rect = rect;
}

void Sprite::setTextureCoords(const Rect& rect) {
    if (!_texture) return;
    // A rotated frame lies in the atlas turned a quarter: its width runs down the atlas.
    float w = _rectRotated ? rect.size.height : rect.size.width;
    float h = _rectRotated ? rect.size.width : rect.size.height;
    float atlasWidth = static_cast<float>(_texture->getPixelsWide());
    float atlasHeight = static_cast<float>(_texture->getPixelsHigh());
    float left = rect.origin.x / atlasWidth, right = (rect.origin.x + w) / atlasWidth;
    float top = rect.origin.y / atlasHeight, bottom = (rect.origin.y + h) / atlasHeight;
    if (_rectRotated) {
        // The sprite's horizontal axis runs along the atlas's vertical one here, so flipping X
        // swaps top and bottom, the reverse of the unrotated case.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = Tex2F(left, top);
        _quad.br.texCoords = Tex2F(left, bottom);
        _quad.tl.texCoords = Tex2F(right, top);
        _quad.tr.texCoords = Tex2F(right, bottom);
    } else {
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.bl.texCoords = Tex2F(left, bottom);
        _quad.br.texCoords = Tex2F(right, bottom);
        _quad.tl.texCoords = Tex2F(left, top);
        _quad.tr.texCoords = Tex2F(right, top);
    }
}

void Sprite::updateVertices() {
    // A trimmed frame sits inside the untrimmed content at its offset from the centre.
    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relativeOffset.x = -relativeOffset.x;
    if (_flippedY) relativeOffset.y = -relativeOffset.y;
    // Centres the rectangle in the content, then shifts it by the trim offset. For content 100 by
    // 80, a rectangle 60 by 40 and offset (5, -10), the lower left corner is (5 + 20, -10 + 20) =
    // (25, 10). Flipped in X, it is (-5 + 20, 10) = (15, 10).
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2;
    float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
}

void Sprite::setSpriteFrame(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", spriteFrameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* newFrame) {
    if (!newFrame) return;
    if (newFrame != _spriteFrame) {
        newFrame->retain();
        CC_SAFE_RELEASE(_spriteFrame);
        _spriteFrame = newFrame;
    }
    // Stored before setTextureRect, whose call to updateVertices reads it.
    _unflippedOffsetPositionFromCenter = newFrame->getOffset();
    Texture2D* texture = newFrame->getTexture();
    // Skipping an unchanged texture keeps a custom blend function while frames of one atlas follow
    // each other. A frame without a texture shows the white one.
    if (texture != _texture) setTexture(texture);
    _rectRotated = newFrame->isRotated();
    setTextureRect(newFrame->getRect(), _rectRotated, newFrame->getOriginalSize());
    if (newFrame->hasAnchorPoint()) setAnchorPoint(newFrame->getAnchorPoint());
}

SpriteFrame* Sprite::getSpriteFrame() {
    // A sprite set up without a frame gets one made from its present state. Going through
    // setSpriteFrame retains it, so the caller receives a pointer the sprite owns.
    if (!_spriteFrame) {
        setSpriteFrame(SpriteFrame::createWithTexture(_texture, _rect, _rectRotated,
                                                      _unflippedOffsetPositionFromCenter, _contentSize));
    }
    return _spriteFrame;
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares texture and rectangle, not the frame pointer, so a different frame object showing
    // the same area also matches. Asking a frame for its texture may load it.
    return frame && frame->getTexture() == _texture && frame->getRect().equals(_rect);
}

void Sprite::setFlippedX(bool flippedX) {
    if (_flippedX == flippedX) return;
    _flippedX = flippedX;
    // The picture is mirrored through its texture coordinates, and the corners are rebuilt too
    // because the trim offset changes sign with the flip.
    setTextureCoords(_rect);
    updateVertices();
}

void Sprite::setFlippedY(bool flippedY) {
    if (_flippedY == flippedY) return;
    _flippedY = flippedY;
    setTextureCoords(_rect);
    updateVertices();
}

void Sprite::setOpacityModifyRGB(bool modify) {
    if (_opacityModifyRGB != modify) {
        _opacityModifyRGB = modify;
        updateColor();
    }
}

void Sprite::updateColor() {
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // Integer arithmetic rounds down: a red of 200 at opacity 128 gives 200 * 128 / 255 = 100.
        // Alpha keeps the opacity itself.
        color.r = static_cast<GLubyte>(color.r * _displayedOpacity / 255);
        color.g = static_cast<GLubyte>(color.g * _displayedOpacity / 255);
        color.b = static_cast<GLubyte>(color.b * _displayedOpacity / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_texture || !_glProgramState || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    // Culling tests the content size, which for a trimmed frame is larger than the quad drawn.
    if (!renderer->checkVisibility(transform, _contentSize)) return;
    // The command receives the address of _quad and is itself a member, so the sprite has to stay
    // alive until the renderer has run its queue.
    _quadCommand.init(_globalZOrder, _texture, _glProgramState, _blendFunc, &_quad, 1, transform, flags);
    renderer->addCommand(&_quadCommand);
}

NS_CC_END
