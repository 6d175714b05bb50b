#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "src/scene/TileTestProject.h"

#include "src/animation/AnimationTestSupport.h"

#include "base/Director.h"
#include "data/object/ObjectMoveRestrictionSettingData.h"
#include "data/object/PlaySwitchData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"
#include "renderer/Texture2D.h"
#include "scene/Tileset.h"

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;
using rimo::Tile;
using rimo::TileMap;
using rimo_test::TileProjectSettings;
using rimo_test::TileTestProject;
using rimo_test::tilesFromAscii;

namespace tile_map_test {

class TileMapTest : public ::testing::Test {
protected:
    cocos2d::AutoreleasePool pool;
};

std::vector<Tile*> placedTiles(TileMap* map) {
    std::vector<Tile*> tiles;
    for (cocos2d::Node* child : map->getChildren()) {
        auto* tile = dynamic_cast<Tile*>(child);
        if (tile && tile->getType() == Tile::EnumType::Placed) tiles.push_back(tile);
    }
    return tiles;
}

Tile* tileAt(TileMap* map, int column, int row) {
    for (Tile* tile : placedTiles(map))
        if (tile->getTileX() == column && tile->getTileY() == row) return tile;
    return nullptr;
}

// The static bodies of a map: "column,row WxH" for a merged box of W by H tiles, "column,row edges:N" for a
// single tile's body with N edge segments (and its box when all four walls are set).
std::set<std::string> bodies(TileMap* map, float tw, float th) {
    std::set<std::string> out;
    for (Tile* tile : placedTiles(map)) {
        cocos2d::PhysicsBody* body = tile->getPhysicsBody();
        if (!body) continue;
        const std::string at = std::to_string(tile->getTileX()) + "," + std::to_string(tile->getTileY());
        int edges = 0;
        Size box;
        for (cocos2d::PhysicsShape* shape : body->getShapes()) {
            if (dynamic_cast<cocos2d::PhysicsShapeEdgeSegment*>(shape)) ++edges;
            if (auto* b = dynamic_cast<cocos2d::PhysicsShapeBox*>(shape)) box = b->getSize();
        }
        if (edges == 0) {
            out.insert(at + " " + std::to_string(static_cast<int>(box.width / tw + 0.5f)) + "x" +
                       std::to_string(static_cast<int>(box.height / th + 0.5f)));
        } else {
            out.insert(at + " edges:" + std::to_string(edges));
        }
    }
    return out;
}

} // namespace tile_map_test
using namespace tile_map_test;

TEST_F(TileMapTest, PlacesTilesAndCutsThemAtTheSceneEdges) {
    // A scene of 100 x 100 pixels with 32-pixel tiles: the last column and row stick out.
    TileProjectSettings s;
    s.screenWidth = 100;
    s.screenHeight = 100;
    s.tiles = tilesFromAscii({"o", "", "", "o  o", "o"});
    TileTestProject p("place", s);
    TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getTileCount(), 4);
    struct Case {
        int column, row;
        Vec2 position;
        Size size;
    };
    const Case cases[] = {
        {0, 0, Vec2(0, 68), Size(32, 32)},
        {0, 3, Vec2(0, 0), Size(32, 4)},  // partly below the scene: its upper part
        {3, 3, Vec2(96, 0), Size(4, 4)},  // also cut by the right edge
        {0, 4, Vec2(0, 0), Size(32, 0)},  // wholly below the scene
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        Tile* tile = tileAt(map, c.column, c.row);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getPosition(), c.position);
        EXPECT_EQ(tile->getContentSize(), c.size);
        // The picture (2, 0) starts at x = 64 in the tileset image.
        EXPECT_EQ(tile->getTextureRect().origin, Vec2(64, 0));
    }
    // Grids: 4 by 4 cells; the tile below the scene is in neither.
    EXPECT_EQ(map->getTileMapWidth(), 4);
    EXPECT_EQ(map->getTileMapHeiht(), 4);
    EXPECT_EQ(map->getTile2(3, 3), tileAt(map, 3, 3));
    EXPECT_EQ(map->getTile2(0, 4), nullptr);
    EXPECT_EQ(map->getTile2(-1, 0), nullptr);
    EXPECT_EQ(map->getTile(0, -1), nullptr);
}

