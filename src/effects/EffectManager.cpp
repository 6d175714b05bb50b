#include "effects/EffectManager.h"

#include <algorithm>
#include <new>
#include <vector>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "effects/ParticleManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

EffectManager* s_instance = nullptr;

EffectAnimation* effectAt(__Array* list, ssize_t index) {
    return dynamic_cast<EffectAnimation*>(list->getObjectAtIndex(index));
}

int animationIdOf(EffectAnimation* effect) {
    Player* player = effect->getPlayer();
    data::AnimationData* animation = player ? player->getAnimationData() : nullptr;
    return animation ? animation->getId() : -1;
}

} // namespace

EffectManager* EffectManager::getInstance() {
    if (!s_instance) {
        s_instance = new (std::nothrow) EffectManager();
        if (s_instance && !s_instance->init()) {
            delete s_instance;
            s_instance = nullptr;
        }
    }
    return s_instance;
}

void EffectManager::purge() {
    CC_SAFE_RELEASE_NULL(s_instance);
}

bool EffectManager::init() {
    setEffectList(__Array::create());
    setDisabledLayerIdList(__Array::create());
    return true;
}

EffectAnimation* EffectManager::addEffectAnimation(SceneLayer* layer, int layerId, int duration300,
                                                   data::AnimationData* animation, int zOrder) {
    if (!animation || animation->getType() != data::AnimationData::EnumAnimType::Effect) return nullptr;
    EffectAnimation* effect = layer ? EffectAnimation::create(layer, animation, zOrder)
                                    : EffectAnimation::create(layerId, animation, zOrder);
    if (!effect) return nullptr;
    effect->setDuration300(duration300);
    effect->setIsCheckDuration(duration300 >= 0);
    getEffectList()->addObject(effect);
    return effect;
}

EffectAnimation* EffectManager::addEffectAnimation(Vec2 position, int layerId, int duration300,
                                                   data::AnimationData* animation) {
    EffectAnimation* effect = addEffectAnimation(nullptr, layerId, duration300, animation, 0);
    if (effect) effect->setPosition(Scene::getPositionCocos2dFromScene(position));
    return effect;
}

EffectAnimation* EffectManager::addEffectAnimation(Object* object, Vec2 offset, int connectId, int duration300,
                                                   data::AnimationData* animation) {
    if (!object || !object->getSceneLayer()) return nullptr;
    // In the object's own layer, which for an object of a menu layer is that menu layer.
    EffectAnimation* effect = addEffectAnimation(object->getSceneLayer(), object->getLayerId(), duration300,
                                                 animation, object->getLocalZOrder());
    if (!effect) return nullptr;
    effect->setTargetObject(object);
    effect->setTargetObjectConnectId(connectId);
    effect->setOffset(offset);
    if (Player* player = object->getPlayer()) effect->setTargetObjctBackside(player->getTimelineBackside(connectId));
    // A scene layer's capture draws it with its object, showing it for that draw only. A menu layer is drawn
    // whole, with whatever of it is shown: there the effect stays shown.
    if (object->getSceneLayer()->getType() != SceneLayer::kTypeMenu) effect->setVisible(false);
    effect->updatePosition();
    return effect;
}

void EffectManager::removeEffectsOf(Object* object, const int* effectId, bool remove) {
    __Array* list = getEffectList();
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        EffectAnimation* effect = effectAt(list, i);
        if (!effect) {
            list->removeObjectAtIndex(i);
            continue;
        }
        if (effect->getTargetObject() != object || (effectId && animationIdOf(effect) != *effectId)) continue;
        effect->setTargetObject(nullptr);
        if (remove) {
            effect->remove();
            list->removeObjectAtIndex(i);
        } else {
            // No capture draws it now: it shows through its layer where it stands.
            effect->setVisible(true);
        }
    }
}

void EffectManager::removeEffect(Object* object, int effectId, bool remove) {
    removeEffectsOf(object, &effectId, remove);
}

void EffectManager::removeEffectAll(Object* object, bool remove) {
    removeEffectsOf(object, nullptr, remove);
}

void EffectManager::clearEffect() {
    getEffectList()->removeAllObjects();
    getDisabledLayerIdList()->removeAllObjects();
}

bool EffectManager::existsEffect(EffectAnimation* effect) const {
    __Array* list = getEffectList();
    return effect && list->count() > 0 && list->containsObject(effect);
}

__Array* EffectManager::getEffectArray(Object* object) const {
    auto* out = __Array::create();
    Ref* item = nullptr;
    CCARRAY_FOREACH(getEffectList(), item) {
        auto* effect = static_cast<EffectAnimation*>(item);
        if (effect->getTargetObject() == object) out->addObject(effect);
    }
    return out;
}

