// A textured quad: a rectangle of a texture (or of a sprite frame), flipped, tinted and faded, drawn as
// one quad command that batches with its neighbours of the same texture, program and blend function.
#pragma once

#include <string>

#include "2d/Node.h"
#include "base/Types.h"
#include "renderer/QuadCommand.h"

NS_CC_BEGIN

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    // A 2x2 white texture: what a sprite without a texture shows (so it can still be coloured).
    static Texture2D* getWhiteTexture();

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);

    // A null texture means the white texture. The rectangle is kept; the blend function follows whether
    // the texture's alpha is premultiplied.
    virtual void setTexture(Texture2D* texture);
    // Loads the file's texture and shows all of it.
    virtual void setTexture(const std::string& filename);
    virtual Texture2D* getTexture() const { return _texture; }

    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    virtual void setSpriteFrame(const std::string& spriteFrameName);
    virtual void setSpriteFrame(SpriteFrame* newFrame);
    virtual SpriteFrame* getSpriteFrame();
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setContentSize(const Size& size) override;

protected:
    Sprite();
    ~Sprite() override;

    void updateColor() override;
    virtual void setTextureCoords(const Rect& rect);
    virtual void setVertexRect(const Rect& rect);
    void updateVertices();
    void updateBlendFunc();

    Texture2D* _texture = nullptr;
    SpriteFrame* _spriteFrame = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    V3F_C4B_T2F_Quad _quad;
    QuadCommand _quadCommand;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _opacityModifyRGB = false;
};

NS_CC_END
