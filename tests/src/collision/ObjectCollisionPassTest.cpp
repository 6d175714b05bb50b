// The attack and portal pass of the hit/attack component on the sample stage and the portal fixture: who
// hits whom, what each side records, and when a portal is entered or a warped object may leave again.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "data/object/PlaySwitchData.h"
#include "SampleContacts.h"
#include "base/AutoreleasePool.h"
#include "collision/CollisionDetaction.h"
#include "collision/ObjectWallIntersect.h"
#include "object/ObjectInvincible.h"
#include "object/ObjectVisible.h"
#include "scene/Portal.h"
#include "scene/SceneLayer.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using rimo::Object;
using rimo::ObjectCollision;

using rimo::test::placeLeftOf;
using rimo::test::unionOf;

namespace {

// The sides of the list's contact with the named object; -1 when the list has none.
int sidesOf(cocos2d::__Array* contacts, Object* other) {
    for (ssize_t i = 0; i < contacts->count(); ++i) {
        auto* contact = static_cast<ObjectCollision::ObjectWallIntersectTemp*>(contacts->getObjectAtIndex(i));
        if (contact->getObject() == other) return rimo::ObjectWallIntersect::getWallBit(contact->getWallIntersectList());
    }
    return -1;
}

} // namespace

using AttackPass = SampleContacts;

TEST_F(AttackPass, TheWalkersAttackHitsThePlayerUnlessARuleExcludesIt) {
    struct Case {
        const char* what;
        std::function<void(Object* player, Object* walker)> setUp;
        bool damaged;
        // Whether the walker still lists the player as touched by its attack.
        bool touched;
    };
    const Case cases[] = {
        {"a plain hit", [](Object*, Object*) {}, true, true},
        {"the player's group is not among the walker's hit groups",
         [](Object*, Object* w) { w->getPlayObjectData()->setHitObjectGroupBit(2); }, false, false},
        {"the walker is being removed", [](Object*, Object* w) { w->setLateRemove(true); }, false, false},
        {"the player is the walker's parent and may not be attacked",
         [](Object* p, Object* w) {
             p->addChildObject(w, Vec2::ZERO, -1);
             w->getObjectData()->setUnattackableToParent(true);
         },
         false, false},
        {"the player is invincible",
         [](Object* p, Object*) { p->getObjectVisible()->getObjectDamageInvincible()->start(false); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(start());
        c.setUp(player, walker);
        placeLeftOf(player, walker, 0.0f);
        const double hp = play->objectVariable(player, rimo::data::HPId);
        player->getCollisionHitAttackList()->removeAllObjects();
        walker->getObjectCollision()->addHitObject(player);

        walker->getObjectCollision()->update();

        EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), c.damaged ? hp - 1 : hp);
        EXPECT_EQ(walker->getCollisionHitFlag(), c.damaged);
        // The player's hit area is touched on its right side. The hit area, taller than the attack area,
        // covers the attack area's left strip: its top, left and bottom sides are touched.
        EXPECT_EQ(sidesOf(player->getCollisionHitAttackList(), walker), c.damaged ? 4 : -1);
        EXPECT_EQ(sidesOf(walker->getCollisionAttackHitList(), player), c.damaged ? 1 | 2 | 8 : -1);
        EXPECT_EQ(walker->getAttackObjectList()->count(), c.touched ? 1 : 0);
        EXPECT_EQ(play->objectVariable(player, rimo::data::HPId) < hp, player->isInvincible() && c.damaged);
        play.reset();
    }
}

TEST_F(AttackPass, AnObjectWithoutAttackAreasHitsNothing) {
    ASSERT_TRUE(start());
    placeLeftOf(player, walker, 0.0f);
    ASSERT_TRUE(unionOf(player, 2).equals(Rect::ZERO));
    player->getObjectCollision()->addHitObject(walker);
    const double hp = play->objectVariable(walker, rimo::data::HPId);
    player->getObjectCollision()->update();
    EXPECT_EQ(play->objectVariable(walker, rimo::data::HPId), hp);
    EXPECT_EQ(player->getAttackObjectList()->count(), 0);
    EXPECT_FALSE(player->getCollisionHitFlag());
}

