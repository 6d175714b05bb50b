// The player of GIF animation resources: a sprite whose texture is replaced by the current GIF picture.
// The object's motion chooses the frame (its current frame index is the GIF image shown); the GIF's own
// delays then advance it within the update.
#pragma once

#include "animation/GifAnimation.h"
#include "animation/SpritePlayer.h"

namespace cocos2d {
class Texture2D;
}

namespace rimo {

class GifPlayer : public SpritePlayer {
public:
    // Null when the resource names no GIF of the project or the file can't be decoded.
    static GifPlayer* createWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo);

    ~GifPlayer() override;

    void update(float dt) override;
    void play(int motionId, int directionId, float seekSeconds, bool ignoreSound) override;
    virtual bool initWithGifFile(const char* path);
    virtual bool initWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo);

    RIMO_PROPERTY(GifAnimation*, gifAnimation, GifAnimation)

protected:
    GifPlayer();

private:
    // Advances the motion and shows the GIF picture of its frame.
    void showPicture(float dt);

    // The texture made from the picture shown; the player holds one reference of its own.
    cocos2d::Texture2D* _pictureTexture = nullptr;
    bool _textureStale = false;
};

} // namespace rimo
