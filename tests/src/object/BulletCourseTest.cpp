// Bullets flying their courses frame by frame on the bullets stage. The gunner's centre is (200, 200); a shot
// starts there and moves 4 px a frame along each axis of its direction (times the course's speed factor),
// from the first frame after the one it is made in. Its centre is 16 px above its position (the walker's
// 32 x 32 picture stands on the position). The target's centre is (300, 100); a wall of tiles fills x 480..512.
// Expected positions are worked out by hand from the course rules; directions are y up, positions y down.
#include "object/Bullet.h"

#include <cmath>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "data/JsonReader.h"
#include "data/project/PhysicsPartData.h"
#include "data/project/ProjectData.h"
#include "object/BulletManager.h"
#include "scene/SceneLayer.h"

using cocos2d::Vec2;

namespace {

constexpr float kDiagonal = 2.8284271f;  // 4 x cos 45

struct Step {
    int update;  // 1 = the first frame the shot moves
    Vec2 position;
};

} // namespace

class BulletCourseTest : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startFixture("bullets"), nullptr);
        gunner = play->findObject("Gunner");
        ASSERT_NE(gunner, nullptr);
    }
    std::vector<rimo::Bullet*> shots() const {
        std::vector<rimo::Bullet*> out;
        for (rimo::Object* object : play->objects())
            if (auto* bullet = dynamic_cast<rimo::Bullet*>(object)) out.push_back(bullet);
        return out;
    }
    // Fires the setting and runs the frame the shot is made in.
    rimo::Bullet* fire(int settingId) {
        BulletManager::getInstance()->createBullet(gunner, settingId, -1);
        play->step(1);
        const std::vector<rimo::Bullet*> made = shots();
        return made.size() == 1 ? made[0] : nullptr;
    }
    // Steps update by update and compares the shot's position at the updates the table names.
    void expectCourse(rimo::Bullet* shot, const std::vector<Step>& steps, float tolerance = 1e-3f) {
        int update = 0;
        for (const Step& s : steps) {
            play->step(s.update - update);
            update = s.update;
            SCOPED_TRACE("update " + std::to_string(update));
            EXPECT_NEAR(shot->getPosition().x, s.position.x, tolerance);
            EXPECT_NEAR(shot->getPosition().y, s.position.y, tolerance);
        }
    }

    rimo::Object* gunner = nullptr;
};

