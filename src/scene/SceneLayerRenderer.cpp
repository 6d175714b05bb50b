// The scene layer's render-texture chain: made with the layer, handed the frame's capture, taken away when
// the scene ends. Scene layers are captured in the layer form (tiles and objects apart, then combined);
// menu layers and sub scene layers in the node form (the layer drawn whole).
#include <algorithm>
#include <new>

#include "app/GameManager.h"
#include "object/Object.h"
#include "renderer/GLStateCache.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

// An id of 9999 (the menu scene's layer shown over every scene) counts as the number of layers.
constexpr int kMenuLayerId = 9999;

} // namespace

int SceneLayer::getRenderTextureOrder(bool simple) const {
    __Dictionary* layers = getSceneData() ? getSceneData()->getLayerList() : nullptr;
    const int count = layers ? static_cast<int>(layers->count()) : 0;
    const int id = simple && getLayerId() == kMenuLayerId ? count : getLayerId();
    return count - id + 2;
}

bool SceneLayer::createRenderTexture(bool additive, int order) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    if (!project) return false;
    RenderTextureCtrl* chain = RenderTextureCtrl::createForSceneLayer(this, project->getScreenSize(), order);
    if (!chain) return false;
    Node::addChild(chain);
    setRenderTexture(chain);
    _blendAdditiveRenderTexture = additive;
    setBlendAdditiveRenderTextureSprite();
    return true;
}

void SceneLayer::setBlendAdditiveRenderTextureSprite() {
    RenderTextureCtrl* chain = getRenderTexture();
    if (!_blendAdditiveRenderTexture || !chain) return;
    if (RenderTexture* last = chain->getLastRenderTexture())
        last->getSprite()->setBlendFunc(BlendFunc::ADDITIVE);
}

void SceneLayer::removeRenderTexture() {
    for (SceneLayer* layer = this; layer; layer = layer == this ? getSubSceneLayer() : nullptr) {
        RenderTextureCtrl* chain = layer->getRenderTexture();
        if (!chain) continue;
        if (RenderTexture* first = chain->getFirstRenderTexture()) first->removeFromParentAndCleanup(true);
        chain->removeFromParentAndCleanup(true);
        layer->setRenderTexture(nullptr);
    }
}

void SceneLayer::sortObjectByLocalZOrder(__Array* list) {
    if (!list) return;
    // Stable: objects of one z order keep their order in the list.
    std::stable_sort(list->data.begin(), list->data.end(), [](Ref* a, Ref* b) {
        return static_cast<Node*>(a)->getLocalZOrder() < static_cast<Node*>(b)->getLocalZOrder();
    });
}

RenderTextureCtrl* SceneLayer::updateRenderer(float dt, Mat4* transform, __Array* behindObjects, bool tilesOnly,
                                              RenderTextureCtrl* host) {
    RenderTextureCtrl* next = nullptr;
    if (RenderTextureCtrl* chain = getRenderTexture()) {
        __Array* sorted = getObjectList() ? __Array::createWithArray(getObjectList()) : __Array::create();
        // The order is the drawing order: without a GL context nothing is drawn and the walk only hides.
        if (GL::isContextReady()) sortObjectByLocalZOrder(sorted);
        chain->update(dt, transform, behindObjects, sorted, getTileMapList(), tilesOnly, host);
        next = chain->getOpenHost();
    }
    // A shown sub layer lies over the layer: what follows can't be drawn in below it.
    if (updateSubRenderer(dt, transform, nullptr)) next = nullptr;
    return next;
}

void SceneLayer::updateRenderer(float dt, Mat4* transform, cocos2d::Camera* camera) {
    if (RenderTextureCtrl* chain = getRenderTexture()) chain->update(dt, transform, camera);
    updateSubRenderer(dt, transform, camera);
}

bool SceneLayer::updateSubRenderer(float dt, Mat4* transform, cocos2d::Camera* camera) {
    SceneLayer* sub = getSubSceneLayer();
    RenderTextureCtrl* chain = sub ? sub->getRenderTexture() : nullptr;
    if (!chain) return false;
    // A sub layer that holds nothing but its chain would capture an empty picture and cover the screen
    // with it: without filter passes, or with only the lights' dark-mask pass (which leaves transparent
    // pixels out), its passes are hidden instead, at no cost.
    __Array* passes = chain->getRenderTextureList();
    bool onlyDarkMasks = true;
    for (ssize_t i = 1; i < passes->count() && onlyDarkMasks; ++i) {
        Shader* shader = static_cast<RenderTexture*>(passes->getObjectAtIndex(i))->getShader();
        onlyDarkMasks = shader && shader->getKind() == Shader::ColorDarkMask;
    }
    if (sub->getChildrenCount() <= 1 && onlyDarkMasks) {
        for (ssize_t i = 0; i < passes->count(); ++i)
            static_cast<RenderTexture*>(passes->getObjectAtIndex(i))->getSprite()->setVisible(false);
        return false;
    }
    chain->update(dt, transform, camera);
    return true;
}

} // namespace rimo
