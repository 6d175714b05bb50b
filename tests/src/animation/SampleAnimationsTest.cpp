// The sample game's animations played through the animation node: every motion of the objects' animations
// makes its player, the hero's sword appears with the strike, and the torch is a GIF.
#include "AnimationTestSupport.h"

#include "../../engine/support/RuntimeTest.h"
#include "animation/GifPlayer.h"
#include "animation/Player.h"
#include "data/object/ObjectData.h"

using namespace rimo;

namespace {

// Makes the sample game's project the current one while a test runs and puts the earlier one back
// afterwards. Both projects are retained, so switching between them can't free either one.
class SampleAnimations : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        previous = data::ProjectData::getCurrent();
        CC_SAFE_RETAIN(previous);
        project = data::ProjectData::createFromFile(RIMO_SOURCE_DIR "/examples/sample/data/project.json");
        // A failure here skips the test body, but TearDown still runs; its safe releases cope with
        // a project that stayed null.
        ASSERT_NE(project, nullptr);
        project->retain();
        data::ProjectData::setCurrent(project);
    }
    void TearDown() override {
        // The earlier project becomes current again before the sample is released, so the current
        // project is not left pointing at a freed one.
        data::ProjectData::setCurrent(previous);
        CC_SAFE_RELEASE(previous);
        CC_SAFE_RELEASE(project);
        RuntimeTest::TearDown();
    }

    Player* playerOf(const char* objectName) {
        data::ObjectData* object = project->getObjectDataByName(objectName);
        EXPECT_NE(object, nullptr) << objectName;
        // An unknown name fails the test without stopping it and gives null, so a caller has to
        // check the result before playing.
        return object ? Player::create(project->getAnimationData(object->getAnimationId())) : nullptr;
    }

    data::ProjectData* project = nullptr;
    data::ProjectData* previous = nullptr;
};

TEST_F(SampleAnimations, EveryMotionOfTheObjectsShows) {
    for (const char* name : {"Player", "Walker", "Torch"}) {
        SCOPED_TRACE(name);
        Player* player = playerOf(name);
        ASSERT_NE(player, nullptr);
        cocos2d::DictElement* motion = nullptr;
        CCDICT_FOREACH(player->getAnimationData()->getMotionList(), motion) {
            auto* motionData = static_cast<data::MotionData*>(motion->getObject());
            cocos2d::DictElement* direction = nullptr;
            CCDICT_FOREACH(motionData->getDirectionList(), direction) {
                SCOPED_TRACE(std::string(motionData->getName()) + " " + std::to_string(direction->getIntKey()));
                // Playing by the ids found in the data covers motions added to the sample later
                // without a change here.
                player->play(static_cast<int>(motionData->getId()), static_cast<int>(direction->getIntKey()), false,
                             false);
                ASSERT_NE(player->getBasePlayer(), nullptr);
                EXPECT_GT(player->getContentSize().width, 0.0f);
            }
        }
    }
}

TEST_F(SampleAnimations, TheSwordStrikesAfterTheWindUp) {
    Player* hero = playerOf("Player");
    hero->play(5, 1, false, false);
    std::vector<Vertex4> attacks;
    hero->convertToLayerSpaceTimelineVertex4List(data::TimelineInfoData::EnumTimelineType::Attack, attacks);
    EXPECT_TRUE(attacks.empty());
    // Seven updates of 5/300 s bring the motion to 35/300 s, by which time the strike has exactly
    // one attack area. The twenty updates below bring it to 135/300 s, past the end.
    for (int i = 0; i < 7; ++i)
        hero->update(1.0f / 60.0f);
    hero->convertToLayerSpaceTimelineVertex4List(data::TimelineInfoData::EnumTimelineType::Attack, attacks);
    ASSERT_EQ(attacks.size(), 1u);
    // The attack motion plays once: it ends with the strike's last frame.
    for (int i = 0; i < 20; ++i)
        hero->update(1.0f / 60.0f);
    EXPECT_TRUE(hero->getBasePlayer()->getCurrentAnimationMotion()->isAllAnimationFinished());
}

TEST_F(SampleAnimations, TheTorchIsAGif) {
    Player* torch = playerOf("Torch");
    torch->play(1, 1, false, false);
    ASSERT_EQ(torch->getType(), BasePlayer::Type::Gif);
    // The static cast relies on the type check above, which ends the test for another kind of
    // player.
    auto* gif = static_cast<GifPlayer*>(torch->getNodePlayer());
    EXPECT_EQ(gif->getGifAnimation()->getFrameList()->count(), 4);
    EXPECT_EQ(torch->getContentSize(), cocos2d::Size(16, 24));
    // The offset of -8 is half the width of 16 and 24 is the whole height, which puts the node's
    // position at the bottom centre of the picture.
    EXPECT_EQ(gif->getOrigin(), cocos2d::Vec2(-8, 24));
}

} // namespace
