/*
 * Computes an effect's particles from the frame number and draws them as quads of one part.
 * setModel leads to rebuild, which makes an emitter for each usable emitter node, fills its birth,
 * life and seed tables and sorts the emitters for drawing. update maps the current frame to the
 * frame to draw; draw then has forEachParticle bring the slots to that frame and evaluate the live
 * ones. No particle is kept between frames: its place, colour and size come from its age and from
 * repeatable random numbers, so a frame can be reached without playing those before it.
 */
#include "animation/spritestudio/SsEffectRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "animation/spritestudio/AnimePlayer.h"
#include "animation/spritestudio/SsPlatform.h"
#include "animation/spritestudio/SsRender.h"

namespace ss {

namespace {

constexpr int kSeedMagic = 7573;
constexpr int kMaxEmittersPerParent = 10;
constexpr float kPi = 3.14159265358979f;

// The 32-bit xorshift generator of the particle formula.
struct Xorshift {
    // A state of 0 stays 0, so frand then keeps giving 0 and range its minimum.
    uint32_t x;
    uint32_t next() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 15;
        return x;
    }
    // A value in [0, 1): the state's top 23 bits as a float's mantissa.
    float frand() {
        const uint32_t bits = (next() >> 9) | 0x3F800000u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f - 1.0f;
    }
    float range(float min, float range) { return min + frand() * range; }
};

uint8_t toByte(double value) { return static_cast<uint8_t>(std::clamp(truncate(value), 0, 255)); }

// An emitter left out is said once, not at every rebuild of every instance.
bool firstTime(const SsEffectModel& model, int node) {
    static std::set<std::pair<const SsEffectModel*, int>> said;
    return said.insert({&model, node}).second;
}

} // namespace

// ---- emitter

bool SsEffectEmitter::setup(const SsEffectNode& node, const SsEffectModel& model, int instanceSeed) {
    blendType = node.behavior.blendType;
    cell = node.behavior.cell;
    EmitterSetup target{particle, emitterSeed};
    for (const auto& element : node.behavior.elements) {
        if (const EffectFuncBase* fn = EffectFuncBase::forKind(element->getKind())) fn->setupEmitter(*element, target);
    }
    if (particle.userOverrideRSeed) {
        emitterSeed = particle.rseed;
    } else if (model.fixedSeedInUse) {
        // Unsigned, so a large seed wraps instead of overflowing; the added 1 gives a fixed seed
        // of 0 the value 7573 and not 0.
        emitterSeed = static_cast<int>((static_cast<uint32_t>(model.fixedSeed) + 1u) * static_cast<uint32_t>(kSeedMagic));
    } else {
        emitterSeed = instanceSeed;
    }
    particle.lifetime = truncate(static_cast<double>(particle.lifetime) + particle.delay);
    const int create = particle.attimeCreate <= 0 ? 1 : particle.attimeCreate;
    // Frames until each slot has had its turn, rounded: 50 particles, 3 at a time, every 2 frames
    // give 33.33 + 0.5, so 33.
    cycle = truncate(static_cast<double>(particle.maxParticles) * particle.interval / create + 0.5);
    // An emitter without particles or whose emissions never cycle would divide by zero: it is left out.
    if (particle.maxParticles <= 0 || cycle <= 0) {
        if (firstTime(model, node.index))
            debugPrint("SpriteStudio: an emitter of effect \"%s\" with %d particles every %d frames is left out",
                   model.name.c_str(), particle.maxParticles, cycle);
        return false;
    }
    // Checked before precalculate sizes its tables by this number, with at least eight patterns
    // and three seeds per particle.
    if (particle.maxParticles > SsEffectRenderV2::kMaxParticles) {
        if (firstTime(model, node.index))
            debugPrint("SpriteStudio: an emitter of effect \"%s\" asks for %d particles (at most %d); it is left out",
                   model.name.c_str(), particle.maxParticles, SsEffectRenderV2::kMaxParticles);
        return false;
    }
    return true;
}