TEST_F(TileMapTest, GridRowsCountByTileHeight) {
    // Tiles 32 wide and 16 high in a 320 x 320 scene: 10 columns and 20 rows.
    TileProjectSettings s;
    s.tileHeight = 16;
    s.tiles = tilesFromAscii({"#", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "##"});
    TileTestProject p("rows", s);
    TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getTileMapWidth(), 10);
    EXPECT_EQ(map->getTileMapHeiht(), 20);
    Tile* bottom = tileAt(map, 1, 19);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->getPosition(), Vec2(32, 0));
    EXPECT_EQ(map->getTile(1, 19), bottom);
    EXPECT_EQ(map->getTile(0, 0), tileAt(map, 0, 0));
}

TEST_F(TileMapTest, GridSizesOfScenes) {
    struct Case {
        Size scene, tile;
        int columns, rows;
    };
    const Case cases[] = {
        {Size(320, 320), Size(32, 32), 10, 10},
        {Size(100, 100), Size(32, 32), 4, 4},        // rounded up
        {Size(320, 320), Size(32, 16), 10, 20},      // rows by the tile height
        {Size(320, 320), Size(0, 32), 0, 0},         // a tile size that is not positive: no grid
        {Size(1e7f, 1e7f), Size(1, 1), 0, 0},        // more cells than a grid is allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene.width << " by " << c.tile.width << "x" << c.tile.height);
        int columns = -1, rows = -1;
        TileMap::gridSize(c.scene, c.tile, columns, rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(TileMapTest, WallGridAndLimitTiles) {
    TileProjectSettings s;
    s.tiles = tilesFromAscii({"#o-", "", "", "", "", "", "", "", "", "        ##"});
    TileTestProject p("walls", s);
    TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getTile(0, 0), tileAt(map, 0, 0));
    EXPECT_EQ(map->getTile(1, 0), nullptr); // no walls
    EXPECT_EQ(map->getTile(2, 0), tileAt(map, 2, 0));
    EXPECT_EQ(tileAt(map, 2, 0)->getWallBit(), 1);
    // Limit tiles keep column and row 0: the tile grid's cell (0, 0) ends with the last of them.
    auto* limits = map->getLimitTileList();
    ASSERT_NE(limits, nullptr);
    ASSERT_EQ(limits->count(), 4);
    EXPECT_EQ(map->getTile2(0, 0), limits->getObjectAtIndex(3));
    EXPECT_EQ(static_cast<Tile*>(limits->getObjectAtIndex(3))->getName(), "limitTileDown");
    EXPECT_EQ(static_cast<Tile*>(limits->getObjectAtIndex(0))->getWallBit(), Tile::kAllWalls);

    // A tile that changes picture is entered again; a vanished one is cleared.
    map->removeTileReference(0, 0);
    EXPECT_EQ(map->getTile(0, 0), nullptr);
    map->addTileReference(tileAt(map, 0, 0));
    EXPECT_EQ(map->getTile(0, 0), tileAt(map, 0, 0));
    map->removeTile2Reference(9, 9);
    EXPECT_EQ(map->getTile2(9, 9), nullptr);
}

TEST_F(TileMapTest, MergesBlocksOfFullyWalledTilesIntoBoxes) {
    struct Case {
        const char* what;
        std::vector<std::string> map;
        std::set<std::string> bodies;
    };
    const Case cases[] = {
        {"a column of two", {"#", "#"}, {"0,0 1x2"}},
        {"a 3 x 2 block", {"###", "###"}, {"0,0 3x2"}},
        {"a block with a short last column", {"###", "##"}, {"0,0 2x2", "2,0 edges:4"}},
        {"a row with a gap", {"##.##"}, {"0,0 2x1", "3,0 2x1"}},
        {"a step", {"#.", "##"}, {"0,0 1x2", "1,1 edges:4"}},
        {"a long column next to a short one", {"##", "#", "#"}, {"0,0 1x3", "1,0 edges:4"}},
        {"two materials", {"#a", "#a"}, {"0,0 1x2", "1,0 1x2"}},
        {"walls on some sides only", {"-", "#"}, {"0,0 edges:1", "0,1 edges:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileProjectSettings s;
        s.tiles = tilesFromAscii(c.map);
        // Picture (1, 0) bounces: another material than picture (0, 0).
        s.tileData = R"({"1": {"physicsRepulsion": 0.3, "physicsFriction": 0.1, "changeTileType": 1}})";
        TileTestProject p("merge", s);
        TileMap* map = p.makeMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(bodies(map, 32, 32), c.bodies);
    }
    // The lower tile of a merged column names the upper one.
    TileProjectSettings s;
    s.tiles = tilesFromAscii({"#", "#"});
    TileTestProject p("merge-mark", s);
    TileMap* map = p.makeMap();
    Tile* lower = tileAt(map, 0, 1);
    EXPECT_EQ(lower->getPhysicsMargedTileX(), 0);
    EXPECT_EQ(lower->getPhysicsMargedTileY(), 0);
    EXPECT_EQ(lower->getPhysicsBody(), nullptr);
}

TEST_F(TileMapTest, ATileThatChangesItsPictureKeepsABodyOfItsOwn) {
    TileProjectSettings s;
    s.tiles = tilesFromAscii({"#", "#"});
    s.tileData = R"({"0": {"changeTileType": 0}})";
    TileTestProject p("change", s);
    TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(bodies(map, 32, 32), (std::set<std::string>{"0,0 edges:4", "0,1 edges:4"}));
    // Walls 5: the upper and the right edge only, inset by a pixel.
    Tile* tile = tileAt(map, 0, 0);
    tile->setPhysicsBody(nullptr);
    tile->setupPhysicsBody(5);
    std::vector<std::pair<Vec2, Vec2>> edges;
    for (cocos2d::PhysicsShape* shape : tile->getPhysicsBody()->getShapes()) {
        auto* edge = dynamic_cast<cocos2d::PhysicsShapeEdgeSegment*>(shape);
        ASSERT_NE(edge, nullptr);
        edges.emplace_back(edge->getPointA(), edge->getPointB());
    }
    const std::vector<std::pair<Vec2, Vec2>> expected = {{Vec2(-15, 15), Vec2(15, 15)}, {Vec2(15, 15), Vec2(15, -15)}};
    EXPECT_EQ(edges, expected);
}

// A picture past the end of its tileset's wall setting has no walls: no body and no place in the wall grid
// (a wall setting shorter than the tileset, or none at all), though the tile is placed and in the tile grid.
TEST_F(TileMapTest, APicturePastTheWallSettingHasNoWalls) {
    TileProjectSettings s;
    s.wallSetting = "[15]";
    s.tiles = tilesFromAscii({"#aB"});
    TileTestProject p("past-wall-setting", s);
    TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(bodies(map, 32, 32), (std::set<std::string>{"0,0 edges:4"}));
    EXPECT_EQ(map->getTile(0, 0), tileAt(map, 0, 0));
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        ASSERT_NE(tileAt(map, column, 0), nullptr);
        EXPECT_EQ(map->getTile(column, 0), nullptr);
        EXPECT_EQ(map->getTile2(column, 0), tileAt(map, column, 0));
        EXPECT_EQ(tileAt(map, column, 0)->getWallBit(), 0);
    }
}

// Whether the tile grid holds a tile with settings follows the grid as tiles leave and enter it.
TEST_F(TileMapTest, KnowsWhetherItsTileGridHoldsATileWithSettings) {
    TileProjectSettings s;
    s.tiles = tilesFromAscii({"#o#", "###"});
    TileTestProject plain("settings-none", s);
    TileMap* without = plain.makeMap();
    ASSERT_NE(without, nullptr);
    EXPECT_FALSE(without->hasTileWithSettings());

    s.tileData = R"({"2": {"changeTileType": 1}})";
    TileTestProject p("settings", s);
    TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->hasTileWithSettings());
    Tile* withSettings = map->getTile2(1, 0);
    ASSERT_NE(withSettings, nullptr);
    ASSERT_NE(withSettings->getTileData(), nullptr);
    map->removeTile2Reference(1, 0);
    EXPECT_FALSE(map->hasTileWithSettings());
    map->addTileReference(withSettings);
    EXPECT_TRUE(map->hasTileWithSettings());
    // A tile without settings entering the grid changes nothing.
    map->addTileReference(map->getTile2(0, 0));
    EXPECT_TRUE(map->hasTileWithSettings());
}

TEST_F(TileMapTest, LimitTilesFenceTheLimitArea) {
    struct Case {
        const char* what;
        int sceneId;
        std::string limitArea;
        Rect left, right, up, down;
    };
    const Case cases[] = {
        {"the whole scene", 1, R"("limitAreaX": 0, "limitAreaY": 0, "limitAreaWidth": 320, "limitAreaHeight": 320)",
         Rect(-32, 0, 32, 320), Rect(320, 0, 32, 320), Rect(0, 320, 320, 32), Rect(0, -32, 320, 32)},
        {"an inner area", 1, R"("limitAreaX": 64, "limitAreaY": 32, "limitAreaWidth": 128, "limitAreaHeight": 96)",
         Rect(32, 192, 32, 96), Rect(192, 192, 32, 96), Rect(64, 288, 128, 32), Rect(64, 160, 128, 32)},
        {"the menu scene: one screen wide, as high as the scene", rimo::TileMap::kMenuSceneId,
         R"("limitAreaX": 64, "limitAreaY": 32, "limitAreaWidth": 128, "limitAreaHeight": 96)",
         Rect(-32, 0, 32, 320), Rect(320, 0, 32, 320), Rect(0, 320, 320, 32), Rect(0, -32, 320, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileProjectSettings s;
        s.limitArea = c.limitArea;
        TileTestProject p("limits", s);
        rimo::TileLayerInfo info = p.layer();
        info.sceneId = c.sceneId;
        TileMap* map = TileMap::create(p.scene()->getLayer(1)->getTileList(), info);
        ASSERT_NE(map, nullptr);
        auto* list = map->getLimitTileList();
        ASSERT_EQ(list->count(), 4);
        const Rect expected[] = {c.left, c.right, c.up, c.down};
        const char* names[] = {"limitTileLeft", "limitTileRight", "limitTileUp", "limitTileDown"};
        for (int i = 0; i < 4; ++i) {
            auto* tile = static_cast<rimo::LimitTile*>(list->getObjectAtIndex(i));
            EXPECT_EQ(tile->getName(), names[i]);
            EXPECT_EQ(tile->convertToLayerSpaceRect(), expected[i]) << names[i];
        }
    }
}

TEST_F(TileMapTest, LimitTileSetsFollowTheCameraAndTheirSwitches) {
    std::unique_ptr<rimo::LimitTileSet> set =
        rimo::LimitTileSet::create(1, Rect(0, 0, 640, 360), Size(32, 32), nullptr, 360);
    auto* left = static_cast<rimo::LimitTile*>(set->getLimitTileList()->getObjectAtIndex(0));
    // At the scene's top-left screen the tiles stand where they were made.
    set->UpdatePosByCamera(Vec2(320, 180), Size(320, 180));
    EXPECT_EQ(left->getPosition(), Vec2(-32, 0));
    set->UpdatePosByCamera(Vec2(420, 150), Size(320, 180));
    EXPECT_EQ(left->getPosition(), Vec2(68, -30));

    // Whose wall a limit tile is.
    const auto* someObject = reinterpret_cast<const rimo::Object*>(0x1000);
    const auto* otherObject = reinterpret_cast<const rimo::Object*>(0x2000);
    EXPECT_TRUE(left->isNeedCheck(someObject, 0));
    EXPECT_FALSE(left->isNeedCheck(someObject, 1));
    EXPECT_FALSE(left->isNeedCheck(nullptr, 0));
    left->setObject(someObject);
    EXPECT_TRUE(left->isNeedCheck(someObject, 3));
    EXPECT_FALSE(left->isNeedCheck(otherObject, 0));
}

TEST_F(TileMapTest, TheEnabledSetIsTheFirstWithAnExistingSwitchOn) {
    // Switch ids of the restriction settings: 1 and 2 exist (2 is on, 1 off), 9 does not.
    auto makeSetting = [](int id) {
        rimo::data::JsonDocument doc;
        const std::string text = R"({"id": 1, "objectSwitch": false, "objectSwitchId": -1, "systemSwitchId": )" +
                                 std::to_string(id) + "}";
        rimo::data::JsonReader::parse(text, doc);
        return rimo::data::ObjectMoveRestrictionSettingData::create(doc);
    };
    auto makeSwitch = [](bool value) {
        rimo::data::JsonDocument doc;
        rimo::data::JsonReader::parse(value ? R"({"id": 1, "value": true})" : R"({"id": 1, "value": false})", doc);
        return rimo::data::PlaySwitchData::create(doc);
    };
    rimo::data::PlaySwitchData* on = makeSwitch(true);
    rimo::data::PlaySwitchData* off = makeSwitch(false);
    ASSERT_TRUE(on && off && on->getValue());
    auto lookup = [&](const rimo::Object*, bool, int id) -> const rimo::data::PlaySwitchData* {
        return id == 1 ? off : id == 2 ? on : nullptr;
    };
    struct Case {
        const char* what;
        std::vector<int> switches;
        int chosen; // index into the list, -1 for none
    };
    const Case cases[] = {
        {"a missing switch enables, an existing one that is on wins", {9, 2}, 1},
        {"a missing switch when nothing else is on", {1, 9}, 1},
        {"two that are on: the first", {2, 2}, 0},
        {"all off", {1, 1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = rimo::LimitTileSetList::create();
        std::vector<rimo::LimitTileSet*> sets;
        for (int id : c.switches) {
            auto set = rimo::LimitTileSet::create(1, Rect(0, 0, 10, 10), Size(4, 4), nullptr, 10);
            set->setSettingData(makeSetting(id));
            set->setSwitchLookup(lookup);
            sets.push_back(set.get());
            list->add(std::move(set));
        }
        EXPECT_EQ(list->getEnableLimitTileSet(), c.chosen < 0 ? nullptr : sets[static_cast<size_t>(c.chosen)]);
    }
}

TEST_F(TileMapTest, AnimatesTilesInStepWithTheContentScale) {
    // Picture (2, 0) cycles through pictures 1, 2 and 3 of row 1 for 30, 60 and 30 (1/300 s).
    TileProjectSettings s;
    s.tiles = tilesFromAscii({"o"});
    s.tileData = R"({"2": {"a": 255, "r": 255, "g": 255, "b": 255,
                           "tileAnimation": [[1, 1, 30], [2, 1, 60], [3, 1, 30]], "changeTileType": 1}})";
    TileTestProject p("animate", s);
    TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);
    Tile* tile = tileAt(map, 0, 0);
    ASSERT_NE(tile, nullptr);
    struct Case {
        float seconds;
        float pictureX;
    };
    // Seconds since the previous step; the picture shown after it.
    const Case cases[] = {{0.05f, 32}, {0.07f, 64}, {0.15f, 64}, {0.05f, 96}, {0.1f, 32}};
    float total = 0;
    for (const Case& c : cases) {
        total += c.seconds;
        SCOPED_TRACE(total);
        map->update(c.seconds);
        EXPECT_EQ(tile->getTextureRect(), Rect(c.pictureX, 32, 32, 32));
    }
    // The game speed scales the tiles' time.
    rimo::TileLayerInfo info = p.layer();
    info.timeScale = [] { return 0.5f; };
    TileMap* slow = TileMap::create(p.scene()->getLayer(1)->getTileList(), info);
    slow->update(0.2f);
    EXPECT_FLOAT_EQ(tileAt(slow, 0, 0)->getDelta(), 0.1f);

    // With a content scale of 2 the texture holds twice the pixels: frame rectangles double like the
    // tile's own.
    cocos2d::Director::getInstance()->setContentScaleFactor(2.0f);
    Tile* scaled = Tile::create(static_cast<rimo::data::Tile*>(p.scene()->getLayer(1)->getTileList()->getObjectAtIndex(0)),
                                tile->getTexture(), p.layer(), Size(1, 1));
    cocos2d::Director::getInstance()->setContentScaleFactor(1.0f);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->getTextureRect(), Rect(128, 0, 64, 64));
    cocos2d::Director::getInstance()->setContentScaleFactor(2.0f);
    scaled->update(0.15f);
    cocos2d::Director::getInstance()->setContentScaleFactor(1.0f);
    EXPECT_EQ(scaled->getTextureRect(), Rect(128, 64, 64, 64));
}

TEST_F(TileMapTest, QuarterTilesDrawOnlyTheirQuarters) {
    TileProjectSettings s;
    s.tiles = R"("1,1": {"tilesetId": 1, "x": 0, "y": 0, "subtileInfo": [[0, 0], [3, 0], [0, 3], [7, 3]]})";
    s.tileData = R"({"0": {"a": 255, "r": 255, "g": 255, "b": 255, "tileAnimation": [[0, 0, 30], [1, 1, 30]],
                           "changeTileType": 1}})";
    TileTestProject p("quarters", s);
    TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);
    Tile* tile = tileAt(map, 1, 1);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isQuarterBuilt());
    EXPECT_EQ(tile->getOpacity(), 0);
    ASSERT_EQ(tile->getChildrenCount(), 4);
    auto* upperRight = static_cast<rimo::Subtile*>(tile->getChildren().at(1));
    EXPECT_EQ(upperRight->getPosition(), Vec2(16, 16));
    EXPECT_EQ(upperRight->getTextureRect(), Rect(48, 0, 16, 16));
    auto* lowerRight = static_cast<rimo::Subtile*>(tile->getChildren().at(3));
    EXPECT_EQ(lowerRight->getPosition(), Vec2(16, 0));
    EXPECT_EQ(lowerRight->getTextureRect(), Rect(112, 48, 16, 16));
    EXPECT_EQ(map->collectQuads(Rect(0, 0, 320, 320)), 4);
    // In the animation's second frame every quarter moves by that frame's offset from the first, one
    // tile right and one down: two half tiles each way.
    map->update(0.15f);
    EXPECT_EQ(upperRight->getTextureRect(), Rect(80, 32, 16, 16));
    EXPECT_EQ(lowerRight->getTextureRect(), Rect(144, 80, 16, 16));
}