TEST_F(AttackPass, TheFrameHitsWithinTheMarginAndThePlayerBlinksUntilItsInvincibilityEnds) {
    struct Case {
        float gap;
        bool hurt;
    };
    // Attack areas grow by 0.6 before the test.
    for (const Case& c : {Case{0.5f, true}, Case{1.0f, false}}) {
        SCOPED_TRACE(c.gap);
        ASSERT_TRUE(start());
        play->step(20); // both stand on the floor
        placeLeftOf(player, walker, c.gap);
        const double hp = play->objectVariable(player, rimo::data::HPId);
        play->step();
        EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), c.hurt ? hp - 1 : hp);
        EXPECT_EQ(player->isInvincible(), c.hurt);
        EXPECT_EQ(player->getCollisionHitAttackList()->count(), c.hurt ? 1 : 0);
        // The broad phase's candidate test has the same margin.
        EXPECT_EQ(walker->getObjectCollision()->getHitObjectList()->containsObject(player), c.hurt);
        if (!c.hurt) {
            play.reset();
            continue;
        }
        // The next frame empties the contact lists; the touch goes on but invincibility keeps HP.
        play->step();
        EXPECT_EQ(player->getCollisionHitAttackList()->count(), 0);
        std::vector<bool> shown;
        for (int frame = 0; frame < 6; ++frame) {
            play->step();
            shown.push_back(player->isVisible());
        }
        EXPECT_EQ(shown, (std::vector<bool>{true, false, true, true, false, true}));
        EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), hp - 1);
        // 450/300 s of invincibility, 5/300 s a frame: the 92nd update after the hit ends it, and the
        // touch of that frame hurts again.
        play->step(91 - 7); // seven frames have run since the hit
        EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), hp - 1);
        play->step();
        EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), hp - 2);
        play.reset();
    }
}

TEST(PortalDirectionBit, DisplayDirectionForMoveTypeZeroElseTheEighthOfTheMove) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int moveType;
        Vec2 direction;
        int bit;
    };
    const Case cases[] = {
        {0, Vec2(-1, 0), 1 << 6}, {1, Vec2(1, 0), 64},    {1, Vec2(1, 1), 512}, {1, Vec2(0, 1), 256},
        {1, Vec2(-1, 1), 128},    {1, Vec2(-1, 0), 16},   {1, Vec2(-1, -1), 2}, {1, Vec2(0, -1), 4},
        {2, Vec2(1, -1), 8},      {1, Vec2(1, -0.3f), 64}, {1, Vec2(nan, nan), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moveType << " " << c.direction.x << "," << c.direction.y);
        EXPECT_EQ(ObjectCollision::getPortalDirectionBit(c.moveType, 1 << 6, c.direction), c.bit);
    }
}

class PortalPass : public SceneFixture {
protected:
    bool start() {
        if (!startFixture("portal")) return false;
        hero = play->findObject("Hero");
        rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
        portal = layer && layer->getPortalObjectList()->count() == 1
                     ? static_cast<rimo::Portal*>(layer->getPortalObjectList()->getObjectAtIndex(0))
                     : nullptr;
        if (!hero || !portal) return false;
        dropPendingPortalMove();
        hero->getCollisionPortalHitList()->removeAllObjects();
        return true;
    }
    Object* hero = nullptr;
    rimo::Portal* portal = nullptr;
};

