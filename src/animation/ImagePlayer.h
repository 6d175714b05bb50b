// The player of the project's own frame animations: a sprite whose texture rectangle is switched to the
// current frame's cell of the sheet, with the frame's flips, opacity and colour; its layout values reach
// the owner through the player callbacks. The animation node makes it through a replaceable factory.
#pragma once

#include "animation/SpritePlayer.h"

namespace rimo {

class ImagePlayer : public SpritePlayer {
public:
    using Factory = ImagePlayer* (*)(data::AnimationData*, data::ResourceInfoData*);

    // Installs the factory the animation node calls; null restores the default.
    static void setCreateWithAnimationData(Factory factory);
    // Calls the installed factory.
    static ImagePlayer* createWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo);
    // The default factory.
    static ImagePlayer* _createWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo);

    void update(float dt) override;
    void play(int motionId, int directionId, float seekSeconds, bool ignoreSound) override;
    virtual bool initWithAnimationData(data::AnimationData* animation, data::ResourceInfoData* resourceInfo);

protected:
    ImagePlayer();
};

} // namespace rimo
