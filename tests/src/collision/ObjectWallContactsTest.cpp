// Objects against other objects' wall areas on the object-walls stage. Wall areas (layer x, engine y):
// the player's is 24 x 32 from (position x + 20); the block's and the crates' are 26 x 18 from (position
// x + 19). The block is not pushed back by objects and does not fall; the crates are pushed back. With
// the player at scene y 212 its wall bottom is at 100, the block's top at scene y 232.
#include "../scene/SceneFixture.h"
#include "collision/ObjectCollision.h"
#include "collision/ObjectWallContacts.h"
#include "collision/TileWallSweep.h"
#include "object/ObjectMovement.h"

using cocos2d::Vec2;

namespace object_wall_contacts_test {

class ObjectWallContacts : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startFixture("object-walls"), nullptr);
        player = play->findObject(1);
        block = play->findObject("Block");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(block, nullptr);
    }
    cocos2d::Rect wallRect(rimo::Object* object) { return rimo::refreshWallHitInfoGroup(object)->getRect(); }
    // Moves the object by `by` (scene coordinates; the forced move takes y up) at 2 pixels a frame, and
    // steps until it arrived.
    void moveBy(rimo::Object* object, const Vec2& by) {
        object->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(by.x, -by.y), 2, false);
        play->step(static_cast<int>(by.length() / 2) + 2);
    }
    rimo::Object* player = nullptr;
    rimo::Object* block = nullptr;
};

} // namespace object_wall_contacts_test
using namespace object_wall_contacts_test;

TEST_F(ObjectWallContacts, AnObjectStandingOnABlockIsCarriedWhereverItGoes) {
    player->setPosition(64, 150);
    play->step(20);
    ASSERT_EQ(play->position(player), Vec2(64, 212));
    EXPECT_EQ(wallRect(player).getMinY(), wallRect(block).getMaxY());
    EXPECT_TRUE(player->getDownWallObjectList()->containsObject(block));
    EXPECT_TRUE(block->getUpWallObjectList()->containsObject(player));
    EXPECT_EQ(player->getObjectWallBit(), 8);
    // The block is on the player's layer.
    EXPECT_EQ(player->getObjectSameLayerWallBit(), 8);
    EXPECT_EQ(player->getTileWallBit(), 0);
    EXPECT_TRUE(player->getFloor());
    // Sideways and down the rider is carried; going up the block lifts it. Either way it stays on top,
    // never sinking into the block nor dropping behind it.
    const Vec2 moves[] = {{40, 0}, {0, 20}, {0, -20}, {-40, 0}};
    Vec2 at(64, 232);
    for (const Vec2& move : moves) {
        SCOPED_TRACE(move.x != 0.0f ? "sideways" : (move.y > 0.0f ? "down" : "up"));
        moveBy(block, move);
        at += move;
        EXPECT_EQ(play->position(block), at);
        EXPECT_EQ(play->position(player), at - Vec2(0, 20));
        EXPECT_TRUE(player->getFloor());
        EXPECT_FALSE(player->getFalling());
        EXPECT_TRUE(player->getDownWallObjectList()->containsObject(block));
        // The next frame's move (and the broad phase's sweep) starts where the correction left it.
        EXPECT_EQ(player->getOldPosition(), play->position(player));
        EXPECT_EQ(block->getOldPosition(), play->position(block));
    }
}

TEST_F(ObjectWallContacts, OnlyAWallOfTheSameLayerIsAFloorToTheMovement) {
    player->setPosition(64, 150);
    play->step(20);
    ASSERT_TRUE(player->getFloor());
    ASSERT_EQ(player->getObjectWallBit(), 8);
    // The block below counted as an object of another layer: the movement of the next frame finds no floor
    // (the wall correction of that frame then holds the player on the block, within its 0.6 tolerance).
    player->setObjectSameLayerWallBit(0);
    play->step(1);
    EXPECT_FALSE(player->getFloor());
    EXPECT_NEAR(play->position(player).y, 212.0f, 0.6f);
}

TEST_F(ObjectWallContacts, ABlockMovingSidewaysPushesAnObjectStandingOnTheFloor) {
    play->step(5);
    ASSERT_EQ(play->position(player), Vec2(64, 272));
    // The block's wall area from x 39 to 65, on the floor; the player's from 84 to 108.
    block->setPosition(20, 274);
    play->step();
    ASSERT_EQ(wallRect(block).getMinY(), 40.0f);
    // Touching within the tolerance pushes nothing: the block's edge reaches the player's at 84 after 19
    // pixels, and from then on the player is kept on the block's edge.
    moveBy(block, Vec2(19, 0));
    EXPECT_EQ(play->position(player), Vec2(64, 272));
    moveBy(block, Vec2(21, 0));
    EXPECT_EQ(play->position(block), Vec2(60, 274));
    EXPECT_EQ(play->position(player), Vec2(85, 272));
    EXPECT_EQ(wallRect(player).getMinX(), wallRect(block).getMaxX());
    EXPECT_TRUE(player->getLeftWallObjectList()->containsObject(block));
    EXPECT_TRUE(block->getRightWallObjectList()->containsObject(player));
    EXPECT_EQ(player->getObjectWallBit() & 2, 2);
    EXPECT_EQ(player->getTileWallBit(), 8);
}

