// One particle emitter of a particle animation: an engine particle system configured from one
// AnimeParticleData, with its emission control (instant emission, emission as if it had already run for
// one particle life, duration, loop), a sound effect or voice when emission starts, and collision of its
// particles with the walls of the objects, slopes and tiles of its scene layer: they bounce (with the
// repulsion factor), slide, stop, and disappear after a number of touches.
//
// Emitters are children of their scene layer (or menu layer) and are stepped only by their group
// (ParticleGroup), never by the engine's scheduler. Positions are the layer's engine coordinates (y up);
// project positions are scene coordinates (y down); project angles are degrees clockwise from up.
//
// Counts from the project are bounded: at most kMaxTotalParticles live particles per emitter (a larger
// volume is cut down with a line in the action log), so no record can stall a frame or exhaust memory.
#pragma once

#include <string>

#include "2d/ParticleSystemQuad.h"
#include "base/Dictionary.h"
#include "data/Record.h"
#include "data/project/AnimeParticleData.h"

namespace rimo {

class Object;
class ObjectMovement;
class SceneLayer;

class Particle : public cocos2d::ParticleSystemQuad {
public:
    static constexpr int kNoTextureId = -9999;
    static constexpr int kNoSeId = -1;
    static constexpr int kNoVoiceId = -1;
    // The data's repulsion times this is the bounce factor.
    static constexpr float kRepulsionFactor = 1.5f;
    // The most particles one emitter keeps alive.
    static constexpr int kMaxTotalParticles = 4000;

    // An emitter for 128 particles whose random values start from the seed.
    static Particle* create(int seed);
    // An emitter configured from the settings; null when they can't be applied.
    static Particle* create(int seed, data::AnimeParticleData* settings, cocos2d::__Dictionary* list);

    // The engine's plain initialisation: room for 250 particles.
    bool init() override;
    virtual bool initWithAnimeParticleData(data::AnimeParticleData* settings, cocos2d::__Dictionary* list);

    // ---- particle images
    // The image file of a particle image id ("boundingbox" when the project has none).
    std::string getTextureKey(int id);
    // A fresh texture for the id (from Base64 text or the built-in image when fromData is set); null when
    // no image results.
    cocos2d::Texture2D* getTexture(int id, const char* base64, bool fromData);
    void removeTexture(int id);

    // ---- emission control
    // Runs a stopped emitter again from the start of its emission.
    virtual void play();
    // immediately: every live particle ends and the emitter is stopped; otherwise it only emits no more.
    virtual void stop(bool immediately);
    // Starts emission (rate, instant or previous emission, sound); nothing while stopped or paused.
    virtual void reset();
    // Holds the emitter still (not stepped at all) until play.
    void pause() override;
    void update(float dt) override;
    void updateParticleQuads() override;
    void onEnter() override;
    // Hides the emitter and ends every live particle at once.
    void deleteParticle();
    // The settings' colours times alpha (0 to 1).
    void setAlpha(float alpha);
    float getAlpha() const { return _alpha; }

    RIMO_PROPERTY(int, id, Id)
    RIMO_PROPERTY(int, textureId, TextureId)
    RIMO_PROPERTY(bool, paused, Paused)
    RIMO_PROPERTY(bool, stopped, Stopped)
    RIMO_PROPERTY(int, duration300, Duration300)
    RIMO_PROPERTY(bool, loop, Loop)
    RIMO_PROPERTY(bool, instantEmit, InstantEmit)
    RIMO_PROPERTY(bool, previousEmit, PreviousEmit)
    // Degrees clockwise from up, and the strength as the data gives them (the engine gravity is made
    // from both).
    RIMO_PROPERTY(float, gravityDirection, GravityDirection)
    RIMO_PROPERTY(float, gravity, Gravity)
    RIMO_PROPERTY(bool, isCheck, IsCheck)
    // The bounce factor: the data's repulsion times kRepulsionFactor.
    RIMO_PROPERTY(float, repulsion, Repulsion)
    RIMO_PROPERTY(bool, touchBound, TouchBound)
    RIMO_PROPERTY(bool, touchDisappear, TouchDisappear)
    RIMO_PROPERTY(int, disappearCount, DisappearCount)
    RIMO_PROPERTY(bool, isPlaySe, IsPlaySe)
    RIMO_PROPERTY(int, playSeId, PlaySeId)
    RIMO_PROPERTY(bool, isPlayVoice, IsPlayVoice)
    RIMO_PROPERTY(int, playVoiceId, PlayVoiceId)
    RIMO_PROPERTY(int, sceneId, SceneId)
    RIMO_PROPERTY(int, sceneLayerId, SceneLayerId)
    RIMO_PROPERTY(data::AnimeParticleData*, animeParticleData, AnimeParticleData)

public:
    // ---- collision (public for the tests that drive it)
    // Sweeps every moving live particle against the walls of the layer's objects, slopes and tiles; true
    // when a particle was touched.
    bool checkCollision(float dt);
    // While not 0, the objects' walls of a layer are taken once per epoch (the particle manager sets one
    // for each update, while no object moves) instead of once per emitter.
    static void setWallCacheEpoch(int epoch);
    // The same test against one node's box with the side mask, over the whole motion of the frame.
    void calcCollision(cocos2d::Node* node, ObjectMovement* movement, int sideMask, float dt);
    // A touch of particle index: it moves to position (absolute), takes the velocity and counts the touch.
    void updateParticleData(int index, cocos2d::Vec2 position, cocos2d::Vec2 velocity);
    // The box of the live particles inside [0, area.x] x [0, area.y], each grown by its size.
    void getParticleBound(cocos2d::Vec2 area, cocos2d::Vec2* min, cocos2d::Vec2* max);

    ~Particle() override;

protected:
    explicit Particle(int seed);

    // Instant emission and emission as if one particle life had passed.
    void procInitialEmit();
    // The scene layer whose walls the particles meet; null when there is none this frame.
    SceneLayer* collisionLayer() const;

    float _alpha = 1.0f;
    // Within update of an emitter with collision: the quads wait for the touches.
    bool _quadsAfterCollision = false;
};

} // namespace rimo
