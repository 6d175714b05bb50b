// The elements of an effect node: each is a data object of its kind (1 to 17) read from the animation
// file, and a function object of the same kind that applies it to an emitter's parameter block when the
// effect instance is rebuilt. The particle formula (SsEffectRender.cpp) uses only the groups whose switch
// an element turned on.
//
// Angles in the file are degrees; the parameter block keeps the emission direction and spread in radians
// and everything else as given. Colours are 0xAARRGGBB in the file.
#pragma once

#include <cstdint>
#include <memory>

namespace ss {

class ByteReader;

// An emitter's parameters. Defaults hold until the basic element sets them.
struct EmitterParameters {
    // basic
    int priority = 0;
    int lifetime = 15; // frames; lifetime + delay after setup (the end of emission)
    int interval = 1;
    int attimeCreate = 2;
    int maxParticles = 32;
    int lifespanMin = 15;
    int lifespanRange = 15;
    float speedMin = 0, speedRange = 0;
    float direction = 0, spread = 0; // radians
    bool infinite = false;
    int delay = 0;
    bool useGravity = false;
    float gravityX = 0, gravityY = 0;
    bool useOffset = false;
    float offsetXMin = 0, offsetYMin = 0, offsetXRange = 0, offsetYRange = 0;
    bool useRotation = false;
    float rotationMin = 0, rotationRange = 0, rotationAddMin = 0, rotationAddRange = 0;
    bool useRotationTrans = false;
    float rotationFactor = 0, endLifeTimePer = 0;
    bool useTanAccel = false;
    float tangentialAccelMin = 0, tangentialAccelRange = 0;
    bool useColor = false;
    uint8_t colorMin[4] = {}, colorRange[4] = {}; // red, green, blue, alpha
    bool useTransColor = false;
    uint8_t transColorMin[4] = {}, transColorRange[4] = {};
    bool useInitScale = false;
    float scaleXMin = 1, scaleXRange = 0, scaleYMin = 1, scaleYRange = 0, scaleFactorMin = 0, scaleFactorRange = 0;
    bool useTransScale = false;
    float transScaleXMin = 0, transScaleXRange = 0, transScaleYMin = 0, transScaleYRange = 0;
    float transScaleFactorMin = 0, transScaleFactorRange = 0;
    bool usePointGravity = false;
    float gravityPointX = 0, gravityPointY = 0, gravityPower = 0;
    bool useAlphaFade = false;
    float alphaFadeStart = 0, alphaFadeEnd = 0;
    bool useTransSpeed = false;
    float transSpeedMin = 0, transSpeedRange = 0;
    bool useTurnDirec = false;
    float directionAdd = 0;
    bool userOverrideRSeed = false;
    int rseed = 0;
};

// What an element function writes: the parameter block and the emitter's seed.
struct EmitterSetup {
    EmitterParameters& particle;
    int& emitterSeed;
};

class SsEffectElementBase {
public:
    explicit SsEffectElementBase(int kind) : _kind(kind) {}
    virtual ~SsEffectElementBase() = default;
    int getKind() const { return _kind; }

private:
    int _kind;
};

// Colours held as red, green, blue, alpha bytes.
struct ElementColor {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    static ElementColor fromArgb(uint32_t argb);
};

#define SS_ELEMENT(Name, kind, ...)                                                                          \
    class Name : public SsEffectElementBase {                                                                \
    public:                                                                                                  \
        Name() : SsEffectElementBase(kind) {}                                                                \
        __VA_ARGS__                                                                                          \
    };

SS_ELEMENT(ParticleElementBasic, 1, int priority = 0; int maximumParticle = 0; int attimeCreate = 0;
           int interval = 0; int lifetime = 0; float speedMin = 0; float speedMax = 0; int lifespanMin = 0;
           int lifespanMax = 0; float angle = 0; float angleVariance = 0;)
SS_ELEMENT(ParticleElementRndSeedChange, 2, int seed = 0;)
SS_ELEMENT(ParticleElementDelay, 3, int delayTime = 0;)
SS_ELEMENT(ParticleElementGravity, 4, float gravityX = 0; float gravityY = 0;)
SS_ELEMENT(ParticleElementPosition, 5, float offsetXMin = 0; float offsetXMax = 0; float offsetYMin = 0;
           float offsetYMax = 0;)
SS_ELEMENT(ParticleElementRotation, 6, float rotationMin = 0; float rotationMax = 0; float rotationAddMin = 0;
           float rotationAddMax = 0;)
SS_ELEMENT(ParticleElementRotationTrans, 7, float rotationFactor = 0; float endLifeTimePer = 0;)
SS_ELEMENT(ParticleElementTransSpeed, 8, float speedMin = 0; float speedMax = 0;)
SS_ELEMENT(ParticleElementTangentialAcceleration, 9, float accelerationMin = 0; float accelerationMax = 0;)
SS_ELEMENT(ParticleElementInitColor, 10, ElementColor colorMin; ElementColor colorMax;)
SS_ELEMENT(ParticleElementTransColor, 11, ElementColor colorMin; ElementColor colorMax;)
SS_ELEMENT(ParticleElementAlphaFade, 12, float dispRangeMin = 0; float dispRangeMax = 0;)
SS_ELEMENT(ParticleElementSize, 13, float sizeXMin = 0; float sizeXMax = 0; float sizeYMin = 0;
           float sizeYMax = 0; float scaleFactorMin = 0; float scaleFactorMax = 0;)
SS_ELEMENT(ParticleElementTransSize, 14, float sizeXMin = 0; float sizeXMax = 0; float sizeYMin = 0;
           float sizeYMax = 0; float scaleFactorMin = 0; float scaleFactorMax = 0;)
SS_ELEMENT(ParticlePointGravity, 15, float positionX = 0; float positionY = 0; float power = 0;)
SS_ELEMENT(ParticleTurnToDirectionEnabled, 16, float rotation = 0;)
SS_ELEMENT(ParticleInfiniteEmitEnabled, 17, )

#undef SS_ELEMENT

// The function object of one kind.
class EffectFuncBase {
public:
    virtual ~EffectFuncBase() = default;
    virtual void setupEmitter(const SsEffectElementBase& element, EmitterSetup& emitter) const;
    // The function object of a kind, or null outside 1 to 17.
    static const EffectFuncBase* forKind(int kind);
};

// Reads the element record at offset. False when it lies outside the file; true with element null for a
// kind outside 1 to 17 (which is skipped).
bool readEffectElement(ByteReader& in, uint32_t offset, std::shared_ptr<SsEffectElementBase>& element);

} // namespace ss
