/*
 * Shows a label and, after a fixed wait, has the game manager change the canvas. Without a text
 * subsystem or a label the screen stays empty, but the wait and the change still happen.
 */
#include "app/LoadingScene.h"

#include "2d/Label.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "app/GameManager.h"
#include "app/GameSubsystems.h"
#include "base/Director.h"

using namespace cocos2d;

LoadingScene* LoadingScene::create() {
    auto* layer = new LoadingScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LoadingScene::init() {
    if (!Layer::init()) return false;
    rimo::GameTexts* texts = rimo::gameSubsystems().texts;
    if (Label* label = texts ? texts->createLabel("Loading", 24) : nullptr) {
        label->setPosition(Vec2(16, 32));
        addChild(label, 0, 0);
    }
    // At an interval of 1/60 the wait is 100/60, about 1.67 seconds.
    const float wait = WAIT_FRAMES * Director::getInstance()->getAnimationInterval();
    runAction(
        Sequence::create(DelayTime::create(wait), CallFunc::create([this] { changeScene(); }), nullptr));
    return true;
}

void LoadingScene::changeScene() {
    if (GameManager* manager = GameManager::getInstance()) manager->changeCanvas();
}
