/*
 * Shows a SpriteStudio animation in the place of a project animation. Creation finds the resource
 * record by image id, loads its binary file into the resource manager and selects that data set on
 * the core player. play picks a motion and a direction, whose animation name starts the core and
 * sets the layout. update moves the motion first and turns its time into a core frame; draw queues
 * a command in which the core draws its parts. _showing gates both the core's stepping and the
 * drawing.
 */
#include "animation/SSPlayer.h"

#include <algorithm>
#include <cstring>

#include "animation/AnimationDirection.h"
#include "animation/spritestudio/AnimePlayer.h"
#include "animation/spritestudio/SsPlatform.h"
#include "animation/spritestudio/SsRender.h"
#include "base/Director.h"
#include "data/project/ProjectData.h"
#include "effects/PrimitiveNode.h"
#include "renderer/GLProgram.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace rimo {

namespace {

// The mask texture's sides are bounded like any texture's.
constexpr int kMaxMaskSide = 8192;

} // namespace

SSPlayer::SSPlayer() { setType(Type::SpriteStudio); }

SSPlayer::~SSPlayer() = default;

SSPlayer* SSPlayer::createWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo) {
    // The static's initialiser runs once, at the first call, so the platform is set up before the
    // first player made here and not again for later ones.
    static const bool platformReady = [] {
        ss::initPlatform();
        return true;
    }();
    (void)platformReady;
    return data::finishCreate(new (std::nothrow) SSPlayer(), [&](SSPlayer* p) {
        return p->initWithAnimationData(animation, resourceInfo, nullptr);
    });
}

std::string SSPlayer::getDataKeyFromPath(const std::string& path) { return ss::dataKeyOfPath(path); }

bool SSPlayer::initWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo,
                                     ss::ResourceManager* manager) {
    data::ProjectData* project = data::ProjectData::getCurrent();
    data::AnimationOnlyData* resource =
        project && resourceInfo ? project->getAnimationOnlyData(static_cast<int>(resourceInfo->getImageId())) : nullptr;
    if (!resource) return false;
    if (!initWithDataFile(resource->getBinFilename(), manager)) return false;
    setAnimationOnlyData(resource);
    setAnimationMotionList(createMotionList(animation, resourceInfo));
    setAnimationData(animation);
    return true;
}

bool SSPlayer::initWithDataFile(const std::string& path, ss::ResourceManager* manager) {
    if (!cocos2d::Sprite::init()) return false;
    if (!manager) manager = ss::ResourceManager::getInstance();
    ss::AnimePlayer* core = getAnimePlayer();
    // The manager has to be in place before setDataSet, which looks the key up in it.
    core->setResourceManager(manager);
    ss::setupShaders(this);
    const std::string key = getDataKeyFromPath(path);
    // A file is read once under its key; one that can't be read or is damaged was reported (once) by the
    // load, and no player is made for it.
    if (!manager->isDataKeyExists(key) && manager->loadFileWithKey(key, path).empty()) return false;
    if (!core->setDataSet(key)) return false;
    setDataKey(cocos2d::__String::create(key));
    // Until the animation node installs its own, the real values move this node itself.
    setPositionFunc([this](float x, float y) { cocos2d::Sprite::setPosition(x, y); });
    // The qualified calls go straight to the node; this class's own setters would record a new
    // request and ask for the real value again.
    setScaleFunc([this](float x, float y) { cocos2d::Node::setScale(x, y); });
    setRotationFunc([this](float r) { cocos2d::Node::setRotation(r); });
    return true;
}

bool SSPlayer::playAnimation(const std::string& animeKey, int loop, int startFrame) {
    ss::AnimePlayer* core = getAnimePlayer();
    const ss::ResourceSet* set = core->getDataSet();
    const ss::AnimeEntry* entry = set ? set->findAnimation(animeKey) : nullptr;
    if (!entry) return false;
    // A start past the end is cut to the last frame, 500 becoming 120 when lastFrame is 120. A
    // negative start passes through, and the core replaces it.
    startFrame = std::min(startFrame, static_cast<int>(entry->animation->lastFrame));
    return core->play(animeKey, loop, startFrame);
}

