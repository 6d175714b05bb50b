// The sample game's first stage with its player standing on the floor at (64, 320) after 20 frames.
#pragma once

#include "../scene/SceneFixture.h"

class SamplePlayerFixture : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startSample(), nullptr);
        player = play->findObject(1);
        ASSERT_NE(player, nullptr);
        play->step(20);
    }
    rimo::Object* player = nullptr;
};
