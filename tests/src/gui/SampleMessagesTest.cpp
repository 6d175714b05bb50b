// Text windows in the sample game, frame by frame: the sign's window (opened and closed by Up, stopping the
// objects), windows closing by time and by an action change, the game stop, and the scrolling credits.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "../scene/SceneFixture.h"
#include "../app/TempFolder.h"

// Our JSON header goes first: it sets up RapidJSON's checks.
#include "data/JsonReader.h"

#include "app/ActionLog.h"
#include "data/object/ObjectCommandData.h"
#include "gui/ActionCommandMessageTextUi.h"
#include "gui/ActionCommandScrollMessageTextUi.h"
#include "gui/GuiManager.h"
#include "gui/ObjectParameterUi.h"
#include "gui/TextGui.h"
#include "scene/SceneLayer.h"
#include "media/MovieManager.h"
#include "data/object/PlayData.h"
#include "data/object/PlayVariableData.h"

namespace sample_messages_test {

template <typename Window> std::vector<Window*> windows() {
    std::vector<Window*> out;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
        if (auto* window = dynamic_cast<Window*>(item)) out.push_back(window);
    }
    return out;
}

// A command record from the members of its settings.
template <typename Record> Record* command(int type, const char* key, const std::string& members) {
    rimo::data::JsonDocument doc;
    const std::string text = std::string(R"({"id": 1, "commandType": )") + std::to_string(type) + R"(, ")" +
                             key + R"(": {)" + members + "}}";
    EXPECT_TRUE(rimo::data::JsonReader::parse(text, doc)) << text;
    auto* record = dynamic_cast<Record*>(rimo::data::ObjectCommandData::create(doc));
    EXPECT_NE(record, nullptr) << text;
    return record;
}

const char* kWindow = R"("textFlag": true, "textId": 5, "variableObjectId": -1, "variableQualifierId": -1,
    "variableId": -1, "fontId": -1, "digitFlag": false, "digits": 0, "zeroPadding": false, "comma": false,
    "windowType": 0, "templateId": 1, "imageId": -1, "windowTransparency": 0, "windowWidth": 300,
    "windowHeight": 60, "positionType": 0, "useConnect": false, "connectId": -1, "horzAlign": 1,
    "vertAlign": 1, "keyId": -1, "priorityMostFront": false, )";

class SampleMessages : public SceneFixture {
protected:
    rimo::Scene* startStage(int sceneId) {
        play = std::make_unique<rimo::test::PlayHarness>();
        if (!play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play->start(sceneId)) {
            ADD_FAILURE() << play->error();
            return nullptr;
        }
        return play->scene();
    }
};

// Shows, for the object, a window for 30/300 s (six frames) that stops the game or not.
void showWindow(rimo::Object* object, bool gameStop) {
    auto* data = command<rimo::data::ObjectCommandMessageShowData>(
        26, "messageShow",
        std::string(kWindow) + R"("duration300": 30, "durationUnlimited": false, "actionChangeHide": false,
        "closeByKey": false, "objectStop": false, "gameStop": )" + (gameStop ? "true" : "false"));
    GuiManager::getInstance()->addActionCommandMessageGui(object, data);
}
void showGameStoppingWindow(rimo::Object* object) { showWindow(object, true); }

} // namespace sample_messages_test
using namespace sample_messages_test;

