// The sample stage with walls: objects dropped onto the floor land on its top edge, and a move into the
// pillar stops at its face. The floor is row 10 (scene y 320, engine y 40 in a scene 360 high); the pillar
// is column 8 (x 256), rows 8 and 9. The player's wall area is 24 wide centred on its x, its bottom at
// its position; the walker's bottom is 2 above its position.
#include <vector>

#include "SampleStageObjects.h"
#include "collision/ObjectCollision.h"
#include "object/ObjectMovement.h"
#include "base/RefPtr.h"
#include "data/JsonReader.h"
#include "data/project/TileData.h"
#include "object/TileWallTarget.h"
#include "scene/LimitTile.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/Tile.h"

using cocos2d::Vec2;

namespace object_walls_test {

class ObjectWalls : public SampleStageObjects {
protected:
    cocos2d::Rect wallRect(rimo::Object* object) {
        object->updateTimelineListCache();
        return rimo::Vertex4::getRectMerge(object->getWallVertListCache());
    }
};

} // namespace object_walls_test
using namespace object_walls_test;

TEST_F(ObjectWalls, DroppedObjectsLandOnTheFloorsTopEdge) {
    // Falling 0.5 more per frame from 288 (two frames ran with start(): the project start's own step and
    // frame 1): after 10 frames 27.5 down, still in the air; the 11th frame's 5.5 would reach 321.
    play->step(8);
    EXPECT_EQ(play->position(player), Vec2(64, 315.5f));
    EXPECT_TRUE(player->getFalling());
    EXPECT_EQ(player->getTileWallBit(), 0);
    play->step();
    EXPECT_EQ(play->position(player), Vec2(64, 320));
    EXPECT_EQ(wallRect(player).getMinY(), 40.0f);
    EXPECT_EQ(player->getTileWallBit(), 8);
    // The walker's wall area is still 1 above the floor (its position 321); it lands a frame later.
    // The walker walks left at 0.6 px a frame meanwhile.
    EXPECT_NEAR(play->position(walker).x, 400 - 0.6f * 11, 1e-3);
    EXPECT_EQ(play->position(walker).y, 321);
    EXPECT_EQ(walker->getTileWallBit(), 0);
    play->step();
    EXPECT_EQ(play->position(walker).y, 322);
    for (rimo::Object* object : {player, walker}) {
        EXPECT_EQ(wallRect(object).getMinY(), 40.0f);
        EXPECT_EQ(object->getTileWallBit(), 8);
    }
    // The movement reads the floor from the last correction: standing from the frame after landing.
    EXPECT_TRUE(player->getFloor());
    EXPECT_FALSE(player->getFalling());
    // Gravity keeps pulling; the floor keeps them where they are.
    play->step(30);
    EXPECT_EQ(play->position(player), Vec2(64, 320));
    EXPECT_EQ(play->position(walker).y, 322);
    EXPECT_FALSE(player->getBuriedInWallFlag());
}

TEST_F(ObjectWalls, AMoveIntoThePillarStopsAtItsFace) {
    play->step(20);
    ASSERT_EQ(play->position(player), Vec2(64, 320));
    // 300 right along the floor in steps of 25: 12 frames, the last ones against the pillar.
    player->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(300, 0), 25, false);
    play->step(14);
    // The wall area's right edge (x + 12) on the pillar's left face.
    EXPECT_EQ(play->position(player), Vec2(244, 320));
    EXPECT_EQ(wallRect(player).getMaxX(), 256.0f);
    EXPECT_EQ(player->getTileWallBit(), 8 | 4);
}

TEST_F(ObjectWalls, AFastMoveDoesNotPassThroughThePillar) {
    play->step(20);
    // 300 right in one frame.
    player->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(300, 0), 300, false);
    play->step(3);
    EXPECT_EQ(play->position(player), Vec2(244, 320));
}

