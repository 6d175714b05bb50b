// A scene layer's filter effects and overlay pictures. Filter effects are passes of the layer's render-texture
// chain: the project's screen effects come first (and are never found by getShader), then the effects the
// scene's start-up list and the action commands put on the layer. setShader and removeShader act on the
// layer and then on its sub layer, so the additive particles over the layer look the same.
//
// A removal fades the intensity to 0; the update after the fade has ended takes the pass off the chain. The
// darkness mask (kind 9) is shared with the viewport lights and stays on the chain at 0.
//
// Intensities are 0 to 1, opacities 0 to 255, times seconds; filter records give percent and 1/300 s.
#include <algorithm>

#include "action/ObjectAction.h"
#include "app/GameManager.h"
#include "data/project/ProjectData.h"
#include "data/project/SceneFilterEffectData.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

using Effect = data::FilterEffect;

// The picture effects of a filter record: effect type, shader kind on a scene layer, intensity in percent.
struct PictureEffect {
    int type;
    Shader::ShaderKind kind;
    int (Effect::*percent)() const;
};
constexpr PictureEffect kPictureEffects[] = {
    {Effect::kEffectTypeNoise, Shader::Noisy, &Effect::getNoise},
    {Effect::kEffectTypeMosaic, Shader::Mosaic, &Effect::getMosaic},
    {Effect::kEffectTypeMonochrome, Shader::ColorGray, &Effect::getMonochrome},
    {Effect::kEffectTypeSepia, Shader::ColorSepia, &Effect::getSepia},
    {Effect::kEffectTypeNegaPosiReverse, Shader::ColorNega, &Effect::getNegaPosiReverse},
    {Effect::kEffectTypeDefocus, Shader::Blur, &Effect::getDefocus},
    {Effect::kEffectTypeChromaticAberration, Shader::ColorChromaticAberration, &Effect::getChromaticAberration},
    {Effect::kEffectTypeDarkness, Shader::ColorDarkMask, &Effect::getDarkness},
};

GLubyte toByte(int v) { return static_cast<GLubyte>(std::clamp(v, 0, 255)); }

// A fade started by removeShader has ended: the intensity rests at 0 or is ignored.
bool isFadedOut(Shader* shader) {
    ShaderValue* value = shader->getValue();
    if (!value) return true;
    const EventTimer::EnumState state = value->getState();
    if (state == EventTimer::kStateProcessing || state == EventTimer::kStateStart) return false;
    return value->getIgnored() || value->getRawValue() == 0.0f;
}

// Whether layer is the sub layer of one of the scene's layers (or menu layers).
bool isSubLayerOf(SceneLayer* layer, Scene* scene) {
    if (!scene) return false;
    for (__Dictionary* list : {scene->getSceneLayerList(), scene->getMenuLayerList()}) {
        auto* owner = list ? dynamic_cast<SceneLayer*>(list->objectForKey(layer->getLayerId())) : nullptr;
        if (owner && owner->getSubSceneLayer() == layer) return true;
    }
    return false;
}

} // namespace

void SceneLayer::createShader(Layer* layer) {
    RenderTextureCtrl* chain = getRenderTexture();
    if (!chain) return;
    chain->setLayer(layer);
    SceneBackground::addScreenEffectShaders(chain);
    data::ProjectData* project = data::ProjectData::getCurrent();
    // A sub layer shares its layer's id and so its start-up effects, but not the overlay picture: drawn
    // again on the additive sub layer it would show twice as bright.
    const bool subLayer = isSubLayerOf(this, getScene());
    data::SceneData* sceneData = getSceneData();
    __Dictionary* effects = sceneData ? sceneData->getSceneFilterEffectList() : nullptr;
    DictElement* element = nullptr;
    CCDICT_FOREACH(effects, element) {
        auto* entry = static_cast<data::SceneFilterEffectData*>(element->getObject());
        Effect* f = entry->getFilterEffect();
        if (!f || entry->getDisabled()) continue;
        if (entry->getLayerIndex() != -1 && entry->getLayerIndex() != getLayerId() - 1) continue;
        const float seconds = static_cast<float>(f->getDuration300()) / 300.0f;
        const int type = f->getEffectType();
        for (const PictureEffect& e : kPictureEffects) {
            if (e.type == type) chain->addShader(e.kind, static_cast<float>((f->*e.percent)()) / 100.0f, seconds);
        }
        if (type == Effect::kEffectTypeImage && f->getImageId() >= 0 && project && !subLayer) {
            const int opacity = ObjectAction::getImageOverlayOpacity(f->getImageTransparency());
            const Size size = project->getSceneSize(sceneData);
            createSceneSprite(f->getImageId(), opacity,
                              Scene::getPositionCocos2dFromScene(Vec2(size.width, size.height) * 0.5f, sceneData),
                              seconds);
        } else if (type == Effect::kEffectTypeFill) {
            if (Shader* shader = chain->addShader(Shader::ColorRgba, 1.0f, seconds))
                shader->setShaderRgbaColor(
                    Color4B(toByte(f->getFillR()), toByte(f->getFillG()), toByte(f->getFillB()), toByte(f->getFillA())));
        }
    }
    setBlendAdditiveRenderTextureSprite();
}

