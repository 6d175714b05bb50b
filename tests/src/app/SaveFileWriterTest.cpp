// The text a save is written as: for a save of every kind of member and number on the save-restore fixture,
// the writer writes, byte for byte, the file tests/fixtures/saves/save-restore.json holds (written by the
// writer as it was when saves were first kept): the member order, the 4-space indents, one member a line,
// numbers of the double kind with a fraction and those of the int kind without. Games and their players
// keep such files; a change here is a change of the file format.
//
// A change of the fixture project or of the play data's definitions changes the expected file too: then,
// and only after reading the difference, write it anew with RIMO_WRITE_SAVE_GOLDEN=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

#include "../scene/SceneFixture.h"
#include "TempFolder.h"
#include "2d/Camera.h"
#include "app/ActionLog.h"
#include "app/GameManager.h"
#include "app/SaveFile.h"
#include "data/object/ObjectTakeoverStatesData.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ProjectData.h"
#include "effects/Shader.h"
#include "scene/Camera.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"
#include "scene/Scene.h"
#include "object/Object.h"

using rimo::data::PlayData;

namespace save_file_writer_test {

std::string golden() {
    return std::string(RIMO_TEST_FIXTURES) + "/saves/save-restore.json";
}

// The first line where two texts differ, with both versions of it.
std::string firstDifference(const std::string& expected, const std::string& written) {
    std::istringstream a(expected), b(written);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return "the texts differ only in their last line's end";
        if (lineA != lineB || moreA != moreB)
            return "line " + std::to_string(line) + ": expected \"" + (moreA ? lineA : "(end)") + "\", written \"" +
                   (moreB ? lineB : "(end)") + "\"";
    }
}

class SaveFileWriter : public SceneFixture {
protected:
    static constexpr int kSlot = 11;
    static constexpr int kHero = 1, kCrate = 2;
    static constexpr int kWeight = 2000; // the crate's own variable
};

class SaveFileWriterShortOfMemory : public SaveFileWriter {
protected:
    void TearDown() override {
        rimo::SaveTextAllocator::setMappableBytes(0);
        rimo::setMaxSaveFileBytes(0);
        SaveFileWriter::TearDown();
    }
    // Carries enough crates for a text of several MiB (a few KiB each), beyond the smallest mapping.
    static void carryCrates(int count) {
        GameManager* manager = GameManager::getInstance();
        rimo::data::ObjectData* crate = manager->getProjectData()->getObjectData(kCrate);
        ASSERT_NE(crate, nullptr);
        for (int i = 0; i < count; ++i) {
            rimo::ObjectTakeoverStatesData* states =
                rimo::ObjectTakeoverStatesData::create(rimo::data::PlayObjectData::create(crate));
            states->setObjectId(kCrate);
            states->setSceneId(1);
            states->setSceneLayerId(1);
            states->setPosition(cocos2d::Vec2(static_cast<float>(i), 0.5f));
            states->getPlayObjectData()->getVariableData(kWeight)->setValue(i / 7.0);
            manager->getSceneEndTakeoverStatesObjectList()->addObject(states);
        }
    }
    static std::string logSince(size_t& from) {
        const std::string log = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
        const std::string added = log.substr(std::min(from, log.size()));
        from = log.size();
        return added;
    }
};

} // namespace save_file_writer_test
using namespace save_file_writer_test;

// The player list names each player-group object of the scene's layers by its instance id: two of one id
// give two members of that name, and one in a menu layer none.
TEST_F(SaveFileWriter, ThePlayerListHoldsTheSceneLayersPlayersUnderTheirInstanceIds) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(kSlot);
    rimo::Object* hero = play->findObject("Player");
    ASSERT_TRUE(hero && hero->getObjectData());
    const int heroType = static_cast<int>(hero->getObjectData()->getId());
    auto make = [&](rimo::SceneLayer* layer, float x) {
        rimo::Object* made =
            rimo::Object::create(layer, heroType, -1, cocos2d::Vec2(x, 10), cocos2d::Vec2(1, 1), 0.0f, -1, -1, -1, -1);
        if (!made) return made;
        made->initialize(scene, layer);
        layer->addObject(made);
        return made;
    };
    rimo::Object* twin = make(scene->getSceneLayer(hero->getLayerId()), 77.0f);
    ASSERT_NE(twin, nullptr);
    twin->getPlayObjectData()->setInstanceId(hero->getInstanceId());
    rimo::SceneLayer* menu = nullptr;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(scene->getMenuLayerList(), element) {
        if (!menu) menu = dynamic_cast<rimo::SceneLayer*>(element->getObject());
    }
    ASSERT_NE(menu, nullptr) << "the sample shows no menu layer";
    rimo::Object* shown = make(menu, 5.0f);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->getInstanceId(), hero->getInstanceId());

    ASSERT_TRUE(manager->saveData());
    const std::string text = TempFolder::read(manager->getSaveFilePath(kSlot));
    const size_t from = text.find("\n    \"playerDataList\": {\n");
    const size_t to = text.find("\n    \"initObjDataList\"");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
    const std::string players = text.substr(from, to - from);
    const std::string name = "\n        \"instance" + std::to_string(hero->getInstanceId()) + "\": {\n";
    size_t count = 0;
    for (size_t at = players.find(name); at != std::string::npos; at = players.find(name, at + 1)) ++count;
    EXPECT_EQ(count, 2u) << players;
    EXPECT_EQ(players.find("\"instance" + std::to_string(shown->getInstanceId()) + "\""), std::string::npos);
    EXPECT_NE(players.find("\"px\": 77.0,"), std::string::npos) << players;
    rimo::data::JsonDocument document;
    EXPECT_EQ(rimo::readSaveFile(manager->getSaveFilePath(kSlot), document), rimo::SaveFileRead::kOk);
}