TEST_F(TileMapTest, DrawsOnlyTheCellsInViewInOneBatchPerTileset) {
    // A full 10 x 10 layer: the left half of tileset 1, the right half of tileset 2.
    std::vector<std::string> rows(10, "#####BBBBB");
    TileProjectSettings s;
    s.tiles = tilesFromAscii(rows);
    TileTestProject p("draw", s);
    TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);
    struct Case {
        const char* what;
        Rect view;
        int quads;
        int batches;
    };
    const Case cases[] = {
        {"everything", Rect(0, 0, 320, 320), 100, 2},
        {"inside one cell", Rect(40, 40, 10, 10), 1, 1},
        {"across a cell border", Rect(60, 60, 10, 10), 4, 1},
        {"the left half's upper rows", Rect(0, 260, 100, 50), 8, 1},
        {"both tilesets", Rect(150, 0, 20, 20), 2, 2},
        {"left of the scene", Rect(-200, 0, 100, 320), 0, 0},
        {"above the scene", Rect(0, 400, 320, 20), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(map->collectQuads(c.view), c.quads);
        EXPECT_EQ(map->getBatchCount(), c.batches);
    }
    // Hidden tiles are not drawn.
    tileAt(map, 1, 1)->setVisible(false);
    EXPECT_EQ(map->collectQuads(Rect(40, 265, 10, 10)), 0);
}

