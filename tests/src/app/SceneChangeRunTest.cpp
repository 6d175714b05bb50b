// A scene change as the game runs it, on the scene-change fixture: a link that fires once the first scene
// has run more than 10/300 s, with a fade of a second in each half and an assignment made at the swap.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "support/PlayHarness.h"

namespace {

constexpr int kArrivals = 101;

class SceneChangeRun : public ::testing::Test {
protected:
    void SetUp() override {
        play = std::make_unique<rimo::test::PlayHarness>();
        ASSERT_TRUE(play->load(std::string(RIMO_TEST_FIXTURES) + "/scenes/scene-change") && play->start())
            << play->error();
    }
    static int moveState() {
        return dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer())->getMoveState();
    }
    int sceneId() const { return play->scene() ? play->scene()->getSceneData()->getId() : -1; }
    // Steps until the move state differs from state; the frames it took (-1: not within limit).
    int stepWhile(int state, int limit) {
        for (int n = 1; n <= limit; ++n) {
            play->step(1);
            if (moveState() != state) return n;
        }
        return -1;
    }
    std::unique_ptr<rimo::test::PlayHarness> play;
};

} // namespace

TEST_F(SceneChangeRun, EachHalfTakesItsSecondAndTheLinksAssignmentComesWithTheSwap) {
    // The flow's first change, out of the start screen, takes no time: the link fires in frame 1, the swap
    // makes the scene in frame 2 and settles it with updates of no time; the entering half ends in frame 3,
    // whose game-layer update is the scene's first.
    EXPECT_EQ(sceneId(), 1);
    EXPECT_EQ(play->frame(), 2);
    EXPECT_EQ(play->scene()->getElapsedTime(), 0.0f);
    ASSERT_EQ(stepWhile(2, 1), 1);
    EXPECT_FLOAT_EQ(play->scene()->getElapsedTime(), rimo::test::PlayHarness::kFrame);
    // Frame 4 is the scene's second: two single-precision frame times make 10.0000005/300 s, past 10/300 s.
    EXPECT_EQ(stepWhile(0, 10), 1);
    EXPECT_EQ(moveState(), 1);
    EXPECT_EQ(play->frame(), 4);
    EXPECT_TRUE(GameManager::getInstance()->getIsSceneMoving());
    EXPECT_EQ(play->commonVariable(kArrivals), 0);
    // A half's clock reads 0 in the frame after it starts; sixty frame times of 1/60 s add up to just under
    // a second in single precision, so the half ends 62 frames after it started.
    EXPECT_EQ(stepWhile(1, 100), 62);
    // The swap: the second scene, and the link's assignment made before the entering half starts.
    EXPECT_EQ(moveState(), 2);
    EXPECT_EQ(sceneId(), 2);
    EXPECT_EQ(GameManager::getInstance()->getPrevSceneId(), 1);
    EXPECT_EQ(play->commonVariable(kArrivals), 5);
    // Settled with updates of no time: the new scene's clock has not started.
    const float madeAt = play->scene()->getElapsedTime();
    EXPECT_EQ(madeAt, 0.0f);
    EXPECT_EQ(stepWhile(2, 100), 62);
    EXPECT_EQ(moveState(), 0);
    EXPECT_FALSE(GameManager::getInstance()->isSceneChanging());
    EXPECT_EQ(dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer())->getCurSceneId(), 2);
    // Neither scene was stepped while a half ran; the second one only in the frame the change ended.
    EXPECT_FLOAT_EQ(madeAt + rimo::test::PlayHarness::kFrame, play->scene()->getElapsedTime());
}
