// One shown particle effect: the emitters of every entry of a particle animation's list, placed at a
// scene position or following a node (normally an object, optionally at one of its connection points),
// with an optional life time and an optional after-image program. The group node is never in the node
// tree: the particle manager steps it once per frame, and its emitters are children of the scene layer
// (or menu layer) they are shown on.
//
// Positions: FollowAdjustPos is a scene position (y down) without a follow target, else an offset from
// the target's scene position. Times are in 1/300 s where the name ends in 300, else seconds.
#pragma once

#include "2d/Node.h"
#include "base/Array.h"
#include "base/Dictionary.h"
#include "base/Types.h"
#include "data/Record.h"
#include "effects/Particle.h"
#include "renderer/GLProgramState.h"

namespace rimo {

class ParticleGroup : public cocos2d::Node {
public:
    // What changeProccess does to every emitter.
    enum PARTICLE_PROC_TYPE : int { PLAY = 0, STOP = 1, PAUSE = 2, RESET = 3 };

    // duration300 is the life time (ignored when unlimited); particleList holds AnimeParticleData.
    static ParticleGroup* create(cocos2d::Node* followTarget, int sceneId, int sceneLayerId, int particleId,
                                 cocos2d::Vec2 position, int connectionId, float duration300, bool unlimited,
                                 cocos2d::__Dictionary* particleList);
    ~ParticleGroup() override;

    // False (one line in the action log, nothing made) when the layer does not exist.
    virtual bool init(cocos2d::Node* followTarget, int sceneId, int sceneLayerId, int particleId,
                      cocos2d::Vec2 position, int connectionId, float duration300, bool unlimited,
                      cocos2d::__Dictionary* particleList);

    RIMO_PROPERTY(int, id, Id)
    RIMO_PROPERTY(cocos2d::__Array*, layerList, LayerList)
    RIMO_PROPERTY(float, duration300, Duration300)
    RIMO_PROPERTY(bool, isDurationUnlimited, IsDurationUnlimited)
    RIMO_PROPERTY(int, sceneId, SceneId)
    RIMO_PROPERTY(int, sceneLayerId, SceneLayerId)
    RIMO_PROPERTY(cocos2d::Node*, followTarget, FollowTarget)
    RIMO_PROPERTY(cocos2d::Vec2, followAdjustPos, FollowAdjustPos)
    RIMO_PROPERTY(int, connectionId, ConnectionId)
    RIMO_PROPERTY(cocos2d::Vec2, positionOffset, PositionOffset)
    RIMO_PROPERTY(bool, targetObjctBackside, TargetObjctBackside)
    RIMO_PROPERTY(cocos2d::GLProgramState*, shaderStateAfterimage, ShaderStateAfterimage)
    RIMO_PROPERTY(bool, pauseEmissionFlag, PauseEmissionFlag)

public:
    // The frame's step: position, life time, then every emitter.
    void update(float dt) override;
    void changeProccess(PARTICLE_PROC_TYPE type, bool flag);
    // True when every emitter is stopped (and for a group without emitters).
    bool isStopped() const;
    // Unlimited, or (with emitters) at least one of them loops.
    bool isUnlimited() const;
    // Every emitter leaves its parent; the list is emptied.
    void remove();
    // Drops the after-image program, hides every emitter and ends its live particles.
    void deleteParticle();
    void setShaderAfterimage();
    void setAfterimageColor(cocos2d::Color4B color);
    void setAfterimageAlpha(float alpha);

    // The emitter at index of the list (null past its end).
    Particle* getParticle(ssize_t index) const;
    ssize_t getParticleCount() const;

protected:
    ParticleGroup() = default;

    // The emitters' position in the layer's engine coordinates by the position rule; emit is false while
    // the followed connection point is missing or a detached group waits.
    cocos2d::Vec2 calcEmitterPosition(bool* emit) const;
};

} // namespace rimo