TEST_F(ObjectWalls, TouchedAndAheadTileWallsOfAStillObject) {
    play->step(20);
    player->getObjectMovement()->setIgnoredGravity(true);
    player->getObjectMovement()->setVertVelocity(Vec2::ZERO);
    struct Case {
        int facing;
        // Tile walls found one tile ahead, and the sides they were found on.
        bool ahead;
        int aheadBits;
    } cases[] = {
        // The display direction is turned over in y like a move: facing up probes the box below it.
        {8, true, 8},  // facing up: the floor below
        {2, false, 0}, // facing down: the box above it is empty
        {6, false, 0}, // facing right: open floor
        {5, false, 0}, // no direction: no probe
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        player->setDispDirection(c.facing);
        play->step();
        ASSERT_EQ(play->position(player), Vec2(64, 320));
        // Standing on the floor: the down side touches it, and the link conditions see the floor tiles there.
        EXPECT_EQ(player->getTileWallBit(), 8);
        ASSERT_FALSE(player->getLinkConditionTileWall().empty());
        for (const rimo::Object::LinkWallFinding& hit : player->getLinkConditionTileWall())
            EXPECT_EQ(hit.sides, 8);
        EXPECT_EQ(!player->getAheadTileWall().empty(), c.ahead);
        for (const rimo::Object::LinkWallFinding& hit : player->getAheadTileWall())
            EXPECT_EQ(hit.sides, c.aheadBits);
    }
}

TEST_F(ObjectWalls, WhichTileWallsConcernWhichObjects) {
    // The player is of group 0, the walker of group 1.
    cocos2d::RefPtr<rimo::LimitTile> unbound = rimo::LimitTile::create(1, cocos2d::Size(32, 32));
    EXPECT_TRUE(rimo::isTileWallTarget(player, unbound.get(), false));
    EXPECT_FALSE(rimo::isTileWallTarget(walker, unbound.get(), false));
    EXPECT_FALSE(rimo::isTileWallTarget(nullptr, unbound.get(), true));
    cocos2d::RefPtr<rimo::LimitTile> bound = rimo::LimitTile::create(1, cocos2d::Size(32, 32));
    bound->setObject(walker);
    EXPECT_TRUE(rimo::isTileWallTarget(walker, bound.get(), false));
    EXPECT_FALSE(rimo::isTileWallTarget(player, bound.get(), false));

    // A floor tile of the stage (row 10). Without a settings record it stops every object.
    cocos2d::__Array* tiles =
        play->scene()->getSceneLayer(1)->getCollisionTileList(Vec2(100, 20), Vec2(101, 21), Vec2::ZERO);
    rimo::Tile* floor = nullptr;
    for (ssize_t i = 0; i < tiles->count() && !floor; ++i) {
        auto* tile = static_cast<rimo::Tile*>(tiles->getObjectAtIndex(i));
        if (tile->getType() == rimo::Tile::EnumType::Placed) floor = tile;
    }
    ASSERT_NE(floor, nullptr);
    floor->setTileData(nullptr);
    walker->getObjectData()->setCollideWithTileGroupBit(0);
    EXPECT_TRUE(rimo::isTileWallTarget(walker, floor, false));
    // With settings of group 3: only a mask holding bit 3 (8) is stopped, unless the test is skipped.
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse("{}", doc));
    rimo::data::TileData* settings = rimo::data::TileData::create(doc);
    ASSERT_NE(settings, nullptr);
    settings->setGroup(3);
    floor->setTileData(settings);
    walker->getObjectData()->setCollideWithTileGroupBit(8);
    EXPECT_TRUE(rimo::isTileWallTarget(walker, floor, false));
    walker->getObjectData()->setCollideWithTileGroupBit(7);
    EXPECT_FALSE(rimo::isTileWallTarget(walker, floor, false));
    EXPECT_TRUE(rimo::isTileWallTarget(walker, floor, true));
}

TEST_F(ObjectWalls, ACorrectionWithoutAMoveFreesAnObjectInTheFloor) {
    // Pushed 6 into the floor's top by hand (the floor at 320), then corrected without a move, as an object
    // is before its first action: out on its top.
    player->setPosition(64, 326);
    player->wallCollisionCorrection(Vec2::ZERO);
    EXPECT_EQ(play->position(player), Vec2(64, 320));
    EXPECT_FALSE(player->getBuriedInWallFlag());
    // Wholly inside the floor's grass and earth (rows 10 and 11): no way out; it stays and is marked buried.
    player->setPosition(64, 350);
    player->wallCollisionCorrection(Vec2::ZERO);
    EXPECT_EQ(play->position(player), Vec2(64, 350));
    EXPECT_TRUE(player->getBuriedInWallFlag());
}

