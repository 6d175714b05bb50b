// The sample game as a player goes on with it: a player who loses its last hit point sees GAME OVER while the
// game stands still, then the title comes back; the credits end at the title; the pause key (P, and each pad
// template's Start) stops the stage under a menu that resumes, saves to and loads from three slots and leads
// back to the title.
//
// Frames follow from the rules. A window that stops the game or the objects counts from its first update (in
// the frame it opens) until the update that removes it, the one after the update that closes it: the frames in
// between stand still. A link that waits t seconds holds in the first frame in which its action's time, the
// frame times added up in single precision from the frame after the action began, has reached t. Each half of
// a scene change of the sample's flow holds 0.5 s: it starts in a frame, its clock reads 0 in the next one and
// it ends once 30 more frames have added up to 0.5 s, 31 frames after it started.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/object/PlayData.h"
#include "data/project/ProjectData.h"
#include "data/project/SwitchData.h"
#include "data/project/VariableData.h"
#include "gui/ActionCommandMessageTextUi.h"
#include "gui/ActionCommandScrollMessageTextUi.h"
#include "gui/GuiManager.h"
#include "gui/TextGui.h"
#include "media/MovieManager.h"
#include "object/Object.h"
#include "platform/InputFeed.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PlayHarness.h"

namespace sample_flow_test {

using rimo::test::PlayHarness;

constexpr int kStageOne = 1;
constexpr int kTitle = 2;
constexpr int kStageTwo = 3;
constexpr int kHalf = 31;
// The common switch the pause key's object turns on while the stage stands still.
constexpr int kPaused = 101;
// The objects and menu layers of the game over and the pause.
constexpr int kGameOverType = 600;
constexpr int kPauseKeyType = 601;
constexpr int kPauseMenuType = 602;
constexpr int kPauseLayer = 4;
constexpr int kGameOverLayer = 3;
constexpr int kGameOverText = 600;
constexpr int kSavedText = 609;
constexpr int kEmptySlotText = 610;
constexpr int kMenuText = 611;
// The pause menu's actions.
constexpr int kMenuClosed = 1;
constexpr int kMenuShown = 2;
constexpr int kMenuSaving = 6;
constexpr int kMenuLoading = 7;
constexpr int kMenuEmptySlot = 8;


// Updates a window of that many 1/300 s takes to close: each takes the frame time off its remaining time.
int updatesToClose(int duration300) {
    float remaining = static_cast<float>(duration300);
    int updates = 0;
    while (remaining > 0.0f) {
        remaining -= PlayHarness::kFrame * 300.0f;
        ++updates;
    }
    return updates;
}

template <typename Window> std::vector<Window*> windowsOf() {
    std::vector<Window*> out;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
        if (auto* window = dynamic_cast<Window*>(item)) out.push_back(window);
    }
    return out;
}

// The text of the message window open on that text resource, or "" when there is none.
std::string shownText(int textId) {
    for (rimo::ActionCommandMessageTextUi* window : windowsOf<rimo::ActionCommandMessageTextUi>()) {
        if (window->getData()->getTextId() == textId && !window->isDelete()) return window->getTextGui()->getString();
    }
    return "";
}

// The line of the pause menu that its mark stands on, or "" when no menu shows.
std::string markedLine() {
    const std::string text = shownText(kMenuText);
    const size_t mark = text.find("\n> ");
    if (mark == std::string::npos) return "";
    const size_t end = text.find('\n', mark + 3);
    return text.substr(mark + 3, end == std::string::npos ? std::string::npos : end - mark - 3);
}

// Pads as the engine reads them: a pad of the second template and a generic one with twelve buttons and a hat,
// each with its Start (the second template's Options, the generic pad's tenth button) down or up.
cocos2d::JoystickSnapshot wirelessPad(bool start) {
    cocos2d::JoystickSnapshot pad;
    pad.present = true;
    pad.name = "Wireless Controller";
    pad.isGamepad = true;
    pad.gamepadButtons[GLFW_GAMEPAD_BUTTON_START] = start ? GLFW_PRESS : GLFW_RELEASE;
    pad.gamepadAxes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
    pad.gamepadAxes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    return pad;
}

cocos2d::JoystickSnapshot genericPad(bool start) {
    cocos2d::JoystickSnapshot pad;
    pad.present = true;
    pad.name = "USB Gamepad";
    pad.buttons.assign(16, GLFW_RELEASE);
    pad.buttons[9] = start ? GLFW_PRESS : GLFW_RELEASE;
    pad.axes.assign(4, 0.0f);
    return pad;
}

