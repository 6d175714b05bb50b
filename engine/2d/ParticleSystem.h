// A particle emitter: particles are born at the emission rate (up to the total count) while the system is
// active and its emission is not paused, move by gravity mode (velocity, gravity, radial and tangential
// acceleration) or radius mode (an angle that turns at a rate and a radius that grows or shrinks), and
// change size, spin and colour over their life. Colours pass from the start colour through a middle
// colour, reached at the middle percent of the life, to the end colour.
//
// Units: positions in points of the parent's space, angles in degrees counter-clockwise from the x axis
// (a particle's own angle in radius mode is kept in radians), times in seconds, rates per second.
//
// Position types: RELATIVE particles live in the parent's space at their start position (the emitter's
// position when they were born) plus their own position, so moving the emitter leaves living particles
// where they are while moving the parent carries them; GROUPED particles move with the emitter; FREE ones
// are kept in world space.
//
// Every random value comes from the system's own MT19937 generator, seeded by its owner, so a seed gives
// the same particles bit for bit. Each live particle also keeps its position before the last step, an
// unsigned touch counter (starting at the system's disappear count) and whether it moves in gravity mode:
// owners that test particles against walls read and write them by index.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "2d/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"

NS_CC_BEGIN

class Texture2D;

class ParticleSystem : public Node, public TextureProtocol, public PlayableProtocol {
public:
    enum class Mode { GRAVITY, RADIUS };
    enum class PositionType { FREE, RELATIVE, GROUPED };

    // Duration of a system that emits until stopped.
    static const int DURATION_INFINITY = -1;
    // An end size (or end radius) equal to the start one.
    static const int START_SIZE_EQUAL_TO_END_SIZE = -1;
    static const int START_RADIUS_EQUAL_TO_END_RADIUS = -1;

    // One live particle. pos and prevPos are relative to startPos.
    struct LiveParticle {
        Vec2 pos;
        Vec2 startPos;
        Vec2 prevPos;
        Color4F startColor;
        Color4F midColor;
        Color4F endColor;
        Color4F color;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
        float timeToLive = 0.0f;
        float lifeTime = 0.0f;
        unsigned int touchCount = 0;
        bool gravityMode = true;
        // Gravity mode.
        Vec2 velocity;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        // Radius mode.
        float angle = 0.0f;            // radians
        float degreesPerSecond = 0.0f; // turn rate
        float radius = 0.0f;
        float deltaRadius = 0.0f;
    };

    // The seed starts the system's random generator.
    explicit ParticleSystem(unsigned int seed = 5489u);

    bool init() override;
    virtual bool initWithTotalParticles(int numberOfParticles);

    // ---- life cycle
    // A running system steps itself every frame (priority 1) unless its owner unschedules it.
    void onEnter() override;
    void onExit() override;
    // Active again from elapsed 0, every live particle ended at once.
    void resetSystem();
    // No further particles; the live ones go on.
    void stopSystem();
    // The same two as a playable thing.
    void start() override { resetSystem(); }
    void stop() override { stopSystem(); }
    bool isActive() const { return _isActive; }
    // Not active and no particle left.
    bool isFinish() const { return !_isActive && _particleCount == 0; }
    // While paused no particle is born and the elapsed time stands still; live particles still move.
    virtual void pauseEmissions();
    virtual void resumeEmissions();
    bool isPaused() const { return _emissionPaused; }
    // A finished system leaves its parent by itself.
    void setAutoRemoveOnFinish(bool remove) { _isAutoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
    // Emits (if active) and moves every particle by dt seconds, then rebuilds the drawing data.
    void update(float dt) override;
    virtual void updateParticleQuads() {}

    // ---- live particles
    int getParticleCount() const { return _particleCount; }
    LiveParticle& getLiveParticle(int index) { return _particles[static_cast<size_t>(index)]; }
    const LiveParticle& getLiveParticle(int index) const { return _particles[static_cast<size_t>(index)]; }
    int getTotalParticles() const { return _totalParticles; }
    // The most particles alive at once; the live ones beyond a smaller count end.
    virtual void setTotalParticles(int totalParticles);
    // Start value of every new particle's touch counter.
    void setDisappearCount(unsigned int count) { _disappearCount = count; }
    unsigned int getDisappearCount() const { return _disappearCount; }
    std::mt19937& getRandomEngine() { return _random; }

    // ---- emission
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float var) { _lifeVar = var; }
    float getElapsed() const { return _elapsed; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& var) { _posVar = var; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float var) { _angleVar = var; }

