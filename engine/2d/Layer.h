// Layers: nodes the size of the window, placed by their lower-left corner; LayerColor fills itself with a
// colour.
#pragma once

#include "2d/Node.h"
#include "renderer/CustomCommand.h"

NS_CC_BEGIN

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    std::string getDescription() const override;

protected:
    Layer();
    ~Layer() override = default;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    // The four corners in node space (bottom left, bottom right, top left, top right) and their colour.
    const Vec2* getSquareVertices() const { return _squareVertices; }
    const Color4F* getSquareColors() const { return _squareColors; }

    void setContentSize(const Size& size) override;
    std::string getDescription() const override;
    // Fills the content rectangle with the colour at the displayed opacity.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    LayerColor() = default;
    ~LayerColor() override = default;
    void updateColor() override;
    void onDraw(const Mat4& transform);

    CustomCommand _customCommand;

    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
};

NS_CC_END
