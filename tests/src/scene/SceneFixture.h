// Scenario tests on the small projects of tests/fixtures/scenes, run headless by the play harness.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"

class SceneFixture : public ::testing::Test {
protected:
    void TearDown() override { play.reset(); }

    static std::string fixture(const std::string& name) {
        return std::string(RIMO_TEST_FIXTURES) + "/scenes/" + name;
    }
    // Loads the fixture and starts a scene (negative: the flow's start scene); fails the test otherwise.
    rimo::Scene* startFixture(const std::string& name, int sceneId = -1, unsigned int seed = 1) {
        play = std::make_unique<rimo::test::PlayHarness>();
        if (!play->load(fixture(name), seed) || !play->start(sceneId)) {
            ADD_FAILURE() << play->error();
            return nullptr;
        }
        return play->scene();
    }
    // Loads the sample game and starts the flow's start scene; fails the test otherwise.
    rimo::Scene* startSample() {
        play = std::make_unique<rimo::test::PlayHarness>();
        if (!play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play->start(1)) {
            ADD_FAILURE() << play->error();
            return nullptr;
        }
        return play->scene();
    }
    // A player placed in a portal is collected by the new scene's settling updates, which hand the move
    // over at once: this drops that move, for tests that start the portal's work from nothing.
    static void dropPendingPortalMove() {
        GameManager* manager = GameManager::getInstance();
        manager->setNeedPortalMove(false);
        manager->setIsPortalMoving(false);
        manager->setPortalTouchedPlayerList(nullptr);
    }
    // The placed part names of a layer's objects, in the layer's update order.
    static std::vector<std::string> namesOf(cocos2d::__Array* objects) {
        std::vector<std::string> names;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(objects, item) {
            auto* object = static_cast<rimo::Object*>(item);
            names.emplace_back(object->getScenePartObjectData() ? object->getScenePartObjectData()->getName()
                                                                : object->getObjectData()->getName());
        }
        return names;
    }

    std::unique_ptr<rimo::test::PlayHarness> play;
};
