// The sample played in one go as a new player plays it, scripts and plugins included: from the start screen
// through the title, stage 1 to its door, stage 2 to its exit door, the ending, and the credits.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gui/ActionCommandScrollMessageTextUi.h"
#include "gui/GuiManager.h"
#include "gui/TextGui.h"
#include "media/MovieManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "src/script/ScriptPlayFixture.h"

namespace sample_play_through_test {

constexpr int kStageOne = 1;
constexpr int kTitle = 2;
constexpr int kStageTwo = 3;

class SamplePlayThroughTest : public ScriptPlayFixture {
protected:
    int sceneId() { return play.scene() ? play.scene()->getSceneData()->getId() : -1; }
    // Steps until the scene of that id runs and no scene change is under way, at most the given frames.
    bool stepInto(int id, int frames) {
        for (int k = 0; k < frames && (sceneId() != id || GameManager::getInstance()->isSceneChanging()); ++k)
            play.step();
        return sceneId() == id && !GameManager::getInstance()->isSceneChanging();
    }
    void tap(int key) {
        play.pressKey(play.frame() + 1, key);
        play.releaseKey(play.frame() + 2, key);
    }
    static std::vector<rimo::ActionCommandScrollMessageTextUi*> credits() {
        std::vector<rimo::ActionCommandScrollMessageTextUi*> out;
        GuiManager* texts = GuiManager::peekInstance();
        cocos2d::Ref* item = nullptr;
        if (texts) {
            CCARRAY_FOREACH(texts->getGuiList(), item) {
                if (auto* window = dynamic_cast<rimo::ActionCommandScrollMessageTextUi*>(item))
                    out.push_back(window);
            }
        }
        return out;
    }
};

TEST_F(SamplePlayThroughTest, FromTheTitleToTheCredits) {
    start(std::string(), -1);
    ASSERT_TRUE(stepInto(kTitle, 120)) << sceneId();
    play.step(30);
    EXPECT_EQ(sceneId(), kTitle); // the title waits for a key

    // Jump leads into stage 1.
    tap(GLFW_KEY_Z);
    ASSERT_TRUE(stepInto(kStageOne, 240)) << sceneId();
    rimo::Object* player = play.findObject(1);
    ASSERT_NE(player, nullptr);

    // To the door: jumps onto the pillar, over the gap and onto the low wall; Up at the door.
    play.step(15);
    play.pressKey(play.frame() + 1, GLFW_KEY_RIGHT);
    std::vector<float> jumpAt = {190, 560, 920};
    for (int k = 0; k < 900 && play.position(player).x < 1200.0f; ++k) {
        if (!jumpAt.empty() && play.position(player).x >= jumpAt.front()) {
            tap(GLFW_KEY_Z);
            jumpAt.erase(jumpAt.begin());
        }
        play.step();
        ASSERT_EQ(sceneId(), kStageOne);
    }
    ASSERT_GE(play.position(player).x, 1200.0f);
    play.releaseKey(play.frame() + 1, GLFW_KEY_RIGHT);
    play.pressKey(play.frame() + 1, GLFW_KEY_UP);
    ASSERT_TRUE(stepInto(kStageTwo, 120)) << sceneId();
    play.releaseKey(play.frame() + 1, GLFW_KEY_UP);

    // Stage 2: right to the exit door, which starts the ending movie; nothing stands over it.
    player = play.findObject(1);
    ASSERT_NE(player, nullptr);
    play.pressKey(play.frame() + 1, GLFW_KEY_RIGHT);
    auto ending = [] {
        MovieManager* movies = MovieManager::peekInstance();
        return movies && movies->getMovieList()->count() > 0;
    };
    for (int k = 0; k < 60 * 60 && !ending(); ++k) {
        play.step();
        ASSERT_EQ(sceneId(), kStageTwo);
    }
    ASSERT_TRUE(ending());
    // The movie plays in its own time, as the player plays it; the credits wait for its end.
    for (int k = 0; k < 120 * 60 && ending(); ++k) { // (a hang guard only: a busy machine plays it slower)
        play.step();
        EXPECT_TRUE(credits().empty());
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    EXPECT_FALSE(ending());
    for (int k = 0; k < 60 && credits().empty(); ++k)
        play.step();
    const auto rolling = credits();
    ASSERT_EQ(rolling.size(), 1u);
    EXPECT_EQ(rolling[0]->getTextGui()->getString().rfind("Rimo Sample", 0), 0u);
    // and roll.
    const float from = rolling[0]->getScrollPosition();
    play.step(3);
    ASSERT_EQ(credits().size(), 1u);
    EXPECT_NE(credits()[0]->getScrollPosition(), from);
}

} // namespace sample_play_through_test
