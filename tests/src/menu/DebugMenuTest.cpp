// The settings menu driven headless through ImGui's mouse input, on the sample game run by the play harness.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "MenuDriver.h"
#include "input/InputController.h"
#include "platform/FileUtils.h"
#include "system/UiLanguage.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/JsonReader.h"
#include "data/project/ProjectData.h"
#include "effects/PrimitiveNode.h"
#include "input/InputManager.h"
#include "menu/DebugMenuAccess.h"
#include "menu/DebugOperationWindow.h"
#include "menu/DebugSettingsWindows.h"
#include "menu/MenuFontAtlas.h"
#include "object/Object.h"
#include "sound/AudioManager.h"
#include "src/app/TempFolder.h"
#include "support/PlayHarness.h"

using rimo::DebugManager;
using rimo::menu::tr;

namespace {

class DebugMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startSample());
        // The sample doesn't show the bar at start (F1 does): the windows draw only while it shows.
        EXPECT_FALSE(MenuDriver::menu()->getMenuVisible());
        MenuDriver::menu()->setMenuVisible(true);
    }
    void TearDown() override { play.reset(); }

    bool startSample() {
        play = std::make_unique<rimo::test::PlayHarness>(dir.path());
        if (!play->load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") || !play->start(1)) {
            ADD_FAILURE() << play->error();
            return false;
        }
        return true;
    }
    static rimo::data::ProjectData* project() { return GameManager::getInstance()->getProjectData(); }
    static std::string configPath() { return GameManager::getInstance()->getSaveConfigPath(); }
    static float bgm() { return AudioManager::getInstance()->getBgmVolume(); }
    static float voice() { return AudioManager::getInstance()->getVoiceVolume(); }

    MenuDriver ui; // before the game: the menu builds its font atlas in this context
    TempFolder dir{"debug-menu"};
    std::unique_ptr<rimo::test::PlayHarness> play;
};

TEST_F(DebugMenuTest, VolumesChangeLiveAndAreSavedByOkRestoredByCancelResetByDefault) {
    DebugManager* menu = MenuDriver::menu();
    rimo::DebugSoundData* sound = menu->getSoundData();
    ASSERT_NE(sound, nullptr);
    const float savedBgm = sound->getBgmVolume();
    const float savedVoice = sound->getVoiceVolume();

    menu->openSoundWindow(true);
    ui.frame();
    ImGuiWindow* window = MenuDriver::window(tr("Sound"));
    ASSERT_NE(window, nullptr);
    // The voice slider moves the voice channel at once.
    ASSERT_TRUE(ui.setSlider(window, "  ", 0.25f));
    const float edited = sound->getEditVoiceVolume();
    EXPECT_NEAR(edited, 25.0f, 3.0f);
    EXPECT_FLOAT_EQ(voice(), edited * 0.01f);
    EXPECT_FLOAT_EQ(sound->getVoiceVolume(), savedVoice);
    // Cancel puts the saved volume back and closes the window.
    ASSERT_TRUE(ui.click(window, tr("Cancel")));
    EXPECT_FALSE(menu->soundWindowOpen);
    EXPECT_FLOAT_EQ(voice(), savedVoice * 0.01f);

    // Reset to Default loads the project's initial volumes into the edit and the channels, saving nothing.
    menu->openSoundWindow(true);
    ui.frame();
    ASSERT_TRUE(ui.setSlider(window, "##", 0.5f));
    ASSERT_TRUE(ui.click(window, tr("Reset to Default")));
    EXPECT_FLOAT_EQ(sound->getEditBgmVolume(), sound->getInitBgmVolume());
    EXPECT_FLOAT_EQ(bgm(), sound->getInitBgmVolume() * 0.01f);
    EXPECT_FLOAT_EQ(sound->getBgmVolume(), savedBgm);
    EXPECT_FALSE(std::filesystem::exists(configPath()));

    // OK keeps the edit, writes whole numbers into the project and saves config.json.
    ASSERT_TRUE(ui.setSlider(window, "##", 0.4f));
    const float okBgm = sound->getEditBgmVolume();
    ASSERT_TRUE(ui.click(window, tr("OK")));
    EXPECT_FALSE(menu->soundWindowOpen);
    EXPECT_FLOAT_EQ(sound->getBgmVolume(), okBgm);
    EXPECT_FLOAT_EQ(bgm(), okBgm * 0.01f);
    EXPECT_EQ(project()->getSoundSetting()->getBgmVolume(), static_cast<int>(okBgm));
    const std::string saved = TempFolder::read(configPath());
    EXPECT_NE(saved.find("\"bgmVolume\": " + std::to_string(static_cast<int>(okBgm))), std::string::npos) << saved;
    EXPECT_TRUE(menu->getSaveError().empty());
}

// The settings windows open beside one another: each lies inside the screen and none covers another, so each
// is read over the game alone; the Sound window's sliders start at one x, whatever their texts.
TEST_F(DebugMenuTest, OpenSettingsWindowsLieSideBySideInsideTheScreen) {
    DebugManager* menu = MenuDriver::menu();
    menu->openSoundWindow(true);
    ui.frame();
    menu->openGameScreenWindow();
    ui.frame();
    menu->openOperationSettings();
    ui.frame();
    ui.frame();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    std::vector<std::pair<std::string, ImRect>> shown;
    for (const char* name : {"Sound", "Game screen settings", "Operation settings"}) {
        ImGuiWindow* window = MenuDriver::window(tr(name));
        ASSERT_NE(window, nullptr) << name;
        ASSERT_TRUE(window->Active) << name;
        const ImRect r = window->Rect();
        EXPECT_TRUE(r.Min.x >= 0 && r.Min.y >= ImGui::GetFrameHeight() && r.Max.x <= screen.x && r.Max.y <= screen.y)
            << name << " at " << r.Min.x << "," << r.Min.y << " .. " << r.Max.x << "," << r.Max.y;
        for (const auto& [other, o] : shown) {
            EXPECT_FALSE(r.Overlaps(o)) << name << " covers " << other;
        }
        shown.emplace_back(name, r);
    }

    ImGuiWindow* sound = MenuDriver::window(tr("Sound"));
    float lefts[3] = {}, right = 0, y = 0;
    const char* sliders[] = {"##", " ", "  "};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ui.extent(sound, sliders[i], &lefts[i], &right, &y)) << i;
    EXPECT_EQ(lefts[1], lefts[0]);
    EXPECT_EQ(lefts[2], lefts[0]);
}

