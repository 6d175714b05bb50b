// The settings menu's language and the script plugins: whatever changes the language the game shows (the
// language list, Reset to Default, OK, Cancel), the plugins are told, so their text follows the screen's.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/project/GameInformationData.h"
#include "data/project/ProjectData.h"
#include "menu/DebugMenuAccess.h"
#include "menu/DebugSettingsWindows.h"
#include "src/menu/MenuDriver.h"
#include "src/script/ScriptPlayFixture.h"

using rimo::DebugManager;
using rimo::menu::tr;

namespace menu_language_plugins_test {

// The menu's ImGui context is made before the game and goes after it.
struct MenuContextFirst {
    MenuDriver ui;
};

class MenuLanguagePlugins : public MenuContextFirst, public ScriptPlayFixture {
protected:
    static std::string mainLanguage() {
        return GameManager::getInstance()->getProjectData()->getGameInformation()->getMainLanguage()->getCString();
    }
    std::string pluginLocale() { return eval("Rimo.plugins.list[0].locale").asString(); }
    ImGuiWindow* openWindow() {
        MenuDriver::menu()->openGameScreenWindow();
        ui.frame();
        return MenuDriver::window(tr("Game screen settings"));
    }
    // Picks the index-th language of the window's list as a mouse would: the list opens, and its rows are
    // found from the top down.
    bool choose(ImGuiWindow* window, int index) {
        if (!ui.click(window, "  ")) return false;
        // The list shows, at its size, from its second frame.
        ui.frame();
        ui.frame();
        ImGuiWindow* list = MenuDriver::window("##Combo_00");
        if (!list) return false;
        const ImRect r = list->Rect();
        std::vector<ImGuiID> rows;
        for (float y = r.Min.y + 2; y < r.Max.y; y += 4) {
            ImGui::GetIO().MousePos = ImVec2((r.Min.x + r.Max.x) / 2, y);
            ui.frame();
            const ImGuiID hovered = ImGui::GetCurrentContext()->HoveredId;
            if (hovered && std::find(rows.begin(), rows.end(), hovered) == rows.end()) rows.push_back(hovered);
        }
        return index < static_cast<int>(rows.size()) && ui.clickId(list, rows[static_cast<size_t>(index)]);
    }
};

} // namespace menu_language_plugins_test
using namespace menu_language_plugins_test;

TEST_F(MenuLanguagePlugins, ThePluginsFollowEveryChangeOfTheShownLanguage) {
    start();
    MenuDriver::menu()->setMenuVisible(true);
    ASSERT_EQ(mainLanguage(), "en_US");
    ASSERT_EQ(pluginLocale(), "en_US");
    ASSERT_TRUE(eval("Rimo.plugins.list.length > 0").asBool());

    ImGuiWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(choose(window, 1));
    EXPECT_EQ(mainLanguage(), "ja_JP");
    EXPECT_EQ(pluginLocale(), "ja_JP");
    ASSERT_TRUE(ui.click(window, tr("Cancel")));
    EXPECT_EQ(mainLanguage(), "en_US");
    EXPECT_EQ(pluginLocale(), "en_US");

    window = openWindow();
    ASSERT_TRUE(choose(window, 1));
    ASSERT_TRUE(ui.click(window, tr("OK")));
    EXPECT_EQ(mainLanguage(), "ja_JP");
    EXPECT_EQ(pluginLocale(), "ja_JP");

    window = openWindow();
    ASSERT_TRUE(ui.click(window, tr("Reset to Default")));
    EXPECT_EQ(mainLanguage(), "en_US");
    EXPECT_EQ(pluginLocale(), "en_US");
    ASSERT_TRUE(ui.click(window, tr("Cancel")));
    EXPECT_EQ(mainLanguage(), "ja_JP");
    EXPECT_EQ(pluginLocale(), "ja_JP");
}
