/*
 * Turns a particle settings record into a running cocos2d-x emitter and lets its particles bounce
 * off, halt at or vanish at walls, slopes and tiles. initWithAnimeParticleData fills the emitter
 * and leaves emission paused; play and reset start a run, with an optional burst or warm-up. With
 * collision on, each update runs the base step first, then checkCollision moves the particles that
 * touched something, and the quads are built last from the corrected places. The wall cache and
 * work lists are shared between emitters, so emitters must be stepped one after another on one
 * thread.
 */
#include "effects/Particle.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "app/GameManager.h"
#include "base/Base64.h"
#include "data/project/ProjectData.h"
#include "geometry/Helpers.h"
#include "geometry/Vertex4.h"
#include "object/Object.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/LayerCollisionQueries.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/Slope.h"
#include "scene/Tile.h"
#include "sound/AudioManager.h"

using cocos2d::Vec2;

namespace rimo {

namespace {

// The built-in particle image: a soft white disc of 16 x 16 pixels.
const unsigned char kBuiltInImage[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0xf3, 0xff, 0x61, 0x00, 0x00, 0x00,
    0xbe, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xad, 0x93, 0xad, 0x11, 0x84, 0x30, 0x18, 0x44, 0x93, 0x01, 0xc3,
    0x0c, 0x0e, 0x11, 0x73, 0x9a, 0x06, 0xe2, 0x28, 0x01, 0x8b, 0x8d, 0xc6, 0x53, 0x06, 0x0d, 0x50, 0x08, 0x25,
    0xd0, 0x02, 0x35, 0x50, 0xc4, 0x29, 0x6e, 0x33, 0xf3, 0x62, 0x6e, 0xe0, 0xc4, 0x05, 0xf1, 0xcc, 0xb2, 0xbb,
    0xe1, 0xcb, 0x8f, 0x39, 0xcf, 0xd3, 0xdc, 0x60, 0x45, 0x01, 0xf6, 0xce, 0x77, 0x25, 0x96, 0xa2, 0x16, 0x8d,
    0x70, 0xd0, 0xa0, 0x95, 0xbf, 0x0a, 0xe2, 0x2a, 0x15, 0x81, 0x56, 0x78, 0xd1, 0x81, 0x47, 0x73, 0x78, 0xec,
    0x55, 0x41, 0xfc, 0xf0, 0xc2, 0xdc, 0x8b, 0x20, 0x46, 0x08, 0x68, 0x1e, 0x4f, 0xf5, 0x5d, 0x50, 0xd2, 0x1e,
    0x0d, 0x83, 0x98, 0xc4, 0x2c, 0x16, 0x98, 0xd1, 0x06, 0x3c, 0x2e, 0x8d, 0x93, 0x0a, 0x6a, 0x7e, 0xb1, 0xc7,
    0x18, 0x43, 0xab, 0xd8, 0x60, 0x45, 0x9b, 0xf0, 0xb4, 0x64, 0x4c, 0x9a, 0xbd, 0xa1, 0x39, 0xb0, 0x5a, 0x0c,
    0xec, 0xe2, 0x80, 0x1d, 0x6d, 0xc6, 0xe3, 0xc9, 0x58, 0xc3, 0x31, 0x39, 0x36, 0x6b, 0x64, 0xa5, 0x8d, 0xe0,
    0x1b, 0x0e, 0xb4, 0x05, 0x4f, 0x47, 0xa6, 0x78, 0xa4, 0x20, 0x7b, 0x84, 0xec, 0x4d, 0x7c, 0xe4, 0x18, 0xb3,
    0x2f, 0xd2, 0x23, 0x57, 0x39, 0xfb, 0x31, 0xfd, 0xf5, 0x9c, 0x3f, 0x73, 0x3b, 0x39, 0x3e, 0xfc, 0x97, 0x15,
    0xc8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82
};

// The cache key of the built-in image. getTextureKey returns it for an id without an image record,
// and getTexture takes it as the sign to load the built-in bytes instead of a file.
const char* const kBoundingBoxKey = "boundingbox";

// The edges of a box given by its four corners in layer space, clockwise from the top: the NodeCorners
// order is top-right, top-left, bottom-right, bottom-left, centre.
// The edges point into the corners of their own box: copies make their own.
struct BoxEdges {
    NodeCorners corners{};
    std::vector<NodeEdge> edges;
    int sideMask = 0;

