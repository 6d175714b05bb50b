/*
 * Runs a chain of render-texture passes that filters a base node. On update, pass 0 captures the
 * base node and each later pass captures the display sprite of the pass before it, which is then
 * hidden, so the last sprite is the one left visible. Adding a shader appends a pass and removing
 * it takes that pass out, so list order is filter order. drawsStraight, getOpenHost and adjoins
 * tell whether a chain leaves its source unchanged and directly follows another chain; getOpenHost
 * relies on the visibility and textures that update has set.
 */
#include "effects/RenderTextureCtrl.h"

#include <new>

#include "2d/Camera.h"
#include "2d/Scene.h"
#include "base/Director.h"
#include "effects/ShaderValue.h"
#include "math/Quaternion.h"
#include "scene/SceneLayer.h"

namespace rimo {

namespace {

RenderTexture* passAt(cocos2d::__Array* list, ssize_t index) {
    return list ? static_cast<RenderTexture*>(list->getObjectAtIndex(index)) : nullptr;
}

} // namespace

RenderTextureCtrl* RenderTextureCtrl::create(cocos2d::Node* base, const cocos2d::Size& size, int zOrder) {
    return data::finishCreate(new (std::nothrow) RenderTextureCtrl(),
                              [&](RenderTextureCtrl* c) { return c->init(base, size, zOrder); });
}

RenderTextureCtrl* RenderTextureCtrl::createForSceneLayer(cocos2d::Node* sceneLayer, const cocos2d::Size& size,
                                                          int zOrder) {
    return data::finishCreate(new (std::nothrow) RenderTextureCtrl(), [&](RenderTextureCtrl* c) {
        return c->initForSceneLayer(sceneLayer, size, zOrder);
    });
}

RenderTextureCtrl* RenderTextureCtrl::createForSceneBackground(cocos2d::Node* background,
                                                               const cocos2d::Size& size, int zOrder) {
    return data::finishCreate(new (std::nothrow) RenderTextureCtrl(), [&](RenderTextureCtrl* c) {
        return c->initForSceneBackground(background, size, zOrder);
    });
}

// The pass parent holds its own references to the passes, so releasing the list alone would leave
// them in the tree. A pass that hangs elsewhere is left there.
RenderTextureCtrl::~RenderTextureCtrl() {
    cocos2d::Node* parent = getPassParent();
    cocos2d::__Array* list = getRenderTextureList();
    if (!parent || !list) return;
    for (ssize_t i = 0; i < list->count(); ++i) {
        RenderTexture* pass = passAt(list, i);
        if (pass && pass->getParent() == parent) parent->removeChild(pass, true);
    }
}

bool RenderTextureCtrl::initCommon(cocos2d::Node* base, const cocos2d::Size& size, EnumType type) {
    if (!base || !cocos2d::Node::init()) return false;
    setType(type);
    setBaseNode(base);
    setRenderTextureList(cocos2d::__Array::create());
    setShaderList(cocos2d::__Array::create());
    setRenderTextureSize(size);
    setContentSize(size);
    return addRenderTexture(size) != nullptr;
}

bool RenderTextureCtrl::init(cocos2d::Node* base, const cocos2d::Size& size, int zOrder) {
    if (!initCommon(base, size, kTypeNode)) return false;
    if (cocos2d::Node* parent = base->getParent()) parent->addChild(getFirstRenderTexture(), zOrder);
    return true;
}

bool RenderTextureCtrl::initForSceneLayer(cocos2d::Node* sceneLayer, const cocos2d::Size& size, int zOrder) {
    if (!initCommon(sceneLayer, size, kTypeSceneLayer)) return false;
    // The pass gets no parent here. Its order is stored all the same, because addShader copies it
    // to the passes that follow.
    getFirstRenderTexture()->setLocalZOrder(zOrder);
    RenderTexture* tiles = makeSideTexture();
    RenderTexture* objects = makeSideTexture();
    if (!tiles || !objects) return false;
    setTileRenderTexture(tiles);
    setObjRenderTexture(objects);
    // Fully transparent texels of objects are dropped when the object texture is drawn.
    objects->addShader(Shader::Default, 0.0f, 0.0f);
    return true;
}

bool RenderTextureCtrl::initForSceneBackground(cocos2d::Node* background, const cocos2d::Size& size,
                                               int zOrder) {
    if (!initCommon(background, size, kTypeSceneBackground)) return false;
    getFirstRenderTexture()->setLocalZOrder(zOrder);
    return true;
}

// Side textures stay out of the pass list, so update neither clears them nor captures into them.
// Sizes lose their fraction: 320.5 by 240.5 becomes 320 by 240, and a side of 0.5 becomes 0, which
// initPass refuses.
RenderTexture* RenderTextureCtrl::makeSideTexture() const {
    const cocos2d::Size& size = getRenderTextureSize();
    // A new texture starts transparent (its framebuffer is cleared when it is made).
    RenderTexture* texture = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                   cocos2d::Texture2D::PixelFormat::RGBA8888);
    if (texture) texture->setVisible(false);
    return texture;
}

