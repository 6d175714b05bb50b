// The host layer of a scene: attaching and detaching the scene's drawing, and the timed view transforms.
#include "scene/BaseLayer.h"

#include "base/Director.h"
#include "base/RefPtr.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

// An anchor in fractions of the layer's size; also the answer when the anchor timer is missing.
const Vec2 kCentre(0.5f, 0.5f);
// Orders between the scene's parts.
constexpr int kLayerStep = 10;

} // namespace

BaseLayer* BaseLayer::create() {
    return data::finishCreate(new (std::nothrow) BaseLayer(), [](BaseLayer* layer) { return layer->init(); });
}

bool BaseLayer::init() {
    if (!Layer::init()) return false;
    setArgs(__Array::create());
    setTimerRotation(TimerFloat::create(0.0f));
    setTimerFlipX(TimerFlip::create());
    setTimerFlipY(TimerFlip::create());
    setTimerScale(TimerVec2::create(Vec2(1.0f, 1.0f)));
    setTimerAnchorPoint(TimerVec2::create(kCentre));
    // A single missing timer makes init() fail.
    return getTimerRotation() && getTimerFlipX() && getTimerFlipY() && getTimerScale() && getTimerAnchorPoint();
}

// Advances the timers and copies their values to the node. The setters that take a duration change
// only the timers, so what they ask for shows here. With any timer missing, nothing is moved at
// all.
void BaseLayer::update(float dt) {
    TimerFloat* rotation = getTimerRotation();
    TimerVec2* scale = getTimerScale();
    TimerFlip* flipX = getTimerFlipX();
    TimerFlip* flipY = getTimerFlipY();
    TimerVec2* anchor = getTimerAnchorPoint();
    if (!rotation || !scale || !flipX || !flipY || !anchor) return;
    rotation->update(dt);
    Node::setRotation(rotation->getValue());
    scale->update(dt);
    const Vec2 s = scale->getValue();
    flipX->update(dt);
    // Mirroring and zoom share the node's one scale per axis, so they are multiplied: a flip
    // factor of -1 with a scale of 2 gives -2. setFlipX() later reads the sign back.
    Node::setScaleX(flipX->getScale() * s.x);
    flipY->update(dt);
    Node::setScaleY(flipY->getScale() * s.y);
    anchor->update(dt);
    Node::setAnchorPoint(anchor->getValue());
}

void BaseLayer::setRotation(float rotation) {
    // Turns the node at once and leaves the timer alone, whose angle update() writes to the node.
    Node::setRotation(rotation);
}

void BaseLayer::setRotation(float rotation, Vec2 anchor, float seconds) {
    if (TimerFloat* timer = getTimerRotation()) timer->setValue(rotation, seconds);
    // The anchor gets no duration even when the turn has one, so that the turn runs about the
    // given point from its start.
    setAnchorPoint(anchor, 0.0f);
}

void BaseLayer::setFlipX(bool flip, Vec2 anchor, float seconds) {
    // The present state is read from the sign of the node's scale. A request for the state already
    // shown starts no flip, but the anchor below is still set.
    const bool mirrored = getScaleX() < 0.0f;
    if (mirrored != flip && getTimerFlipX()) getTimerFlipX()->start(mirrored, flip, seconds);
    setAnchorPoint(anchor, 0.0f);
}

void BaseLayer::setFlipY(bool flip, Vec2 anchor, float seconds) {
    const bool mirrored = getScaleY() < 0.0f;
    if (mirrored != flip && getTimerFlipY()) getTimerFlipY()->start(mirrored, flip, seconds);
    setAnchorPoint(anchor, 0.0f);
}

void BaseLayer::setScale(Vec2 scale, float seconds) {
    if (TimerVec2* timer = getTimerScale()) timer->setValue(scale, seconds);
}

Vec2 BaseLayer::getScaleValue() const {
    return getTimerScale() ? getTimerScale()->getValue() : Vec2(1.0f, 1.0f);
}