class SampleGame : public ::testing::Test {
protected:
    void TearDown() override { play.reset(); }

    // The sample at a scene (negative: the flow's start screen); the save folder under workFolder when given.
    void start(int sceneId, const std::string& workFolder = "") {
        play.reset();
        play = std::make_unique<PlayHarness>(workFolder);
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
        ASSERT_TRUE(play->start(sceneId)) << play->error();
    }
    int sceneId() const { return play->scene() ? play->scene()->getSceneData()->getId() : -1; }
    static int moveState() {
        auto* layer = dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
        return layer ? layer->getMoveState() : -1;
    }
    // Pressed for the next frame, let go for the one after.
    void tap(int key) {
        play->pressKey(play->frame() + 1, key);
        play->releaseKey(play->frame() + 2, key);
        play->step(1);
    }
    // A key that moves the pause menu's mark changes its line in the frame it is pressed; the menu shows
    // again, the new line marked, in the next.
    void moveMark(int key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            tap(key);
            play->step(1);
        }
    }
    // The player lands; its first key gives it the keyboard, which it reads from the frame after.
    void land() {
        play->step(15);
        tap(GLFW_KEY_UP);
        play->step(2);
    }
    // The leaving half of a change to the title began in this frame: the title comes, then runs.
    void expectTheTitleToCome() {
        const int from = sceneId();
        ASSERT_EQ(moveState(), 1);
        play->step(kHalf - 1);
        ASSERT_EQ(sceneId(), from);
        play->step(1);
        ASSERT_EQ(sceneId(), kTitle);
        play->step(kHalf);
        ASSERT_EQ(moveState(), 0);
    }
    // From the title, Jump leads to stage 1: the link fires in that frame and the change takes two halves.
    void enterStageOne() {
        ASSERT_EQ(sceneId(), kTitle);
        tap(GLFW_KEY_Z);
        ASSERT_EQ(moveState(), 1);
        play->step(2 * kHalf);
        ASSERT_EQ(moveState(), 0);
        ASSERT_EQ(sceneId(), kStageOne);
    }
    // From the start of stage 2: the player walks right to the exit door, the ending is cut short (how it plays
    // is the movie tests' matter), the credits come and roll; it returns in the frame the door ends the stage.
    void rollTheCredits() {
        play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
        cocos2d::__Array* movies = MovieManager::getInstance()->getMovieList();
        while (movies->count() == 0 && play->frame() < 240)
            play->step(1);
        ASSERT_EQ(movies->count(), 1u);
        play->releaseKey(play->frame() + 1, GLFW_KEY_RIGHT);
        rimo::Object* door = play->findObject("Exit door");
        ASSERT_NE(door, nullptr);
        MovieManager::getInstance()->removeMovie(door);
        const int over = play->frame();
        while (windowsOf<rimo::ActionCommandScrollMessageTextUi>().empty() && play->frame() < over + 60)
            play->step(1);
        const auto rolling = windowsOf<rimo::ActionCommandScrollMessageTextUi>();
        ASSERT_EQ(rolling.size(), 1u);
        rimo::ActionCommandScrollMessageTextUi* credits = rolling[0];
        credits->retain();
        while (!credits->isDelete() && play->frame() < over + 2000)
            play->step(1);
        const bool rolled = credits->isDelete();
        credits->release();
        ASSERT_TRUE(rolled);
        // The credits stop the objects until the update that removes them; the door's second of waiting runs
        // from the frame after, then it ends the stage and the flow leads to the title.
        const int end = play->frame() + 1 + PlayHarness::framesToWait(1.0);
        play->step(end - 1 - play->frame());
        EXPECT_EQ(play->currentAction(door), 3);
        EXPECT_EQ(moveState(), 0);
        play->step(1);
    }
    rimo::Object* pauseMenu() const { return play->findObject(kPauseMenuType); }
    rimo::SceneLayer* menuLayer(int id) const { return play->scene() ? play->scene()->getMenuLayer(id) : nullptr; }
    // Whether every layer of the stage is stopped (false: every one runs); fails when they differ.
    bool stageStopped() const {
        int stopped = 0;
        int layers = 0;
        cocos2d::DictElement* element = nullptr;
        CCDICT_FOREACH(play->scene()->getSceneLayerList(), element) {
            stopped += static_cast<rimo::SceneLayer*>(element->getObject())->getActiveFlg() == 0;
            ++layers;
        }
        EXPECT_TRUE(stopped == 0 || stopped == layers) << stopped << " of " << layers << " layers stopped";
        return stopped == layers;
    }
    void pause() {
        tap(GLFW_KEY_P);
        ASSERT_NE(pauseMenu(), nullptr);
        ASSERT_EQ(markedLine(), "Resume");
    }

    std::unique_ptr<PlayHarness> play;
};

