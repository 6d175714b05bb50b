/*
 * Keeps the live particle groups in one list and does all adding, stepping and ending through it.
 * addParticle counts the layer's emitters first, then makes the group and appends it. Each update
 * walks the list from its end, drops stopped groups, skips those on disabled layers and steps the
 * rest by the scaled time. Stopping or detaching only changes a group's state and leaves the
 * dropping to a later update, while the remove operations end the emitters and take the group out
 * at once.
 */
#include "effects/ParticleManager.h"

#include <climits>
#include <cmath>
#include <new>
#include <utility>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "base/Director.h"
#include "data/project/SceneData.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"

namespace rimo {

namespace {

ParticleManager* s_instance = nullptr;

ParticleGroup* groupAt(cocos2d::__Array* list, ssize_t index) {
    return static_cast<ParticleGroup*>(list->getObjectAtIndex(index));
}

// fn is a plain function pointer, so only free functions or lambdas without captures fit; flag is
// the one value passed on to every call.
void forEachEmitter(ParticleGroup* group, void (*fn)(Particle*, bool), bool flag) {
    for (ssize_t i = 0; i < group->getParticleCount(); ++i) fn(group->getParticle(i), flag);
}

void stopEmitter(Particle* emitter, bool immediately) {
    emitter->stop(immediately);
}

void showEmitter(Particle* emitter, bool visible) {
    emitter->setVisible(visible);
}

// Every emitter stops at once and the group's particles end.
void endGroup(ParticleGroup* group) {
    forEachEmitter(group, stopEmitter, true);
    group->deleteParticle();
}

} // namespace

// If init fails the object is deleted and the pointer cleared, so this call returns null and the
// next one tries again.
ParticleManager* ParticleManager::getInstance() {
    if (!s_instance) {
        s_instance = new (std::nothrow) ParticleManager();
        if (s_instance && !s_instance->init()) {
            delete s_instance;
            s_instance = nullptr;
        }
    }
    return s_instance;
}

void ParticleManager::purge() {
    // The macro also nulls the pointer, so a later getInstance builds a fresh manager with empty
    // lists.
    CC_SAFE_RELEASE_NULL(s_instance);
}

ParticleManager::~ParticleManager() = default;

bool ParticleManager::init() {
    setParticleGroupList(cocos2d::__Array::create());
    setDisabledLayerIdList(cocos2d::__Array::create());
    setLayerList(cocos2d::__Array::create());
    setBoundingBoxList(cocos2d::__Array::create());
    const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
    const int width = static_cast<int>(win.width);
    const int height = static_cast<int>(win.height);
    // A window without a positive whole-pixel size, such as 0.5 wide cut to 0, gets no render
    // textures; init still succeeds.
    if (width > 0 && height > 0) {
        setRenderTexture(ParticleRenderTexture::create(width, height));
        setSceneLayerRenderTexture(cocos2d::RenderTexture::create(width, height));
    }
    setCaptureOffset(-1);
    setCaptureSize(-1);
    return true;
}

ParticleGroup* ParticleManager::addParticle(cocos2d::Node* followTarget, int sceneId, int sceneLayerId,
                                            int particleId, cocos2d::Vec2 position, int connectionId,
                                            float duration300, bool unlimited, cocos2d::__Dictionary* particleList) {
    // The room check uses the entry count of the list, with a null list as 0, before anything is
    // made, so a refusal leaves nothing to undo.
    if (!layerHasRoom(sceneId, sceneLayerId, particleList ? static_cast<int>(particleList->count()) : 0))
        return nullptr;
    ParticleGroup* group = ParticleGroup::create(followTarget, sceneId, sceneLayerId, particleId, position,
                                                 connectionId, duration300, unlimited, particleList);
    if (!group) return nullptr;
    // The list retains the group and so keeps it alive; the caller gets a pointer without a
    // reference of its own.
    getParticleGroupList()->addObject(group);
    // A null target or a node that is not an Object fails the cast, and the group keeps its own
    // backside setting, as it does when the object has no player.
    if (auto* object = dynamic_cast<Object*>(followTarget)) {
        if (Player* player = object->getPlayer()) group->setTargetObjctBackside(player->getTimelineBackside(connectionId));
    }
    return group;
}

// The total is summed afresh from the list on every call, so no counter can drift. With 250
// emitters shown, a group of 6 reaches 256 and passes, while one of 7 would make 257 and is
// refused. Stopped groups count until update drops them.
bool ParticleManager::layerHasRoom(int sceneId, int sceneLayerId, int emitters) {
    int shown = 0;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(getParticleGroupList(), item) {
        auto* group = static_cast<ParticleGroup*>(item);
        if (group->getSceneId() == sceneId && group->getSceneLayerId() == sceneLayerId)
            shown += static_cast<int>(group->getParticleCount());
    }
    const std::pair<int, int> layer(sceneId, sceneLayerId);
    if (shown + emitters <= kMaxEmittersPerLayer) {
        _fullLayers.erase(layer);
        return true;
    }
    // insert reports true only for a layer not yet in the set, which limits the log to one line.
    // Any later group that fits erases the entry, so the next refusal logs again.
    if (_fullLayers.insert(layer).second)
        GameManager::actionLog(true, "Layer %d shows %d particle emitters, as many as it may; further particle "
                                     "effects there are not shown until some end.",
                               sceneLayerId, shown);
    return false;
}

void ParticleManager::removeParticle(ParticleGroup* group) {
    // Only the address is compared, so a pointer to a group already dropped is turned away without
    // being read.
    if (!existsParticleGroup(group)) return;
    endGroup(group);
    getParticleGroupList()->removeObject(group);
}

template <typename Fn> void ParticleManager::forEachFollowing(const cocos2d::Node* node, int particleId, Fn&& fn) {
    cocos2d::__Array* list = getParticleGroupList();
    if (!node || !list) return;
    // Walking backwards lets fn remove the group at i: with four groups, removing index 2 moves
    // index 3 into its place, which was already visited, and the walk goes on at 1. A null node
    // ends the call above, so groups without a follow target are never matched.
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        ParticleGroup* group = groupAt(list, i);
        if (group->getFollowTarget() != node) continue;
        if (particleId != -2 && group->getId() != particleId) continue;
        fn(group, i);
    }
}

