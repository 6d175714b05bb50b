/*
 * Runs the game layer on small fixture rooms and checks what a frame, the quit switch and a soft
 * reset do to it. Each test starts a room through the fixture, changes game state by way of the
 * manager, a play object or scheduled input, then steps frames and compares. State set between
 * steps shows its effect only after the next step, so the order of setting, stepping and checking
 * matters.
 */
#include "app/GameScene.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "../scene/SceneFixture.h"
#include "base/Director.h"

class GameLayer : public SceneFixture {};

TEST_F(GameLayer, StepsTheSceneByTheFrameIntervalWhateverTheMeasuredTime) {
    rimo::Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    auto* layer = dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(scene->getParent(), layer);
    EXPECT_EQ(scene->getTag(), GameScene::SCENE_TAG);
    EXPECT_EQ(layer->getCurSceneId(), 1);
    const int frames = layer->getFrameCount();
    const float elapsed = scene->getElapsedTime();
    // The three frames claim 0.5 s each, 1.5 s together, yet the scene must advance by only 3/60 =
    // 0.05 s.
    cocos2d::Director::getInstance()->stepFrames(3, 0.5f);
    EXPECT_EQ(layer->getFrameCount(), frames + 3);
    EXPECT_NEAR(scene->getElapsedTime(), elapsed + 3.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(layer->getTotalTime(), (frames + 3) / 60.0f, 1e-5f);
}

TEST_F(GameLayer, TheQuitSwitchEndsTheGameBeforeAnythingRuns) {
    rimo::Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    auto* layer = dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
    const int frames = layer->getFrameCount();
    const float elapsed = scene->getElapsedTime();
    // Frame count and elapsed time are read before the switch goes on, so the single step below
    // must leave both exactly as they were.
    GameManager::getInstance()->getPlayData()->getCommonSwitchData(rimo::data::PlayData::QuitTheGameId)->setValue(true);
    play->step();
    EXPECT_TRUE(cocos2d::Director::getInstance()->isEnding());
    EXPECT_EQ(layer->getFrameCount(), frames);
    EXPECT_EQ(scene->getElapsedTime(), elapsed);
}

TEST_F(GameLayer, TheSoftResetStartsTheRunningSceneAgain) {
    rimo::Scene* scene = startFixture("reappear");
    ASSERT_NE(scene, nullptr);
    play->findObject("Gone coin")->getPlayObjectData()->setHp(0);
    play->step();
    // The coin must be gone first, or finding it after the reset would prove nothing.
    ASSERT_EQ(play->findObject("Gone coin"), nullptr);
    GameManager::getInstance()->restartScene();
    play->step();
    // A new scene of the flow's start, with the game's lists emptied: the gone coin is back.
    ASSERT_NE(play->scene(), nullptr);
    EXPECT_EQ(play->scene()->getScenePhase(), rimo::Scene::kPhaseRunning);
    EXPECT_NE(play->findObject("Gone coin"), nullptr);
    EXPECT_EQ(GameManager::getInstance()->getNotReappearObjectList()->count(), 0);
}

TEST_F(GameLayer, KeysAndPadButtonsFromTheHarnessReachTheGame) {
    struct Case {
        const char* what;
        bool pad;
    };
    for (const Case& c : {Case{"F5", false}, Case{"SELECT and START", true}}) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(startFixture("reappear"), nullptr);
        play->findObject("Gone coin")->getPlayObjectData()->setHp(0);
        play->step();
        ASSERT_EQ(play->findObject("Gone coin"), nullptr);
        // Input is scheduled by frame number: with frame() at 10, the press falls on 11 and the
        // release on 12, and step(3) runs past both.
        const int next = play->frame() + 1;
        if (c.pad) {
            play->pressButton(next, 0, 6);
            play->pressButton(next, 0, 7);
            play->releaseButton(next + 1, 0, 6);
            play->releaseButton(next + 1, 0, 7);
        } else {
            play->pressKey(next, GLFW_KEY_F5);
            play->releaseKey(next + 1, GLFW_KEY_F5);
        }
        play->step(3);
        // The soft reset started the scene again: the gone coin is back.
        EXPECT_NE(play->findObject("Gone coin"), nullptr);
        // Drops this case's harness so the next case starts its fixture without it.
        play.reset();
    }
}
