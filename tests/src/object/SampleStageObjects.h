// Tests on the sample's stage 1 with its player and walker, driven by keys.
#pragma once

#include <GLFW/glfw3.h>

#include <vector>

#include "../scene/SceneFixture.h"

class SampleStageObjects : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startSample(), nullptr);
        player = play->findObject(1);
        walker = play->findObject("Walker");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(walker, nullptr);
    }
    // Lands the player and gives the keyboard to player 1: its first press does that, and the player reads
    // the keyboard from the frame after.
    void standReady() {
        play->step(15);
        // Up moves nothing on this stage.
        tap(GLFW_KEY_UP);
        play->step(2);
        ASSERT_TRUE(player->getFloor());
    }
    // Held from the next frame on.
    void hold(const std::vector<int>& keys) {
        for (int key : keys) play->pressKey(play->frame() + 1, key);
    }
    void release(const std::vector<int>& keys) {
        for (int key : keys) play->releaseKey(play->frame() + 1, key);
    }
    // Held for the next frame only.
    void tap(int key) {
        play->pressKey(play->frame() + 1, key);
        play->releaseKey(play->frame() + 2, key);
    }
    rimo::Object* player = nullptr;
    rimo::Object* walker = nullptr;
};
