#include "effects/EffectAnimation.h"

#include <new>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "data/DataLog.h"
#include "effects/RenderTextureCtrl.h"
#include "effects/Shader.h"
#include "geometry/Vertex4.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

// A remaining time this close to 0 has run out: frame times in 1/300 s are not exact in floats (1/60 s is
// 5.0000005), and a frame-exact duration must not last one frame longer.
constexpr float kDurationEpsilon300 = 1.0e-3f;

AnimationMotion* currentMotion(Player* player) {
    BasePlayer* base = player ? player->getBasePlayer() : nullptr;
    return base ? base->getCurrentAnimationMotion() : nullptr;
}

} // namespace

EffectAnimation* EffectAnimation::create(int layerId, data::AnimationData* animation, int zOrder) {
    return data::finishCreate(new (std::nothrow) EffectAnimation(),
                              [&](EffectAnimation* e) { return e->init(layerId, animation, zOrder); });
}

EffectAnimation* EffectAnimation::create(SceneLayer* layer, data::AnimationData* animation, int zOrder) {
    return data::finishCreate(new (std::nothrow) EffectAnimation(),
                              [&](EffectAnimation* e) { return e->init(layer, animation, zOrder); });
}

bool EffectAnimation::init(int layerId, data::AnimationData* animation, int zOrder) {
    Scene* scene = GameManager::getInstance()->getCurrentScene();
    SceneLayer* layer = scene ? scene->getSceneLayer(layerId) : nullptr;
    if (!layer) {
        data::logLine("Effect animation %d: the scene has no layer %d; the effect is not shown",
                      animation ? animation->getId() : -1, layerId);
        return false;
    }
    return init(layer, animation, zOrder);
}

bool EffectAnimation::init(SceneLayer* layer, data::AnimationData* animation, int zOrder) {
    if (!layer || !animation || !Node::init()) return false;
    _layerId = layer->getLayerId();
    _targetObjectConnectId.set(-1);
    Player* player = Player::create(animation);
    if (!player) return false;
    setLocalZOrder(zOrder);
    setPlayer(player);
    addChild(player);
    layer->addChild(this);
    player->play(1, 1, false, false);
    // The drawing play made joins the effect after the layer gave it its camera (a menu layer's is not the
    // default one).
    setCameraMask(getCameraMask(), true);
    return true;
}

void EffectAnimation::updatePosition() {
    Object* object = _targetObject;
    Player* player = getPlayer();
    if (!object || !player) return;
    Vec2 point;
    const int connectId = getTargetObjectConnectId();
    if (connectId >= 0) {
        player->setVisible(object->existsArea(connectId));
        Vertex4 area;
        // Without the area the effect stays where it was, hidden.
        if (!object->getTimeline(3, connectId, area)) return;
        point = Scene::getPositionSceneFromCocos2d(area[0], object->getScene());
    } else {
        point = object->getCenterPosition();
    }
    player->setPosition(Scene::getPositionCocos2dFromScene(point + getOffset(), object->getScene()), false);
}

void EffectAnimation::update(float dt) {
    Player* player = getPlayer();
    if (!player) {
        _deletable = true;
        return;
    }
    updatePosition();
    AnimationMotion* motion = currentMotion(player);
    bool ended;
    if (getIsCheckDuration()) {
        _duration300 -= dt * 300.0f;
        ended = _duration300 <= kDurationEpsilon300;
    } else {
        // An animation node without a motion has nothing left to play.
        ended = !motion || motion->isAllAnimationFinished();
    }
    if (!ended && _stopRequested) ended = !motion || motion->getReachedLastFrame();
    if (ended) {
        _deletable = true;
        player->setVisible(false);
        return;
    }
    player->update(dt);
}

void EffectAnimation::remove() {
    RefPtr<EffectAnimation> self(this);
    removeFromParentAndCleanup(true);
    if (Player* player = getPlayer()) player->removeFromParent();
}

void EffectAnimation::deleteEffect() {
    _deletable = true;
    if (Player* player = getPlayer()) player->setVisible(false);
}

Shader* EffectAnimation::getColorShader() {
    Player* player = getPlayer();
    if (!player) return nullptr;
    if (player->getRenderTexture()) {
        if (Shader* shader = player->getShader(Shader::ParticleAfterimage)) return shader;
    }
    Shader* shader = player->setShader(Shader::ParticleAfterimage, 1.0f, 0.0f);
    // The passes of a new filter chain are seen by the camera of the effect's layer (a menu layer's is
    // not the default one).
    player->setCameraMask(getCameraMask(), true);
    return shader;
}

void EffectAnimation::setAlpha(float alpha) {
    _alpha = alpha;
    setInnerAlpha(_alpha * _mainAlpha);
}

void EffectAnimation::setMainAlpha(float alpha) {
    _mainAlpha = alpha;
    setInnerAlpha(_alpha * _mainAlpha);
}

void EffectAnimation::setInnerAlpha(float alpha) {
    // Full opacity needs no colour shader: a menu layer sets its opacity every frame, and its effects are
    // drawn straight until one is faded or tinted.
    Player* player = getPlayer();
    if (alpha >= 1.0f && (!player || !player->getRenderTexture() || !player->getShader(Shader::ParticleAfterimage)))
        return;
    if (Shader* shader = getColorShader()) shader->setShaderAlpha(alpha);
}

void EffectAnimation::setFillColor(const Color4B& color) {
    if (Shader* shader = getColorShader()) shader->setShaderRgbaColor(color);
}

} // namespace rimo
