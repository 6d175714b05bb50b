// What a triggered tile gimmick does on the sample's stage: plays its sound, makes an object in the tile's
// layer, and vanishes from its map or changes its picture.
#include <set>
#include <vector>
#include <string>

#include "SceneFixture.h"
#include "data/project/ProjectData.h"
#include "scene/SceneLayer.h"
#include "scene/Tile.h"
#include "scene/TileMap.h"
#include "sound/AudioManager.h"

namespace {

constexpr float kFrame = 1.0f / 60;

rimo::data::TileData* settingsFrom(const std::string& members) {
    rimo::data::JsonDocument doc;
    // The first of two equal keys counts: the change type's default goes last.
    const std::string text = R"({"playerMoveType": 0)" + members + R"(, "changeTileType": 1})";
    EXPECT_TRUE(rimo::data::JsonReader::parse(text, doc)) << text;
    return rimo::data::TileData::create(doc);
}

class TileGimmickActions : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startSample(), nullptr);
        layer = play->scene()->getSceneLayer(1);
        ASSERT_NE(layer, nullptr);
        map = static_cast<rimo::TileMap*>(layer->getTileMapList()->getObjectAtIndex(0));
    }
    // The stage's tile at a cell, given the settings.
    rimo::Tile* gimmickAt(int column, int row, const std::string& members) {
        rimo::Tile* tile = map->getTile(column, row);
        EXPECT_NE(tile, nullptr) << column << "," << row;
        if (tile) tile->setTileData(settingsFrom(members));
        return tile;
    }

    rimo::SceneLayer* layer = nullptr;
    rimo::TileMap* map = nullptr;
};

} // namespace

TEST_F(TileGimmickActions, PlaysItsSound) {
    rimo::Tile* tile = gimmickAt(3, 10, R"(, "playSe": true, "playSeId": 2)");
    ASSERT_NE(tile, nullptr);
    tile->update(kFrame);
    cocos2d::__Array* played = AudioManager::getInstance()->getSeIdList();
    bool found = false;
    for (ssize_t i = 0; i < played->count(); ++i)
        found = found || static_cast<cocos2d::__Integer*>(played->getObjectAtIndex(i))->getValue() == 2;
    EXPECT_TRUE(found);
}

// Each made object gets the layer's set-up: a new object id and a new instance id, never one an object of
// the layer already has, and the layer's id, in both object lists.
TEST_F(TileGimmickActions, AppearingObjectsGetTheLayersObjectSetUp) {
    rimo::Tile* tile = gimmickAt(3, 10, R"(, "appearObject": true, "appearObjectId": 2)");
    ASSERT_NE(tile, nullptr);
    const ssize_t before = layer->getObjectList()->count();
    const int counter = layer->getObjectId();
    tile->update(kFrame);
    tile->update(kFrame);
    // The ids come from the layer's counter, so objects made later by any path get new ones too.
    EXPECT_EQ(layer->getObjectId(), counter + 2);
    ASSERT_EQ(layer->getObjectList()->count(), before + 2);
    ASSERT_EQ(layer->getCreateObjectList()->count(), before + 2);

    std::set<unsigned int> ids;
    std::set<int> instances;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(layer->getObjectList(), item) {
        auto* object = static_cast<rimo::Object*>(item);
        EXPECT_TRUE(ids.insert(object->getId()).second) << "object id " << object->getId() << " twice";
        EXPECT_TRUE(instances.insert(object->getInstanceId()).second)
            << "instance id " << object->getInstanceId() << " twice";
    }
    for (ssize_t i = before; i < before + 2; ++i) {
        SCOPED_TRACE(i);
        auto* made = static_cast<rimo::Object*>(layer->getCreateObjectList()->getObjectAtIndex(i));
        EXPECT_EQ(made->getObjectData()->getId(), 2u);
        EXPECT_EQ(made->getLayerId(), 1);
        EXPECT_EQ(made->getParent(), layer);
        EXPECT_GT(made->getInstanceId(), 0);
        EXPECT_EQ(made->getScenePartsId(), rimo::Object::DEFAULT_SCENE_PARTS_ID);
        // The tile's centre: column 3, row 10 of 32-pixel tiles, in scene coordinates.
        EXPECT_EQ(play->position(made), cocos2d::Vec2(3 * 32 + 16, 10 * 32 + 16));
    }
}

TEST_F(TileGimmickActions, UnknownObjectTypeMakesNothing) {
    rimo::Tile* tile = gimmickAt(3, 10, R"(, "appearObject": true, "appearObjectId": 4242)");
    ASSERT_NE(tile, nullptr);
    const ssize_t before = layer->getObjectList()->count();
    tile->update(kFrame);
    EXPECT_EQ(layer->getObjectList()->count(), before);
}

