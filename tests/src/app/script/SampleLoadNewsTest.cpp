// What the sample's plugin says of a loaded game, its scripts running: a load shows the game that was saved,
// so the plugin tells what that game shows. Stage 2 made again by a load (from stage 2 itself, or fading in
// from stage 1) greets its player, whom the players' instance variable names; a door a load brings back open
// is no news, and neither is one it brings back shut.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/object/PlayData.h"
#include "data/object/PlayVariableData.h"
#include "menu/DebugExecuteLogWindow.h"
#include "menu/DebugManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneShake.h"
#include "support/PlayHarness.h"

using rimo::data::PlayData;

namespace sample_load_news_test {

constexpr int kStageOne = 1, kStageTwo = 3, kPlayerType = 1, kCoins = 101;
constexpr const char* kGreeting = "stage 2, coins so far";
constexpr const char* kDoorOpens = "The door to stage 2 opens";

class SampleLoadNews : public ::testing::Test {
protected:
    void SetUp() override {
        play.startScripts();
        ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play.start(kStageOne))
            << play.error();
        rimo::DebugManager::getInstance()->getExecuteLogWindow()->clear();
        play.step(15);
    }
    // How many of the console's lines hold the text.
    static int consoleCount(const std::string& part) {
        int n = 0;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(rimo::DebugManager::getInstance()->getExecuteLogWindow()->getLines(), item) {
            if (std::string(static_cast<cocos2d::__String*>(item)->getCString()).find(part) != std::string::npos)
                ++n;
        }
        return n;
    }
    static rimo::data::PlayVariableData* common(int id) {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(id);
    }
    int sceneId() { return play.scene() ? play.scene()->getSceneData()->getId() : -1; }
    static int moveState() {
        auto* layer = dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
        return layer ? layer->getMoveState() : -1;
    }
    // A request of the game's own, to a slot, served in the next frame.
    void request(int switchId, int slot) {
        common(PlayData::FileSlotId)->setValue(slot);
        GameManager::getInstance()->getPlayData()->getCommonSwitchData(switchId)->setValue(true);
        play.step(1);
    }
    // Loads a slot and steps until its scene, made anew, has faded in; then a frame more for the plugins.
    void load(int slot, int sceneId) {
        cocos2d::RefPtr<rimo::Scene> before(play.scene());
        GameManager::getInstance()->setLoadBit(15);
        request(PlayData::LoadFileId, slot);
        const int until = play.frame() + 900;
        while ((play.scene() == before.get() || this->sceneId() != sceneId || moveState() != 0) && play.frame() < until)
            play.step(1);
        ASSERT_NE(play.scene(), before.get());
        ASSERT_EQ(this->sceneId(), sceneId);
        play.step(1);
    }
    // Player 1's instance variable names the player on the stage, as the plugin finds it.
    void expectThePlayerNamed() {
        rimo::Object* player = play.findObject(kPlayerType);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(common(PlayData::_1PInstanceId)->getValue(), player->getInstanceId());
        EXPECT_EQ(play.findObjectByInstance(static_cast<int>(common(PlayData::_1PInstanceId)->getValue())), player);
    }
    // Up at the door to stage 2, and on until stage 2 runs.
    void throughTheDoor() {
        rimo::Object* player = play.findObject(kPlayerType);
        ASSERT_NE(player, nullptr);
        player->setPosition(cocos2d::Vec2(1200, 320));
        player->setOldPosition(cocos2d::Vec2(1200, 320));
        play.pressKey(play.frame() + 2, GLFW_KEY_UP);
        play.releaseKey(play.frame() + 4, GLFW_KEY_UP);
        for (int k = 0; k < 300 && (sceneId() != kStageTwo || moveState() != 0); ++k) play.step(1);
        ASSERT_EQ(sceneId(), kStageTwo);
        play.step(2);
    }

    rimo::test::PlayHarness play;
};

TEST_F(SampleLoadNews, StageTwoMadeAgainByALoadGreetsItsPlayer) {
    request(PlayData::SaveFileId, 2);
    ASSERT_NO_FATAL_FAILURE(throughTheDoor());
    ASSERT_EQ(consoleCount(kGreeting), 1);
    play.step(30);
    request(PlayData::SaveFileId, 1);
    struct Load {
        const char* what;
        int slot;
        int sceneId;
        int greetings;
    };
    const Load loads[] = {{"stage 2 from stage 2", 1, kStageTwo, 2},
                          {"stage 1 from stage 2", 2, kStageOne, 2},
                          {"stage 2 from stage 1", 1, kStageTwo, 3},
                          {"stage 2 from stage 2 again", 1, kStageTwo, 4}};
    for (const Load& l : loads) {
        SCOPED_TRACE(l.what);
        ASSERT_NO_FATAL_FAILURE(load(l.slot, l.sceneId));
        expectThePlayerNamed();
        EXPECT_EQ(consoleCount(kGreeting), l.greetings);
        play.step(30);
        EXPECT_EQ(consoleCount(kGreeting), l.greetings);
    }
}

TEST_F(SampleLoadNews, ALoadBringsTheDoorBackAsItWasWithoutNews) {
    request(PlayData::SaveFileId, 2);
    common(kCoins)->setValue(1);
    play.step(5);
    ASSERT_EQ(consoleCount(kDoorOpens), 1);
    request(PlayData::SaveFileId, 1);
    play.step(60);
    // The shut door's save over the open door, then the open door's over the shut one.
    ASSERT_NO_FATAL_FAILURE(load(2, kStageOne));
    EXPECT_EQ(play.currentAction(play.findObject("Door")), 1);
    ASSERT_NO_FATAL_FAILURE(load(1, kStageOne));
    EXPECT_EQ(play.currentAction(play.findObject("Door")), 2);
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_EQ(play.scene()->getShake()->getObjCommand(), nullptr) << frame;
        play.step(1);
    }
    EXPECT_EQ(consoleCount(kDoorOpens), 1);
    expectThePlayerNamed();
}

} // namespace sample_load_news_test
