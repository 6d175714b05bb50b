// The object-commands scene: Mover (group 1) at the left, Near (group 2) 200 pixels to its right on the same
// line, Far (group 2) 200 to the right and 200 below; commands and conditions run in Mover's current action.
#pragma once

#include "../scene/SceneFixture.h"
#include "action/ObjectAction.h"

class ObjectCommandsScene : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startFixture("object-commands"), nullptr);
        mover = play->findObject("Mover");
        near = play->findObject("Near");
        far = play->findObject("Far");
        ASSERT_TRUE(mover && near && far);
    }
    rimo::ObjectAction* action() { return mover->getCurrentObjectAction(); }

    rimo::Object* mover = nullptr;
    rimo::Object* near = nullptr;
    rimo::Object* far = nullptr;
};