// ---------------------------------------------------------------- game over

using SampleGameOver = SampleGame;

TEST_F(SampleGameOver, ThePlayerWhoLosesItsLastHitPointSeesGameOverThenTheTitle) {
    struct Row {
        const char* way;
        int scene;
        bool byTheWalker; // walks into the walker with one hit point left; else the game takes them all
    };
    const int stopped = updatesToClose(900);
    for (const Row& row : {Row{"stage 1, into the walker", kStageOne, true},
                           Row{"stage 2, every hit point taken", kStageTwo, false}}) {
        SCOPED_TRACE(row.way);
        ASSERT_NO_FATAL_FAILURE(start(row.scene));
        ASSERT_NO_FATAL_FAILURE(land());
        rimo::Object* player = play->findObject(1);
        ASSERT_NE(player, nullptr);
        const int hit = play->frame() + 1;
        if (row.byTheWalker) {
            player->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(1);
            play->pressKey(hit, GLFW_KEY_RIGHT);
        } else {
            player->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(0);
        }
        int zeroAt = -1;
        bool jumped = false;
        while (play->findObject(1) && play->frame() < hit + 600) {
            // Up onto the pillar, whose far side the walker patrols.
            if (row.byTheWalker && !jumped && play->position(play->findObject(1)).x >= 190.0f) {
                play->pressKey(play->frame() + 1, GLFW_KEY_Z);
                play->releaseKey(play->frame() + 2, GLFW_KEY_Z);
                jumped = true;
            }
            play->step(1);
            if (zeroAt < 0 && play->findObject(1) &&
                play->objectVariable(play->findObject(1), rimo::data::HPId) <= 0.0)
                zeroAt = play->frame();
        }
        const int gone = play->frame();
        ASSERT_EQ(play->findObject(1), nullptr);
        // The attack pass takes the last hit point after the objects' updates; the next frame's disappearance
        // test finds none left and hands the player its disappear commands, which run in its update of the
        // frame after: they show the game-over layer, and the player, its commands done, leaves.
        if (row.byTheWalker) {
            EXPECT_EQ(gone, zeroAt + 2);
        }
        ASSERT_NE(menuLayer(kGameOverLayer), nullptr);
        rimo::Object* gameOver = play->findObject(kGameOverType);
        ASSERT_NE(gameOver, nullptr);
        EXPECT_EQ(shownText(kGameOverText), "GAME OVER");
        // The window stops the game from the frame after it opened for its three seconds.
        rimo::Object* walker = play->findObject("Walker");
        const float walkerAt = walker ? play->position(walker).x : 0.0f;
        for (int k = 1; k <= stopped; ++k) {
            play->step(1);
            ASSERT_EQ(moveState(), 0) << k;
            ASSERT_TRUE(GuiManager::getInstance()->getGameStop() || k == stopped) << k;
            if (walker) {
                ASSERT_EQ(play->position(walker).x, walkerAt) << k;
            }
        }
        // Removed in the frame after it closed: the game runs, and the game-over object ends the scene at once.
        EXPECT_FALSE(GuiManager::getInstance()->getGameStop());
        EXPECT_EQ(shownText(kGameOverText), "");
        play->step(1);
        ASSERT_NO_FATAL_FAILURE(expectTheTitleToCome());

        // And the game goes on: Jump starts stage 1 with a player of full hit points.
        ASSERT_NO_FATAL_FAILURE(enterStageOne());
        ASSERT_NE(play->findObject(1), nullptr);
        EXPECT_EQ(play->objectVariable(play->findObject(1), rimo::data::HPId), 5.0);
        EXPECT_EQ(menuLayer(kGameOverLayer), nullptr);
    }
}

// ---------------------------------------------------------------- credits

using SampleCredits = SampleGame;

TEST_F(SampleCredits, TheCreditsEndAtTheTitle) {
    ASSERT_NO_FATAL_FAILURE(start(kStageTwo));
    ASSERT_NO_FATAL_FAILURE(rollTheCredits());
    ASSERT_NO_FATAL_FAILURE(expectTheTitleToCome());
    // Where a new game begins.
    ASSERT_NO_FATAL_FAILURE(enterStageOne());
}

