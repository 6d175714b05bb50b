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
    // From the title into the stage: Z (Jump) pressed for a frame; the link fires in that frame.
    void pressJump() {
        const int pressed = play->frame() + 1;
        play->pressKey(pressed, GLFW_KEY_Z);
        play->releaseKey(pressed + 1, GLFW_KEY_Z);
        play->step(1);
    }
    // ... and the change's two halves of 150/300 s run out: the stage is live.
    void enterStage() {
        pressJump();
        play->step(kBothHalves);
    }
    static int moveState() { return layer()->getMoveState(); }

    // The title's link holds the picture for 0.5 s in each half (effect 0). A half starts in a frame (the
    // leaving one in the link's, the entering one in the swap's), its clock reads 0 in the next frame and
    // it ends once 30 more frames of 1/60 s have added up to 0.5 s: 31 frames after it started.
    static constexpr int kLeaving = 31;
    static constexpr int kBothHalves = 62;

    std::unique_ptr<rimo::test::PlayHarness> play;
};

} // namespace

TEST_F(SampleFlow, TheTitleWaitsForJumpThenLeadsToTheStage) {
    EXPECT_EQ(sceneId(), kTitle);
    play->step(120); // no key: the title stays
    EXPECT_EQ(sceneId(), kTitle);
    pressJump();
    // The link fires in the frame the key is triggered: the leaving half runs on the title.
    EXPECT_EQ(moveState(), 1);
    EXPECT_TRUE(GameManager::getInstance()->isSceneChanging());
    play->step(kLeaving - 1);
    EXPECT_EQ(sceneId(), kTitle);
    EXPECT_EQ(moveState(), 1);
    play->step(1);
    // The swap: the stage is made and the entering half shows it.
    EXPECT_EQ(sceneId(), kStage);
    EXPECT_EQ(moveState(), 2);
    EXPECT_EQ(GameManager::getInstance()->getPrevSceneId(), kTitle);
    const float made = play->scene()->getElapsedTime();
    play->step(kBothHalves - kLeaving - 1);
    EXPECT_EQ(moveState(), 2);
    // The game does not step the stage while the entering half runs.
    EXPECT_FLOAT_EQ(play->scene()->getElapsedTime(), made);
    play->step(1);
    EXPECT_EQ(moveState(), 0);
    EXPECT_FALSE(GameManager::getInstance()->isSceneChanging());
    EXPECT_EQ(layer()->getCurSceneId(), kStage);
    EXPECT_GT(play->scene()->getElapsedTime(), made);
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
