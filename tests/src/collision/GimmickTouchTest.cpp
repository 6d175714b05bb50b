// Tile gimmick settings applied to an object of the sample that touches the tiles.
#include <string>

#include "../scene/SceneFixture.h"
#include "collision/GimmickTouch.h"
#include "data/object/PlayObjectData.h"
#include "object/Object.h"
#include "scene/Tile.h"

namespace {

class SettingsTile : public rimo::Tile {
public:
    static SettingsTile* make(const std::string& settings) {
        auto* tile = new SettingsTile();
        tile->autorelease();
        rimo::data::JsonDocument doc;
        EXPECT_TRUE(rimo::data::JsonReader::parse(settings, doc)) << settings;
        tile->_settings = rimo::data::TileData::create(doc);
        tile->_settings->retain();
        tile->setTileData(tile->_settings);
        return tile;
    }
    ~SettingsTile() override { _settings->release(); }

private:
    rimo::data::TileData* _settings = nullptr;
};

class GimmickTouch : public SceneFixture {};

} // namespace

TEST_F(GimmickTouch, AppliesEachRecordOnceAndADeathWaitsForTheLateUpdate) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    cocos2d::__Array* objects = scene->getObjectAll(rimo::SceneLayer::kTypeScene);
    ASSERT_GT(objects->count(), 0);
    auto* owner = static_cast<rimo::Object*>(objects->getObjectAtIndex(0));
    rimo::data::PlayObjectData* play = owner->getPlayObjectData();
    const double maxHp = owner->getObjectData()->getMaxHp();
    play->setHp(1);
    auto* hurt = SettingsTile::make(R"({"objectGroupBit": -1, "conditionType": 0, "hpChanged": true, "hpChange": 2})");
    auto* other = SettingsTile::make(R"({"objectGroupBit": -1, "conditionType": 1, "hpChanged": true, "hpChange": 50})");
    auto* tiles = cocos2d::__Array::create();
    tiles->addObject(hurt);
    tiles->addObject(hurt); // the same record a second time is not applied again
    tiles->addObject(other); // another condition type
    rimo::applyTileGimmicks(owner, tiles, 0, nullptr);
    EXPECT_DOUBLE_EQ(play->getHp(), std::min(3.0, maxHp));

    auto* deadly = SettingsTile::make(R"({"objectGroupBit": -1, "conditionType": 0, "getDead": true})");
    tiles = cocos2d::__Array::create();
    tiles->addObject(deadly);
    tiles->addObject(hurt);
    play->setHp(1);
    rimo::applyTileGimmicks(owner, tiles, 0, nullptr);
    // Still in its layer; the walk stopped at the deadly tile.
    EXPECT_TRUE(owner->getLateRemove());
    EXPECT_NE(owner->getParent(), nullptr);
    EXPECT_DOUBLE_EQ(play->getHp(), 1);
}