TEST_F(SampleMessages, TheSignOpensOnUpStopsTheObjectsAndClosesOnTheNextUp) {
    ASSERT_NE(startStage(1), nullptr);
    rimo::Object* player = play->findObject(1);
    rimo::Object* walker = play->findObject(2);
    ASSERT_NE(play->findObject("Sign"), nullptr);
    // Walk to the sign (at x 192) and stand there.
    play->pressKey(3, GLFW_KEY_RIGHT);
    play->releaseKey(44, GLFW_KEY_RIGHT);
    play->pressKey(60, GLFW_KEY_UP);
    play->releaseKey(62, GLFW_KEY_UP);
    play->pressKey(80, GLFW_KEY_UP);
    play->releaseKey(82, GLFW_KEY_UP);
    play->step(59 - play->frame());
    EXPECT_EQ(play->currentAction(player), 1);
    EXPECT_TRUE(windows<rimo::ActionCommandMessageTextUi>().empty());

    // Frame 60: Up opens the window; the press that opened it does not close it.
    play->step();
    auto open = windows<rimo::ActionCommandMessageTextUi>();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(open[0]->isDelete());
    EXPECT_EQ(open[0]->getTextGui()->getString(),
              "Welcome to Rimo Sample! Take the coin to open\nthe EXIT door. The warp pipe leads back here.");
    EXPECT_EQ(play->currentAction(player), 8);
    const float walkerX = play->position(walker).x;

    // The objects stand still from the next frame until the frame after the window is swept.
    for (int frame = 61; frame <= 81; ++frame) {
        play->step();
        SCOPED_TRACE(frame);
        EXPECT_EQ(play->position(walker).x, walkerX);
        EXPECT_EQ(play->currentAction(player), 8);
        const auto now = windows<rimo::ActionCommandMessageTextUi>();
        EXPECT_EQ(now.size(), frame <= 80 ? 1u : 0u);
        if (!now.empty()) {
            EXPECT_EQ(now[0]->isDelete(), frame == 80);
        }
    }
    play->step();
    EXPECT_NE(play->position(walker).x, walkerX);
    // The player reads on for the rest of its 0.1 s and stands again.
    for (int i = 0; i < 10 && play->currentAction(player) == 8; ++i)
        play->step();
    EXPECT_EQ(play->currentAction(player), 1);
}

TEST_F(SampleMessages, AWindowClosesAfterItsDurationAndStopsTheGameMeanwhile) {
    ASSERT_NE(startStage(1), nullptr);
    rimo::Object* walker = play->findObject(2);
    play->step(10);
    // 30/300 s: six frames.
    showGameStoppingWindow(walker);
    const int f = play->frame();
    play->step();
    const float walkerX = play->position(walker).x;
    for (int frame = f + 2; frame <= f + 7; ++frame) {
        SCOPED_TRACE(frame);
        const auto before = windows<rimo::ActionCommandMessageTextUi>();
        ASSERT_EQ(before.size(), 1u);
        EXPECT_EQ(before[0]->isDelete(), frame == f + 7);
        EXPECT_TRUE(GuiManager::getInstance()->getGameStop());
        play->step();
        EXPECT_EQ(play->position(walker).x, walkerX);
    }
    EXPECT_TRUE(windows<rimo::ActionCommandMessageTextUi>().empty());
    EXPECT_FALSE(GuiManager::getInstance()->getGameStop());
    play->step();
    EXPECT_NE(play->position(walker).x, walkerX);
}

// A window that stops the game, shown in the frame a scene wait begins: the window still counts down and
// closes, then the wait runs out and the game goes on (neither waits for the other for good).
TEST_F(SampleMessages, AGameStoppingWindowClosesDuringASceneWaitAndTheWaitThenRunsOut) {
    rimo::Scene* scene = startStage(1);
    ASSERT_NE(scene, nullptr);
    rimo::Object* walker = play->findObject(2);
    play->step(10);
    showGameStoppingWindow(walker);
    // The frame's window update finds the stop; the wait is set on the stopped game, as an action that
    // shows the window and waits sets it in the same frame.
    play->step();
    ASSERT_TRUE(GuiManager::getInstance()->getGameStop());
    scene->setWaitDuration300(60);
    const float walkerX = play->position(walker).x;
    // The window's 5 frames left, then the wait's 12 (5 a frame); a frame of slack for where each begins.
    int frames = 0;
    while (frames < 100 && play->position(walker).x == walkerX) {
        play->step();
        ++frames;
    }
    EXPECT_TRUE(windows<rimo::ActionCommandMessageTextUi>().empty());
    EXPECT_FALSE(GuiManager::getInstance()->getGameStop());
    EXPECT_EQ(scene->getWaitDuration300(), 0);
    EXPECT_GE(frames, 16);
    EXPECT_LE(frames, 18);
}

