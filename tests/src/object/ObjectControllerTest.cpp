// The player an object answers to: a start point's object is its own player; any other object is the
// player using the controller its play record names, and a free player takes that controller on first ask.
#include "../scene/SceneFixture.h"
#include "input/InputController.h"
#include "input/InputManager.h"

class ObjectController : public SceneFixture {};

TEST_F(ObjectController, APlacedObjectAnswersToThePlayerUsingItsController) {
    ASSERT_NE(startFixture("action-programs"), nullptr);
    rimo::Object* guard = play->findObject("Guard");
    ASSERT_NE(guard, nullptr);
    InputManager* input = InputManager::getInstance();
    rimo::data::PlayObjectData* record = guard->getPlayObjectData();
    struct Case {
        int controller;
        int player;
    };
    const Case cases[] = {
        // The keyboard and "no controller" belong to no player.
        {0, -1},
        {-2, -1},
        // Game controller 1 is claimed by the free player 1, and stays player 1's.
        {2, 1},
        {2, 1},
        // Player 1 is served and there is no other: nobody answers to controller 3.
        {3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        record->setControllerId(c.controller);
        EXPECT_EQ(guard->getControllerId(), c.player);
    }
    ASSERT_NE(input->getSelectController(1), nullptr);
    EXPECT_EQ(input->getSelectController(1)->getId(), 2);
}
