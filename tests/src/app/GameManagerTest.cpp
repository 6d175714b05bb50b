#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <vector>

#include "2d/Label.h"
#include "2d/Scene.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "base/Controller.h"
#include "base/Array.h"
#include "base/Boxes.h"
#include "base/EventDispatcher.h"
#include "base/RandomSource.h"
#include "base/Scheduler.h"
#include "input/InputManager.h"
#include "physics/EventListenerPhysicsContact.h"
#include "physics/PhysicsWorld.h"
#include "platform/InputFeed.h"
#include "system/Random.h"

#include "GameManagerFixture.h"
#include "src/input/InputTestSupport.h"

using namespace cocos2d;

namespace {

// The parent of the writable folder, then the game folder's name and a hash of its path: the same folder
// (with or without its last '/') always gives the same name, and two folders of the same name never do.
TEST(GameManagerSaveDir, ParentOfTheWritableFolderThenTheGameFoldersNameAndPath) {
    struct Case {
        const char* writable;
        const char* game;
        const char* prefix; // then 8 hexadecimal digits and "/save/"
    };
    const Case cases[] = {
        {"C:/Users/u/AppData/Local/Prog/", "C:/Games/MyGame/", "C:/Users/u/AppData/Local/MyGame-"},
        {"/home/u/.local/share/build/", "/work/games/quest", "/home/u/.local/share/quest-"},
        {"/data/rimo-player/", "/opt/games/quest/", "/data/quest-"},
        {"/data/rimo-player/", "/", "/data/rimo-player-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        const std::string dir = GameManager::saveDirFrom(c.writable, c.game);
        const std::string prefix = c.prefix;
        ASSERT_EQ(dir.size(), prefix.size() + 8 + 6);
        EXPECT_EQ(dir.substr(0, prefix.size()), prefix);
        EXPECT_EQ(dir.find_first_not_of("0123456789abcdef", prefix.size()), prefix.size() + 8);
        EXPECT_EQ(dir.substr(prefix.size() + 8), "/save/");
    }
    const std::string writable = "/home/u/.local/share/rimo-player/";
    EXPECT_EQ(GameManager::saveDirFrom(writable, "/games/one/game"), GameManager::saveDirFrom(writable, "/games/one/game/"));
    EXPECT_NE(GameManager::saveDirFrom(writable, "/games/one/game"), GameManager::saveDirFrom(writable, "/games/two/game"));
}

// Whatever the game folder is called, its save folder is one folder that can be made and written, named
// after the game's folder: spaces, other scripts, a name made of dots, the root, and names as long as a
// folder name can be (cut between characters, never inside one).
TEST(GameManagerSaveDir, AnyGameFolderNameGivesAFolderThatCanBeWritten) {
    TempFolder home("savedir-names");
    const std::string writable = home.path() + "/rimo-player/";
    const std::string longAscii(255, 'a');
    std::string longUtf8;
    while (longUtf8.size() + 3 <= 255)
        longUtf8 += "\xe5\x86\x92"; // three bytes a character
    longUtf8 = "x" + longUtf8.substr(0, longUtf8.size() - 3) + "xx"; // 255 bytes, the cut inside a character
    struct Case {
        std::string game;
        std::string namePrefix;
    };
    const Case cases[] = {
        {"/games/my game", "my game"},
        {"/games/\xe5\x86\x92\xe9\x99\xba", "\xe5\x86\x92\xe9\x99\xba"},
        {"/games/..", ".."},
        {"/", "rimo"},
        {"/games/" + longAscii, longAscii.substr(0, 200)},
        {"/games/" + longUtf8, longUtf8.substr(0, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game.substr(0, 40));
        const std::string dir = GameManager::saveDirFrom(writable, c.game);
        ASSERT_EQ(dir.substr(0, home.path().size() + 1), home.path() + "/");
        ASSERT_GE(dir.size(), home.path().size() + 1 + 6);
        const std::string name = dir.substr(home.path().size() + 1, dir.size() - home.path().size() - 1 - 6);
        EXPECT_EQ(dir.substr(dir.size() - 6), "/save/");
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(name.compare(0, c.namePrefix.size(), c.namePrefix), 0) << name;
        // Whole characters only: the name goes on with the hash right after a character's last byte.
        const size_t dash = name.size() - 9;
        EXPECT_EQ(name[dash], '-');
        EXPECT_NE(static_cast<unsigned char>(name[dash - 1]) & 0xc0, 0xc0) << name;
        if (static_cast<unsigned char>(name[dash - 1]) >= 0x80) {
            size_t lead = dash - 1;
            while (lead > 0 && (static_cast<unsigned char>(name[lead]) & 0xc0) == 0x80)
                --lead;
            EXPECT_EQ(dash - lead, 3u) << name;
        }
        ASSERT_TRUE(FileUtils::getInstance()->createDirectory(dir)) << dir;
        EXPECT_TRUE(FileUtils::getInstance()->writeStringToFile("{}", dir + "play_1.json"));
    }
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

TEST_F(GameManagerFrames, PlayStopwatchRunsFromCreationAndBothTakeALapEachFrame) {
    TestGameManager* manager = TestGameManager::make();
    ASSERT_NE(manager->getTimer(), nullptr);
    ASSERT_NE(manager->getLoadingTimer(), nullptr);
    EXPECT_EQ(manager->getTimer()->getState(), rimo::Timer::kStateRunning);
    EXPECT_EQ(manager->getLoadingTimer()->getState(), rimo::Timer::kStateIdle);
    manager->update(0.016f);
    manager->update(0.016f);
    EXPECT_EQ(manager->getTimer()->getCount(), 2u);
    // The loading stopwatch counts only the frames after the loading wait starts it.
    EXPECT_EQ(manager->getLoadingTimer()->getCount(), 0u);
    manager->getLoadingTimer()->start();
    manager->update(0.016f);
    EXPECT_EQ(manager->getLoadingTimer()->getCount(), 1u);
    EXPECT_EQ(manager->getTimer()->getCount(), 3u);
}

// The soft reset as the running program sees it: device events from the engine's input feed reach the
// input manager through the canvas's listeners, and the director steps the input manager's update before
// the game manager's.
class SoftResetTest : public GameManagerFixture {
protected:
    void SetUp() override {
        GameManagerFixture::SetUp();
        ASSERT_TRUE(InputManager::getInstance()->init(inputtest::makeMapping({})));
        manager = TestGameManager::make();
        manager->retain();
        director()->getScheduler()->scheduleUpdate(manager, GameManager::UPDATE_PRIORITY, false);
        manager->startCanvas(false);
        frame();
    }
    void TearDown() override {
        director()->getScheduler()->unscheduleUpdate(manager);
        CC_SAFE_RELEASE_NULL(manager);
        GameManagerFixture::TearDown();
    }
    void frame(int count = 1) { step(count, 1.0f / 60.0f); }

    TestGameManager* manager = nullptr;
};

TEST_F(SoftResetTest, F5RestartsOncePerPressAndNotDuringASceneChange) {
    auto press = [] { InputFeed::key(GLFW_KEY_F5, 71, 1); };
    auto release = [] { InputFeed::key(GLFW_KEY_F5, 71, 0); };

    // A typed "3", whose character number is F5's key code, is no F5.
    InputFeed::key(GLFW_KEY_3, 12, 1);
    InputFeed::character('3');
    frame(2);
    EXPECT_EQ(manager->restarts, 0);
    InputFeed::key(GLFW_KEY_3, 12, 0);

    press();
    for (int i = 0; i < 5; ++i) {
        InputFeed::key(GLFW_KEY_F5, 71, 2); // the key held: repeats are no presses
        frame();
    }
    EXPECT_EQ(manager->restarts, 1);
    release();
    frame();
    press();
    frame();
    EXPECT_EQ(manager->restarts, 2);

    for (auto moving : {&GameManager::setIsSceneMoving, &GameManager::setIsPortalMoving}) {
        release();
        (manager->*moving)(true);
        press();
        frame();
        (manager->*moving)(false);
        frame(); // a press dropped during the change is not carried over
    }
    EXPECT_EQ(manager->restarts, 2);

    // Other keys do nothing.
    release();
    InputFeed::key(GLFW_KEY_F4, 70, 1);
    frame(2);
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

TEST_F(SoftResetTest, SelectAndStartOnAnXbox360ControllerRestartOncePerPress) {
    struct Case {
        const char* name;
        int jid;
        int expected; // restarts after two presses held for several frames
    };
    const Case cases[] = {
        {"Xbox 360 Controller", 0, 2},
        {"Wireless Controller", 0, 0}, // another pad's inputs 6 and 7 are no SELECT and START
        {"Xbox 360 Controller", 1, 0}, // only game controller 0 counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.jid));
        const int before = manager->restarts;
        for (int press = 0; press < 2; ++press) {
            InputFeed::joystick(c.jid, pad(c.name, true, false));
            frame();
            InputFeed::joystick(c.jid, pad(c.name, true, true));
            frame(4);
            InputFeed::joystick(c.jid, pad(c.name, false, false));
            frame();
        }
        EXPECT_EQ(manager->restarts - before, c.expected);

        // held down through a scene change: no restart, neither during it nor after it
        manager->setIsSceneMoving(true);
        InputFeed::joystick(c.jid, pad(c.name, true, true));
        frame();
        manager->setIsSceneMoving(false);
        frame(3);
        EXPECT_EQ(manager->restarts - before, c.expected);
        InputFeed::joystick(c.jid, JoystickSnapshot());
        frame();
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
            ASSERT_NE(dynamic_cast<GameScene*>(manager->getCurrentLayer()), nullptr);
            EXPECT_EQ(manager->getCurrentLayer()->getParent(), canvas);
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
    EXPECT_NE(dynamic_cast<GameScene*>(manager->getCurrentLayer()), nullptr);
}

TEST_F(GameManagerFrames, LoadingScreenShowsItsWordInTheLowerLeftCorner) {
    GameManager::getInstance()->startCanvas(true);
    step(1, 1.0f / 60.0f);
    Node* layer = GameManager::getInstance()->getCurrentLayer();
    ASSERT_NE(dynamic_cast<LoadingScene*>(layer), nullptr);
    auto* label = dynamic_cast<Label*>(layer->getChildByTag(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Loading");
    EXPECT_EQ(label->getSystemFontName(), "Arial");
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 24.0f);
    EXPECT_EQ(label->getPosition(), Vec2(16, 32));
}

TEST_F(GameManagerFrames, AKeyLetGoWhileTheLoadingScreenShowsIsReleasedInTheNextScene) {
    ASSERT_TRUE(InputManager::getInstance()->init(inputtest::makeMapping({})));
    InputManager* input = InputManager::getInstance();
    GameManager* manager = GameManager::getInstance();
    director()->setAnimationInterval(1.0f / 60.0f);
    const int rightArrow = static_cast<int>(InputFeed::keyCodeFromGlfw(GLFW_KEY_RIGHT));
    manager->startCanvas(false);
    step(1, 1.0f / 60.0f);
    InputFeed::key(GLFW_KEY_RIGHT, 114, 1);
    step(1, 1.0f / 60.0f);
    ASSERT_TRUE(input->isPressedKeyboard(rightArrow));

    // a scene change with the loading screen: the key goes up while it shows
    manager->changeCanvas(0, true);
    step(2, 1.0f / 60.0f);
    Scene* loading = director()->getRunningScene();
    ASSERT_NE(dynamic_cast<LoadingScene*>(manager->getCurrentLayer()), nullptr);
    InputFeed::key(GLFW_KEY_RIGHT, 114, 0);
    for (int frames = 0; director()->getRunningScene() == loading && frames < 200; ++frames)
        step(1, 1.0f / 60.0f);
    ASSERT_NE(director()->getRunningScene(), loading);
    EXPECT_FALSE(input->isPressedKeyboard(rightArrow));
}

// The engine's random draws (a random element of a container) come from the player's seeded generator.
TEST_F(GameManagerFixture, TheEngineDrawsFromThePlayersGenerator) {
    GameManager::purge();
    cocos2d::setRandomSource(nullptr);
    ASSERT_NE(GameManager::getInstance(), nullptr);
    __Array* array = __Array::create();
    for (int i = 0; i < 7; ++i) array->addObject(__Integer::create(i));
    std::vector<int> drawn, expected;
    rimo::srand(2024);
    for (int i = 0; i < 50; ++i)
        drawn.push_back(static_cast<__Integer*>(array->getRandomObject())->getValue());
    rimo::srand(2024);
    for (int i = 0; i < 50; ++i) expected.push_back(rimo::rand() % 7);
    EXPECT_EQ(drawn, expected);
}
} // namespace
