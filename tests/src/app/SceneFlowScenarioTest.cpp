// The sample game's flow: the title leads to stage 1 on the Jump key; a game saved in the stage comes back
// from the title and from the stage itself.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/object/PlayData.h"
#include "TempFolder.h"
#include "support/PlayHarness.h"

using rimo::data::PlayData;

namespace {

constexpr int kStage = 1;
constexpr int kTitle = 2;
constexpr int kCoins = 101;

class SampleFlow : public ::testing::Test {
protected:
    void SetUp() override { start(""); }
    void start(const std::string& workFolder) {
        play.reset();
        play = std::make_unique<rimo::test::PlayHarness>(workFolder);
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play->start())
            << play->error();
    }
    int sceneId() const { return play->scene() ? play->scene()->getSceneData()->getId() : -1; }
    static GameScene* layer() { return dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer()); }
    static void set(int variable, double value) {
        GameManager::getInstance()->getPlayData()->getCommonVariableData(variable)->setValue(value);
    }
    static void request(int switchId) {
        GameManager::getInstance()->getPlayData()->getCommonSwitchData(switchId)->setValue(true);
    }
    // From the title into the stage: Z (Jump) pressed for a frame.
    void enterStage() {
        const int pressed = play->frame() + 1;
        play->pressKey(pressed, GLFW_KEY_Z);
        play->releaseKey(pressed + 1, GLFW_KEY_Z);
        play->step(1);
    }

    std::unique_ptr<rimo::test::PlayHarness> play;
};

} // namespace

TEST_F(SampleFlow, TheTitleWaitsForJumpThenLeadsToTheStage) {
    EXPECT_EQ(sceneId(), kTitle);
    play->step(120); // no key: the title stays
    EXPECT_EQ(sceneId(), kTitle);
    enterStage();
    // The link fires in the frame the key is triggered; the stage has run that frame.
    EXPECT_EQ(sceneId(), kStage);
    EXPECT_EQ(GameManager::getInstance()->getPrevSceneId(), kTitle);
    EXPECT_EQ(layer()->getCurSceneId(), kStage);
    EXPECT_NE(play->findObject(1), nullptr); // the player stands in the stage
}

TEST_F(SampleFlow, AGameSavedInTheStageComesBackInTheStageAndFromTheTitle) {
    TempFolder work("sample-flow-save");
    start(work.path());
    enterStage();
    ASSERT_EQ(sceneId(), kStage);
    set(PlayData::FileSlotId, 0);
    set(kCoins, 5);
    request(PlayData::SaveFileId);
    play->step(1);

    // In the stage: the running stage is rebuilt with the saved values.
    set(kCoins, 9);
    play->step(30);
    request(PlayData::LoadFileId);
    play->step(1);
    EXPECT_EQ(sceneId(), kStage);
    EXPECT_LT(play->scene()->getElapsedTime(), 0.1f); // a new scene, not the one that ran half a second
    EXPECT_EQ(play->commonVariable(kCoins), 5);

    // A new game at the title, same save folder: the load leads into the saved stage and its links.
    start(work.path());
    ASSERT_EQ(sceneId(), kTitle);
    EXPECT_EQ(play->commonVariable(kCoins), 0);
    set(PlayData::FileSlotId, 0);
    request(PlayData::LoadFileId);
    play->step(1);
    EXPECT_EQ(sceneId(), kStage);
    EXPECT_EQ(play->commonVariable(kCoins), 5);
    EXPECT_EQ(layer()->getCurSceneId(), kStage);
    EXPECT_EQ(GameManager::getInstance()->getNextSceneId(), kStage);
    EXPECT_NE(play->findObject(1), nullptr);
}