void ParticleManager::removeParticlesOfFollowed(const cocos2d::Node* node, int particleId) {
    forEachFollowing(node, particleId, [this](ParticleGroup* group, ssize_t index) {
        endGroup(group);
        getParticleGroupList()->removeObjectAtIndex(index);
    });
}

// The groups stay listed, and update drops each one once isStopped holds. After a detach, later
// calls for the same node no longer find them. Emitters hidden before, for example by setVisible,
// are shown again.
void ParticleManager::stopEmitteParticlesOfFollowed(const cocos2d::Node* node, int particleId, bool immediately,
                                                    bool detach) {
    forEachFollowing(node, particleId, [&](ParticleGroup* group, ssize_t) {
        forEachEmitter(group, stopEmitter, immediately);
        if (detach) group->setFollowTarget(nullptr);
        forEachEmitter(group, showEmitter, true);
    });
}

// No emitter is stopped here; the group's pause flag is set instead.
void ParticleManager::detachParticlesOfFollowed(const cocos2d::Node* node, int particleId) {
    forEachFollowing(node, particleId, [](ParticleGroup* group, ssize_t) {
        group->setFollowTarget(nullptr);
        group->setPauseEmissionFlag(true);
        forEachEmitter(group, showEmitter, true);
    });
}

void ParticleManager::removeAllParticles() {
    cocos2d::__Array* list = getParticleGroupList();
    // All groups are ended while the list still holds them, since emptying it may release their
    // last reference.
    for (ssize_t i = 0; list && i < list->count(); ++i) endGroup(groupAt(list, i));
    if (list) list->removeAllObjects();
    if (getDisabledLayerIdList()) getDisabledLayerIdList()->removeAllObjects();
}

