// Tests of physics parts in a scene with a physics world of its own that only the test steps, without
// gravity.
#pragma once

#include <gtest/gtest.h>

#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "physics/PhysicsWorld.h"

class PhysicsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = cocos2d::Scene::createWithPhysics();
        scene->retain();
        scene->getPhysicsWorld()->setAutoStep(false);
        scene->getPhysicsWorld()->setGravity(cocos2d::Vec2::ZERO);
    }
    void TearDown() override {
        scene->onExit();
        scene->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The scene's bodies join its world.
    void enter() {
        scene->onEnter();
        scene->getPhysicsWorld()->step(0.0f);
    }

    cocos2d::Scene* scene = nullptr;
};