// Only lists the pass; putting it under a parent is left to the caller.
RenderTexture* RenderTextureCtrl::addRenderTexture(const cocos2d::Size& size) {
    RenderTexture* pass = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                cocos2d::Texture2D::PixelFormat::RGBA8888);
    if (!pass) return nullptr;
    pass->setClearColor(_clearColor);
    pass->getSprite()->setVisible(false);
    getRenderTextureList()->addObject(pass);
    return pass;
}

RenderTexture* RenderTextureCtrl::getFirstRenderTexture() const {
    cocos2d::__Array* list = getRenderTextureList();
    return list && list->count() > 0 ? passAt(list, 0) : nullptr;
}

RenderTexture* RenderTextureCtrl::getLastRenderTexture() const {
    cocos2d::__Array* list = getRenderTextureList();
    return list && list->count() > 0 ? passAt(list, list->count() - 1) : nullptr;
}

// A plain node's passes are siblings of the node itself; the other types hang theirs on the layer.
// The result can be null, so callers test it.
cocos2d::Node* RenderTextureCtrl::getPassParent() const {
    if (getType() == kTypeNode) return getBaseNode() ? getBaseNode()->getParent() : nullptr;
    return getLayer();
}

// The shader is made before the pass, so a failure to make it leaves the chain as it was. From a
// fresh chain, two calls give three passes and two shaders, shader i sitting on pass i + 1.
Shader* RenderTextureCtrl::addShader(Shader::ShaderKind kind, float value, float seconds) {
    RenderTexture* last = getLastRenderTexture();
    // Taken from the pass that was last before the new one is appended. Children of equal order
    // are drawn in order of arrival, so the new pass comes after it.
    const int z = last ? last->getLocalZOrder() : 0;
    Shader* shader = Shader::create(getRenderTextureSize(), kind);
    if (!shader) return nullptr;
    RenderTexture* pass = addRenderTexture(getRenderTextureSize());
    if (!pass) return nullptr;
    if (shader->getIgnored()) shader->setIgnored(false);
    shader->setIntensity(value, seconds);
    shader->setShaderProgram(pass->getSprite(), -1);
    pass->setShader(shader);
    if (cocos2d::Node* parent = getPassParent()) parent->addChild(pass, z);
    getShaderList()->addObject(shader);
    return shader;
}

// The shader added first wins when a kind occurs twice, so removeShader by kind takes out one of
// them per call.
Shader* RenderTextureCtrl::getShader(Shader::ShaderKind kind) const {
    cocos2d::Ref* obj = nullptr;
    CCARRAY_FOREACH(getShaderList(), obj) {
        auto* shader = static_cast<Shader*>(obj);
        if (shader->getKind() == kind) return shader;
    }
    return nullptr;
}

void RenderTextureCtrl::detachPass(RenderTexture* pass) {
    if (pass->getParent()) pass->removeFromParentAndCleanup(true);
}

void RenderTextureCtrl::removeShader(Shader* shader) {
    if (!shader) return;
    // The pass and the shader list may hold the last references; this one keeps the pointer valid
    // until both removals are done.
    shader->retain();
    cocos2d::__Array* list = getRenderTextureList();
    for (ssize_t i = 0; i < list->count(); ++i) {
        RenderTexture* pass = passAt(list, i);
        if (pass->getShader() != shader) continue;
        detachPass(pass);
        // The chain closes by index: with passes 0, 1 and 2, removing 1 makes the old pass 2
        // capture pass 0 on the next update.
        list->removeObjectAtIndex(i);
        break;
    }
    getShaderList()->removeObject(shader);
    shader->release();
}

void RenderTextureCtrl::removeShader(Shader::ShaderKind kind) {
    removeShader(getShader(kind));
}

// Takes every pass off the tree, the first included, but keeps that first one in the list: of four
// passes one remains, without a parent.
void RenderTextureCtrl::removeShaderAll() {
    if (getType() != kTypeNode && !getLayer()) return;
    cocos2d::__Array* list = getRenderTextureList();
    for (ssize_t i = 0; i < list->count(); ++i)
        detachPass(passAt(list, i));
    // Passes 1..n go with their shaders: left in the list they would go on filtering the chain once its
    // first pass is placed again.
    while (list->count() > 1)
        list->removeObjectAtIndex(list->count() - 1);
    getShaderList()->removeAllObjects();
}

