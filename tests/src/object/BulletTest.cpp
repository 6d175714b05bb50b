/*
 * Fires bullets from the hero of the two-layer stage and checks the direction they leave in and
 * the course states they pass through. A test puts a fire setting on the hero's type, queues a
 * shot with BulletManager, and steps the scene: the first step makes the bullet, the following
 * ones run its course at 5/300 s a frame. Positions have y down and directions y up, so each
 * expected direction flips the y of a difference of positions. The last test makes its bullet
 * directly, to watch the random draw.
 */
#include "object/Bullet.h"

#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "base/RefPtr.h"
#include "data/JsonReader.h"
#include "data/object/ObjectData.h"
#include "geometry/Helpers.h"
#include "object/BulletManager.h"
#include "object/ObjectMovement.h"
#include "scene/SceneLayer.h"
#include "system/Random.h"

using cocos2d::Vec2;

// Holds the steps the tests share. The helpers that can fail return null instead of asserting, so
// a test has to check the result before it goes on.
class BulletTest : public SceneFixture {
protected:
    // Starts the two-layer stage with the hero as the shooter of the setting (bullets are crates, type 2).
    rimo::Object* startShooter(const std::string& json) {
        if (!startFixture("two-layers")) return nullptr;
        rimo::Object* hero = play->findObject("Hero");
        rimo::data::JsonDocument doc;
        if (!hero || !rimo::data::JsonReader::parse(json, doc)) return nullptr;
        auto* setting = rimo::data::ObjectFireBulletSettingData::create(doc);
        rimo::data::ObjectData* type = hero->getObjectData();
        if (!type->getFireBulletSettingList())
            type->setFireBulletSettingList(cocos2d::__Dictionary::create());
        // The setting goes under its own id, the number createBullet is given later. It belongs to
        // the type, so it holds for every object of the hero's type, and a second setting with the
        // same id replaces the first.
        type->getFireBulletSettingList()->setObject(setting, static_cast<intptr_t>(setting->getId()));
        return hero;
    }
    // The placed crates have the same type 2 as the shots, so the class and not the type id tells
    // them apart. The order is that of the layer's list, which the burst test takes as the order
    // of firing.
    static std::vector<rimo::Bullet*> bullets(rimo::SceneLayer* layer) {
        std::vector<rimo::Bullet*> out;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(layer->getObjectList(), item) {
            if (auto* bullet = dynamic_cast<rimo::Bullet*>(item)) out.push_back(bullet);
        }
        return out;
    }
    // Fires setting 5 and runs the frame; the one bullet made, else null.
    rimo::Bullet* fireOne(rimo::Object* hero) {
        // This only queues the shot; the bullet exists after the step. A bullet of an earlier shot
        // still in the layer makes the count 2 and the result null, so this suits the first shot
        // of a test.
        BulletManager::getInstance()->createBullet(hero, 5, -1);
        play->step(1);
        std::vector<rimo::Bullet*> fired = bullets(hero->getSceneLayer());
        return fired.size() == 1 ? fired[0] : nullptr;
    }
    static void expectAngle(const Vec2& v, float degrees) {
        const Vec2 want = rimo::getVectorFromDegree(degrees);
        EXPECT_NEAR(v.x, want.x, 1e-3f);
        EXPECT_NEAR(v.y, want.y, 1e-3f);
    }
};

TEST_F(BulletTest, OneDirectionBurstLeavesTheShootersCentreFannedOut) {
    rimo::Object* hero = startShooter(R"({"id": 5, "bulletObjectId": 2, "fireBulletCount": 3,
        "dispBulletUnlimited": true, "initialBulletLocus": 3, "oneDirectionAngle": 90,
        "oneDirectionSpreadRange": 90, "oneDirectionSpreadType": 0})");
    ASSERT_NE(hero, nullptr);
    const Vec2 centre = hero->getCenterPosition();
    BulletManager::getInstance()->createBullet(hero, 5, -1);
    play->step(1);
    std::vector<rimo::Bullet*> fired = bullets(hero->getSceneLayer());
    ASSERT_EQ(fired.size(), 3u);
    // Three bullets over 90 degrees stand 45 apart: the first on the aim of 90, then 90 + 45 and
    // 90 - 45.
    const float angles[] = {90.0f, 135.0f, 45.0f};
    for (size_t i = 0; i < fired.size(); ++i) {
        SCOPED_TRACE("bullet " + std::to_string(i));
        rimo::Bullet* bullet = fired[i];
        EXPECT_TRUE(bullet->isBullet());
        EXPECT_EQ(bullet->getParentObject(), hero);
        // In the frame it is made in, a bullet has its direction but has not moved yet, so it
        // still stands exactly on the centre.
        EXPECT_EQ(bullet->getLocusState(), rimo::Bullet::kLocusStarted);
        EXPECT_EQ(bullet->getPosition(), centre);
        EXPECT_EQ(bullet->getInitialDispDirection(), rimo::getDirectionFromDegree(angles[i]));
        expectAngle(bullet->getObjectMovement()->getDirection(), angles[i]);
    }
    // From its first frame the course forces its direction onto the movement.
    play->step(1);
    for (size_t i = 0; i < fired.size(); ++i) {
        SCOPED_TRACE("bullet " + std::to_string(i));
        EXPECT_EQ(fired[i]->getLocusState(), rimo::Bullet::kLocusRunning);
        expectAngle(fired[i]->getLocusDirection(), angles[i]);
    }
    EXPECT_FALSE(hero->isBullet());
}