// Every window the player can open, on screens from large to the smallest a game has: each opens inside the
// screen below the menu bar, beside the others where there is room for them. A window the player moved stays
// where it was put while others open.
TEST_F(DebugMenuTest, EveryOpenWindowLiesInsideTheScreenAndAMovedOneStays) {
    DebugManager* menu = MenuDriver::menu();
    const char* names[] = {"Sound", "Game screen settings", "Operation settings", "Game Data"};
    const struct {
        ImVec2 screen;
        bool roomForAll;
    } screens[] = {{ImVec2(1280, 800), true}, {ImVec2(1000, 600), true}, {ImVec2(640, 480), false},
                   {ImVec2(320, 240), false}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(int(s.screen.x)) + "x" + std::to_string(int(s.screen.y)));
        ImGui::GetIO().DisplaySize = s.screen;
        menu->openSoundWindow(true);
        ui.frame();
        menu->openGameScreenWindow();
        ui.frame();
        menu->openOperationSettings();
        ui.frame();
        menu->gameDataOpen = true;
        ui.frame();
        ui.frame();
        std::vector<std::pair<std::string, ImRect>> shown;
        for (const char* name : names) {
            ImGuiWindow* window = MenuDriver::window(tr(name));
            ASSERT_NE(window, nullptr) << name;
            EXPECT_TRUE(window->Active) << name;
            // The modal Game Data popup lies over the rest, the menu bar too.
            const bool modal = std::string(name) == "Game Data";
            const ImRect r = window->Rect();
            EXPECT_TRUE(r.Min.x >= 0 && r.Min.y >= (modal ? 0 : ImGui::GetFrameHeight()) && r.Max.x <= s.screen.x &&
                        r.Max.y <= s.screen.y)
                << name << " at " << r.Min.x << "," << r.Min.y << " .. " << r.Max.x << "," << r.Max.y;
            if (s.roomForAll && !modal) {
                for (const auto& [other, o] : shown) EXPECT_FALSE(r.Overlaps(o)) << name << " covers " << other;
            }
            shown.emplace_back(name, r);
        }
        menu->gameDataOpen = false;
        menu->operationSettingsOpen = false;
        menu->gameScreenOpen = false;
        menu->openSoundWindow(false);
        ui.frame();
        ui.frame();
    }

    // The player drags the Sound window by its title; the windows opened after it leave it there.
    ImGui::GetIO().DisplaySize = ImVec2(1280, 800);
    menu->openSoundWindow(true);
    ui.frame();
    ui.frame();
    ImGuiWindow* sound = MenuDriver::window(tr("Sound"));
    ASSERT_NE(sound, nullptr);
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 grip(sound->Pos.x + 60, sound->Pos.y + ImGui::GetFrameHeight() * 0.5f);
    const ImVec2 moved(sound->Pos.x + 300, sound->Pos.y + 200);
    io.MousePos = grip;
    ui.frame();
    io.MouseDown[0] = true;
    ui.frame();
    for (int step = 1; step <= 10; ++step) {
        io.MousePos = ImVec2(grip.x + 30 * step, grip.y + 20 * step);
        ui.frame();
    }
    io.MouseDown[0] = false;
    ui.frame();
    ASSERT_EQ(sound->Pos.x, moved.x);
    ASSERT_EQ(sound->Pos.y, moved.y);
    menu->openGameScreenWindow();
    ui.frame();
    menu->openOperationSettings();
    ui.frame();
    ui.frame();
    EXPECT_EQ(sound->Pos.x, moved.x);
    EXPECT_EQ(sound->Pos.y, moved.y);
    for (const char* name : {"Game screen settings", "Operation settings"}) {
        ImGuiWindow* window = MenuDriver::window(tr(name));
        ASSERT_NE(window, nullptr) << name;
        EXPECT_FALSE(window->Rect().Overlaps(sound->Rect())) << name;
    }
}

// A failed write of config.json keeps what is there, and says so on the menu bar and in the console.
TEST_F(DebugMenuTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    DebugManager* menu = MenuDriver::menu();
    // Something config.json can't replace (a folder; a read-only folder would not stop root).
    std::filesystem::create_directories(configPath() + "/kept");
    menu->openSoundWindow(true);
    ui.frame();
    ImGuiWindow* window = MenuDriver::window(tr("Sound"));
    ASSERT_TRUE(ui.click(window, tr("OK")));
    EXPECT_TRUE(std::filesystem::is_directory(configPath() + "/kept"));
    EXPECT_NE(menu->getSaveError().find(configPath()), std::string::npos);
    cocos2d::__Array* lines = menu->getExecuteLogWindow()->getLines();
    ASSERT_GT(lines->count(), 0);
    const std::string last = static_cast<cocos2d::__String*>(lines->getLastObject())->getCString();
    EXPECT_NE(last.find("Can't write the settings file " + configPath() + "; the old file is kept."),
              std::string::npos)
        << last;
}