void SsEffectEmitter::precalculate() {
    Xorshift random{static_cast<uint32_t>(emitterSeed)};
    patterns.clear();
    birthOffsets.clear();
    const int count = particle.maxParticles;
    slots.assign(static_cast<size_t>(count), Slot());
    if (particle.attimeCreate <= 0) particle.attimeCreate = 1;
    cycle = truncate(static_cast<double>(count) * particle.interval / particle.attimeCreate + 0.5);

    int64_t time = particle.delay;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        // Births come in groups: delay 10, interval 5 and two at a time give 10, 10, 15, 15, 20
        // and so on.
        if (n >= particle.attimeCreate) {
            n = 0;
            time += particle.interval;
        }
        birthOffsets.push_back(truncate(static_cast<double>(time)));
        ++n;
    }

    const int patternCount = std::max(64, count * 8);
    patterns.resize(static_cast<size_t>(patternCount));
    for (int i = 0; i < patternCount; ++i) {
        Pattern& p = patterns[static_cast<size_t>(i)];
        p.index = i;
        p.life = truncate(particle.lifespanMin + random.frand() * static_cast<float>(particle.lifespanRange));
        // A slot may not start over while its particle still lives: with a cycle of 16, a life of
        // 40 stretches the cycle to 40.
        p.cycle = std::max(cycle, p.life);
    }

    // Starts again from the seed so the table does not depend on how many patterns were drawn
    // before it.
    random.x = static_cast<uint32_t>(emitterSeed);
    seedTable.resize(static_cast<size_t>(count) * 3);
    for (uint32_t& seed : seedTable)
        seed = random.next();
}

// Works out which birth of each slot falls at frame t. slide picks other life patterns for the
// same slots; a child emitter gets the number of the carrying slot.
void SsEffectEmitter::updateSlots(int t, int slide) {
    const int64_t patternCount = static_cast<int64_t>(patterns.size());
    const int64_t endOfEmission = particle.lifetime;
    for (size_t j = 0; j < slots.size(); ++j) {
        Slot& slot = slots[j];
        // The second remainder keeps the index from going below 0 for a negative slide. Slide 1
        // and slot 2 with 64 patterns give 7575 % 64, so pattern 23.
        const Pattern& pattern =
            patterns[static_cast<size_t>(((static_cast<int64_t>(slide) * kSeedMagic + static_cast<int64_t>(j)) %
                                              patternCount + patternCount) % patternCount)];
        slot.alive = slot.emitting = false;
        if (pattern.cycle <= 0) continue;
        const int64_t birth = birthOffsets[j];
        const int64_t d = static_cast<int64_t>(t) - birth;
        if (d < 0) continue;
        // With birth 10, cycle 16 and t 45, 35 frames have passed: cycle 2 began at 42, and a life
        // of 10 ends it at 52.
        const int64_t k = d / pattern.cycle;
        int64_t start = k * pattern.cycle + birth;
        int64_t end = start + pattern.life;
        slot.alive = slot.emitting = start <= t && t < end;
        if (!particle.infinite) {
            if (start < endOfEmission) {
                // Stays set after the particle's own end: a carrier that is dead but still
                // emitting lets its child particles live on. alive tells whether the particle
                // itself shows.
                slot.emitting = true;
            } else {
                slot.alive = slot.emitting = false;
                start = birth + static_cast<int64_t>(pattern.cycle) * ((endOfEmission - birth) / pattern.cycle);
                end = start + pattern.life;
            }
        }
        slot.cycle = static_cast<int>(std::clamp<int64_t>(k, INT32_MIN, INT32_MAX));
        slot.start = static_cast<int>(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX));
        slot.end = static_cast<int>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
    }
}

