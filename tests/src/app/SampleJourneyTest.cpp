// The sample game as a player takes it from the title, by keyboard and by a pad of each controller template:
// the journey through stage 1 (its coin, over the pillar, the gap and the hill, Up at the EXIT door), over
// stage 2's bridge deck to its exit door, the ending and the credits back to the title; and the game lost to
// the walker, GAME OVER, the title again and a new game at full hit points with no coins.
//
// Frames follow from the rules and the stages' data. The player: gravity 1 at 50 % (0.5 px a frame more each
// frame), a jump of 9 up, a walk that reaches 4 px a frame; its feet are its position, its wall area 24 wide
// and 32 high. Stage 1: floor at 320, the coin block at x 160 to 192 (bottom 256), the pillar at x 256 to
// 288 (top 256), the gap at x 640 to 704, the hill up from (704, 320) to (832, 256), the end wall at x 1216,
// the EXIT door's portal at x 1184 to 1216. Stage 2: floor at 320, the pit at x 224 to 416 under the bridge
// deck (a slope at 320: the player stands 0.1 above it), the exit door at x 448, the door from stage 1 ends
// in an area at x 96 to 128, y 256 to 320. A half of a scene change of d seconds starts in a frame, its clock
// reads 0 in the next and it ends once the frame times added up in single precision reach d.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../input/SamplePadDevices.h"
#include "../object/SampleWalk.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/object/PlayData.h"
#include "gui/ActionCommandMessageTextUi.h"
#include "gui/ActionCommandScrollMessageTextUi.h"
#include "gui/GuiManager.h"
#include "gui/TextGui.h"
#include "media/MovieManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/TileMap.h"
#include "support/PlayHarness.h"

using cocos2d::Vec2;
using rimo::test::PlayHarness;

namespace sample_journey_test {

constexpr int kStageOne = 1;
constexpr int kTitle = 2;
constexpr int kStageTwo = 3;
constexpr int kPlayerType = 1;
constexpr int kCoins = 101;
constexpr int kCoinsOfTheRun = 104;
constexpr int kStand = 1;
constexpr int kDoorClosed = 1;
constexpr int kDoorEnding = 2;
constexpr int kDoorCredits = 3;
constexpr int kGameOverText = 600;

// What the player does: the arrow keys and Z, or what a pad has for them.
enum JourneyOp { kRight, kLeft, kUp, kJump, kJourneyOps };

// A pad's input for an operation: a button, or an axis pushed to a value (GLFW's gamepad buttons and axes for
// a mapped pad, y down; else the raw ones).
struct PadControl {
    bool axis;
    int index;
    float value;
};

struct JourneyWay {
    const char* name;
    bool pad; // false: the keyboard
    cocos2d::JoystickSnapshot device;
    PadControl controls[kJourneyOps];
};

// The keyboard, then each template's pad, walking by its D-pad or by its left stick (a joystick of no known
// kind has its stick and D-pad on the same raw axes 0 and 1, its A as button 0).
std::vector<JourneyWay> journeyWays() {
    const PadControl a{false, GLFW_GAMEPAD_BUTTON_A, 1.0f};
    const PadControl dpad[] = {{false, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, 1.0f},
                               {false, GLFW_GAMEPAD_BUTTON_DPAD_LEFT, 1.0f},
                               {false, GLFW_GAMEPAD_BUTTON_DPAD_UP, 1.0f}};
    const PadControl stick[] = {{true, GLFW_GAMEPAD_AXIS_LEFT_X, 1.0f},
                                {true, GLFW_GAMEPAD_AXIS_LEFT_X, -1.0f},
                                {true, GLFW_GAMEPAD_AXIS_LEFT_Y, -1.0f}};
    const cocos2d::JoystickSnapshot xbox = mappedSamplePad("Microsoft X-Box 360 pad", "Xbox Controller", 15);
    const cocos2d::JoystickSnapshot wireless =
        mappedSamplePad("Sony Interactive Entertainment Wireless Controller", "PS4 Controller", 17);
    cocos2d::JoystickSnapshot generic;
    generic.name = "USB Gamepad";
    generic.buttons.assign(12, GLFW_RELEASE);
    generic.axes.assign(2, 0.0f);
    return {
        {"the keyboard", false, {}, {}},
        {"Xbox 360 Controller, D-pad", true, xbox, {dpad[0], dpad[1], dpad[2], a}},
        {"Xbox 360 Controller, left stick", true, xbox, {stick[0], stick[1], stick[2], a}},
        {"Wireless Controller, D-pad", true, wireless, {dpad[0], dpad[1], dpad[2], a}},
        {"Wireless Controller, left stick", true, wireless, {stick[0], stick[1], stick[2], a}},
        {"a joystick of no known kind",
         true,
         generic,
         {{true, 0, 1.0f}, {true, 0, -1.0f}, {true, 1, -1.0f}, {false, 0, 1.0f}}},
    };
}

// Frames from the one in which a wait of that many seconds begins to the one in which it is over: its time
// runs from the frame after, the frame times added up in single precision. A half of a scene change waits so.
int framesUntil(double seconds) {
    float time = 0.0f;
    int frames = 1;
    while (static_cast<double>(time) < seconds) {
        time += PlayHarness::kFrame;
        ++frames;
    }
    return frames;
}

class SampleJourney : public ::testing::Test {
protected:
    void TearDown() override { play.reset(); }