void ParticleManager::update(float dt) {
    cocos2d::__Array* list = getParticleGroupList();
    if (!list) return;
    GameManager* manager = GameManager::getInstance();
    Scene* scene = manager ? manager->getCurrentScene() : nullptr;
    static int epoch = 0;
    // Each step gets a new number. INT_MAX is followed by 1, so the counter neither overflows nor
    // takes 0, the value set after the loop.
    epoch = epoch == INT_MAX ? 1 : epoch + 1;
    Particle::setWallCacheEpoch(epoch);
    for (ssize_t i = list->count() - 1; i >= 0; --i) {
        ParticleGroup* group = groupAt(list, i);
        // This test precedes the frozen one, so a stopped group is dropped even on a disabled
        // layer. A group without emitters counts as stopped and goes at the next update.
        if (group->isStopped()) {
            group->deleteParticle();
            list->removeObjectAtIndex(i);
            continue;
        }
        bool frozen = false;
        cocos2d::__Array* disabled = getDisabledLayerIdList();
        for (ssize_t k = 0; disabled && k < disabled->count() && !frozen; ++k) {
            auto* id = dynamic_cast<cocos2d::__Integer*>(disabled->getObjectAtIndex(k));
            frozen = id && id->getValue() == group->getSceneLayerId();
        }
        if (frozen) continue;
        const int type = group->getSceneId() == data::SceneData::MenuSceneId ? SceneGameSpeed::kTypeMenu
                                                                             : SceneGameSpeed::kTypeEffect;
        // Without a current scene the factor is 1. With a factor of 0.5, a frame of 0.02 s steps
        // the group by 0.01 s.
        const float scale = scene ? scene->getGameSpeedTimeScale(type, nullptr) : 1.0f;
        group->update(dt * scale);
    }
    Particle::setWallCacheEpoch(0);
}

// Nothing is remembered for the layer: only emitters present now change, and a group added later
// is not affected by this call.
void ParticleManager::setVisible(bool menuLayer, int layerId, bool visible) {
    cocos2d::__Array* list = getParticleGroupList();
    for (ssize_t i = 0; list && i < list->count(); ++i) {
        ParticleGroup* group = groupAt(list, i);
        // A group sits on a menu layer when it carries the menu's scene id, else on the scene's layer of its
        // id, whichever scene its object was first made in.
        const bool onMenu = group->getSceneId() == data::SceneData::MenuSceneId;
        if (onMenu == menuLayer && group->getSceneLayerId() == layerId) forEachEmitter(group, showEmitter, visible);
    }
}

void ParticleManager::setAlpha(cocos2d::Node* node, float alpha) {
    auto* layer = dynamic_cast<SceneLayer*>(node);
    cocos2d::__Array* list = getParticleGroupList();
    // A node that is not a SceneLayer, or a layer without scene data, changes nothing, because the
    // groups are matched by both ids.
    if (!layer || !layer->getSceneData() || !list) return;
    const int sceneId = layer->getSceneData()->getId();
    for (ssize_t i = 0; i < list->count(); ++i) {
        ParticleGroup* group = groupAt(list, i);
        if (group->getSceneId() != sceneId || group->getSceneLayerId() != layer->getLayerId()) continue;
        for (ssize_t k = 0; k < group->getParticleCount(); ++k) group->getParticle(k)->setAlpha(alpha);
    }
}

// Here a null node does match, and yields the groups that follow nothing. The returned array
// retains its groups, so they outlive a removal from the manager's list while it exists.
cocos2d::__Array* ParticleManager::getParticleArray(const cocos2d::Node* node) const {
    auto* found = cocos2d::__Array::create();
    cocos2d::__Array* list = getParticleGroupList();
    for (ssize_t i = 0; list && i < list->count(); ++i) {
        if (groupAt(list, i)->getFollowTarget() == node) found->addObject(groupAt(list, i));
    }
    return found;
}

bool ParticleManager::existsParticleGroup(const ParticleGroup* group) const {
    cocos2d::__Array* list = getParticleGroupList();
    if (!group || !list || list->count() == 0) return false;
    for (ssize_t i = 0; i < list->count(); ++i) {
        if (list->getObjectAtIndex(i) == group) return true;
    }
    return false;
}

// Stores the two numbers only; the flag set by the bool overload is untouched.
void ParticleManager::setCapture(int offset, int size) {
    setCaptureOffset(offset);
    setCaptureSize(size);
}

} // namespace rimo
