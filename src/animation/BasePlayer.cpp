/*
 * Combines the placement asked of a player with the values its current motion supplies, and pushes
 * the resulting position, scale and rotation to the owner through callbacks. Once the layout
 * callbacks are installed on a motion, its display values arrive in the inner setters, which
 * recompute the combined value and send it on. The rest builds the run-time motions from animation
 * data, hands the pause state from one motion to the next, and freezes or releases the current
 * motion.
 */
#include "animation/BasePlayer.h"

#include <algorithm>

#include "2d/Node.h"

namespace rimo {

BasePlayer::~BasePlayer() {
    _positionFunc = nullptr;
    _scaleFunc = nullptr;
    _rotationFunc = nullptr;
}

void BasePlayer::setOffset(float x, float y) {
    // An unchanged pair sends nothing, as in the origin and center setters; scale and rotation are
    // sent on every call.
    if (_offset.x == x && _offset.y == y) return;
    _offset.set(x, y);
    updateRealPosition();
}

void BasePlayer::setOrigin(float x, float y) {
    if (_origin.x == x && _origin.y == y) return;
    _origin.set(x, y);
    updateRealPosition();
}

void BasePlayer::setCenter(float x, float y) {
    if (_center.x == x && _center.y == y) return;
    _center.set(x, y);
    updateRealPosition();
}

void BasePlayer::setInnerScale(float x, float y) {
    _innerScale.set(x, y);
    updateRealScale();
}

void BasePlayer::setInnerRotation(float rotation) {
    _innerRotation = rotation;
    updateRealRotation();
}

// Offset and center count y downwards, the result upwards, so their y is subtracted. Requested y
// 100, origin 10, offset 5 and center 20 give 85, where the same numbers in x give 135.
cocos2d::Vec2 BasePlayer::getRealPosition() const {
    return cocos2d::Vec2(_requestedPosition.x + _origin.x + _offset.x + _center.x,
                         _requestedPosition.y + _origin.y - _offset.y - _center.y);
}

// Factors multiply: an inner scale of 0.5 under a requested 2 shows at natural size.
cocos2d::Vec2 BasePlayer::getRealScale() const {
    return cocos2d::Vec2(_innerScale.x * _requestedScale.x, _innerScale.y * _requestedScale.y);
}

float BasePlayer::getRealRotation() const {
    return _requestedRotation + _innerRotation;
}

// A player whose owner hasn't connected it yet just keeps its values.
void BasePlayer::updateRealPosition() {
    cocos2d::Vec2 position = getRealPosition();
    if (_positionFunc) _positionFunc(position.x, position.y);
}

void BasePlayer::updateRealScale() {
    cocos2d::Vec2 scale = getRealScale();
    if (_scaleFunc) _scaleFunc(scale.x, scale.y);
}

void BasePlayer::updateRealRotation() {
    if (_rotationFunc) _rotationFunc(getRealRotation());
}

namespace {

// After a freeze at index frozen is released: the motion resumes at the end of that frame, and its next
// play keeps that position.
void resumeAfterFreeze(AnimationMotion* motion, int frozen) {
    AnimationDirection* direction = motion->getCurrentDirection();
    // A negative index means no frame was frozen, so the position must stay as it is.
    if (frozen < 0 || !direction) return;
    // The frozen index may lie past the end of the direction; the last frame then stands in for
    // it.
    AnimationFrame* frame = direction->getAnimationFrame(std::min(frozen, direction->getAnimationFrameCount() - 1));
    if (!frame) return;
    motion->setKeepPosition(true);
    // Elapsed and time hold the same position in two units and must be set together: a frame
    // ending at 60 gives 60 and 0.2 s.
    motion->setElapsed300(static_cast<float>(frame->getEndFrameCount()));
    motion->setTime(static_cast<float>(frame->getEndFrameCount()) / 300.0f);
}

} // namespace

void BasePlayer::setFixedFrameNo(int index) {
    AnimationMotion* motion = getCurrentAnimationMotion();
    if (!motion) return;
    // Read before the setter replaces it, since the release needs to know which frame was held.
    int frozen = motion->getFixedFrameNo();
    motion->setFixedFrameNo(index);
    if (index < 0) resumeAfterFreeze(motion, frozen);
}

void BasePlayer::setFixedFrame(int frame) {
    AnimationMotion* motion = getCurrentAnimationMotion();
    if (!motion) return;
    // The frame index, not the 1/60 s position, because the resume looks the frame up by index.
    int frozen = motion->getFixedFrameNo();
    motion->setFixedFrame(frame);
    if (frame < 0) resumeAfterFreeze(motion, frozen);
}

int BasePlayer::getFixedFrameNo() const {
    AnimationMotion* motion = getCurrentAnimationMotion();
    // Shifted by one: index 0 reads as 1, and a motion's initial -2 reads as -1, the same as
    // having no motion.
    return motion ? motion->getFixedFrameNo() + 1 : -1;
}

int BasePlayer::getFixedFrame() const {
    AnimationMotion* motion = getCurrentAnimationMotion();
    return motion ? motion->getFixedFrame() : -1;
}

// False once the motion has no current direction; a paused motion still counts as playing.
bool BasePlayer::isNowPlaying(int motionId, int directionId) const {
    AnimationMotion* motion = getCurrentAnimationMotion();
    if (!motion || !motion->getMotionData() || !motion->getCurrentDirection()) return false;
    data::DirectionData* direction = motion->getCurrentDirection()->getDirectionData();
    return static_cast<int>(motion->getMotionData()->getId()) == motionId && direction &&
           static_cast<int>(direction->getId()) == directionId;
}

// Returns an empty dictionary, not null, when there is no animation or motion list. Entries are
// keyed by the motion's own id, and a motion that can't be created is left out. The result is
// autoreleased, so the caller must retain it to keep it.
cocos2d::__Dictionary* BasePlayer::createMotionList(data::AnimationData* animation,
                                                    data::ResourceInfoData* resourceInfo) {
    cocos2d::__Dictionary* motions = cocos2d::__Dictionary::create();
    cocos2d::__Dictionary* list = animation ? animation->getMotionList() : nullptr;
    if (!list) return motions;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        auto* motionData = static_cast<data::MotionData*>(element->getObject());
        if (AnimationMotion* motion = AnimationMotion::create(motionData, resourceInfo))
            motions->setObject(motion, static_cast<intptr_t>(motionData->getId()));
    }
    return motions;
}

