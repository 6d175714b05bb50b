/*
 * Turns the element records of an effect node into typed objects and applies them to an emitter.
 * readEffectElement takes the kind number and readKind the parameters of that kind in their stored
 * order. Later EffectFuncBase::forKind picks the shared function object for an element's kind, and
 * its setupEmitter writes into the parameter block, often turning a maximum into a range above the
 * minimum. The basic function clears the switches that the others set, so a basic element has to
 * come before the rest in a node's list.
 */
#include "animation/spritestudio/SsEffectElements.h"

#include <algorithm>

#include "animation/spritestudio/PartState.h"
#include "animation/spritestudio/SsbpFile.h"

namespace ss {

namespace {

constexpr float kDegreeToRadian = 0.017453292f;
constexpr int kSeedMagic = 7573;
constexpr int kKinds = 17;

// The cast is unchecked: the element has to be of class T. SsEffectEmitter::setup keeps to this by
// asking forKind for the function of the element's own kind.
template <typename T> const T& as(const SsEffectElementBase& element) {
    return static_cast<const T&>(element);
}

// Minimum and range of each channel of two colours (channels ordered, so ranges are never negative).
void colorRange(const ElementColor& a, const ElementColor& b, uint8_t min[4], uint8_t range[4]) {
    const uint8_t first[4] = {a.r, a.g, a.b, a.a};
    const uint8_t second[4] = {b.r, b.g, b.b, b.a};
    for (int i = 0; i < 4; ++i) {
        // Works channel by channel, so the result may mix both colours: red 200 and 50 give
        // minimum 50 and range 150, whichever colour holds which.
        min[i] = std::min(first[i], second[i]);
        range[i] = static_cast<uint8_t>(std::max(first[i], second[i]) - min[i]);
    }
}

class FuncParticleElementBasic : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementBasic>(element);
        EmitterParameters& p = e.particle;
        p.priority = s.priority;
        p.lifetime = s.lifetime;
        p.interval = s.interval;
        p.attimeCreate = s.attimeCreate;
        p.maxParticles = s.maximumParticle;
        p.lifespanMin = s.lifespanMin;
        p.lifespanRange = truncate(static_cast<double>(s.lifespanMax) - s.lifespanMin);
        p.speedMin = s.speedMin;
        p.speedRange = s.speedMax - s.speedMin;
        // Angle 0 in the data points along +y: 0 + 90 degrees gives cosine 0 and sine 1 in
        // evaluate.
        p.direction = (s.angle + 90.0f) * kDegreeToRadian;
        // The full width of the cone: 30 degrees lets the direction vary by 15 to either side.
        p.spread = s.angleVariance * kDegreeToRadian;
        p.scaleXMin = p.scaleYMin = 1;
        // A group left off costs evaluate no random numbers, so turning one on also shifts the
        // values drawn after it.
        p.infinite = p.useGravity = p.useOffset = p.useRotation = p.useRotationTrans = p.useTanAccel = false;
        p.useColor = p.useTransColor = p.useInitScale = p.useTransScale = p.usePointGravity = false;
        p.useAlphaFade = p.useTransSpeed = p.useTurnDirec = p.userOverrideRSeed = false;
        p.delay = 0;
    }
};

// The seed goes into both places, but SsEffectEmitter::setup assigns emitterSeed again after the
// elements have run, and there the switch makes rseed win over the model's fixed seed and the
// instance seed.
class FuncParticleElementRndSeedChange : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementRndSeedChange>(element);
        e.particle.userOverrideRSeed = true;
        e.particle.rseed = s.seed + kSeedMagic;
        e.emitterSeed = s.seed + kSeedMagic;
    }
};

// The delay moves the births in precalculate and, through setup, the end of emission by the same
// number of frames, so the length of the emission stays the same.
class FuncParticleElementDelay : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        e.particle.delay = as<ParticleElementDelay>(element).delayTime;
    }
};

class FuncParticleElementGravity : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementGravity>(element);
        e.particle.useGravity = true;
        e.particle.gravityX = s.gravityX;
        e.particle.gravityY = s.gravityY;
    }
};

