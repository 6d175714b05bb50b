// Music changes at scene changes, in the sample's title with silent sound: play after the preload, keep
// as the pre-move music, fade out and stop, a stop during a fade-out, and change types that do nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/GameManager.h"
#include "sound/AudioManager.h"
#include "support/PlayHarness.h"

namespace scene_change_music_test {

class SceneChangeMusic : public ::testing::Test {
protected:
    void SetUp() override {
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start())
            << play->error();
        ASSERT_NE(AudioManager::_audioManager, nullptr);
    }
    static int playingBgm() {
        cocos2d::__Array* ids = AudioManager::_audioManager->getBgmIdList();
        return ids && ids->count() > 0 ? static_cast<cocos2d::__Integer*>(ids->getObjectAtIndex(0))->getValue() : -1;
    }
    std::unique_ptr<rimo::test::PlayHarness> play;
};

} // namespace scene_change_music_test
using namespace scene_change_music_test;

TEST_F(SceneChangeMusic, APieceStartsAfterItsPreloadAndIsKeptAsThePreMoveMusic) {
    GameManager* manager = GameManager::getInstance();
    manager->setPreMoveBgmId(-1);
    manager->calcMoveBgmEffect(0.0f, 3, false, 1, true, true); // "keep": not a change of its own
    manager->calcMoveBgmEffect(0.0f, 7, false, 1, true, true);
    play->step(3);
    EXPECT_EQ(playingBgm(), -1);
    EXPECT_EQ(manager->getPreMoveBgmId(), -1);

    manager->calcMoveBgmEffect(0.0f, 2, false, 1, true, true);
    EXPECT_EQ(manager->getPreMoveBgmId(), 1);
    EXPECT_EQ(manager->getPreMoveBgmLoopFlag(), 1);
    // The preload runs on a loader thread: wait for it by the clock, not by a count of frames.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (playingBgm() != 1 && std::chrono::steady_clock::now() < until) play->step(1);
    EXPECT_EQ(playingBgm(), 1);
    EXPECT_TRUE(manager->getPreloadBgmEnd());

    // The title names no music of its own: -1 stops what plays after the delay.
    manager->calcMoveBgmEffect(0.0f, 2, false, GameManager::USE_SCENE_SETTING_BGM, false, false);
    play->step(2);
    EXPECT_EQ(playingBgm(), -1);
}

TEST_F(SceneChangeMusic, AFadeOutStopsTheMusicAtItsEndAndAStopDuringItWaits) {
    GameManager* manager = GameManager::getInstance();
    AudioManager::_audioManager->playBgm(1, true);
    play->step(1);
    ASSERT_EQ(playingBgm(), 1);
    const float volume = AudioManager::_audioManager->getBgmVolume();

    manager->calcMoveBgmEffect(0.5f, 1, true, -1, false, false);
    EXPECT_TRUE(manager->getIsBgmFadeOut());
    manager->calcMoveBgmEffect(0.0f, 1, false, -1, false, false); // a stop while fading: nothing
    play->step(15);
    EXPECT_EQ(playingBgm(), 1);
    EXPECT_TRUE(manager->getIsBgmFadeOut());
    play->step(20);
    EXPECT_FALSE(manager->getIsBgmFadeOut());
    EXPECT_EQ(playingBgm(), -1);
    EXPECT_FLOAT_EQ(AudioManager::_audioManager->getBgmVolume(), volume);
}

TEST_F(SceneChangeMusic, ASoftResetSilencesEverythingAndStartsTheScenesOwnMusic) {
    GameManager* manager = GameManager::getInstance();
    AudioManager* audio = AudioManager::_audioManager;
    for (int bgmOfScene : {-1, 1}) {
        SCOPED_TRACE(bgmOfScene);
        for (int sceneId : {1, 2, 3}) manager->getProjectData()->getSceneData(sceneId)->setBgmId(bgmOfScene);
        // Music plays before a reset to a silent scene; none before a reset to a scene with music.
        if (bgmOfScene < 0) audio->playBgm(1, true);
        else audio->stopAllBgm(0.0f);
        audio->playSe(1);
        play->step(1);
        ASSERT_EQ(playingBgm(), bgmOfScene < 0 ? 1 : -1);
        ASSERT_TRUE(audio->isPlayingSe(1));
        manager->restartScene();
        play->step(1);
        EXPECT_FALSE(audio->isPlayingSe(1));
        if (bgmOfScene < 0) {
            EXPECT_EQ(playingBgm(), -1);
            continue;
        }
        // The scene's piece starts after its preload.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (playingBgm() != 1 && std::chrono::steady_clock::now() < until) play->step(1);
        EXPECT_EQ(playingBgm(), 1);
        EXPECT_TRUE(manager->getPreloadBgmEnd());
    }
}
