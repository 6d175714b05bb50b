// The sample game's stage with its tiles: the layer's tile map, its walls and limit tiles, the layer's
// queries, and a tile that twinkles while the game runs.
#include "SceneFixture.h"

#include <filesystem>

#include "src/app/TempFolder.h"

#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"
#include "scene/SceneLayer.h"
#include "scene/TileMap.h"

using cocos2d::Rect;
using cocos2d::Vec2;

namespace scene_layer_tiles_test {

class SceneLayerTiles : public SceneFixture {
protected:
    static rimo::TileMap* mapOf(rimo::SceneLayer* layer) {
        return layer && layer->getTileMapList() && layer->getTileMapList()->count() > 0
                   ? dynamic_cast<rimo::TileMap*>(layer->getTileMapList()->getObjectAtIndex(0))
                   : nullptr;
    }
    static std::vector<std::string> cells(cocos2d::__Array* tiles) {
        std::vector<std::string> out;
        for (ssize_t i = 0; i < tiles->count(); ++i) {
            auto* tile = static_cast<rimo::Tile*>(tiles->getObjectAtIndex(i));
            out.push_back(tile->getType() == rimo::Tile::EnumType::Limit
                              ? tile->getName()
                              : std::to_string(tile->getTileX()) + "," + std::to_string(tile->getTileY()));
        }
        return out;
    }
};

} // namespace scene_layer_tiles_test
using namespace scene_layer_tiles_test;

TEST_F(SceneLayerTiles, TheStageStandsOnItsTileMap) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* ground = scene->getSceneLayer(1);
    rimo::TileMap* map = mapOf(ground);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(ground->getTileMapList()->count(), 1); // the stage does not loop
    // The menu layer shown over it has a map of its own (an empty one: the sample's HUD has no tiles).
    rimo::SceneLayer* hud = scene->getMenuLayer(9999);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(mapOf(hud), nullptr);
    EXPECT_EQ(mapOf(hud)->getTileCount(), 0);
    EXPECT_EQ(mapOf(hud)->getTileMapWidth(), 20);
    EXPECT_EQ(map->getTileCount(), 106);
    EXPECT_TRUE(ground->isExist());
    // 40 columns by 12 rows of 32 pixels over the 1280 x 360 stage.
    EXPECT_EQ(map->getTileMapWidth(), 40);
    EXPECT_EQ(map->getTileMapHeiht(), 12);
    EXPECT_NE(map->getTile(0, 10), nullptr);       // the floor
    EXPECT_EQ(map->getTile(20, 10), nullptr);      // the gap
    EXPECT_EQ(map->getTile(13, 7)->getWallBit(), 1); // the plank: its upper side only
    EXPECT_EQ(map->getTile(8, 8)->getWallBit(), 15); // the pillar
    // The hill's ramp (five pictures of tileset 510) is a picture over its slope: no walls, and nothing for the
    // ball to meet.
    int ramp = 0;
    for (cocos2d::Node* child : map->getChildren()) {
        auto* tile = dynamic_cast<rimo::Tile*>(child);
        if (!tile || tile->getTilesetId() != 510) continue;
        ++ramp;
        EXPECT_EQ(tile->getWallBit(), 0);
        EXPECT_EQ(map->getTile(tile->getTileX(), tile->getTileY()), nullptr);
        EXPECT_EQ(tile->getPhysicsBody(), nullptr);
    }
    EXPECT_EQ(ramp, 5);

    // The floor's columns of grass and earth merge into boxes; the plank has an edge of its own.
    cocos2d::PhysicsBody* floor = map->getTile(0, 10)->getPhysicsBody();
    ASSERT_NE(floor, nullptr);
    auto* box = dynamic_cast<cocos2d::PhysicsShapeBox*>(floor->getFirstShape());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getSize().height, 64);
    EXPECT_GE(box->getSize().width, 64);
    EXPECT_EQ(map->getTile(0, 11)->getPhysicsMargedTileY(), 10);
    ASSERT_NE(map->getTile(13, 7)->getPhysicsBody(), nullptr);
    EXPECT_EQ(map->getTile(13, 7)->getPhysicsBody()->getShapes().size(), 1);

    // The limit area is the whole stage: its tiles lie just outside it.
    cocos2d::__Array* limits = map->getLimitTileList();
    ASSERT_EQ(limits->count(), 4);
    EXPECT_EQ(static_cast<rimo::Tile*>(limits->getObjectAtIndex(0))->convertToLayerSpaceRect(), Rect(-32, 0, 32, 360));
    EXPECT_EQ(static_cast<rimo::Tile*>(limits->getObjectAtIndex(1))->convertToLayerSpaceRect(), Rect(1280, 0, 32, 360));
}

