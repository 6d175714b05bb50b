// The plugins' state through saves and loads of the sample game, its coin counter running: a save made after
// the same file was loaded three times holds the plugin state the file held.
#include <gtest/gtest.h>

#include <string>

#include "src/app/TempFolder.h"
#include "app/GameManager.h"
#include "data/JsonReader.h"
#include "data/object/PlayData.h"
#include "support/PlayHarness.h"

using rimo::data::PlayData;

namespace {

constexpr int kCoinsCollected = 104; // the coin counter's target: its state follows it

std::string pluginState(const std::string& path) {
    rimo::data::JsonDocument document;
    if (!rimo::data::JsonReader::parse(TempFolder::read(path), document)) return "not JSON";
    return rimo::data::JsonReader(document).readString("scriptPluginInternals");
}

} // namespace

TEST(SavePluginState, ASaveAfterRepeatedLoadsHoldsThePluginStateTheFileHeld) {
    rimo::test::PlayHarness play;
    play.startScripts();
    ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play.start(1)) << play.error();
    GameManager* manager = GameManager::getInstance();
    PlayData* data = manager->getPlayData();
    data->getCommonVariableData(PlayData::FileSlotId)->setValue(3);
    data->getCommonVariableData(kCoinsCollected)->setValue(7);
    play.step(1);
    data->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
    play.step(1);
    const std::string path = manager->getSaveFilePath(3);
    const std::string saved = pluginState(path);
    ASSERT_NE(saved.find("\"collected\":7"), std::string::npos) << saved;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        manager->getPlayData()->getCommonVariableData(kCoinsCollected)->setValue(50);
        play.step(1);
        manager->setLoadBit(15);
        manager->getPlayData()->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
        play.step(3);
        EXPECT_EQ(play.commonVariable(kCoinsCollected), 7);
    }
    manager->getPlayData()->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
    play.step(1);
    EXPECT_EQ(pluginState(path), saved);
}