// The player's jump height while J is held for a moment (the keyboard is made player 1's first).
float jumpWithJ(rimo::test::PlayHarness& play, rimo::Object* player) {
    play.pressKey(play.frame() + 1, GLFW_KEY_DOWN);
    play.releaseKey(play.frame() + 2, GLFW_KEY_DOWN);
    play.step(30);
    const float ground = rimo::test::PlayHarness::position(player).y;
    play.pressKey(play.frame() + 1, GLFW_KEY_J);
    play.releaseKey(play.frame() + 15, GLFW_KEY_J);
    float highest = 0;
    for (int i = 0; i < 40; ++i) {
        play.step(1);
        highest = std::max(highest, std::fabs(rimo::test::PlayHarness::position(player).y - ground));
    }
    return highest;
}

// The key popup takes the key held while it is open; OK there and OK in the window save the mapping, and
// the player started again from the saved settings jumps with that key.
TEST_F(DebugMenuTest, AReassignedJumpKeyIsSavedAndJumpsAfterARestart) {
    DebugManager* menu = MenuDriver::menu();
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    EXPECT_LT(jumpWithJ(*play, player), 1.0f);
    const int jumpKey = player->getObjectData()->getJumpInputOperationKeyId();
    int row = -1;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(project()->getInputMapping()->getInputMappingList(), element) {
        auto* mapping = static_cast<rimo::data::InputMapping*>(element->getObject());
        if (row < 0 && mapping->getKeyId() == jumpKey) row = static_cast<int>(element->getIntKey());
    }
    ASSERT_GE(row, 0);

    menu->openOperationSettings();
    menu->inputDeviceIndex = 1; // Keyboard/mouse
    ui.frame();
    ImGuiWindow* rows = MenuDriver::child(MenuDriver::window(tr("Operation settings")), "##scrollingregion");
    ASSERT_NE(rows, nullptr);
    ImGuiWindow* cell = MenuDriver::child(rows, rimo::menu::operationRowCellIds(row).input);
    ASSERT_NE(cell, nullptr);
    ui.scrollTo(rows, cell);
    ASSERT_TRUE(ui.click(cell, "###row" + std::to_string(row)));
    EXPECT_EQ(DebugManager::getReassignKeyId(), row);
    EXPECT_TRUE(menu->keySettingsOpen);

    // Hold J (no key of the game) while the popup is open.
    play->pressKey(play->frame() + 1, GLFW_KEY_J);
    play->step(2);
    ui.frame();
    const int jId = 93 + ('J' - 'A') + 32; // key code of J plus 32
    EXPECT_EQ(DebugManager::getPendingInputCode(), jId);
    play->releaseKey(play->frame() + 1, GLFW_KEY_J);
    play->step(2);
    ImGuiWindow* popup = MenuDriver::window("Keyboard & Mouse");
    ASSERT_TRUE(ui.click(popup, tr("OK")));
    EXPECT_FALSE(menu->keySettingsOpen);
    auto* mapping = static_cast<rimo::data::InputMapping*>(
        project()->getInputMapping()->getInputMappingList()->objectForKey(row));
    EXPECT_EQ(mapping->getPcInput(), jId);
    ASSERT_TRUE(ui.click(MenuDriver::window(tr("Operation settings")), tr("OK")));
    EXPECT_FALSE(menu->operationSettingsOpen);
    ASSERT_TRUE(std::filesystem::exists(configPath()));

    // A new player reads config.json: J jumps.
    play.reset();
    ASSERT_TRUE(startSample());
    player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    EXPECT_GT(jumpWithJ(*play, player), 16.0f);
}

// A keyboard row's template choice starts from its own input when that is a template, else from the first
// template, whatever was chosen for the row before.
TEST_F(DebugMenuTest, AKeyboardRowsTemplateStartsFromItsOwnInputOrTheFirst) {
    DebugManager* menu = MenuDriver::menu();
    cocos2d::__Dictionary* list = project()->getInputMapping()->getInputMappingList();
    cocos2d::DictElement* first = nullptr;
    CCDICT_FOREACH(list, first) { break; }
    ASSERT_NE(first, nullptr);
    const int row = static_cast<int>(first->getIntKey());
    auto* mapping = static_cast<rimo::data::InputMapping*>(first->getObject());
    const int jId = 93 + ('J' - 'A') + 32;
    const struct {
        int pcInput;
        int templateIndex;
    } cases[] = {{12, 8} /* "Down" */, {jId, 0}, {-1, 0}, {0, 0}, {28, 13} /* "Mouse" */, {jId, 0}};
    menu->openOperationSettings();
    menu->inputDeviceIndex = 1; // Keyboard/mouse
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pcInput);
        mapping->setPcInput(c.pcInput);
        menu->templateIndex = 7; // left by an earlier row
        ui.frame();
        ImGuiWindow* rows =
            MenuDriver::child(MenuDriver::window(tr("Operation settings")), "##scrollingregion");
        ASSERT_NE(rows, nullptr);
        ImGuiWindow* cell = MenuDriver::child(rows, rimo::menu::operationRowCellIds(row).input);
        ASSERT_NE(cell, nullptr);
        ui.scrollTo(rows, cell);
        ASSERT_TRUE(ui.click(cell, "###row" + std::to_string(row)));
        EXPECT_EQ(menu->templateIndex, c.templateIndex);
        ui.frame(); // the popup takes its size
        ASSERT_TRUE(ui.click(MenuDriver::window("Keyboard & Mouse"), tr("Cancel")));
        EXPECT_FALSE(menu->keySettingsOpen);
    }
}