TEST_F(SceneLayerTiles, TheLayerAnswersWhatABoxMayTouch) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* ground = scene->getSceneLayer(1);
    // Under the player's feet: the floor's top edge is at engine y 40 (scene y 320).
    EXPECT_EQ(cells(ground->getCollisionTileList(Vec2(50, 30), Vec2(78, 60), Vec2(0, 0))),
              (std::vector<std::string>{"1,10", "2,10"}));
    // Over the gap nothing but the limit below is near.
    EXPECT_EQ(cells(ground->getCollisionTileList(Vec2(650, -10), Vec2(700, 30), Vec2(0, 0))),
              std::vector<std::string>{"limitTileDown"});
    // Walking into the pillar from the left.
    EXPECT_EQ(cells(ground->getCollisionTileList(Vec2(250, 72), Vec2(270, 110), Vec2(8, 0))),
              (std::vector<std::string>{"8,8", "8,9"}));
    // Tiles of any kind: the decorations of the background layer too.
    rimo::SceneLayer* back = scene->getSceneLayer(2);
    EXPECT_EQ(cells(back->getCollisionTile2List(Vec2(100, 100), Vec2(110, 110))), std::vector<std::string>{"3,8"});
}

TEST_F(SceneLayerTiles, ATileTwinklesAsTheGameRuns) {
    rimo::Scene* scene = startSample();
    ASSERT_NE(scene, nullptr);
    rimo::Tile* star = mapOf(scene->getSceneLayer(2))->getTile2(3, 8);
    ASSERT_NE(star, nullptr);
    // The star shows picture 2 for 90/300 s, then the dim picture 5 for 30/300 s, over and over; each frame
    // adds 1/60 s.
    const float bright = 2 * 32, dim = 5 * 32;
    int dimFrames = 0;
    for (int frame = 0; frame < 48; ++frame) {
        const float before = star->getDelta();
        play->step(1);
        EXPECT_NEAR(star->getDelta() - before, 1.0f / 60.0f, 1e-4f);
        const int t = static_cast<int>(static_cast<double>(star->getDelta()) * 300.0) % 120;
        EXPECT_EQ(star->getTextureRect().origin.x, t < 90 ? bright : dim) << "frame " << frame;
        if (star->getTextureRect().origin.x == dim) ++dimFrames;
    }
    // 48 frames are two whole cycles of 24 frames, 6 of them dim each.
    EXPECT_EQ(dimFrames, 12);
}

// A stage whose tileset picture is gone is built without that tileset's tiles: the tileset is tried and named
// once for the whole scene, though both of the stage's layers place its tiles; the other tileset's stay.
TEST_F(SceneLayerTiles, AMissingTilesetPictureIsNamedOnceForTheScene) {
    TempFolder dir{"scene-missing-tileset"};
    std::filesystem::copy(std::string(RIMO_SOURCE_DIR) + "/examples/sample", dir / "game",
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir / "game/img/tiles.png");
    play = std::make_unique<rimo::test::PlayHarness>(dir.path());
    ASSERT_TRUE(play->load(dir / "game") && play->start(1)) << play->error();
    rimo::Scene* scene = play->scene();
    ASSERT_NE(scene, nullptr);
    // Of the 101 tiles of layer 1 only the gimmicks' remain; layer 2 had tiles of the lost tileset only.
    rimo::TileMap* ground = mapOf(scene->getSceneLayer(1));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getChildByName("tileset1"), nullptr);
    EXPECT_NE(ground->getChildByName("tileset2"), nullptr);
    EXPECT_GT(ground->getTileCount(), 0);
    EXPECT_LT(ground->getTileCount(), 101);
    ASSERT_NE(mapOf(scene->getSceneLayer(2)), nullptr);
    EXPECT_EQ(mapOf(scene->getSceneLayer(2))->getTileCount(), 0);
    play->step(3);
    const std::string log = TempFolder::read(dir / "action_log.txt");
    std::string named;
    size_t start = 0;
    for (size_t end = log.find('\n'); end != std::string::npos; start = end + 1, end = log.find('\n', start)) {
        const std::string line = log.substr(start, end - start);
        if (line.find("ileset 1") != std::string::npos) named += line + "\n";
    }
    EXPECT_EQ(std::count(named.begin(), named.end(), '\n'), 1) << named.substr(0, 800);
    EXPECT_NE(named.find("tileset 1 can't be used"), std::string::npos) << named.substr(0, 800);
    EXPECT_NE(named.find("/game/img/tiles.png\" cannot be loaded"), std::string::npos) << named.substr(0, 800);
}
