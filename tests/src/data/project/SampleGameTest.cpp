#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include "platform/FileUtils.h"

#include <string>
#include <vector>

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

const std::string kSample = RIMO_SOURCE_DIR "/examples/sample/";

TEST(SampleGame, LoadsWithEveryRecordPresent) {
    UserLanguageGuard language("en_US.UTF-8");
    LogCapture log;
    ProjectData* project = ProjectData::createFromFile(kSample + "data/project.json");
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    GameInformationData* info = project->getGameInformation();
    EXPECT_STREQ(info->getTitle()->getCString(), "Rimo Sample");
    EXPECT_EQ(info->getLanguageCount(), 2);
    EXPECT_EQ(project->getScreenSize().width, 640);
    EXPECT_EQ(project->getScreenSize().height, 360);
    EXPECT_EQ(project->getTileSize().width, 32);
    EXPECT_EQ(project->getWindowMagnification(), 2);
    EXPECT_EQ(project->getSoundSetting()->getBgmVolume(), 80);
    EXPECT_EQ(project->getSoundSetting()->getInitSeVolume(), 90);

    InputMappingData* mapping = project->getInputMapping();
    EXPECT_EQ(mapping->getInputMappingCount(), 9);
    EXPECT_EQ(mapping->getInputMapping(1)->getPcInput(), 32 + 118); // Z
    EXPECT_EQ(mapping->getInputMapping(3)->getPcInput(), 32 + 28);  // up arrow
    EXPECT_EQ(mapping->getInputMapping(8)->getPcInput(), 32 + 6);   // escape
    EXPECT_STREQ(mapping->getOperationKey(1)->getName()->getCString(), "Jump");
    EXPECT_EQ(mapping->getOperationKeyCount(), 22);

    const struct {
        int id;
        int width;
        int height;
    } images[] = {{1, 128, 32}, {2, 128, 64}, {3, 320, 80}, {4, 80, 16}};
    for (const auto& image : images) {
        ImageData* data = project->getImageData(image.id);
        ASSERT_NE(data, nullptr) << image.id;
        EXPECT_EQ(data->getTexWidth(), image.width) << image.id;
        EXPECT_EQ(data->getTexHeight(), image.height) << image.id;
    }
    EXPECT_TRUE(project->getImageData(100)->getFolder());
    EXPECT_EQ(project->getImageDataByName("Player")->getId(), 2u);

    EXPECT_EQ(project->getBgmData(1)->getFilename(), kSample + "audio/bgm_title.ogg");
    EXPECT_TRUE(project->getBgmData(1)->getLoop());
    EXPECT_NE(project->getSeDataByName("Coin"), nullptr);
    for (const char* sound : {"audio/bgm_title.ogg", "audio/se_jump.ogg", "audio/se_coin.ogg"}) {
        EXPECT_FALSE(cocos2d::FileUtils::getInstance()->getDataFromFile(kSample + sound).isNull()) << sound;
    }

    EXPECT_STREQ(project->getFontData(1)->getFontName(), "mplus-1m-regular");
    EXPECT_EQ(project->getFontData(2)->getHorzDivCount(), 10);
    EXPECT_EQ(project->getFontData(2)->getVertDivCount(), 2);

    EXPECT_STREQ(
        project->getTextDataByName("PressKey")->getText("ja_JP"),
        "\xE3\x82\xAD\xE3\x83\xBC\xE3\x82\x92\xE6\x8A\xBC\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x8F\xE3\x81"
        "\xA0\xE3\x81\x95\xE3\x81\x84");
    std::vector<int> visited;
    EXPECT_EQ(project->getExpandedText(nullptr, "\\T[Banner]", visited), "Rimo Sample: Press a key");

    EXPECT_STREQ(project->getSceneData(1)->getName(), "Stage 1");
    EXPECT_TRUE(project->getSceneData(1000)->getFolder());
    EXPECT_NE(project->getMenuSceneData(), nullptr);
    EXPECT_STREQ(project->getTilesetData(1)->getName(), "Ground");
    EXPECT_STREQ(project->getObjectDataByName("Player")->getName(), "Player");
    EXPECT_EQ(project->getVariableArray()->count(), 3);
    EXPECT_EQ(project->getSwitchArray()->count(), 2);
    EXPECT_EQ(project->getPlayerCharacterData()->getPlayerCharacterList(0)->count(), 1);
    EXPECT_EQ(project->getObjectGroup()->count(), 2);
}

} // namespace