// A window that does not stop the game stands still through a scene wait, as the rest of the GUI does: it
// counts its six frames only once the wait has run out.
TEST_F(SampleMessages, AnOrdinarySceneWaitHoldsAWindowThatDoesNotStopTheGame) {
    rimo::Scene* scene = startStage(1);
    ASSERT_NE(scene, nullptr);
    rimo::Object* walker = play->findObject(2);
    play->step(10);
    showWindow(walker, false);
    // 60/300 s at 5 a frame: 11 paused frames, the 12th runs.
    scene->setWaitDuration300(60);
    for (int frame = 1; frame <= 11; ++frame) {
        SCOPED_TRACE(frame);
        play->step();
        ASSERT_GT(scene->getWaitDuration300(), 0);
        const auto open = windows<rimo::ActionCommandMessageTextUi>();
        ASSERT_EQ(open.size(), 1u);
        EXPECT_FALSE(open[0]->isDelete());
        EXPECT_FALSE(GuiManager::getInstance()->getGameStop());
    }
    int frames = 0;
    while (frames < 100 && !windows<rimo::ActionCommandMessageTextUi>().empty()) {
        play->step();
        ++frames;
    }
    EXPECT_EQ(scene->getWaitDuration300(), 0);
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 8);
}

TEST_F(SampleMessages, AWindowClosesInTheFrameItsObjectChangesAction) {
    ASSERT_NE(startStage(1), nullptr);
    rimo::Object* player = play->findObject(1);
    play->step(10);
    auto* data = command<rimo::data::ObjectCommandMessageShowData>(
        26, "messageShow",
        std::string(kWindow) + R"("duration300": 0, "durationUnlimited": true, "actionChangeHide": true,
        "closeByKey": false, "objectStop": false, "gameStop": false)");
    GuiManager::getInstance()->addActionCommandMessageGui(player, data);
    play->pressKey(play->frame() + 3, GLFW_KEY_RIGHT);
    bool changed = false;
    for (int i = 0; i < 10 && !changed; ++i) {
        play->step();
        changed = play->currentAction(player) != 1;
        const auto now = windows<rimo::ActionCommandMessageTextUi>();
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0]->isDelete(), changed);
    }
    EXPECT_TRUE(changed);
}

TEST_F(SampleMessages, ScrollingTextMovesPerFrameAndSpeedsUpOnlyAfterItsKeyWasLetGo) {
    ASSERT_NE(startStage(1), nullptr);
    rimo::Object* walker = play->findObject(2);
    play->pressKey(play->frame() + 1, GLFW_KEY_Z);
    play->step(5);
    auto* data = command<rimo::data::ObjectCommandScrollMessageShowData>(27, "scrollMessageShow", R"(
        "textId": 6, "backgroundType": 0, "templateId": 1, "imageId": -1, "backgroundTransparency": 0,
        "backgroundWidth": 360, "backgroundHeight": 160, "positionType": 2, "useConnect": false, "connectId": -1,
        "adjustX": 320, "adjustY": 120, "horzAlign": 1, "topBottomMargin": 8, "leftRightMargin": 8,
        "scrollSpeed": 1.5, "scrollUp": true, "actionChangeHide": false, "speedUpByKey": true, "keyId": 1,
        "objectStop": false, "gameStop": false, "priorityMostFront": false)");
    GuiManager::getInstance()->addActionCommandScrollMessageGui(walker, data);
    auto list = windows<rimo::ActionCommandScrollMessageTextUi>();
    ASSERT_EQ(list.size(), 1u);
    rimo::ActionCommandScrollMessageTextUi* scroll = list[0];
    // Starts the box's height less the margin below: -(160 - 8).
    EXPECT_EQ(scroll->getScrollPosition(), -152.0f);
    const int f = play->frame();
    play->releaseKey(f + 3, GLFW_KEY_Z);
    play->pressKey(f + 5, GLFW_KEY_Z);
    const std::vector<float> expected = {-150.5f, -149.0f, -147.5f, -146.0f, -143.0f, -140.0f};
    for (float position : expected) {
        play->step();
        EXPECT_EQ(scroll->getScrollPosition(), position);
    }
    play->releaseKey(play->frame() + 1, GLFW_KEY_Z);
    // It ends in the first update that reaches the end: the text's height plus the margin above the box.
    EXPECT_EQ(scroll->getScrollEnd(), 8.0f + static_cast<float>(scroll->getTextGui()->getRealHeight()));
    while (!scroll->isDelete() && play->frame() < f + 400)
        play->step();
    EXPECT_TRUE(scroll->isDelete());
    EXPECT_GE(scroll->getScrollPosition(), scroll->getScrollEnd());
    EXPECT_LT(scroll->getScrollPosition() - 1.5f, scroll->getScrollEnd());
}

