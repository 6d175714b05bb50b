#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/scene/TileTestProject.h"

#include "scene/LayerCollisionQueries.h"

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;
using rimo::LayerCollisionQueries;
using rimo::Tile;
using rimo::TileMap;
using rimo_test::TileProjectSettings;
using rimo_test::TileTestProject;
using rimo_test::tilesFromAscii;

namespace layer_collision_queries_test {

// "column,row" of each placed tile in the result, or the limit tile's name.
std::vector<std::string> names(cocos2d::__Array* found) {
    std::vector<std::string> out;
    for (ssize_t i = 0; i < found->count(); ++i) {
        auto* tile = static_cast<Tile*>(found->getObjectAtIndex(i));
        if (tile->getType() == Tile::EnumType::Limit) {
            out.push_back(tile->getName());
        } else {
            out.push_back(std::to_string(tile->getTileX()) + "," + std::to_string(tile->getTileY()));
        }
    }
    return out;
}

class LayerCollisionQueriesTest : public ::testing::Test {
protected:
    // A layer of 320 x 320 pixels with tiles 32 wide and 16 high (10 columns, 20 rows), walls along its
    // top row, in its lowest row and in the middle.
    void build(TileProjectSettings s = TileProjectSettings()) {
        s.tileHeight = 16;
        std::vector<std::string> rows(20, "");
        rows[0] = "##########";
        rows[10] = "    #o    ";
        rows[19] = "##########";
        s.tiles = tilesFromAscii(rows);
        project = std::make_unique<TileTestProject>("queries", s);
        map = project->makeMap();
        ASSERT_NE(map, nullptr);
        layer = cocos2d::Node::create();
        layer->addChild(map);
        maps = cocos2d::__Array::create();
        maps->addObject(map);
        queries.setTileMaps(maps);
        queries.setSceneSize(Size(320, 320));
        queries.setTileSize(Size(32, 16));
        queries.setLimitAreaDisabled(s.disableLimitArea);
    }

    cocos2d::AutoreleasePool pool;
    std::unique_ptr<TileTestProject> project;
    TileMap* map = nullptr;
    cocos2d::Node* layer = nullptr;
    cocos2d::__Array* maps = nullptr;
    LayerCollisionQueries queries;
};

} // namespace layer_collision_queries_test
using namespace layer_collision_queries_test;

