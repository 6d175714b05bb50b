// The logo screen, the program's first scene: the logo image of the interface locale in the middle of
// the screen. One second after it enters, it fades out over half a second; the first input that touches an
// operation key of the game's input mapping, on any controller of the input manager, fades it out at once
// over a quarter second. Then the game canvas replaces it.
#pragma once

#include <string>

#include "2d/Layer.h"
#include "input/InputEventListener.h"
#include "math/Geometry.h"

namespace cocos2d {
class Sprite;
}

class LogoScene : public cocos2d::Layer, public InputEventListener {
public:
    static constexpr float SHOW_SECONDS = 1.0f;
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr float SKIP_FADE_SECONDS = 0.25f;
    static constexpr int UPDATE_PRIORITY = 2;

    // Null when the logo image can't be loaded.
    static LogoScene* create(const std::string& locale);
    virtual bool init(const std::string& locale);
    void onEnter() override;
    void update(float dt) override;

    // "img/logo_ja_JP.png" for "ja_JP", "img/logo_en_US.png" for every other locale.
    static std::string imageFileFor(const std::string& locale);
    // 1, or the scale that fits an image larger than the visible area into it.
    static float fitScale(const cocos2d::Size& image, const cocos2d::Size& visible);

    cocos2d::Sprite* getLogo() const { return _logo; }
    bool isInputSeen() const { return inputSeen; }

protected:
    LogoScene() = default;
    // Hands over to the game canvas (once).
    void showGameCanvas();
    // Whether a controller of the input manager has an operation key touched.
    static bool anyControllerPressed();

    bool inputSeen = false;
    bool _entered = false;
    bool _handedOver = false;
    cocos2d::Sprite* _logo = nullptr;
};
