// The plugins' state through saves and loads of the sample game, its coin counter running: a save made after
// the same file was loaded three times holds the plugin state the file held; a save of every kind reads back
// whole and is written again by a save made right after its load.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "src/app/TempFolder.h"
#include "app/GameManager.h"
#include "app/SaveFile.h"
#include "data/JsonReader.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ProjectData.h"
#include "effects/Shader.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"
#include "support/PlayHarness.h"

using rimo::data::PlayData;

namespace save_plugin_state_test {

constexpr int kCoinsCollected = 104; // the coin counter's target: its state follows it

std::string pluginState(const std::string& path) {
    rimo::data::JsonDocument document;
    if (!rimo::data::JsonReader::parse(TempFolder::read(path), document)) return "not JSON";
    return rimo::data::JsonReader(document).readString("scriptPluginInternals");
}

// The entries of a list of switches or variables by id, each as its JSON text (their order aside).
std::map<int, std::string> byId(const rimo::data::JsonValue& list) {
    std::map<int, std::string> entries;
    for (const rimo::data::JsonValue& entry : list.GetArray()) {
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        entry.Accept(writer);
        entries[entry["id"].GetInt()] = text.GetString();
    }
    return entries;
}

// The sample game with its scripts, started in its first scene.
class SavePluginState : public ::testing::Test {
protected:
    void SetUp() override {
        play.startScripts();
        ASSERT_TRUE(play.load(std::string(RIMO_SOURCE_DIR) + "/examples/sample") && play.start(1)) << play.error();
        manager = GameManager::getInstance();
        data = manager->getPlayData();
    }
    rimo::test::PlayHarness play;
    GameManager* manager = nullptr;
    PlayData* data = nullptr;
};

} // namespace save_plugin_state_test
using namespace save_plugin_state_test;

TEST_F(SavePluginState, ASaveAfterRepeatedLoadsHoldsThePluginStateTheFileHeld) {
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

// A save of every kind of list and member the writer writes (shaders on the background and on a layer, one
// of them ignored; players, placed objects and their own switches and variables of both kinds, read-only
// ones among them; carried take-over records; the plugins' state) reads back as the very document the file
// holds, with nothing said dropped; and a save made right after loading it writes that document again.
TEST_F(SavePluginState, ASaveOfEveryKindReadsBackWholeAndASaveRightAfterItsLoadWritesItAgain) {
    data->getCommonVariableData(PlayData::FileSlotId)->setValue(4);
    data->getCommonVariableData(kCoinsCollected)->setValue(3);
    rimo::SceneBackground* background = play.scene()->getSceneBackground();
    rimo::SceneLayer* layer = play.scene()->getSceneLayer(1);
    ASSERT_TRUE(background && layer && layer->getRenderTexture());
    background->setShader(rimo::Shader::ColorSepia, 0.5f, 0.0f);
    background->setShader(rimo::Shader::Blur, 0.8f, 0.0f);
    background->getShader(rimo::Shader::Blur)->getValue()->setIgnored(true);
    layer->setShader(rimo::Shader::ColorSepia, 0.25f, 0.0f);
    rimo::data::ObjectData* type = manager->getProjectData()->getObjectData(1);
    ASSERT_NE(type, nullptr);
    for (int i = 0; i < 3; ++i) {
        rimo::ObjectTakeoverStatesData* states =
            rimo::ObjectTakeoverStatesData::create(rimo::data::PlayObjectData::create(type));
        states->setObjectId(1);
        states->setSceneId(2 + i);
        states->setSceneLayerId(1);
        states->setScenePartsId(7);
        states->setActionNo(1);
        states->setDirectionNo(2);
        states->setDispDirection(4);
        states->setPosition(cocos2d::Vec2(10.0f * static_cast<float>(i), 5.0f));
        states->getPlayObjectData()->getVariableData(rimo::data::HPId)->setValue(i + 1);
        manager->getSceneEndTakeoverStatesObjectList()->addObject(states);
    }
    play.step(1);
    data->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
    play.step(1);
    const std::string path = manager->getSaveFilePath(4);
    const std::string text = TempFolder::read(path);
    rimo::data::JsonDocument whole, filtered;
    ASSERT_TRUE(rimo::data::JsonReader::parse(text, whole));
    // Every kind is there, or the comparison shows little.
    const rimo::data::JsonReader root(whole);
    EXPECT_EQ(root["sceneData"]["bgShaderList"].size(), 2u);
    EXPECT_GT(root["sceneData"]["sceneLayerEffectList"]["layer1"].size(), 0u);
    EXPECT_GT(root["playerDataList"].get().MemberCount(), 0u);
    EXPECT_GT(root["initObjDataList"].size(), 0u);
    EXPECT_EQ(root["initEndTakeoverObjList"].size(), 3u);
    EXPECT_NE(root.readString("scriptPluginInternals").find("\"collected\":3"), std::string::npos);
    for (const char* member : {"\"ignored\": true", "\"type\": 1", "\"readOnly\": true", "\"initialActionId\"",
                               "\"dispDirection\"", "\"objectId\"", "\"instanceId\"", "\"duration300\""})
        EXPECT_NE(text.find(member), std::string::npos) << member;
    std::vector<std::string> dropped;
    ASSERT_EQ(rimo::readSaveFile(path, filtered, nullptr, &dropped), rimo::SaveFileRead::kOk);
    EXPECT_TRUE(dropped.empty()) << dropped.front();
    EXPECT_TRUE(filtered == whole);

    // Loaded (the game's own state changed meanwhile) and saved again at once: the scene's look, the common
    // switches and variables, the carried records and the plugins' state are the file's. (The scene's objects
    // have lived a frame, and those the load makes anew get fresh instance ids.)
    data->getCommonVariableData(kCoinsCollected)->setValue(50);
    data->getCommonSwitchData(101)->setValue(true);
    manager->getSceneEndTakeoverStatesObjectList()->removeAllObjects();
    play.step(1);
    manager->setLoadBit(15);
    data->getCommonSwitchData(PlayData::LoadFileId)->setValue(true);
    play.step(2);
    data->getCommonSwitchData(PlayData::SaveFileId)->setValue(true);
    play.step(1);
    rimo::data::JsonDocument again;
    ASSERT_TRUE(rimo::data::JsonReader::parse(TempFolder::read(path), again));
    for (const char* member : {"sceneData", "initEndTakeoverObjList", "scriptPluginInternals"})
        EXPECT_TRUE(whole[member] == again[member]) << member;
    for (const char* list : {"switchList", "variableList"}) {
        SCOPED_TRACE(list);
        EXPECT_EQ(byId(whole["playData"][list]), byId(again["playData"][list]));
    }
}
