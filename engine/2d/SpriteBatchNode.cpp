/*
 * Keeps sprite children on the same texture as their parent node. Both addChild overrides and
 * setTexture lead to adopt, which switches a sprite whose texture differs. Drawing is left to the
 * children themselves.
 */
#include "2d/SpriteBatchNode.h"

#include "2d/Sprite.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

NS_CC_BEGIN

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* tex, ssize_t capacity) {
    auto* node = new SpriteBatchNode();
    if (node->initWithTexture(tex, capacity)) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity) {
    Texture2D* tex = TextureCache::getInstance()->addImage(fileImage);
    return tex ? createWithTexture(tex, capacity) : nullptr;
}

SpriteBatchNode::~SpriteBatchNode() {
    CC_SAFE_RELEASE(_texture);
}

bool SpriteBatchNode::init() {
    return initWithTexture(nullptr, DEFAULT_CAPACITY);
}

bool SpriteBatchNode::initWithTexture(Texture2D* tex, ssize_t capacity) {
    if (!Node::init()) return false;
    // The capacity is a hint that saves reallocations, not a limit. Zero or less reserves nothing.
    if (capacity > 0) _children.reserve(capacity);
    setTexture(tex);
    return true;
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (texture != _texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    // Without a texture the premultiplied blend function is the default.
    _blendFunc = (_texture && !_texture->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                  : BlendFunc::ALPHA_PREMULTIPLIED;
    for (Node* child : _children)
        adopt(child);
}

void SpriteBatchNode::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setBlendFunc(blendFunc);
    }
}

void SpriteBatchNode::adopt(Node* child) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // Children that aren't sprites are left alone, and a node without a texture leaves its sprites
    // with theirs.
    if (sprite && _texture && sprite->getTexture() != _texture) {
        // Keep the sprite's rectangle: only the picture it is cut from changes.
        Rect rect = sprite->getTextureRect();
        sprite->setTexture(_texture);
        // Setting the rectangle again recomputes the texture coordinates for the new picture's
        // size: x = 50 is 0.5 in a texture 100 wide but 0.25 in one 200 wide.
        sprite->setTextureRect(rect);
    }
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    Node::addChild(child, zOrder, tag);
    adopt(child);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, const std::string& name) {
    Node::addChild(child, zOrder, name);
    adopt(child);
}

NS_CC_END