TEST_F(SampleMessages, TheCreditsRollAtStageTwosDoorOnceTheEndingMovieIsOver) {
    ASSERT_NE(startStage(3), nullptr);
    ASSERT_NE(play->findObject("Exit door"), nullptr);
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    cocos2d::__Array* movies = MovieManager::getInstance()->getMovieList();
    for (int i = 0; i < 240 && movies->count() == 0; ++i)
        play->step();
    ASSERT_EQ(movies->count(), 1u);
    EXPECT_GT(play->position(play->findObject(1)).x, 340.0f);
    // No credits' box over the movie while it plays (libvlc plays in real time: frames at the game's pace).
    size_t boxes = 0;
    for (int i = 0; i < 120 * 60 && movies->count() > 0; ++i) { // (a hang guard only: a busy machine plays it slower)
        boxes += windows<rimo::ActionCommandScrollMessageTextUi>().size();
        play->step();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    ASSERT_EQ(movies->count(), 0u);
    EXPECT_EQ(boxes, 0u);
    // Then the credits, within a few frames.
    for (int i = 0; i < 30 && windows<rimo::ActionCommandScrollMessageTextUi>().empty(); ++i)
        play->step();
    const auto credits = windows<rimo::ActionCommandScrollMessageTextUi>();
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0]->getTextGui()->getString().substr(0, 11), "Rimo Sample");
}

TEST_F(SampleMessages, StageTwosGreetingIsGoneInTheFrameTheEndingBegins) {
    // The door reached at once, within the greeting's three seconds, and late, after the greeting has closed
    // by itself.
    struct Row {
        const char* way;
        int wait; // frames stood at the start before walking right
    };
    for (const Row& row : {Row{"at once", 0}, Row{"late", 4 * 60}}) {
        SCOPED_TRACE(row.way);
        ASSERT_NE(startStage(3), nullptr);
        auto greetings = [] {
            size_t n = 0;
            for (auto* window : windows<rimo::ActionCommandMessageTextUi>())
                n += window->getData()->getTextId() == 201;
            return n;
        };
        play->step(2);
        ASSERT_EQ(greetings(), 1u);
        play->step(row.wait);
        play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
        cocos2d::__Array* movies = MovieManager::getInstance()->getMovieList();
        const int walked = play->frame();
        while (movies->count() == 0 && play->frame() < walked + 240)
            play->step();
        ASSERT_EQ(movies->count(), 1u);
        EXPECT_EQ(greetings(), 0u);
        // The stage stands still while the ending plays: nothing could bring the greeting back later.
        size_t later = 0;
        for (int i = 0; i < 30; ++i) {
            play->step();
            later += greetings();
        }
        EXPECT_EQ(later, 0u);
    }
}