// A settings file's key rows may carry any id the file can hold: every row's input cell is there, and its
// button opens the key popup for that row, whose "None" and OK then clear the row's keyboard input.
TEST_F(DebugMenuTest, EveryKeyRowCanBeReassignedWhateverItsId) {
    DebugManager* menu = MenuDriver::menu();
    const unsigned int ids[] = {0u, 7u, 2147483647u, 2147483648u, 4294967295u};
    std::string rowsJson;
    for (unsigned int id : ids) {
        if (!rowsJson.empty()) rowsJson += ",";
        rowsJson += R"({"id": )" + std::to_string(id) +
                    R"(, "system": false, "keyId": 1, "custom1Input": 0, "custom2Input": 0, "diInput": 0, )"
                    R"("pcInput": 97})";
    }
    rimo::data::JsonDocument config;
    ASSERT_TRUE(rimo::data::JsonReader::parse(R"({"inputMapping": {"inputMappingList": [)" + rowsJson + "]}}",
                                              config));
    project()->deserializeConfig(config);
    cocos2d::__Dictionary* list = project()->getInputMapping()->getInputMappingList();
    ASSERT_EQ(list->count(), std::size(ids));
    for (unsigned int id : ids) {
        SCOPED_TRACE(id);
        auto* mapping = static_cast<rimo::data::InputMapping*>(list->objectForKey(static_cast<intptr_t>(id)));
        ASSERT_NE(mapping, nullptr);
        ASSERT_GE(mapping->getPcInput(), 32);
        menu->openOperationSettings();
        menu->inputDeviceIndex = 1; // Keyboard/mouse
        ui.frame();
        ImGuiWindow* rows = MenuDriver::child(MenuDriver::window(tr("Operation settings")), "##scrollingregion");
        ASSERT_NE(rows, nullptr);
        ImGuiWindow* cell = MenuDriver::child(rows, rimo::menu::operationRowCellIds(id).input);
        ASSERT_NE(cell, nullptr);
        ui.scrollTo(rows, cell);
        ASSERT_TRUE(ui.click(cell, "###row" + std::to_string(id)));
        EXPECT_TRUE(menu->keySettingsOpen);
        ui.frame(); // the popup takes its size
        ImGuiWindow* popup = MenuDriver::window("Keyboard & Mouse");
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->Active);
        ASSERT_TRUE(ui.click(popup, tr("None")));
        ASSERT_TRUE(ui.click(popup, tr("OK")));
        EXPECT_FALSE(menu->keySettingsOpen);
        EXPECT_EQ(mapping->getPcInput(), -1);
        ASSERT_TRUE(ui.click(MenuDriver::window(tr("Operation settings")), tr("Cancel")));
    }
}

// Rows whose ids leave gaps, as a settings file may give them: each row's two cells are regions of their own,
// and a click on a row's input reassigns that row.
TEST_F(DebugMenuTest, KeyRowsWithGappedIdsHaveCellsOfTheirOwn) {
    DebugManager* menu = MenuDriver::menu();
    const std::vector<std::vector<unsigned int>> tables = {{0u, 2u}, {5u, 7u}, {1u, 4u, 7u}, {0u, 3u, 2147483648u}};
    for (const std::vector<unsigned int>& ids : tables) {
        SCOPED_TRACE(::testing::PrintToString(ids));
        std::string rowsJson;
        for (unsigned int id : ids) {
            if (!rowsJson.empty()) rowsJson += ",";
            rowsJson += R"({"id": )" + std::to_string(id) +
                        R"(, "system": false, "keyId": 1, "custom1Input": 0, "custom2Input": 0, "diInput": 0, )"
                        R"("pcInput": 97})";
        }
        rimo::data::JsonDocument config;
        ASSERT_TRUE(rimo::data::JsonReader::parse(R"({"inputMapping": {"inputMappingList": [)" + rowsJson + "]}}",
                                                  config));
        project()->deserializeConfig(config);
        ASSERT_EQ(project()->getInputMapping()->getInputMappingList()->count(), ids.size());
        menu->openOperationSettings();
        menu->inputDeviceIndex = 1; // Keyboard/mouse
        ui.frame();
        ImGuiWindow* rows = MenuDriver::child(MenuDriver::window(tr("Operation settings")), "##scrollingregion");
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->DC.ChildWindows.Size, static_cast<int>(2 * ids.size()));
        for (unsigned int id : ids) {
            ImGuiWindow* cell = MenuDriver::child(rows, rimo::menu::operationRowCellIds(id).input);
            ASSERT_NE(cell, nullptr);
            ui.scrollTo(rows, cell);
            ASSERT_TRUE(ui.click(cell, "###row" + std::to_string(id)));
            EXPECT_EQ(DebugManager::getReassignKeyId(), static_cast<long long>(id));
            menu->keySettingsOpen = false;
            ui.frame();
        }
        ASSERT_TRUE(ui.click(MenuDriver::window(tr("Operation settings")), tr("Cancel")));
    }
}

// A window magnification from a file that the size list doesn't offer, at the ends of the int range
// included: the screen window shows no size chosen, keeps the magnification through a click on Magnify,
// and the window stays at a size the view can show.
TEST_F(DebugMenuTest, AMagnificationTheSizeListLacksChoosesNoSizeAndStays) {
    DebugManager* menu = MenuDriver::menu();
    for (int magnification : {std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1, -1, 0, 1, 5,
                              std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(magnification);
        project()->setMagnifyWindow(false);
        project()->setWindowMagnification(magnification);
        menu->createDisplayData();
        ASSERT_NE(menu->getDisplayData(), nullptr);
        menu->openGameScreenWindow();
        ui.frame();
        ImGuiWindow* window = MenuDriver::window(tr("Game screen settings"));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ui.click(window, tr("Magnify")));
        EXPECT_TRUE(menu->getDisplayData()->getEditMagnifyWindow());
        EXPECT_EQ(menu->getDisplayData()->getEditWindowMagnification(), magnification);
        ASSERT_TRUE(ui.click(window, tr("Cancel")));
        EXPECT_FALSE(menu->gameScreenOpen);
    }
}

