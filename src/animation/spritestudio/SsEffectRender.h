// An effect instance: the particles of one effect part. Nothing is simulated: the state of every particle
// at any frame follows from the frame number, the particle's index and seeds, so an instance can jump to
// any frame and a replay shows the same picture.
//
// Frames are the effect's own (its frames per second); random draws use a 32-bit xorshift generator.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "animation/spritestudio/SsEffectModel.h"

namespace ss {

class CustomSprite;
class SsPartState;

// One particle as evaluated for a frame. Position in the effect's space, rotation in degrees, direction
// in radians.
struct SsEffectParticle {
    int index = 0, cycleKey = 0, start = 0, end = 0;
    float x = 0, y = 0;
    float rotation = 0;
    float direction = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float scaleX = 1, scaleY = 1;
};

class SsEffectEmitter {
public:
    struct Pattern {
        int index = 0;
        int life = 0;
        int cycle = 0;
    };
    struct Slot {
        int cycle = 0;
        bool alive = false;
        bool emitting = false;
        int start = 0;
        int end = 0;
    };

    // Applies the node's elements; false when the emitter can't run (no particles, or a cycle of 0).
    bool setup(const SsEffectNode& node, const SsEffectModel& model, int instanceSeed);
    void precalculate();
    // The slots for frame t (slide picks the pattern row of a child emitter).
    void updateSlots(int t, int slide);
    // Evaluates particle p at frame t; false when it has no life.
    bool evaluate(float t, SsEffectParticle& p, bool lookAhead) const;

    int blendType = 0;
    SsCellValue cell;
    EmitterParameters particle;
    int emitterSeed = 7573;
    int seedOffset = 0;
    float originX = 0, originY = 0;
    int cycle = 0;
    std::vector<int> birthOffsets;
    std::vector<Pattern> patterns;
    std::vector<Slot> slots;
    std::vector<uint32_t> seedTable;
    SsEffectEmitter* parent = nullptr;
    int parentIndex = -1;
    int index = 0;
    int endFrame = 0;
};

class SsEffectRenderV2 {
public:
    // Emitters with more particles than this are left out.
    static constexpr int kMaxParticles = 4096;
    // The most slots one draw visits (a child emitter visits its slots once per carrier): what lies
    // beyond is not drawn, so that no effect can stall a frame.
    static constexpr int64_t kMaxSlotVisitsPerDraw = 1 << 18;

    SsEffectRenderV2();
    virtual ~SsEffectRenderV2();

    virtual void play() { _playing = true, _paused = false; }
    virtual void stop() { _playing = false; }
    virtual void pause() { _playing = false, _paused = true; }
    virtual void setLooping(bool looping) { _looping = looping; }
    virtual bool isPlaying() const { return _playing; }
    virtual bool isPaused() const { return _paused; }
    virtual bool isLooping() const { return _looping; }
    virtual void setModel(const SsEffectModel* model);
    virtual void setSeed(uint32_t seed) { _seed = seed * 7573u; }
    uint32_t getSeed() const { return _seed; }
    virtual void setFrame(float frame) { _currentFrame = frame; }
    virtual float getFrame() const { return _currentFrame; }
    virtual void update();
    virtual void draw();
    virtual void rebuild();
    virtual int getLength() const { return _length; }
    virtual void setPartContext(SsPartState* context) { _partContext = context; }
    virtual int getFps() const;
    virtual bool hasEndlessEmitter() const { return _endless; }
    virtual bool hasTooManyEmitters() const { return _tooManyEmitters; }

    // The part that places and tints the particles (set by the player every frame; may be null).
    void setPart(CustomSprite* part) { _part = part; }
    float getDrawFrame() const { return _drawFrame; }
    int getDrawnCount() const { return _drawnCount; }
    const std::vector<std::unique_ptr<SsEffectEmitter>>& getEmitters() const { return _emitters; }
    // Calls fn for every live particle at the draw frame, in draw order; draw() draws them this way.
    void forEachParticle(const std::function<void(const SsEffectEmitter&, const SsEffectParticle&)>& fn);

    // Added to every particle's seed: the player's count of wraps, or the instance's own loops.
    int seedOffset = 0;

private:
    void drawParticle(const SsEffectEmitter& emitter, const SsEffectParticle& p);

    const SsEffectModel* _model = nullptr;
    std::vector<std::unique_ptr<SsEffectEmitter>> _emitters; // one per node; null for other nodes
    std::vector<SsEffectEmitter*> _drawList;
    uint32_t _seed = 0;
    float _layoutScaleX = 1, _layoutScaleY = 1;
    float _currentFrame = 0;
    float _drawFrame = 0;
    int _length = 0;
    bool _endless = false;
    bool _playing = false, _paused = false, _looping = false;
    bool _tooManyEmitters = false;
    CustomSprite* _part = nullptr;
    SsPartState* _partContext = nullptr;
    int _drawnCount = 0;
};

} // namespace ss
