// Menu layers: the fade, the slide and the removal of a layer of the menu scene shown over a scene.
#include <cmath>

#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "effects/ParticleManager.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

void SceneLayer::setFade(float alpha, float seconds, bool removeSelf) {
    for (SceneLayer* layer : {this, getSubSceneLayer()}) {
        TimerFloat* timer = layer ? layer->getAlphaValue() : nullptr;
        if (!timer) continue;
        timer->setValue(alpha, seconds);
        // A fade of no time applies at once.
        if (seconds == 0.0f) timer->update(0.0f);
        layer->setRemoveSelfFlag(removeSelf);
    }
}

bool SceneLayer::isFadeout() const {
    return getAlphaValue() && getAlphaValue()->getValue() == 0.0f;
}

void SceneLayer::setPosition(const Vec2& position, float seconds) {
    if (TimerVec2* timer = getPositionValue()) timer->setValue(position, seconds);
}

bool SceneLayer::isSlideout() const {
    return getPositionValue() && getPositionValue()->getValue() != Vec2::ZERO;
}

void SceneLayer::updateMenuFadeAndSlide(float dt) {
    // The menu's fades and slides run at the game speed set for menu layers.
    Scene* scene = getScene();
    const float d = scene ? dt * scene->getGameSpeedTimeScale(SceneGameSpeed::kTypeMenu, nullptr) : dt;
    if (TimerVec2* position = getPositionValue()) {
        position->update(d);
        const Vec2 offset = position->getValue();
        Node::setPosition(offset.x, offset.y);
    }
    TimerFloat* alphaTimer = getAlphaValue();
    if (!alphaTimer) return;
    alphaTimer->update(d);
    const float a = alphaTimer->getValue();
    const auto opacity = static_cast<GLubyte>(static_cast<int>(a) & 0xff);
    RenderTextureCtrl* chain = getRenderTexture();
    RenderTexture* first = chain ? chain->getFirstRenderTexture() : nullptr;
    // The layer reaches the screen only through its chain: its tiles and objects fade alike.
    if (first && first->getSprite()) first->getSprite()->setOpacity(opacity);
    // Later (effect manager): EffectManager::setAlpha(layer, a / 255).
    ParticleManager::getInstance()->setAlpha(this, a / 255.0f);

    if (!getRemoveSelfFlag() || a != 0.0f) return;
    // The dictionary and the game layer may hold the last references; the layer finishes this update.
    RefPtr<SceneLayer> self(this);
    __Dictionary* menus = scene ? scene->getMenuLayerList() : nullptr;
    DictElement* element = nullptr;
    CCDICT_FOREACH(menus, element) {
        if (element->getObject() != this) continue;
        menus->removeObjectForElememt(element);
        break;
    }
    GameManager* manager = GameManager::getInstance();
    if (Layer* host = manager ? manager->getCurrentLayer() : nullptr) host->removeChild(this, true);
    // The game layer holds only the chains' passes; the layer and its sub layer leave the scene too.
    if (SceneLayer* sub = getSubSceneLayer()) sub->removeFromParentAndCleanup(true);
    removeFromParentAndCleanup(true);
    // The chains hold their layers as their sources: they go, or layer and chain would keep each other.
    removeRenderTexture();
    setRemoveSelfFlag(false);
}

} // namespace rimo
