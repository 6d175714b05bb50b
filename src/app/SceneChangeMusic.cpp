// Music changes at scene changes: stop (at once or fading out) or play a piece, timed against the change
// effect running on the current layer. A new piece is preloaded first and starts once its preload has
// ended and the delay has passed. BGM id -1 stands for what the current scene's settings name; a scene
// whose play type is 2 carries the music from before the move on.
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "app/GameManager.h"
#include "sound/AudioManager.h"
#include "sound/FadeToBgmVolume.h"
#include "timing/IfCallFunc.h"
#include "timing/Sequence.h"

using cocos2d::CallFunc;
using cocos2d::DelayTime;

namespace {

constexpr int kChangeStop = 1;
constexpr int kChangePlay = 2;
constexpr int kPlayTypeCarryOn = 2;

} // namespace

void GameManager::calcMoveBgmEffect(float duration, int changeType, bool fadeOut, int bgmId, bool loop, bool keep) {
    rimo::Scene* scene = getCurrentScene();
    cocos2d::Layer* layer = getCurrentLayer();
    AudioManager* audio = AudioManager::_audioManager;
    if (!scene || !layer || !audio) return;
    if (changeType == kChangeStop) {
        if (fadeOut) {
            setIsBgmFadeOut(true);
            const float volume = audio->getBgmVolume();
            layer->runAction(cocos2d::Sequence::create(audio->fadeOutBgmVolume(duration, 0.0f),
                                                       CallFunc::create([this, volume] { endBgmFadeOut(volume); }),
                                                       nullptr));
        } else if (!getIsBgmFadeOut()) {
            audio->stopAllBgm(0.0f);
        }
        return;
    }
    if (changeType != kChangePlay) return;
    bool carryOn = false;
    const bool givenNegative = bgmId < 0;
    const float delay = getIsBgmFadeOut() ? duration : 0.01f;
    if (bgmId == USE_SCENE_SETTING_BGM) {
        rimo::data::SceneData* data = scene->getSceneData();
        if (static_cast<int>(data->getPlayBgmType()) == kPlayTypeCarryOn) {
            bgmId = getPreMoveBgmId();
            loop = getPreMoveBgmLoopFlag() != 0;
            carryOn = true;
        } else {
            bgmId = data->getBgmId();
            loop = data->getLoopBgmFlag();
            if (bgmId < 0) {
                layer->runAction(cocos2d::Sequence::create(DelayTime::create(delay),
                                                           CallFunc::create([] { stopBgmAfterDelay(); }), nullptr));
            }
        }
    }
    if (bgmId < 0) return;
    if (keep) {
        setPreMoveBgmId(bgmId);
        setPreMoveBgmLoopFlag(loop ? 1 : 0);
        if (givenNegative) return;
    }
    setPreloadBgmEnd(false);
    audio->preloadBgm(bgmId, [this](bool) { markBgmPreloaded(); });
    layer->runAction(rimo::Sequence::create(
        DelayTime::create(delay),
        rimo::IfCallFunc::create([this, bgmId, loop, carryOn] { return startPreloadedBgm(bgmId, loop, carryOn); }),
        nullptr));
}

void GameManager::endBgmFadeOut(float volume) {
    if (AudioManager* audio = AudioManager::_audioManager) {
        audio->stopAllBgm(0.0f);
        audio->setBgmVolume(volume, 0.0f);
    }
    setIsBgmFadeOut(false);
}

void GameManager::stopBgmAfterDelay() {
    if (AudioManager* audio = AudioManager::_audioManager) {
        audio->update(0.0f);
        audio->stopAllBgm(0.0f);
    }
}

void GameManager::markBgmPreloaded() {
    setPreloadBgmEnd(true);
}

bool GameManager::startPreloadedBgm(int bgmId, bool loop, bool carryOn) {
    if (!getPreloadBgmEnd()) return false;
    AudioManager* audio = AudioManager::_audioManager;
    if (!audio) return true;
    audio->update(0.0f);
    if (!carryOn) {
        audio->stopAllBgm(0.0f);
        audio->playBgm(bgmId, loop);
    }
    return true;
}