    BoxEdges() = default;
    BoxEdges(const NodeCorners& c, int mask) { reset(c, mask); }
    BoxEdges(const BoxEdges& other) { reset(other.corners, other.sideMask); }
    BoxEdges& operator=(const BoxEdges& other) {
        if (this != &other) reset(other.corners, other.sideMask);
        return *this;
    }
    // A new box in the same storage.
    void reset(const NodeCorners& c, int mask) {
        // The corners are stored before the edges are built, because the edges must point into
        // this member and not into the argument, which may be gone after the call.
        corners = c;
        sideMask = mask;
        getNodeEdges(corners, edges);
    }
};

// Reorders the corners to what getNodeEdges expects. A quad (0,1), (1,1), (1,0), (0,0) becomes
// (1,1), (0,1), (1,0), (0,0), with the middle of its diagonal, (0.5,0.5), as centre.
NodeCorners cornersOfQuad(const Vertex4& q) {
    // Tile quads run top-left, top-right, bottom-right, bottom-left.
    return NodeCorners{q[1], q[0], q[2], q[3], (q[0] + q[2]) * 0.5f};
}

// cos and sin of a whole quarter turn miss 0 by some 1e-16 (cos 90 degrees is 6.1e-17): straight-down
// gravity would push a particle into a wall on its right every frame and hold it there. Such a part is 0.
double exactTurn(double v) {
    // The limit is far below any direction a user would set: the cosine of 89.9 degrees is about
    // 0.0017 and stays as it is.
    return std::fabs(v) < 1.0e-12 ? 0.0 : v;
}

// The fade scales the colour channels together with the opacity. A red of 200 at alpha 0.5 gives
// 100 / 255, about 0.39.
cocos2d::Color4F colorOf(int r, int g, int b, int a, float alpha) {
    return cocos2d::Color4F(static_cast<float>(r * alpha / 255.0), static_cast<float>(g * alpha / 255.0),
                            static_cast<float>(b * alpha / 255.0), static_cast<float>(a * alpha / 255.0));
}

} // namespace

// Values that hold until a settings record replaces them. The duration of 300 is one second, and
// the two "no id" constants keep reset() from playing a sound or voice.
Particle::Particle(int seed) : cocos2d::ParticleSystemQuad(static_cast<unsigned int>(seed)) {
    _id.set(-1);
    _textureId.set(kNoTextureId);
    _duration300.set(300);
    _gravity.set(9.8f);
    _playSeId.set(kNoSeId);
    _playVoiceId.set(kNoVoiceId);
}

Particle::~Particle() = default;

// An emitter without a settings record: setAlpha then only stores its number and leaves the
// colours alone.
Particle* Particle::create(int seed) {
    return data::finishCreate(new (std::nothrow) Particle(seed),
                              [](Particle* p) { return p->initWithTotalParticles(128); });
}

Particle* Particle::create(int seed, data::AnimeParticleData* settings, cocos2d::__Dictionary* list) {
    return data::finishCreate(new (std::nothrow) Particle(seed),
                              [&](Particle* p) { return p->initWithAnimeParticleData(settings, list); });
}

bool Particle::init() {
    return initWithTotalParticles(250);
}

bool Particle::initWithAnimeParticleData(data::AnimeParticleData* settings, cocos2d::__Dictionary* /*list*/) {
    if (!settings) return false;
    // The volume is bounded: a record asking for more particles than an emitter keeps gets the most.
    const double volume = settings->getEmitVolume();
    // Stays 0 for a negative volume and for a volume that is not a number, since both comparisons
    // below fail. The upper bound is tested before the cast because a double too large for an int
    // has no defined conversion. A volume of 12.7 gives 12.
    int total = 0;
    if (volume >= static_cast<double>(kMaxTotalParticles)) {
        total = kMaxTotalParticles;
        GameManager::actionLog(true, "Particle emitter %u: %g particles asked for, %d made.", settings->getId(),
                               volume, kMaxTotalParticles);
    } else if (volume > 0.0) {
        total = static_cast<int>(volume);
    }
    // The base init allocates the particle storage and puts its own defaults in place, so the
    // setters have to come after it.
    if (!initWithTotalParticles(total)) return false;

    setAnimeParticleData(settings);
    setIsPlaySe(settings->getPlaySe());
    setPlaySeId(settings->getPlaySeId());
    setIsPlayVoice(settings->getPlayVoice());
    setPlayVoiceId(settings->getPlayVoiceId());
    setLoop(settings->getLoop());

    setPositionType(PositionType::RELATIVE);
    // Record times are in 1/300 s and cocos2d-x counts seconds: 600 becomes 2 s. A looping emitter
    // has no end, whatever duration its record gives.
    setDuration(getLoop() ? static_cast<float>(DURATION_INFINITY)
                          : static_cast<float>(settings->getDuration300() / 300.0));
    const float life = static_cast<float>(settings->getLifetime300() / 300.0);
    setLife(life);
    setLifeVar(static_cast<float>(settings->getLifetimeDispersion() / 300.0));
    setTotalParticles(total);
    // At this rate the emitter fills up in just one lifetime: 100 particles living 2 s are emitted
    // at 50 per second. A lifetime of 0 is divided as 1 to avoid an infinite rate.
    setEmissionRate(static_cast<float>(getTotalParticles()) / (life == 0.0f ? 1.0f : life));
    setInstantEmit(settings->getInstantEmit());
    setPreviousEmit(settings->getPreviousEmit());
    const bool radius = settings->getEmitterMode() == 1;
    // The mode is set before the setters of either branch below, because cocos2d-x asserts in them
    // that the emitter is in the matching mode.
    setEmitterMode(radius ? Mode::RADIUS : Mode::GRAVITY);
    // The record counts directions clockwise from up, cocos2d-x counter-clockwise from the right:
    // direction 0 becomes 90 degrees (up), direction 90 becomes 0 (right). In radius mode a
    // particle lies opposite its angle, so direction 0 becomes -90 degrees, which again puts it
    // above the centre.
    setAngle(static_cast<float>(radius ? -90.0 - settings->getDirection() : 90.0 - settings->getDirection()));
    setAngleVar(static_cast<float>(settings->getDirectionDispersion()));
    setStartSize(static_cast<float>(settings->getStartSize()));
    setStartSizeVar(static_cast<float>(settings->getStartSizeDispersion()));
    setEndSize(static_cast<float>(settings->getEndSize()));
    setEndSizeVar(static_cast<float>(settings->getEndSizeDispersion()));
    setStartSpin(static_cast<float>(settings->getStartRotation()));
    setStartSpinVar(static_cast<float>(settings->getStartRotationDispersion()));
    setEndSpin(static_cast<float>(settings->getEndRotation()));
    setEndSpinVar(static_cast<float>(settings->getEndRotationDispersion()));
    setBlendAdditive(settings->getAddMode());
    if (radius) {
        setStartRadius(static_cast<float>(settings->getStartRotationWidth()));
        setStartRadiusVar(static_cast<float>(settings->getStartRotationWidthDispersion()));
        // The base gets a radius without a sign, so a negative end width is expressed as a half
        // turn of the angle set above: with direction 0 and a width of -40 the radius is 40 and
        // the angle goes from -90 to 90 degrees.
        const double endWidth = settings->getEndRotationWidth();
        setEndRadius(static_cast<float>(std::fabs(endWidth)));
        if (endWidth < 0.0) setAngle(std::fmod(getAngle() + 180.0f, 360.0f));
        setEndRadiusVar(static_cast<float>(settings->getEndRotationWidthDispersion()));
        // Turns per second become degrees per second: 2 turns give 720.
        setRotatePerSecond(static_cast<float>(settings->getRotations() * 360.0));
        setRotatePerSecondVar(static_cast<float>(settings->getRotationsDispersion()));
    } else {
        setGravityDirection(static_cast<float>(settings->getGravityDirection()));
        setGravity(static_cast<float>(settings->getGravity()));
        // The same clockwise-from-up direction as the emission angle: 180 gives -90 degrees, and
        // so a vector of (0, -strength). The float setter above keeps the strength alone; the
        // qualified call hands the base the finished vector.
        const double g = (90.0 - getGravityDirection()) * M_PI / 180.0;
        ParticleSystem::setGravity(Vec2(static_cast<float>(exactTurn(std::cos(g)) * getGravity()),
                                        static_cast<float>(exactTurn(std::sin(g)) * getGravity())));
        setSpeed(static_cast<float>(settings->getSpeed()));
        setSpeedVar(static_cast<float>(settings->getSpeedDispersion()));
        setTangentialAccel(static_cast<float>(settings->getTangentAccel()));
        setTangentialAccelVar(static_cast<float>(settings->getTangentAccelDispersion()));
        setRadialAccel(static_cast<float>(settings->getNormalAccel()));
        setRadialAccelVar(static_cast<float>(settings->getNormalAccelDispersion()));
    }
    // The record's y grows downwards and the node's upwards, so y changes its sign. The dispersion
    // below spreads to both sides of the point and needs no such change.
    setSourcePosition(Vec2(static_cast<float>(settings->getX()), static_cast<float>(-settings->getY())));
    setPosVar(Vec2(static_cast<float>(settings->getXDispersion()), static_cast<float>(settings->getYDispersion())));
    // Computes the start, middle and end colours from the record, so it must follow
    // setAnimeParticleData; before it, only the number would be stored.
    setAlpha(1.0f);
    setMiddlePercent(static_cast<float>(settings->getMiddlePercent()));
    // A texture that can't be loaded does not make the init fail; the emitter then keeps the
    // texture state the base init left.
    if (cocos2d::Texture2D* texture = getTexture(settings->getTemplateId(), nullptr, false)) setTexture(texture);
    setIsCheck(settings->getCheck());
    setTouchBound(settings->getTouchBound());
    setTouchDisappear(settings->getTouchDisappear());
    // The record's count is stored as it is, but the base gets at least 0: converted to unsigned,
    // a count of -1 would become more than four billion touches.
    setDisappearCount(settings->getDisappearCount());
    setRepulsion(static_cast<float>(settings->getRepulsion() * kRepulsionFactor));
    // A count below 1 makes a particle disappear at its first touch.
    ParticleSystem::setDisappearCount(static_cast<unsigned int>(std::max(0, getDisappearCount())));
    // A one-shot emitter leaves its parent by itself once it has finished, so whoever keeps a
    // pointer to it needs a reference of its own.
    setAutoRemoveOnFinish(!getLoop());
    pauseEmissions();
    return true;
}

// ------------------------------------------------------------------------------------------------ images

std::string Particle::getTextureKey(int id) {
    // Besides returning the key, this stores the id as the emitter's texture id, but only when the
    // project has an image record for it. Without a project or record the stored id is unchanged
    // and the built-in key comes back.
    GameManager* manager = GameManager::getInstance();
    data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    data::AnimParticleImageData* image =
        project ? project->getParticleImageData(id) : nullptr;
    if (!image) return kBoundingBoxKey;
    setTextureId(id);
    return data::textChars(image->getFilename());
}

cocos2d::Texture2D* Particle::getTexture(int id, const char* base64, bool fromData) {
    const std::string key = getTextureKey(id);
    cocos2d::TextureCache* cache = cocos2d::TextureCache::getInstance();
    // addImage returns the texture already cached under a key instead of using the new image, so
    // the old entry has to go first. This also means that each call decodes the image again.
    cache->removeTextureForKey(key);
    auto* image = new (std::nothrow) cocos2d::Image();
    if (!image) return nullptr;
    bool made = false;
    // There are three sources: base64 text when the caller passes data, the built-in disc when
    // that text is null or empty or the id has no record, and otherwise the file named by the key.
    if (fromData && base64 && *base64) {
        unsigned char* bytes = nullptr;
        const int length = cocos2d::base64Decode(reinterpret_cast<const unsigned char*>(base64),
                                                 static_cast<unsigned int>(std::strlen(base64)), &bytes);
        if (bytes && length > 0) made = image->initWithImageData(bytes, length);
        // base64Decode allocates the buffer and the caller frees it. It is freed before the result
        // is checked, so the failing path frees it too; free accepts null.
        free(bytes);
        if (!made) {
            image->release();
            return nullptr;
        }
    } else if (fromData || key == kBoundingBoxKey) {
        made = image->initWithImageData(kBuiltInImage, sizeof(kBuiltInImage));
    } else {
        made = image->initWithImageFile(key);
    }
    // The texture belongs to the cache, and the image is needed only to create it, so its
    // reference is dropped on success and failure alike. A failed load returns null with nothing
    // cached under the key.
    cocos2d::Texture2D* texture = made ? cache->addImage(image, key) : nullptr;
    image->release();
    return texture;
}

void Particle::removeTexture(int id) {
    // Goes through getTextureKey, so removing a texture whose image record exists also makes that
    // id the emitter's texture id.
    cocos2d::TextureCache::getInstance()->removeTextureForKey(getTextureKey(id));
}

// ------------------------------------------------------------------------------------------------ emission

void Particle::setAlpha(float alpha) {
    // The number is kept even without a record. With one, colours and dispersions are computed
    // from the record's values each time, not from the current colours, so repeated fades don't
    // add up: 0.5 followed by 1 gives the full colours again.
    _alpha = alpha;
    data::AnimeParticleData* s = getAnimeParticleData();
    if (!s) return;
    setStartColor(colorOf(s->getStartR(), s->getStartG(), s->getStartB(), s->getStartAlpha(), alpha));
    setStartColorVar(colorOf(s->getStartRDispersion(), s->getStartGDispersion(), s->getStartBDispersion(),
                             s->getStartAlphaDispersion(), alpha));
    setMiddleColor(colorOf(s->getMiddleR(), s->getMiddleG(), s->getMiddleB(), s->getMiddleAlpha(), alpha));
    setMiddleColorVar(colorOf(s->getMiddleRDispersion(), s->getMiddleGDispersion(), s->getMiddleBDispersion(),
                              s->getMiddleAlphaDispersion(), alpha));
    setEndColor(colorOf(s->getEndR(), s->getEndG(), s->getEndB(), s->getEndAlpha(), alpha));
    setEndColorVar(colorOf(s->getEndRDispersion(), s->getEndGDispersion(), s->getEndBDispersion(),
                           s->getEndAlphaDispersion(), alpha));
}

void Particle::play() {
    setPaused(false);
    // A paused emitter just goes on from where it was; only a stopped one starts afresh. The
    // stopped flag is cleared before reset(), which returns at once while it is set.
    if (getStopped()) {
        setStopped(false);
        reset();
    }
}

void Particle::pause() {
    // A stopped emitter is not marked paused, so the two flags are not set together by this call.
    if (!getStopped() && !getPaused()) setPaused(true);
}

void Particle::stop(bool immediately) {
    setPaused(false);
    if (getStopped()) return;
    // The soft stop ends emission only: the stopped flag stays clear and the living particles play
    // out their lives.
    if (!immediately) {
        _isActive = false;
        return;
    }
    // resetSystem ends the living particles but also makes the system active again, so stopSystem
    // has to come after it. In the other order the emitter would go on emitting.
    setStopped(true);
    resetSystem();
    stopSystem();
}

void Particle::reset() {
    // Needs a running emitter, which is why play() clears both flags before it calls this.
    if (getStopped() || getPaused()) return;
    const float life = getLife();
    // Set anew for each run, because the instant emission of a one-shot emitter leaves the rate
    // close to 0 and a second run would otherwise emit next to nothing.
    setEmissionRate(static_cast<float>(getTotalParticles()) / (life == 0.0f ? 1.0f : life));
    resetSystem();
    if (getPreviousEmit() || getInstantEmit()) procInitialEmit();
    if (getIsPlaySe() && getPlaySeId() != kNoSeId) AudioManager::getInstance()->playSe(getPlaySeId());
    if (getIsPlayVoice() && getPlayVoiceId() != kNoVoiceId) AudioManager::getInstance()->playVoice(getPlayVoiceId());
}

void Particle::procInitialEmit() {
    const float duration = getDuration();
    // Endless for now, so that the steps below can't use up the duration and end the emitter
    // before its run has begun.
    setDuration(static_cast<float>(DURATION_INFINITY));
    // resetSystem has only set the lifetimes of the old particles to 0. This step without time
    // lets the base drop them, so that they take no places from the new ones.
    update(0.0f);
    const bool wasPaused = isPaused();
    // While emission is paused the base adds no particles, so it is resumed for the steps below
    // and paused again at the end. This is the base's emission pause, not the paused flag that
    // update() tests.
    if (wasPaused) resumeEmissions();
    if (getInstantEmit()) {
        // One tiny step at a rate that makes every particle due at once.
        const float rate = getEmissionRate();
        // With 50 particles the rate is 5,000,000 per second, and a step of 0.00001 s makes just
        // those 50 due.
        setEmissionRate(static_cast<float>(getTotalParticles()) / 0.00001f);
        update(0.00001f);
        // A looping emitter goes back to its normal rate. A one-shot emitter must not emit again,
        // but its rate stays above 0, because cocos2d-x advances the elapsed time only while the
        // rate is not 0 and the emitter would never reach its end.
        setEmissionRate(getLoop() ? rate : 0.00001f);
    } else if (getPreviousEmit() && getTotalParticles() > 0 && getEmissionRate() > 0.0f) {
        // The warm-up runs one emission interval per particle, a whole lifetime in total: 100
        // particles at 50 per second take 100 steps of 0.02 s. These are full steps, collision
        // included. The test above keeps a rate of 0 out of the division.
        const float step = 1.0f / getEmissionRate();
        for (int n = 0; n < getTotalParticles(); ++n) update(step);
    }
    // The real duration comes back and the clock returns to 0, so the time simulated here does not
    // shorten the run.
    setDuration(duration);
    _elapsed = 0.0f;
    if (wasPaused) pauseEmissions();
}

void Particle::onEnter() {
    // The base's onEnter schedules the update, so the unscheduling has to follow it; otherwise the
    // emitter would be stepped twice a frame.
    cocos2d::ParticleSystemQuad::onEnter();
    // The group steps its emitters.
    unscheduleUpdate();
}

void Particle::update(float dt) {
    // Freezes the emitter as a whole, living particles included, where pauseEmissions only holds
    // back new ones.
    if (getPaused()) return;
    // With collision the quads are made once, after the touches have moved the particles.
    _quadsAfterCollision = getIsCheck();
    // The base calls updateParticleQuads from within its step; while the flag is set, that call
    // does nothing. The flag is cleared before the call at the end of this method, which then
    // really builds the quads.
    cocos2d::ParticleSystemQuad::update(dt);
    _quadsAfterCollision = false;
    if (!getIsCheck()) return;
    if (getParticleCount() > 0) checkCollision(dt);
    updateParticleQuads();
}

void Particle::updateParticleQuads() {
    if (!_quadsAfterCollision) cocos2d::ParticleSystemQuad::updateParticleQuads();
}

void Particle::deleteParticle() {
    // The particles are hidden at once but still counted; the base takes them out in its next
    // step, because their time to live is 0.
    setVisible(false);
    for (int i = 0; i < _particleCount; ++i) getLiveParticle(i).timeToLive = 0.0f;
}

// ------------------------------------------------------------------------------------------------ collision

SceneLayer* Particle::collisionLayer() const {
    // Looked up by id each time, so no pointer outlives a scene change. Null without a running
    // scene or when that scene has no such layer, and collision is then left out.
    GameManager* manager = GameManager::getInstance();
    Scene* scene = manager ? manager->getCurrentScene() : nullptr;
    if (!scene || !scene->getSceneLayerList()) return nullptr;
    return dynamic_cast<SceneLayer*>(scene->getSceneLayerList()->objectForKey(getSceneLayerId()));
}

void Particle::updateParticleData(int index, Vec2 position, Vec2 velocity) {
    if (index < 0 || index >= _particleCount) return;
    LiveParticle& p = getLiveParticle(index);
    // The position given is in layer space, while the particle stores its place relative to where
    // it was emitted.
    p.pos = position - p.startPos;
    // The counter stops at 0: a count of 0 or 1 ends the particle at its first touch.
    if (p.touchCount > 0) --p.touchCount;
    if (p.gravityMode) {
        // Without bouncing the particle loses its speed at the touch; gravity and the other
        // accelerations still act on it afterwards.
        p.velocity = getTouchBound() ? velocity : Vec2::ZERO;
    } else {
        // In radius mode the place follows from angle and radius, so both are worked out again
        // from the new position. The half turn is there because a particle lies opposite its
        // angle: at (10, 0) the angle becomes 180 degrees and the radius 10.
        float degrees = std::atan2(p.pos.y, p.pos.x) * 57.29577951f;
        degrees = degrees < 0.0f ? degrees - 180.0f : degrees + 180.0f;
        p.angle = degrees * 0.017453292f;
        p.radius = p.pos.length();
        // A bounce reverses the rotation, scaled by the repulsion; without bouncing the rotation
        // ends.
        p.degreesPerSecond *= getTouchBound() ? -getRepulsion() : 0.0f;
    }
    // With a count of 3 the touches leave 2, 1 and 0, and the third ends the particle. It is only
    // marked here, so the indices of the other particles stay valid during the collision step.
    if (getTouchDisappear() && p.touchCount == 0) p.timeToLive = 0.0f;
}

namespace {

// A wall with the rectangle it spans (for the quick test of whether a swept box can reach it).
struct Wall {
    cocos2d::Rect rect;
    BoxEdges box;
};

cocos2d::Rect rectOf(const NodeCorners& c) {
    // Takes the four outer corners only; the fifth is the centre and can't widen the rectangle.
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, c[k].x);
        maxX = std::max(maxX, c[k].x);
        minY = std::min(minY, c[k].y);
        maxY = std::max(maxY, c[k].y);
    }
    return cocos2d::Rect(minX, minY, maxX - minX, maxY - minY);
}