TEST_F(ObjectWalls, APlayerOutsideTheLimitAreaIsMovedInside) {
    // The stage's limit area is the whole stage (1280 x 360). The player's wall area is 24 x 32.
    const rimo::data::SceneData* scene = player->getSceneData();
    struct Case {
        const char* name;
        Vec2 at;
        Vec2 expected;
    } cases[] = {
        {"out on the left", Vec2(-20, 200), Vec2(12, 200)},
        {"out at the top", Vec2(100, 10), Vec2(100, 32)},
        {"inside", Vec2(100, 200), Vec2(100, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->setPosition(c.at.x, c.at.y);
        player->changePositionInLimitArea(scene);
        EXPECT_EQ(play->position(player), c.expected);
    }
    // Only the player group.
    walker->setPosition(-20, 200);
    walker->changePositionInLimitArea(scene);
    EXPECT_EQ(play->position(walker), Vec2(-20, 200));
}

TEST_F(ObjectWalls, AttacksMarkTheTilesOfTheGroupsTheyHit) {
    // The walker's attack area (its only one) reaches from 16 left of its x to 15 right of it, from engine
    // y 42 to 57: at x 300 it covers the pillar's lower tile (engine y 40 to 72), not the floor below.
    walker->setPosition(300, 322);
    walker->setOldPosition(walker->getPosition());
    rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
    auto tileAt = [layer](const Vec2& p) -> rimo::Tile* {
        cocos2d::__Array* tiles = layer->getCollisionTileList(p, p + Vec2(1, 1), Vec2::ZERO);
        for (ssize_t i = 0; tiles && i < tiles->count(); ++i) {
            auto* tile = static_cast<rimo::Tile*>(tiles->getObjectAtIndex(i));
            if (tile->getType() == rimo::Tile::EnumType::Placed) return tile;
        }
        return nullptr;
    };
    rimo::Tile* pillar = tileAt(Vec2(270, 50));
    rimo::Tile* floor = tileAt(Vec2(300, 20));
    ASSERT_NE(pillar, nullptr);
    ASSERT_NE(floor, nullptr);
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse("{}", doc));
    rimo::data::TileData* group3 = rimo::data::TileData::create(doc);
    ASSERT_NE(group3, nullptr);
    group3->setGroup(3);
    struct Case {
        const char* name;
        bool pillarHasSettings;
        int bits;
        bool marked;
    } cases[] = {
        {"its group hit", true, 8 | 1, true},
        {"another group hit", true, 4, false},
        {"a tile without settings", false, 8, false},
    };
    rimo::ObjectCollision* wall = walker->getObjectWallCollision();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pillar->setTileData(c.pillarHasSettings ? group3 : nullptr);
        floor->setTileData(group3);
        pillar->setTouchAttackBox(false);
        floor->setTouchAttackBox(false);
        wall->checkAttackHitWall(c.bits);
        EXPECT_EQ(pillar->getTouchAttackBox(), c.marked);
        EXPECT_FALSE(floor->getTouchAttackBox());
    }
    // The wall correction marks them with the hit-tile groups an attack command left in the play data.
    pillar->setTileData(group3);
    pillar->setTouchAttackBox(false);
    walker->wallCollisionCorrection(Vec2::ZERO);
    EXPECT_FALSE(pillar->getTouchAttackBox());
    walker->getPlayObjectData()->setHitTileGroupBit(8);
    walker->wallCollisionCorrection(Vec2::ZERO);
    EXPECT_TRUE(pillar->getTouchAttackBox());
}

namespace object_walls_test {

// The sides of each tile wall the ahead probes found, in the order found.
std::vector<int> aheadSides(rimo::Object* object) {
    std::vector<int> sides;
    for (const rimo::Object::LinkWallFinding& hit : object->getAheadTileWall()) sides.push_back(hit.sides);
    return sides;
}

} // namespace object_walls_test

