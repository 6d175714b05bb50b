/*
 * Shows a logo chosen by locale, fades it out and hands over to the game canvas. onEnter starts
 * the timed sequence and a per-frame poll of the controllers; a press swaps the sequence for the
 * skip fade. Both end in showGameCanvas, where a flag lets only the first call through.
 */
#include "app/LogoScene.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "app/GameManager.h"
#include "base/Controller.h"
#include "base/Director.h"
#include "input/InputManager.h"

using namespace cocos2d;

LogoScene* LogoScene::create(const std::string& locale) {
    auto* layer = new LogoScene();
    if (layer->init(locale)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Any locale other than ja_JP, an empty one included, gets the English picture.
std::string LogoScene::imageFileFor(const std::string& locale) {
    return locale == "ja_JP" ? "img/logo_ja_JP.png" : "img/logo_en_US.png";
}

// Shrinks but never enlarges. The smaller ratio keeps the proportions and fits both sides:
// 2000x1000 on 1000x800 gives min(0.5, 0.8) = 0.5, so 1000x500. An empty image returns 1, which
// avoids a division by zero.
float LogoScene::fitScale(const Size& image, const Size& visible) {
    if (image.width <= 0 || image.height <= 0) return 1.0f;
    if (image.width <= visible.width && image.height <= visible.height) return 1.0f;
    return std::min(visible.width / image.width, visible.height / image.height);
}

bool LogoScene::init(const std::string& locale) {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    const Size visibleSize = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();

    _logo = Sprite::create(imageFileFor(locale));
    // Failing here makes create delete the layer and return null.
    if (!_logo) return false;
    _logo->setScale(fitScale(_logo->getContentSize(), visibleSize));
    _logo->setPosition(origin + Vec2(visibleSize.width / 2, visibleSize.height / 2));
    addChild(_logo, 0);
    // the layer's fade shows on the logo
    setCascadeOpacityEnabled(true);

    registerGamepadListener(getEventDispatcher(), this);
    registerMouseListener(getEventDispatcher(), this);
    registerKeyboardListener(getEventDispatcher(), this);
    Controller::startDiscoveryController();
    return true;
}

bool LogoScene::anyControllerPressed() {
    InputManager* input = InputManager::_inputManager;
    cocos2d::DictElement* el = nullptr;
    CCDICT_FOREACH(input ? input->getInputControllerList() : nullptr, el) {
        if (static_cast<InputController*>(el->getObject())->isPressedOr(false)) return true;
    }
    return false;
}

void LogoScene::onEnter() {
    Layer::onEnter();
    // A node can enter the stage more than once; the flag keeps the sequence from being started
    // again.
    if (_entered) return;
    _entered = true;
    runAction(Sequence::create(DelayTime::create(SHOW_SECONDS), FadeTo::create(FADE_SECONDS, 0),
                               CallFunc::create([this] { showGameCanvas(); }), nullptr));
    scheduleUpdateWithPriority(UPDATE_PRIORITY);
}

void LogoScene::update(float /*dt*/) {
    if (inputSeen || !anyControllerPressed()) return;
    GameManager::actionLog(true, "pressed");
    GameManager::actionLog(true, "isInput");
    inputSeen = true;
    // The timed sequence must stop first, or its fade would run against the new one. FadeTo starts
    // from the present opacity, so a press in mid-fade causes no jump.
    stopAllActions();
    runAction(Sequence::create(FadeTo::create(SKIP_FADE_SECONDS, 0),
                               CallFunc::create([this] { showGameCanvas(); }), nullptr));
}

void LogoScene::showGameCanvas() {
    if (_handedOver) return;
    _handedOver = true;
    if (GameManager* manager = GameManager::getInstance()) manager->restartCanvas(false);
}