// A list of walls that keeps its storage (and each wall's edges) from one use to the next.
class WallList {
public:
    void clear() { _count = 0; }
    void add(const NodeCorners& corners, int sideMask) {
        // Entries past the count are leftovers that get overwritten. Growing the vector moves the
        // walls, so pointers to them may be taken only after the last add of a step.
        if (_count == _walls.size()) _walls.emplace_back();
        Wall& wall = _walls[_count++];
        wall.rect = rectOf(corners);
        wall.box.reset(corners, sideMask);
    }
    const Wall* begin() const { return _walls.data(); }
    const Wall* end() const { return _walls.data() + _count; }
    bool empty() const { return _count == 0; }

private:
    std::vector<Wall> _walls;
    size_t _count = 0;
};

bool reaches(const cocos2d::Rect& rect, const Vec2& boxMin, const Vec2& boxMax);

// The objects' walls of one layer, kept for one particle-manager update (the objects stand still while
// the groups are stepped); outside an update they are taken afresh. An object's wall is the box round all
// its wall areas, turned with the object; its corners are worked out only when an emitter's particles come
// near the place the box may turn in.
class ObjectWalls {
public:
    // Set by setWallCacheEpoch. With 0, walls are never reused; any other number lets them be
    // shared by the emitters stepped under it.
    int epoch = 0;

