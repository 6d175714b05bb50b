// The node side shared by the image and GIF players: a sprite that keeps what its owner asks for
// (position, scale, rotation) as the player's requested values and hands the real values to the owner's
// callbacks. The sprite's own position, scale and rotation are never set by these overrides.
#pragma once

#include "2d/Sprite.h"
#include "animation/BasePlayer.h"

namespace rimo {

class PrimitiveNode;

class SpritePlayer : public cocos2d::Sprite, public BasePlayer {
public:
    using cocos2d::Sprite::setScale;

    float getScaleX() const override { return _requestedScale.x; }
    float getScaleY() const override { return _requestedScale.y; }
    void setScale(float scaleX, float scaleY) override;
    virtual void setScale(const cocos2d::Vec2& scale) { setScale(scale.x, scale.y); }
    void setPosition(float x, float y) override;
    void setPosition(const cocos2d::Vec2& position) override { setPosition(position.x, position.y); }
    void getPosition(float* x, float* y) const override;
    const cocos2d::Vec2& getPosition() const override { return _requestedPosition; }
    void setRotation(float rotation) override;
    float getRotation() const override { return _requestedRotation; }

    // The child named DebugDisplayName when it is a primitive; the player never makes it.
    PrimitiveNode* getDebugNode() const;
    void setVisibleDebugDisplay(bool visible);

protected:
    SpritePlayer() = default;

    // The display callbacks 1 to 8 of motion bound to this sprite (flips, opacity, colour, then the
    // layout values); the centre is measured against this sprite's content size.
    void installDisplayCallbacks(AnimationMotion* motion);
    // Makes motionId current (keeping the current motion when there is none of that id) with its display
    // callbacks; null when the player has no such motion.
    AnimationMotion* beginPlay(int motionId, bool ignoreSound);
    // The origin of a frame of frameSize, set on the player, and the node's anchor at the top-left corner.
    void placeOrigin(const cocos2d::Size& frameSize);
    // Keeps the debug child's rectangle at the content size.
    void updateDebugNode();
};

} // namespace rimo
