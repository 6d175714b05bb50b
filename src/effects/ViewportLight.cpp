/*
 * Keeps the surroundings of lit objects bright while the rest of a scene layer is darkened. The
 * scene's object holds a light layer for each scene layer with a positive id, which holds an entry
 * for each object whose type has light settings, which in turn holds the sprites made from those
 * settings. An update passes the darkness of the layer's mask shader down to the sprites, steps
 * them and draws them into a mask texture, whose non-transparent pixels that shader leaves
 * undarkened. createViewportLight has to run before createShader, which reaches only the light
 * layers that exist by then.
 */
#include "effects/ViewportLight.h"

#include <new>

#include "app/GameManager.h"
#include "base/Director.h"
#include "data/object/ObjectData.h"
#include "effects/Shader.h"
#include "effects/ShaderValue.h"
#include "object/Object.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Null stands for every reason to have no lights: no object, no type data, the flag off, or an
// empty list. Callers need just the one test.
__Dictionary* lightSettingsOf(Object* object) {
    data::ObjectData* type = object ? object->getObjectData() : nullptr;
    if (!type || !type->getViewportLightSettingFlag()) return nullptr;
    __Dictionary* settings = type->getViewportLightSettingList();
    return settings && settings->count() > 0 ? settings : nullptr;
}

// The cast is unchecked, so the dictionary may hold nothing but light sprites;
// ViewportLightObject::init is where it is filled.
template <typename Fn> void forEachSprite(__Dictionary* sprites, Fn&& fn) {
    DictElement* element = nullptr;
    CCDICT_FOREACH(sprites, element) {
        fn(static_cast<ViewportLightSprite*>(element->getObject()));
    }
}