TEST_F(SampleMessages, TheHudsCoinCountNeverMeetsAnExitLabel) {
    // The count's and the label's text boxes on the screen (engine coordinates: the HUD's menu layer is the
    // screen, the door's layer is moved by the view), every frame of the ways a player comes to the doors: a
    // jump against the wall beside stage 1's door, and the walk from stage 2's start to its exit door over
    // the bridge. Two digits of coins.
    struct Row {
        const char* way;
        int sceneId;
        int doorType;
        float startX;  // the player is put here on the floor; 0 leaves it at the stage's start
        int frames;    // at most
        int endAction; // the door's action that ends the way (the ending), -1 for none
        bool jump;
    };
    const std::vector<Row> rows = {
        {"jump at stage 1's door", 1, 10, 1160.0f, 120, -1, true},
        {"walk to stage 2's exit", 3, 11, 0.0f, 240, 2, false},
    };
    auto box = [](rimo::ObjectParameterTextUi* ui, const cocos2d::Vec2& view) {
        rimo::TextGui* text = ui->getTextGui();
        const float w = text->getWidth() * std::fabs(text->getScaleX());
        const float h = text->getHeight() * std::fabs(text->getScaleY());
        return cocos2d::Rect(text->getPosition().x - view.x - w / 2, text->getPosition().y - view.y - h / 2, w, h);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        ASSERT_NE(startStage(row.sceneId), nullptr);
        rimo::Object* player = play->findObject(1);
        rimo::Object* door = play->findObject(row.doorType);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(door, nullptr);
        GameManager::getInstance()->getPlayData()->getCommonVariableData(101)->setValue(10);
        play->step(15);
        if (row.startX > 0) {
            player->setPosition(cocos2d::Vec2(row.startX, 320));
            player->setOldPosition(cocos2d::Vec2(row.startX, 320));
        }
        play->step();
        rimo::Object* hud = play->findObject("HUD");
        ASSERT_NE(hud, nullptr);
        rimo::ObjectParameterTextUi* coins = nullptr;
        rimo::ObjectParameterTextUi* label = nullptr;
        for (auto* ui : windows<rimo::ObjectParameterTextUi>()) {
            if (ui->getTargetObject() == hud && !ui->getSetting()->getShowText()) coins = ui;
            if (ui->getTargetObject() == door && ui->getSetting()->getShowText()) label = ui;
        }
        ASSERT_NE(coins, nullptr);
        ASSERT_NE(label, nullptr);
        // Right, up to the wall or the door; the jump once the player stands against the wall.
        play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
        if (row.jump) play->pressKey(play->frame() + 60, GLFW_KEY_Z);
        int met = 0;
        int first = -1;
        float furthest = play->position(player).x;
        float highest = play->position(player).y;
        for (int k = 0; k < row.frames && play->currentAction(door) != row.endAction; ++k) {
            play->step();
            ASSERT_EQ(coins->getTextGui()->getString(), "10");
            furthest = std::max(furthest, play->position(player).x);
            highest = std::min(highest, play->position(player).y);
            // The view's offset: how far the camera has moved from the screen's centre.
            const cocos2d::Vec2 view = play->scene()->getCamera()->getPosition() - cocos2d::Vec2(320, 180);
            if (box(coins, cocos2d::Vec2::ZERO).intersectsRect(box(label, view))) {
                if (first < 0) first = k;
                ++met;
            }
        }
        EXPECT_EQ(met, 0) << "first in frame " << first << " of the way";
        // The way was gone: up to the door, over it in the jump, into the ending at stage 2's door.
        EXPECT_GT(furthest, play->position(door).x - 40.0f);
        if (row.jump) {
            EXPECT_LT(highest, play->position(door).y - 60.0f);
        }
        if (row.endAction >= 0) {
            EXPECT_EQ(play->currentAction(door), row.endAction);
        }
    }
}