// ---------------------------------------------------------------- pause

using SamplePause = SampleGame;

TEST_F(SamplePause, ThePauseKeyAndEachPadsStartStopTheStageUnderTheMenuAndResumeIt) {
    struct Row {
        const char* input;
        std::function<void(PlayHarness&, bool)> set; // down or up from the next frame on
    };
    const Row rows[] = {
        {"the key P",
         [](PlayHarness& p, bool down) {
             down ? p.pressKey(p.frame() + 1, GLFW_KEY_P) : p.releaseKey(p.frame() + 1, GLFW_KEY_P);
         }},
        {"Start of the first template's pad",
         [](PlayHarness& p, bool down) {
             down ? p.pressButton(p.frame() + 1, 0, GLFW_GAMEPAD_BUTTON_START)
                  : p.releaseButton(p.frame() + 1, 0, GLFW_GAMEPAD_BUTTON_START);
         }},
        {"Start of the second template's pad",
         [](PlayHarness&, bool down) { cocos2d::InputFeed::joystick(1, wirelessPad(down)); }},
        {"Start of a generic pad", [](PlayHarness&, bool down) { cocos2d::InputFeed::joystick(2, genericPad(down)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        ASSERT_NO_FATAL_FAILURE(start(kStageOne));
        row.set(*play, false); // plugged in, nothing held
        ASSERT_NO_FATAL_FAILURE(land());
        rimo::Object* walker = play->findObject("Walker");
        rimo::Object* player = play->findObject(1);
        ASSERT_NE(walker, nullptr);
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(stageStopped());
        const float before = play->position(walker).x;
        row.set(*play, true);
        play->step(1);
        row.set(*play, false);
        // The pause key's object runs after the walker, which still takes its step in this frame; it stops the
        // stage's layers and shows the menu, on its first line.
        const float walkerAt = play->position(walker).x;
        EXPECT_NE(walkerAt, before);
        EXPECT_TRUE(stageStopped());
        EXPECT_TRUE(play->commonSwitch(kPaused));
        EXPECT_EQ(play->currentAction(play->findObject(kPauseKeyType)), 2);
        ASSERT_NE(menuLayer(kPauseLayer), nullptr);
        EXPECT_EQ(menuLayer(kPauseLayer)->getAlphaValue()->getValue(), 255.0f);
        EXPECT_EQ(markedLine(), "Resume");
        const cocos2d::Vec2 playerAt = play->position(player);
        for (int k = 0; k < 30; ++k) {
            play->step(1);
            ASSERT_EQ(play->position(walker).x, walkerAt) << k;
            ASSERT_EQ(play->position(player), playerAt) << k;
        }
        // Pressed again: the menu goes, the stage runs again from the next frame.
        row.set(*play, true);
        play->step(1);
        row.set(*play, false);
        EXPECT_FALSE(stageStopped());
        EXPECT_FALSE(play->commonSwitch(kPaused));
        EXPECT_EQ(menuLayer(kPauseLayer)->getAlphaValue()->getValue(), 0.0f);
        EXPECT_EQ(markedLine(), "");
        EXPECT_EQ(play->position(walker).x, walkerAt);
        play->step(1);
        EXPECT_NE(play->position(walker).x, walkerAt);
        // Hidden, the menu waits for the next pause.
        EXPECT_EQ(play->currentAction(pauseMenu()), kMenuClosed);
        // And the next press opens the menu again, on its first line.
        play->step(10);
        row.set(*play, true);
        play->step(1);
        row.set(*play, false);
        EXPECT_TRUE(stageStopped());
        EXPECT_EQ(markedLine(), "Resume");
    }
}

TEST_F(SamplePause, UpAndDownMoveTheMarkRoundTheMenuAndJumpOnResumeResumes) {
    ASSERT_NO_FATAL_FAILURE(start(kStageOne));
    ASSERT_NO_FATAL_FAILURE(land());
    ASSERT_NO_FATAL_FAILURE(pause());
    const std::vector<std::string> down = {"Save to slot 1", "Save to slot 2", "Save to slot 3", "Load slot 1",
                                           "Load slot 2",    "Load slot 3",    "Back to title",  "Resume"};
    for (const std::string& line : down) {
        tap(GLFW_KEY_DOWN);
        EXPECT_EQ(markedLine(), "");
        play->step(1);
        EXPECT_EQ(markedLine(), line);
    }
    moveMark(GLFW_KEY_UP);
    EXPECT_EQ(markedLine(), "Back to title");
    moveMark(GLFW_KEY_UP);
    EXPECT_EQ(markedLine(), "Load slot 3");
    moveMark(GLFW_KEY_DOWN, 2);
    ASSERT_EQ(markedLine(), "Resume");
    EXPECT_TRUE(stageStopped());
    tap(GLFW_KEY_Z);
    EXPECT_FALSE(stageStopped());
    EXPECT_EQ(markedLine(), "");
    // The player, stopped under the menu, does not take the Z that closed it for a jump.
    const cocos2d::Vec2 at = play->position(play->findObject(1));
    play->step(5);
    EXPECT_EQ(play->position(play->findObject(1)), at);
}

TEST_F(SamplePause, AGameSavedFromTheMenuComesBackWhereItWasSavedInThisStageAndFromTheOther) {
    TempFolder work("sample-pause-save");
    ASSERT_NO_FATAL_FAILURE(start(kStageOne, work.path()));
    ASSERT_NO_FATAL_FAILURE(land());
    // Right for 20 frames, then standing.
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->releaseKey(play->frame() + 21, GLFW_KEY_RIGHT);
    play->step(40);
    const cocos2d::Vec2 savedAt = play->position(play->findObject(1));
    ASSERT_GT(savedAt.x, 80.0f);
    const std::string slotOne = GameManager::getInstance()->getSaveFilePath(1);
    ASSERT_EQ(slotOne.rfind(work.path(), 0), 0u) << slotOne; // the test's own save folder
    ASSERT_FALSE(std::filesystem::exists(slotOne));

    ASSERT_NO_FATAL_FAILURE(pause());
    moveMark(GLFW_KEY_DOWN, 1);
    ASSERT_EQ(markedLine(), "Save to slot 1");
    tap(GLFW_KEY_Z);
    // Written in the frame it was chosen; a note says so for a second, then the menu is back on that line.
    EXPECT_TRUE(std::filesystem::exists(slotOne));
    EXPECT_EQ(play->commonVariable(rimo::data::PlayData::FileSlotId), 1.0);
    EXPECT_EQ(play->currentAction(pauseMenu()), kMenuSaving);
    EXPECT_EQ(shownText(kSavedText), "Saved to slot 1");
    play->step(PlayHarness::framesToWait(1.0) - 1);
    EXPECT_EQ(play->currentAction(pauseMenu()), kMenuSaving);
    play->step(1);
    EXPECT_EQ(markedLine(), "Save to slot 1");
    EXPECT_TRUE(stageStopped());

    // Resumed, the player walks on.
    tap(GLFW_KEY_P);
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->releaseKey(play->frame() + 31, GLFW_KEY_RIGHT);
    play->step(50);
    ASSERT_GT(play->position(play->findObject(1)).x, savedAt.x + 30.0f);

    // Loaded in the same stage: the stage is made again at the start of the next frame, not paused, with its
    // player where the game was saved.
    ASSERT_NO_FATAL_FAILURE(pause());
    moveMark(GLFW_KEY_DOWN, 4);
    ASSERT_EQ(markedLine(), "Load slot 1");
    cocos2d::RefPtr<rimo::Scene> before(play->scene());
    tap(GLFW_KEY_Z);
    EXPECT_EQ(play->scene(), before.get());
    EXPECT_EQ(play->currentAction(pauseMenu()), kMenuLoading);
    play->step(1);
    ASSERT_NE(play->scene(), before.get());
    EXPECT_EQ(sceneId(), kStageOne);
    EXPECT_EQ(moveState(), 0);
    ASSERT_NE(play->findObject(1), nullptr);
    EXPECT_EQ(play->position(play->findObject(1)), savedAt);
    EXPECT_FALSE(stageStopped());
    EXPECT_FALSE(play->commonSwitch(kPaused));
    EXPECT_EQ(menuLayer(kPauseLayer), nullptr);
    EXPECT_EQ(markedLine(), "");
    // It plays on, and pauses again.
    play->step(5);
    ASSERT_NO_FATAL_FAILURE(pause());

    // From stage 2, a new run with the same save folder: the load fades stage 2 out, builds stage 1 behind the
    // black (a second of fading) and fades it in.
    ASSERT_NO_FATAL_FAILURE(start(kStageTwo, work.path()));
    ASSERT_NO_FATAL_FAILURE(land());
    ASSERT_NO_FATAL_FAILURE(pause());
    moveMark(GLFW_KEY_DOWN, 4);
    ASSERT_EQ(markedLine(), "Load slot 1");
    tap(GLFW_KEY_Z);
    EXPECT_EQ(moveState(), 3);
    while (sceneId() == kStageTwo && play->frame() < 600)
        play->step(1);
    ASSERT_EQ(sceneId(), kStageOne);
    while (moveState() != 0 && play->frame() < 600)
        play->step(1);
    EXPECT_EQ(moveState(), 0);
    ASSERT_NE(play->findObject(1), nullptr);
    EXPECT_EQ(play->position(play->findObject(1)), savedAt);
    EXPECT_FALSE(stageStopped());
    EXPECT_FALSE(play->commonSwitch(kPaused));
}

// Two slots hold two games: a save to one leaves the other's file as it was, and each load brings back its own
// place and coins.
TEST_F(SamplePause, EachSlotKeepsItsOwnGame) {
    TempFolder work("sample-pause-slots");
    ASSERT_NO_FATAL_FAILURE(start(kStageOne, work.path()));
    ASSERT_NO_FATAL_FAILURE(land());
    rimo::data::PlayVariableData* coins = GameManager::getInstance()->getPlayData()->getCommonVariableData(101);
    auto walk = [&](int frames) {
        play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
        play->releaseKey(play->frame() + 1 + frames, GLFW_KEY_RIGHT);
        play->step(frames + 20);
    };
    auto saveOn = [&](int downs, const std::string& line) {
        ASSERT_NO_FATAL_FAILURE(pause());
        moveMark(GLFW_KEY_DOWN, downs);
        ASSERT_EQ(markedLine(), line);
        tap(GLFW_KEY_Z);
        play->step(PlayHarness::framesToWait(1.0));
        ASSERT_EQ(markedLine(), line);
        tap(GLFW_KEY_P);
    };
    auto loadOn = [&](int downs, const std::string& line) {
        ASSERT_NO_FATAL_FAILURE(pause());
        moveMark(GLFW_KEY_DOWN, downs);
        ASSERT_EQ(markedLine(), line);
        tap(GLFW_KEY_Z);
        play->step(1);
        ASSERT_EQ(moveState(), 0);
        ASSERT_NE(play->findObject(1), nullptr);
    };
    walk(20);
    coins->setValue(2);
    const cocos2d::Vec2 first = play->position(play->findObject(1));
    ASSERT_NO_FATAL_FAILURE(saveOn(1, "Save to slot 1"));
    const std::string slotOne = TempFolder::read(GameManager::getInstance()->getSaveFilePath(1));
    ASSERT_FALSE(slotOne.empty());

    walk(30);
    coins->setValue(4);
    const cocos2d::Vec2 second = play->position(play->findObject(1));
    ASSERT_GT(second.x, first.x + 30.0f);
    ASSERT_NO_FATAL_FAILURE(saveOn(2, "Save to slot 2"));
    EXPECT_EQ(TempFolder::read(GameManager::getInstance()->getSaveFilePath(1)), slotOne);
    EXPECT_FALSE(TempFolder::read(GameManager::getInstance()->getSaveFilePath(2)).empty());
    EXPECT_FALSE(std::filesystem::exists(GameManager::getInstance()->getSaveFilePath(3)));

    walk(20);
    coins->setValue(7);
    ASSERT_NO_FATAL_FAILURE(loadOn(4, "Load slot 1"));
    EXPECT_EQ(play->position(play->findObject(1)), first);
    EXPECT_EQ(play->commonVariable(101), 2.0);
    play->step(5);
    ASSERT_NO_FATAL_FAILURE(loadOn(5, "Load slot 2"));
    EXPECT_EQ(play->position(play->findObject(1)), second);
    EXPECT_EQ(play->commonVariable(101), 4.0);
    // Loading wrote nothing: slot 1 is still the first game.
    EXPECT_EQ(TempFolder::read(GameManager::getInstance()->getSaveFilePath(1)), slotOne);
}

// The pause menu by pad alone (Start, the pad's Up and Down, A): a game saved on stage 2 comes back there, from
// stage 2 and from stage 1, and pauses again.
TEST_F(SamplePause, APadPausesSavesAndLoadsOnStageTwo) {
    TempFolder work("sample-pause-pad");
    auto press = [&](int button) {
        play->pressButton(play->frame() + 1, 0, button);
        play->releaseButton(play->frame() + 2, 0, button);
        play->step(2);
    };
    auto menu = [&](int downs, const std::string& line) {
        press(GLFW_GAMEPAD_BUTTON_START);
        ASSERT_EQ(markedLine(), "Resume");
        for (int i = 0; i < downs; ++i)
            press(GLFW_GAMEPAD_BUTTON_DPAD_DOWN);
        ASSERT_EQ(markedLine(), line);
        press(GLFW_GAMEPAD_BUTTON_A);
    };
    ASSERT_NO_FATAL_FAILURE(start(kStageTwo, work.path()));
    play->step(15);
    press(GLFW_GAMEPAD_BUTTON_DPAD_UP);
    play->pressButton(play->frame() + 1, 0, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    play->releaseButton(play->frame() + 21, 0, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    play->step(40);
    const cocos2d::Vec2 saved = play->position(play->findObject(1));
    ASSERT_NO_FATAL_FAILURE(menu(3, "Save to slot 3"));
    EXPECT_TRUE(std::filesystem::exists(GameManager::getInstance()->getSaveFilePath(3)));
    play->step(PlayHarness::framesToWait(1.0));
    press(GLFW_GAMEPAD_BUTTON_START);
    EXPECT_FALSE(stageStopped());
    play->pressButton(play->frame() + 1, 0, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    play->releaseButton(play->frame() + 31, 0, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    play->step(50);
    ASSERT_NE(play->position(play->findObject(1)), saved);

    // In the same stage: made again at once.
    ASSERT_NO_FATAL_FAILURE(menu(6, "Load slot 3"));
    play->step(1);
    EXPECT_EQ(sceneId(), kStageTwo);
    ASSERT_NE(play->findObject(1), nullptr);
    EXPECT_EQ(play->position(play->findObject(1)), saved);
    EXPECT_FALSE(stageStopped());
    play->step(5);
    ASSERT_NO_FATAL_FAILURE(menu(0, "Resume"));
    EXPECT_FALSE(stageStopped());

    // From stage 1: behind the fade.
    ASSERT_NO_FATAL_FAILURE(start(kStageOne, work.path()));
    play->step(15);
    press(GLFW_GAMEPAD_BUTTON_DPAD_UP);
    ASSERT_NO_FATAL_FAILURE(menu(6, "Load slot 3"));
    while ((sceneId() != kStageTwo || moveState() != 0) && play->frame() < 600)
        play->step(1);
    ASSERT_EQ(sceneId(), kStageTwo);
    ASSERT_NE(play->findObject(1), nullptr);
    EXPECT_EQ(play->position(play->findObject(1)), saved);
    EXPECT_FALSE(stageStopped());
    play->step(5);
    press(GLFW_GAMEPAD_BUTTON_START);
    EXPECT_TRUE(stageStopped());
    EXPECT_EQ(markedLine(), "Resume");
}

TEST_F(SamplePause, LoadingASlotWithoutASaveSaysSoAndTheMenuStays) {
    ASSERT_NO_FATAL_FAILURE(start(kStageOne));
    ASSERT_NO_FATAL_FAILURE(land());
    ASSERT_NO_FATAL_FAILURE(pause());
    moveMark(GLFW_KEY_UP, 2);
    ASSERT_EQ(markedLine(), "Load slot 3");
    rimo::Scene* stage = play->scene();
    tap(GLFW_KEY_Z);
    // The game drops a load whose file is missing: the stage stays, stopped; the menu's wait of 0.1 s finds it
    // still there and says so for a second.
    EXPECT_FALSE(play->commonSwitch(rimo::data::PlayData::LoadFileId));
    const int toNote = PlayHarness::framesToWait(0.1);
    play->step(toNote - 1);
    EXPECT_EQ(play->currentAction(pauseMenu()), kMenuLoading);
    play->step(1);
    EXPECT_EQ(play->currentAction(pauseMenu()), kMenuEmptySlot);
    EXPECT_EQ(shownText(kEmptySlotText), "Slot 3 holds no save");
    play->step(PlayHarness::framesToWait(1.0));
    EXPECT_EQ(play->currentAction(pauseMenu()), kMenuShown);
    EXPECT_EQ(markedLine(), "Load slot 3");
    EXPECT_EQ(play->scene(), stage);
    EXPECT_EQ(moveState(), 0);
    EXPECT_TRUE(stageStopped());
}

TEST_F(SamplePause, BackToTitleLeavesTheStageForTheTitle) {
    ASSERT_NO_FATAL_FAILURE(start(kStageOne));
    ASSERT_NO_FATAL_FAILURE(land());
    ASSERT_NO_FATAL_FAILURE(pause());
    moveMark(GLFW_KEY_UP);
    ASSERT_EQ(markedLine(), "Back to title");
    tap(GLFW_KEY_Z);
    ASSERT_NO_FATAL_FAILURE(expectTheTitleToCome());
    ASSERT_NO_FATAL_FAILURE(enterStageOne());
    // A fresh stage: it runs, and its pause key works.
    EXPECT_FALSE(stageStopped());
    ASSERT_NO_FATAL_FAILURE(pause());
}

// ---------------------------------------------------------------- a new game

using SampleNewGame = SampleGame;

// A run changes the game's own counters and switches: its jumps by key, its coins, defeats and lamp as the stages
// change them. Whichever way the run ends at the title, the game that Jump then begins starts them afresh.
TEST_F(SampleNewGame, AGameBegunAtTheTitleStartsWithTheGamesOwnStateAtItsStartValues) {
    struct Row {
        const char* way;
        int scene;
        std::function<void()> leave; // ends the run: the change to the title begins in the frame it returns
    };
    const Row rows[] = {
        {"game over", kStageOne,
         [this] {
             rimo::Object* player = play->findObject(1);
             ASSERT_NE(player, nullptr);
             player->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(0);
             while (moveState() != 1 && play->frame() < 1000)
                 play->step(1);
         }},
        {"back to title from the pause menu", kStageOne,
         [this] {
             ASSERT_NO_FATAL_FAILURE(pause());
             moveMark(GLFW_KEY_UP);
             ASSERT_EQ(markedLine(), "Back to title");
             tap(GLFW_KEY_Z);
         }},
        {"the credits", kStageTwo, [this] { ASSERT_NO_FATAL_FAILURE(rollTheCredits()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        ASSERT_NO_FATAL_FAILURE(start(row.scene));
        ASSERT_NO_FATAL_FAILURE(land());
        rimo::data::PlayData* state = GameManager::getInstance()->getPlayData();
        rimo::data::ProjectData* project = GameManager::getInstance()->getProjectData();
        cocos2d::Ref* item = nullptr;
        auto idOf = [&](const std::string& name) {
            CCARRAY_FOREACH(project->getVariableArray(), item) {
                auto* variable = static_cast<rimo::data::VariableData*>(item);
                if (name == variable->getName()) return static_cast<int>(variable->getId());
            }
            return -1;
        };
        // One jump by key, which counts as a jump and as nothing else; the rest as a run leaves them.
        const int jumps = idOf("Jumps");
        const int defeats = idOf("Enemies defeated");
        ASSERT_NE(jumps, -1);
        ASSERT_NE(defeats, -1);
        const double jumpsBefore = play->commonVariable(jumps);
        const double defeatsBefore = play->commonVariable(defeats);
        tap(GLFW_KEY_Z);
        ASSERT_EQ(play->commonVariable(jumps), jumpsBefore + 1);
        EXPECT_EQ(play->commonVariable(defeats), defeatsBefore);
        play->step(40);
        CCARRAY_FOREACH(project->getVariableArray(), item) {
            auto* variable = static_cast<rimo::data::VariableData*>(item);
            rimo::data::PlayVariableData* value = state->getCommonVariableData(variable->getId());
            value->setValue(value->getValue() + 5);
        }
        CCARRAY_FOREACH(project->getSwitchArray(), item) {
            auto* saved = static_cast<rimo::data::SwitchData*>(item);
            if (saved->getToBeSaved()) state->getCommonSwitchData(saved->getId())->setValue(!saved->getInitialValue());
        }
        ASSERT_NO_FATAL_FAILURE(row.leave());
        ASSERT_NO_FATAL_FAILURE(expectTheTitleToCome());
        ASSERT_NO_FATAL_FAILURE(enterStageOne());
        play->step(1);
        CCARRAY_FOREACH(project->getVariableArray(), item) {
            auto* variable = static_cast<rimo::data::VariableData*>(item);
            EXPECT_EQ(play->commonVariable(variable->getId()), variable->getInitialValue()) << variable->getName();
        }
        CCARRAY_FOREACH(project->getSwitchArray(), item) {
            auto* flag = static_cast<rimo::data::SwitchData*>(item);
            EXPECT_EQ(play->commonSwitch(flag->getId()), flag->getInitialValue()) << flag->getName();
        }
        EXPECT_EQ(play->objectVariable(play->findObject(1), rimo::data::HPId), 5.0);
    }
}

} // namespace sample_flow_test