    void clear() { _count = 0; }
    // The walls of the layer's objects, in the layer's order.
    void take(SceneLayer* layer) {
        clear();
        cocos2d::__Array* objects = layer->getObjectList();
        for (ssize_t k = 0; objects && k < objects->count(); ++k) {
            // The layer's object list holds objects only.
            auto* object = static_cast<Object*>(objects->getObjectAtIndex(k));
            // A disabled object is no obstacle, and neither is one without wall areas in its
            // timeline.
            if (!object || object->getDisabled()) continue;
            _quads.clear();
            object->getTimelineList(static_cast<int>(Player::EnumTimelineType::Wall), _quads);
            if (_quads.empty()) continue;
            // One box replaces the separate areas, so gaps between them count as wall: areas from
            // x 0 to 10 and from 30 to 40 block everything from 0 to 40.
            cocos2d::Rect box = _quads.front().getRect();
            for (const Vertex4& quad : _quads) box = box.unionWithRect(quad.getRect());
            if (_count == _entries.size()) _entries.emplace_back();
            Entry& entry = _entries[_count++];
            entry.box = box;
            entry.rotation = object->getRotation();
            entry.made = false;
            // Turned about its centre, the box stays within its half diagonal of it (a pixel more for the
            // rounding of the turn).
            const float hw = box.size.width * 0.5f, hh = box.size.height * 0.5f;
            // A turned box of 30 x 40 has half sides of 15 and 20 and a half diagonal of 25, so
            // its reach is 26 to each side of the centre. Unturned, the reach is 16 by 21.
            const float r = entry.rotation == 0.0f ? 0.0f : std::sqrt(hw * hw + hh * hh);
            const float growX = (entry.rotation == 0.0f ? hw : r) + 1.0f;
            const float growY = (entry.rotation == 0.0f ? hh : r) + 1.0f;
            entry.reach = cocos2d::Rect(box.origin.x + hw - growX, box.origin.y + hh - growY, 2.0f * growX,
                                        2.0f * growY);
        }
        // Only the walls of one layer are kept. Emitters that alternate between two layers make
        // them be taken again each time.
        _layer = layer;
        _epoch = epoch;
    }
    bool current(const SceneLayer* layer) const { return epoch != 0 && _epoch == epoch && _layer == layer; }
    // The walls that reach the box, in order.
    void near(const Vec2& boxMin, const Vec2& boxMax, std::vector<const Wall*>& out) {
        for (size_t k = 0; k < _count; ++k) {
            Entry& entry = _entries[k];
            // The cheap reach comes first; the corners are computed only for objects that pass it,
            // and once until the next take(). The exact rectangle then decides. The pointers
            // handed out are valid until the next take().
            if (!reaches(entry.reach, boxMin, boxMax)) continue;
            if (!entry.made) {
                const NodeCorners corners = getBoxCorners(entry.box, entry.rotation);
                entry.wall.rect = rectOf(corners);
                entry.wall.box.reset(corners, 15);
                entry.made = true;
            }
            if (reaches(entry.wall.rect, boxMin, boxMax)) out.push_back(&entry.wall);
        }
    }

private:
    struct Entry {
        cocos2d::Rect box;
        float rotation = 0.0f;
        cocos2d::Rect reach;
        bool made = false;
        Wall wall;
    };
    std::vector<Entry> _entries;
    size_t _count = 0;
    std::vector<Vertex4> _quads;
    const SceneLayer* _layer = nullptr;
    int _epoch = -1;
};
ObjectWalls s_objectWalls;