void RenderTextureCtrl::setClearColor(const cocos2d::Color4F& color) {
    // Stored as well, since passes added later take their clear colour from here.
    _clearColor = color;
    cocos2d::Ref* obj = nullptr;
    CCARRAY_FOREACH(getRenderTextureList(), obj) {
        static_cast<RenderTexture*>(obj)->setClearColor(color);
    }
}

void RenderTextureCtrl::pauseShader() {
    cocos2d::Ref* obj = nullptr;
    CCARRAY_FOREACH(getShaderList(), obj) {
        static_cast<Shader*>(obj)->pause();
    }
}

void RenderTextureCtrl::resumeShader() {
    cocos2d::Ref* obj = nullptr;
    CCARRAY_FOREACH(getShaderList(), obj) {
        static_cast<Shader*>(obj)->resume();
    }
}

// Works out the inverse of the view, so that a sprite placed by it and drawn under the view comes
// out unmoved. A view that scales by 2 and then shifts by (-100, 50) gives scale 0.5 and
// translation (50, -25): a point p goes to 0.5p + (50, -25), and the view takes it back to p.
// Without a view, the current model view is used and translation and scale keep their defaults.
RenderTextureCtrl::Placement RenderTextureCtrl::makePlacement(cocos2d::Mat4* view, cocos2d::Camera* camera) {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    Placement placement;
    if (!camera && director->getRunningScene()) camera = director->getRunningScene()->getDefaultCamera();
    if (camera) placement.rotation = camera->getRotation3D();
    if (view) {
        placement.view = *view;
        cocos2d::Mat4 inverse = view->getInversed();
        inverse.getTranslation(&placement.translation);
        inverse.getScale(&placement.scale);
    } else {
        placement.view = director->getMatrix(cocos2d::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }
    return placement;
}

void RenderTextureCtrl::place(cocos2d::Node* node, const Placement& placement) {
    node->setPosition(cocos2d::Vec2(placement.translation.x, placement.translation.y));
    node->setRotation3D(placement.rotation);
    node->setScaleX(placement.scale.x);
    node->setScaleY(placement.scale.y);
}

namespace {
bool s_passSharing = true;
bool s_straightDrawing = true;

// Whether the display sprite draws its texture as it is: full opacity, white, premultiplied blending and
// nothing hanging from it.
bool isPlainSprite(const cocos2d::Sprite* sprite) {
    if (!sprite || sprite->getChildrenCount() > 0) return false;
    if (sprite->getDisplayedOpacity() != 255 || sprite->getDisplayedColor() != cocos2d::Color3B::WHITE) return false;
    const cocos2d::BlendFunc blend = sprite->getBlendFunc();
    return blend.src == cocos2d::BlendFunc::ALPHA_PREMULTIPLIED.src &&
           blend.dst == cocos2d::BlendFunc::ALPHA_PREMULTIPLIED.dst;
}

// A darkness mask standing at 0 leaves every texel it draws as it is (the lights' pass on every layer).
bool leavesPixels(const Shader* shader) {
    // Both values must be 0: a mask at 0 on its way to 0.5 fails, because it is about to change
    // texels.
    const ShaderValue* value = shader ? shader->getValue() : nullptr;
    return value && shader->getKind() == Shader::ColorDarkMask && value->getRawValue() == 0.0f &&
           value->getTarget() == 0.0f;
}

// Whether a child of the pass parent draws nothing this frame: hidden, or a pass whose display sprite is
// hidden, or the node that holds the chains' sources (they are drawn only through their chains).
bool drawsNothing(cocos2d::Node* child, const cocos2d::Node* sources) {
    if (!child->isVisible() || child == sources) return true;
    // An auto-drawing render texture draws during its visit, and a visible node of another kind is
    // taken to draw even if it is empty.
    if (!child->isRenderTexture() || static_cast<cocos2d::RenderTexture*>(child)->isAutoDraw()) return false;
    for (cocos2d::Node* node : child->getChildren()) {
        if (node->isVisible()) return false;
    }
    return true;
}
} // namespace

// One switch for all controllers. Turning it off also ends straight drawing, which drawsStraight
// allows only with both switches on.
void RenderTextureCtrl::setPassSharing(bool enabled) {
    s_passSharing = enabled;
}

void RenderTextureCtrl::setStraightDrawing(bool enabled) {
    s_straightDrawing = enabled;
}

bool RenderTextureCtrl::drawsStraight() const {
    if (!s_straightDrawing || !s_passSharing || getType() == kTypeNode) return false;
    // Another clear colour would show wherever the base node leaves the texture empty, which
    // drawing the node directly can't reproduce.
    if (!(_clearColor == cocos2d::Color4F(0, 0, 0, 0))) return false;
    cocos2d::__Array* list = getRenderTextureList();
    const ssize_t count = list ? list->count() : 0;
    // Pass 1 shows pass 0 unchanged only when pass 0 carries no shader: a second filter pass would copy.
    if (count < 1 || count > 2) return false;
    RenderTexture* first = passAt(list, 0);
    RenderTexture* last = passAt(list, count - 1);
    if (first->getShader() || !isPlainSprite(first->getSprite()) || !isPlainSprite(last->getSprite())) return false;
    return count == 1 || leavesPixels(last->getShader());
}

// A host already set is passed on; otherwise the chain itself can serve if its last sprite is
// visible and shows the first pass's texture, which with two passes means the second was updated
// through the first. Ask after update, which resets the host and the sprites.
RenderTextureCtrl* RenderTextureCtrl::getOpenHost() const {
    if (_straightHost) return _straightHost;
    RenderTexture* first = getFirstRenderTexture();
    RenderTexture* last = getLastRenderTexture();
    if (!first || !last || !drawsStraight() || !last->getSprite()->isVisible() ||
        last->getSprite()->getTexture() != first->getTexture())
        return nullptr;
    return const_cast<RenderTextureCtrl*>(this);
}

// True when this chain's first pass follows the host's last pass among the parent's children with
// nothing drawn between them. The order host, hidden node, first gives true; host, visible sprite,
// first gives false, and so does first before host.
bool RenderTextureCtrl::adjoins(const RenderTextureCtrl* host) const {
    cocos2d::Node* parent = getPassParent();
    RenderTexture* shown = host ? host->getLastRenderTexture() : nullptr;
    RenderTexture* first = getFirstRenderTexture();
    if (!parent || !shown || !first || shown->getParent() != parent || first->getParent() != parent) return false;
    // Both are drawn in the order of the parent's sorted children; the scene sees what lies between.
    const cocos2d::Node* sources = getBaseNode() ? getBaseNode()->getParent() : nullptr;
    // A new child or a changed order can leave the list unsorted until the next visit, so it is
    // sorted before the walk.
    parent->sortAllChildren();
    bool between = false;
    for (cocos2d::Node* child : parent->getChildren()) {
        // Tested before the host, so a chain with a single pass doesn't adjoin itself.
        if (child == first) return between;
        if (child == shown) between = true;
        else if (between && !drawsNothing(child, sources)) return false;
    }
    return false;
}

void RenderTextureCtrl::updateFilterPass(RenderTexture* pass, RenderTexture* previous, float dt,
                                         const cocos2d::Mat4& view) {
    const bool sameSize = pass->getTexture() && previous->getTexture() &&
                          pass->getTexture()->getPixelsWide() == previous->getTexture()->getPixelsWide() &&
                          pass->getTexture()->getPixelsHigh() == previous->getTexture()->getPixelsHigh();
    // A clear colour or sub textures would add something to a real capture that the borrowed
    // texture lacks, and a texture of another size would cover a different area.
    const bool plain = sameSize && pass->getClearColor() == cocos2d::Color4F(0, 0, 0, 0) &&
                       (!pass->getSubRenderTextures() || pass->getSubRenderTextures()->count() == 0);
    if (s_passSharing && plain && previous->copiesUnchanged(view))
        pass->updateThrough(dt, previous);
    else
        pass->update(dt, previous->getSprite(), view);
}

void RenderTextureCtrl::update(float dt, cocos2d::Mat4* view, cocos2d::Camera* camera) {
    // Cleared before the early return, so a chain without a layer doesn't keep the host of an
    // earlier frame.
    _straightHost = nullptr;
    if (getType() != kTypeNode && !getLayer()) return;
    const Placement placement = makePlacement(view, camera);
    cocos2d::__Array* list = getRenderTextureList();
    // Held for the frame: a shader's step must not pull a pass from under the walk.
    list->retain();
    for (ssize_t i = 0; i < list->count(); ++i)
        passAt(list, i)->getSprite()->setVisible(false);
    // A hidden layer (a menu layer switched off) leaves its first pass cleared and empty: the capture would
    // otherwise show it for the moment it draws it.
    auto* sceneLayer = dynamic_cast<SceneLayer*>(getBaseNode());
    const bool shown = !sceneLayer || sceneLayer->getIsVisible();
    for (ssize_t i = 0; i < list->count(); ++i) {
        RenderTexture* pass = passAt(list, i);
        if (i == 0)
            pass->update(dt, shown ? getBaseNode() : nullptr, placement.view);
        else
            updateFilterPass(pass, passAt(list, i - 1), dt, placement.view);
        // Placed before the next pass runs, since that pass draws this sprite under the same view;
        // with a view given, the two transforms can then cancel, which is what copiesUnchanged
        // looks for.
        place(pass->getSprite(), placement);
    }
    list->release();
}

} // namespace rimo
