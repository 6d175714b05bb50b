// The sample's door to stage 2: drawn over its portal, shut until every coin of the stage is taken (its
// script link condition), then open, and the sample's plugin shakes the stage and says so on the console.
// Up at it leads to stage 2 at once, whatever else the keys do; the warp pipe stands apart from it.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/Object.h"
#include "scene/Scene.h"
#include "src/script/ScriptPlayFixture.h"

namespace sample_door_test {

class SampleDoorTest : public ScriptPlayFixture {};

TEST_F(SampleDoorTest, OpensWhenEveryCoinIsTaken) {
    start();
    play.step(30);
    rimo::Object* door = play.findObject("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->isVisible());
    EXPECT_EQ(play.currentAction(door), 1);
    EXPECT_FALSE(consoleHas("The door to stage 2 opens"));

    GameManager::getInstance()->getPlayData()->getCommonVariableData(101)->setValue(1);
    play.step(5);
    // Still there and drawn, now open.
    ASSERT_EQ(play.findObject("Door"), door);
    EXPECT_TRUE(door->isVisible());
    EXPECT_EQ(play.currentAction(door), 2);
    EXPECT_TRUE(consoleHas("The door to stage 2 opens"));
    EXPECT_EQ(play.commonVariable(104), 1);
}

TEST_F(SampleDoorTest, UpAtTheDoorLeadsToStageTwoAtOnceWhateverTheKeysDo) {
    // The player starts a few steps before the door, walks into it and stops in its middle; then Up and the
    // other keys follow a pattern, and the player may step out of the door and back. The first press of Up
    // made while the player stands in the door's area leads to stage 2: the door's leaving half lasts
    // 0.3 s, so stage 2 runs within 20 frames of it. The warp pipe, a tile's width before the door, never
    // takes the player back to the stage's start.
    editProject([](rimo::data::JsonDocument& d) {
        for (auto& part : d["sceneList"][0]["children"][0]["scenePartList"].GetArray())
            if (part["name"] == "Start") part["x"].SetInt(1150);
    });
    struct Pattern {
        const char* what;
        int upEvery;   // Up pressed every so many frames, for 2 frames (0: pressed once and held)
        int stepEvery; // Left and Right swapped every so many frames (0: no steps)
        bool coin;     // the stage's coin taken first: the door is open
        bool attack;   // X and Z pressed on and off
    };
    const std::vector<Pattern> patterns = {
        {"Up pressed and held", 0, 0, false, false},
        {"Up tapped, stepping left and right", 7, 10, false, false},
        {"Up tapped, stepping left and right, the door open", 7, 10, true, false},
        {"Up tapped late, stepping in short steps, jumping and attacking", 11, 4, true, true},
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.what);
        start();
        if (p.coin) GameManager::getInstance()->getPlayData()->getCommonVariableData(101)->setValue(1);
        rimo::Object* player = play.findObject(1);
        ASSERT_NE(player, nullptr);
        play.pressKey(play.frame() + 1, GLFW_KEY_RIGHT);
        for (int k = 0; k < 120 && play.position(player).x < 1196.0f; ++k) play.step();
        ASSERT_GE(play.position(player).x, 1196.0f);
        play.releaseKey(play.frame() + 1, GLFW_KEY_RIGHT);
        bool right = false;
        int firstUpInDoor = -1;
        for (int k = 0; k < 600 && play.scene()->getSceneData()->getId() == 1; ++k) {
            const int f = play.frame() + 1;
            const bool up = p.upEvery == 0 ? k == 0 : k % p.upEvery == 0;
            if (up) play.pressKey(f, GLFW_KEY_UP);
            if (p.upEvery > 0 && k % p.upEvery == 2) play.releaseKey(f, GLFW_KEY_UP);
            if (p.stepEvery > 0 && k % p.stepEvery == 0) {
                play.releaseKey(f, right ? GLFW_KEY_RIGHT : GLFW_KEY_LEFT);
                right = !right;
                play.pressKey(f, right ? GLFW_KEY_RIGHT : GLFW_KEY_LEFT);
            }
            if (p.attack) {
                if (k % 6 == 1) play.pressKey(f, k % 12 == 1 ? GLFW_KEY_X : GLFW_KEY_Z);
                if (k % 6 == 3) {
                    play.releaseKey(f, GLFW_KEY_X);
                    play.releaseKey(f, GLFW_KEY_Z);
                }
            }
            const float x = play.position(player).x;
            play.step();
            if (firstUpInDoor < 0 && up && x >= 1184.0f && x <= 1216.0f) firstUpInDoor = play.frame();
            if (play.scene()->getSceneData()->getId() == 1) {
                ASSERT_GT(play.position(player).x, 1000.0f);
            }
        }
        ASSERT_NE(play.scene(), nullptr);
        EXPECT_EQ(play.scene()->getSceneData()->getId(), 3);
        ASSERT_GE(firstUpInDoor, 0);
        EXPECT_LE(play.frame() - firstUpInDoor, 20);
        // The stage-2 player stands at the door's other end.
        rimo::Object* arrived = play.findObject(1);
        ASSERT_NE(arrived, nullptr);
        EXPECT_FLOAT_EQ(play.position(arrived).x, 112.0f);
        // The door said it opened only when it did, not when the stage ended.
        EXPECT_EQ(consoleHas("The door to stage 2 opens"), p.coin);
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
    }
}

} // namespace sample_door_test