    // ---- look
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float var) { _startSizeVar = var; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float var) { _endSizeVar = var; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float spin) { _startSpin = spin; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float var) { _startSpinVar = var; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float spin) { _endSpin = spin; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float var) { _endSpinVar = var; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& var) { _startColorVar = var; }
    const Color4F& getMiddleColor() const { return _middleColor; }
    void setMiddleColor(const Color4F& color) { _middleColor = color; }
    const Color4F& getMiddleColorVar() const { return _middleColorVar; }
    void setMiddleColorVar(const Color4F& var) { _middleColorVar = var; }
    // Where the middle colour is reached, in percent of a particle's life (0 to 100).
    float getMiddlePercent() const { return _middlePercent; }
    void setMiddlePercent(float percent) { _middlePercent = percent; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& var) { _endColorVar = var; }

    // ---- gravity mode
    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    float getSpeedVar() const { return _speedVar; }
    void setSpeedVar(float var) { _speedVar = var; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setTangentialAccelVar(float var) { _tangentialAccelVar = var; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccel(float accel) { _radialAccel = accel; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    void setRadialAccelVar(float var) { _radialAccelVar = var; }

    // ---- radius mode
    float getStartRadius() const { return _startRadius; }
    void setStartRadius(float radius) { _startRadius = radius; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    void setStartRadiusVar(float var) { _startRadiusVar = var; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadius(float radius) { _endRadius = radius; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    void setEndRadiusVar(float var) { _endRadiusVar = var; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    void setRotatePerSecondVar(float var) { _rotatePerSecondVar = var; }

    // ---- texture and blending
    Texture2D* getTexture() const override { return _texture; }
    // Null shows the white texture. The blend function follows the texture's alpha unless additive.
    void setTexture(Texture2D* texture) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    // Additive is (SRC_ALPHA, ONE).
    bool isBlendAdditive() const;
    void setBlendAdditive(bool additive);
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }

    ~ParticleSystem() override;

protected:

    // A random value in [-1, 1] from the system's generator.
    float random11();
    // Births n particles (fewer when the total is reached).
    void addParticles(int count);
    void initParticle(LiveParticle& particle);
    void stepParticle(LiveParticle& particle, float dt);
    Color4F colorAt(const LiveParticle& particle) const;
    void updateBlendFunc();
    // Where particle i is drawn in the node's space.
    Vec2 drawPosition(const LiveParticle& particle) const;

    std::mt19937 _random;
    std::vector<LiveParticle> _particles;
    int _particleCount = 0;
    int _totalParticles = 0;
    unsigned int _disappearCount = 0;

    bool _isActive = true;
    bool _emissionPaused = false;
    bool _isAutoRemoveOnFinish = false;
    float _elapsed = 0.0f;
    float _emitCounter = 0.0f;
    float _duration = DURATION_INFINITY;
    float _emissionRate = 0.0f;
    float _life = 0.0f;
    float _lifeVar = 0.0f;
    Mode _emitterMode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _angle = 0.0f;
    float _angleVar = 0.0f;

    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _endSize = 0.0f;
    float _endSizeVar = 0.0f;
    float _startSpin = 0.0f;
    float _startSpinVar = 0.0f;
    float _endSpin = 0.0f;
    float _endSpinVar = 0.0f;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _middleColor;
    Color4F _middleColorVar;
    float _middlePercent = 50.0f;
    Color4F _endColor;
    Color4F _endColorVar;

    Vec2 _gravity;
    float _speed = 0.0f;
    float _speedVar = 0.0f;
    float _tangentialAccel = 0.0f;
    float _tangentialAccelVar = 0.0f;
    float _radialAccel = 0.0f;
    float _radialAccelVar = 0.0f;

    float _startRadius = 0.0f;
    float _startRadiusVar = 0.0f;
    float _endRadius = 0.0f;
    float _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f;
    float _rotatePerSecondVar = 0.0f;

    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
};

NS_CC_END