TEST_F(PortalPass, OnlyAPlayerObjectEntersAndAWarpedOneLeavesByItsPortalsDirections) {
    // A warped hero in its arrival portal, facing and pushing right; the portal lets it out by these bits.
    auto rightInputWith = [](int rePortalBits) {
        return [rePortalBits](Object* h, rimo::Portal* p) {
            h->setIsPortalWarped(true);
            h->setArrivalPortalName(p->getName());
            h->setInputDirectionId(6);
            h->setDispDirection(6);
            p->setRePortalDirectionBit(rePortalBits);
        };
    };
    struct Case {
        const char* what;
        std::function<void(Object*, rimo::Portal*)> setUp;
        bool touching;
        bool entered;
        bool warpedAfter;
    };
    const Case cases[] = {
        {"a player object in a portal enters it", [](Object*, rimo::Portal*) {}, true, true, false},
        {"an enemy never enters",
         [](Object* h, rimo::Portal*) { h->getObjectData()->setGroup(rimo::data::ObjectData::kGroupEnemy); }, true,
         false, false},
        {"nothing is entered during a portal move",
         [](Object*, rimo::Portal*) { GameManager::getInstance()->setIsPortalMoving(true); }, true, false, false},
        {"a warped object touching nothing is free again",
         [](Object* h, rimo::Portal*) { h->setIsPortalWarped(true); }, false, false, false},
        {"a warped object in its arrival portal stays warped without input",
         [](Object* h, rimo::Portal* p) {
             h->setIsPortalWarped(true);
             h->setArrivalPortalName(p->getName());
         },
         true, false, true},
        {"and with input outside the portal's directions", rightInputWith(1 << 4), true, false, true},
        {"but leaves it by input in one of them", rightInputWith((1 << 6) | (1 << 4)), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(start());
        c.setUp(hero, portal);
        if (c.touching) hero->getObjectCollision()->getPortalList()->addObject(portal);
        hero->getObjectCollision()->update();
        EXPECT_EQ(hero->getCollisionPortalHitList()->containsObject(portal), c.entered);
        EXPECT_EQ(hero->getCollisionHitFlag(), c.entered);
        EXPECT_EQ(hero->getIsPortalWarped(), c.warpedAfter);
        EXPECT_EQ(hero->getObjectCollision()->getPortalList()->count(), 0);
        GameManager::getInstance()->setIsPortalMoving(false);
        play.reset();
    }
}

TEST_F(PortalPass, TheTouchSwitchGoesOffOnceTheObjectIsFarFromThePortal) {
    ASSERT_TRUE(start());
    // The settling updates collected the hero: start again from nothing, with a move that waits for a key.
    portal->getTouchedObjectIdList()->removeAllObjects();
    portal->setMoveFlag(false);
    portal->setWaitingFlag(false);
    portal->getMoveSettingData()->setPreMoveKeyInput(true);
    EXPECT_TRUE(play->objectSwitch(hero, rimo::data::PortalTouchedId));
    hero->getObjectData()->setGroup(rimo::data::ObjectData::kGroupEnemy);
    // Far away the broad phase pairs the hero with no portal at all.
    hero->setPosition(1200, 100);
    play->step();
    EXPECT_FALSE(play->objectSwitch(hero, rimo::data::PortalTouchedId));
    // Left alone while it stays off, it reads as just turned off until the next change.
    play->step(3);
    EXPECT_EQ(hero->getPlayObjectData()->getSwitchData(rimo::data::PortalTouchedId)->isState(),
              rimo::data::PlaySwitchData::kStateOff);
}

TEST_F(AttackPass, TheLateUpdateKeepsWallRecordsOnlyOfObjectsThatCollide) {
    ASSERT_TRUE(start());
    walker->getObjectData()->setCollideWithObjectGroupBit(0);
    walker->getObjectData()->setCollideWithTileGroupBit(0);
    play->step();
    for (rimo::WallHitInfoGroup* group :
         {player->getObjectCollision()->getWallHitInfoGroup(), player->getObjectCollision()->getOldWallHitInfoGroup()})
        EXPECT_EQ(group->getWallHitInfoListCount(), 1);
    for (rimo::WallHitInfoGroup* group :
         {walker->getObjectCollision()->getWallHitInfoGroup(), walker->getObjectCollision()->getOldWallHitInfoGroup()})
        EXPECT_EQ(group->getWallHitInfoListCount(), 0);
}

TEST_F(AttackPass, AnActionPlayedDirectlyKeepsTheContactsOneFrameLonger) {
    ASSERT_TRUE(start());
    play->step(20);
    placeLeftOf(player, walker, 0.0f);
    play->step();
    ASSERT_EQ(player->getCollisionHitAttackList()->count(), 1);
    // The player is invincible now: the touch makes no new contact.
    player->playAction(play->currentAction(player), -1, -1);
    play->step();
    EXPECT_EQ(player->getCollisionHitAttackList()->count(), 1);
    play->step();
    EXPECT_EQ(player->getCollisionHitAttackList()->count(), 0);
}

namespace {

// Moves the player onto the walker's line so that its wall area ends gap pixels left of the walker's.
void placeWallsApart(Object* player, Object* walker, float gap) {
    const float shift = unionOf(walker, 0).getMinX() - gap - unionOf(player, 0).getMaxX();
    player->setPosition(player->getPosition().x + shift, walker->getPosition().y);
}

} // namespace

TEST_F(AttackPass, RoughWallContactsAreListedWithinTheMargin) {
    for (float gap : {0.5f, 1.0f}) {
        SCOPED_TRACE(gap);
        ASSERT_TRUE(start());
        play->step(20);
        placeWallsApart(player, walker, gap);
        play->step();
        // Each collides with the other's group.
        EXPECT_EQ(player->getObjectCollision()->getWallObjectList()->containsObject(walker), gap < 0.6f);
        EXPECT_EQ(walker->getObjectCollision()->getWallObjectList()->containsObject(player), gap < 0.6f);
        play.reset();
    }
}

TEST_F(AttackPass, ObjectsInContactAreFreedWithTheirScene) {
    const int before = Object::_objectCount;
    ASSERT_TRUE(start());
    play->step(20);
    placeWallsApart(player, walker, 0.0f);
    play->step();
    // Each holds the other: contact records both ways and the candidate lists.
    ASSERT_EQ(player->getCollisionHitAttackList()->count(), 1);
    ASSERT_EQ(walker->getCollisionAttackHitList()->count(), 1);
    ASSERT_TRUE(walker->getObjectCollision()->getHitObjectList()->containsObject(player));
    ASSERT_TRUE(player->getObjectCollision()->getWallObjectList()->containsObject(walker));
    ASSERT_TRUE(walker->getObjectCollision()->getWallObjectList()->containsObject(player));
    play.reset();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(Object::_objectCount, before);
}

TEST_F(AttackPass, ALayersFirstFrameHitsBeforeAnythingMoves) {
    ASSERT_NE(startFixture("first-frame-hit"), nullptr);
    player = play->findObject("Player");
    walker = play->findObject("Walker");
    ASSERT_TRUE(player && walker);
    // start() made the scene and settled it with updates of no time: the first one's first-frame pass hit
    // before the objects' update, which counted nothing of the invincibility; the frame's own pass then
    // found the player invincible and emptied the contacts.
    EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), 4.0);
    EXPECT_EQ(player->getObjectVisible()->getObjectDamageInvincible()->getElapsed300(), 0);
    EXPECT_EQ(player->getCollisionHitAttackList()->count(), 0);
    EXPECT_TRUE(walker->getAttackObjectList()->containsObject(player));
    // The scene's first frame of time counts the first 1/60 s of it.
    play->step();
    EXPECT_EQ(play->objectVariable(player, rimo::data::HPId), 4.0);
    EXPECT_EQ(player->getObjectVisible()->getObjectDamageInvincible()->getElapsed300(), 5);
}