// Where the system gives less address space than the writer first asks for, the text grows as it is
// written and the file is the same byte for byte; where it gives too little for the whole text, the save is
// refused in one line and the slot keeps its file; once there is enough again, the next save is written.
TEST_F(SaveFileWriterShortOfMemory, ASaveIsTheSameWhereverItsTextGrowsAndIsRefusedWholeWhereItCannot) {
    ASSERT_NE(startFixture("save-restore", 1), nullptr);
    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(kSlot);
    carryCrates(1500);
    const std::string path = manager->getSaveFilePath(kSlot);
    ASSERT_TRUE(manager->saveData());
    const std::string whole = TempFolder::read(path);
    ASSERT_GT(whole.size(), size_t{8} << 20) << "the text should outgrow several growth steps";

    size_t logAt = 0;
    logSince(logAt);
    struct Case {
        size_t mappable;
        bool written;
    };
    // Up to 64 MiB: the first span is refused, the text grows from 2 MiB; 4 MiB: it can't grow enough;
    // 1 byte: nothing maps at all.
    for (const Case& c : {Case{size_t{64} << 20, true}, Case{size_t{4} << 20, false}, Case{1, false}}) {
        SCOPED_TRACE(c.mappable);
        TempFolder::write(path, "the slot's earlier file");
        rimo::SaveTextAllocator::setMappableBytes(c.mappable);
        EXPECT_EQ(manager->saveData(), c.written);
        const std::string file = TempFolder::read(path);
        const std::string said = logSince(logAt);
        if (c.written) {
            EXPECT_TRUE(file == whole) << "written " << file.size() << " bytes, " << whole.size() << " expected";
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(file, "the slot's earlier file");
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find("not memory enough to save to " + path), std::string::npos) << said;
        }
        // Right after, with the system's memory back, the save is whole again.
        rimo::SaveTextAllocator::setMappableBytes(0);
        ASSERT_TRUE(manager->saveData());
        EXPECT_TRUE(TempFolder::read(path) == whole);
    }
}

