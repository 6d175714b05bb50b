// An image overlay of an animation node: a sprite of a project image hung on the node, faded in to its
// opacity when the filter effect starts and faded out to 0 when it is removed. Opacities are 0 to 255;
// fade times are seconds.
#pragma once

#include "2d/Sprite.h"
#include "data/Record.h"
#include "timing/EventTimer.h"

namespace rimo {

class PlayerSprite : public cocos2d::Sprite {
public:
    // An integer opacity moving linearly from where it starts to a target.
    class OpacityTimer : public EventTimer {
    public:
        static OpacityTimer* create(int value);

        virtual bool init(int value);
        // Starts a move from the current opacity to target over seconds.
        void moveTo(int target, float seconds);

        int getValue() const { return _value; }
        int getTarget() const { return _target; }
        int getPrevious() const { return _previous; }

    protected:
        OpacityTimer() = default;

    private:
        int _value = 0;
        int _target = 0;
        int _start = 0;
        int _previous = 0;
    };

    // Null when the project has no image imageId or its file can't be loaded.
    static PlayerSprite* create(int imageId, int opacity, float seconds);

    virtual bool init(int imageId, int opacity, float seconds);
    // Advances the fade and shows its opacity.
    void update(float dt) override;
    // Fades from the current opacity to 0 over seconds.
    void fadeOut(float seconds);

    RIMO_PROPERTY(int, imageId, ImageId)
    RIMO_PROPERTY(OpacityTimer*, opacityTimer, OpacityTimer)

protected:
    PlayerSprite();
};

} // namespace rimo