TEST(DebugMenuLists, TheSizeListShowsOnlyTheMagnificationsItOffers) {
    const std::pair<int, int> cases[] = {{2, 0}, {3, 1}, {4, 2}, {1, -1}, {5, -1}, {0, -1}, {-1, -1},
                                         {std::numeric_limits<int>::min(), -1}, {std::numeric_limits<int>::min() + 1, -1},
                                         {std::numeric_limits<int>::max(), -1}};
    for (const auto& [magnification, entry] : cases) {
        SCOPED_TRACE(magnification);
        EXPECT_EQ(rimo::menu::magnificationListEntry(magnification), entry);
    }
}

TEST(DebugMenuLists, KeyRowCellsAreDistinctWhateverTheRowIds) {
    const std::vector<std::vector<long long>> tables = {
        {0, 2}, {1, 10, 11, 0}, {5, 7}, {1, 4, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 2147483647, 2147483648, 4294967295}};
    for (const std::vector<long long>& ids : tables) {
        SCOPED_TRACE(::testing::PrintToString(ids));
        std::set<std::string> cells;
        for (long long id : ids) {
            const rimo::menu::OperationRowCellIds row = rimo::menu::operationRowCellIds(id);
            cells.insert(row.name);
            cells.insert(row.input);
        }
        EXPECT_EQ(cells.size(), 2 * ids.size());
    }
}

// The key popup grows to show the name of the key pressed after it opened.
TEST_F(DebugMenuTest, TheKeyPopupShowsTheKeyJustPressed) {
    DebugManager* menu = MenuDriver::menu();
    cocos2d::__Dictionary* list = project()->getInputMapping()->getInputMappingList();
    cocos2d::DictElement* first = nullptr;
    CCDICT_FOREACH(list, first) { break; }
    ASSERT_NE(first, nullptr);
    const int row = static_cast<int>(first->getIntKey());
    menu->openOperationSettings();
    menu->inputDeviceIndex = 1;
    ui.frame();
    ImGuiWindow* rows = MenuDriver::child(MenuDriver::window(tr("Operation settings")), "##scrollingregion");
    ASSERT_NE(rows, nullptr);
    ImGuiWindow* cell = MenuDriver::child(rows, rimo::menu::operationRowCellIds(row).input);
    ASSERT_NE(cell, nullptr);
    ui.scrollTo(rows, cell);
    ASSERT_TRUE(ui.click(cell, "###row" + std::to_string(row)));
    ImGuiWindow* popup = MenuDriver::window("Keyboard & Mouse");
    ASSERT_NE(popup, nullptr);
    ui.frame();

    play->pressKey(play->frame() + 1, GLFW_KEY_J);
    play->step(2);
    for (int i = 0; i < 3; ++i) ui.frame();
    EXPECT_EQ(DebugManager::getPendingInputCode(), 93 + ('J' - 'A') + 32);
    // all of the popup's content lies inside it, the pressed key's button among it
    const ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_LE(popup->ContentSize.x + 2 * style.WindowPadding.x, popup->Size.x + 0.5f);
    EXPECT_TRUE(ui.hover(popup, MenuDriver::idOf(popup, "J##pending")));
    play->releaseKey(play->frame() + 1, GLFW_KEY_J);
    play->step(2);
    ASSERT_TRUE(ui.click(popup, tr("Cancel")));
}

// What OK in the key popup stores follows the popup's choice, with a key held all the while: the template
// (the row's own input, "Down"), the key, or nothing.
TEST_F(DebugMenuTest, TheKeyPopupStoresWhatItsChoiceSaysWhileAKeyIsHeld) {
    DebugManager* menu = MenuDriver::menu();
    cocos2d::__Dictionary* list = project()->getInputMapping()->getInputMappingList();
    cocos2d::DictElement* first = nullptr;
    CCDICT_FOREACH(list, first) { break; }
    ASSERT_NE(first, nullptr);
    const int row = static_cast<int>(first->getIntKey());
    auto* mapping = static_cast<rimo::data::InputMapping*>(first->getObject());
    const int down = 12;
    const int jId = 93 + ('J' - 'A') + 32;
    const struct {
        const char* choice;
        int stored;
    } cases[] = {{"Select a template", down}, {"Key input", jId}, {"None", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        mapping->setPcInput(down);
        menu->openOperationSettings();
        menu->inputDeviceIndex = 1; // Keyboard/mouse
        ui.frame();
        ImGuiWindow* rows = MenuDriver::child(MenuDriver::window(tr("Operation settings")), "##scrollingregion");
        ASSERT_NE(rows, nullptr);
        ImGuiWindow* cell = MenuDriver::child(rows, rimo::menu::operationRowCellIds(row).input);
        ASSERT_NE(cell, nullptr);
        ui.scrollTo(rows, cell);
        ASSERT_TRUE(ui.click(cell, "###row" + std::to_string(row)));
        ui.frame();
        ImGuiWindow* popup = MenuDriver::window("Keyboard & Mouse");
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(ui.click(popup, tr(c.choice)));
        play->pressKey(play->frame() + 1, GLFW_KEY_J);
        play->step(2);
        for (int i = 0; i < 3; ++i) ui.frame();
        ASSERT_TRUE(ui.click(popup, tr("OK")));
        play->releaseKey(play->frame() + 1, GLFW_KEY_J);
        play->step(2);
        EXPECT_FALSE(menu->keySettingsOpen);
        EXPECT_EQ(mapping->getPcInput(), c.stored);
        ASSERT_TRUE(ui.click(MenuDriver::window(tr("Operation settings")), tr("Cancel")));
        EXPECT_EQ(mapping->getPcInput(), down); // Cancel puts the row back as the window found it
    }
}

// Builds the menu's font atlas in an ImGui context of its own, for the test's body, then goes back to
// the menu's context.
template <typename Body> void withOwnFontAtlas(Body body) {
    ImGuiContext* menuContext = ImGui::GetCurrentContext();
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    body();
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(menuContext);
}

// The characters of a UTF-8 text that the font draws as its fallback ("?"), in hexadecimal.
std::string missingGlyphs(ImFont* font, const std::string& text) {
    std::string missing;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        unsigned int code = 0;
        const int length = ImTextCharFromUtf8(&code, p, end);
        p += length > 0 ? length : 1;
        if (code < 0x20 || code > IM_UNICODE_CODEPOINT_MAX) continue;
        if (font->FindGlyphNoFallback(static_cast<ImWchar>(code))) continue;
        char hex[16];
        std::snprintf(hex, sizeof hex, " U+%04X", code);
        if (missing.find(hex) == std::string::npos) missing += hex;
    }
    return missing;
}