// A closed formula of the age: p brings index, start, end and cycleKey, and the rest is filled in.
// The random draws form one sequence, so adding, dropping or moving one changes the values drawn
// after it and with them the look of existing effects. A life of 0 frames returns false, as it
// would divide by zero below.
bool SsEffectEmitter::evaluate(float t, SsEffectParticle& p, bool lookAhead) const {
    const EmitterParameters& e = particle;
    const float life = static_cast<float>(static_cast<int64_t>(p.end) - p.start);
    if (life == 0) return false;
    float tl = t - static_cast<float>(p.start);
    const float ratio = tl / life;

    // Adds up what tells particles apart: table entry, loop round, emitter and carrying slot. The
    // sum may wrap, and the remainder keeps the index inside the table.
    Xorshift random{seedTable[static_cast<size_t>(p.index) % seedTable.size()] + static_cast<uint32_t>(seedOffset) +
                    static_cast<uint32_t>(emitterSeed) + static_cast<uint32_t>(p.cycleKey)};

    float angle = e.direction + random.frand() * e.spread - e.spread / 2;
    const float speed = e.speedMin + random.frand() * e.speedRange;
    if (e.useTanAccel) {
        const float v = speed <= 0 ? 0.1f : speed;
        angle += random.range(e.tangentialAccelMin, e.tangentialAccelRange) / (v * life * 0.2f * 3.14f) * tl;
    }
    const float cosA = std::cos(angle), sinA = std::sin(angle);
    float x, y;
    if (e.useTransSpeed) {
        const float change = random.range(e.transSpeedMin, e.transSpeedRange) / life;
        // The current speed times half of the age plus one: speed 2, change 0.5 and age 3 give 3.5
        // * 4 * 0.5 = 7. At age 0 the distance is already half the speed.
        x = cosA * (speed + change * tl) * (tl + 1) * 0.5f;
        y = sinA * (speed + change * tl) * (tl + 1) * 0.5f;
    } else {
        x = cosA * speed * tl;
        y = sinA * speed * tl;
    }
    if (e.useGravity) {
        x += e.gravityX * 0.5f * tl * tl;
        y += e.gravityY * 0.5f * tl * tl;
    }
    float ox = 0, oy = 0;
    if (e.useOffset) {
        ox = random.range(e.offsetXMin, e.offsetXRange);
        oy = random.range(e.offsetYMin, e.offsetYRange);
    }

    p.rotation = 0;
    if (e.useRotation) {
        p.rotation = random.range(e.rotationMin, e.rotationRange);
        const float w = random.range(e.rotationAddMin, e.rotationAddRange);
        float added;
        if (e.useRotationTrans) {
            const float end = e.endLifeTimePer * life;
            if (end != 0) {
                const float m = std::min(end, tl);
                // j is the present rotation per frame, going from w to rotationFactor * w over end
                // frames and then staying there. With w 10, factor 0 and end 20, age 10 gives j 5
                // and 15 * 11 * 0.5 - 10 = 72.5 degrees.
                const float j = (e.rotationFactor * w - w) / end * m + w;
                added = (j + w) * (m + 1) * 0.5f - w + std::max(0.0f, tl - end) * j;
            } else {
                added = e.rotationFactor * w * tl;
            }
        } else {
            added = w * tl;
        }
        p.rotation += added;
    }

    float color[4] = {255, 255, 255, 255}; // red, green, blue, alpha
    if (e.useColor) {
        // Alpha is drawn before red, green and blue; this order is part of the random sequence.
        for (int c : {3, 0, 1, 2})
            color[c] = static_cast<float>(toByte(e.colorMin[c] + random.frand() * e.colorRange[c]));
    }
    if (e.useTransColor) {
        float final[4];
        for (int c : {3, 0, 1, 2})
            final[c] = static_cast<float>(toByte(e.transColorMin[c] + random.frand() * e.transColorRange[c]));
        for (int c = 0; c < 4; ++c)
            color[c] = (final[c] - color[c]) * ratio + color[c];
    }
    if (e.useAlphaFade) {
        const float h = ratio * 100;
        const float fadeIn = e.alphaFadeStart, fadeOut = e.alphaFadeEnd;
        if (fadeIn > h) {
            // With a fade-in limit of 20, 5 percent of the life gives 1 - 15 / 20, a quarter of
            // the alpha.
            color[3] = fadeIn != 0 ? (1 - (fadeIn - h) / fadeIn) * color[3] : color[3];
        } else if (fadeOut < h) {
            // With a fade-out limit of 80, 90 percent of the life leaves half of the alpha. A
            // limit of 100 or more is caught first, since 100 would divide by zero.
            color[3] = fadeOut >= 100 ? 0
                                      : static_cast<float>(truncate(
                                            (1 - std::min(1.0f, (h - fadeOut) / (100 - fadeOut))) * color[3]));
        }
    }
    p.r = toByte(color[0]), p.g = toByte(color[1]), p.b = toByte(color[2]), p.a = toByte(color[3]);

    float scaleX = 1, scaleY = 1, factor = 1;
    if (e.useInitScale) {
        scaleX = random.range(e.scaleXMin, e.scaleXRange);
        scaleY = random.range(e.scaleYMin, e.scaleYRange);
        factor = random.range(e.scaleFactorMin, e.scaleFactorRange);
    }
    if (e.useTransScale) {
        const float tx = random.range(e.transScaleXMin, e.transScaleXRange);
        const float ty = random.range(e.transScaleYMin, e.transScaleYRange);
        const float tf = random.range(e.transScaleFactorMin, e.transScaleFactorRange);
        scaleX += (tx - scaleX) * ratio;
        scaleY += (ty - scaleY) * ratio;
        factor += (tf - factor) * ratio;
    }
    p.scaleX = scaleX * factor;
    p.scaleY = scaleY * factor;

    p.x = ox + x + originX;
    p.y = oy + y + originY;

    if (e.usePointGravity) {
        const float gx = e.gravityPointX - (originX + ox), gy = e.gravityPointY - (originY + oy);
        const float squared = gx * gx + gy * gy;
        const float n = std::sqrt(squared);
        float ux = 0, uy = 0;
        if (!(std::fabs(squared) < 0.0001f) && n != 0) ux = gx / n, uy = gy / n;
        const float power = e.gravityPower;
        if (power > 0) {
            // o is nine tenths of the frames needed to reach the point: distance 100 and power 5
            // give 18. From then on the age used here is held at 16.2, which moves the particle 81
            // of the 100.
            const float o = n / power * 0.9f;
            if (tl >= static_cast<float>(truncate(o))) tl = o * 0.9f;
            p.x += ux * power * tl;
            p.y += uy * power * tl;
            const float q = o == 0 ? 0 : std::min(o, tl) / o;
            // Closes part of the remaining gap as well: held at q 0.9, k is 0.891, and the end of
            // life adds 0.1, so r stays just below 1.
            const float k = -q * 0.9f * (q - 2);
            const float r = ratio * 0.1f + k;
            p.x += (e.gravityPointX - p.x) * r;
            p.y += (e.gravityPointY - p.y) * r;
        } else {
            p.x += ux * power * tl;
            p.y += uy * power * tl;
        }
    }

    p.direction = 0;
    // The heading comes from the particle's own place one frame later, found with the same random
    // sequence. lookAhead stops that inner call from looking ahead in turn.
    if (e.useTurnDirec && !lookAhead) {
        SsEffectParticle next = p;
        evaluate(t + 1, next, true);
        const float dx = next.x - p.x, dy = next.y - p.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        float a = 0;
        if (length != 0) {
            // acos covers half a turn, so a negative dy mirrors the angle into the other half; the
            // clamp keeps rounding from pushing the argument past 1, where acos gives NaN.
            a = std::acos(std::clamp(dx / length, -1.0f, 1.0f));
            if (dy < 0) a = 2 * kPi - a;
        }
        p.direction = a + 1.5707963f + e.directionAdd * 0.017453292f;
    }
    return true;
}

