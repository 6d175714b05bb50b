/*
 * Holds the description of a picture area: texture, rectangle, rotation, trim offset and original
 * size. A frame starts either from a texture, which it retains at once, or from a file name, which
 * getTexture resolves through the texture cache when needed.
 */
#include "2d/SpriteFrame.h"

#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

NS_CC_BEGIN

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    // Untrimmed case: no offset, and the original size equals the rectangle's.
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (frame->initWithTextureFilename(filename, rect, rotated, offset, originalSize)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

SpriteFrame::~SpriteFrame() {
    CC_SAFE_RELEASE(_texture);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    setTexture(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize) {
    if (filename.empty()) return false;
    // Nothing is loaded here, so a frame for an unreadable file is still created and the failure
    // shows up as null from getTexture.
    _textureFilename = filename;
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

Texture2D* SpriteFrame::getTexture() {
    // A failed load leaves _texture null, so the next call tries again.
    if (!_texture && !_textureFilename.empty())
        setTexture(TextureCache::getInstance()->addImage(_textureFilename));
    return _texture;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // The frame owns one reference, which moves from the old texture to the new. Passing null just
    // gives it up.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new SpriteFrame();
    // The copy shares the texture and takes its own reference. If the texture isn't loaded yet,
    // the file name copied below lets the copy load it later.
    copy->initWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
    copy->_textureFilename = _textureFilename;
    copy->_anchorPoint = _anchorPoint;
    copy->_hasAnchorPoint = _hasAnchorPoint;
    copy->autorelease();
    return copy;
}

NS_CC_END