// Every key and input name of every device's list, in each language of the menu, and every character of
// the game's project file (its names and texts) has a glyph of its own in the menu's font.
TEST_F(DebugMenuTest, TheMenuFontHasAGlyphForEveryKeyNameAndGameText) {
    GameManager* manager = GameManager::getInstance();
    const std::string savedLocale = manager->getEditorLocale();
    const std::string project =
        cocos2d::FileUtils::getInstance()->getStringFromFile(manager->getProjectFilePath()->getCString());
    ASSERT_FALSE(project.empty());
    for (const char* locale : {"en_US", "ja_JP", "zh_CN"}) {
        SCOPED_TRACE(locale);
        manager->setEditorLocale(locale);
        DebugManager::purgeNameTables();
        InputController::purgeNameTables();
        DebugManager::setFontName(rimo::UiLanguage::interfaceFontName(locale));
        withOwnFontAtlas([&] {
            ASSERT_TRUE(DebugManager::buildFontAtlas());
            ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
            std::string names;
            for (int id = 0; id < 256; ++id) names += InputController::getKeyCodeNamePc(id);
            for (const DebugManager::NameList* list :
                 {&DebugManager::getPcInputNameList(), &DebugManager::getCustom1InputNameList(),
                  &DebugManager::getCustom2InputNameList(), &DebugManager::getDiInputNameList()}) {
                for (const auto& entry : *list) names += entry.first;
            }
            EXPECT_NE(names.find("\u2190\u2192\u2191\u2193"), std::string::npos);
            EXPECT_EQ(missingGlyphs(font, names), "");
            EXPECT_EQ(missingGlyphs(font, project), "");
        });
    }
    manager->setEditorLocale(savedLocale);
    DebugManager::purgeNameTables();
    InputController::purgeNameTables();
    DebugManager::setFontName(rimo::UiLanguage::interfaceFontName(savedLocale));
}

