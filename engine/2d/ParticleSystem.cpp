/*
 * Keeps particles in one vector whose first _particleCount entries are the live ones, and drives
 * them from update. Each step turns elapsed time into births, then ages, moves or drops the live
 * particles, and last calls updateParticleQuads so a subclass can rebuild its drawing data. Birth
 * fixes a particle's rates of change from its lifetime, and stepParticle only applies them, so
 * later changes to the start and end settings reach new particles only. An init call must come
 * first, since the capacity is zero until then.
 */
#include "2d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "2d/Sprite.h"
#include "renderer/Texture2D.h"

NS_CC_BEGIN

namespace {

constexpr float kDegreesToRadians = 0.01745329252f;

Color4F clampColor(const Color4F& c) {
    return Color4F(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                   std::clamp(c.a, 0.0f, 1.0f));
}

Color4F lerpColor(const Color4F& a, const Color4F& b, float t) {
    return Color4F(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

} // namespace

ParticleSystem::ParticleSystem(unsigned int seed) : _random(seed) {}

ParticleSystem::~ParticleSystem() {
    CC_SAFE_RELEASE(_texture);
}

bool ParticleSystem::init() {
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    if (numberOfParticles < 0 || !Node::init()) return false;
    _totalParticles = numberOfParticles;
    _particles.assign(static_cast<size_t>(numberOfParticles), LiveParticle());
    _particleCount = 0;
    _isActive = true;
    _emissionPaused = false;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    _duration = DURATION_INFINITY;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _isAutoRemoveOnFinish = false;
    // A texture already held survives a repeated init, but the blend function is chosen anew from
    // its alpha, even if it was additive.
    if (!_texture) setTexture(nullptr);
    updateBlendFunc();
    return true;
}

void ParticleSystem::setTotalParticles(int totalParticles) {
    totalParticles = std::max(0, totalParticles);
    _totalParticles = totalParticles;
    // Storage only grows, so lowering the total keeps the vector's size. Growing may move the
    // particles, which invalidates references taken from getLiveParticle.
    if (_particles.size() < static_cast<size_t>(totalParticles)) _particles.resize(static_cast<size_t>(totalParticles));
    _particleCount = std::min(_particleCount, totalParticles);
}

// ------------------------------------------------------------------------------------------------ life cycle

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// A pause stays in force across a reset. The quads are rebuilt at once so the dropped particles
// need not wait for the next update.
void ParticleSystem::resetSystem() {
    _isActive = true;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    _particleCount = 0;
    updateParticleQuads();
}

void ParticleSystem::stopSystem() {
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

void ParticleSystem::pauseEmissions() {
    _emissionPaused = true;
}

void ParticleSystem::resumeEmissions() {
    _emissionPaused = false;
}

// The generator gives whole numbers from 0 to 4294967295, so 0 becomes -1 and the largest becomes
// 1.
float ParticleSystem::random11() {
    // One draw of the generator per value, mapped onto [-1, 1] the same way on every platform.
    return static_cast<float>(static_cast<double>(_random()) * (2.0 / 4294967295.0) - 1.0);
}

void ParticleSystem::update(float dt) {
    if (_isActive && !_emissionPaused && _emissionRate > 0.0f) {
        // The counter stands still while the system is full, so no backlog of births builds up.
        if (_particleCount < _totalParticles) _emitCounter = std::max(0.0f, _emitCounter + dt);
        // Counted in double with a hair of tolerance: a counter that should hold a whole number of
        // particles may land just below it in float.
        const double due = static_cast<double>(_emitCounter) * static_cast<double>(_emissionRate);
        const int room = _totalParticles - _particleCount;
        // The minimum is taken in double, before the cast, so a huge due value cannot overflow the
        // int.
        const int count = static_cast<int>(std::min<double>(room, std::floor(due + 1e-6 * std::max(1.0, due))));
        if (count > 0) {
            addParticles(count);
            // Only the time used by the births is taken off. At rate 10 a counter of 0.25 gives 2
            // births and keeps 0.05. The clamp covers a birth granted by the tolerance.
            _emitCounter = std::max(0.0f, _emitCounter - static_cast<float>(count / static_cast<double>(_emissionRate)));
        }
        _elapsed = std::max(0.0f, _elapsed + dt);
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    // Newborn particles are aged in this same pass. After a death i stays put, because the
    // particle moved into the slot has not been stepped yet.
    for (int i = 0; i < _particleCount;) {
        LiveParticle& p = _particles[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive > 0.0f) {
            stepParticle(p, dt);
            ++i;
        } else {
            // The last live particle takes the place of the one that died.
            if (i != _particleCount - 1) p = _particles[static_cast<size_t>(_particleCount - 1)];
            --_particleCount;
        }
    }
    updateParticleQuads();

    // This comes last because removal from the parent may destroy the system, so no member may be
    // touched afterwards.
    if (_particleCount == 0 && _isAutoRemoveOnFinish && !_isActive) {
        unscheduleUpdate();
        if (_parent) _parent->removeChild(this, true);
    }
}

void ParticleSystem::addParticles(int count) {
    for (int n = 0; n < count && _particleCount < _totalParticles; ++n) {
        LiveParticle& p = _particles[static_cast<size_t>(_particleCount)];
        initParticle(p);
        ++_particleCount;
    }
}

void ParticleSystem::initParticle(LiveParticle& p) {
    // The slot may hold a dead particle's values. Clearing it also leaves the rates at 0 wherever
    // a branch below skips them.
    p = LiveParticle();
    p.timeToLive = std::max(0.0f, _life + _lifeVar * random11());
    p.lifeTime = p.timeToLive;
    p.pos = Vec2(_sourcePosition.x + _posVar.x * random11(), _sourcePosition.y + _posVar.y * random11());
    p.prevPos = p.pos;
    if (_positionType == PositionType::FREE) {
        p.startPos = convertToWorldSpace(Vec2::ZERO);
    } else if (_positionType == PositionType::RELATIVE) {
        p.startPos = _position;
    }

    auto pick = [this](const Color4F& base, const Color4F& var) {
        // Separate declarations fix the draw order as red, green, blue, alpha; within an argument
        // list the order would be unspecified.
        const float r = random11(), g = random11(), b = random11(), a = random11();
        return clampColor(Color4F(base.r + var.r * r, base.g + var.g * g, base.b + var.b * b, base.a + var.a * a));
    };
    p.startColor = pick(_startColor, _startColorVar);
    p.midColor = pick(_middleColor, _middleColorVar);
    p.endColor = pick(_endColor, _endColorVar);
    p.color = p.startColor;

    const float startSize = std::max(0.0f, _startSize + _startSizeVar * random11());
    p.size = startSize;
    // The zero-life check avoids a division by zero. Sizes 10 to 30 over 2 seconds give a rate of
    // 10 per second.
    if (_endSize != START_SIZE_EQUAL_TO_END_SIZE && p.timeToLive > 0.0f) {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * random11());
        p.deltaSize = (endSize - startSize) / p.timeToLive;
    }
    const float startSpin = _startSpin + _startSpinVar * random11();
    const float endSpin = _endSpin + _endSpinVar * random11();
    p.rotation = startSpin;
    if (p.timeToLive > 0.0f) p.deltaRotation = (endSpin - startSpin) / p.timeToLive;

    p.touchCount = _disappearCount;
    const float a = (_angle + _angleVar * random11()) * kDegreesToRadians;
    if (_emitterMode == Mode::GRAVITY) {
        p.gravityMode = true;
        const float speed = _speed + _speedVar * random11();
        p.velocity = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * random11();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
    } else {
        p.gravityMode = false;
        const float startRadius = _startRadius + _startRadiusVar * random11();
        const float endRadius = _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                                    ? startRadius
                                    : _endRadius + _endRadiusVar * random11();
        p.radius = startRadius;
        if (p.timeToLive > 0.0f) p.deltaRadius = (endRadius - startRadius) / p.timeToLive;
        p.angle = a;
        p.degreesPerSecond = _rotatePerSecond + _rotatePerSecondVar * random11();
    }
}

void ParticleSystem::stepParticle(LiveParticle& p, float dt) {
    p.prevPos = p.pos;
    if (p.gravityMode) {
        Vec2 radial;
        // At the exact origin there is no outward direction, so radial and tangential acceleration
        // are both zero there.
        if (p.pos.x != 0.0f || p.pos.y != 0.0f) radial = p.pos.getNormalized();
        // The outward direction turned 90 degrees counter-clockwise: (1, 0) with acceleration 5
        // gives (0, 5).
        const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        p.velocity += (radial * p.radialAccel + tangential + _gravity) * dt;
        p.pos += p.velocity * dt;
    } else {
        p.angle += p.degreesPerSecond * kDegreesToRadians * dt;
        p.radius += p.deltaRadius * dt;
        // Position is recomputed from angle and radius, so the birth position is replaced on the
        // first step. Angle 0 lies at (-radius, 0).
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color = colorAt(p);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

Color4F ParticleSystem::colorAt(const LiveParticle& p) const {
    if (p.lifeTime <= 0.0f) return p.endColor;
    const float f = std::clamp(1.0f - p.timeToLive / p.lifeTime, 0.0f, 1.0f);
    const float m = std::clamp(_middlePercent, 0.0f, 100.0f) / 100.0f;
    // With the middle at 50 percent, a particle a quarter through its life is halfway from start
    // to middle colour. A middle of 0 never enters this branch, and 100 returns below before
    // dividing by zero.
    if (f < m) return lerpColor(p.startColor, p.midColor, f / m);
    if (m >= 1.0f) return p.midColor;
    return lerpColor(p.midColor, p.endColor, (f - m) / (1.0f - m));
}

Vec2 ParticleSystem::drawPosition(const LiveParticle& p) const {
    switch (_positionType) {
    // Subtracts the emitter's movement since birth. If its origin went from x 100 to 130, a
    // particle at 5 is drawn at -25, still at world 105 without rotation or scale.
    case PositionType::FREE: return p.pos - (convertToWorldSpace(Vec2::ZERO) - p.startPos);
    case PositionType::RELATIVE: return p.pos - (_position - p.startPos);
    default: return p.pos;
    }
}

// ------------------------------------------------------------------------------------------------ texture

void ParticleSystem::setTexture(Texture2D* texture) {
    if (!texture) texture = Sprite::getWhiteTexture();
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    // Any blend function other than additive is replaced by the one matching the new texture's
    // alpha.
    if (isBlendAdditive()) {
        setBlendFunc(_blendFunc);
    } else {
        updateBlendFunc();
    }
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    // Recomputed on every call, so a value given to setOpacityModifyRGB lasts only until the next
    // blend change.
    _opacityModifyRGB = _texture && _texture->hasPremultipliedAlpha() && _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED;
}

bool ParticleSystem::isBlendAdditive() const {
    return _blendFunc.src == CC_GL_SRC_ALPHA && _blendFunc.dst == CC_GL_ONE;
}

void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        setBlendFunc(BlendFunc::ADDITIVE);
    } else {
        updateBlendFunc();
    }
}

void ParticleSystem::updateBlendFunc() {
    const bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
    setBlendFunc(premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

NS_CC_END
