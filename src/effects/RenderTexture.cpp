/*
 * Captures nodes into a texture and presents the result through a display sprite, as one step of a
 * filter chain. The chain form of update draws a source node, while updateThrough skips the
 * drawing and borrows the source pass's texture, which is right only when copiesUnchanged holds
 * for that source pass. The one-argument update draws the pass's own children instead. Each of the
 * three steps the shader at its end, so running two in one frame advances it twice.
 */
#include "effects/RenderTexture.h"

#include <cmath>
#include <new>

#include "2d/Layer.h"
#include "base/Director.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace rimo {

RenderTexture* RenderTexture::create(int width, int height, cocos2d::Texture2D::PixelFormat format) {
    return data::finishCreate(new (std::nothrow) RenderTexture(),
                              [&](RenderTexture* rt) { return rt->initPass(width, height, format); });
}

RenderTexture::~RenderTexture() {
    Shader* shader = getShader();
    // A shader already aimed at another node keeps that target; only a pointer to this pass or its
    // sprite is cleared.
    if (shader && (shader->getTargetNode() == this || shader->getTargetNode() == getSprite()))
        shader->setTargetNode(nullptr);
}

bool RenderTexture::initPass(int width, int height, cocos2d::Texture2D::PixelFormat format) {
    if (width <= 0 || height <= 0) return false;
    if (!initWithWidthAndHeight(width, height, format)) return false;
    setPosition(cocos2d::Vec2::ZERO);
    setAnchorPoint(cocos2d::Vec2::ZERO);
    setClearColor(cocos2d::Color4F(0, 0, 0, 0));
    cocos2d::Sprite* sprite = getSprite();
    sprite->setAnchorPoint(cocos2d::Vec2::ZERO);
    // Captured texels already carry their colour multiplied by alpha, so blending by source alpha
    // would darken translucent edges a second time.
    sprite->setBlendFunc(cocos2d::BlendFunc::ALPHA_PREMULTIPLIED);
    getTexture()->setAliasTexParameters();
    return true;
}

const cocos2d::Size& RenderTexture::getContentSize() const {
    return getSprite() ? getSprite()->getContentSize() : cocos2d::Node::getContentSize();
}

void RenderTexture::addRenderTexture(RenderTexture* renderTexture) {
    if (!renderTexture) return;
    // The list is made on first use, so a null list means no sub textures and the other methods
    // test for it.
    if (!getSubRenderTextures()) setSubRenderTextures(cocos2d::__Array::create());
    getSubRenderTextures()->addObject(renderTexture);
}

void RenderTexture::removeRenderTexture(RenderTexture* renderTexture) {
    if (getSubRenderTextures()) getSubRenderTextures()->removeObject(renderTexture);
}

void RenderTexture::removeAllRenderTexture() {
    if (getSubRenderTextures()) getSubRenderTextures()->removeAllObjects();
}

Shader* RenderTexture::addShader(Shader::ShaderKind kind, float value, float seconds) {
    Shader* shader = Shader::createShaderKind(this, getSprite()->getContentSize(), kind, 1);
    // On failure the pass keeps the shader it had.
    if (!shader) return nullptr;
    shader->setIntensity(value, seconds);
    setShader(shader);
    return shader;
}

cocos2d::Layer* RenderTexture::getLayer() const {
    for (const cocos2d::Node* node = getParent(); node; node = node->getParent()) {
        if (auto* layer = dynamic_cast<const cocos2d::Layer*>(node)) return const_cast<cocos2d::Layer*>(layer);
    }
    return nullptr;
}

bool RenderTexture::copiesUnchanged(const cocos2d::Mat4& view) const {
    const cocos2d::Sprite* sprite = getSprite();
    if (getShader() || !sprite || sprite->getChildrenCount() > 0) return false;
    if (sprite->getDisplayedOpacity() != 255 || sprite->getDisplayedColor() != cocos2d::Color3B::WHITE)
        return false;
    const cocos2d::BlendFunc blend = sprite->getBlendFunc();
    if (blend.src != cocos2d::BlendFunc::ALPHA_PREMULTIPLIED.src ||
        blend.dst != cocos2d::BlendFunc::ALPHA_PREMULTIPLIED.dst)
        return false;
    const cocos2d::Mat4 placed = view * const_cast<cocos2d::Sprite*>(sprite)->getNodeToParentTransform();
    // The product must be the identity within 0.0001 per entry: a shift of 0.00005 passes, while a
    // shift of half a unit would move the texels off their grid and fails.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(placed.m[i] - cocos2d::Mat4::IDENTITY.m[i]) > 1e-4f) return false;
    }
    return true;
}