// A game that ships a damaged menu font, or none: the menu takes the system's font instead, with one line. A
// font FreeType reads in part is taken, what it lacks drawn by the system's font, with no line.
TEST_F(DebugMenuTest, ADamagedMenuFontGivesWayToTheSystemFontWithOneLine) {
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::string goodFile = files->fullPathForFilename("fonts/mplus-1m-regular.ttf");
    const cocos2d::Data good = files->getDataFromFile(goodFile);
    ASSERT_FALSE(good.isNull());
    const auto* bytes = reinterpret_cast<const char*>(good.getBytes());
    const std::string whole(bytes, static_cast<size_t>(good.getSize()));
    std::string garbage(5000, '\0');
    unsigned int seed = 7;
    for (char& c : garbage) c = static_cast<char>((seed = seed * 214013 + 2531011) >> 16);
    // The font with 16-bit fields of its tables (tag, offset in the table, value) set.
    const auto u32 = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(whole[at + i]);
        return value;
    };
    const auto patched = [&](std::initializer_list<std::tuple<const char*, size_t, int>> fields) {
        std::string font = whole;
        const size_t tables = u32(4) >> 16;
        for (const auto& [tag, field, value] : fields) {
            for (size_t record = 12; record < 12 + 16 * tables; record += 16) {
                if (whole.compare(record, 4, tag) != 0) continue;
                const size_t at = u32(record + 8) + field;
                font[at] = static_cast<char>((value >> 8) & 0xff);
                font[at + 1] = static_cast<char>(value & 0xff);
            }
        }
        EXPECT_NE(font, whole);
        return font;
    };
    // The same font with a height (ascent to descent) of 8 units: sized to 16 pixels, its glyphs are some
    // 2,000 pixels tall (ImGui's FreeType builder crashed on it).
    const std::string short8 = patched({{"hhea", 4, 8}, {"hhea", 6, 0}, {"OS/2", 68, 8}, {"OS/2", 74, 8},
                                        {"OS/2", 70, 0}, {"OS/2", 76, 0}});
    const std::string fixtures = RIMO_TEST_FIXTURES "/fonts/";
    const struct {
        const char* name;
        std::string bytes;
        bool givesWay = true;
        long long paddedTo = 0; // the file made this long (with zeros, sparse)
    } cases[] = {
        {"empty", ""},
        {"picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + garbage},
        {"garbage", garbage},
        {"header-only", whole.substr(0, 12)},
        {"directory-only", whole.substr(0, 1024)},
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"collection-without-faces", std::string("ttcf\0\1\0\0\0\0\0\0", 12) + garbage},
        {"glyphs-far-larger-than-the-font", short8},
        // Found by the fuzzer: compact outlines whose private DICT holds a reserved number ("A" can't be drawn);
        // a glyph box of negative width, outlines out of their boxes, a composite glyph whose part lies above
        // its box (FreeType draws what it can of them).
        {"compact-outline-number",
         TempFolder::read(fixtures + "compact-outline-int-assert.otf")},
        {"glyph-box-upside-down", TempFolder::read(fixtures + "glyph-box-upside-down.ttc"), false},
        {"outline-out-of-its-box", TempFolder::read(fixtures + "outline-out-of-its-box.ttc"),
         false},
        {"composite-part-above-its-box",
         TempFolder::read(fixtures + "composite-part-above-its-box.ttf"), false},
        // Units per em out of bounds; a glyph count far beyond the glyphs there are (drawn).
        {"one-unit-per-em", patched({{"head", 18, 1}})},
        {"65535-units-per-em", patched({{"head", 18, 65535}})},
        {"65535-glyphs", patched({{"maxp", 4, 65535}}), false},
        // One glyph wider than the atlas (the builder aborted), one taller than most screens' textures, an
        // ideograph of 6,000 points in every place (the atlas took seconds), a collection of 5,000 faces
        // (tests/fixtures/fonts/make-heavy-fonts.py writes them).
        {"one-glyph-wider-than-an-atlas", TempFolder::read(fixtures + "one-glyph-wider-than-an-atlas.ttf")},
        {"one-glyph-taller-than-an-atlas", TempFolder::read(fixtures + "one-glyph-taller-than-an-atlas.ttf")},
        {"costly-outlines", TempFolder::read(fixtures + "costly-outlines.ttf")},
        {"collection-of-5000-faces", TempFolder::read(fixtures + "collection-of-5000-faces.ttc")},
        // Found by the fuzzer: a font whose only character, the space, FreeType loads but can't draw (the builder
        // stopped the program on the atlas's font without glyphs).
        {"no-character-draws", TempFolder::read(fixtures + "no-character-draws.ttf")},
        {"missing", ""}, // no such file
        // A good font padded past the largest menu font taken is not read; one padded to it is used.
        {"padded-past-the-cap", whole, true, rimo::menu::kMenuFontMaxBytes + 1},
        {"padded-to-the-cap", whole, false, rimo::menu::kMenuFontMaxBytes},
    };
    files->addSearchPath(dir.path(), true);
    const std::string logFile = dir / "action_log.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / (std::string("fonts/damaged-") + c.name + ".ttf");
        if (std::string(c.name) != "missing") TempFolder::write(file, c.bytes);
        if (c.paddedTo > 0) std::filesystem::resize_file(file, static_cast<std::uintmax_t>(c.paddedTo));
        DebugManager::setFontName(std::string("damaged-") + c.name);
        const size_t before = TempFolder::read(logFile).size();
        withOwnFontAtlas([&] {
            EXPECT_TRUE(DebugManager::buildFontAtlas());
            ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
            EXPECT_EQ(missingGlyphs(font, "Esc \u2190 \u3042"), "");
        });
        const std::string added = TempFolder::read(logFile).substr(before);
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), c.givesWay ? 1 : 0) << added;
        const std::string named = std::string("fonts/damaged-") + c.name + ".ttf can't be used";
        EXPECT_EQ(added.find(named) != std::string::npos, c.givesWay) << added;
    }
    const std::string locale = GameManager::getInstance()->getEditorLocale();
    DebugManager::setFontName(rimo::UiLanguage::interfaceFontName(locale));
}

// A game that ships its own menu font under the name the player's folder has one for gets its own: a good one
// is used with no line, a damaged one gives way to the system's font with one line naming it; a game with
// none gets the player's copy.
TEST_F(DebugMenuTest, AGamesOwnMenuFontComesBeforeThePlayersCopy) {
    GameManager* manager = GameManager::getInstance();
    const std::string locale = manager->getEditorLocale();
    const std::string name = rimo::UiLanguage::interfaceFontName(locale);
    const std::string fontPath = "fonts/" + name + ".ttf";
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::string playersCopy = files->fullPathForFilename(fontPath);
    ASSERT_FALSE(playersCopy.empty());
    const std::string sampleProject = manager->getProjectFilePath()->getCString();
    // The game's folder as start-up knows it: the project file's, with the search paths it sets.
    const std::string gameProject = dir / "game/data/project.json";
    TempFolder::write(gameProject, "{}");
    manager->setProjectFilePath(cocos2d::__String::create(gameProject));
    AppDelegate::setSearchPaths(gameProject);
    const std::string gamesCopy = dir / ("game/" + fontPath);
    const std::string good = TempFolder::read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(good.empty());
    const std::string damaged(3000, 'x');
    const struct {
        const char* name;
        const std::string* bytes; // null: the game ships none
        bool givesWay;
    } cases[] = {{"good", &good, false}, {"damaged", &damaged, true}, {"none", nullptr, false}};
    const std::string logFile = dir / "action_log.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(gamesCopy);
        const bool ships = c.bytes != nullptr;
        if (ships) TempFolder::write(gamesCopy, *c.bytes);
        DebugManager::setFontName(name);
        int face = -1;
        const std::string resolved = DebugManager::resolveFontFile(fontPath, locale, &face);
        EXPECT_TRUE(std::filesystem::equivalent(resolved, ships ? gamesCopy : playersCopy)) << resolved;
        const size_t before = TempFolder::read(logFile).size();
        withOwnFontAtlas([&] { EXPECT_TRUE(DebugManager::buildFontAtlas()); });
        const std::string added = TempFolder::read(logFile).substr(before);
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), c.givesWay ? 1 : 0) << added;
        EXPECT_EQ(added.find(fontPath + " can't be used") != std::string::npos, c.givesWay) << added;
    }
    manager->setProjectFilePath(cocos2d::__String::create(sampleProject));
    AppDelegate::setSearchPaths(sampleProject);
}

