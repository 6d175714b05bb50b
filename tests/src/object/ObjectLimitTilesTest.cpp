// An object type with move restrictions: each instance gets one limit-tile set per restriction, fencing a
// part of the screen, enabled by its switch.
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "data/object/PlayObjectData.h"
#include "data/object/PlaySwitchData.h"
#include "object/Object.h"
#include "scene/LimitTile.h"
#include "src/app/TempFolder.h"
#include "src/data/project/ProjectTestSupport.h"
#include "support/PlayHarness.h"

using cocos2d::Rect;

TEST(ObjectLimitTiles, EachRestrictionFencesItsPartOfTheScreen) {
    // The two-layers scene with the hero's type given two restrictions: the screen less margins of 10, 20,
    // 30 and 40 (left, right, top, bottom) enabled by a common switch that does not exist, and the whole
    // screen enabled by the hero's own switch 1.
    TempFolder folder("limit-tiles");
    std::filesystem::copy(std::string(RIMO_TEST_FIXTURES) + "/scenes/two-layers", folder.path(),
                          std::filesystem::copy_options::recursive);
    const std::string file = folder / "data/project.json";
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(TempFolder::read(file), doc));
    rimo::data::JsonDocument restrictions;
    ASSERT_TRUE(rimo::data::JsonReader::parse(R"([
        {"id": 1, "name": "Margins", "left": 10, "right": 20, "top": 30, "bottom": 40, "objectSwitch": false,
         "objectSwitchId": -1, "systemSwitchId": 99},
        {"id": 2, "name": "Screen", "left": 0, "right": 0, "top": 0, "bottom": 0, "objectSwitch": true,
         "objectSwitchId": 1, "systemSwitchId": -1}])", restrictions));
    for (auto& type : doc["objectList"].GetArray()) {
        if (std::string(type["name"].GetString()) != "Hero") continue;
        auto& allocator = doc.GetAllocator();
        type.RemoveMember("moveRestrictionSettingFlag");
        type.RemoveMember("moveRestrictionSettingList");
        type.AddMember("moveRestrictionSettingFlag", true, allocator);
        type.AddMember("moveRestrictionSettingList", rimo::data::JsonValue(restrictions, allocator), allocator);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    TempFolder::write(file, std::string(buffer.GetString()));

    auto play = std::make_unique<rimo::test::PlayHarness>();
    ASSERT_TRUE(play->load(folder.path())) << play->error();
    ASSERT_TRUE(play->start()) << play->error();
    rimo::Object* heroObject = play->findObject("Hero");
    ASSERT_NE(heroObject, nullptr);
    rimo::LimitTileSetList* sets = heroObject->getLimitTileSetList();
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->getSets().size(), 2u);
    EXPECT_EQ(play->findObject("Crate A")->getLimitTileSetList(), nullptr);

    // The margins' fence: the area (10, 30, 610, 290) in scene coordinates of a scene 360 high.
    cocos2d::__Array* margins = sets->getSets()[0]->getLimitTileList();
    ASSERT_EQ(margins->count(), 4);
    const Rect expected[] = {Rect(-22, 40, 32, 290), Rect(620, 40, 32, 290), Rect(10, 330, 610, 32),
                             Rect(10, 8, 610, 32)};
    for (int i = 0; i < 4; ++i) {
        auto* tile = static_cast<rimo::LimitTile*>(margins->getObjectAtIndex(i));
        EXPECT_EQ(tile->convertToLayerSpaceRect(), expected[i]) << tile->getName();
        EXPECT_EQ(tile->getObject(), heroObject);
        EXPECT_EQ(tile->getLayerId(), heroObject->getLayerId());
        EXPECT_TRUE(tile->isNeedCheck(heroObject, 3));
        EXPECT_FALSE(tile->isNeedCheck(play->findObject("Crate B"), 0));
    }

    // The missing switch enables the first set while the hero's own switch is off; once it is on, the set
    // with an existing switch wins.
    EXPECT_EQ(sets->getEnableLimitTileSet(), sets->getSets()[0].get());
    heroObject->getPlayObjectData()->getSwitchData(1)->setValue(true);
    EXPECT_EQ(sets->getEnableLimitTileSet(), sets->getSets()[1].get());
}