TEST_F(TileGimmickActions, VanishingTileLeavesItsGridsAndItsMap) {
    rimo::Tile* tile = gimmickAt(3, 10, R"(, "changeTileType": 0)");
    ASSERT_NE(tile, nullptr);
    cocos2d::RefPtr<rimo::Tile> keep(tile);
    tile->update(kFrame);
    EXPECT_EQ(map->getTile(3, 10), nullptr);
    EXPECT_EQ(map->getTile2(3, 10), nullptr);
    EXPECT_EQ(tile->getParent(), nullptr);
    // Its neighbours stay.
    EXPECT_NE(map->getTile(4, 10), nullptr);
}

TEST_F(TileGimmickActions, ChangedPictureBringsItsSettingsAndWalls) {
    struct Case {
        int x;
        bool hasSettings;
        int walls;
    };
    // Picture 1 (earth, walled all round, no settings) and 2 (the twinkling star: settings, no walls).
    const Case cases[] = {{1, false, 15}, {2, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        rimo::Tile* tile = gimmickAt(3, 10,
                                     R"(, "changeTileType": 2, "changeTileX": )" + std::to_string(c.x) +
                                         R"(, "changeTileY": 0)");
        ASSERT_NE(tile, nullptr);
        tile->update(kFrame);
        EXPECT_EQ(tile->getX(), c.x);
        EXPECT_EQ(tile->getY(), 0);
        EXPECT_EQ(tile->getTileData() != nullptr, c.hasSettings);
        EXPECT_EQ(tile->getWallBit(), c.walls);
        EXPECT_FLOAT_EQ(tile->getDelta(), 0.0f);
        EXPECT_EQ(tile->getTextureRect(), cocos2d::Rect(c.x * 32.0f, 0, 32, 32));
        EXPECT_EQ(tile->getParent(), map);
        EXPECT_EQ(map->getTile(3, 10), tile);
        if (c.hasSettings) {
            EXPECT_EQ(map->getTile2(3, 10), tile);
        }
    }
}

TEST_F(TileGimmickActions, TileWithoutSettingsAfterItsChangeDoesNothing) {
    rimo::Tile* tile = gimmickAt(3, 10, R"(, "changeTileType": 2, "changeTileX": 1, "changeTileY": 0,
        "appearObject": true, "appearObjectId": 2)");
    ASSERT_NE(tile, nullptr);
    const ssize_t before = layer->getObjectList()->count();
    tile->update(kFrame);
    EXPECT_EQ(layer->getObjectList()->count(), before + 1);
    EXPECT_FALSE(tile->isNoUpdate());
    tile->update(kFrame);
    EXPECT_EQ(layer->getObjectList()->count(), before + 1);
}

TEST_F(TileGimmickActions, AQuarterBuiltTileKeepsItsQuarterPictures) {
    rimo::SceneLayer* back = play->scene()->getSceneLayer(2);
    ASSERT_NE(back, nullptr);
    auto* backMap = static_cast<rimo::TileMap*>(back->getTileMapList()->getObjectAtIndex(0));
    rimo::Tile* tile = backMap->getTile2(36, 8) ? backMap->getTile2(36, 8) : backMap->getTile(36, 8);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->isQuarterBuilt());
    std::vector<cocos2d::Rect> before;
    for (cocos2d::Node* child : tile->getChildren())
        if (auto* quarter = dynamic_cast<rimo::Subtile*>(child)) before.push_back(quarter->getTextureRect());
    ASSERT_EQ(before.size(), 4u);
    tile->setTileData(settingsFrom(R"(, "changeTileType": 2, "changeTileX": 1, "changeTileY": 0)"));
    tile->update(kFrame);
    EXPECT_EQ(tile->getX(), 1);
    size_t i = 0;
    for (cocos2d::Node* child : tile->getChildren()) {
        if (auto* quarter = dynamic_cast<rimo::Subtile*>(child)) {
            EXPECT_EQ(quarter->getTextureRect(), before[i++]);
        }
    }
}

TEST_F(TileGimmickActions, ATileThatGainsSettingsIsUpdatedByItsMapFromThenOn) {
    // The earth tile has no settings, so its map doesn't update it; given some, it is entered again.
    rimo::Tile* tile = gimmickAt(3, 10, R"(, "appearObject": true, "appearObjectId": 2)");
    ASSERT_NE(tile, nullptr);
    const ssize_t before = layer->getObjectList()->count();
    play->step(1);
    EXPECT_EQ(layer->getObjectList()->count(), before);
    map->addTileReference(tile);
    EXPECT_EQ(map->getTile2(3, 10), tile);
    play->step(1);
    EXPECT_EQ(layer->getObjectList()->count(), before + 1);
    // Entered twice, it is still updated once a frame.
    map->addTileReference(tile);
    play->step(1);
    EXPECT_EQ(layer->getObjectList()->count(), before + 2);
}
