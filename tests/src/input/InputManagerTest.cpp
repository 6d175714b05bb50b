#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "src/data/project/ProjectTestSupport.h"

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "base/Controller.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "input/InputEventListener.h"
#include "input/InputManager.h"
#include "platform/InputFeed.h"

using cocos2d::Director;
using cocos2d::Size;
using cocos2d::Vec2;
using namespace inputtest;

namespace {

const float kFrame = 1.0f / 60.0f;
// Engine key codes.
enum { kEngineA = 124, kEngineEscape = 6, kEngineS = 142, kEngineW = 146 };
// Common variables.
enum { kVar1P = 18, kVar2P = 19, kVarMouseX = 22, kVarMouseY = 23 };

// A: keyboard A, pad button 0 on every template; CANCEL: Escape, pad button 1.
std::vector<Row> defaultRows() {
    return {{kKeyA, 0, 0, 0, pcKey(93)}, {kKeyCancel, 1, 1, 1, pcKey(6)}};
}

// The input manager of a project with a player count, over a hand-set play state, stepped by the director.
class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setPlayers(2);
        InputGameState::setCurrent(&game);
        for (int v = kVar1P; v <= kVarMouseY; ++v)
            game.variables[v] = -1;
        manager = InputManager::getInstance();
        ASSERT_TRUE(manager->init(makeMapping(defaultRows())));
        frame(); // a timed callback starts its clock in its first frame
    }
    void TearDown() override {
        InputManager::purge();
        InputGameState::setCurrent(nullptr);
        rimo::data::ProjectData::setCurrent(nullptr);
        CC_SAFE_RELEASE(project);
        cocos2d::Controller::removeAllControllers();
    }

    void setPlayers(int count) {
        CC_SAFE_RELEASE(project);
        project = rimo::data::test::loadProject(rimo::data::test::withMember(
            rimo::data::test::minimalProjectText(), "playerCount", std::to_string(count)));
        ASSERT_NE(project, nullptr);
        project->retain();
        rimo::data::ProjectData::setCurrent(project);
    }
    void frame() { Director::getInstance()->stepFrames(1, kFrame); }
    InputDataRaw* raw() { return manager->getInputDataRaw(); }
    void padButton(int pad, int button, bool down) {
        if (down)
            raw()->gamepadButtonDown(pad, "Xbox 360 Controller", button);
        else
            raw()->gamepadButtonUp(pad, "Xbox 360 Controller", button);
    }

    FakeGameState game;
    rimo::data::ProjectData* project = nullptr;
    InputManager* manager = nullptr;
};

TEST_F(InputManagerTest, PlayersClaimControllersByPressingAKey) {
    padButton(3, 0, true); // A on game controller 3, that is controller id 4
    frame();
    EXPECT_EQ(game.variables[kVar1P], 4); // written after the frame's updates
    EXPECT_EQ(manager->getSelectController(1), nullptr);
    padButton(3, 0, false);
    frame();
    ASSERT_NE(manager->getSelectController(1), nullptr);
    EXPECT_EQ(manager->getSelectController(1)->getId(), 4);

    // CANCEL alone claims nothing; A on the keyboard claims the keyboard for player 2.
    raw()->keyPressed(kEngineEscape, 9);
    frame();
    EXPECT_EQ(game.variables[kVar2P], -1);
    raw()->keyReleased(kEngineEscape, 9);
    frame();
    raw()->keyPressed(kEngineA, 38);
    frame();
    EXPECT_EQ(game.variables[kVar2P], 0);
    frame();
    ASSERT_NE(manager->getSelectController(2), nullptr);
    EXPECT_EQ(manager->getSelectController(2)->getId(), 0);
    EXPECT_TRUE(manager->isPressed(kKeyA, 2));
    EXPECT_FALSE(manager->isPressed(kKeyA, 1));
    EXPECT_TRUE(manager->isPressed(kKeyA, 0));

    // With every player served, the variables no longer move the selection.
    game.variables[kVar1P] = 0;
    frame();
    EXPECT_EQ(manager->getSelectController(1)->getId(), 4);
}

TEST_F(InputManagerTest, VariableNamingAnAbsentDeviceWaitsForIt) {
    game.variables[kVar1P] = 3; // game controller 2
    frame();
    EXPECT_EQ(manager->getSelectController(1), nullptr);
    raw()->connected(2, "Wireless Controller");
    frame();
    ASSERT_NE(manager->getSelectController(1), nullptr);
    EXPECT_EQ(manager->getSelectController(1)->getId(), 3);
    // A negative value drops the selection while a player is still unserved.
    game.variables[kVar1P] = -1;
    frame();
    EXPECT_EQ(manager->getSelectController(1), nullptr);
}