TEST_F(TileMapTest, AGifTilesetAnimatesTheTilesCutFromIt) {
    TileProjectSettings s;
    s.tileset1File = "img/tiles1.gif";
    s.tiles = tilesFromAscii({"o#"});
    TileTestProject p("gif", s);
    // Two pictures of 4 x 2 tiles: all red for 0.1 s, then all green.
    ASSERT_TRUE(rimo::test::writeGif(p.folder() + "img/tiles1.gif", 128, 64, {{255, 0, 0}, {0, 255, 0}}, 0,
                                     {rimo::test::solidImage(0, 0, 128, 64, 0, 10),
                                      rimo::test::solidImage(0, 0, 128, 64, 1, 10)}));
    TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);
    auto* tileset = dynamic_cast<rimo::Tileset*>(map->getChildByName("tileset1"));
    ASSERT_NE(tileset, nullptr);
    ASSERT_NE(tileset->getGifAnimation(), nullptr);
    cocos2d::Texture2D* texture = tileAt(map, 0, 0)->getTexture();
    ASSERT_EQ(texture, tileset->getTexture());
    auto pixel = [&](int x, int y) {
        const unsigned char* p = &texture->getPendingData()[(static_cast<size_t>(y) * 128 + x) * 4];
        return cocos2d::Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(pixel(70, 5), cocos2d::Color4B(255, 0, 0, 255));
    map->update(0.05f);
    EXPECT_EQ(pixel(70, 5), cocos2d::Color4B(255, 0, 0, 255));
    // The tiles keep their texture, and it shows the GIF's next picture.
    map->update(0.1f);
    EXPECT_EQ(tileAt(map, 0, 0)->getTexture(), texture);
    EXPECT_EQ(pixel(70, 5), cocos2d::Color4B(0, 255, 0, 255));

    // A GIF that can't be decoded leaves its tiles out, with a line in the log.
    rimo::data::test::LogCapture log;
    TileTestProject broken("gif-broken", s);
    rimo::TileMap* empty = broken.makeMap();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTileCount(), 0);
    EXPECT_TRUE(log.contains("cannot be decoded"));
}

