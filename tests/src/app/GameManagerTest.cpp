#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "2d/Scene.h"
#include "app/LoadingScene.h"
#include "base/Controller.h"
#include "base/EventDispatcher.h"
#include "physics/EventListenerPhysicsContact.h"
#include "physics/PhysicsWorld.h"
#include "platform/InputFeed.h"

#include "GameManagerFixture.h"

using namespace cocos2d;

namespace {

TEST(GameManagerSaveDir, ParentOfTheWritableFolderThenTheProgramsFolderName) {
    struct Case {
        const char* writable;
        const char* application;
        const char* expected;
    };
    const Case cases[] = {
        {"C:/Users/u/AppData/Local/Prog/", "C:/Games/MyGame/", "C:/Users/u/AppData/Local/MyGame/save/"},
        {"/home/u/.local/share/build/", "/work/player/build/", "/home/u/.local/share/build/save/"},
        {"/data/rimo-player/", "/opt/games/quest/", "/data/quest/save/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::saveDirFrom(c.writable, c.application), c.expected) << c.writable;
}

// A manager whose clock the test sets and whose restarts are counted.
class TestGameManager : public GameManager {
public:
    static TestGameManager* make() {
        auto* manager = new TestGameManager();
        manager->init();
        manager->autorelease();
        return manager;
    }
    void restartProjectData() override { ++restarts; }
    double wallClockSeconds() const override { return clock; }
    double clock = 1000.0;
    int restarts = 0;
};

using GameManagerFrames = GameManagerFixture;

TEST_F(GameManagerFrames, PlayTimeGrowsByWholeWallClockSeconds) {
    TestGameManager* manager = TestGameManager::make();
    manager->clock = 1000.0;
    manager->update(0.016f);
    manager->update(0.016f);
    EXPECT_EQ(manager->getCurrentTime(), 0.0);
    manager->clock = 1005.0; // a pause of five seconds
    manager->update(0.016f);
    EXPECT_EQ(manager->getCurrentTime(), 5.0);
    manager->clock = 1006.0;
    manager->update(0.016f);
    EXPECT_EQ(manager->getCurrentTime(), 6.0);
}

TEST_F(GameManagerFrames, F5RestartsOncePerPressAndNotDuringASceneChange) {
    TestGameManager* manager = TestGameManager::make();
    auto press = [] { InputFeed::key(GLFW_KEY_F5, 71, 1); };
    auto release = [] { InputFeed::key(GLFW_KEY_F5, 71, 0); };

    press();
    for (int frame = 0; frame < 5; ++frame) {
        InputFeed::key(GLFW_KEY_F5, 71, 2); // the key held: repeats are no presses
        manager->update(0.016f);
    }
    EXPECT_EQ(manager->restarts, 1);
    release();
    manager->update(0.016f);
    press();
    manager->update(0.016f);
    EXPECT_EQ(manager->restarts, 2);

    for (auto moving : {&GameManager::setIsSceneMoving, &GameManager::setIsPortalMoving}) {
        release();
        (manager->*moving)(true);
        press();
        manager->update(0.016f);
        (manager->*moving)(false);
        manager->update(0.016f); // a press dropped during the change is not carried over
    }
    EXPECT_EQ(manager->restarts, 2);

    // Other keys do nothing.
    InputFeed::key(GLFW_KEY_F4, 70, 1);
    manager->update(0.016f);
    EXPECT_EQ(manager->restarts, 2);
}

JoystickSnapshot pad(const char* name, bool back, bool start) {
    JoystickSnapshot s;
    s.present = true;
    s.name = name;
    s.isGamepad = true;
    s.gamepadButtons[GLFW_GAMEPAD_BUTTON_BACK] = back;
    s.gamepadButtons[GLFW_GAMEPAD_BUTTON_START] = start;
    s.gamepadAxes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
    s.gamepadAxes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    return s;
}

TEST_F(GameManagerFrames, SelectAndStartOnAnXbox360ControllerRestartOncePerPress) {
    struct Case {
        const char* name;
        int jid;
        int expected; // restarts after two presses held for several frames
    };
    const Case cases[] = {
        {"Xbox 360 Controller", 0, 2},
        {"Wireless Controller", 0, 0}, // another pad's buttons 6 and 7 are no SELECT and START
        {"Xbox 360 Controller", 1, 0}, // only the first controller counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.jid));
        TestGameManager* manager = TestGameManager::make();
        for (int press = 0; press < 2; ++press) {
            InputFeed::joystick(c.jid, pad(c.name, true, false));
            manager->update(0.016f);
            InputFeed::joystick(c.jid, pad(c.name, true, true));
            for (int frame = 0; frame < 4; ++frame)
                manager->update(0.016f);
            InputFeed::joystick(c.jid, pad(c.name, false, false));
            manager->update(0.016f);
        }
        EXPECT_EQ(manager->restarts, c.expected);

        // held down through a scene change: no restart, neither during it nor after it
        manager->setIsSceneMoving(true);
        InputFeed::joystick(c.jid, pad(c.name, true, true));
        manager->update(0.016f);
        manager->setIsSceneMoving(false);
        manager->update(0.016f);
        EXPECT_EQ(manager->restarts, c.expected);
        InputFeed::joystick(c.jid, JoystickSnapshot());
    }
}

TEST_F(GameManagerFrames, CanvasHasAStillPhysicsWorldSteppedByTheGame) {
    GameManager* manager = GameManager::getInstance();
    for (bool loading : {false, true}) {
        Scene* canvas = manager->createCanvas(0, loading);
        ASSERT_NE(canvas, nullptr);
        PhysicsWorld* world = canvas->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(manager->getPhysicsWorld(), world);
        EXPECT_EQ(world->getIterations(), GameManager::PHYSICS_ITERATIONS);
        EXPECT_EQ(world->getGravity(), Vec2::ZERO);
        EXPECT_FALSE(world->isAutoStep());
        EXPECT_TRUE(canvas->getEventDispatcher()->hasEventListener(PhysicsContact::EVENT_NAME));
        if (loading) {
            ASSERT_NE(dynamic_cast<LoadingScene*>(manager->getCurrentLayer()), nullptr);
            EXPECT_EQ(manager->getCurrentLayer()->getParent(), canvas);
        } else {
            EXPECT_EQ(manager->getCurrentLayer(), nullptr); // no game layer yet
        }
    }
}

TEST_F(GameManagerFrames, LoadingScreenHandsOverAfterAHundredFrameIntervals) {
    GameManager* manager = GameManager::getInstance();
    director()->setAnimationInterval(1.0f / 60.0f);
    manager->startCanvas(true);
    step(1, 1.0f / 60.0f);
    Scene* loading = director()->getRunningScene();
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(dynamic_cast<LoadingScene*>(manager->getCurrentLayer()), nullptr);

    // frames are stepped at half the interval: the wait is counted in time, not in frames
    int frames = 0;
    while (director()->getRunningScene() == loading && frames < 400) {
        step(1, 1.0f / 120.0f);
        ++frames;
    }
    EXPECT_GE(frames, 200);
    EXPECT_LE(frames, 204);
    Scene* next = director()->getRunningScene();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(manager->getPhysicsWorld(), next->getPhysicsWorld());
    EXPECT_EQ(manager->getCurrentLayer(), nullptr);
}

} // namespace