TEST_F(LayerCollisionQueriesTest, CellsOfCoordinates) {
    build();
    struct Case {
        float x, y;
        int column, row;
    };
    const Case cases[] = {
        {0, 320, 0, 0},      // the scene's top-left corner
        {31.9f, 304.1f, 0, 0},
        {32, 304, 1, 1},     // on cell borders: the next cell
        {319.9f, 0.1f, 9, 19},
        {320, 0, 10, 20},    // the far edges: one past the grid
        {-0.1f, 320.1f, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(queries.columnOf(c.x), c.column);
        EXPECT_EQ(queries.rowOf(c.y), c.row);
    }
}

TEST_F(LayerCollisionQueriesTest, WallTilesUnderTheSweptBox) {
    build();
    struct Case {
        const char* what;
        Vec2 lowerLeft, upperRight, move;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        // Rows by the tile height: engine y 0 to 10 is rows 19 (floor(310 / 16)) and 20 (past the grid).
        // The lower limit tile lies under the scene's edge, which the box touches.
        {"the lowest row", Vec2(40, 0), Vec2(60, 10), Vec2(0, 0), {"1,19", "limitTileDown"}},
        {"right edge on a column border", Vec2(40, 1), Vec2(64, 10), Vec2(0, 0), {"1,19", "2,19"}},
        {"between the walls", Vec2(40, 100), Vec2(60, 120), Vec2(0, 0), {}},
        {"a middle wall; the tile without walls is no candidate", Vec2(130, 150), Vec2(190, 160), Vec2(0, 0), {"4,10"}},
        {"swept down from above", Vec2(130, 100), Vec2(150, 110), Vec2(0, -50), {"4,10"}},
        {"top row, and the upper limit tile it touches", Vec2(0, 310), Vec2(20, 320), Vec2(0, 0),
         {"0,0", "limitTileLeft", "limitTileUp"}},
        {"left of the scene: only a limit tile", Vec2(-30, 100), Vec2(-10, 120), Vec2(0, 0), {"limitTileLeft"}},
        {"far away", Vec2(5000, 5000), Vec2(5010, 5010), Vec2(0, 0), {}},
        {"a huge box is held to the grid", Vec2(-1e30f, -1e30f), Vec2(1e30f, 1e30f), Vec2(0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> found = names(queries.getCollisionTileList(c.lowerLeft, c.upperRight, c.move));
        if (std::string(c.what) == "a huge box is held to the grid") {
            EXPECT_EQ(found.size(), 21u + 4u); // every wall tile once, and the four limit tiles
        } else {
            EXPECT_EQ(found, c.found);
        }
    }
}

TEST_F(LayerCollisionQueriesTest, DisabledLimitAreaAndMapCopies) {
    TileProjectSettings s;
    s.disableLimitArea = true;
    build(s);
    EXPECT_EQ(names(queries.getCollisionTileList(Vec2(-30, 100), Vec2(-10, 120), Vec2(0, 0))),
              std::vector<std::string>{});
    // A looping layer's copies answer for the same cells; a null entry ends the walk.
    maps->addObject(project->makeMap());
    EXPECT_EQ(names(queries.getCollisionTileList(Vec2(40, 0), Vec2(60, 10), Vec2(0, 0))),
              (std::vector<std::string>{"1,19", "1,19"}));
    maps->insertObject(nullptr, 1);
    EXPECT_EQ(names(queries.getCollisionTileList(Vec2(40, 0), Vec2(60, 10), Vec2(0, 0))),
              (std::vector<std::string>{"1,19"}));
}

TEST_F(LayerCollisionQueriesTest, TilesOfAnyKindMeetingTheBox) {
    build();
    // The tile without walls counts here; touching edges meet.
    EXPECT_EQ(names(queries.getCollisionTile2List(Vec2(130, 150), Vec2(192, 160))),
              (std::vector<std::string>{"4,10", "5,10"}));
    EXPECT_EQ(names(queries.getCollisionTile2List(Vec2(193, 150), Vec2(200, 160))), std::vector<std::string>{});
    // The layer moved 32 to the right moves its tiles with it.
    layer->setPosition(32, 0);
    EXPECT_EQ(names(queries.getCollisionTile2List(Vec2(170, 150), Vec2(180, 160))), std::vector<std::string>{"4,10"});
}

namespace layer_collision_queries_test {

class FakeSlope : public cocos2d::Ref {
public:
    explicit FakeSlope(Rect r) : rect(r) { autorelease(); }
    Rect convertToLayerSpaceRect() const { return rect; }
    Rect getRect() const { return rect; }
    Rect rect;
};

} // namespace layer_collision_queries_test

TEST_F(LayerCollisionQueriesTest, SlopesAndLoopCoursesByRectangle) {
    cocos2d::AutoreleasePool pool;
    auto* slopes = cocos2d::__Array::create();
    auto* near = new FakeSlope(Rect(20.4f, 0, 10, 10)); // 0.4 beyond the box's right edge
    auto* far = new FakeSlope(Rect(21, 0, 10, 10));
    slopes->addObject(near);
    slopes->addObject(far);
    cocos2d::__Array* found =
        LayerCollisionQueries::getCollisionSlopeList<FakeSlope>(slopes, Vec2(0, 0), Vec2(20, 10), Vec2(0, 0));
    ASSERT_EQ(found->count(), 1);
    EXPECT_EQ(found->getObjectAtIndex(0), near);
    // Swept back from the left, the box reaches the far slope too.
    found = LayerCollisionQueries::getCollisionSlopeList<FakeSlope>(slopes, Vec2(0, 0), Vec2(20, 10), Vec2(-5, 0));
    EXPECT_EQ(found->count(), 2);
    EXPECT_EQ(LayerCollisionQueries::getCollisionSlopeList<FakeSlope>(nullptr, Vec2(), Vec2(), Vec2())->count(), 0);

    // Loop courses keep scene rectangles (y down): engine y 300 to 320 in a 320-high scene is scene y 0 to 20.
    auto* courses = cocos2d::__Array::create();
    auto* top = new FakeSlope(Rect(0, 0, 50, 20));
    auto* bottom = new FakeSlope(Rect(0, 300, 50, 20));
    courses->addObject(top);
    courses->addObject(bottom);
    found = LayerCollisionQueries::getCollisionLoopCourseList<FakeSlope>(courses, Vec2(10, 305), Vec2(20, 315), 320);
    ASSERT_EQ(found->count(), 1);
    EXPECT_EQ(found->getObjectAtIndex(0), top);
}