__Array* EffectManager::getEffectArray(SceneLayer* layer) const {
    auto* out = __Array::create();
    Ref* item = nullptr;
    CCARRAY_FOREACH(getEffectList(), item) {
        auto* effect = static_cast<EffectAnimation*>(item);
        Object* target = effect->getTargetObject();
        if (target && target->getSceneLayer() == layer) out->addObject(effect);
    }
    return out;
}

void EffectManager::setAlpha(SceneLayer* layer, float alpha) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getEffectArray(layer), item) {
        static_cast<EffectAnimation*>(item)->setMainAlpha(alpha);
    }
}

bool EffectManager::isLayerDisabled(int layerId) const {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getDisabledLayerIdList(), item) {
        auto* id = dynamic_cast<__Integer*>(item);
        if (id && id->getValue() == layerId) return true;
    }
    return false;
}

void EffectManager::update(float dt) {
    __Array* list = getEffectList();
    RefPtr<__Array> keep(list);
    Scene* scene = GameManager::getInstance()->getCurrentScene();
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        if (i >= list->count()) continue;
        RefPtr<EffectAnimation> effect(effectAt(list, i));
        if (!effect) {
            list->removeObjectAtIndex(i);
            continue;
        }
        if (effect->isDeletable()) {
            effect->remove();
            list->removeObjectAtIndex(i);
            continue;
        }
        // Frozen while its layer is inactive.
        if (isLayerDisabled(effect->getLayerId())) continue;
        Object* target = effect->getTargetObject();
        SceneLayer* layer = target ? target->getSceneLayer() : dynamic_cast<SceneLayer*>(effect->getParent());
        if (!layer) continue;
        const auto kind = layer->getType() == SceneLayer::kTypeMenu ? SceneGameSpeed::kTypeMenu
                                                                      : SceneGameSpeed::kTypeEffect;
        effect->update(dt * (scene ? scene->getGameSpeedTimeScale(kind, nullptr) : 1.0f));
    }
    placeMenuCompanions();
}

bool EffectManager::isMenuObject(Object* object) {
    SceneLayer* layer = object ? object->getSceneLayer() : nullptr;
    return layer && layer->getType() == SceneLayer::kTypeMenu && object->getParent();
}

void EffectManager::placeMenuCompanions() {
    // A menu layer is drawn whole, in the order of its children, where a scene layer's capture draws each
    // object's particle groups and effects with it. So each object of a menu layer that companions follow
    // gets them next to it, each frame (objects get z orders of their own every frame): those flagged
    // behind it just before it, the others just after it, its particle emitters before its effects on
    // either side, each in list order. They take the object's z order; the order of arrival among equal
    // orders does the rest, so the object is put back after those behind it.
    std::vector<Object*> targets;
    auto note = [&targets](Object* target) {
        if (isMenuObject(target) && std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(target);
    };
    ParticleManager* particles = ParticleManager::getInstance();
    Ref* item = nullptr;
    CCARRAY_FOREACH(particles->getParticleGroupList(), item) {
        note(dynamic_cast<Object*>(static_cast<ParticleGroup*>(item)->getFollowTarget()));
    }
    CCARRAY_FOREACH(getEffectList(), item) {
        if (auto* effect = dynamic_cast<EffectAnimation*>(item)) note(effect->getTargetObject());
    }
    for (Object* target : targets) placeBesideObject(particles, target);
}

void EffectManager::placeBesideObject(ParticleManager* particles, Object* target) {
    Node* parent = target->getParent();
    const int z = target->getLocalZOrder();
    // Shown with their object only, as a scene layer's capture draws an object's companions.
    const bool shown = target->getObjectVisible() && target->getObjectVisible()->getVisible();
    // Additive emitters live in the companion layer and are drawn by its own chain: not placed here.
    auto place = [&](Node* node) {
        if (!node || node->getParent() != parent) return false;
        parent->reorderChild(node, z);
        node->setVisible(shown);
        return true;
    };
    for (const bool behind : {true, false}) {
        bool placed = false;
        Ref* item = nullptr;
        CCARRAY_FOREACH(particles->getParticleGroupList(), item) {
            auto* group = static_cast<ParticleGroup*>(item);
            if (group->getFollowTarget() != target || group->getTargetObjctBackside() != behind) continue;
            for (ssize_t i = 0; i < group->getParticleCount(); ++i) placed = place(group->getParticle(i)) || placed;
        }
        CCARRAY_FOREACH(getEffectList(), item) {
            auto* effect = dynamic_cast<EffectAnimation*>(item);
            if (effect && effect->getTargetObject() == target && effect->getTargetObjctBackside() == behind)
                placed = place(effect) || placed;
        }
        if (behind && placed) parent->reorderChild(target, z);
    }
}

} // namespace rimo