// The device list shows only connected pads: a lone pad in slot 1 is the first controller entry.
TEST_F(DebugMenuTest, TheFirstListedControllerIsTheFirstConnectedSlot) {
    DebugManager* menu = MenuDriver::menu();
    InputManager::getInstance()->getInputDataRaw()->connected(1, "Xbox 360 Controller");
    play->step(1);
    EXPECT_EQ(menu->getDeviceSlotOfEntry(2), 1);
    EXPECT_EQ(menu->getDeviceSlotOfEntry(3), -1);
    menu->openOperationSettings();
    menu->inputDeviceIndex = 2;
    ui.frame();
    EXPECT_EQ(menu->inputDeviceIndex, 2);
    EXPECT_EQ(menu->getKeySettingsDeviceType(), 0);
    // It goes away: the choice falls back to "Select Input Device".
    InputManager::getInstance()->getInputDataRaw()->disconnected(1);
    play->step(1);
    ui.frame();
    EXPECT_EQ(menu->inputDeviceIndex, 0);
}

// No language chosen (-1): the screen window shows the project's first language and nothing is indexed
// outside the list; Cancel leaves the main language alone.
TEST_F(DebugMenuTest, NoChosenLanguageShowsTheFirstLanguage) {
    DebugManager* menu = MenuDriver::menu();
    rimo::data::GameInformationData* info = project()->getGameInformation();
    ASSERT_GT(info->getLanguageCount(), 0);
    info->setMainLanguage(cocos2d::__String::create("xx_XX"));
    menu->createDisplayData();
    ASSERT_NE(menu->getDisplayData(), nullptr);
    EXPECT_EQ(menu->getDisplayData()->getLanguage(), -1);
    menu->openGameScreenWindow();
    ui.frame();
    ImGuiWindow* window = MenuDriver::window(tr("Game screen settings"));
    ASSERT_NE(window, nullptr);
    ImGuiWindow* group = window;
    ASSERT_TRUE(ui.hover(group, MenuDriver::idOf(group, "  ")));
    ASSERT_TRUE(ui.click(window, tr("Cancel")));
    EXPECT_STREQ(info->getMainLanguage()->getCString(), "xx_XX");
    EXPECT_FALSE(menu->gameScreenOpen);
}

// Every action command an object executes becomes a console line "[object->action]:command" (the console
// is the one of this run's menu, made when the game started).
TEST_F(DebugMenuTest, ExecutedCommandsBecomeConsoleLines) {
    cocos2d::__Array* lines = MenuDriver::menu()->getExecuteLogWindow()->getLines();
    const std::regex line(R"(^[0-9]{4,} \[[^\]]+->[^\]]*\]:.+$)");
    bool allCommands = lines->count() > 0;
    bool lift = false;
    for (ssize_t i = 0; i < lines->count(); ++i) {
        const std::string text = static_cast<cocos2d::__String*>(lines->getObjectAtIndex(i))->getCString();
        allCommands = allCommands && std::regex_match(text, line);
        lift = lift || text.find(" [Lift->Ride]:Template Move Settings") != std::string::npos;
    }
    EXPECT_TRUE(allCommands);
    EXPECT_TRUE(lift);
}

// The tile grid: a line on every tile edge of the scene, both outer edges included; gone when switched off.
TEST_F(DebugMenuTest, TheTileGridLinesEveryTileEdge) {
    DebugManager* menu = MenuDriver::menu();
    rimo::data::SceneData* scene = play->scene()->getSceneData();
    const cocos2d::Size tile = project()->getTileSize();
    const int columns = static_cast<int>(scene->getHorzScreenCount() * project()->getScreenWidth() / tile.width);
    const int rows = static_cast<int>(scene->getVertScreenCount() * project()->getScreenHeight() / tile.height);
    menu->setTileGridVisible(true);
    play->step(1);
    ASSERT_EQ(menu->getTileGridList()->count(), columns + 1 + rows + 1);
    cocos2d::RefPtr<rimo::PrimitiveNode> last(
        static_cast<rimo::PrimitiveNode*>(menu->getTileGridList()->getObjectAtIndex(columns)));
    float x1, y1, x2, y2;
    last->getLine(&x1, &y1, &x2, &y2);
    EXPECT_FLOAT_EQ(x1, tile.width * columns);
    menu->setTileGridVisible(false);
    play->step(1);
    EXPECT_EQ(menu->getTileGridList()->count(), 0);
    EXPECT_EQ(last->getParent(), nullptr);
}

// An object's information window goes with the object: the menu never draws a window of a removed object.
TEST_F(DebugMenuTest, AnInformationWindowClosesWhenItsObjectIsRemoved) {
    DebugManager* menu = MenuDriver::menu();
    rimo::Object* walker = play->findObject("Walker");
    ASSERT_NE(walker, nullptr);
    menu->setObjectInformationOpen(true);
    menu->showObjectInfoWindow(walker, cocos2d::Vec2(20, 20));
    ui.frame();
    ASSERT_EQ(menu->getObjectInfoWindowList()->count(), 1);
    const int instance = walker->getInstanceId();
    walker->removeSelf(false, true);
    play->step(2);
    ASSERT_EQ(play->findObjectByInstance(instance), nullptr);
    EXPECT_EQ(menu->getObjectInfoWindowList()->count(), 0);
    ui.frame();
}

} // namespace