TEST_F(BulletTest, ShotsThatCannotBeMadeAreDropped) {
    struct Case {
        const char* json;
        int connectId;
    };
    // In turn: no bullet type, an unknown first course, an unknown next course, and a connection
    // point the shooter lacks. Each is otherwise a setting that could fire.
    const Case cases[] = {
        {R"({"id": 5, "bulletObjectId": -1, "fireBulletCount": 1, "dispBulletUnlimited": true})", -1},
        {R"({"id": 5, "bulletObjectId": 2, "fireBulletCount": 1, "dispBulletUnlimited": true,
             "initialBulletLocus": 7})",
         -1},
        {R"({"id": 5, "bulletObjectId": 2, "fireBulletCount": 1, "dispBulletUnlimited": true,
             "nextBulletLocus": 9})",
         -1},
        // The hero has no connection point 40.
        {R"({"id": 5, "bulletObjectId": 2, "fireBulletCount": 1, "dispBulletUnlimited": true})", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        rimo::Object* hero = startShooter(c.json);
        ASSERT_NE(hero, nullptr);
        BulletManager::getInstance()->createBullet(hero, 5, c.connectId);
        play->step(1);
        EXPECT_TRUE(bullets(hero->getSceneLayer()).empty());
        // The waiting record has to go too, since records count toward the shooter's display limit
        // and a dropped shot would keep its place there.
        EXPECT_EQ(BulletManager::getInstance()->getFireBulletList()->count(), 0);
    }
}

TEST_F(BulletTest, BoomerangTurnsBackAfterItsTurnTime) {
    // Turn after 30/300 s (6 frames), fully toward the return point (performance 100), with deceleration.
    rimo::Object* hero = startShooter(R"({"id": 5, "bulletObjectId": 2, "fireBulletCount": 1,
        "dispBulletUnlimited": true, "initialBulletLocus": 3, "oneDirectionAngle": 90,
        "nextBulletLocus": 3, "boomerangTurnDuration300": 30, "boomerangDecelBeforeTurn": true,
        "boomerangComebackPerformance": 100})");
    ASSERT_NE(hero, nullptr);
    rimo::Bullet* bullet = fireOne(hero);
    ASSERT_NE(bullet, nullptr);
    play->step(1);
    EXPECT_EQ(bullet->getLocusState(), rimo::Bullet::kLocusOut);
    expectAngle(bullet->getLocusDirection(), 90.0f);
    // 3 updates out: 15/300 s of 30, speed (1 - 1/2)^2.
    play->step(2);
    EXPECT_EQ(bullet->getLocusState(), rimo::Bullet::kLocusOut);
    EXPECT_NEAR(bullet->getLocusMoveSpeed(), 0.25f, 1e-3f);
    // This makes 6 updates, 6 x 5 = 30/300 s: the turn comes in the update that reaches the turn
    // time, not in the one after it.
    play->step(3);
    EXPECT_EQ(bullet->getLocusState(), rimo::Bullet::kLocusBack);
    // Coming back: its direction points from the bullet back at the hero.
    play->step(1);
    const Vec2 home = hero->getCenterPosition() - bullet->getCenterPosition();
    // Closer than a pixel to the hero the direction home means little, and at zero length there is
    // none to compare.
    if (home.length() > 1.0f) {
        const Vec2 want = Vec2(home.x, -home.y).getNormalized();
        // The bullet may have moved since its direction was taken, so the two need not agree
        // exactly: a dot product of 0.95 allows about 18 degrees.
        EXPECT_NEAR(bullet->getLocusDirection().dot(want), 1.0f, 0.05f);
    }
}