// A tileset whose picture can't be had is tried once and named in one line, however many of its tiles are
// placed and however many maps of the scene share the build (a looping scene's copies, the other layers);
// the other tileset's tiles are placed.
TEST_F(TileMapTest, AnUnusableTilesetIsTriedOnceWithOneLine) {
    const struct {
        const char* name;
        const char* file;
        const char* bytes; // null: no such file
        const char* reason;
        size_t lines; // a GIF's decoder says why in a line of its own
    } cases[] = {
        {"missing", "img/missing.png", nullptr, "img/missing.png\" cannot be loaded", 1},
        {"damaged", "img/damaged.png", "\x89PNG\r\n\x1a\n not a picture", "img/damaged.png\" cannot be loaded", 1},
        {"damaged-gif", "img/damaged.gif", "GIF89a not a picture", "img/damaged.gif\" cannot be decoded", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileProjectSettings s;
        s.tileset1File = c.file;
        s.tiles = tilesFromAscii({"##########", "#a#a#a#a#a", "B########B"});
        TileTestProject p(std::string("unusable-") + c.name, s);
        ASSERT_NE(p.scene(), nullptr);
        if (c.bytes) TempFolder::write(p.folder() + c.file, c.bytes);
        rimo::data::test::LogCapture log;
        rimo::TileLayerInfo info = p.layer();
        info.unusableTilesets = std::make_shared<std::set<int>>();
        // Each try at the picture says so on stderr (the reader, the first time the texture cache).
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) {
            TileMap* map = TileMap::create(p.scene()->getLayer(1)->getTileList(), info);
            ASSERT_NE(map, nullptr);
            EXPECT_EQ(map->getTileCount(), 2);
            EXPECT_EQ(map->getChildByName("tileset1"), nullptr);
            EXPECT_NE(map->getChildByName("tileset2"), nullptr);
        }
        const std::string stderrText = ::testing::internal::GetCapturedStderr();
        size_t tries = 0;
        for (size_t at = stderrText.find(c.file); at != std::string::npos; at = stderrText.find(c.file, at + 1))
            ++tries;
        EXPECT_LE(tries, 2u) << stderrText.substr(0, 600);
        std::string lines;
        for (const std::string& line : log.lines) lines += line + "\n";
        ASSERT_EQ(log.lines.size(), c.lines) << lines.substr(0, 600);
        EXPECT_NE(lines.find("tileset 1 can't be used"), std::string::npos) << lines;
        EXPECT_NE(lines.find(c.reason), std::string::npos) << lines;
    }
}
