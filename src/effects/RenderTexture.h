// One pass of a render-texture chain: an engine render texture (RGBA8888, nearest-neighbour sampling,
// anchored at its lower left corner) whose display sprite may carry one filter effect. A capture step
// clears the texture, draws its source and its sub textures into it, shows its display sprite and steps
// the shader. Without a GL context the capture queues no drawing, but the showing and hiding of nodes and
// the shader's clock and fades step all the same.
#pragma once

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "base/Array.h"
#include "data/Record.h"
#include "effects/Shader.h"
#include "math/Mat4.h"

namespace cocos2d {
class Layer;
}

namespace rimo {

class RenderTexture : public cocos2d::RenderTexture {
public:
    // A pass of the size and format, cleared to transparent black, its sprite blended as premultiplied
    // colour. Null when the engine can't make it.
    static RenderTexture* create(int width, int height, cocos2d::Texture2D::PixelFormat format);
    // Clears its shader's target when that is this pass or its sprite and the shader outlives them.
    ~RenderTexture() override;

    // The size of the display sprite.
    const cocos2d::Size& getContentSize() const override;
    // The display sprite (also the first child).
    cocos2d::Sprite* getRenderTextureNode() const { return getSprite(); }

    // Further textures drawn into this one after its source.
    void addRenderTexture(RenderTexture* renderTexture);
    void removeRenderTexture(RenderTexture* renderTexture);
    void removeAllRenderTexture();

    // A shader of the kind on this pass itself and its direct children (the display sprite), sized as
    // the display sprite, its intensity moving to value over the seconds but left ignored (it reads 0).
    // It becomes this pass's shader.
    Shader* addShader(Shader::ShaderKind kind, float value, float seconds);

    // The nearest ancestor that is a layer, or null.
    cocos2d::Layer* getLayer() const;

    // Capture step: draws source (shown for the moment, with the parent transform view) and the sub
    // textures into this pass, then shows the display sprite and steps the shader by dt.
    void update(float dt, cocos2d::Node* source, const cocos2d::Mat4& view);
    // Engine step: draws every child and sub texture into this pass and steps the shader.
    void update(float dt) override;
    // Whether drawing the display sprite with the parent transform view into a pass of its size, cleared
    // to transparent black, leaves that pass's texels equal to this texture's: no shader, plain colour,
    // premultiplied blending, and view placing the sprite texel on texel.
    bool copiesUnchanged(const cocos2d::Mat4& view) const;
    // Capture step of a pass whose capture of source would copy source's texture unchanged: the display
    // sprite shows source's texture itself (nothing is drawn into this pass); then as update.
    void updateThrough(float dt, RenderTexture* source);
    // Whether the display sprite shows another pass's texture (see updateThrough).
    bool showsThrough() const;

    void pauseShader();
    void resumeShader();

    RIMO_PROPERTY(cocos2d::__Array*, subRenderTextures, SubRenderTextures)
    RIMO_PROPERTY(bool, ignoredLayerPosition, IgnoredLayerPosition)
    RIMO_PROPERTY(Shader*, shader, Shader)

protected:
    RenderTexture() = default;
    bool initPass(int width, int height, cocos2d::Texture2D::PixelFormat format);
    void stepShader(float dt);
    // The display sprite shows the texture, keeping its blending.
    void showTexture(cocos2d::Texture2D* texture);
};

} // namespace rimo