    int sceneId() const { return play->scene() ? play->scene()->getSceneData()->getId() : -1; }
    static int moveState() {
        auto* layer = dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
        return layer ? layer->getMoveState() : -1;
    }
    rimo::Object* player() const { return play->findObject(kPlayerType); }
    Vec2 at() const { return play->position(player()); }

    // Held from the next frame on, or let go from the next frame on.
    void hold(JourneyOp op, bool down = true) {
        const int frame = play->frame() + 1;
        if (!way->pad) {
            const int keys[] = {GLFW_KEY_RIGHT, GLFW_KEY_LEFT, GLFW_KEY_UP, GLFW_KEY_Z};
            down ? play->pressKey(frame, keys[op]) : play->releaseKey(frame, keys[op]);
            return;
        }
        const PadControl& control = way->controls[op];
        if (control.axis)
            play->moveAxis(frame, 0, control.index, down ? control.value : 0.0f);
        else
            down ? play->pressButton(frame, 0, control.index) : play->releaseButton(frame, 0, control.index);
    }
    void letGo(JourneyOp op) { hold(op, false); }
    // Held for the next frame only, which is stepped.
    void tap(JourneyOp op) {
        hold(op);
        play->step(1);
        letGo(op);
    }

    // The title, the pad plugged in at rest once the game runs.
    void startAtTheTitle(const JourneyWay& by) {
        way = &by;
        play.reset();
        play = std::make_unique<PlayHarness>();
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
        ASSERT_TRUE(play->start(-1)) << play->error();
        if (way->pad) play->plugPad(play->frame() + 1, 0, way->device);
        while ((sceneId() != kTitle || moveState() != 0) && play->frame() < 200)
            play->step(1);
        ASSERT_EQ(sceneId(), kTitle);
        ASSERT_EQ(moveState(), 0);
        play->step(10);
        ASSERT_EQ(sceneId(), kTitle); // it waits for Jump
    }
    // Jump at the title begins the change in that frame.
    void enterStageOne() {
        ASSERT_EQ(sceneId(), kTitle);
        tap(kJump);
        ASSERT_NO_FATAL_FAILURE(expectTheChangeTo(kStageOne, 0.5));
    }
    // The player falls from the start point (64, 288), 0.5 more each frame, onto the floor; the first input
    // (Up, which does nothing here) gives it this keyboard or pad. It stands at (64, 320) with 5 hit points.
    void landAtTheStart() {
        ASSERT_NE(player(), nullptr);
        std::vector<float> ys{at().y};
        while (at().y < 320.0f && play->frame() < 2000) {
            play->step(1);
            ys.push_back(at().y);
            ASSERT_EQ(at().x, 64.0f);
        }
        ASSERT_EQ(ys.back(), 320.0f);
        EXPECT_EQ((ys.front() - 288.0f) * 4.0f, std::round((ys.front() - 288.0f) * 4.0f)) << ys.front();
        for (size_t k = 2; k + 1 < ys.size(); ++k)
            EXPECT_FLOAT_EQ(ys[k] - ys[k - 1], ys[k - 1] - ys[k - 2] + 0.5f) << k;
        tap(kUp);
        play->step(2);
        ASSERT_EQ(at(), Vec2(64, 320));
        ASSERT_EQ(play->currentAction(player()), kStand);
        EXPECT_EQ(play->objectVariable(player(), rimo::data::HPId), 5.0);
        EXPECT_EQ(play->commonVariable(kCoins), 0.0);
    }
    // Right from the start at the walk's pace; a running jump under the coin block: its head meets the
    // block's bottom in the jump's fifth frame (9 k - 0.25 k (k + 1) up in frame k: 37.5 > 32 in the fifth),
    // which stops it at 288 and pays the coin; the block is empty from then on.
    void takeTheCoin() {
        hold(kRight);
        expectSampleWalk(*play, player(), sampleWalkStart());
        while (at().x < 156.0f && play->frame() < 2000)
            play->step(1);
        const Vec2 from = at();
        hold(kJump);
        for (int k = 1; k <= 4; ++k) {
            play->step(1);
            if (k == 1) letGo(kJump);
            SCOPED_TRACE(k);
            EXPECT_NEAR(at().x, from.x + 4.0f * k, 1e-3);
            EXPECT_FLOAT_EQ(at().y, 320.0f - (9.0f * k - 0.25f * k * (k + 1)));
            EXPECT_EQ(play->commonVariable(kCoins), 0.0);
        }
        play->step(1);
        EXPECT_NEAR(at().x, from.x + 20.0f, 1e-3);
        EXPECT_EQ(at().y, 288.0f);
        EXPECT_EQ(play->commonVariable(kCoins), 1.0);
        auto* map = static_cast<rimo::TileMap*>(
            play->scene()->getSceneLayer(1)->getTileMapList()->getObjectAtIndex(0));
        ASSERT_NE(map->getTile(5, 7), nullptr);
        EXPECT_EQ(map->getTile(5, 7)->getX(), 1);
    }
    // On, Right held, to the pillar: it stops the player's right edge at 256 until a jump takes its feet over
    // the top, where it lands, at 256.
    void climbThePillar() {
        bool jumped = false;
        bool onTop = false;
        while (!onTop && play->frame() < 3000) {
            if (!jumped && at().x >= 236.0f) {
                tap(kJump);
                jumped = true;
            } else {
                play->step(1);
            }
            if (at().y > 256.0f && at().x < 256.0f) {
                ASSERT_LE(at().x, 244.0f);
            }
            onTop = player()->getFloor() && at().y == 256.0f;
        }
        ASSERT_TRUE(onTop);
        EXPECT_GT(at().x, 256.0f - 12.0f);
        EXPECT_LT(at().x, 288.0f + 12.0f);
    }

