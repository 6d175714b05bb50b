// The loading screen: the layer that a canvas built for loading hosts instead of the game layer. It shows
// "Loading" in the lower-left corner and, 100 frame intervals later, puts up the canvas of the next scene.
#pragma once

#include "2d/Layer.h"

class LoadingScene : public cocos2d::Layer {
public:
    static constexpr int WAIT_FRAMES = 100;

    static LoadingScene* create();
    bool init() override;
    // The game manager's canvas for its next scene replaces the running scene.
    void changeScene();

protected:
    LoadingScene() = default;
};