TEST_F(AttackPass, TheWalkersAttackFindsThePlayerWhereverItCameFrom) {
    // The player jumps across the stage (the camera and the layer with it) and then lands beside the
    // walker: each time the broad phase must hand the player to the walker's attack pass again, and not
    // while it is far. (The candidate list keeps what it was given: the test empties it.)
    ASSERT_TRUE(start());
    play->step(20);
    cocos2d::__Array* candidates = walker->getObjectCollision()->getHitObjectList();
    const Vec2 home = walker->getPosition();
    const Vec2 jumps[] = {{-600, 0}, {640, -160}, {-40, -300}, {320, 0}, {-1200, 0}, {900, -60}, {-250, 0}};
    for (const Vec2& jump : jumps) {
        SCOPED_TRACE(std::to_string(jump.x) + ", " + std::to_string(jump.y));
        player->setPosition(home + jump);
        play->step();
        // Registered afresh where it is now, as an object entering the scene there is.
        auto* hitNode = static_cast<CollisionComponent*>(
            player->getComponent(getCollisionComponentName(kCollisionNodeHit)));
        ASSERT_NE(hitNode, nullptr);
        hitNode->onExit();
        hitNode->onEnter();
        play->step();
        candidates->removeAllObjects();
        play->step();
        EXPECT_FALSE(candidates->containsObject(player));
        placeLeftOf(player, walker, 0.5f);
        play->step();
        EXPECT_TRUE(candidates->containsObject(player));
        candidates->removeAllObjects();
        // Beside it, frame after frame.
        play->step();
        EXPECT_TRUE(candidates->containsObject(player));
    }
}
