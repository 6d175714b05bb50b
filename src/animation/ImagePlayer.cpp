/*
 * Plays image animations by switching one sprite between cells of a texture. Players are made
 * through a single function pointer shared by the whole program, so a replacement must be
 * installed before the players it should affect are created. Starting a motion connects its frame
 * callback to the sprite, sets the origin and then starts the direction; after that, update
 * advances the current motion by the frame time.
 */
#include "animation/ImagePlayer.h"

namespace rimo {

namespace {

ImagePlayer::Factory s_factory = &ImagePlayer::_createWithAnimationData;

} // namespace

ImagePlayer::ImagePlayer() {
    setType(Type::Image);
}

void ImagePlayer::setCreateWithAnimationData(Factory factory) {
    s_factory = factory ? factory : &ImagePlayer::_createWithAnimationData;
}

ImagePlayer* ImagePlayer::createWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo) {
    return s_factory(animation, resourceInfo);
}

ImagePlayer* ImagePlayer::_createWithAnimationData(data::AnimationData* animation,
                                                   data::ResourceInfoData* resourceInfo) {
    return data::finishCreate(new (std::nothrow) ImagePlayer(),
                              [&](ImagePlayer* p) { return p->initWithAnimationData(animation, resourceInfo); });
}

bool ImagePlayer::initWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo) {
    // The sprite starts with no texture and an empty rectangle; the callback set in play fills
    // both in.
    if (!initWithTexture(nullptr, cocos2d::Rect::ZERO)) return false;
    setAnimationMotionList(createMotionList(animation, resourceInfo));
    setAnimationData(animation);
    return true;
}

void ImagePlayer::play(int motionId, int directionId, float seekSeconds, bool ignoreSound) {
    AnimationMotion* motion = beginPlay(motionId, ignoreSound);
    if (!motion) return;
    // Set before motion->play, so a frame reported during the start already reaches the sprite.
    // setSpriteFrame applies the frame's own rectangle, so setTextureRect has to follow it; a null
    // frame changes the rectangle alone.
    motion->getDisplayCallbacks().spriteFrame = [this](cocos2d::SpriteFrame* frame, const cocos2d::Rect& rect) {
        if (frame) setSpriteFrame(frame);
        setTextureRect(rect);
    };
    // The cell size of the direction's image places the origin; a direction or image that isn't there
    // gives a cell of no size.
    data::AnimationData* animation = getAnimationData();
    data::DirectionData* direction = motion->getMotionData()->getDirectionData(directionId);
    data::ResourceInfoData* resourceInfo =
        direction && animation ? animation->getResourceInfoData(direction->getResourceInfoId()) : nullptr;
    placeOrigin(AnimationFrame::getCellSize(resourceInfo));
    motion->play(directionId, seekSeconds);
}

void ImagePlayer::update(float dt) {
    if (AnimationMotion* motion = getCurrentAnimationMotion()) motion->update(dt);
    updateDebugNode();
}

} // namespace rimo