TEST_F(SampleMessages, WindowsNamingAMissingTextAreNotMadeAndTheGameGoesOn) {
    ASSERT_NE(startStage(1), nullptr);
    rimo::Object* walker = play->findObject(2);
    auto* scroll = command<rimo::data::ObjectCommandScrollMessageShowData>(27, "scrollMessageShow", R"(
        "textId": 999, "backgroundType": 0, "templateId": 1, "imageId": -1, "backgroundTransparency": 0,
        "backgroundWidth": 100, "backgroundHeight": 100, "positionType": 0, "useConnect": false, "connectId": -1,
        "horzAlign": 1, "scrollSpeed": 1, "scrollUp": true, "actionChangeHide": false, "speedUpByKey": false,
        "keyId": -1, "objectStop": false, "gameStop": true, "priorityMostFront": false)");
    auto* text = command<rimo::data::ObjectCommandMessageShowData>(
        26, "messageShow",
        std::string(kWindow) + R"("duration300": 0, "durationUnlimited": true, "actionChangeHide": false,
        "closeByKey": false, "objectStop": true, "gameStop": true)");
    text->setTextId(999);
    EXPECT_EQ(rimo::ActionCommandScrollMessageTextUi::create(walker, nullptr, scroll), nullptr);
    EXPECT_EQ(rimo::ActionCommandMessageTextUi::create(walker, nullptr, text), nullptr);
    // A text id of -1 names no text: no window either, and no line about it.
    text->setTextId(-1);
    EXPECT_EQ(rimo::ActionCommandMessageTextUi::create(walker, nullptr, text), nullptr);
    const float x = play->position(walker).x;
    play->step();
    EXPECT_NE(play->position(walker).x, x);
    const std::string log = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
    EXPECT_NE(log.find("Show Scrolling Text names text 999"), std::string::npos);
    EXPECT_NE(log.find("Show Text names text 999"), std::string::npos);
}

TEST_F(SampleMessages, AMostFrontWindowWithoutALayerOneJoinsItsObjectsLayer) {
    rimo::Scene* scene = startStage(1);
    ASSERT_NE(scene, nullptr);
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(scene->getSceneLayer(1), nullptr);
    ASSERT_EQ(scene->getMenuLayer(1), nullptr);
    cocos2d::Node* onScene = cocos2d::Node::create();
    rimo::ActionCommandMessageTextUi::attach(onScene, player, true, false);
    EXPECT_EQ(onScene->getParent(), scene->getSceneLayer(1));
    // Among the menu layers there is no layer 1: the window joins the player's own layer, above its objects.
    cocos2d::Node* onMenu = cocos2d::Node::create();
    rimo::ActionCommandMessageTextUi::attach(onMenu, player, true, true);
    EXPECT_EQ(onMenu->getParent(), player->getSceneLayer());
    EXPECT_EQ(onMenu->getLocalZOrder(), 1001);
}

