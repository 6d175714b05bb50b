// A parent for sprites of one texture. The renderer already draws neighbouring quads of one texture in a
// single call, so the children are drawn as usual; the batch node keeps their texture in step with its own.
#pragma once

#include "2d/Node.h"
#include "base/Types.h"

NS_CC_BEGIN

class Sprite;
class Texture2D;

class SpriteBatchNode : public Node {
public:
    static const int DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* createWithTexture(Texture2D* tex, ssize_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);

    bool initWithTexture(Texture2D* tex, ssize_t capacity = DEFAULT_CAPACITY);
    bool init() override;

    Texture2D* getTexture() const { return _texture; }
    // Also gives the texture to every sprite child.
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    using Node::addChild;

protected:
    SpriteBatchNode() = default;
    ~SpriteBatchNode() override;
    void adopt(Node* child);

    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

NS_CC_END