TEST_F(ObjectWalls, TheAheadProbeOfAStillObjectIsItsFacingTurnedOverInY) {
    // At the pillar's foot: its wall area's right edge on the pillar's left face, its bottom on the floor.
    // Gravity is off, so only the probe one tile ahead runs (no second one below it).
    play->step(20);
    player->getObjectMovement()->setIgnoredGravity(true);
    player->getObjectMovement()->setVertVelocity(Vec2::ZERO);
    player->setPosition(244, 320);
    play->step();
    ASSERT_EQ(play->position(player), Vec2(244, 320));
    struct Case {
        int facing;
        std::vector<int> sides;
    } cases[] = {
        {1, {}},   // up-left: open air
        {2, {}},   // up: open air
        {3, {5}},  // up-right: the pillar, met on the probe's up and right sides
        {4, {}},   // left: open floor
        {5, {}},   // no direction: no probe
        {6, {4}},  // right: the pillar
        {7, {10}}, // down-left: the floor, met on the left and down sides
        {8, {8}},  // down: the floor
        {9, {12}}, // down-right: the floor under the pillar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        player->setDispDirection(c.facing);
        play->step();
        ASSERT_EQ(play->position(player), Vec2(244, 320));
        EXPECT_EQ(aheadSides(player), c.sides);
    }
}

TEST_F(ObjectWalls, TheAheadProbeOfAMovingObjectFollowsItsMove) {
    // Falling, facing right: the probe looks down along the fall and finds the floor a tile below (its
    // box straddles two floor tiles), not the open air to the right or above.
    player->setDispDirection(6);
    play->step();
    ASSERT_TRUE(player->getFalling());
    EXPECT_EQ(aheadSides(player), (std::vector<int>{8, 8}));
    // Pushed into the pillar, facing up: the probe looks right and finds the pillar; with the floor under
    // it, the second probe just below finds the floor.
    play->step(20);
    player->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(300, 0), 25, false);
    play->step(9);
    player->setDispDirection(8);
    play->step();
    ASSERT_EQ(play->position(player), Vec2(244, 320));
    EXPECT_EQ(aheadSides(player), (std::vector<int>{4, 8, 8}));
}

TEST_F(ObjectWalls, AFallingObjectPutBackOutOfAWallLosesItsInputMoveForAFrame) {
    play->step(20);
    rimo::ObjectMovement* movement = player->getObjectMovement();
    rimo::ObjectCollision* wall = player->getObjectWallCollision();
    // A correction in the open air, with the wall component reporting that it put the wall areas back
    // along the given axes; then one update of the object steered left at full move speed, no gravity.
    // Left is away from any wall, so only the put-back can take its input move.
    auto inputMoveAfter = [&](const Vec2& returned, bool falling) {
        player->setPosition(150, 200);
        wall->setReturnedPos(returned);
        player->wallCollisionCorrection(Vec2::ZERO);
        movement->setIgnoredGravity(true);
        movement->setVertVelocity(Vec2::ZERO);
        player->setFalling(falling);
        movement->setDirectionForce(Vec2(-1, 0));
        movement->getMoveSpeed()->setValue(100.0f, 0.0f);  // the standing action has none
        movement->update(1.0f / 60.0f);
        return movement->getMoveX();
    };
    struct Case {
        const char* name;
        Vec2 returned;
        bool falling;
        bool stopped;
    } cases[] = {
        {"nothing put back", Vec2::ZERO, true, false},
        {"put back along x while falling", Vec2(1, 0), true, true},
        {"put back along x, standing", Vec2(1, 0), false, false},
        {"put back along y only", Vec2(0, 1), true, false},
        {"the next correction puts nothing back", Vec2::ZERO, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float moveX = inputMoveAfter(c.returned, c.falling);
        if (c.stopped)
            EXPECT_EQ(moveX, 0.0f);
        else
            EXPECT_LT(moveX, 0.0f);
        // The component is emptied for the next correction.
        EXPECT_EQ(wall->getReturnedPos(), Vec2::ZERO);
    }
}
