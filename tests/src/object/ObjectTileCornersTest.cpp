// Snapping to the 32 x 32 tile grid: on the sample stage (its camera at the scene's origin, so the screen
// is the scene; the player's wall area is 24 x 32, centred on its x, its bottom at its y) and in a scene two
// screens high.
#include "SamplePlayerFixture.h"

#include <cmath>

#include "collision/ObjectCollision.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "object/ObjectMovement.h"

using cocos2d::Vec2;

using ObjectTileCorners = SamplePlayerFixture;

TEST_F(ObjectTileCorners, TheNearestCornerGoesOntoTheGrid) {
    struct Case {
        Vec2 at;
        Vec2 snapped;
    } cases[] = {
        // Corners at x 48 and 72: 48 is 16 past a line (half a tile: forward 16), 72 is 8 past (back 8).
        {{60, 320}, {52, 320}},
        // Corners at 58 (6 before 64) and 82.
        {{70, 320}, {76, 320}},
        // Corners at 52 and 76, y 278 and 310 on screen: every corner is 12 and 10 away; the first (top
        // left) wins, forward on both axes.
        {{64, 310}, {76, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        player->setPosition(c.at);
        player->absorbToTileCorners();
        EXPECT_EQ(play->position(player), c.snapped);
        EXPECT_EQ(player->getOldPosition(), c.snapped);
        // The position variables show the snapped place at once.
        EXPECT_EQ(play->objectVariable(player, rimo::data::XId), c.snapped.x);
        EXPECT_EQ(play->objectVariable(player, rimo::data::YId), c.snapped.y);
    }
    // A value the game wrote since the last refresh keeps its say.
    player->getPlayObjectData()->getVariableData(rimo::data::XId)->setValue(500);
    player->setPosition(Vec2(60, 320));
    player->absorbToTileCorners();
    EXPECT_EQ(play->objectVariable(player, rimo::data::XId), 500);
    EXPECT_EQ(play->objectVariable(player, rimo::data::YId), 320);
}

TEST_F(ObjectTileCorners, ASnappingForcedMoveSnapsWhenItEnds) {
    ASSERT_EQ(play->position(player), Vec2(64, 320));
    player->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(-4, 0), 2, true);
    play->step();
    EXPECT_EQ(play->position(player), Vec2(62, 320));
    play->step(3);
    EXPECT_EQ(play->position(player), Vec2(52, 320));
    EXPECT_FALSE(player->getNeedAbsorbToTileCorners());
}

TEST_F(ObjectTileCorners, TheWallRecordsFollowTheSnap) {
    // The snap moves the player in its late update, after the layer measured its areas for the frame: the
    // wall records kept for the next frame must be those of the snapped place.
    player->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(-4, 0), 2, true);
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        play->step();
        std::vector<rimo::Vertex4> walls;
        player->getTimelineList(0, walls);
        const cocos2d::Rect here = rimo::Vertex4::getRectMerge(walls);
        rimo::ObjectCollision* collision = player->getObjectCollision();
        EXPECT_EQ(collision->getWallHitInfoGroup()->getRect(), here);
        EXPECT_EQ(collision->getOldWallHitInfoGroup()->getRect(), here);
    }
    EXPECT_EQ(play->position(player), Vec2(52, 320));
}

namespace object_tile_corners_test {

using TallSceneTileCorners = SceneFixture;

bool onGrid(float v) { return std::fmod(std::fabs(v), 32.0f) == 0.0f; }

} // namespace object_tile_corners_test
using namespace object_tile_corners_test;

// In a scene two screens high whose screen height (360) is not a whole number of tiles, the rows of tiles
// still count from the scene's top: a snapped corner lies on them, not on rows counted from a screen's top.
TEST_F(TallSceneTileCorners, RowsCountFromTheTopOfTheScene) {
    ASSERT_NE(startFixture("camera-parts"), nullptr);
    ASSERT_EQ(play->scene()->getSceneSize().y, 720.0f);
    rimo::Object* hero = play->findObject("Hero");
    ASSERT_NE(hero, nullptr);
    for (const Vec2 at : {Vec2(100, 500), Vec2(203, 611), Vec2(330, 90)}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        hero->setPosition(at);
        hero->absorbToTileCorners();
        const cocos2d::Rect wall = hero->getAreaRect(1);
        ASSERT_GT(wall.size.width, 0.0f);
        const bool cornerOnGrid = (onGrid(wall.getMinX()) || onGrid(wall.getMaxX())) &&
                                  (onGrid(wall.getMinY()) || onGrid(wall.getMaxY()));
        EXPECT_TRUE(cornerOnGrid) << "wall area at " << wall.getMinX() << "," << wall.getMinY() << " "
                                  << wall.size.width << "x" << wall.size.height;
    }
}