TEST_F(SaveFileWriter, ASaveOfEveryKindIsWrittenAsTheFormatHasAlwaysBeen) {
    ASSERT_NE(startFixture("save-restore", 1), nullptr);
    GameManager* manager = GameManager::getInstance();
    PlayData* data = manager->getPlayData();
    rimo::Scene* scene = play->scene();

    // The scene's look: shaders on the background (one ignored) and on a layer with a chain, the camera
    // and the gravity at values no float holds exactly.
    rimo::SceneBackground* background = scene->getSceneBackground();
    ASSERT_NE(background, nullptr);
    background->setShader(rimo::Shader::ColorSepia, 0.3f, 0.7f);
    background->setShader(rimo::Shader::Blur, 0.8f, 0.0f);
    ASSERT_NE(background->getShader(rimo::Shader::Blur), nullptr);
    background->getShader(rimo::Shader::Blur)->getValue()->setIgnored(true);
    bool layerShader = false;
    for (int id = 1; id <= 4; ++id) {
        rimo::SceneLayer* layer = scene->getSceneLayer(id);
        if (!layer || !layer->getRenderTexture()) continue;
        layer->setShader(rimo::Shader::ColorSepia, 0.25f, 1.5f);
        layerShader = true;
        break;
    }
    EXPECT_TRUE(layerShader) << "no layer of the fixture has a render-texture chain";
    rimo::Camera* camera = scene->getCamera();
    ASSERT_TRUE(camera && camera->getCamera());
    camera->getCamera()->setAnchorPoint(cocos2d::Vec2(0.3f, 0.7f));
    camera->getCameraRotationZ()->setValue(12.1f, 0.0f);
    camera->getCameraRotationY()->setValue(-180.0f, 0.0f);
    camera->getCameraRotationX()->setValue(1e-7f, 0.0f);
    scene->getSceneGravity()->setGravity(cocos2d::Vec2(0.1f, -9.8f));
    scene->getSceneGravity()->setDuration300(450);

    // Numbers of every form in the play state and the objects' own data: fractions, exponents, -0, the
    // largest double, a NaN (written as 0.0) and an infinity (written as the largest double), integers
    // beyond 2^53; a read-only entry.
    data->getCommonVariableData(PlayData::FileSlotId)->setValue(kSlot + 0.75);
    data->getCommonVariableData(PlayData::CopyDestinationFileSlotId)->setValue(-2.5);
    rimo::Object* hero = play->findObject("Hero");
    rimo::Object* crateA = play->findObject("Crate A");
    rimo::Object* crateB = play->findObject("Crate B");
    ASSERT_TRUE(hero && crateA && crateB);
    crateA->getPlayObjectData()->getVariableData(kWeight)->setValue(std::numeric_limits<double>::quiet_NaN());
    crateB->getPlayObjectData()->getVariableData(kWeight)->setValue(-std::numeric_limits<double>::infinity());
    rimo::data::PlayObjectData* heroData = hero->getPlayObjectData();
    heroData->getVariableData(rimo::data::HPId)->setValue(1e21);
    heroData->getVariableData(rimo::data::HPId)->setReadOnly(true);
    const double numbers[] = {-0.0, 1.5e-7, 9007199254740993.0, std::numeric_limits<double>::max(), 1.0 / 3.0};
    int next = 0;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(heroData->getVariableList(), element) {
        auto* variable = static_cast<rimo::data::PlayVariableData*>(element->getObject());
        if (variable->getId() == rimo::data::HPId || variable->getType() != 0 || next == 5) continue;
        variable->setValue(numbers[next++]);
    }
    ASSERT_EQ(next, 5);

    // Carried records, one with a part id beyond the ints.
    rimo::data::ObjectData* crate = manager->getProjectData()->getObjectData(kCrate);
    ASSERT_NE(crate, nullptr);
    for (int i = 0; i < 2; ++i) {
        rimo::ObjectTakeoverStatesData* states =
            rimo::ObjectTakeoverStatesData::create(rimo::data::PlayObjectData::create(crate));
        states->setObjectId(kCrate);
        states->setSceneId(2);
        states->setSceneLayerId(1 + i);
        states->setScenePartsId(i == 0 ? 3u : 4000000000u);
        states->setActionNo(-1);
        states->setDirectionNo(6);
        states->setDispDirection(i);
        states->setPosition(cocos2d::Vec2(10.3f, -0.5f * static_cast<float>(i)));
        states->getPlayObjectData()->getVariableData(kWeight)->setValue(0.1 * (i + 1));
        manager->getSceneEndTakeoverStatesObjectList()->addObject(states);
    }
    ASSERT_NE(play->findObject(kHero), nullptr);

    ASSERT_TRUE(manager->saveData());
    const std::string written = TempFolder::read(manager->getSaveFilePath(kSlot));
    if (std::getenv("RIMO_WRITE_SAVE_GOLDEN")) {
        TempFolder::write(golden(), written);
        GTEST_SKIP() << "written anew: " << golden();
    }
    const std::string expected = TempFolder::read(golden());
    ASSERT_FALSE(expected.empty()) << golden();
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << firstDifference(expected, written);
}

// A save whose text is larger than any load reads is not written over the slot's file (which a load would
// then refuse as damaged): one line says so, and the slot keeps what it had.
TEST_F(SaveFileWriterShortOfMemory, ASaveNoLoadCouldReadIsNotWritten) {
    ASSERT_NE(startFixture("save-restore", 1), nullptr);
    GameManager* manager = GameManager::getInstance();
    manager->getPlayData()->getCommonVariableData(PlayData::FileSlotId)->setValue(kSlot);
    const std::string path = manager->getSaveFilePath(kSlot);
    ASSERT_TRUE(manager->saveData());
    const std::string small = TempFolder::read(path);
    rimo::setMaxSaveFileBytes(static_cast<long long>(small.size()) * 4);
    carryCrates(100);
    size_t logAt = 0;
    logSince(logAt);
    EXPECT_FALSE(manager->saveData());
    EXPECT_TRUE(TempFolder::read(path) == small);
    const std::string said = logSince(logAt);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("was not saved to " + path), std::string::npos) << said;
    rimo::data::JsonDocument document;
    EXPECT_EQ(rimo::readSaveFile(path, document), rimo::SaveFileRead::kOk);
}