bool reaches(const cocos2d::Rect& rect, const Vec2& boxMin, const Vec2& boxMax) {
    // Touching edges count as reaching. A rectangle containing a value that is not a number
    // reaches nothing, since the comparisons fail.
    return rect.getMinX() <= boxMax.x && rect.getMaxX() >= boxMin.x && rect.getMinY() <= boxMax.y &&
           rect.getMaxY() >= boxMin.y;
}

// A slope is a wall from both sides: the centre goes to one radius from its line on the side the particle
// came from (the side of prev, or against the motion d along the normal when prev lies on the line).
Vec2 onSideOfLine(const Vec2& a, const Vec2& normal, const Vec2& position, const Vec2& prev, float d, float radius) {
    // Drops the position onto the line, for which the normal must have length 1. With the line y =
    // 0, normal (0,1), position (5,-1), previous place (2,3) and radius 4, the foot is (5,0) and
    // the result (5,4), back on the upper side.
    const Vec2 foot = position - normal * (position - a).dot(normal);
    const float from = (prev - a).dot(normal);
    const float side = from > 0.0f ? 1.0f : from < 0.0f ? -1.0f : (d > 0.0f ? -1.0f : 1.0f);
    return foot + normal * (side * radius);
}

// A particle inside the scene with the box it swept this step.
struct Sweep {
    // Refers to the emitter's live particles, so the order of particles must not change while
    // sweeps are in use.
    int index;
    Vec2 prev, motion, boxMin, boxMax;
    float length;
};

