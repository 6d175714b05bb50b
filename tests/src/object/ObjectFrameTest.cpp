// The object's frame on the sample stage: an object without a current action (a type without actions has
// none) reads its input and then stops: it neither moves, nor falls, nor mirrors its place into its
// position variables, nor takes a position the game wrote into them.
#include "SamplePlayerFixture.h"
#include "action/ObjectAction.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"

using cocos2d::Vec2;

using ObjectFrame = SamplePlayerFixture;

TEST_F(ObjectFrame, WithoutACurrentActionTheUpdateStopsAfterTheInput) {
    ASSERT_EQ(play->position(player), Vec2(64, 320));
    ASSERT_EQ(play->objectVariable(player, rimo::data::XId), 64);
    player->setCurrentObjectAction(nullptr);
    // In the air, where gravity would pull it down.
    player->setPosition(Vec2(100, 200));
    player->getPlayObjectData()->getVariableData(rimo::data::XId)->setValue(300);
    play->step(5);
    EXPECT_EQ(play->position(player), Vec2(100, 200));
    EXPECT_EQ(play->objectVariable(player, rimo::data::XId), 300);
    EXPECT_EQ(play->objectVariable(player, rimo::data::YId), 320);
    EXPECT_EQ(play->objectVariable(player, rimo::data::VelocityXId), 0);
}