TEST_F(BulletCourseTest, StraightCoursesOfEachStart) {
    struct Case {
        const char* name;
        int setting;
        int gunnerFacing;
        Vec2 perUpdate;  // scene pixels
    };
    const Case cases[] = {
        // Without the gunner's direction a free shot has no direction of its own: angle 0, straight up.
        {"free", 1, 6, Vec2(0, -4)},
        {"free, the gunner's way", 2, 4, Vec2(-4, 0)},
        {"the gunner's direction", 3, 6, Vec2(4, 0)},
        // The aim (100, 100) up and right: 45 degrees.
        {"toward the target", 4, 6, Vec2(kDiagonal, -kDiagonal)},
        {"one direction, 135 degrees", 5, 6, Vec2(kDiagonal, kDiagonal)},
        {"at the setting's 50 % speed", 12, 6, Vec2(2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gunner->setDispDirection(c.gunnerFacing);
        rimo::Bullet* shot = fire(c.setting);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->getPosition(), Vec2(200, 200));
        std::vector<Step> steps;
        for (int k : {1, 2, 3, 30})
            steps.push_back({k, Vec2(200, 200) + c.perUpdate * static_cast<float>(k)});
        expectCourse(shot, steps, 1e-2f);
        shot->removeSelf(false, true);
        play->step(1);
        ASSERT_TRUE(shots().empty());
    }
}

TEST_F(BulletCourseTest, HomingFliesItsFirstDirectionUntilItsDelayThenTurnsAtTheTarget) {
    struct Case {
        const char* name;
        int setting;
        bool lock;
        Vec2 fourth;
    };
    // From update 4 each update aims from the shot's centre (16 above its position) at the target: from
    // (202.828, 173.172) the aim is 53.02 degrees, 8.02 past the 45 it flies. Performance 100 turns all the
    // way; performance 50 turns 50 x 50 / 100 = 25 % of it, to 47.005 degrees.
    const Case cases[] = {
        {"the nearest of its groups on screen", 6, false, Vec2(206.0238f, 186.7654f)},
        {"the object the gunner locks", 11, true, Vec2(205.7541f, 186.4438f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rimo::Object* target = play->findObject("Target");
        ASSERT_NE(target, nullptr);
        if (c.lock) target->getPlayObjectData()->addLocking(gunner->getInstanceId());
        rimo::Bullet* shot = fire(c.setting);
        ASSERT_NE(shot, nullptr);
        // Up for two updates; at the third (15/300 s) it finds the target and takes the aim from the gunner's
        // centre, 45 degrees.
        const Vec2 third(200 + kDiagonal, 192 - kDiagonal);
        expectCourse(shot, {{1, Vec2(200, 196)}, {2, Vec2(200, 192)}, {3, third}, {4, c.fourth}}, 1e-2f);
        EXPECT_EQ(shot->getLocusState(), rimo::Bullet::kLocusRunning);
        shot->removeSelf(false, true);
        play->step(1);
    }
}

TEST_F(BulletCourseTest, HomingWithoutATargetKeepsItsFirstDirection) {
    // Nobody is locked by the gunner: at its delay the shot gives up homing and flies on, straight up.
    rimo::Bullet* shot = fire(11);
    ASSERT_NE(shot, nullptr);
    expectCourse(shot, {{3, Vec2(200, 188)}, {20, Vec2(200, 120)}});
    EXPECT_EQ(shot->getLocusState(), rimo::Bullet::kLocusFollow);
}

TEST_F(BulletCourseTest, BoomerangSlowsToItsTurnAndComesBackFasterAlongTheSameLine) {
    rimo::Bullet* shot = fire(7);
    ASSERT_NE(shot, nullptr);
    // Turn time T = 30/300 s, 6 frames. Going out the speed factor is ((T - t) / T)^2 with t the trunc'd
    // time in 1/300 s at the update: 1 at the first update (the course only starts there), then
    // 20^2/900, 15^2/900, 10^2/900, 5^2/900, and 0 at t = 30, where it turns.
    const float out[] = {4.0f, 4 * 400 / 900.0f, 4 * 225 / 900.0f, 4 * 100 / 900.0f, 4 * 25 / 900.0f, 0.0f};
    std::vector<Step> steps;
    float x = 200;
    for (int k = 0; k < 6; ++k) {
        x += out[k];
        steps.push_back({k + 1, Vec2(x, 200)});
    }
    // Back toward the gunner's centre (200, 200) from the shot's centre (x, 184), speeding up as (t / T)^2.
    const Vec2 home = Vec2(200 - x, 16).getNormalized();
    float travelled = 0;
    for (int t : {5, 10, 15, 20, 25, 30}) {
        travelled += 4.0f * t * t / 900.0f;
        steps.push_back({6 + t / 5, Vec2(x, 200) + home * travelled});
    }
    expectCourse(shot, steps, 1e-2f);
    EXPECT_EQ(shot->getLocusState(), rimo::Bullet::kLocusBack);
    EXPECT_NEAR(shot->getLocusMoveSpeed(), 1.0f, 1e-6f);
}

TEST_F(BulletCourseTest, AShotStopsAtAWallAndABoomerangTurnsThere) {
    struct Case {
        const char* name;
        int setting;
        bool turns;
    };
    for (const Case& c : {Case{"straight", 3, false}, Case{"boomerang turning at walls", 8, true}}) {
        SCOPED_TRACE(c.name);
        gunner->setDispDirection(6);
        rimo::Bullet* shot = fire(c.setting);
        ASSERT_NE(shot, nullptr);
        if (c.turns) {
            // A wall a tile (32 px) ahead turns it before it touches the wall at x 467.
            float x = shot->getPosition().x;
            for (int update = 0; update < 100 && shot->getLocusState() != rimo::Bullet::kLocusBack; ++update) {
                x = shot->getPosition().x;
                play->step(1);
            }
            EXPECT_EQ(shot->getLocusState(), rimo::Bullet::kLocusBack);
            EXPECT_LT(x, 467.0f);
            EXPECT_GE(x, 467.0f - 32.0f - 4.0f);
            EXPECT_LT(shot->getPosition().x, 467.0f);
            shot->removeSelf(false, true);
            play->step(1);
            continue;
        }
        // Its wall area reaches 13 px right of its position: it touches the wall at x 467, in update 67.
        expectCourse(shot, {{66, Vec2(464, 200)}, {67, Vec2(467, 200)}});
        EXPECT_NE(shot->getTileWallBit() & 4, 0);
        play->step(1);
        EXPECT_EQ(shot->getPosition(), Vec2(467, 200));
        shot->removeSelf(false, true);
        play->step(1);
    }
}

TEST_F(BulletCourseTest, AShotLeavingTheCameraIsRemovedAndFreesItsPlaceInTheLimit) {
    rimo::Bullet* shot = fire(9);
    ASSERT_NE(shot, nullptr);
    cocos2d::RefPtr<rimo::Bullet> keep(shot);
    ASSERT_EQ(BulletManager::getInstance()->getBulletCount(gunner, 9), 1);
    // Left at 4 px a frame: at x 0 (update 50) half of it is still on screen.
    play->step(50);
    EXPECT_EQ(shot->getPosition(), Vec2(0, 200));
    EXPECT_EQ(shots().size(), 1u);
    // By update 60 (x -40) all of its 32 px are off the screen.
    play->step(10);
    EXPECT_TRUE(shots().empty());
    EXPECT_EQ(BulletManager::getInstance()->getBulletCount(gunner, 9), 0);
}

TEST_F(BulletCourseTest, ABurstLeavesOneShotPerIntervalFannedOverTheRange) {
    // Three shots 15/300 s apart, over 90 degrees around 90: 90, 135, 45.
    BulletManager::getInstance()->createBullet(gunner, 10, -1);
    std::vector<size_t> counts;
    for (int k = 0; k < 8; ++k) {
        play->step(1);
        counts.push_back(shots().size());
    }
    // Shot i goes at the first update past i x 15/300 s: the 1st, the 4th and the 7th.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 1, 2, 2, 2, 3, 3}));
    const std::vector<rimo::Bullet*> made = shots();
    ASSERT_EQ(made.size(), 3u);
    // Each has moved 4 px a frame since the frame after it was made: 7, 4 and 1 frames.
    const Vec2 expected[] = {Vec2(228, 200), Vec2(200 + 4 * kDiagonal, 200 + 4 * kDiagonal),
                             Vec2(200 + kDiagonal, 200 - kDiagonal)};
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE("shot " + std::to_string(i));
        EXPECT_NEAR(made[i]->getPosition().x, expected[i].x, 1e-2f);
        EXPECT_NEAR(made[i]->getPosition().y, expected[i].y, 1e-2f);
    }
}

TEST_F(BulletCourseTest, AnActionSetUpHandsTheShotToItsActionProgramForGood) {
    rimo::Bullet* shot = fire(7);
    ASSERT_NE(shot, nullptr);
    play->step(3);
    ASSERT_EQ(shot->getLocusState(), rimo::Bullet::kLocusOut);
    const float factor = shot->getLocusMoveSpeed();
    EXPECT_NEAR(factor, 0.25f, 1e-6f);
    shot->getObjectMovement()->setIgnoredGravity(true);
    shot->playAction(1, -1, -1);
    EXPECT_TRUE(shot->getBulletIgnored());
    EXPECT_FALSE(shot->getObjectMovement()->getIgnoredGravity());
    // Well past its turn time the course has not run again: no turn, and the speed factor stays.
    play->step(10);
    EXPECT_EQ(shot->getLocusState(), rimo::Bullet::kLocusOut);
    EXPECT_FLOAT_EQ(shot->getLocusMoveSpeed(), factor);
}

TEST_F(BulletCourseTest, AShotOfATypeWithPhysicsPartsBringsThemAlong) {
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(R"({"id": 1, "partType": 1, "layerIndex": 0, "name": "Core",
        "priority": 0, "type": 0, "disk": {"coloring": false, "a": 255, "r": 255, "g": 255, "b": 255,
        "imageId": -1, "placementType": 0, "placementX": 0, "placementY": 0, "scaling": 1, "nonCollisionGroup": [],
        "invisible": false, "x": 0, "y": 0, "width": 16, "height": 16, "rotation": 0, "density": 1, "mass": 1,
        "friction": 0.5, "repulsion": 0.2}})", doc));
    rimo::data::PhysicsPartData* core = rimo::data::PhysicsPartData::create(doc);
    ASSERT_NE(core, nullptr);
    rimo::data::ObjectData* shotType = rimo::data::ProjectData::getCurrent()->getObjectData(2);
    shotType->setPhysicsSettingFlag(true);
    auto* parts = cocos2d::__Dictionary::create();
    parts->setObject(core, 0);
    shotType->setPhysicsPartList(parts);
    rimo::Bullet* shot = fire(5);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->getPhysicsPartsList()->count(), 1);
    // The part sits on the shot's position, which starts at the gunner's centre (engine y: 360 - 200).
    auto* body = static_cast<cocos2d::Node*>(shot->getPhysicsPartsList()->getObjectAtIndex(0));
    EXPECT_EQ(body->getPosition(), Vec2(200, 160));
    // The part leaves with the shot.
    shot->removeSelf(false, true);
    EXPECT_EQ(shot->getPhysicsPartsList()->count(), 0);
}