Vec2 BaseLayer::setAnchorPoint(Vec2 anchor, float seconds) {
    TimerVec2* timer = getTimerAnchorPoint();
    if (!timer) return kCentre;
    timer->setValue(anchor, seconds);
    return timer->getValue();
}

Vec2 BaseLayer::getAnchorPointValue() const {
    return getTimerAnchorPoint() ? getTimerAnchorPoint()->getValue() : kCentre;
}

void BaseLayer::reset() {
    setAnchorPoint(kCentre, 0.0f);
    setScale(Vec2(1.0f, 1.0f), 0.0f);
    // The angle goes to the node directly, while the anchor and the scale above go to their timers
    // and reach the node in update().
    Node::setRotation(0.0f);
    // Every timer snaps to its initial value, start and target alike, so a change under way moves nothing.
    if (getTimerRotation()) getTimerRotation()->reset();
    if (getTimerScale()) getTimerScale()->reset();
    if (getTimerAnchorPoint()) getTimerAnchorPoint()->reset();
    if (getTimerFlipX()) getTimerFlipX()->reset();
    if (getTimerFlipY()) getTimerFlipY()->reset();
}

// ---------------------------------------------------------------------------------------------- children

void BaseLayer::addChild(Node* child, int localZOrder, int tag) {
    if (auto* scene = dynamic_cast<Scene*>(child)) {
        // Must come before attachScene(), which reads this order back as the base for the scene's
        // parts. The scene node itself joins after them.
        scene->setLocalZOrder(localZOrder);
        attachScene(scene);
        Layer::addChild(child, localZOrder, tag);
        return;
    }
    // For a scene layer or a background it is the first render texture that joins this layer, not
    // the node, so the plain add is skipped.
    if (attachPart(child, localZOrder)) return;
    Layer::addChild(child, localZOrder, tag);
}

void BaseLayer::addChild(Node* child, int localZOrder, const std::string& name) {
    if (auto* scene = dynamic_cast<Scene*>(child)) {
        attachScene(scene);
        Layer::addChild(child, localZOrder, name);
        return;
    }
    if (attachPart(child, localZOrder)) return;
    Layer::addChild(child, localZOrder, name);
}

bool BaseLayer::attachPart(Node* child, int localZOrder) {
    if (auto* layer = dynamic_cast<SceneLayer*>(child)) {
        placeSceneLayer(layer, localZOrder);
        // The sub layer shares its owner's order and is placed after it.
        if (SceneLayer* sub = layer->getSubSceneLayer()) placeSceneLayer(sub, localZOrder);
        return true;
    }
    if (auto* background = dynamic_cast<SceneBackground*>(child)) {
        background->createShader(this);
        RenderTextureCtrl* chain = background->getRenderTexture();
        RenderTexture* first = chain ? chain->getFirstRenderTexture() : nullptr;
        // cocos2d asserts when a node that already has a parent is added again, so a texture
        // already in place only gets its new order.
        if (first && !first->getParent()) Layer::addChild(first, localZOrder);
        else if (first) first->setLocalZOrder(localZOrder);
        return true;
    }
    return false;
}

void BaseLayer::placeSceneLayer(SceneLayer* layer, int localZOrder) {
    RenderTextureCtrl* chain = layer->getRenderTexture();
    RenderTexture* first = chain ? chain->getFirstRenderTexture() : nullptr;
    if (!first) {
        // A layer without a chain of its own is drawn where it stands, in the scene, at that order.
        layer->setLocalZOrder(localZOrder);
        return;
    }
    if (!first->getParent()) Layer::addChild(first, localZOrder);
    else first->setLocalZOrder(localZOrder);
    // The chain's filter passes join this layer: the screen effects and the layer's start-up effects.
    layer->createShader(this);
    // Only the passes of menu layers get a camera mask of their own.
    if (layer->getType() != SceneLayer::kTypeMenu) return;
    Ref* item = nullptr;
    // Runs after createShader(), so that passes it puts in the chain's list are covered too. Mask
    // 2 is cocos2d's CameraFlag::USER1: such a node is drawn by a camera with that flag and not by
    // one that has only the default flag, 1.
    CCARRAY_FOREACH(chain->getRenderTextureList(), item) {
        auto* pass = static_cast<RenderTexture*>(item);
        pass->setCameraMask(2, true);
        if (Sprite* sprite = pass->getSprite()) sprite->setCameraMask(2, true);
    }
}

