// The sample's door to stage 2: its script link condition keeps it shut until every coin of the stage is
// taken; then it goes, and the sample's plugin shakes the stage and says so on the console.
#include <gtest/gtest.h>

#include "src/script/ScriptPlayFixture.h"

namespace {

class SampleDoorTest : public ScriptPlayFixture {};

TEST_F(SampleDoorTest, OpensWhenEveryCoinIsTaken) {
    start();
    play.step(30);
    ASSERT_NE(play.findObject("Door"), nullptr);
    EXPECT_FALSE(consoleHas("The door to stage 2 opens"));

    GameManager::getInstance()->getPlayData()->getCommonVariableData(101)->setValue(1);
    play.step(5);
    EXPECT_EQ(play.findObject("Door"), nullptr);
    EXPECT_TRUE(consoleHas("The door to stage 2 opens"));
    EXPECT_EQ(play.commonVariable(104), 1);
}

} // namespace