void SSPlayer::installDisplayCallbacks(AnimationMotion* motion) {
    AnimationMotion::DisplayCallbacks& callbacks = motion->getDisplayCallbacks();
    callbacks.spriteFrame = nullptr;
    // getScaleX returns the requested scale, not the node's, so the sign doesn't build up: with a
    // request of 2, flipping twice in a row gives -2 both times and unflipping gives 2.
    callbacks.flipX = [this](bool flip) { cocos2d::Node::setScaleX((flip ? -1.0f : 1.0f) * getScaleX()); };
    callbacks.flipY = [this](bool flip) { cocos2d::Node::setScaleY((flip ? -1.0f : 1.0f) * getScaleY()); };
    callbacks.opacity = [this](uint8_t opacity) { setOpacity(opacity); };
    // The colour goes to the core as a tint of its parts, while the opacity stays on the node and
    // reaches the core in update.
    callbacks.color = [this](uint8_t r, uint8_t g, uint8_t b) { getAnimePlayer()->setPlayerColor(r, g, b); };
    installLayoutCallbacks(motion, [this] { return getContentSize(); });
}

void SSPlayer::play(int motionId, int directionId, float seekSeconds, bool ignoreSound) {
    cocos2d::__Dictionary* motions = getAnimationMotionList();
    auto* motion =
        motions ? static_cast<AnimationMotion*>(motions->objectForKey(static_cast<intptr_t>(motionId))) : nullptr;
    // An unknown motion id leaves the current motion and what it shows as they are.
    if (!motion) return;
    installDisplayCallbacks(motion);
    makeCurrent(motion, ignoreSound);

    // A direction whose animation isn't in the data set, or isn't described by the resource, shows
    // nothing; the motion still runs.
    data::DirectionData* direction = motion->getMotionData() ? motion->getMotionData()->getDirectionData(directionId) : nullptr;
    const std::string key = direction ? direction->getAnimationName() : "";
    data::AnimationOnlyData* resource = getAnimationOnlyData();
    data::AnimationOnlyData::AnimationInfoData* info = resource ? resource->getAnimationInfoData(key.c_str()) : nullptr;
    const float interval = cocos2d::Director::getInstance()->getAnimationInterval();
    // 0.51 s at an interval of 1/60 s is 30.6 and starts at frame 30. The next update picks the
    // frame anew from the motion's time.
    const int start = interval > 0 ? ss::truncate(seekSeconds / interval) : 0;
    // Loop 0 means no loop limit. Without a description playAnimation isn't called, and the layout
    // set below keeps its earlier values.
    _showing = info && playAnimation(key, 0, start);
    if (info) {
        const float w = static_cast<float>(info->getImageWidth()), h = static_cast<float>(info->getImageHeight());
        const float ox = static_cast<float>(info->getOriginX()), oy = static_cast<float>(info->getOriginY());
        data::AnimationData* animation = getAnimationData();
        const cocos2d::Vec2 origin = animation ? animation->calcOriginPosition(cocos2d::Size(w, h)) : cocos2d::Vec2();
        // h - oy turns a y measured down from the top into one measured up from the bottom: h 100
        // and oy 30 give 70.
        setOrigin(origin + cocos2d::Vec2(ox, h - oy));
        setAnchorPoint(_playerAnchorPoint);
        setContentSize(cocos2d::Size(w, h));
        setOriginOffset(-w * 0.5f, h - oy);
        fillMaskTexture(info->getImageWidth(), info->getImageHeight());
        setAnimationRect(cocos2d::Rect(ox, oy, w, h));
    }
    // Started last, so that layout values the motion reports are measured against the content size
    // set above.
    motion->play(directionId, seekSeconds);
}

