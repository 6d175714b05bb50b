// A scene change as the game runs it, on the scene-change fixture: a link that fires once the first scene
// has run more than 10/300 s, with a fade of a second in each half and an assignment made at the swap.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "base/RefPtr.h"
#include "data/project/FlowLinkData.h"
#include "scene/Portal.h"
#include "scene/Scene.h"
#include "support/PlayHarness.h"

namespace scene_change_run_test {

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

} // namespace scene_change_run_test
using namespace scene_change_run_test;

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

TEST_F(SceneChangeRun, TheSceneThatRanEndsAfterTheLoadingScreenStoppedIt) {
    GameManager* manager = GameManager::getInstance();
    manager->setLoadingScene(
        rimo::Scene::create(manager->getProjectData()->getSceneData(2), -1, rimo::Scene::kCreateTypeCanvas));
    ASSERT_NE(manager->getLoadingScene(), nullptr);
    ASSERT_EQ(stepWhile(2, 1), 1);
    cocos2d::RefPtr<rimo::Scene> first(play->scene());
    ASSERT_EQ(stepWhile(0, 10), 1);
    // As if the preloading had outlasted a second: the wait stops the running scene and shows the loading
    // scene, which goes once nothing is loading any more.
    manager->setStateLoading(GameManager::kStateLoadingShowScene);
    bool shown = false;
    for (int n = 0; n < 100 && moveState() == 1; ++n) {
        play->step(1);
        shown = shown || manager->getLoadingScene()->getParent() != nullptr;
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(manager->getLoadingScene()->getParent(), nullptr);
    ASSERT_EQ(sceneId(), 2);
    EXPECT_EQ(first->getScenePhase(), rimo::Scene::kPhaseEnded);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(manager->getPreMoveBgmId(), first->getSceneData()->getBgmId());
    EXPECT_EQ(manager->getCurrentLayer()->getChildByTag(GameScene::SCENE_TAG), play->scene());
}

// The scene-end request with no link waiting for it: the running scene starts over, as a plain cut, even
// when the id of the next scene was left elsewhere by a scene started on request; the link that led into the
// scene (its index is left over) neither lends its fade nor makes its assignment.
TEST_F(SceneChangeRun, ASceneEndWithNoLinkForItStartsTheSceneOver) {
    GameManager* manager = GameManager::getInstance();
    auto* layer = dynamic_cast<GameScene*>(manager->getCurrentLayer());
    ASSERT_EQ(stepWhile(2, 1), 1);
    auto* link = static_cast<rimo::data::FlowLinkData*>(layer->getCurSceneLinkDataList()->getObjectAtIndex(0));
    link->setTimeElapsed300(100000);
    for (const bool staleNextId : {false, true}) {
        SCOPED_TRACE(staleNextId);
        if (staleNextId) manager->setNextSceneId(2);
        cocos2d::RefPtr<rimo::Scene> ended(play->scene());
        ASSERT_EQ(sceneId(), 1);
        manager->setNeedTerminateScene(true);
        play->step(1);
        EXPECT_FALSE(manager->getNeedTerminateScene());
        ASSERT_EQ(moveState(), 1);
        EXPECT_TRUE(manager->getIsSceneMoving());
        // A cut: a frame for the swap, one for the entering half.
        EXPECT_EQ(stepWhile(1, 100), 1);
        EXPECT_EQ(stepWhile(2, 100), 1);
        EXPECT_EQ(sceneId(), 1);
        EXPECT_NE(play->scene(), ended.get());
        EXPECT_EQ(ended->getScenePhase(), rimo::Scene::kPhaseEnded);
        EXPECT_EQ(play->commonVariable(kArrivals), 0);
        EXPECT_FALSE(manager->isSceneChanging());
    }
}

// A link that waits for the scene's end fires in the frame the request is seen, not before.
TEST_F(SceneChangeRun, ALinkWaitingForTheSceneEndFiresInTheFrameItIsSeen) {
    GameManager* manager = GameManager::getInstance();
    auto* layer = dynamic_cast<GameScene*>(manager->getCurrentLayer());
    ASSERT_EQ(stepWhile(2, 1), 1);
    auto* link = static_cast<rimo::data::FlowLinkData*>(layer->getCurSceneLinkDataList()->getObjectAtIndex(0));
    link->setTimeElapsed(false);
    link->setSceneTerminated(true);
    play->step(3);
    EXPECT_EQ(moveState(), 0);
    manager->setNeedTerminateScene(true);
    play->step(1);
    EXPECT_EQ(moveState(), 1);
    EXPECT_FALSE(manager->getNeedTerminateScene());
    EXPECT_EQ(stepWhile(1, 100), 62);
    EXPECT_EQ(sceneId(), 2);
    EXPECT_EQ(play->commonVariable(kArrivals), 5);
}

TEST_F(SceneChangeRun, APortalRequestWaitsForASceneToGoTo) {
    GameManager* manager = GameManager::getInstance();
    ASSERT_EQ(stepWhile(2, 1), 1);
    auto* layer = dynamic_cast<GameScene*>(manager->getCurrentLayer());
    auto* link = static_cast<rimo::data::FlowLinkData*>(layer->getCurSceneLinkDataList()->getObjectAtIndex(0));
    link->setTimeElapsed300(100000);
    manager->setNextSceneId(-1);
    manager->setNeedPortalMove(true);
    play->step(2);
    EXPECT_EQ(moveState(), 0);
    EXPECT_TRUE(manager->getNeedPortalMove());
    EXPECT_FALSE(manager->getIsPortalMoving());
    // Given one, the leaving half starts.
    manager->setNextSceneId(sceneId());
    play->step(1);
    EXPECT_EQ(moveState(), 1);
    EXPECT_FALSE(manager->getNeedPortalMove());
    EXPECT_TRUE(manager->getIsPortalMoving());
}

TEST_F(SceneChangeRun, APortalMoveHandedOverInTheFrameALinkFiresIsDroppedWithTheSceneItCameFrom) {
    // The link (to scene 2) fires in frame 4; in that frame's scene update a portal of scene 1 hands its
    // move over, to scene 1's own start. The link goes first; the portal's players belong to the scene that
    // ends, so its move does not follow: scene 2 is made once and stays.
    GameManager* manager = GameManager::getInstance();
    ASSERT_EQ(stepWhile(2, 1), 1);
    auto* touched = cocos2d::__Array::create();
    if (!play->objects().empty())
        touched->addObject(rimo::PortalTouchedData::create(play->objects().front(), cocos2d::Vec2(10, 10), 1, 0));
    manager->setNextSceneId(1);
    manager->setIsPortalMoving(true);
    manager->setNeedSceneChange(true);
    manager->setPortalTouchedPlayerList(touched);
    manager->setNeedPortalMove(true);
    ASSERT_EQ(stepWhile(0, 1), 1);
    EXPECT_TRUE(manager->getIsSceneMoving());
    ASSERT_EQ(stepWhile(1, 100), 62);
    ASSERT_EQ(sceneId(), 2);
    cocos2d::RefPtr<rimo::Scene> arrived(play->scene());
    ASSERT_GT(stepWhile(2, 100), 0);
    play->step(120);
    EXPECT_EQ(moveState(), 0);
    EXPECT_EQ(play->scene(), arrived.get());
    EXPECT_FALSE(manager->isSceneChanging());
    EXPECT_FALSE(manager->getNeedPortalMove());
    EXPECT_EQ(manager->getPortalTouchedPlayerList(), nullptr);
}
