// A fresh director for each test, stepped by hand with no view.
#pragma once

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Controller.h"
#include "base/Director.h"

// Each test starts and ends with a director reset, so scenes, schedules and pooled objects from
// one test can't reach the next.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetDirector();
        director()->setWinSize(cocos2d::Size(480.0f, 320.0f));
    }
    void TearDown() override {
        cocos2d::Controller::removeAllControllers();
        resetDirector();
    }

    // The order matters: end() only asks for the shutdown, the mainLoop() pass carries it out, and
    // clearing the pool then releases the autoreleased objects left over.
    static void resetDirector() {
        cocos2d::Director::getInstance()->end();
        cocos2d::Director::getInstance()->mainLoop(0.0f);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    static cocos2d::Director* director() { return cocos2d::Director::getInstance(); }
    static void step(int frames = 1, float dt = 0.25f) { director()->stepFrames(frames, dt); }
};
