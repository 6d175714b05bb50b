/*
 * Builds the emitters of one particle animation, hangs them in a scene or menu layer and moves and
 * steps them together, following a target if there is one. The layer list holds the emitters for
 * the group, but their parent is the layer, so the group has to detach them itself. An update
 * finds the shared position and whether emission is allowed, counts down the duration, then
 * applies the result to the emitters. Playback commands and state queries run over the same list,
 * and the afterimage methods work through one shared shader state.
 */
#include "effects/ParticleGroup.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/GameManager.h"
#include "data/project/SceneData.h"
#include "effects/Shader.h"
#include "geometry/Vertex4.h"
#include "object/Object.h"
#include "renderer/GLProgramState.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "system/Random.h"

using cocos2d::Vec2;

namespace rimo {

namespace {

constexpr int kConnectionKind = static_cast<int>(data::TimelineInfoData::EnumTimelineType::Connection);

Scene* currentScene() {
    GameManager* manager = GameManager::getInstance();
    return manager ? manager->getCurrentScene() : nullptr;
}

} // namespace

ParticleGroup* ParticleGroup::create(cocos2d::Node* followTarget, int sceneId, int sceneLayerId, int particleId,
                                     Vec2 position, int connectionId, float duration300, bool unlimited,
                                     cocos2d::__Dictionary* particleList) {
    return data::finishCreate(new (std::nothrow) ParticleGroup(), [&](ParticleGroup* group) {
        return group->init(followTarget, sceneId, sceneLayerId, particleId, position, connectionId, duration300,
                           unlimited, particleList);
    });
}

// The emitters are children of the layer, so they would stay there after the group is gone if they
// weren't detached here.
ParticleGroup::~ParticleGroup() {
    if (cocos2d::__Array* list = getLayerList()) {
        for (ssize_t i = 0; i < list->count(); ++i) {
            if (auto* emitter = dynamic_cast<Particle*>(list->getObjectAtIndex(i))) emitter->removeFromParent();
        }
        list->removeAllObjects();
    }
}

bool ParticleGroup::init(cocos2d::Node* followTarget, int sceneId, int sceneLayerId, int particleId, Vec2 position,
                         int connectionId, float duration300, bool unlimited, cocos2d::__Dictionary* particleList) {
    if (!Node::init()) return false;
    _sceneLayerId.set(-1);
    setId(particleId);
    setDuration300(duration300);
    setIsDurationUnlimited(unlimited);
    setFollowAdjustPos(position);
    setConnectionId(connectionId);
    setPositionOffset(Vec2::ZERO);
    setFollowTarget(followTarget);
    bool emit = true;
    // Reads the target, adjust position and connection, so those must be set first. The emit
    // result isn't used here: the first update pauses the emitters if emission isn't allowed.
    const Vec2 at = calcEmitterPosition(&emit);
    setSceneId(sceneId);
    setSceneLayerId(sceneLayerId);
    setLayerList(cocos2d::__Array::create());

    // Emitters need a parent: without the layer nothing is made.
    Scene* scene = currentScene();
    SceneLayer* layer = nullptr;
    // The lookup is in the current scene; sceneId only decides whether sceneLayerId names a menu
    // layer or a scene layer.
    if (scene && sceneId == data::SceneData::MenuSceneId) {
        layer = scene->getMenuLayer(sceneLayerId);
    } else if (scene && scene->getSceneLayerList()) {
        layer = dynamic_cast<SceneLayer*>(scene->getSceneLayerList()->objectForKey(sceneLayerId));
    }
    if (!layer) {
        GameManager::actionLog(true, "Particles %d: scene %d has no layer %d to show them on.", particleId, sceneId,
                               sceneLayerId);
        return false;
    }

    // Emitters are made from the last entry of the list to the first.
    std::vector<data::AnimeParticleData*> settings;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(particleList, element) {
        if (auto* entry = dynamic_cast<data::AnimeParticleData*>(element->getObject()))
            settings.insert(settings.begin(), entry);
    }
    for (data::AnimeParticleData* entry : settings) {
        Particle* emitter = Particle::create(rimo::rand(), entry, particleList);
        // A failed entry is skipped without failing the group, so init can succeed with no
        // emitters.
        if (!emitter) {
            GameManager::actionLog(true, "Particles %d: emitter %u can't be made.", particleId, entry->getId());
            continue;
        }
        // The id equals the list index, without gaps for skipped entries: entries read as A, B, C
        // give C id 0, B id 1 and A id 2.
        emitter->setId(static_cast<int>(getLayerList()->count()));
        emitter->setSceneId(sceneId);
        emitter->setSceneLayerId(sceneLayerId);
        emitter->setPosition(at);
        // addChild without an order keeps the one the node already has, so it is set before
        // attaching.
        if (followTarget) emitter->setLocalZOrder(followTarget->getLocalZOrder());
        // play restarts a stopped emitter, so it is stopped first and played only once it has a
        // parent.
        emitter->stop(true);
        getLayerList()->addObject(emitter);
        layer->addChild(emitter);
        emitter->play();
    }
    return true;
}

// Adds up in scene coordinates and converts at the end. When the connection is found, the adjust
// position drops out: target (100, 50) and connection point (130, 40) give b = (30, -10), so the
// sum is the point itself.
Vec2 ParticleGroup::calcEmitterPosition(bool* emit) const {
    Vec2 a = Vec2::ZERO;
    Vec2 b = getFollowAdjustPos();
    bool emitting = true;
    if (cocos2d::Node* target = getFollowTarget()) {
        a = target->getPosition();
        if (getConnectionId() > 0) {
            auto* object = dynamic_cast<Object*>(target);
            Vertex4 area;
            if (object && object->getTimeline(kConnectionKind, getConnectionId(), area)) {
                b = Scene::getPositionSceneFromCocos2d(area[0]) - a;
            } else if (object) {
                // The object doesn't have this connection now: emission is held and the position
                // falls back to target plus adjust position.
                emitting = false;
            }
        }
    } else {
        // The pause flag counts only without a target.
        emitting = !getPauseEmissionFlag();
    }
    if (emit) *emit = emitting;
    return Scene::getPositionCocos2dFromScene(a + b);
}

void ParticleGroup::update(float dt) {
    bool emit = true;
    const Vec2 at = calcEmitterPosition(&emit);
    const bool unlimited = getIsDurationUnlimited();
    // The duration is in 1/300 second: a step of 1/60 second takes off 5, so 300 lasts one second.
    if (!unlimited) setDuration300(std::max(0.0f, getDuration300() - dt * 300.0f));
    cocos2d::__Array* list = getLayerList();
    for (ssize_t i = 0; list && i < list->count(); ++i) {
        auto* emitter = static_cast<Particle*>(list->getObjectAtIndex(i));
        bool ended = false;
        if (!unlimited && getDuration300() <= 0.0f) {
            emitter->stop(false);
            ended = true;
        }
        // Equal values mean paused while emission is allowed, or running while it isn't, so the
        // emitter is switched only on a change.
        if (emitter->isPaused() == emit) {
            if (emit) {
                emitter->resumeEmissions();
            } else {
                emitter->pauseEmissions();
            }
        }
        // Moved before the step, so that particles born in it start from the new place.
        emitter->setPosition(at);
        emitter->update(dt);
        if (ended) {
            // Once the duration is over, isStopped no longer waits for the particles still alive.
            emitter->setStopped(true);
        } else if (!emitter->isActive() && !emitter->getStopped() && emitter->getParticleCount() == 0) {
            // An emitter that finishes by itself counts as stopped only when its last particle is
            // gone.
            emitter->setStopped(true);
        }
    }
}

// The flag matters only for STOP, where true also ends the live particles.
void ParticleGroup::changeProccess(PARTICLE_PROC_TYPE type, bool flag) {
    cocos2d::__Array* list = getLayerList();
    for (ssize_t i = 0; list && i < list->count(); ++i) {
        auto* emitter = static_cast<Particle*>(list->getObjectAtIndex(i));
        switch (type) {
        case PLAY: emitter->play(); break;
        case STOP: emitter->stop(flag); break;
        case PAUSE: emitter->pause(); break;
        case RESET: emitter->reset(); break;
        }
    }
}

// A group without emitters counts as stopped.
bool ParticleGroup::isStopped() const {
    cocos2d::__Array* list = getLayerList();
    for (ssize_t i = 0; list && i < list->count(); ++i) {
        if (!static_cast<Particle*>(list->getObjectAtIndex(i))->getStopped()) return false;
    }
    return true;
}

// One looping emitter makes the group unlimited, whatever its own flag says.
bool ParticleGroup::isUnlimited() const {
    cocos2d::__Array* list = getLayerList();
    if (!list || list->count() == 0) return getIsDurationUnlimited();
    for (ssize_t i = 0; i < list->count(); ++i) {
        if (static_cast<Particle*>(list->getObjectAtIndex(i))->getLoop()) return true;
    }
    return getIsDurationUnlimited();
}

// The list keeps its references while the emitters leave the layer, so it is emptied last.
void ParticleGroup::remove() {
    cocos2d::__Array* list = getLayerList();
    for (ssize_t i = 0; list && i < list->count(); ++i)
        static_cast<Particle*>(list->getObjectAtIndex(i))->removeFromParent();
    if (list) list->removeAllObjects();
}

// Unlike remove, this keeps the emitters in the list. With the state dropped, colour and alpha
// calls do nothing until setShaderAfterimage makes a new one.
void ParticleGroup::deleteParticle() {
    setShaderStateAfterimage(nullptr);
    cocos2d::__Array* list = getLayerList();
    for (ssize_t i = 0; list && i < list->count(); ++i)
        static_cast<Particle*>(list->getObjectAtIndex(i))->deleteParticle();
}

void ParticleGroup::setShaderAfterimage() {
    // The state is made once and kept; after a failed creation the next call tries again.
    if (getShaderStateAfterimage() || getParticleCount() == 0) return;
    cocos2d::GLProgramState* state = Shader::createShaderParticleAfterimage();
    if (!state) return;
    setShaderStateAfterimage(state);
    // The emitters draw with this very state, so the colour and alpha set on it reach them.
    for (ssize_t i = 0; i < getParticleCount(); ++i) getParticle(i)->setGLProgramState(state);
}

void ParticleGroup::setAfterimageColor(cocos2d::Color4B color) {
    if (cocos2d::GLProgramState* state = getShaderStateAfterimage())
        state->setUniformVec4("RgbaColor", cocos2d::Vec4(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f,
                                                         color.a / 255.0f));
}

void ParticleGroup::setAfterimageAlpha(float alpha) {
    if (cocos2d::GLProgramState* state = getShaderStateAfterimage()) state->setUniformFloat("Alpha", alpha);
}

Particle* ParticleGroup::getParticle(ssize_t index) const {
    cocos2d::__Array* list = getLayerList();
    if (!list || index < 0 || index >= list->count()) return nullptr;
    return static_cast<Particle*>(list->getObjectAtIndex(index));
}

// Counts emitters, not live particles.
ssize_t ParticleGroup::getParticleCount() const {
    return getLayerList() ? getLayerList()->count() : 0;
}

} // namespace rimo
