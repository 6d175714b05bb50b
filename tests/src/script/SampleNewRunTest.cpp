// The sample's coin counter across games: the count of the run, which the plugin keeps and the stage 2 greeting
// shows, starts afresh with a game begun at the title, as the game's own coins do.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "app/GameScene.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "src/script/ScriptPlayFixture.h"

namespace sample_new_run_test {

constexpr int kStageOne = 1;
constexpr int kTitle = 2;
constexpr int kCoins = 101;
constexpr int kCoinsCollected = 104;

class SampleNewRunTest : public ScriptPlayFixture {
protected:
    int sceneId() { return play.scene() ? static_cast<int>(play.scene()->getSceneData()->getId()) : -1; }
    static void setCoins(double coins) {
        GameManager::getInstance()->getPlayData()->getCommonVariableData(kCoins)->setValue(coins);
    }
    // Steps until the scene is the given one and no change runs.
    void stepTo(int scene) {
        const int until = play.frame() + 600;
        auto layer = [] { return dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer()); };
        while ((sceneId() != scene || !layer() || layer()->getMoveState() != 0) && play.frame() < until)
            play.step();
        ASSERT_EQ(sceneId(), scene);
    }
    void newGame() {
        ASSERT_NO_FATAL_FAILURE(stepTo(kTitle));
        play.pressKey(play.frame() + 1, GLFW_KEY_Z);
        play.releaseKey(play.frame() + 2, GLFW_KEY_Z);
        ASSERT_NO_FATAL_FAILURE(stepTo(kStageOne));
        play.step(5);
    }
};

TEST_F(SampleNewRunTest, AGameBegunAtTheTitleCountsItsCoinsFromNone) {
    start(std::string(), kTitle);
    ASSERT_NO_FATAL_FAILURE(newGame());
    // Three coins in the first game.
    setCoins(3);
    play.step(2);
    ASSERT_EQ(play.commonVariable(kCoinsCollected), 3.0);
    // It ends at the title (every hit point lost), and the next game begins there.
    rimo::Object* player = play.findObject(1);
    ASSERT_NE(player, nullptr);
    player->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(0);
    ASSERT_NO_FATAL_FAILURE(newGame());
    EXPECT_EQ(play.commonVariable(kCoins), 0.0);
    EXPECT_EQ(play.commonVariable(kCoinsCollected), 0.0);
    // Its first coin is the first of its count.
    setCoins(1);
    play.step(2);
    EXPECT_EQ(play.commonVariable(kCoinsCollected), 1.0);
}

} // namespace sample_new_run_test