// ---- instance

SsEffectRenderV2::SsEffectRenderV2() = default;
SsEffectRenderV2::~SsEffectRenderV2() = default;

void SsEffectRenderV2::setModel(const SsEffectModel* model) {
    // Later calls read the model again through this pointer, so it has to live as long as this
    // object uses it.
    _model = model;
    rebuild();
}

int SsEffectRenderV2::getFps() const { return _model && _model->fps != 0 ? _model->fps : 30; }

void SsEffectRenderV2::rebuild() {
    _currentFrame = 0;
    stop();
    _emitters.clear();
    _drawList.clear();
    _length = 0;
    _endless = false;
    _tooManyEmitters = false;
    if (!_model) return;
    _layoutScaleX = static_cast<float>(_model->layoutScaleX) / 100.0f;
    _layoutScaleY = static_cast<float>(_model->layoutScaleY) / 100.0f;

    const auto& nodes = _model->nodes;
    std::vector<int> perParent(nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const SsEffectNode& node = *nodes[i];
        if (node.kind != SsEffectNode::kKindEmitter) {
            // The null keeps emitter and node numbers equal, which the parent lookup below relies
            // on.
            _emitters.push_back(nullptr);
            continue;
        }
        // An emitter hangs below a particle node, whose parent is the emitter that carries it.
        int parentIndex = 0;
        // Takes the grandparent: an emitter at node 3 below node 2, which hangs below node 1,
        // belongs to emitter 1. 0 stands for no carrying emitter, and a negative link is raised to
        // it.
        if (node.parentIndex > 0 && static_cast<size_t>(node.parentIndex) < nodes.size())
            parentIndex = std::max(0, nodes[static_cast<size_t>(node.parentIndex)]->parentIndex);
        const SsEffectEmitter* parent =
            parentIndex > 0 && static_cast<size_t>(parentIndex) < _emitters.size() ? _emitters[static_cast<size_t>(parentIndex)].get()
                                                                              : nullptr;
        // Counted before comparing, so the tenth emitter passes and the eleventh is left out;
        // those without a carrier share the count at 0.
        if (static_cast<size_t>(parentIndex) < perParent.size() && ++perParent[static_cast<size_t>(parentIndex)] > kMaxEmittersPerParent) {
            _tooManyEmitters = true;
            _emitters.push_back(nullptr);
            continue;
        }
        // One level of carrying is allowed: forEachParticle handles a parent and its child, not a
        // grandchild.
        if (parent && parent->parentIndex > 0) {
            _tooManyEmitters = true;
            _emitters.push_back(nullptr);
            continue;
        }
        auto emitter = std::make_unique<SsEffectEmitter>();
        emitter->parentIndex = parentIndex;
        if (!emitter->setup(node, *_model, static_cast<int>(_seed))) {
            _emitters.push_back(nullptr);
            continue;
        }
        if (emitter->particle.infinite) _endless = true;
        _emitters.push_back(std::move(emitter));
    }

    for (size_t i = 0; i < _emitters.size(); ++i) {
        SsEffectEmitter* e = _emitters[i].get();
        if (!e) continue;
        e->index = static_cast<int>(i);
        e->precalculate();
        e->parent = e->parentIndex > 0 ? _emitters[static_cast<size_t>(e->parentIndex)].get() : nullptr;
        // The last frame a particle can reach: lifetime 30, minimum life 10 and range 5 give 45. A
        // child counts from its carrier's birth, so a carrier's span of 60 makes it 105.
        auto span = [](const SsEffectEmitter& x) {
            return static_cast<int64_t>(x.particle.lifespanMin) + x.particle.lifespanRange + x.particle.lifetime;
        };
        int64_t end = span(*e);
        if (e->parent) end += span(*e->parent);
        e->endFrame = static_cast<int>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
        _drawList.push_back(e);
        _length = std::max(_length, e->endFrame);
    }
    // Lower priority is drawn first and so lies underneath; equal priorities keep node order.
    std::stable_sort(_drawList.begin(), _drawList.end(), [](const SsEffectEmitter* a, const SsEffectEmitter* b) {
        return a->particle.priority != b->particle.priority ? a->particle.priority < b->particle.priority
                                                            : a->index < b->index;
    });
}