void SceneLayer::setShader(Shader::ShaderKind kind, float value, float seconds) {
    for (SceneLayer* layer = this; layer; layer = layer == this ? getSubSceneLayer() : nullptr) {
        RenderTextureCtrl* chain = layer->getRenderTexture();
        if (!chain) continue;
        Shader* shader = layer->getShader(kind);
        if (!shader) {
            chain->addShader(kind, value, seconds);
            layer->setBlendAdditiveRenderTextureSprite();
            continue;
        }
        shader->setIntensity(value, seconds);
        if (shader->getIgnored()) {
            shader->setIgnored(false);
            shader->updateIntensity();
        }
        // A new intensity overrides a removal under way.
        if (layer->_fadingShaders) layer->_fadingShaders->removeObject(shader);
    }
}

Shader* SceneLayer::getShader(Shader::ShaderKind kind) const {
    RenderTextureCtrl* chain = getRenderTexture();
    __Array* shaders = chain ? chain->getShaderList() : nullptr;
    for (ssize_t i = SceneBackground::getScreenEffectPassCount(); shaders && i < shaders->count(); ++i) {
        auto* shader = static_cast<Shader*>(shaders->getObjectAtIndex(i));
        if (shader->getKind() == kind) return shader;
    }
    return nullptr;
}

Shader* SceneLayer::getShaderSub(Shader::ShaderKind kind) const {
    SceneLayer* sub = getSubSceneLayer();
    return sub ? sub->getShader(kind) : nullptr;
}

void SceneLayer::removeShader(Shader::ShaderKind kind, float seconds) {
    for (SceneLayer* layer = this; layer; layer = layer == this ? getSubSceneLayer() : nullptr) {
        Shader* shader = layer->getShader(kind);
        if (!shader) continue;
        shader->setIntensity(0.0f, seconds);
        if (!layer->_fadingShaders) layer->_fadingShaders = __Array::create();
        if (!layer->_fadingShaders->containsObject(shader)) layer->_fadingShaders->addObject(shader);
    }
}

void SceneLayer::updateShader() {
    __Array* removed = getRemoveShaderList();
    if (!removed) return;
    for (ssize_t i = _fadingShaders ? _fadingShaders->count() - 1 : -1; i >= 0; --i) {
        auto* shader = static_cast<Shader*>(_fadingShaders->getObjectAtIndex(i));
        if (!isFadedOut(shader)) continue;
        removed->addObject(shader);
        _fadingShaders->removeObjectAtIndex(i);
    }
    if (removed->count() == 0) return;
    RenderTextureCtrl* chain = getRenderTexture();
    Ref* item = nullptr;
    CCARRAY_FOREACH(removed, item) {
        auto* shader = static_cast<Shader*>(item);
        if (chain && shader->getKind() != Shader::ColorDarkMask) chain->removeShader(shader);
    }
    removed->removeAllObjects();
    setBlendAdditiveRenderTextureSprite();
}

void SceneLayer::createSceneSprite(int imageId, int opacity, Vec2 position, float seconds) {
    SceneSprite* sprite = SceneSprite::create(imageId, opacity, seconds);
    if (!sprite || !getSceneSpriteList()) return;
    sprite->setPosition(position);
    getSceneSpriteList()->addObject(sprite);
    addChild(sprite);
}

void SceneLayer::removeSceneSprite(float seconds) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getSceneSpriteList(), item) {
        if (SceneSprite::OpacityTimer* timer = static_cast<SceneSprite*>(item)->getOpacityTimer())
            timer->setValue(0, seconds);
    }
}

void SceneLayer::updateSceneSprites(float dt) {
    __Array* sprites = getSceneSpriteList();
    if (!sprites) return;
    Ref* item = nullptr;
    CCARRAY_FOREACH(sprites, item) {
        static_cast<SceneSprite*>(item)->update(dt);
    }
    for (ssize_t i = 0; i < sprites->count();) {
        auto* sprite = static_cast<SceneSprite*>(sprites->getObjectAtIndex(i));
        if (!sprite->isFadedOut()) {
            ++i;
            continue;
        }
        RefPtr<SceneSprite> keep(sprite);
        sprites->removeObjectAtIndex(i);
        sprite->removeFromParentAndCleanup(true);
    }
}

} // namespace rimo
