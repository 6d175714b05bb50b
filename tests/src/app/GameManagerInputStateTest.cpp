// What input reads of the running game through the game manager: the play state's common variables and
// the geometry of the scene that the running canvas shows.
#include <gtest/gtest.h>

#include "data/object/PlayData.h"
#include "data/object/PlayVariableData.h"
#include "input/InputManager.h"
#include "platform/InputFeed.h"

#include "GameManagerFixture.h"
#include "src/input/InputTestSupport.h"

using namespace cocos2d;
using rimo::data::PlayData;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using GameManagerInputStateTest = GameManagerFixture;

TEST_F(GameManagerInputStateTest, CommonVariablesAreThoseOfThePlayState) {
    GameManager* manager = GameManager::getInstance();
    InputGameState* state = manager->getInputGameState();
    EXPECT_FALSE(state->hasPlayData());
    EXPECT_EQ(state->getCommonVariable(PlayData::_1PControllerId), 0.0);
    state->setCommonVariable(PlayData::_1PControllerId, 2); // nothing to write to

    ASSERT_TRUE(manager->loadJsonFile(sampleProject()));
    EXPECT_TRUE(state->hasPlayData());
    EXPECT_EQ(state->getCommonVariable(PlayData::_1PControllerId), -1.0);
    state->setCommonVariable(PlayData::_1PControllerId, 2);
    EXPECT_EQ(manager->getPlayData()->getCommonVariableData(PlayData::_1PControllerId)->getValue(), 2.0);

    manager->getPlayData()->getCommonVariableData(PlayData::MouseXId)->setReadOnly(true);
    state->setCommonVariable(PlayData::MouseXId, 40);
    EXPECT_EQ(state->getCommonVariable(PlayData::MouseXId), -1.0); // a read-only variable keeps its value
    for (int id : {0, -3, 99999}) {
        state->setCommonVariable(id, 5);
        EXPECT_EQ(state->getCommonVariable(id), 0.0) << id;
    }
}

TEST_F(GameManagerInputStateTest, SceneViewWhileTheRunningCanvasShowsASceneOfTheProject) {
    GameManager* manager = GameManager::getInstance();
    InputGameState* state = manager->getInputGameState();
    InputGameState::SceneView view;
    EXPECT_FALSE(state->getSceneView(view)); // no project
    ASSERT_TRUE(manager->loadJsonFile(sampleProject()));
    EXPECT_FALSE(state->getSceneView(view)); // no canvas

    manager->startCanvas(false); // the flow's start link leads on to scene 1 in the first frame
    step(1, kFrame);
    manager->setNextSceneId(0); // the sample has no scene 0
    EXPECT_FALSE(state->getSceneView(view));
    manager->createCanvas(1, false); // built, but another canvas runs
    manager->setNextSceneId(1);
    EXPECT_FALSE(state->getSceneView(view));

    manager->changeCanvas(1, false); // the sample's scene 1: two screens of 640 x 360 side by side
    step(2, kFrame);                 // the flow's first change (no time) is over
    manager->setNextSceneId(1); // the new canvas's flow starts at the title; the view follows NextSceneId
    ASSERT_TRUE(state->getSceneView(view));
    EXPECT_EQ(view.visibleSize, Size(480, 320));
    EXPECT_EQ(view.displaySize, Size(640, 360));
    EXPECT_EQ(view.sceneSize, Size(1280, 360));
    EXPECT_EQ(view.layerPosition, Vec2::ZERO);

    // the input manager writes the mouse's scene point into the common variables through it
    InputGameState::setCurrent(state);
    ASSERT_TRUE(InputManager::getInstance()->init(inputtest::makeMapping({})));
    struct Case {
        Vec2 cursor; // design coordinates, y up
        double x, y;
    };
    const Case cases[] = {
        {Vec2(240, 160), 320, 180}, // the middle of the view shows the middle of the screen
        {Vec2(120, 80), 160, 270},
        {Vec2(240, 400), -1, -1}, // above the scene
    };
    for (const Case& c : cases) {
        InputFeed::mouseMove(c.cursor);
        step(1, kFrame);
        EXPECT_NEAR(state->getCommonVariable(PlayData::MouseXId), c.x, 0.01)
            << c.cursor.x << "," << c.cursor.y;
        EXPECT_NEAR(state->getCommonVariable(PlayData::MouseYId), c.y, 0.01)
            << c.cursor.x << "," << c.cursor.y;
    }

    // A camera part that shows a smaller area gives the view its size.
    ASSERT_NE(manager->getCurrentScene(), nullptr);
    manager->getCurrentScene()->getCamera()->setDisplaySize(320, 180);
    ASSERT_TRUE(state->getSceneView(view));
    EXPECT_EQ(view.displaySize, Size(320, 180));
}

} // namespace