// Changes flags and the current motion only; it neither stops the old motion nor plays the new
// one. motion must not be null.
void BasePlayer::makeCurrent(AnimationMotion* motion, bool ignoreSound) {
    bool paused = false;
    if (AnimationMotion* previous = getCurrentAnimationMotion()) {
        paused = previous->getIgnored();
        // Cleared before the new motion gets the flag, so passing the motion that is already
        // current keeps its pause.
        previous->setIgnored(false);
    }
    motion->setIgnored(paused);
    motion->setIgnoredSound(ignoreSound);
    setCurrentAnimationMotion(motion);
}

// The callbacks capture this player, so they must not be called after it is gone. Stopping a
// motion clears them, so they have to be installed again before it can move the player.
void BasePlayer::installLayoutCallbacks(AnimationMotion* motion, const std::function<cocos2d::Size()>& frameSize) {
    AnimationMotion::DisplayCallbacks& callbacks = motion->getDisplayCallbacks();
    callbacks.scale = [this](float x, float y) { setInnerScale(x, y); };
    callbacks.rotation = [this](float r) { setInnerRotation(r); };
    callbacks.offset = [this](float x, float y) { setOffset(x, y); };
    // The size is asked for on each call, so it can follow the frame being shown. The anchor is a
    // fraction of that size with y turned upwards: center (50, -25) in a 100 by 50 frame gives
    // (0.5, 0.5).
    callbacks.center = [this, frameSize](float x, float y) {
        cocos2d::Size size = frameSize();
        // A frame of no size leaves the anchor where it is.
        if (_anchorNode && size.width != 0.0f && size.height != 0.0f)
            _anchorNode->setAnchorPoint(cocos2d::Vec2(x / size.width, -(y / size.height)));
        setCenter(x, y);
    };
}

} // namespace rimo
