#include "../scene/SceneFixture.h"
#include "collision/ObjectCollision.h"
#include "collision/ObjectWallContacts.h"
#include "object/ObjectMovement.h"

using cocos2d::Vec2;

namespace {

class ObjectWallContacts : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startFixture("object-walls"), nullptr);
        player = play->findObject(1);
        block = play->findObject("Block");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(block, nullptr);
    }
    cocos2d::Rect wallRect(rimo::Object* object) {
        object->updateTimelineListCache();
        return rimo::Vertex4::getRectMerge(object->getWallVertListCache());
    }
    rimo::Object* player = nullptr;
    rimo::Object* block = nullptr;
};

} // namespace

TEST_F(ObjectWallContacts, Scratch) {
    player->setPosition(64, 150);
    player->setOldPosition(player->getPosition());
    for (int i = 0; i < 20; ++i) {
        play->step();
        auto r = rimo::refreshWallHitInfoGroup(player)->getRect(), b = rimo::refreshWallHitInfoGroup(block)->getRect();
        printf("%d player %g,%g [%g %g %g %g] block %g,%g [%g %g %g %g] down %zd buried %d falling %d floor %d bits %d\n", i, play->position(player).x,
               play->position(player).y, r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY(), play->position(block).x,
               play->position(block).y, b.getMinX(), b.getMinY(), b.getMaxX(), b.getMaxY(),
               player->getDownWallObjectList()->count(), player->getBuriedInWallFlag(), player->getFalling(), player->getFloor(), player->getTileWallBit());
    }
    block->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(60, 0), 2, false);
    for (int i = 0; i < 35; ++i) {
        play->step();
        auto r = rimo::refreshWallHitInfoGroup(player)->getRect(), b = rimo::refreshWallHitInfoGroup(block)->getRect();
        printf("%d player %g,%g [%g %g %g %g] block %g,%g [%g %g %g %g] down %zd buried %d falling %d floor %d bits %d\n", i, play->position(player).x,
               play->position(player).y, r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY(), play->position(block).x,
               play->position(block).y, b.getMinX(), b.getMinY(), b.getMaxX(), b.getMaxY(),
               player->getDownWallObjectList()->count(), player->getBuriedInWallFlag(), player->getFalling(), player->getFloor(), player->getTileWallBit());
    }
}

TEST_F(ObjectWallContacts, Scratch2) {
    player->setPosition(64, 150);
    player->setOldPosition(player->getPosition());
    play->step(20);
    block->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(0, 20), 2, false);
    for (int i = 0; i < 12; ++i) {
        play->step();
        printf("down %d player %g,%g block %g,%g\n", i, play->position(player).x, play->position(player).y,
               play->position(block).x, play->position(block).y);
    }
    block->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(0, -20), 2, false);
    for (int i = 0; i < 12; ++i) {
        play->step();
        printf("up %d player %g,%g block %g,%g\n", i, play->position(player).x, play->position(player).y,
               play->position(block).x, play->position(block).y);
    }
}

TEST_F(ObjectWallContacts, Scratch3) {
    play->step(5);
    // The block beside the standing player, its bottom on the floor.
    block->setPosition(20, 274);
    play->step(2);
    printf("player %g,%g block %g,%g\n", play->position(player).x, play->position(player).y,
               play->position(block).x, play->position(block).y);
    block->getObjectMovement()->startForceMoveTime(Vec2::ZERO, Vec2(40, 0), 2, false);
    for (int i = 0; i < 24; ++i) {
        play->step();
        auto r = rimo::refreshWallHitInfoGroup(player)->getRect(), b = rimo::refreshWallHitInfoGroup(block)->getRect();
        printf("push %d player %g,%g [%g %g] block %g,%g [%g %g] left %zd\n", i, play->position(player).x, play->position(player).y,r.getMinX(), r.getMaxX(),
               play->position(block).x, play->position(block).y, b.getMinX(), b.getMaxX(), player->getLeftWallObjectList()->count());
    }
}