// The lists of one emitter's collision step. Emitters are stepped one at a time on the main thread: one set
// of lists serves them all, and keeps its storage from frame to frame.
struct CollisionLists {
    std::vector<Sweep> sweeps;
    std::vector<const Wall*> objectWalls;
    std::vector<Slope*> slopes;
    std::vector<Tile*> tiles;
    WallList tileWalls;
    std::vector<const Wall*> nearObjects, nearTiles;
    std::vector<Slope*> nearSlopes;
    std::vector<NodeEdge> slopeEdge;
};
CollisionLists s_lists;

} // namespace

void Particle::setWallCacheEpoch(int epoch) {
    // The caller has to give a new number for each update: walls are reused as long as number and
    // layer match, even if the objects have moved since. 0 ends the sharing and empties the list.
    s_objectWalls.epoch = epoch;
    if (epoch == 0) s_objectWalls.clear();
}

bool Particle::checkCollision(float dt) {
    SceneLayer* layer = collisionLayer();
    Scene* scene = layer ? GameManager::getInstance()->getCurrentScene() : nullptr;
    if (!layer || !scene) return false;
    const float width = scene->getSceneSize().x;
    const float height = scene->getSceneSize().y;

    // Each particle inside the scene with the box it swept this step; the walls near any of them are
    // gathered once for the emitter, and each particle tests those that reach its own box.
    CollisionLists& lists = s_lists;
    lists.sweeps.clear();
    // Starts inverted, with the minimum at the far corner of the scene and the maximum at 0, so
    // that the first sweep sets both.
    Vec2 allMin(width, height), allMax(0.0f, 0.0f);
    for (int i = 0; i < _particleCount; ++i) {
        const LiveParticle& p = getLiveParticle(i);
        const Vec2 cur = p.startPos + p.pos;
        if (cur.x < 0.0f || cur.x > width || cur.y < 0.0f || cur.y > height) continue;
        const Vec2 prev = p.startPos + p.prevPos;
        // The size is a diameter. A particle of size 4 going from (10,10) to (16,10) sweeps the
        // box from (8,8) to (18,12).
        const float h = p.size * 0.5f;
        const Vec2 boxMin(std::min(cur.x, prev.x) - h, std::min(cur.y, prev.y) - h);
        const Vec2 boxMax(std::max(cur.x, prev.x) + h, std::max(cur.y, prev.y) + h);
        if (boxMax.x < 0.0f || boxMin.x > width || boxMax.y < 0.0f || boxMin.y > height) continue;
        const Vec2 motion = cur - prev;
        const float length = motion.length();
        // Written as a negation so that a length that is not a number is left out along with
        // particles at rest. The division by the length further down relies on this.
        if (!(length > 0.0f)) continue;
        lists.sweeps.push_back(Sweep{i, prev, motion, boxMin, boxMax, length});
        allMin = Vec2(std::min(allMin.x, boxMin.x), std::min(allMin.y, boxMin.y));
        allMax = Vec2(std::max(allMax.x, boxMax.x), std::max(allMax.y, boxMax.y));
    }
    if (lists.sweeps.empty()) return false;

    lists.objectWalls.clear();
    // Within one update the first emitter of a layer takes the walls and the following ones reuse
    // them.
    if (!s_objectWalls.current(layer)) s_objectWalls.take(layer);
    s_objectWalls.near(allMin, allMax, lists.objectWalls);
    // The layer's slopes near the box, as its slope query gives them.
    lists.slopes.clear();
    LayerCollisionQueries::forEachCollisionSlope<Slope>(layer->getSlopeList(), allMin, allMax, Vec2::ZERO,
                                                        [&](Slope* slope) { lists.slopes.push_back(slope); });
    lists.tiles.clear();
    layer->getCollisionQueries().collectCollisionTiles(allMin, allMax, Vec2::ZERO, lists.tiles);
    lists.tileWalls.clear();
    for (Tile* tile : lists.tiles) {
        // Only placed tiles with at least one wall side block particles, and the wall bits go
        // along as the side mask, so the tile's other sides stay open.
        if (!tile || tile->getType() != Tile::EnumType::Placed) continue;
        const int bits = tile->getWallBit();
        if (bits == 0) continue;
        Vertex4 quad;
        tile->convertToLayerSpaceVertex4(quad);
        lists.tileWalls.add(cornersOfQuad(quad), bits);
    }
    if (lists.objectWalls.empty() && lists.slopes.empty() && lists.tileWalls.empty()) return false;

    // The box round every wall gathered: a particle whose box misses it reaches none of them.
    float wallsMinX = std::numeric_limits<float>::infinity(), wallsMinY = wallsMinX;
    float wallsMaxX = -wallsMinX, wallsMaxY = -wallsMinX;
    auto spanned = [&](const cocos2d::Rect& r) {
        wallsMinX = std::min(wallsMinX, r.getMinX());
        wallsMinY = std::min(wallsMinY, r.getMinY());
        wallsMaxX = std::max(wallsMaxX, r.getMaxX());
        wallsMaxY = std::max(wallsMaxY, r.getMaxY());
        // A wall with no numbers in its box reaches nothing, or can't be told: every particle tests it.
        if (!(r.getMinX() <= r.getMaxX() && r.getMinY() <= r.getMaxY())) {
            wallsMinX = wallsMinY = -std::numeric_limits<float>::infinity();
            wallsMaxX = wallsMaxY = std::numeric_limits<float>::infinity();
        }
    };
    for (const Wall* wall : lists.objectWalls) spanned(wall->rect);
    for (const Wall& wall : lists.tileWalls) spanned(wall.rect);
    for (Slope* slope : lists.slopes) {
        // Half a pixel is added on each side, so that a level slope, whose rectangle has no
        // height, still has an area: (0,50) to (100,50) becomes 101 x 1. The test per particle
        // below must use the same margin, or this outer box could rule out slopes that test would
        // accept.
        cocos2d::Rect r = slope->getLayerSpaceRect();
        r.origin -= Vec2(0.5f, 0.5f);
        r.size = r.size + cocos2d::Size(1.0f, 1.0f);
        spanned(r);
    }

    bool result = false;
    std::vector<const Wall*>& nearObjects = lists.nearObjects;
    std::vector<const Wall*>& nearTiles = lists.nearTiles;
    std::vector<Slope*>& nearSlopes = lists.nearSlopes;
    for (const Sweep& sweep : lists.sweeps) {
        if (sweep.boxMin.x > wallsMaxX || sweep.boxMax.x < wallsMinX || sweep.boxMin.y > wallsMaxY ||
            sweep.boxMax.y < wallsMinY)
            continue;
        const int i = sweep.index;
        LiveParticle& p = getLiveParticle(i);
        const Vec2& prev = sweep.prev;
        const Vec2 dir = sweep.motion / sweep.length;
        // In radius mode there is no stored velocity, so it comes from the distance covered: 6
        // pixels in 1/60 s make 360 per second. It is copied before any touch changes the
        // particle, so walls met at the same point all reflect the incoming motion.
        const Vec2 velocity = p.gravityMode ? p.velocity : (dt > 0.0f ? sweep.motion / dt : Vec2::ZERO);
        const float size = p.size;

        // The walls that can reach this particle's box, in their lists' order.
        nearObjects.clear();
        nearTiles.clear();
        nearSlopes.clear();
        for (const Wall* wall : lists.objectWalls)
            if (reaches(wall->rect, sweep.boxMin, sweep.boxMax)) nearObjects.push_back(wall);
        for (const Wall& wall : lists.tileWalls)
            if (reaches(wall.rect, sweep.boxMin, sweep.boxMax)) nearTiles.push_back(&wall);
        for (Slope* slope : lists.slopes) {
            cocos2d::Rect r = slope->getLayerSpaceRect();
            r.origin -= Vec2(0.5f, 0.5f);
            r.size = r.size + cocos2d::Size(1.0f, 1.0f);
            if (reaches(r, sweep.boxMin, sweep.boxMax)) nearSlopes.push_back(slope);
        }
        if (nearObjects.empty() && nearTiles.empty() && nearSlopes.empty()) continue;

        bool hit = false;
        // Walks the path from its start in steps of one pixel and ends at the first offset with a
        // touch, so the particle is set back where it first met something, not where the frame
        // left it. A path of 2.5 pixels is tested at 0, 1 and 2.
        for (float e = 0.0f; !hit && e < sweep.length; e += 1.0f) {
            const Vec2 to = prev + dir * e;
            Vec2 outPosition, outVelocity;
            auto touch = [&]() {
                updateParticleData(i, outPosition, outVelocity);
                hit = true;
                result = true;
            };
            // A hit doesn't end this loop. Two walls met at the same offset both count as touches,
            // and the later one decides the final place and velocity.
            for (const Wall* wall : nearObjects) {
                if (reflectCircleOnEdges(wall->box.edges, prev, to, size, wall->box.sideMask, getRepulsion(), velocity,
                                         outPosition, outVelocity, true))
                    touch();
            }
            for (Slope* slope : nearSlopes) {
                const Vec2 a = slope->getWorldStart();
                const Vec2 b = slope->getWorldEnd();
                // The edge points at the two local ends, so it is valid for this slope only and is
                // replaced for the next.
                lists.slopeEdge.assign(1, NodeEdge{&a, &b, 15});
                if (!reflectCircleOnEdges(lists.slopeEdge, prev, to, size, 15, getRepulsion(), velocity, outPosition,
                                          outVelocity, false))
                    continue;
                // The normal is the slope's direction turned a quarter counter-clockwise. For a
                // slope running from left to right it points up, so d > 0 means the particle comes
                // from below, and a slope passable from that side is skipped.
                const Vec2 along = (b - a).getNormalized();
                const Vec2 normal(-along.y, along.x);
                const float d = sweep.motion.dot(normal);
                if ((d > 0.0f && slope->getPassableFromLower()) || (d < 0.0f && slope->getPassableFromUpper()))
                    continue;
                // Only the position is corrected to the side the particle came from; the reflected
                // velocity is used as computed. At most one slope is taken per offset, while the
                // tiles are still tested.
                outPosition = onSideOfLine(a, normal, outPosition, prev, d, size * 0.5f);
                touch();
                break;
            }
            for (const Wall* wall : nearTiles) {
                if (reflectCircleOnEdges(wall->box.edges, prev, to, size, wall->box.sideMask, getRepulsion(), velocity,
                                         outPosition, outVelocity, true))
                    touch();
            }
        }
    }
    return result;
}