    // From the title a new game, to the coin and onto the pillar, Right held.
    void playOntoThePillar(const JourneyWay& by) {
        ASSERT_NO_FATAL_FAILURE(startAtTheTitle(by));
        ASSERT_NO_FATAL_FAILURE(enterStageOne());
        ASSERT_NO_FATAL_FAILURE(landAtTheStart());
        ASSERT_NO_FATAL_FAILURE(takeTheCoin());
        ASSERT_NO_FATAL_FAILURE(climbThePillar());
    }

    // The leaving half of a change with halves of that many seconds began in this frame: the scene stays to
    // its end, the next one comes then and runs at the end of the entering half.
    void expectTheChangeTo(int next, double seconds) {
        ASSERT_EQ(moveState(), 1);
        const int from = sceneId();
        play->step(framesUntil(seconds) - 1);
        ASSERT_EQ(sceneId(), from);
        ASSERT_EQ(moveState(), 1);
        play->step(1);
        ASSERT_EQ(sceneId(), next);
        play->step(framesUntil(seconds) - 1);
        ASSERT_EQ(moveState(), 2);
        play->step(1);
        ASSERT_EQ(moveState(), 0);
    }
    void expectTheTitleToCome() { ASSERT_NO_FATAL_FAILURE(expectTheChangeTo(kTitle, 0.5)); }