void BaseLayer::takeOffSceneLayer(SceneLayer* layer) {
    if (RenderTextureCtrl* chain = layer->getRenderTexture()) {
        chain->removeShaderAll();
        chain->setLayer(nullptr);
    }
    // Done for a layer without a chain as well.
    layer->clearCollisionDetections();
}

void BaseLayer::removeChild(Node* child, bool cleanup) {
    // The removal may drop the last reference to what it takes off.
    RefPtr<Node> keep(child);
    if (auto* scene = dynamic_cast<Scene*>(child)) {
        // detachScene() comes back into removeChild() for the scene's parts, so they are off
        // before the scene node itself goes.
        detachScene(scene);
    } else if (auto* layer = dynamic_cast<SceneLayer*>(child)) {
        takeOffSceneLayer(layer);
        if (SceneLayer* sub = layer->getSubSceneLayer()) takeOffSceneLayer(sub);
    } else if (auto* background = dynamic_cast<SceneBackground*>(child)) {
        if (RenderTextureCtrl* chain = background->getRenderTexture()) {
            chain->removeShaderAll();
            chain->setLayer(nullptr);
        }
    }
    // attachPart() never adds a scene layer or background node itself, so for those this usually
    // finds no child; cocos2d then does nothing.
    Layer::removeChild(child, cleanup);
}

// ---------------------------------------------------------------------------------------------- scenes

void BaseLayer::attachScene(Scene* scene) {
    if (!scene) return;
    const int z = scene->getLocalZOrder();
    scene->attachCamera(this);
    // The scene's gravity comes back at full strength in its current direction, without a time limit (a
    // change under way when the scene was left is dropped), and the physics world takes it.
    if (SceneGravity* gravity = scene->getSceneGravity()) gravity->set(100.0f, gravity->getRotation(), 0, true, true);
    // Goes through this class's own addChild() and so through attachPart(). The background takes
    // the scene's order itself, below all the layers.
    if (SceneBackground* background = scene->getSceneBackground()) addChild(background, z, -1);
    // The count runs on from the scene layers into the menu layers, which therefore lie above
    // them: with z = 0 and two scene layers at 10 and 20, the first menu layer gets 30.
    int order = z;
    for (__Dictionary* list : {scene->getSceneLayerList(), scene->getMenuLayerList()}) {
        DictElement* element = nullptr;
        CCDICT_FOREACH(list, element) {
            order += kLayerStep;
            addChild(static_cast<SceneLayer*>(element->getObject()), order, -1);
        }
    }
    // The lights follow once the background and all layers are in place.
    if (ViewportLight* lights = scene->getViewportLight()) {
        lights->createViewportLight();
        lights->createShader(this);
    }
}

void BaseLayer::detachScene(Scene* scene) {
    if (!scene) return;
    scene->detachCamera();
    if (SceneBackground* background = scene->getSceneBackground()) removeChild(background, true);
    if (ViewportLight* lights = scene->getViewportLight()) lights->removeViewportLight();
    DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getMenuLayerList(), element) {
        removeChild(static_cast<SceneLayer*>(element->getObject()), true);
    }
    CCDICT_FOREACH(scene->getSceneLayerList(), element) {
        auto* layer = static_cast<SceneLayer*>(element->getObject());
        removeChild(layer, true);
        // The sub layer's chain was already taken off with its owner; this also removes the sub
        // layer's node if it is a child here.
        if (SceneLayer* sub = layer->getSubSceneLayer()) removeChild(sub, true);
    }
}

} // namespace rimo
