// The save folder belongs to the game, not to the program: games played with one program never share
// their slots or settings, not even two games whose folders have the same name.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "TempFolder.h"
#include "app/GameManager.h"
#include "data/object/PlayData.h"
#include "data/project/ProjectData.h"
#include "data/project/SoundSettingData.h"
#include "support/PlayHarness.h"

using rimo::data::PlayData;

namespace save_folder_test {

class SaveFolder : public ::testing::Test {
protected:
    // Starts the game at the path with a harness over the shared work folder (the same data home for
    // every game, as for one user).
    void play(const std::string& game) {
        harness.reset();
        harness = std::make_unique<rimo::test::PlayHarness>(dir / "work");
        ASSERT_TRUE(harness->load(game) && harness->start(1)) << harness->error();
    }
    // Saves the running game in the slot and its settings with this BGM volume.
    void saveSlotAndSettings(int slot, int bgmVolume) {
        GameManager* manager = GameManager::getInstance();
        manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(slot);
        manager->getPlayData()->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
        harness->step(1);
        ASSERT_TRUE(std::filesystem::exists(manager->getSaveFilePath(slot)));
        manager->getProjectData()->getSoundSetting()->setBgmVolume(bgmVolume);
        ASSERT_TRUE(manager->saveConfig());
    }
    static bool hasSlot(int slot) { return std::filesystem::exists(GameManager::getInstance()->getSaveFilePath(slot)); }
    static int bgmVolume() { return GameManager::getInstance()->getProjectData()->getSoundSetting()->getBgmVolume(); }

    TempFolder dir{"save-folder"};
    std::unique_ptr<rimo::test::PlayHarness> harness;
};

} // namespace save_folder_test
using namespace save_folder_test;

TEST_F(SaveFolder, TwoGamesPlayedByOneProgramKeepTheirOwnSlotsAndSettings) {
    const std::string sample = std::string(RIMO_SOURCE_DIR) + "/examples/sample";
    for (const char* game : {"one/game", "two/game"}) {
        std::filesystem::create_directories(dir / game);
        std::filesystem::copy(sample, dir / game, std::filesystem::copy_options::recursive);
    }
    std::filesystem::create_directories(dir / "work");
    std::filesystem::create_directory_symlink(dir / "one", dir / "link");

    play(dir / "one/game");
    const int projectVolume = bgmVolume();
    ASSERT_NE(projectVolume, 11);
    ASSERT_NE(projectVolume, 22);
    saveSlotAndSettings(2, 11);

    play(dir / "two/game");
    EXPECT_EQ(bgmVolume(), projectVolume);
    EXPECT_FALSE(hasSlot(2));
    saveSlotAndSettings(3, 22);

    // The first game again, by another path to the same folder: its own slot and settings, and only those.
    play(dir / "link/game/data/project.json");
    EXPECT_EQ(bgmVolume(), 11);
    EXPECT_TRUE(hasSlot(2));
    EXPECT_FALSE(hasSlot(3));
    // The folder is named after the game's folder, under the data home.
    const std::string saveDir = GameManager::getInstance()->getSaveDir();
    EXPECT_TRUE(std::regex_match(saveDir, std::regex(dir / "work/data/game-[0-9a-f]{8}/save/"))) << saveDir;
}
