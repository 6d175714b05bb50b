/*
 * Holds what sprite-based players share. The setters store the owner's request and then have the
 * real value worked out from it. To start a motion, beginPlay binds its display callbacks to this
 * sprite and makes it current, and placeOrigin sets the origin for a frame's size.
 */
#include "animation/SpritePlayer.h"

#include "effects/PrimitiveNode.h"

namespace rimo {

void SpritePlayer::setScale(float scaleX, float scaleY) {
    _requestedScale.set(scaleX, scaleY);
    updateRealScale();
}

void SpritePlayer::setPosition(float x, float y) {
    _requestedPosition.set(x, y);
    updateRealPosition();
}

void SpritePlayer::getPosition(float* x, float* y) const {
    if (x) *x = _requestedPosition.x;
    if (y) *y = _requestedPosition.y;
}

void SpritePlayer::setRotation(float rotation) {
    _requestedRotation = rotation;
    updateRealRotation();
}

void SpritePlayer::installDisplayCallbacks(AnimationMotion* motion) {
    // The lambdas capture this player, so the motion must not call them once the player is gone.
    // The spriteFrame callback is left as it is.
    AnimationMotion::DisplayCallbacks& callbacks = motion->getDisplayCallbacks();
    callbacks.flipX = [this](bool flip) { setFlippedX(flip); };
    callbacks.flipY = [this](bool flip) { setFlippedY(flip); };
    callbacks.opacity = [this](uint8_t opacity) { setOpacity(opacity); };
    callbacks.color = [this](uint8_t r, uint8_t g, uint8_t b) { setColor(cocos2d::Color3B(r, g, b)); };
    installLayoutCallbacks(motion, [this] { return getContentSize(); });
}

AnimationMotion* SpritePlayer::beginPlay(int motionId, bool ignoreSound) {
    cocos2d::__Dictionary* motions = getAnimationMotionList();
    auto* motion = motions ? static_cast<AnimationMotion*>(motions->objectForKey(static_cast<intptr_t>(motionId)))
                           : nullptr;
    // Checked before anything is bound, so an unknown id changes nothing.
    if (!motion) return nullptr;
    installDisplayCallbacks(motion);
    makeCurrent(motion, ignoreSound);
    return motion;
}

void SpritePlayer::placeOrigin(const cocos2d::Size& frameSize) {
    data::AnimationData* animation = getAnimationData();
    // Without animation data the origin keeps its earlier value; the anchor is set either way.
    if (animation) setOrigin(animation->calcOriginPosition(frameSize));
    setAnchorPoint(_playerAnchorPoint);
}

PrimitiveNode* SpritePlayer::getDebugNode() const {
    // The cast gives null both for a missing child and for one of another type.
    return dynamic_cast<PrimitiveNode*>(getChildByName(DebugDisplayName));
}

void SpritePlayer::setVisibleDebugDisplay(bool visible) {
    if (PrimitiveNode* node = getDebugNode()) node->setVisible(visible);
}

void SpritePlayer::updateDebugNode() {
    if (PrimitiveNode* node = getDebugNode()) {
        const cocos2d::Size& size = getContentSize();
        node->setRectangle(0.0f, 0.0f, size.width, size.height);
    }
}

} // namespace rimo