// A random shift of the birth point. A maximum below the minimum gives a negative range, which
// evaluate handles as a walk downwards from the minimum.
class FuncParticleElementPosition : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementPosition>(element);
        EmitterParameters& p = e.particle;
        p.useOffset = true;
        p.offsetXMin = s.offsetXMin;
        p.offsetXRange = s.offsetXMax - s.offsetXMin;
        p.offsetYMin = s.offsetYMin;
        p.offsetYRange = s.offsetYMax - s.offsetYMin;
    }
};

class FuncParticleElementRotation : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementRotation>(element);
        EmitterParameters& p = e.particle;
        p.useRotation = true;
        p.rotationMin = s.rotationMin;
        p.rotationRange = s.rotationMax - s.rotationMin;
        p.rotationAddMin = s.rotationAddMin;
        p.rotationAddRange = s.rotationAddMax - s.rotationAddMin;
    }
};

// Changes the added rotation over time, so it has an effect only together with a rotation element:
// evaluate looks at it inside the useRotation branch.
class FuncParticleElementRotationTrans : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementRotationTrans>(element);
        e.particle.useRotationTrans = true;
        e.particle.rotationFactor = s.rotationFactor;
        // Percent to fraction: 50 becomes 0.5, which for a life of 40 frames ends the change after
        // 20.
        e.particle.endLifeTimePer = s.endLifeTimePer / 100.0f;
    }
};

// The values are the speed change over a whole life; evaluate divides by the life to get the
// change per frame.
class FuncParticleElementTransSpeed : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementTransSpeed>(element);
        e.particle.useTransSpeed = true;
        e.particle.transSpeedMin = s.speedMin;
        e.particle.transSpeedRange = s.speedMax - s.speedMin;
    }
};

class FuncParticleElementTangentialAcceleration : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementTangentialAcceleration>(element);
        e.particle.useTanAccel = true;
        e.particle.tangentialAccelMin = s.accelerationMin;
        e.particle.tangentialAccelRange = s.accelerationMax - s.accelerationMin;
    }
};

class FuncParticleElementInitColor : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementInitColor>(element);
        e.particle.useColor = true;
        colorRange(s.colorMin, s.colorMax, e.particle.colorMin, e.particle.colorRange);
    }
};

// The colour reached at the end of life; evaluate blends towards it from the birth colour, or from
// white when no initial colour is set.
class FuncParticleElementTransColor : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementTransColor>(element);
        e.particle.useTransColor = true;
        colorRange(s.colorMin, s.colorMax, e.particle.transColorMin, e.particle.transColorRange);
    }
};

// Both limits stay in percent of the life, because evaluate compares them with the age scaled to
// 100.
class FuncParticleElementAlphaFade : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementAlphaFade>(element);
        e.particle.useAlphaFade = true;
        e.particle.alphaFadeStart = s.dispRangeMin;
        e.particle.alphaFadeEnd = s.dispRangeMax;
    }
};

class FuncParticleElementSize : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementSize>(element);
        EmitterParameters& p = e.particle;
        p.useInitScale = true;
        p.scaleXMin = s.sizeXMin;
        p.scaleXRange = s.sizeXMax - s.sizeXMin;
        p.scaleYMin = s.sizeYMin;
        p.scaleYRange = s.sizeYMax - s.sizeYMin;
        p.scaleFactorMin = s.scaleFactorMin;
        p.scaleFactorRange = s.scaleFactorMax - s.scaleFactorMin;
    }
};

// The size at the end of life. Without a size element the change starts from scale 1 on both axes.
class FuncParticleElementTransSize : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticleElementTransSize>(element);
        EmitterParameters& p = e.particle;
        p.useTransScale = true;
        p.transScaleXMin = s.sizeXMin;
        p.transScaleXRange = s.sizeXMax - s.sizeXMin;
        p.transScaleYMin = s.sizeYMin;
        p.transScaleYRange = s.sizeYMax - s.sizeYMin;
        p.transScaleFactorMin = s.scaleFactorMin;
        p.transScaleFactorRange = s.scaleFactorMax - s.scaleFactorMin;
    }
};