void Particle::calcCollision(cocos2d::Node* node, ObjectMovement* /*movement*/, int sideMask, float dt) {
    Scene* scene = GameManager::getInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    if (!node || !scene) return;
    const float width = scene->getSceneSize().x;
    const float height = scene->getSceneSize().y;
    const BoxEdges wall(getNodeCorners(node), sideMask);
    // Tests one node's box against the particles' whole movement in a single call, without the
    // pixel steps of checkCollision. The quads are not rebuilt here.
    for (int i = 0; i < _particleCount; ++i) {
        LiveParticle& p = getLiveParticle(i);
        const Vec2 cur = p.startPos + p.pos;
        if (cur.x < 0.0f || cur.x > width || cur.y < 0.0f || cur.y > height) continue;
        const Vec2 prev = p.startPos + p.prevPos;
        const Vec2 velocity = p.gravityMode ? p.velocity : (dt > 0.0f ? (cur - prev) / dt : Vec2::ZERO);
        Vec2 outPosition, outVelocity;
        if (reflectCircleOnEdges(wall.edges, prev, cur, p.size, sideMask, getRepulsion(), velocity, outPosition,
                                 outVelocity, true))
            updateParticleData(i, outPosition, outVelocity);
    }
}

void Particle::getParticleBound(Vec2 area, Vec2* min, Vec2* max) {
    // Starts at the largest float and just above 0. The upper start works because the particles
    // counted lie at coordinates of 0 or more. If none is counted, the minimum stays above the
    // maximum, which tells the caller that the bound is empty.
    Vec2 lo(3.4028235e38f, 3.4028235e38f);
    Vec2 hi(1.1754944e-38f, 1.1754944e-38f);
    for (int i = 0; i < _particleCount; ++i) {
        const LiveParticle& p = getLiveParticle(i);
        const Vec2 at = p.startPos + p.pos;
        if (at.x < 0.0f || at.x > area.x || at.y < 0.0f || at.y > area.y) continue;
        // The margin is the full size and not half of it: a particle of size 8 at (50,60) spans
        // (42,52) to (58,68).
        lo = Vec2(std::min(lo.x, at.x - p.size), std::min(lo.y, at.y - p.size));
        hi = Vec2(std::max(hi.x, at.x + p.size), std::max(hi.y, at.y + p.size));
    }
    if (min) *min = lo;
    if (max) *max = hi;
}

} // namespace rimo