TEST_F(BulletTest, TowardAnObjectAimsAtTheNearestOfItsGroupsAndNeverAtItself) {
    rimo::Object* hero = startShooter(R"({"id": 5, "bulletObjectId": 2, "fireBulletCount": 1,
        "dispBulletUnlimited": true, "initialBulletLocus": 2, "towardObjectGroupBit": 1})");
    ASSERT_NE(hero, nullptr);
    rimo::SceneLayer* layer = hero->getSceneLayer();
    // The nearest other object of group 0 in the hero's layer.
    rimo::Object* nearest = nullptr;
    float best = 1e9f;
    cocos2d::Ref* item = nullptr;
    // The search runs before the first shot, or the bullet on the hero's centre would be the
    // nearest itself. It does not look at groups, so the test relies on the nearest object being
    // in group 0.
    CCARRAY_FOREACH(layer->getObjectList(), item) {
        auto* other = static_cast<rimo::Object*>(item);
        const float d = hero->getCenterPosition().distance(other->getCenterPosition());
        if (other != hero && d < best) {
            best = d;
            nearest = other;
        }
    }
    ASSERT_NE(nearest, nullptr);
    BulletManager::getInstance()->createBullet(hero, 5, -1);
    play->step(1);
    std::vector<rimo::Bullet*> fired = bullets(layer);
    ASSERT_EQ(fired.size(), 1u);
    Vec2 d = nearest->getCenterPosition() - hero->getCenterPosition();
    Vec2 want = Vec2(d.x, -d.y).getNormalized();
    EXPECT_NEAR(fired[0]->getObjectMovement()->getDirection().dot(want), 1.0f, 1e-3f);
    // A second shot does not aim at the first bullet, which sits on the hero's centre.
    BulletManager::getInstance()->createBullet(hero, 5, -1);
    // The first bullet is now in the layer as a candidate. The aim is worked out again after this
    // step in case the hero or the target has moved.
    play->step(1);
    fired = bullets(layer);
    ASSERT_EQ(fired.size(), 2u);
    d = nearest->getCenterPosition() - hero->getCenterPosition();
    want = Vec2(d.x, -d.y).getNormalized();
    // Compares the facing direction, which is derived from the angle of the aim.
    EXPECT_EQ(fired[1]->getInitialDispDirection(),
              rimo::getDirectionFromDegree(rimo::getDegreeFromVector(want)));
}

TEST_F(BulletTest, HomingStartsAfterItsDelayAndTurnsByItsPerformance) {
    // Fired up, homing on group 0 from 62/300 s on (update 13 of 5/300 s), turning all the way at once.
    rimo::Object* hero = startShooter(R"({"id": 5, "bulletObjectId": 2, "fireBulletCount": 1,
        "dispBulletUnlimited": true, "initialBulletLocus": 3, "oneDirectionAngle": 0, "nextBulletLocus": 2,
        "followObjectInsideCameraStartDelayStart300": 62, "followObjectInsideCameraStartDelayEnd300": 0,
        "followObjectInsideCameraPerformance": 100, "followObjectInsideCameraTargetObjectGroupBit": 1})");
    ASSERT_NE(hero, nullptr);
    rimo::Bullet* bullet = fireOne(hero);
    ASSERT_NE(bullet, nullptr);
    // 12 updates are 60/300 s, still short of 62; the 13th reaches 65 and starts the homing. An
    // end value of 0 adds nothing to the delay, which keeps the update exact.
    play->step(12);
    EXPECT_EQ(bullet->getLocusState(), rimo::Bullet::kLocusStarted);
    play->step(1);
    EXPECT_EQ(bullet->getLocusState(), rimo::Bullet::kLocusRunning);
    // The update that starts the homing aims from the shooter's centre. One more is needed before
    // the direction is taken from the bullet's own centre, as the check below expects.
    play->step(1);
    // The nearest object of group 0 other than the hero and the bullet.
    rimo::Object* nearest = nullptr;
    float best = 1e9f;
    for (rimo::Object* other : play->objects()) {
        const float d = hero->getCenterPosition().distance(other->getCenterPosition());
        // The bullet is left out as well as the hero, since it is in the list by now and could be
        // the nearest object.
        if (other != hero && other != bullet && d < best) {
            best = d;
            nearest = other;
        }
    }
    ASSERT_NE(nearest, nullptr);
    const Vec2 d = nearest->getCenterPosition() - bullet->getCenterPosition();
    EXPECT_NEAR(bullet->getLocusDirection().dot(Vec2(d.x, -d.y).getNormalized()), 1.0f, 0.02f);
}

TEST_F(BulletTest, AHomingBulletDrawsItsStartDelayWhenItIsMade) {
    rimo::Object* hero = startShooter(R"({"id": 5, "bulletObjectId": 2, "fireBulletCount": 1,
        "dispBulletUnlimited": true, "initialBulletLocus": 3, "oneDirectionAngle": 0, "nextBulletLocus": 2,
        "followObjectInsideCameraStartDelayStart300": 62, "followObjectInsideCameraStartDelayEnd300": 100,
        "followObjectInsideCameraPerformance": 100, "followObjectInsideCameraTargetObjectGroupBit": 1})");
    ASSERT_NE(hero, nullptr);
    auto* setting = static_cast<rimo::data::ObjectFireBulletSettingData*>(
        hero->getObjectData()->getFireBulletSettingList()->objectForKey(5));
    ASSERT_NE(setting, nullptr);
    // Keeps the second number of the sequence, then rewinds it. If making the bullet takes exactly
    // one number, the next call gives this one; with no draw it would give the first, with two the
    // third.
    rimo::srand(7);
    rimo::rand();
    const int second = rimo::rand();
    rimo::srand(7);
    // Made, not fired: the one draw of its start delay's dispersion is taken now.
    cocos2d::RefPtr<rimo::Bullet> bullet = rimo::Bullet::create(hero, setting, -1, 0, 1);
    ASSERT_NE(bullet.get(), nullptr);
    EXPECT_EQ(bullet->getLocusState(), rimo::Bullet::kLocusMade);
    EXPECT_EQ(rimo::rand(), second);
}
