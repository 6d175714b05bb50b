// The single-pass wall update of one record, on the sample stage's tiles (32 px): the floor is row 10
// (engine y 8 to 40), the pillar column 8 (x 256 to 288) over rows 8 and 9 (engine y 40 to 104). Walls count
// 0.6 inside their edges, so the floor's top is met at 39.4 and the pillar's right face at 287.4.
#include "../object/SampleStageObjects.h"
#include "collision/ObjectCollision.h"
#include "collision/TileWallSweep.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

using cocos2d::Rect;
using cocos2d::Vec2;

namespace object_wall_hit_update_test {

class ObjectWallHitUpdate : public SampleStageObjects {
protected:
    struct Result {
        Vec2 correction;
        rimo::WallHitInfo record;
        int tileWallBit = -1;
        int secondBit = -1;
    };
    // Runs the update for a record of box on the player's wall component, the player having travelled by
    // travel (engine) since its last correction and moved by sceneMove this frame.
    Result run(const Rect& box, const Vec2& travel, const Vec2& sceneMove) {
        const Vec2 at(100, 200);
        player->setPosition(at.x, at.y);
        player->setOldPosition(at);
        const Vec2 engine = rimo::Scene::getPositionCocos2dFromScene(at) + travel;
        Result r;
        r.record = rimo::makeWallHitInfo(box, player);
        cocos2d::__Array* tiles = player->getSceneLayer()->getCollisionTileList(
            box.origin, Vec2(box.getMaxX(), box.getMaxY()), Vec2(sceneMove.x, -sceneMove.y));
        r.correction = player->getObjectWallCollision()->updateWallHitInfo(
            engine.x, engine.y, r.record, &r.tileWallBit, &r.secondBit, sceneMove, tiles);
        return r;
    }
};

} // namespace object_wall_hit_update_test
using namespace object_wall_hit_update_test;

TEST_F(ObjectWallHitUpdate, PushesOutOfFloorsWallsAndCorners) {
    struct Case {
        const char* name;
        Rect box;
        Vec2 travel;
        Vec2 expected;
        int tileWallBit;
        int secondBit;
    } cases[] = {
        // A floor across the bottom, 5 into it: up by 4.4 + 1, leaving the box 0.4 above the floor's edge,
        // which the 1-px probe still reaches.
        {"falling 5 into the floor", Rect(50, 35, 24, 32), Vec2(0, -5), Vec2(0, 5.4f), 8, 8},
        // A wall along the whole left side: right by 2.4 + 1.
        {"walking into the pillar's right face", Rect(285, 50, 24, 32), Vec2(-3, 0), Vec2(3.4f, 0), 2, 2},
        // The pillar's top right corner, 3.4 into its top and 7.4 into its face.
        {"corner, moving into both: out along the shallower axis", Rect(280, 100, 24, 32), Vec2(-2, -3),
         Vec2(0, 4.4f), 8, 8},
        {"corner, moving along x only", Rect(280, 100, 24, 32), Vec2(-2, 0), Vec2(8.4f, 0), 2, 2},
        {"corner, moving along y only", Rect(280, 100, 24, 32), Vec2(0, -3), Vec2(0, 4.4f), 8, 8},
        // Moving away on both axes, no wall lies beyond the grown box: back along the travel.
        {"corner, moving away on both", Rect(280, 100, 24, 32), Vec2(2, 3), Vec2(-2, -3), 2 | 8, 2 | 8},
        // Nothing within reach: no correction. 1.3 above the floor only the 2-px probe meets it.
        {"1.3 above the floor", Rect(50, 41.3f, 24, 32), Vec2(0, -1), Vec2::ZERO, 0, 8},
        {"in the air", Rect(150, 150, 24, 32), Vec2(3, 3), Vec2::ZERO, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.box, c.travel, Vec2(c.travel.x, -c.travel.y));
        EXPECT_NEAR(r.correction.x, c.expected.x, 1e-4);
        EXPECT_NEAR(r.correction.y, c.expected.y, 1e-4);
        // The record moved by the correction.
        EXPECT_NEAR(r.record.boundMin.x, c.box.getMinX() + c.expected.x, 1e-4);
        EXPECT_NEAR(r.record.boundMin.y, c.box.getMinY() + c.expected.y, 1e-4);
        EXPECT_NEAR(r.record.boundMax.y, c.box.getMaxY() + c.expected.y, 1e-4);
        EXPECT_NEAR(r.record.center.x, c.box.getMidX() + c.expected.x, 1e-4);
        EXPECT_EQ(r.tileWallBit, c.tileWallBit);
        EXPECT_EQ(r.secondBit, c.secondBit);
        EXPECT_FALSE(player->getObjectWallCollision()->getBuriedInWallFlag());
    }
}