TEST_F(InputManagerTest, PlayerQueriesWithoutAController) {
    EXPECT_FALSE(manager->isReleasing(kKeyA, 3));
    EXPECT_TRUE(manager->isNoneInput(3));
    EXPECT_FALSE(manager->isPressed(kKeyA, 3));
    EXPECT_TRUE(manager->isReleasing(kKeyA, 0));
    raw()->keyPressed(kEngineA, 38);
    frame();
    EXPECT_FALSE(manager->isReleasing(kKeyA, 0));
    EXPECT_FALSE(manager->isNoneInput(0));
    cocos2d::__Array* keys = cocos2d::__Array::create();
    keys->addObject(cocos2d::__Integer::create(kKeyCancel));
    EXPECT_TRUE(manager->isNoneInputWithin(keys, 0));
    keys->addObject(cocos2d::__Integer::create(kKeyA));
    EXPECT_FALSE(manager->isNoneInputWithin(keys, 0));
    EXPECT_TRUE(manager->isNoneInputWithin(nullptr, 0));
}

TEST_F(InputManagerTest, PlayControllerIdClaimsAFreeController) {
    EXPECT_EQ(manager->getPlayControllerId(0), -1);
    EXPECT_EQ(manager->getPlayControllerId(-2), -1);
    EXPECT_EQ(manager->getPlayControllerId(2), 1); // claimed for player 1
    EXPECT_EQ(game.variables[kVar1P], 2);
    EXPECT_EQ(manager->getPlayControllerId(2), 1);
    EXPECT_EQ(manager->getPlayControllerId(5), 2);
    EXPECT_EQ(manager->getPlayControllerId(6), -1); // no free player
    EXPECT_EQ(manager->getPlayControllerId(99), -1);

    // The keyboard is never reported, even when a player uses it.
    game.variables[kVar1P] = -1;
    game.variables[kVar2P] = -1;
    manager->getSelectInputControllerList()->removeAllObjects();
    game.variables[kVar1P] = 0;
    frame();
    ASSERT_NE(manager->getSelectController(1), nullptr);
    EXPECT_EQ(manager->getPlayControllerId(0), -1);
}

TEST_F(InputManagerTest, MouseVariablesHoldTheScenePointOrMinusOne) {
    game.sceneRunning = true;
    game.view.visibleSize = Size(640, 480);
    game.view.displaySize = Size(640, 480);
    game.view.sceneSize = Size(1280, 960);
    game.view.layerPosition = Vec2(-200, -100); // the scene scrolled by (200, 100)
    const struct {
        Vec2 cursor; // view coordinates, y up
        double x, y;
    } cases[] = {
        {Vec2(10, 470), 210, 110},
        {Vec2(639, 0), 839, 580},
    };
    for (const auto& c : cases) {
        raw()->getMouse()->moved(c.cursor);
        frame();
        EXPECT_EQ(game.variables[kVarMouseX], c.x);
        EXPECT_EQ(game.variables[kVarMouseY], c.y);
    }
    game.view.layerPosition = Vec2(100, 0);
    raw()->getMouse()->moved(Vec2(50, 240));
    frame();
    EXPECT_EQ(game.variables[kVarMouseX], -1);
    EXPECT_EQ(game.variables[kVarMouseY], -1);
    game.readOnly = {kVarMouseX, kVarMouseY};
    game.view.layerPosition = Vec2(0, 0);
    frame();
    EXPECT_EQ(game.variables[kVarMouseX], -1);
}

TEST_F(InputManagerTest, PlayersBeyondFourLeaveTheMouseVariablesAlone) {
    setPlayers(6);
    game.sceneRunning = true;
    game.view.visibleSize = game.view.displaySize = Size(640, 480);
    game.view.sceneSize = Size(640, 480);
    raw()->getMouse()->moved(Vec2(2, 479)); // scene point (2, 1): controller ids 2 and 1 if read as players
    for (int pad = 0; pad < 4; ++pad)
        padButton(pad, 0, true);
    raw()->keyPressed(kEngineA, 38);
    frame();
    frame();
    // Four players took four of the five controllers; the mouse variables kept the mouse.
    EXPECT_EQ(game.variables[kVarMouseX], 2);
    EXPECT_EQ(game.variables[kVarMouseY], 1);
    EXPECT_EQ(manager->getSelectInputControllerList()->count(), 4u);
    EXPECT_EQ(manager->getSelectController(5), nullptr);
    EXPECT_EQ(manager->getSelectController(6), nullptr);
    EXPECT_FALSE(manager->isPressed(kKeyA, 5));
}

