// The sample's greeting on stage 2: its plugin finds the text and the scene by name and writes the text, with
// the coins of the run filled in, on the console; the stage's greeter shows it in a window at the top of the
// screen, on the stage's menu layer, out of the reach of the stage's darkness.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "data/object/ObjectCommandData.h"
#include "data/object/PlayData.h"
#include "data/object/PlayVariableData.h"
#include "gui/ActionCommandMessageTextUi.h"
#include "gui/GuiManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "src/script/ScriptPlayFixture.h"

namespace sample_greeting_test {

class SampleGreetingTest : public ScriptPlayFixture {
protected:
    static std::vector<rimo::ActionCommandMessageTextUi*> windows() {
        std::vector<rimo::ActionCommandMessageTextUi*> out;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
            if (auto* window = dynamic_cast<rimo::ActionCommandMessageTextUi*>(item)) out.push_back(window);
        }
        return out;
    }
};

TEST_F(SampleGreetingTest, StageTwoGreetsWithTheCoinsSoFar) {
    start();
    play.step(5);
    EXPECT_TRUE(windows().empty());
    EXPECT_FALSE(consoleHas("stage 2,"));

    // Three coins in the run (the door opens), then up at the door to stage 2, in the same run: a start of
    // stage 2 would begin a new run, with its coins and the plugin's count reset.
    GameManager::getInstance()->getPlayData()->getCommonVariableData(101)->setValue(3);
    play.step(5);
    rimo::Object* player = play.findObject(1);
    ASSERT_NE(player, nullptr);
    player->setPosition(cocos2d::Vec2(1200, 320));
    player->setOldPosition(cocos2d::Vec2(1200, 320));
    play.pressKey(play.frame() + 2, GLFW_KEY_UP);
    for (int k = 0; k < 120 && play.scene() && play.scene()->getSceneData()->getId() == 1; ++k) play.step();
    ASSERT_NE(play.scene(), nullptr);
    ASSERT_EQ(play.scene()->getSceneData()->getId(), 3);
    play.step(2);
    const auto shown = windows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getData()->getTextId(), 201);
    auto* layer = dynamic_cast<rimo::SceneLayer*>(shown[0]->getParent());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getType(), rimo::SceneLayer::kTypeMenu);
    EXPECT_TRUE(consoleHas("Rimo Sample: stage 2, coins so far: 3"));
    // it goes after its three seconds
    play.step(200);
    EXPECT_TRUE(windows().empty());
}

// A game saved with one coin; then a new game, whose coins start at none as the title leaves them, and the save
// loaded: the run's count is the one saved, not one more for the coin the new game had not seen.
TEST_F(SampleGreetingTest, ALoadedGameCountsTheCoinsOfTheRunItSaved) {
    using rimo::data::PlayData;
    constexpr int kCoins = 101, kCollected = 104;
    start();
    play.step(5);
    // (a load replaces the common records: each is looked up anew)
    auto common = [](int id) { return GameManager::getInstance()->getPlayData()->getCommonVariableData(id); };
    auto request = [](int id) { GameManager::getInstance()->getPlayData()->getCommonSwitchData(id)->setValue(true); };
    common(kCoins)->setValue(1);
    play.step(2);
    ASSERT_EQ(common(kCollected)->getValue(), 1.0);
    common(PlayData::FileSlotId)->setValue(1);
    request(PlayData::SaveFileId);
    play.step(1);

    common(kCoins)->setValue(0);
    common(kCollected)->setValue(0);
    play.step(2);
    ASSERT_EQ(common(kCollected)->getValue(), 0.0);
    GameManager::getInstance()->setLoadBit(15);
    request(PlayData::LoadFileId);
    play.step(3);
    EXPECT_EQ(common(kCoins)->getValue(), 1.0);
    EXPECT_EQ(common(kCollected)->getValue(), 1.0);
    play.step(10);
    EXPECT_EQ(common(kCollected)->getValue(), 1.0);
}

} // namespace sample_greeting_test