void SSPlayer::update(float dt) {
    ss::AnimePlayer* core = getAnimePlayer();
    if (AnimationMotion* motion = getCurrentAnimationMotion()) {
        motion->update(dt);
        if (const ss::AnimeEntry* entry = _showing ? core->getCurrentEntry() : nullptr) {
            const int64_t first = entry->animation->firstFrame;
            const int64_t last = entry->animation->lastFrame;
            // The motion's time over its direction's length picks the frame; without a direction or a
            // length the first frame stays.
            int64_t frame = first;
            AnimationDirection* direction = motion->getCurrentDirection();
            if (last == 1) {
                frame = last - 1;
            } else if (direction && direction->getMaxFrameCount300() > 0) {
                // Motion time in 1/300 s, not below 0, is scaled to the range 0 to last - 1. With
                // last 61, a length of 600 and a time of 1 s this gives 300 * 60 / 600 = frame 30.
                const uint64_t time300 = static_cast<uint64_t>(std::max(0, ss::truncate(motion->getTime() * 300.0)));
                frame = static_cast<int64_t>(time300 * static_cast<uint64_t>(std::max<int64_t>(0, last - 1)) /
                                             direction->getMaxFrameCount300());
            }
            // core->update adds its own dt * fps to this frame. At the direction's full length the
            // frame is last - 1, so a step of one frame reaches last without wrapping.
            core->setPlayingFrame(static_cast<float>(std::clamp(frame, first, last)));
        }
    }
    core->setParentMatrix(getNodeToWorldTransform());
    core->setRootOpacity(getDisplayedOpacity());
    if (_showing) core->update(dt);
    // The debugging frame, when an owner hangs one, follows the content size.
    if (auto* frame = dynamic_cast<PrimitiveNode*>(getChildByName(DebugDisplayName))) {
        const cocos2d::Size& size = getContentSize();
        frame->setRectangle(0.0f, 0.0f, size.width, size.height);
    }
}

void SSPlayer::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) {
    if (!_showing) return;
    // The renderer runs the command after draw has returned, so it is a member and the lambda
    // holds the transform by value.
    _customCommand.init(getGlobalZOrder(), transform, flags);
    _customCommand.func = [this, renderer, transform, flags] { onDraw(renderer, transform, flags); };
    renderer->addCommand(&_customCommand);
}

void SSPlayer::onDraw(cocos2d::Renderer*, const cocos2d::Mat4& transform, uint32_t) {
    ss::AnimePlayer* core = getAnimePlayer();
    core->setParentMatrix(transform);
    if (cocos2d::GLProgram* program = getGLProgram()) program->use();
    core->draw();
}

bool SSPlayer::createMaskTexture(int width, int height) {
    // The bound keeps the byte count moderate: 8192 x 8192 x 4 is 268435456. A refusal here leaves
    // an earlier mask in place.
    if (width <= 0 || height <= 0 || width > kMaxMaskSide || height > kMaxMaskSide) return false;
    // The bytes are kept after the upload because fillMaskTexture rewrites them and uploads them
    // again.
    _maskPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    auto* texture = new (std::nothrow) cocos2d::Texture2D();
    if (!texture) return false;
    if (!texture->initWithData(_maskPixels.data(), static_cast<ssize_t>(_maskPixels.size()),
                               cocos2d::Texture2D::PixelFormat::RGBA8888, width, height,
                               cocos2d::Size(static_cast<float>(width), static_cast<float>(height)))) {
        texture->release();
        _maskPixels.clear();
        return false;
    }
    setMaskTexture(texture);
    texture->release();
    return true;
}

void SSPlayer::fillMaskTexture(int width, int height) {
    cocos2d::Texture2D* texture = getMaskTexture();
    if (!texture || _maskPixels.empty()) return;
    const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
    // Cleared first, so that a smaller area leaves nothing of a larger one before it.
    std::fill(_maskPixels.begin(), _maskPixels.end(), 0);
    // An area larger than the texture is cut to it, and only alpha bytes are set. In a texture 64
    // wide, pixel (2, 1) has its alpha at (1 * 64 + 2) * 4 + 3 = 267.
    const int w = std::clamp(width, 0, tw), h = std::clamp(height, 0, th);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            _maskPixels[(static_cast<size_t>(y) * static_cast<size_t>(tw) + static_cast<size_t>(x)) * 4 + 3] = 255;
    }
    texture->updateWithData(_maskPixels.data(), 0, 0, tw, th);
}

void SSPlayer::setScale(float scaleX, float scaleY) {
    _requestedScale.set(scaleX, scaleY);
    updateRealScale();
}

void SSPlayer::setPosition(float x, float y) {
    _requestedPosition.set(x, y);
    updateRealPosition();
}

void SSPlayer::getPosition(float* x, float* y) const {
    if (x) *x = _requestedPosition.x;
    if (y) *y = _requestedPosition.y;
}

void SSPlayer::setRotation(float rotation) {
    _requestedRotation = rotation;
    updateRealRotation();
}

} // namespace rimo