template <typename Fn> void forEachLightObject(__Array* list, Fn&& fn) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) {
        fn(static_cast<ViewportLightObject*>(item));
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------ object

ViewportLightObject* ViewportLightObject::create(Object* object, __Dictionary* settings, SceneLayer* layer) {
    return data::finishCreate(new (std::nothrow) ViewportLightObject(),
                              [&](ViewportLightObject* o) { return o->init(object, settings, layer); });
}

ViewportLightObject::~ViewportLightObject() = default;

bool ViewportLightObject::init(Object* object, __Dictionary* settings, SceneLayer* layer) {
    if (!object) return false;
    _object = object;
    setViewportLightSpriteList(__Dictionary::create());
    DictElement* element = nullptr;
    CCDICT_FOREACH(settings, element) {
        auto* setting = dynamic_cast<data::ObjectViewportLightSettingData*>(element->getObject());
        ViewportLightSprite* sprite = setting ? ViewportLightSprite::create(object, setting) : nullptr;
        // An entry of another type, or one whose sprite can't be made, is passed over and the
        // others still get theirs, so an object may end up with fewer sprites than settings.
        if (!sprite) continue;
        // Stored under the setting's own key, which is the id getViewportLightSprite looks up.
        getViewportLightSpriteList()->setObject(sprite, element->getIntKey());
        if (layer) layer->addChild(sprite);
    }
    return true;
}

void ViewportLightObject::update(float dt) {
    forEachSprite(getViewportLightSpriteList(), [dt](ViewportLightSprite* sprite) { sprite->update(dt); });
}

void ViewportLightObject::updateDarkShader(float darkness) {
    forEachSprite(getViewportLightSpriteList(),
                  [darkness](ViewportLightSprite* sprite) { sprite->updateDarkShader(darkness); });
}

void ViewportLightObject::visit(Renderer* renderer, const Mat4& parentTransform) {
    forEachSprite(getViewportLightSpriteList(), [&](ViewportLightSprite* sprite) {
        // The dirty flag makes each sprite work out its matrix from the transform given here.
        // Without it, a sprite that has not moved would reuse the matrix cached by an earlier
        // visit.
        sprite->visit(renderer, parentTransform, Node::FLAGS_TRANSFORM_DIRTY);
    });
}

ViewportLightSprite* ViewportLightObject::getViewportLightSprite(int settingId) const {
    // An id without a sprite gives null, since a dynamic_cast of null is null.
    return dynamic_cast<ViewportLightSprite*>(getViewportLightSpriteList()->objectForKey(settingId));
}

// Takes the sprites off their parent node but leaves them in the dictionary, so the loop does not
// change what it walks over and the sprites live as long as this entry.
void ViewportLightObject::removeSprite(SceneLayer* /*layer*/) {
    forEachSprite(getViewportLightSpriteList(),
                  [](ViewportLightSprite* sprite) { sprite->removeFromParentAndCleanup(true); });
}

// ------------------------------------------------------------------------------------------------ layer

ViewportLightSceneLayer* ViewportLightSceneLayer::create(SceneLayer* layer) {
    return data::finishCreate(new (std::nothrow) ViewportLightSceneLayer(),
                              [&](ViewportLightSceneLayer* l) { return l->init(layer); });
}

ViewportLightSceneLayer::~ViewportLightSceneLayer() = default;

bool ViewportLightSceneLayer::init(SceneLayer* layer) {
    if (!layer) return false;
    _sceneLayer = layer;
    // The list and the layer have to be set before the loop below, because addObject reads both.
    setViewportLightObjectList(__Array::create());
    Ref* item = nullptr;
    CCARRAY_FOREACH(layer->getObjectList(), item) {
        addObject(static_cast<Object*>(item));
    }
    const Size visible = Director::getInstance()->getVisibleSize();
    const int w = static_cast<int>(visible.width), h = static_cast<int>(visible.height);
    // Without a usable size or a render texture the light layer is still valid: update then steps
    // the sprites without drawing a mask, and createShader hands over no texture.
    if (w < 1 || h < 1) return true;
    RenderTexture* mask = RenderTexture::create(w, h, Texture2D::PixelFormat::RGBA8888);
    if (!mask) return true;
    mask->setAnchorPoint(Vec2::ZERO);
    mask->setPosition(Vec2(w * 0.5f, h * 0.5f));
    // Nearest sampling keeps the edge of a light sharp. The mask shader tests for alpha above 0,
    // and linear filtering would blend a little alpha into neighbouring pixels, which would then
    // count as lit.
    if (Texture2D* texture = mask->getSprite() ? mask->getSprite()->getTexture() : nullptr)
        texture->setAliasTexParameters();
    setRenderTexture(mask);
    return true;
}

void ViewportLightSceneLayer::addObject(Object* object) {
    __Dictionary* settings = lightSettingsOf(object);
    // An object that already has an entry is skipped, so adding it twice does not double its
    // sprites.
    if (!settings || getViewportLightObject(object)) return;
    if (ViewportLightObject* lights = ViewportLightObject::create(object, settings, getSceneLayer()))
        getViewportLightObjectList()->addObject(lights);
}

// The darkness is not stored here but read from the intensity of the mask shader, so it follows a
// fade as it runs; it is 0 without a shader and while the intensity is ignored.
float ViewportLightSceneLayer::getDarkness() const {
    Shader* shader = getSceneLayer()->getShader(Shader::ColorDarkMask);
    ShaderValue* value = shader ? shader->getValue() : nullptr;
    return value ? value->getValue() : 0.0f;
}

void ViewportLightSceneLayer::update(float dt) {
    __Array* list = getViewportLightObjectList();
    // Holds the list for the whole update, even if a call below makes the light layer drop or
    // replace it.
    RefPtr<__Array> keep(list);
    // Without the mask shader the sprites are not given a darkness at all, rather than one of 0.
    if (getSceneLayer()->getShader(Shader::ColorDarkMask)) {
        const float darkness = getDarkness();
        forEachLightObject(list, [darkness](ViewportLightObject* o) { o->updateDarkShader(darkness); });
    }
    forEachLightObject(list, [dt](ViewportLightObject* o) { o->update(dt); });
    RenderTexture* mask = getRenderTexture();
    // Stepping the lights needs no GL context, so only the drawing is left out without one.
    if (!mask || !GL::isContextReady()) return;
    // The lights are children of the layer: drawn as the layer's capture draws the layer's children.
    SceneLayer* layer = getSceneLayer();
    Scene* scene = layer->getScene();
    Mat4 transform = scene ? scene->getSceneLayerView() : Mat4::IDENTITY;
    // The scene's view comes first and the layer's own placement after it, so a sprite's position
    // is read in the layer's coordinates, then the parent's, then the view's.
    if (layer->getParent()) transform = transform * layer->getNodeToParentTransform(layer->getParent());
    // Cleared to alpha 0, which the mask shader takes as dark; only what the lights draw
    // afterwards stays bright.
    mask->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
    Renderer* renderer = Renderer::getInstance();
    // A visit queues draw commands rather than drawing at once, so it has to stand between
    // beginWithClear and end for the commands to land in the mask.
    forEachLightObject(list, [&](ViewportLightObject* o) { o->visit(renderer, transform); });
    mask->end();
}

void ViewportLightSceneLayer::createShader(Layer* layer) {
    SceneLayer* sceneLayer = getSceneLayer();
    if (RenderTextureCtrl* chain = sceneLayer->getRenderTexture()) chain->setLayer(layer);
    // Only a missing shader is made, so a second call does not put a darkness already under way
    // back to 0.
    if (!sceneLayer->getShader(Shader::ColorDarkMask)) sceneLayer->setShader(Shader::ColorDarkMask, 0.0f, 0.0f);
    RenderTexture* mask = getRenderTexture();
    Texture2D* texture = mask && mask->getSprite() ? mask->getSprite()->getTexture() : nullptr;
    if (!texture) return;
    if (Shader* shader = sceneLayer->getShader(Shader::ColorDarkMask)) shader->setMaskTexture(texture);
    // Every shader has its own program state with its own uniforms, so the second one needs the
    // mask as well.
    if (Shader* shader = sceneLayer->getShaderSub(Shader::ColorDarkMask)) shader->setMaskTexture(texture);
}

void ViewportLightSceneLayer::removeShader() {
    getSceneLayer()->removeShader(Shader::ColorDarkMask, 0.0f);
}

void ViewportLightSceneLayer::removeObject(Object* object) {
    ViewportLightObject* lights = getViewportLightObject(object);
    if (!lights) return;
    // The list may hold the last reference to the entry, so this one keeps it alive until the
    // function returns.
    RefPtr<ViewportLightObject> keep(lights);
    // The sprites are children of the scene layer too, which would go on holding them if only the
    // entry were dropped.
    lights->removeSprite(getSceneLayer());
    getViewportLightObjectList()->removeObject(lights);
}

// Searches the list by the object's address and gives null when there is no entry, which addObject
// uses to prevent duplicates.
ViewportLightObject* ViewportLightSceneLayer::getViewportLightObject(Object* object) const {
    ViewportLightObject* found = nullptr;
    forEachLightObject(getViewportLightObjectList(), [&](ViewportLightObject* o) {
        if (!found && o->getObject() == object) found = o;
    });
    return found;
}

// ------------------------------------------------------------------------------------------------ scene

ViewportLight* ViewportLight::create(Scene* scene) {
    return data::finishCreate(new (std::nothrow) ViewportLight(), [&](ViewportLight* l) { return l->init(scene); });
}

ViewportLight::~ViewportLight() = default;

bool ViewportLight::init(Scene* scene) {
    _scene = scene;
    setViewportLightSceneLayerList(__Dictionary::create());
    return true;
}

void ViewportLight::createViewportLight() {
    __Dictionary* layers = _scene ? _scene->getSceneLayerList() : nullptr;
    DictElement* element = nullptr;
    CCDICT_FOREACH(layers, element) {
        // Layers with an id of 0 or below get no lights, and a later lookup by such an id finds
        // nothing.
        if (element->getIntKey() <= 0) continue;
        if (ViewportLightSceneLayer* lights =
                ViewportLightSceneLayer::create(static_cast<SceneLayer*>(element->getObject())))
            getViewportLightSceneLayerList()->setObject(lights, element->getIntKey());
    }
}

void ViewportLight::removeViewportLight() {
    getViewportLightSceneLayerList()->removeAllObjects();
}

void ViewportLight::update(float dt) {
    // Keeps the dictionary alive while the light layers update, whatever those updates do to this
    // object's own reference.
    RefPtr<__Dictionary> keep(getViewportLightSceneLayerList());
    DictElement* element = nullptr;
    CCDICT_FOREACH(keep.get(), element) {
        static_cast<ViewportLightSceneLayer*>(element->getObject())->update(dt);
    }
}

ViewportLightSceneLayer* ViewportLight::getViewportLightSceneLayer(int layerId) const {
    return dynamic_cast<ViewportLightSceneLayer*>(getViewportLightSceneLayerList()->objectForKey(layerId));
}

// All light layers are given the same layer, which each of them sets on the render-texture chain
// of its scene layer, if there is one.
void ViewportLight::createShader(Layer* layer) {
    DictElement* element = nullptr;
    CCDICT_FOREACH(getViewportLightSceneLayerList(), element) {
        static_cast<ViewportLightSceneLayer*>(element->getObject())->createShader(layer);
    }
}

void ViewportLight::removeShader() {
    DictElement* element = nullptr;
    CCDICT_FOREACH(getViewportLightSceneLayerList(), element) {
        static_cast<ViewportLightSceneLayer*>(element->getObject())->removeShader();
    }
}

// Starts from the object alone and reaches the lights through its layer and scene, so an object
// that is not in a scene yet is quietly left out.
void ViewportLight::addObject(Object* object) {
    SceneLayer* layer = object ? object->getSceneLayer() : nullptr;
    Scene* scene = layer ? layer->getScene() : nullptr;
    ViewportLight* lights = scene ? scene->getViewportLight() : nullptr;
    // Menu layers have no light layer.
    if (!lights || layer->getType() == SceneLayer::kTypeMenu) return;
    if (ViewportLightSceneLayer* lightLayer = lights->getViewportLightSceneLayer(layer->getLayerId()))
        lightLayer->addObject(object);
}

// Follows the same path as addObject down to one sprite, and a gap anywhere on the way gives null.
ViewportLightSprite* ViewportLight::findSprite(Object* object, int settingId) {
    SceneLayer* layer = object ? object->getSceneLayer() : nullptr;
    Scene* scene = layer ? layer->getScene() : nullptr;
    ViewportLight* lights = scene ? scene->getViewportLight() : nullptr;
    // Lights can only be found through a layer, so the first test also guards the call on layer in
    // the second; the order matters.
    if (!lights || layer->getType() == SceneLayer::kTypeMenu) return nullptr;
    ViewportLightSceneLayer* lightLayer = lights->getViewportLightSceneLayer(layer->getLayerId());
    ViewportLightObject* lightObject = lightLayer ? lightLayer->getViewportLightObject(object) : nullptr;
    return lightObject ? lightObject->getViewportLightSprite(settingId) : nullptr;
}

} // namespace rimo