TEST_F(ObjectWallContacts, APushIsPassedOnAlongARowOnTheStageAndOnAMenuLayer) {
    // Block, crate A and crate B in a row, 14 apart: the block moves 40 to the right. Crate A goes the
    // last 26; crate B, reached by crate A's push, stays 0.6 ahead of it.
    struct Row {
        const char* layer;
        const char* block;
        const char* crateA;
        const char* crateB;
    } rows[] = {{"stage", "Block", "Crate A", "Crate B"}, {"menu", "Menu block", "Menu crate A", "Menu crate B"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layer);
        rimo::Object* pusher = play->findObject(row.block);
        rimo::Object* a = play->findObject(row.crateA);
        rimo::Object* b = play->findObject(row.crateB);
        ASSERT_TRUE(pusher && a && b);
        pusher->setPosition(260, 100);
        play->step();
        moveBy(pusher, Vec2(40, 0));
        EXPECT_EQ(play->position(pusher), Vec2(300, 100));
        EXPECT_EQ(play->position(a), Vec2(326, 100));
        EXPECT_NEAR(play->position(b).x, 352.6f, 1e-4f);
        EXPECT_EQ(play->position(b).y, 100.0f);
    }
}

TEST_F(ObjectWallContacts, WallWallContactsNeedMoreThanACornerWithinTheTolerance) {
    player->setPosition(64, 150);
    play->step(20);
    ASSERT_EQ(play->position(player), Vec2(64, 212));
    // The player's wall area: x 84 to 108, y 100 to 132. Block positions put its area (26 x 18, from
    // position x + 19) at these places.
    struct Case {
        const char* what;
        Vec2 blockAt;
        bool touches;
    } cases[] = {
        {"under the player", {64, 232}, true},
        {"under it, 2 across its left edge", {41, 232}, true},
        {"under it, 0.5 across its left edge", {39.5f, 232}, false},
        {"beside it, touching its left edge", {39, 210}, true},
        {"beside it, 0.6 away", {38.4f, 210}, true},
        {"beside it, 1 away", {38, 210}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        block->setPosition(c.blockAt);
        player->setCollisionWallWallChecked(false);
        player->updateCollisionWallWallList();
        EXPECT_EQ(player->getCollisionWallWallList()->containsObject(block), c.touches);
        EXPECT_FALSE(player->getCollisionWallWallList()->containsObject(play->findObject("Crate A")));
        EXPECT_LE(player->getCollisionWallWallList()->count(), 1);
    }
}

TEST_F(ObjectWallContacts, WhoGivesWayDependsOnWhoIsPushedBack) {
    // A mover 14 to the left of a still target (wall areas from x 319 and 359) moves 40 to the right.
    // Crates are pushed back by objects, blocks are not: a crate pushes a crate along, but stops at a
    // block's face, and so does a block at a block.
    struct Case {
        const char* mover;
        const char* target;
        float moverX;
        float targetX;
    } cases[] = {{"Crate A", "Crate B", 340, 366}, {"Crate A", "Block B", 314, 340}, {"Block", "Block B", 314, 340}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mover << " into " << c.target);
        play.reset();
        SetUp();
        rimo::Object* mover = play->findObject(c.mover);
        rimo::Object* target = play->findObject(c.target);
        ASSERT_TRUE(mover && target);
        // Everything else out of the way.
        for (const char* name : {"Block", "Crate A", "Crate B", "Block B"})
            play->findObject(name)->setPosition(900, 100);
        player->setPosition(64, 272);
        mover->setPosition(300, 100);
        target->setPosition(340, 100);
        play->step();
        moveBy(mover, Vec2(40, 0));
        EXPECT_EQ(play->position(mover), Vec2(c.moverX, 100));
        EXPECT_EQ(play->position(target), Vec2(c.targetX, 100));
        EXPECT_TRUE(mover->getRightWallObjectList()->containsObject(target));
    }
}

TEST_F(ObjectWallContacts, ObjectWallsNarrowARecordUnlessOnlyTheOtherIsPushedBack) {
    // Crate A stands on the block (its wall area from y 100, the block's up to 100); the record is the
    // standing object's wall area grown 1 downwards, as the contact probes take it. The block's wall
    // counts 0.6 inside its top: the record's lower limit becomes 99.4.
    rimo::Object* crate = play->findObject("Crate A");
    ASSERT_NE(crate, nullptr);
    crate->setPosition(64, 214);
    player->setPosition(600, 272);
    struct Case {
        const char* what;
        rimo::Object* owner;
        rimo::Object* other;
        bool narrowed;
    } cases[] = {
        {"a crate on the block", crate, block, true},
        {"the block under a crate it does not push back", block, crate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cocos2d::Rect r = wallRect(c.owner);
        r.origin.y -= 1.0f;
        r.size.height += 1.0f;
        rimo::WallHitInfo record = rimo::makeWallHitInfo(r, c.owner);
        auto* objects = cocos2d::__Array::create();
        objects->addObject(c.other);
        rimo::narrowByObjectWalls(record, c.owner, objects);
        if (c.narrowed) {
            EXPECT_FLOAT_EQ(record.hitDown, wallRect(c.other).getMaxY() - 0.6f);
            EXPECT_GE(record.hitDown, record.boundMin.y);
        } else {
            EXPECT_LT(record.hitDown, record.boundMin.y);
            EXPECT_GT(record.hitUp, record.boundMax.y);
        }
    }
}
