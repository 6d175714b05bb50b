// The sample's HUD (the player's hit-point gauge and the coin count in the screen's corner) as the game goes
// on: through stage 1's door into stage 2, after a game over and the title, after F5's restart and after a
// saved game is loaded from the pause menu, it shows the hit points of the player then running, out of the five
// it starts with, and the common variable "Coins" (101).
#include <GLFW/glfw3.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../app/TempFolder.h"
#include "SceneFixture.h"
#include "app/GameScene.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlaySwitchData.h"
#include "data/object/PlayVariableData.h"
#include "effects/ViewportLight.h"
#include "gui/GuiManager.h"
#include "gui/ObjectParameterUi.h"
#include "gui/TextGui.h"
#include "media/MovieManager.h"

using cocos2d::Vec2;

namespace sample_hud_across_scenes_test {

constexpr int kStageOne = 1;
constexpr int kTitle = 2;
constexpr int kStageTwo = 3;
constexpr int kCoins = 101;
constexpr int kLampLit = 103;
constexpr int kPauseMenuType = 602;
constexpr int kMenuShown = 2;

// What the HUD shows: the gauge's part filled (0 to 1) and the count's text; the gauge's record, to tell whose
// hit points it shows.
struct Shown {
    float filled = -1.0f;
    std::string coins = "<no count>";
    rimo::data::PlayVariableData* gaugeRecord = nullptr;
};

class SampleHudAcrossScenes : public SceneFixture {
protected:
    void startGame(int sceneId, const std::string& workFolder = "") {
        play = std::make_unique<rimo::test::PlayHarness>(workFolder);
        ASSERT_TRUE(play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample")) << play->error();
        ASSERT_TRUE(play->start(sceneId)) << play->error();
        land();
    }
    // The player lands; its first key gives it the keyboard.
    void land() {
        play->step(15);
        tap(GLFW_KEY_UP);
        play->step(2);
    }
    void tap(int key) {
        play->pressKey(play->frame() + 1, key);
        play->releaseKey(play->frame() + 2, key);
        play->step(1);
    }
    int sceneId() const { return play->scene() ? play->scene()->getSceneData()->getId() : -1; }
    void stepUntilScene(int id, int limit = 600) {
        for (int k = 0; k < limit && sceneId() != id; ++k) play->step();
        ASSERT_EQ(sceneId(), id);
    }
    // Once the title has faded in, Jump; stage 1 comes after the fades.
    void fromTheTitleToStageOne() {
        ASSERT_NO_FATAL_FAILURE(stepUntilScene(kTitle));
        play->step(40);
        tap(GLFW_KEY_Z);
        ASSERT_NO_FATAL_FAILURE(stepUntilScene(kStageOne));
        play->step(40);
    }
    rimo::Object* player() const { return play->findObject(1); }
    void setHitPoints(double hp) { player()->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(hp); }
    static void setCoins(double coins) {
        rimo::data::PlayData::getCurrent()->getCommonVariableData(kCoins)->setValue(coins);
    }
    Shown hud() const {
        Shown shown;
        rimo::Object* hud = play->findObject("HUD");
        if (!hud) return shown;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
            auto* gui = static_cast<rimo::Gui*>(item);
            if (gui->getTargetObject() != hud || gui->isDelete()) continue;
            // The count, not the word COINS over it.
            auto* count = dynamic_cast<rimo::ObjectParameterTextUi*>(gui);
            if (count && !count->getSetting()->getShowText()) shown.coins = count->getTextGui()->getString();
            if (auto* gauge = dynamic_cast<rimo::ObjectParameterGaugeUi*>(gui)) {
                rimo::data::PlayVariableData* record = gauge->getPlayVariableData();
                shown.gaugeRecord = record;
                // The gauge measures the value against the initial value of the record's definition.
                const double initial =
                    record && record->getVariableData() ? record->getVariableData()->getInitialValue() : 0.0;
                shown.filled = record ? rimo::ObjectParameterGaugeUi::fillRatio(record->getValue(), initial) : 0.0f;
            }
        }
        return shown;
    }
    // The HUD shows hp of 5 for the running player and the coins as a whole number.
    void expectHud(double hp, const std::string& coins) {
        const Shown shown = hud();
        ASSERT_NE(player(), nullptr);
        EXPECT_EQ(shown.gaugeRecord, player()->getPlayObjectData()->getVariableData(rimo::data::HPId));
        EXPECT_FLOAT_EQ(shown.filled, static_cast<float>(hp / 5.0));
        EXPECT_EQ(shown.coins, coins);
    }
    rimo::Object* pauseMenu() const { return play->findObject(kPauseMenuType); }
    // P opens the pause menu on "Resume"; Down moves its mark a line on (a frame to show it again each time)
    // and Jump takes the line.
    void takeMenuLine(int linesDown) {
        tap(GLFW_KEY_P);
        ASSERT_NE(pauseMenu(), nullptr);
        ASSERT_EQ(play->currentAction(pauseMenu()), kMenuShown);
        for (int i = 0; i < linesDown; ++i) {
            tap(GLFW_KEY_DOWN);
            play->step(1);
        }
        tap(GLFW_KEY_Z);
    }
};

TEST_F(SampleHudAcrossScenes, ThroughTheDoorAfterAGameOverAndAfterARestartItShowsTheRunningPlayer) {
    ASSERT_NO_FATAL_FAILURE(startGame(kStageOne));
    expectHud(5, "0");
    setHitPoints(3);
    setCoins(2);
    play->step(1);
    expectHud(3, "2");

    // Up at stage 1's door: stage 2's player comes with its 3 hit points.
    player()->setPosition(Vec2(1195, 320));
    player()->setOldPosition(Vec2(1195, 320));
    play->step(5);
    play->pressKey(play->frame() + 1, GLFW_KEY_UP);
    ASSERT_NO_FATAL_FAILURE(stepUntilScene(kStageTwo));
    play->releaseKey(play->frame() + 1, GLFW_KEY_UP);
    play->step(30);
    {
        SCOPED_TRACE("stage 2");
        expectHud(3, "2");
    }

    // A game over leads to the title; Jump starts a new game: a fresh player of 5 hit points and no coins.
    setHitPoints(0);
    ASSERT_NO_FATAL_FAILURE(fromTheTitleToStageOne());
    {
        SCOPED_TRACE("after the game over");
        expectHud(5, "0");
    }

    // F5 starts the game afresh from the title: no coins yet.
    setHitPoints(2);
    setCoins(4);
    play->step(1);
    tap(GLFW_KEY_F5);
    ASSERT_NO_FATAL_FAILURE(fromTheTitleToStageOne());
    {
        SCOPED_TRACE("after F5");
        expectHud(5, "0");
    }
}

TEST_F(SampleHudAcrossScenes, AfterALoadTheGaugeShowsTheSavedHitPointsOutOfFive) {
    TempFolder work("sample-hud-load");
    ASSERT_NO_FATAL_FAILURE(startGame(kStageOne, work.path()));
    setHitPoints(3);
    setCoins(2);
    play->step(1);
    // Saved to slot 1 (the menu's second line); a second later the menu is back, and P resumes.
    ASSERT_NO_FATAL_FAILURE(takeMenuLine(1));
    ASSERT_TRUE(std::filesystem::exists(GameManager::getInstance()->getSaveFilePath(1)));
    play->step(70);
    tap(GLFW_KEY_P);
    play->step(10);

    setHitPoints(1);
    setCoins(7);
    play->step(1);
    expectHud(1, "7");

    // Loaded from slot 1 (the fifth line): the stage is made again with the player as it was saved.
    rimo::Object* before = player();
    ASSERT_NO_FATAL_FAILURE(takeMenuLine(4));
    play->step(5);
    ASSERT_EQ(sceneId(), kStageOne);
    ASSERT_NE(player(), before);
    ASSERT_EQ(play->objectVariable(player(), rimo::data::HPId), 3.0);
    expectHud(3, "2");

    // The gauge goes on measuring out of five as the player loses hit points.
    setHitPoints(1);
    play->step(1);
    expectHud(1, "2");
}

// A game begun at the title shows its own state from the first frame its stage is drawn, whichever way the
// last run ended (a game over on either stage, F5's restart, or the credits after stage 2's exit door): while
// the change to stage 1 runs (the stage is made and drawn under the link's effect) and after it, the HUD shows
// no coins and the player carries no lamp, though the last run ended with coins and the lamp lit (stage 2
// lights it).
TEST_F(SampleHudAcrossScenes, ANewGameShowsItsOwnCoinsAndNoLampFromItsFirstFrame) {
    struct Way {
        const char* name;
        int stage;
        std::function<void()> end; // the run ends: the stage leads to the title
    };
    const Way ways[] = {
        {"a game over on stage 1", kStageOne, [this] { setHitPoints(0); }},
        {"a game over on stage 2", kStageTwo, [this] { setHitPoints(0); }},
        {"F5 on stage 2", kStageTwo, [this] { tap(GLFW_KEY_F5); }},
        {"the credits", kStageTwo,
         [this] {
             // The player stands at the exit door: the ending movie, cut short, then the credits roll.
             player()->setPosition(Vec2(456, 320));
             player()->setOldPosition(Vec2(456, 320));
             rimo::Object* door = play->findObject("Exit door");
             ASSERT_NE(door, nullptr);
             for (int k = 0; k < 60 && !MovieManager::getInstance()->anyShown(); ++k) play->step();
             ASSERT_TRUE(MovieManager::getInstance()->anyShown());
             MovieManager::getInstance()->removeMovie(door);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_NO_FATAL_FAILURE(startGame(way.stage));
        setCoins(3);
        rimo::data::PlaySwitchData* lampLit =
            rimo::data::PlayData::getCurrent()->getCommonSwitchData(kLampLit);
        if (way.stage == kStageOne) lampLit->setValue(true);
        ASSERT_TRUE(lampLit->getValue());
        play->step(1);
        expectHud(5, "3");
        ASSERT_NO_FATAL_FAILURE(way.end());
        ASSERT_NO_FATAL_FAILURE(stepUntilScene(kTitle, 3000));
        play->step(40);
        tap(GLFW_KEY_Z);
        ASSERT_NO_FATAL_FAILURE(stepUntilScene(kStageOne));
        auto* layer = dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
        ASSERT_NE(layer, nullptr);
        // From the frame that made the stage through its entering half and a few frames of play.
        ASSERT_NE(layer->getMoveState(), 0);
        int afterChange = 0;
        for (int k = 0; k < 120 && afterChange < 5; ++k) {
            SCOPED_TRACE("frame " + std::to_string(play->frame()) + ", change state " +
                         std::to_string(layer->getMoveState()));
            EXPECT_EQ(hud().coins, "0");
            rimo::ViewportLightSprite* lamp = rimo::ViewportLight::findSprite(player(), 1);
            ASSERT_NE(lamp, nullptr);
            EXPECT_FALSE(lamp->isVisible());
            if (HasFailure()) break;
            afterChange += layer->getMoveState() == 0;
            play->step();
        }
        EXPECT_EQ(afterChange, 5);
    }
}

} // namespace sample_hud_across_scenes_test
