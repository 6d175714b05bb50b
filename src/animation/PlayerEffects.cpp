#include "animation/Player.h"
#include "animation/PlayerSprite.h"

namespace rimo {

// ---------------------------------------------------------------- filter chain

void Player::removeFinishedShaders() {
    // Later (effects): each shader of removeShaderList is taken off the chain (its first shader of the same
    // kind), repeated while the list is not empty.
    getRemoveShaderList()->removeAllObjects();
}

void Player::updateFilterChain() {
    // Later (effects): with a filter chain, the chain is drawn with the translation
    // ((C.w - P.w) / 2 + ax P.w, (C.h - P.h) / 2 + ay P.h) from the chain's content size C, the Player's
    // content size P and the concrete player's anchor point (ax, ay), each truncated; a SpriteStudio
    // player's drawing rectangle (x, y, w, h) gives (w - x, 2h - y) instead.
}

// ---------------------------------------------------------------- image overlays

void Player::setExecActionSprite(int imageId, int opacity, float seconds) {
    cocos2d::__Array* overlays = getExecActionSpriteList();
    for (ssize_t i = 0; i < overlays->count(); ++i)
        if (static_cast<PlayerSprite*>(overlays->getObjectAtIndex(i))->getImageId() == imageId) return;
    PlayerSprite* overlay = PlayerSprite::create(imageId, opacity, seconds);
    if (!overlay) return;
    overlays->addObject(overlay);
    getOriginNode()->addChild(overlay);
}

void Player::removeExecActionSprite(float seconds) {
    cocos2d::__Array* overlays = getExecActionSpriteList();
    for (ssize_t i = 0; i < overlays->count(); ++i)
        static_cast<PlayerSprite*>(overlays->getObjectAtIndex(i))->fadeOut(seconds);
}

void Player::removeFadedOverlay() {
    cocos2d::__Array* overlays = getExecActionSpriteList();
    for (ssize_t i = 0; i < overlays->count(); ++i) {
        auto* overlay = static_cast<PlayerSprite*>(overlays->getObjectAtIndex(i));
        PlayerSprite::OpacityTimer* timer = overlay->getOpacityTimer();
        EventTimer::EnumState state = timer ? timer->getState() : EventTimer::kStateIdle;
        bool still = state == EventTimer::kStateIdle || state == EventTimer::kStateEnd;
        if (still && overlay->getOpacity() == 0) {
            overlay->removeFromParent();
            overlays->removeObjectAtIndex(i);
            return;
        }
    }
}

} // namespace rimo
