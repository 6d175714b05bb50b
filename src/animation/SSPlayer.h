// The player of SpriteStudio animations (player kind 2): the project still describes the animation with
// motions, directions and frames, each direction names the SpriteStudio animation to show by its key
// ("pack/animation"), and the motion's play time picks the SpriteStudio frame, so the SpriteStudio
// animation is stretched over the length of the motion's direction. The motion's opacity and colour
// tint the animation; its layout values reach the owner through the player callbacks, as for the image
// player. A mask texture marks the animation's area for the owner's filter effects.
#pragma once

#include <string>
#include <vector>

#include "animation/BasePlayer.h"
#include "animation/spritestudio/SSPlayerControl.h"
#include "data/project/AnimationOnlyData.h"
#include "renderer/Texture2D.h"

namespace ss {
class ResourceManager;
}

namespace rimo {

class SSPlayer : public ss::SSPlayerControl, public BasePlayer {
public:
    using cocos2d::Node::setScale;

    // Null when the resource's animation file can't be used; the node then shows nothing for it.
    static SSPlayer* createWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo);
    // The data key of an animation file: its name without the extension (the runtime's own rule).
    static std::string getDataKeyFromPath(const std::string& path);

    // Loads (once per data key) and selects the file's data set; manager null means the shared one.
    // False when the node can't be made or the file can't be read or is damaged.
    virtual bool initWithDataFile(const std::string& path, ss::ResourceManager* manager);
    virtual bool initWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo,
                                       ss::ResourceManager* manager);
    // Starts a SpriteStudio animation of the data set at startFrame (its last frame at most); false, and
    // nothing shown, when the set has no such animation.
    virtual bool playAnimation(const std::string& animeKey, int loop, int startFrame);

    void play(int motionId, int directionId, float seekSeconds, bool ignoreSound) override;
    void update(float dt) override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;

    // A transparent w x h texture that the owner gives its filter effects as a mask; false when it can't
    // be made.
    bool createMaskTexture(int width, int height);
    // Marks the animation's w x h area (from the top-left corner) opaque black in the mask.
    void fillMaskTexture(int width, int height);
    const std::vector<uint8_t>& getMaskPixels() const { return _maskPixels; }

    // What the owner asks for; the real values go to the callbacks.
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

    RIMO_PROPERTY(cocos2d::__String*, dataKey, DataKey)
    RIMO_PROPERTY(data::AnimationOnlyData*, animationOnlyData, AnimationOnlyData)
    RIMO_PROPERTY(cocos2d::Texture2D*, maskTexture, MaskTexture)
    // (origin x, origin y, width, height) of the animation played, as the project describes it.
    RIMO_PROPERTY(cocos2d::Rect, animationRect, AnimationRect)

public:
    // Whether the current direction names an animation the data set has (else nothing is drawn).
    bool isShowing() const { return _showing; }

    ~SSPlayer() override;

protected:
    SSPlayer();

    void onDraw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    void installDisplayCallbacks(AnimationMotion* motion);

    std::vector<uint8_t> _maskPixels;
    bool _showing = false;
};

} // namespace rimo