TEST_F(InputManagerTest, ANewMappingReachesEveryController) {
    // A is now W on the keyboard and button 3 on pads.
    manager->setInputMappingData(makeMapping({{kKeyA, 3, 3, 3, pcKey(115)}}));
    raw()->keyPressed(kEngineA, 38);
    padButton(0, 0, true);
    frame();
    EXPECT_FALSE(manager->isPressed(kKeyA, 0));
    raw()->keyPressed(kEngineW, 25);
    frame();
    EXPECT_TRUE(manager->getController(0)->isPressed(kKeyA));
    padButton(1, 3, true);
    frame();
    EXPECT_TRUE(manager->getController(2)->isPressed(kKeyA));
    for (int id = 0; id < InputManager::CONTROLLER_COUNT; ++id)
        EXPECT_EQ(manager->getController(id)->getInputMappingData(), manager->getInputMappingData());
}

TEST_F(InputManagerTest, TypedCharactersDoNotPressOtherOperationKeys) {
    // Up on W (key code 115), Down on S; holding S types "s", whose number is 115.
    manager->setInputMappingData(makeMapping({{kKeyUp, 0, 0, 0, pcKey(115)}, {kKeyDown, 0, 0, 0, pcKey(111)}}));
    raw()->keyPressed(kEngineS, 39);
    raw()->charInput('s');
    frame();
    frame();
    EXPECT_TRUE(manager->isPressed(kKeyDown, 0));
    EXPECT_FALSE(manager->isPressed(kKeyUp, 0));
    EXPECT_FALSE(manager->isPressedKeyboard(115));
}

TEST_F(InputManagerTest, UpdateRunsFirstAndAfterUpdateLast) {
    // Probes before and after the input update, in the same tick, see the trigger's frame boundary.
    bool seenBefore = false, seenAfter = false;
    int ticks = 0;
    int tagBefore = 0, tagAfter = 0;
    cocos2d::Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->schedulePerFrame([&](float) { seenBefore = manager->isTriggeredKeyboard(93); }, &tagBefore, -1,
                                false);
    scheduler->schedulePerFrame(
        [&](float) {
            seenAfter = manager->isTriggeredKeyboard(93);
            ++ticks;
        },
        &tagAfter, 1, false);
    raw()->keyPressed(kEngineA, 38);
    frame();
    EXPECT_TRUE(seenAfter);
    frame();
    EXPECT_TRUE(seenBefore); // the previous frame's trigger, before the input update ends it
    EXPECT_FALSE(seenAfter);
    EXPECT_EQ(ticks, 2);
    scheduler->unscheduleUpdate(&tagBefore);
    scheduler->unscheduleUpdate(&tagAfter);
    // After purge nothing of the manager runs.
    InputManager::purge();
    EXPECT_FALSE(scheduler->isScheduled(InputManager::AFTER_UPDATE_KEY, manager));
    frame();
}

TEST_F(InputManagerTest, DevicesReachOperationKeysThroughTheEngine) {
    // A running layer with the listeners, the way the game layer takes input.
    struct InputLayer : cocos2d::Layer, InputEventListener {};
    auto* layer = new InputLayer();
    layer->init();
    layer->autorelease();
    cocos2d::Scene* scene = cocos2d::Scene::create();
    scene->addChild(layer);
    Director::getInstance()->runWithScene(scene);
    layer->registerInputListener(Director::getInstance()->getEventDispatcher(), layer);
    frame();

    cocos2d::InputFeed::key(65, 38, 1); // GLFW's A, pressed
    frame();
    EXPECT_TRUE(manager->getController(0)->isTriggered(kKeyA));

    // An Xbox pad seen through GLFW's gamepad mapping: A is GLFW gamepad button 0.
    cocos2d::JoystickSnapshot pad;
    pad.present = true;
    pad.name = "Microsoft X-Box 360 pad";
    pad.gamepadName = "Xbox 360 Controller";
    pad.isGamepad = true;
    cocos2d::InputFeed::joystick(0, pad);
    frame();
    InputController* first = manager->getController(1);
    EXPECT_EQ(first->getController(), InputController::kControllerXbox360);
    pad.gamepadButtons[0] = 1;
    cocos2d::InputFeed::joystick(0, pad);
    frame();
    EXPECT_TRUE(first->isTriggered(kKeyA));
    // The left stick pushed up (GLFW: y negative) is the template's stick-up input.
    manager->setInputMappingData(makeMapping({{kKeyUp, 24, 24, 24, 0}}));
    pad.gamepadAxes[1] = -1.0f;
    cocos2d::InputFeed::joystick(0, pad);
    frame();
    EXPECT_TRUE(first->isTriggered(kKeyUp));
    pad.present = false;
    cocos2d::InputFeed::joystick(0, pad);
    frame();
    EXPECT_EQ(first->getController(), InputController::kControllerNone);
    Director::getInstance()->end();
    frame();
}

} // namespace