TEST_F(SampleMessages, TheHudStaysInItsCornerAndShowsTheCoinsAndThePlayersHitPoints) {
    ASSERT_NE(startStage(1), nullptr);
    rimo::Object* player = play->findObject(1);
    rimo::Object* hud = play->findObject("HUD");
    ASSERT_NE(hud, nullptr);
    rimo::ObjectParameterTextUi* coins = nullptr;
    rimo::ObjectParameterGaugeUi* gauge = nullptr;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(GuiManager::getInstance()->getGuiList(), item) {
        auto* gui = static_cast<rimo::Gui*>(item);
        // The player carries no display of its own.
        EXPECT_NE(gui->getTargetObject(), player);
        if (gui->getTargetObject() != hud) continue;
        if (!coins) coins = dynamic_cast<rimo::ObjectParameterTextUi*>(gui);
        if (!gauge) gauge = dynamic_cast<rimo::ObjectParameterGaugeUi*>(gui);
    }
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(coins->getParent(), hud);
    EXPECT_EQ(hud->getSceneLayer()->getType(), rimo::SceneLayer::kTypeMenu);
    EXPECT_EQ(coins->getTextGui()->getString(), "0");
    // The gauge shows the player's hit points.
    ASSERT_NE(gauge->getPlayVariableData(), nullptr);
    EXPECT_EQ(gauge->getPlayVariableData(), player->getPlayObjectData()->getVariableData(rimo::data::HPId));
    rimo::data::PlayData::getCurrent()->getCommonVariableData(101)->setValue(1234.5678);
    play->pressKey(play->frame() + 1, GLFW_KEY_RIGHT);
    play->step(20);
    ASSERT_GT(play->position(player).x, 80.0f);
    EXPECT_EQ(coins->getTextGui()->getString(), "1234.56");
    // Where the HUD stands on the menu layer, the screen's top left corner (56, 24), whatever the player does;
    // the count 30 left of the gauge. Engine coordinates (y up, screen height 360).
    EXPECT_EQ(coins->getTextGui()->getPosition(), cocos2d::Vec2(56 - 30, 360 - 24));
    EXPECT_EQ(gauge->getDrawNode()->getPosition(), cocos2d::Vec2(56, 360 - 24));

    // A display naming a text that doesn't exist is not made.
    auto* setting = static_cast<rimo::data::ObjectAdditionalDisplayData*>(
        hud->getObjectData()->getAdditionalDisplayList()->objectForKey(2));
    ASSERT_NE(setting, nullptr);
    const bool showText = setting->getShowText();
    setting->setShowText(true);
    setting->setTextId(999);
    EXPECT_EQ(rimo::ObjectParameterTextUi::create(hud, setting), nullptr);
    setting->setShowText(showText);
    setting->setTextId(-1);
}

TEST_F(SampleMessages, AVariableShownWithAHugeDigitCountIsCutOnceAndLaidOutWhenItChanges) {
    ASSERT_NE(startStage(1), nullptr);
    rimo::Object* walker = play->findObject(2);
    // The coins (common variable 101) with 200,000 zero-padded digits and commas.
    auto* data = command<rimo::data::ObjectCommandMessageShowData>(26, "messageShow", R"(
        "textFlag": false, "textId": -1, "variableObjectId": 0, "variableQualifierId": -1, "variableId": 101,
        "fontId": 1, "digitFlag": true, "digits": 200000, "zeroPadding": true, "comma": true,
        "withoutDecimalPlaces": false, "windowType": 0, "templateId": 1, "imageId": -1, "windowTransparency": 0,
        "windowWidth": 300, "windowHeight": 60, "positionType": 0, "useConnect": false, "connectId": -1,
        "horzAlign": 1, "vertAlign": 1, "keyId": -1, "priorityMostFront": false, "duration300": 0,
        "durationUnlimited": true, "actionChangeHide": false, "closeByKey": false, "objectStop": false,
        "gameStop": false)");
    GuiManager::getInstance()->addActionCommandMessageGui(walker, data);
    play->step(10);
    const auto shown = windows<rimo::ActionCommandMessageTextUi>();
    ASSERT_EQ(shown.size(), 1u);
    // 309 digits (all a double's whole part can have) in 103 groups, and the decimals.
    const std::string& text = shown[0]->getTextGui()->getString();
    EXPECT_EQ(text.size(), 309u + 102u + 3u);
    GameManager::getInstance()->getPlayData()->getCommonVariableData(101)->setValue(42);
    play->step();
    const std::string changed = shown[0]->getTextGui()->getString();
    EXPECT_EQ(changed.substr(changed.size() - 8), "0,042.00");
    const std::string log = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
    size_t cuts = 0;
    for (size_t at = log.find("with 200000 digits"); at != std::string::npos; at = log.find("with 200000", at + 1))
        ++cuts;
    EXPECT_EQ(cuts, 1u);
    EXPECT_EQ(log.find("A text of"), std::string::npos);
}