// The point is measured in the same space as the emitter's origin; a positive power pulls
// particles to it, a negative one pushes them away.
class FuncParticlePointGravity : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        const auto& s = as<ParticlePointGravity>(element);
        e.particle.usePointGravity = true;
        e.particle.gravityPointX = s.positionX;
        e.particle.gravityPointY = s.positionY;
        e.particle.gravityPower = s.power;
    }
};

class FuncParticleTurnToDirectionEnabled : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, EmitterSetup& e) const override {
        e.particle.useTurnDirec = true;
        e.particle.directionAdd = as<ParticleTurnToDirectionEnabled>(element).rotation;
    }
};

// Takes away the end of emission in updateSlots and makes rebuild mark the whole effect as
// endless, so update does not wrap its frame.
class FuncParticleInfiniteEmitEnabled : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase&, EmitterSetup& e) const override { e.particle.infinite = true; }
};

// Reads the parameters of one kind from offset 4 on.
struct Params {
    ByteReader& in;
    // Position of the next value, held in 64 bits so that stepping on from an offset near the
    // 32-bit limit does not wrap.
    uint64_t at;
    int32_t i() {
        // Steps first and reads behind itself, so the cursor is already past the value on return:
        // from 8 it reads at 8 and is left at 12.
        at += 4;
        return in.s32(at - 4);
    }
    float f() {
        at += 4;
        return in.f32(at - 4);
    }
    ElementColor c() {
        at += 4;
        return ElementColor::fromArgb(in.u32(at - 4));
    }
};

// The sequence of reads in a case is the record layout, so swapping two lines changes what they
// read. Reads are not checked one by one; the caller asks in.ok() after the last.
std::shared_ptr<SsEffectElementBase> readKind(int kind, Params& p) {
    switch (kind) {
    case 1: {
        auto e = std::make_shared<ParticleElementBasic>();
        e->priority = p.i();
        e->maximumParticle = p.i();
        e->attimeCreate = p.i();
        e->interval = p.i();
        e->lifetime = p.i();
        e->speedMin = p.f();
        e->speedMax = p.f();
        e->lifespanMin = p.i();
        e->lifespanMax = p.i();
        e->angle = p.f();
        e->angleVariance = p.f();
        return e;
    }
    case 2: {
        auto e = std::make_shared<ParticleElementRndSeedChange>();
        e->seed = p.i();
        return e;
    }
    case 3: {
        auto e = std::make_shared<ParticleElementDelay>();
        e->delayTime = p.i();
        return e;
    }
    case 4: {
        auto e = std::make_shared<ParticleElementGravity>();
        e->gravityX = p.f();
        e->gravityY = p.f();
        return e;
    }
    case 5: {
        auto e = std::make_shared<ParticleElementPosition>();
        e->offsetXMin = p.f();
        e->offsetXMax = p.f();
        e->offsetYMin = p.f();
        e->offsetYMax = p.f();
        return e;
    }
    case 6: {
        auto e = std::make_shared<ParticleElementRotation>();
        e->rotationMin = p.f();
        e->rotationMax = p.f();
        e->rotationAddMin = p.f();
        e->rotationAddMax = p.f();
        return e;
    }
    case 7: {
        auto e = std::make_shared<ParticleElementRotationTrans>();
        e->rotationFactor = p.f();
        e->endLifeTimePer = p.f();
        return e;
    }
    case 8: {
        auto e = std::make_shared<ParticleElementTransSpeed>();
        e->speedMin = p.f();
        e->speedMax = p.f();
        return e;
    }
    case 9: {
        auto e = std::make_shared<ParticleElementTangentialAcceleration>();
        e->accelerationMin = p.f();
        e->accelerationMax = p.f();
        return e;
    }
    case 10: {
        auto e = std::make_shared<ParticleElementInitColor>();
        e->colorMin = p.c();
        e->colorMax = p.c();
        return e;
    }
    case 11: {
        auto e = std::make_shared<ParticleElementTransColor>();
        e->colorMin = p.c();
        e->colorMax = p.c();
        return e;
    }
    case 12: {
        auto e = std::make_shared<ParticleElementAlphaFade>();
        e->dispRangeMin = p.f();
        e->dispRangeMax = p.f();
        return e;
    }
    // Both kinds store the same six floats in the same order, so they are read once and then
    // copied into whichever class applies.
    case 13:
    case 14: {
        float v[6];
        for (float& x : v)
            x = p.f();
        std::shared_ptr<SsEffectElementBase> made;
        auto fill = [&](auto e) {
            e->sizeXMin = v[0], e->sizeXMax = v[1], e->sizeYMin = v[2], e->sizeYMax = v[3];
            e->scaleFactorMin = v[4], e->scaleFactorMax = v[5];
            made = e;
        };
        if (kind == 13)
            fill(std::make_shared<ParticleElementSize>());
        else
            fill(std::make_shared<ParticleElementTransSize>());
        return made;
    }
    case 15: {
        auto e = std::make_shared<ParticlePointGravity>();
        e->positionX = p.f();
        e->positionY = p.f();
        e->power = p.f();
        return e;
    }
    case 16: {
        auto e = std::make_shared<ParticleTurnToDirectionEnabled>();
        e->rotation = p.f();
        return e;
    }
    case 17: return std::make_shared<ParticleInfiniteEmitEnabled>();
    default: return nullptr;
    }
}

} // namespace