TEST_F(ObjectWallHitUpdate, ABoxInsideTheFloorGoesBackOutOfTheEdgeItCrossed) {
    // Wholly inside one floor tile: the limits pin to the centre on every side, so no push is chosen and
    // the midpoint leaves it where it is. Having fallen 30 this frame, its path crossed the tile's top
    // (39.4, counted 0.6 in), which it is put back on.
    ObjectWallHitUpdate::Result r = run(Rect(33, 10, 24, 20), Vec2(0, -30), Vec2(0, 30));
    EXPECT_NEAR(r.correction.x, 0.0f, 1e-4);
    EXPECT_NEAR(r.correction.y, 29.4f, 1e-4);
    EXPECT_NEAR(r.record.boundMin.y, 39.4f, 1e-4);
    EXPECT_TRUE(r.tileWallBit & 8);
    rimo::ObjectCollision* wall = player->getObjectWallCollision();
    EXPECT_EQ(wall->getReturnedPos().y, 1.0f);
    EXPECT_FALSE(wall->getBuriedInWallFlag());
}

TEST_F(ObjectWallHitUpdate, ABoxThatCrossedNoEdgeTakesTheTilesAheadAndIsBuriedOnAStillAxis) {
    // Across the floor tiles of columns 1 and 2, having risen 5 from below without reaching either edge
    // on its path: both axes count, the tiles above its top give the walls' bottom (8), and it goes back
    // down out of them; it did not move along x, so it stays there and is buried. Its motion is stopped.
    rimo::ObjectMovement* movement = player->getObjectMovement();
    ASSERT_NE(movement, nullptr);
    movement->setVertVelocity(Vec2(0, 3));
    ObjectWallHitUpdate::Result r = run(Rect(50, 10, 24, 20), Vec2(0, 5), Vec2(0, -5));
    EXPECT_NEAR(r.correction.x, 0.0f, 1e-4);
    EXPECT_NEAR(r.correction.y, 8.0f - 30.0f, 1e-4);
    rimo::ObjectCollision* wall = player->getObjectWallCollision();
    EXPECT_TRUE(wall->getBuriedInWallFlag());
    EXPECT_EQ(wall->getReturnedPos().x, 1.0f);
    EXPECT_EQ(movement->getVertVelocity(), Vec2::ZERO);
}

namespace object_wall_hit_update_test {

// A stepped wall in the air: a tile at x 96..128, engine y 168..200, and one at x 64..96, y 200..232.
class SteppedWallHitUpdate : public ObjectWallHitUpdate {
protected:
    void SetUp() override {
        ASSERT_NE(startFixture("stepped-wall"), nullptr);
        player = play->findObject(1);
        ASSERT_NE(player, nullptr);
    }
};

} // namespace object_wall_hit_update_test

TEST_F(SteppedWallHitUpdate, ABoxBesideAWallOnOneSideIsNotSentHalfwayToNowhere) {
    // Falling 2 alongside the step: the lower tile reaches 127.4 into it below its centre (130, 204), the
    // upper one 95.4 and across its centre line; no wall on the right. No push fits, and along x there
    // is no wall on the right to be halfway to, so x stays. Its path crossed no edge while both tiles
    // are candidates: both axes count, the lower tile's top (200) takes it up by 12, and x, not moved
    // along, leaves it buried.
    ObjectWallHitUpdate::Result r = run(Rect(90, 188, 80, 32), Vec2(0, -2), Vec2(0, 2));
    EXPECT_NEAR(r.correction.x, 0.0f, 1e-4);
    EXPECT_NEAR(r.correction.y, 12.0f, 1e-4);
    EXPECT_TRUE(player->getObjectWallCollision()->getBuriedInWallFlag());
}