    template <typename Window> static std::vector<Window*> openWindows() {
        std::vector<Window*> out;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
            auto* window = dynamic_cast<Window*>(item);
            if (window && !window->isDelete()) out.push_back(window);
        }
        return out;
    }

    const JourneyWay* way = nullptr;
    std::unique_ptr<PlayHarness> play;
};

TEST_F(SampleJourney, FromTheTitleThroughBothStagesAndTheCreditsBackToTheTitle) {
    for (const JourneyWay& by : journeyWays()) {
        SCOPED_TRACE(by.name);
        ASSERT_NO_FATAL_FAILURE(playOntoThePillar(by));

        // Right on: down among the walker's patrol, a jump from the gap's edge over it onto the hill (or onto
        // the platform on its course over the gap, and on), whose slope holds the player 0.1 above it under
        // its right corner, and a jump over the low wall; the end wall stops it in the EXIT door. Nothing on
        // the way lets it below the floor.
        std::vector<float> jumpAt = {616, 920};
        int onTheHill = 0;
        while (at().x < 1204.0f && play->frame() < 4000) {
            if (!jumpAt.empty() && at().x >= jumpAt.front()) {
                tap(kJump);
                jumpAt.erase(jumpAt.begin());
            } else {
                play->step(1);
            }
            ASSERT_EQ(sceneId(), kStageOne);
            ASSERT_NE(player(), nullptr);
            ASSERT_LE(at().y, 320.0f) << at().x;
            const float corner = at().x + 12.0f;
            if ((player()->getSlopeBit() & 8) && corner > 706.0f && corner < 830.0f) {
                ++onTheHill;
                ASSERT_NEAR(at().y, 320.0f - (corner - 704.0f) * 0.5f - 0.1f, 1e-3) << at().x;
            }
        }
        EXPECT_TRUE(jumpAt.empty());
        EXPECT_GT(onTheHill, 10);
        play->step(2);
        ASSERT_EQ(at(), Vec2(1216 - 12, 320));
        const double hp = play->objectVariable(player(), rimo::data::HPId);
        ASSERT_GT(hp, 0.0);
        EXPECT_EQ(play->commonVariable(kCoins), 1.0);

        // Up in the door: the door takes it and the leaving half of 0.3 s begins in the next frame; stage 2
        // comes at its end with the player at the middle of the door's other end, where it stays while the
        // stage fades in, its hit points and the coin kept.
        letGo(kRight);
        tap(kUp);
        EXPECT_EQ(moveState(), 0);
        play->step(1);
        ASSERT_NO_FATAL_FAILURE(expectTheChangeTo(kStageTwo, 0.3));
        ASSERT_NE(player(), nullptr);
        EXPECT_EQ(at(), Vec2(112, 288));
        EXPECT_EQ(play->objectVariable(player(), rimo::data::HPId), hp);
        EXPECT_EQ(play->commonVariable(kCoins), 1.0);
        // It falls onto the floor as on stage 1, 0.5 more each frame until it lands: the stage's objects feel a
        // tenth of its gravity (ten times stage 1's).
        std::vector<float> fall{at().y};
        for (int k = 0; k < 60 && !player()->getFloor(); ++k) {
            play->step(1);
            fall.push_back(at().y);
        }
        ASSERT_EQ(at(), Vec2(112, 320));
        ASSERT_GE(fall.size(), 5u);
        for (size_t k = 1; fall[k] < 320.0f; ++k)
            EXPECT_FLOAT_EQ(fall[k] - fall[k - 1], 1.0f + 0.5f * static_cast<float>(k - 1)) << k;

        // Right over the bridge deck: above the pit the player stands 0.1 above the deck, never below it; the
        // exit door (x 448) opens when the player comes within 40 of it, and the ending movie begins.
        rimo::Object* door = play->findObject("Exit door");
        ASSERT_NE(door, nullptr);
        hold(kRight);
        int onTheDeck = 0;
        while (play->currentAction(door) == kDoorClosed && play->frame() < 6000) {
            play->step(1);
            ASSERT_NE(player(), nullptr);
            const Vec2 now = at();
            ASSERT_LE(now.y, 320.0f) << now.x;
            if (now.x - 12.0f >= 224.0f && now.x + 12.0f <= 416.0f) {
                ++onTheDeck;
                ASSERT_NEAR(now.y, 319.9f, 1e-3) << now.x;
            } else if (now.x > 140.0f) {
                ASSERT_EQ(now.y, 320.0f) << now.x;
            }
            if (play->currentAction(door) == kDoorClosed) {
                ASSERT_LT(now.x, 448.0f);
            }
        }
        EXPECT_GT(onTheDeck, (416 - 224 - 24) / 4 - 1);
        ASSERT_EQ(play->currentAction(door), kDoorEnding);
        EXPECT_GE(at().x, 448.0f - 40.0f);
        cocos2d::__Array* movies = MovieManager::getInstance()->getMovieList();
        for (int k = 0; k < 5 && movies->count() == 0; ++k)
            play->step(1);
        ASSERT_EQ(movies->count(), 1u);
        letGo(kRight);

        // The ending cut short; the credits come and roll to their end; a second later the door ends the
        // stage and the flow leads to the title.
        MovieManager::getInstance()->removeMovie(door);
        const int over = play->frame();
        while (openWindows<rimo::ActionCommandScrollMessageTextUi>().empty() && play->frame() < over + 60)
            play->step(1);
        const auto rolling = openWindows<rimo::ActionCommandScrollMessageTextUi>();
        ASSERT_EQ(rolling.size(), 1u);
        EXPECT_EQ(rolling[0]->getTextGui()->getString().rfind("Rimo Sample", 0), 0u);
        EXPECT_EQ(play->currentAction(door), kDoorCredits);
        // They roll up a pixel a frame, two while Jump is held.
        rimo::ActionCommandScrollMessageTextUi* credits = rolling[0];
        auto rolled = [&] {
            const float from = credits->getScrollPosition();
            play->step(1);
            return credits->getScrollPosition() - from;
        };
        EXPECT_FLOAT_EQ(rolled(), 1.0f);
        hold(kJump);
        EXPECT_FLOAT_EQ(rolled(), 2.0f);
        EXPECT_FLOAT_EQ(rolled(), 2.0f);
        letGo(kJump);
        EXPECT_FLOAT_EQ(rolled(), 1.0f);
        while (!openWindows<rimo::ActionCommandScrollMessageTextUi>().empty() && play->frame() < over + 3000)
            play->step(1);
        ASSERT_TRUE(openWindows<rimo::ActionCommandScrollMessageTextUi>().empty());
        // The credits stop the objects until the update that removes them, in the next frame; the door's
        // second runs from the frame after that.
        const int end = play->frame() + 1 + framesUntil(1.0);
        play->step(end - 1 - play->frame());
        EXPECT_EQ(play->currentAction(door), kDoorCredits);
        EXPECT_EQ(moveState(), 0);
        play->step(1);
        ASSERT_NO_FATAL_FAILURE(expectTheTitleToCome());
        // Where a new game begins, from no coins.
        ASSERT_NO_FATAL_FAILURE(enterStageOne());
        ASSERT_NO_FATAL_FAILURE(landAtTheStart());
    }
}