bool RenderTexture::showsThrough() const {
    return getSprite() && getSprite()->getTexture() != getTexture();
}

void RenderTexture::showTexture(cocos2d::Texture2D* texture) {
    cocos2d::Sprite* sprite = getSprite();
    if (sprite->getTexture() == texture) return;
    // Setting a texture makes the engine sprite choose its blending and opacity mode anew from
    // that texture, so both are saved and put back.
    const cocos2d::BlendFunc blend = sprite->getBlendFunc();
    const bool modifyRGB = sprite->isOpacityModifyRGB();
    sprite->setTexture(texture);
    sprite->setBlendFunc(blend);
    sprite->setOpacityModifyRGB(modifyRGB);
}

void RenderTexture::updateThrough(float dt, RenderTexture* source) {
    if (getShader()) getShader()->fallBackIfBroken();
    showTexture(source->getTexture());
    source->getSprite()->setVisible(false); // shown here in its place
    getSprite()->setVisible(true);
    stepShader(dt);
}

void RenderTexture::update(float dt, cocos2d::Node* source, const cocos2d::Mat4& view) {
    cocos2d::Sprite* sprite = getSprite();
    sprite->setVisible(false);
    // An earlier updateThrough may have left another pass's texture on the sprite; its own must be
    // back before the sprite shows this capture.
    showTexture(getTexture());
    if (getShader()) getShader()->fallBackIfBroken();
    // Without a context nothing is queued: the queue would only be dropped unexecuted.
    const bool drawing = cocos2d::GL::isContextReady();
    cocos2d::Renderer* renderer = cocos2d::Renderer::getInstance();
    const cocos2d::Color4F& clear = getClearColor();
    // The pass keeps the engine's pixel-exact projection over the texture: for a pass of the screen's
    // size it is the screen's own projection, and a node drawn into a smaller pass lands on whole texels.
    if (drawing) beginWithClear(clear.r, clear.g, clear.b, clear.a);
    if (source) {
        // A hidden node's visit returns at once, so the source is shown for the call. It is hidden
        // afterwards even when nothing was drawn, or it could appear beside its filtered copy.
        source->setVisible(true);
        // The dirty flag makes the source work out its transform from this view instead of reusing
        // the one from an earlier visit.
        if (drawing) source->visit(renderer, view, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
        source->setVisible(false);
    }
    if (getSubRenderTextures() && drawing) {
        cocos2d::Ref* obj = nullptr;
        CCARRAY_FOREACH(getSubRenderTextures(), obj) {
            static_cast<RenderTexture*>(obj)->visit(renderer, view, 0);
        }
    }
    // The same flag guards begin and end, so the two stay paired.
    if (drawing) end();
    sprite->setVisible(true);
    stepShader(dt);
}

void RenderTexture::update(float dt) {
    const bool drawing = cocos2d::GL::isContextReady();
    if (drawing) {
        const cocos2d::Color4F& clear = getClearColor();
        beginWithClear(clear.r, clear.g, clear.b, clear.a);
        // The display sprite is left out: it shows this very texture.
        for (cocos2d::Node* child : getChildren()) {
            if (child != getSprite()) child->visit();
        }
        if (getSubRenderTextures()) {
            cocos2d::Director* director = cocos2d::Director::getInstance();
            // The matrix is read after the pass has begun, so the sub textures are drawn under the
            // same model view as the children.
            const cocos2d::Mat4 modelView = director->getMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
            cocos2d::Ref* obj = nullptr;
            CCARRAY_FOREACH(getSubRenderTextures(), obj) {
                static_cast<RenderTexture*>(obj)->visit(cocos2d::Renderer::getInstance(), modelView, 0);
            }
        }
        end();
    }
    stepShader(dt);
}

void RenderTexture::stepShader(float dt) {
    if (getShader()) getShader()->update(dt);
}

void RenderTexture::pauseShader() {
    if (getShader()) getShader()->pause();
}

void RenderTexture::resumeShader() {
    if (getShader()) getShader()->resume();
}

} // namespace rimo
