// The sample game's flow: the title leads to stage 1 on the Jump key; a game saved in the stage comes back
// from the title and from the stage itself.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "base/Director.h"
#include "base/RefPtr.h"
#include "renderer/TextureCache.h"
#include "data/object/PlayData.h"
#include "object/Object.h"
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
    // The game moves the player 100 pixels right (its position variable) before the save.
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    const cocos2d::Vec2 startedAt = play->position(player);
    player->getPlayObjectData()->getVariableData(rimo::data::XId)->setValue(startedAt.x + 100.0);
    play->step(1);
    const cocos2d::Vec2 savedAt = play->position(player);
    ASSERT_FLOAT_EQ(savedAt.x, startedAt.x + 100.0f);
    const int savedInstance = player->getInstanceId();
    set(PlayData::FileSlotId, 0);
    set(kCoins, 5);
    request(PlayData::SaveFileId);
    play->step(1);

    // In the stage: the running stage is rebuilt with the saved values, its player where it was saved.
    set(kCoins, 9);
    player->getPlayObjectData()->getVariableData(rimo::data::XId)->setValue(startedAt.x + 300.0);
    play->step(30);
    ASSERT_NE(play->position(play->findObject(1)), savedAt);
    request(PlayData::LoadFileId);
    play->step(1);
    // The request is served in this frame; the rebuild lands at the start of the next one.
    EXPECT_GT(play->scene()->getElapsedTime(), 0.5f);
    EXPECT_EQ(play->commonVariable(kCoins), 9);
    play->step(1);
    EXPECT_EQ(sceneId(), kStage);
    EXPECT_EQ(moveState(), 0); // the saved scene is the running one: no fades
    // A new scene, settled at no time with its objects restored, then stepped once in this frame.
    EXPECT_FLOAT_EQ(play->scene()->getElapsedTime(), rimo::test::PlayHarness::kFrame);
    EXPECT_EQ(play->commonVariable(kCoins), 5);
    player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getInstanceId(), savedInstance);
    EXPECT_NEAR(play->position(player).x, savedAt.x, 0.01f);
    EXPECT_EQ(play->findObject(1, 1), nullptr); // restored onto the placed player, not made beside it

    // A new game at the title, same save folder: the title fades out, the saved stage is built behind the
    // black and fades in; then its links lead on.
    start(work.path());
    ASSERT_EQ(sceneId(), kTitle);
    EXPECT_EQ(play->commonVariable(kCoins), 0);
    set(PlayData::FileSlotId, 0);
    request(PlayData::LoadFileId);
    play->step(1);
    EXPECT_EQ(moveState(), 3);
    EXPECT_EQ(sceneId(), kTitle);
    int frames = 0;
    while (frames < 120 && sceneId() == kTitle) {
        play->step(1);
        ++frames;
    }
    // A second of fading out at 1/60 s a frame.
    EXPECT_NEAR(frames, 60, 2);
    EXPECT_EQ(sceneId(), kStage);
    EXPECT_EQ(moveState(), 3);
    EXPECT_EQ(play->commonVariable(kCoins), 5);
    const float built = play->scene()->getElapsedTime();
    while (frames < 240 && moveState() != 0) {
        play->step(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 3);
    EXPECT_EQ(moveState(), 0);
    // The stage was not stepped while it faded in, only in the frame the effect ended.
    EXPECT_FLOAT_EQ(play->scene()->getElapsedTime(), built + rimo::test::PlayHarness::kFrame);
    EXPECT_EQ(layer()->getCurSceneId(), kStage);
    EXPECT_EQ(GameManager::getInstance()->getNextSceneId(), kStage);
    player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(play->position(player).x, savedAt.x, 0.01f);
}

TEST_F(SampleFlow, APreloadOfMoreThanASecondShowsTheLoadingSceneAndTheTitleStillEnds) {
    GameManager* manager = GameManager::getInstance();
    manager->setLoadingScene(
        rimo::Scene::create(manager->getProjectData()->getSceneData(kTitle), -1, rimo::Scene::kCreateTypeCanvas));
    ASSERT_NE(manager->getLoadingScene(), nullptr);
    // Every file of the stage is read again, slowly, on the loader thread, against the wall clock.
    play->setWaitForLoads(false);
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    cache->removeAllTextures();
    cache->setLoaderDelay(1.2f);
    cocos2d::RefPtr<rimo::Scene> title(play->scene());
    pressJump();
    ASSERT_EQ(moveState(), 1);
    bool shown = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (moveState() == 1 && std::chrono::steady_clock::now() < giveUp) {
        play->step(1);
        shown = shown || manager->getLoadingScene()->getParent() != nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    cache->setLoaderDelay(0.0f);
    cache->waitForQuit();
    EXPECT_TRUE(shown);
    EXPECT_EQ(sceneId(), kStage);
    EXPECT_EQ(title->getScenePhase(), rimo::Scene::kPhaseEnded);
    EXPECT_EQ(title->getParent(), nullptr);
    EXPECT_EQ(manager->getPreMoveBgmId(), title->getSceneData()->getBgmId());
}