// Each cast keeps the low eight bits of the shifted value: 0x80FF4020 gives alpha 128, red 255,
// green 64 and blue 32.
ElementColor ElementColor::fromArgb(uint32_t argb) {
    ElementColor c;
    c.a = static_cast<uint8_t>(argb >> 24);
    c.r = static_cast<uint8_t>(argb >> 16);
    c.g = static_cast<uint8_t>(argb >> 8);
    c.b = static_cast<uint8_t>(argb);
    return c;
}

void EffectFuncBase::setupEmitter(const SsEffectElementBase&, EmitterSetup&) const {}

const EffectFuncBase* EffectFuncBase::forKind(int kind) {
    // The objects hold no state, so one of each serves all emitters; they live until the program
    // ends, and callers must not delete them.
    static const FuncParticleElementBasic basic;
    static const FuncParticleElementRndSeedChange seed;
    static const FuncParticleElementDelay delay;
    static const FuncParticleElementGravity gravity;
    static const FuncParticleElementPosition position;
    static const FuncParticleElementRotation rotation;
    static const FuncParticleElementRotationTrans rotationTrans;
    static const FuncParticleElementTransSpeed transSpeed;
    static const FuncParticleElementTangentialAcceleration tangential;
    static const FuncParticleElementInitColor initColor;
    static const FuncParticleElementTransColor transColor;
    static const FuncParticleElementAlphaFade alphaFade;
    static const FuncParticleElementSize size;
    static const FuncParticleElementTransSize transSize;
    static const FuncParticlePointGravity pointGravity;
    static const FuncParticleTurnToDirectionEnabled turn;
    static const FuncParticleInfiniteEmitEnabled infinite;
    // Indexed by kind, with null at 0 to avoid an offset. The order has to follow the kind numbers
    // of the element classes, since setupEmitter casts by them; the assertion below checks the
    // count, not the order.
    static const EffectFuncBase* const kTable[] = {nullptr,     &basic,      &seed,         &delay,     &gravity,
                                                   &position,   &rotation,   &rotationTrans, &transSpeed,
                                                   &tangential, &initColor,  &transColor,   &alphaFade, &size,
                                                   &transSize,  &pointGravity, &turn,       &infinite};
    static_assert(sizeof kTable / sizeof kTable[0] == kKinds + 1, "one function per kind");
    return kind >= 1 && kind <= kKinds ? kTable[kind] : nullptr;
}

bool readEffectElement(ByteReader& in, uint32_t offset, std::shared_ptr<SsEffectElementBase>& element) {
    // Cleared first so that a caller's old element does not survive a failure or an unknown kind.
    element.reset();
    const uint32_t kind = in.u32(offset);
    if (!in.ok()) return false;
    if (kind < 1 || kind > kKinds) return true;
    Params params{in, static_cast<uint64_t>(offset) + 4};
    element = readKind(static_cast<int>(kind), params);
    // A record cut off by the end of the data may have filled some fields from failed reads, so
    // the half-read element is thrown away.
    if (!in.ok()) element.reset();
    return in.ok();
}

} // namespace ss