void SsEffectRenderV2::update() {
    if (!_playing) return;
    _drawFrame = _currentFrame;
    // Past the length, the frame wraps and each round gets its own seed offset: length 60 and
    // frame 130.5 give frame 10 and offset 2. A fixed seed keeps offset 0, so its rounds look
    // alike.
    if (!_endless && _looping && _currentFrame > static_cast<float>(_length) && _length > 0) {
        const int whole = truncate(_currentFrame);
        _drawFrame = static_cast<float>(whole % _length);
        seedOffset = _model && _model->fixedSeedInUse ? 0 : whole / _length;
    }
}

void SsEffectRenderV2::forEachParticle(
    const std::function<void(const SsEffectEmitter&, const SsEffectParticle&)>& fn) {
    const float t = _drawFrame;
    const int frame = truncate(t);
    for (auto& e : _emitters) {
        if (e) e->seedOffset = seedOffset;
    }
    int64_t visits = 0;
    // Limits the work of one draw, since a child's slots are visited anew for each carrying slot:
    // 100 carriers with 100 slots each cost 10000. Past the limit the rest of the effect goes
    // undrawn.
    auto spend = [&visits](const SsEffectEmitter& e) {
        visits += static_cast<int64_t>(e.slots.size());
        return visits <= kMaxSlotVisitsPerDraw;
    };
    for (SsEffectEmitter* e : _drawList) {
        if (!e->parent) {
            if (!spend(*e)) return;
            e->updateSlots(frame, 0);
            for (size_t j = 0; j < e->slots.size(); ++j) {
                const SsEffectEmitter::Slot& slot = e->slots[j];
                if (!slot.emitting || !slot.alive) continue;
                SsEffectParticle p;
                // Adding the cycle moves a slot's next particle on to another entry of the seed
                // table.
                p.index = static_cast<int>(static_cast<uint32_t>(slot.cycle) + static_cast<uint32_t>(j));
                p.start = slot.start;
                p.end = slot.end;
                if (e->evaluate(t, p, false)) fn(*e, p);
            }
            continue;
        }
        SsEffectEmitter& parent = *e->parent;
        if (!spend(parent)) return;
        parent.updateSlots(frame, 0);
        for (size_t pj = 0; pj < parent.slots.size(); ++pj) {
            const SsEffectEmitter::Slot parentSlot = parent.slots[pj];
            if (!parentSlot.emitting) continue;
            SsEffectParticle parentParticle;
            parentParticle.index = static_cast<int>(pj);
            parentParticle.start = parentSlot.start;
            parentParticle.end = parentSlot.end;
            // A child's clock starts at its carrier's birth: frame 50 with a carrier born at 42 is
            // local frame 8.
            const float local = t - static_cast<float>(parentSlot.start);
            if (!spend(*e)) return;
            e->updateSlots(truncate(local), static_cast<int>(pj));
            for (size_t j = 0; j < e->slots.size(); ++j) {
                const SsEffectEmitter::Slot& slot = e->slots[j];
                if (!slot.emitting || !slot.alive) continue;
                SsEffectParticle p;
                p.index = static_cast<int>(static_cast<uint32_t>(slot.cycle) + static_cast<uint32_t>(j));
                p.cycleKey = static_cast<int>(pj);
                p.start = slot.start;
                p.end = slot.end;
                // Finds where the carrier was when the child was born: child start 5 and carrier
                // start 42 evaluate it at frame 47. That time does not depend on t, so the child
                // does not follow the carrier afterwards.
                SsEffectParticle carrier = parentParticle;
                if (parent.evaluate(static_cast<float>(static_cast<int64_t>(p.start) + parentSlot.start), carrier, false)) {
                    e->originX = carrier.x;
                    e->originY = carrier.y;
                }
                if (e->evaluate(local, p, false)) fn(*e, p);
            }
        }
    }
}