TEST_F(SampleJourney, ThePlayerWhoWalksIntoTheWalkerTillNoHitPointIsLeftSeesGameOverThenANewGame) {
    for (const JourneyWay& by : journeyWays()) {
        SCOPED_TRACE(by.name);
        ASSERT_NO_FATAL_FAILURE(playOntoThePillar(by));

        // Down the pillar's far side, then always towards the walker. Each touch takes the walker's attack,
        // 1, and the player is invincible for 1.5 s (90 frames) after it: no touch counts in between.
        rimo::Object* walker = play->findObject("Walker");
        ASSERT_NE(walker, nullptr);
        JourneyOp toward = kRight;
        double hp = 5.0;
        int lastHit = -1;
        int hits = 0;
        int zeroAt = -1;
        while (player() && play->frame() < 3000) {
            if (at().x > 300.0f) {
                const JourneyOp want = at().x < play->position(walker).x ? kRight : kLeft;
                if (want != toward) {
                    letGo(toward);
                    hold(want);
                    toward = want;
                }
            }
            play->step(1);
            if (!player()) break;
            const double now = play->objectVariable(player(), rimo::data::HPId);
            if (now != hp) {
                SCOPED_TRACE(hits);
                ASSERT_EQ(now, hp - 1.0);
                if (lastHit >= 0) {
                    ASSERT_GT(play->frame() - lastHit, 90);
                }
                EXPECT_TRUE(player()->isInvincible());
                lastHit = play->frame();
                hp = now;
                ++hits;
                if (now <= 0.0) zeroAt = play->frame();
            } else if (lastHit >= 0 && play->frame() - lastHit <= 90) {
                ASSERT_TRUE(player()->isInvincible()) << play->frame() - lastHit;
            }
        }
        ASSERT_EQ(player(), nullptr);
        EXPECT_EQ(hits, 5);
        letGo(toward);
        // The next frame finds no hit point left and hands the player its disappear commands, which run in
        // the frame after: the game-over layer shows GAME OVER and the player leaves.
        EXPECT_EQ(play->frame(), zeroAt + 2);
        ASSERT_NE(play->scene()->getMenuLayer(3), nullptr);
        auto gameOver = [] {
            for (auto* window : openWindows<rimo::ActionCommandMessageTextUi>())
                if (window->getData()->getTextId() == kGameOverText) return window->getTextGui()->getString();
            return std::string();
        };
        EXPECT_EQ(gameOver(), "GAME OVER");
        // It stands for 3 s (900 / 300) and stops the game from the frame after it opened, the walker where
        // it is, each update taking a frame's time off; the frame after it has gone, the game-over object
        // ends the stage.
        int stopped = 0;
        for (float left = 900.0f; left > 0.0f; left -= PlayHarness::kFrame * 300.0f)
            ++stopped;
        const float walkerAt = play->position(walker).x;
        for (int k = 1; k <= stopped; ++k) {
            play->step(1);
            ASSERT_EQ(GuiManager::getInstance()->getGameStop(), k < stopped) << k;
            ASSERT_EQ(play->position(walker).x, walkerAt) << k;
        }
        EXPECT_EQ(gameOver(), "");
        play->step(1);
        ASSERT_NO_FATAL_FAILURE(expectTheTitleToCome());

        // A new game: full hit points, no coins, and the player walks again as it did.
        ASSERT_NO_FATAL_FAILURE(enterStageOne());
        ASSERT_NO_FATAL_FAILURE(landAtTheStart());
        EXPECT_EQ(play->commonVariable(kCoinsOfTheRun), 0.0);
        EXPECT_EQ(play->scene()->getMenuLayer(3), nullptr);
        hold(kRight);
        expectSampleWalk(*play, player(), sampleWalkStart());
    }
}

} // namespace sample_journey_test
