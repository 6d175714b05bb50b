// The sample game as a player goes on with it: a player who loses its last hit point sees GAME OVER while the
// game stands still, then the title comes back; the credits end at the title.
//
// Frames follow from the rules. A window that stops the game or the objects counts from its first update (in
// the frame it opens) until the update that removes it, the one after the update that closes it: the frames in
// between stand still. A link that waits t seconds holds in the first frame in which its action's time, the
// frame times added up in single precision from the frame after the action began, has reached t. Each half of
// a scene change of the sample's flow holds 0.5 s: it starts in a frame, its clock reads 0 in the next one and
// it ends once 30 more frames have added up to 0.5 s, 31 frames after it started.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
#include "support/PlayHarness.h"

namespace sample_flow_test {

using rimo::test::PlayHarness;

constexpr int kStageOne = 1;
constexpr int kTitle = 2;
constexpr int kStageTwo = 3;
constexpr int kHalf = 31;
// The game over's object, menu layer and text.
constexpr int kGameOverType = 600;
constexpr int kGameOverLayer = 3;
constexpr int kGameOverText = 600;
// Frames from the one in which an action began to the one in which its link that waits that long holds: the
// action's time runs from the frame after it began.
int framesToWait(double seconds) {
    float time = 0.0f;
    int frames = 0;
    while (static_cast<double>(time) < seconds) {
        time += PlayHarness::kFrame;
        ++frames;
    }
    return frames + 1;
}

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
    rimo::SceneLayer* menuLayer(int id) const { return play->scene() ? play->scene()->getMenuLayer(id) : nullptr; }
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
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    cocos2d::__Array* movies = MovieManager::getInstance()->getMovieList();
    while (movies->count() == 0 && play->frame() < 240)
        play->step(1);
    ASSERT_EQ(movies->count(), 1u);
    play->releaseKey(play->frame() + 1, GLFW_KEY_RIGHT);
    rimo::Object* door = play->findObject("Exit door");
    ASSERT_NE(door, nullptr);
    // The ending over at once (how it plays is the movie tests' matter): the credits come and roll.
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
    const int end = play->frame() + 1 + framesToWait(1.0);
    play->step(end - 1 - play->frame());
    EXPECT_EQ(play->currentAction(door), 3);
    EXPECT_EQ(moveState(), 0);
    play->step(1);
    ASSERT_NO_FATAL_FAILURE(expectTheTitleToCome());
    // Where a new game begins.
    ASSERT_NO_FATAL_FAILURE(enterStageOne());
}

} // namespace sample_flow_test