void SsEffectRenderV2::draw() {
    _drawnCount = 0;
    if (_currentFrame < 0) return;
    forEachParticle([this](const SsEffectEmitter& e, const SsEffectParticle& p) { drawParticle(e, p); });
}

void SsEffectRenderV2::drawParticle(const SsEffectEmitter& emitter, const SsEffectParticle& p) {
    if (emitter.cell.cellIndex < 0 || !_part) return;
    const CustomSprite& part = *_part;
    const PartFrameState& ps = part.state;
    // The part's opacity scales the particle's: 128 and 128 give 64, and a result of 0 ends here
    // without a quad.
    const float opacity = static_cast<float>(ps.opacity) / 255.0f;
    const uint8_t alpha = toByte(static_cast<float>(p.a) * opacity);
    if (alpha == 0) return;

    // A copy, so the part's own state stays as it is and fields not set below are taken over from
    // it.
    PartFrameState s = ps;
    const SsCellValue& cell = emitter.cell;
    s.cellIndex = cell.cellIndex;
    s.textureSlot = cell.textureSlot;
    s.textureWidth = cell.textureWidth;
    s.textureHeight = cell.textureHeight;
    s.rectX = cell.rectX, s.rectY = cell.rectY, s.rectWidth = cell.rectWidth, s.rectHeight = cell.rectHeight;
    const float w = cell.rectWidth / 2, h = cell.rectHeight / 2;
    s.quad.tl.vertices = cocos2d::Vec3(-w, h, 0);
    s.quad.tr.vertices = cocos2d::Vec3(w, h, 0);
    s.quad.bl.vertices = cocos2d::Vec3(-w, -h, 0);
    s.quad.br.vertices = cocos2d::Vec3(w, -h, 0);
    s.quad.tl.texCoords = cocos2d::Tex2F(cell.u1, cell.v1);
    s.quad.tr.texCoords = cocos2d::Tex2F(cell.u2, cell.v1);
    s.quad.bl.texCoords = cocos2d::Tex2F(cell.u1, cell.v2);
    s.quad.br.texCoords = cocos2d::Tex2F(cell.u2, cell.v2);
    const cocos2d::Color4B color(p.r, p.g, p.b, alpha);
    s.quad.tl.colors = s.quad.tr.colors = s.quad.bl.colors = s.quad.br.colors = color;
    s.opacity = alpha;
    s.alphaBlendType = emitter.blendType != 0 ? 2 : 0;
    s.colorBlendType = 1;
    s.scaleX = ps.scaleX * p.scaleX;
    s.scaleY = ps.scaleY * p.scaleY;
    s.rotationZ = p.direction * 57.29578f + p.rotation + ps.rotationZ;
    // A mirror along one axis reverses the sense of rotation; two negative scales cancel out.
    if (s.scaleX * s.scaleY < 0) s.rotationZ = -s.rotationZ;

    // Size and turn come first, then the move, then the part's own matrix. The layout scale
    // stretches the positions, not the particles themselves.
    Matrix m = Matrix::scale(p.scaleX, p.scaleY, 1) * Matrix::rotationZ(p.rotation * 0.0174532924f + p.direction) *
               Matrix::translation(_layoutScaleX * p.x, _layoutScaleY * p.y, 0) * part.drawMatrix;
    // The pivot counts from the centre in shares of the cell, so 0 shifts nothing. Scale 1, a cell
    // of 40 by 20 and pivots of 0.5 give -20 and 10, which are turned by the rotation before they
    // are added.
    const float px = -s.scaleX * cell.rectWidth * cell.pivotX;
    const float py = s.scaleY * cell.rectHeight * cell.pivotY;
    const float a = s.rotationZ * 0.0174532924f;
    m.m[12] += px * std::cos(a) - py * std::sin(a);
    m.m[13] += px * std::sin(a) + py * std::cos(a);
    s.matrix = m;
    drawPartQuad(*_part, &s);
    ++_drawnCount;
}

} // namespace ss
