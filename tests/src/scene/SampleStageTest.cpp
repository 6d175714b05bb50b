// The sample game's first stage, reached from the flow's start screen.
#include "SceneFixture.h"

using cocos2d::Vec2;

class SampleStage : public SceneFixture {
protected:
    rimo::Scene* startSample() {
        play = std::make_unique<rimo::test::PlayHarness>();
        if (!play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play->start()) {
            ADD_FAILURE() << play->error();
            return nullptr;
        }
        return play->scene();
    }
};

TEST_F(SampleStage, TheStartScreenLeadsToTheStageWithItsPlayerAndEnemy) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getSceneData()->getId(), 1);
    ASSERT_NE(scene->getSceneLayer(1), nullptr);
    ASSERT_NE(scene->getSceneLayer(2), nullptr);

    // The start point makes player 1's character; the walker stands where it was placed.
    rimo::Object* player = play->findObject(1);
    rimo::Object* walker = play->findObject("Walker");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(player->getPlayerId(), 1);
    EXPECT_EQ(player->getLayerId(), 1);
    EXPECT_EQ(play->position(player), Vec2(64, 288));
    EXPECT_EQ(play->position(walker), Vec2(400, 288));
    EXPECT_EQ(play->currentAction(walker), 1);
    EXPECT_EQ(play->commonVariable(rimo::data::PlayData::_1PInstanceId), player->getInstanceId());
    // The torch waits for the camera: its placed point (128, 288) is on the first screen, so it is there too.
    EXPECT_EQ(play->objects().size(), 3u);
    EXPECT_NE(play->findObject("Torch"), nullptr);

    // Both show their animations: each has an animation node with a concrete player and areas.
    for (rimo::Object* object : {player, walker}) {
        ASSERT_NE(object->getPlayer(), nullptr);
        EXPECT_NE(object->getBasePlayer(), nullptr);
        EXPECT_GT(object->getContentSize().width, 0.0f);
    }
    // The player's engine position is the scene position with y turned over (scene height 360).
    EXPECT_EQ(player->getPlayer()->getPosition(), Vec2(64, 360 - 288));
}

TEST_F(SampleStage, TheObjectsAnimateFrameAfterFrameWithoutMoving) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* walker = play->findObject("Walker");
    ASSERT_NE(walker, nullptr);
    // The walk motion runs through its 4 frames of 1/5 s: after 30 frames it has played 0.5 s.
    rimo::AnimationMotion* motion = walker->getBasePlayer()->getCurrentAnimationMotion();
    ASSERT_NE(motion, nullptr);
    const float start = motion->getTime();
    play->step(30);
    EXPECT_NEAR(motion->getTime() - start, 0.5f, 1e-3f);
    EXPECT_EQ(play->position(walker), Vec2(400, 288));
    walker->updateTimelineListCache();
    EXPECT_FALSE(walker->getHitVertListCache().empty());
}

TEST_F(SampleStage, AreasAndPausesOfAnAnimatedObject) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* walker = play->findObject("Walker");
    ASSERT_NE(walker, nullptr);
    // The walk motion's hit area (timeline 2) in scene space lies around the walker's position.
    const cocos2d::Rect hit = walker->getAreaRect(2);
    EXPECT_GT(hit.size.width, 0.0f);
    EXPECT_TRUE(hit.intersectsRect(cocos2d::Rect(368, 256, 64, 64)));
    EXPECT_TRUE(walker->existsArea(2));
    EXPECT_EQ(walker->getAreaRect(77), cocos2d::Rect::ZERO);
    // A disabled object has no areas.
    walker->setDisabled(true);
    EXPECT_FALSE(walker->existsArea(2));
    EXPECT_EQ(walker->getAreaRect(2), cocos2d::Rect(400, 288, 0, 0));
    walker->setDisabled(false);

    // Pausing the action ignores it until the pause ends.
    walker->pauseAction(0.5f);
    EXPECT_TRUE(walker->getCurrentObjectAction()->getIgnored());
    play->step(32);
    EXPECT_FALSE(walker->getCurrentObjectAction()->getIgnored());
    walker->pauseAnimation(0.25f);
    EXPECT_TRUE(walker->getBasePlayer()->getCurrentAnimationMotion()->getIgnored());
    play->step(17);
    EXPECT_FALSE(walker->getBasePlayer()->getCurrentAnimationMotion()->getIgnored());
}
