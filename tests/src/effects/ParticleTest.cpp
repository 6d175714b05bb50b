// Particle emitters and groups on the sample's stage 1 (a 1280 x 360 scene whose ground's top is at scene
// y 320, engine y 40; nothing but the ground is near x 1100): the settings mapping, emission at the start, touches, bounces and slides on the
// tile floor, groups following objects and connection points, game speed, frozen layers and removal.
#include <GLFW/glfw3.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "../app/TempFolder.h"
#include "ParticleRecords.h"
#include "app/ActionLog.h"
#include "base/RefPtr.h"
#include "effects/ParticleManager.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"
#include "scene/TileMap.h"

using cocos2d::Vec2;
using rimo::Particle;
using rimo::ParticleGroup;
using rimo::ParticleManager;

namespace particle_test {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFloorY = 40.0f; // engine y of the ground's top

using rimo::test::particleList;
using rimo::test::particleRecord;

class ParticleOnStage : public SceneFixture {
protected:
    void SetUp() override { ASSERT_NE(startSample(), nullptr); }
    static ParticleManager* manager() { return ParticleManager::getInstance(); }
    // A group on layer 1 at a scene position, following nothing, with no life time.
    ParticleGroup* groupAt(Vec2 scenePosition, rimo::data::AnimeParticleData* settings) {
        return manager()->addParticle(nullptr, 1, 1, 77, scenePosition, 0, 0.0f, true, particleList(settings));
    }
    static Particle* emitterOf(ParticleGroup* group) { return group->getParticle(0); }
    static Vec2 absolute(Particle* emitter, int i = 0) {
        const auto& p = emitter->getLiveParticle(i);
        return p.startPos + p.pos;
    }
};

} // namespace particle_test
using namespace particle_test;

TEST_F(ParticleOnStage, RecordsMapOntoTheEngineSystem) {
    Particle* gravity = Particle::create(
        1, particleRecord({{"direction", "30"}, {"gravityDirection", "90"}, {"gravity", "50"}, {"emitVolume", "20"},
                   {"lifetime300", "600"}, {"x", "5"}, {"y", "7"}, {"repulsion", "0.5"}, {"addMode", "true"},
                   {"disappearCount", "-4"}}),
        nullptr);
    ASSERT_NE(gravity, nullptr);
    EXPECT_FLOAT_EQ(gravity->getAngle(), 60.0f);
    EXPECT_NEAR(gravity->cocos2d::ParticleSystem::getGravity().x, 50.0f, 1e-4);
    EXPECT_NEAR(gravity->cocos2d::ParticleSystem::getGravity().y, 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(gravity->getEmissionRate(), 10.0f);
    EXPECT_FLOAT_EQ(gravity->getDuration(), 1.0f);
    EXPECT_EQ(gravity->getSourcePosition(), Vec2(5, -7));
    EXPECT_FLOAT_EQ(gravity->getRepulsion(), 0.75f);
    EXPECT_TRUE(gravity->isBlendAdditive());
    EXPECT_TRUE(gravity->isAutoRemoveOnFinish());
    EXPECT_EQ(gravity->cocos2d::ParticleSystem::getDisappearCount(), 0u);
    EXPECT_TRUE(gravity->isPaused());

    // Radius mode: a negative end width turns the emission angle half round; a loop emits endlessly.
    Particle* radius = Particle::create(
        1, particleRecord({{"emitterMode", "1"}, {"direction", "30"}, {"endRotationWidth", "-12"}, {"rotations", "0.5"},
                   {"loop", "true"}, {"lifetime300", "0"}}),
        nullptr);
    ASSERT_NE(radius, nullptr);
    EXPECT_FLOAT_EQ(radius->getAngle(), 60.0f);
    EXPECT_FLOAT_EQ(radius->getEndRadius(), 12.0f);
    EXPECT_FLOAT_EQ(radius->getRotatePerSecond(), 180.0f);
    EXPECT_FLOAT_EQ(radius->getDuration(), -1.0f);
    EXPECT_FLOAT_EQ(radius->getEmissionRate(), 1.0f); // a life of 0 counts as 1 s
    EXPECT_FALSE(radius->isAutoRemoveOnFinish());

    // A record asking for 10^9 particles (so 10^9 a second) makes a bounded emitter.
    Particle* huge = Particle::create(1, particleRecord({{"emitVolume", "1e9"}, {"lifetime300", "300"}}), nullptr);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->getTotalParticles(), Particle::kMaxTotalParticles);
    EXPECT_FLOAT_EQ(huge->getEmissionRate(), static_cast<float>(Particle::kMaxTotalParticles));
}

TEST_F(ParticleOnStage, EmissionStartsInstantlyOrAsIfOneLifeHadPassed) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> fields;
        int firstFrame; // live particles after the first step
        int later;      // after 30 more frames
    };
    // 40 particles living 1 s (rate 40/s); the loop refills instantly emitted ones only as they die.
    const Case cases[] = {
        {"instant, once", {{"emitVolume", "40"}, {"lifetime300", "300"}}, 40, 40},
        {"instant, looping", {{"emitVolume", "40"}, {"lifetime300", "300"}, {"loop", "true"}}, 40, 40},
        {"previous", {{"emitVolume", "40"}, {"lifetime300", "300"}, {"instantEmit", "false"},
                      {"previousEmit", "true"}, {"loop", "true"}}, 40, 40},
        {"plain", {{"emitVolume", "40"}, {"lifetime300", "300"}, {"instantEmit", "false"}, {"loop", "true"}}, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleGroup* group = groupAt(Vec2(300, 100), particleRecord(c.fields));
        ASSERT_NE(group, nullptr);
        Particle* emitter = emitterOf(group);
        play->step(1);
        // Pre-emission births one particle per 1/40 s over a full life, so the oldest may just have died.
        EXPECT_NEAR(emitter->getParticleCount(), c.firstFrame, c.firstFrame > 0 ? 1 : 0);
        play->step(30);
        EXPECT_NEAR(emitter->getParticleCount(), c.later, 1);
        manager()->removeParticle(group);
    }
    // Without a loop, the instantly emitted ones are all there is: after their life the group ends.
    cocos2d::RefPtr<ParticleGroup> once =
        groupAt(Vec2(300, 100), particleRecord({{"emitVolume", "40"}, {"lifetime300", "30"}, {"duration300", "30"}}));
    play->step(12);
    EXPECT_EQ(emitterOf(once)->getParticleCount(), 0);
    EXPECT_TRUE(once->isStopped());
}

TEST_F(ParticleOnStage, TouchesCountDownToDisappearing) {
    // A count of 0 or 1 ends a particle at its first touch, 3 at its third; two hits in one step are two.
    for (int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        ParticleGroup* group = groupAt(Vec2(300, 100), particleRecord({{"touchDisappear", "true"},
                                                                {"disappearCount", std::to_string(count)}}));
        Particle* emitter = emitterOf(group);
        play->step(1);
        ASSERT_EQ(emitter->getParticleCount(), 1);
        const int touchesToEnd = std::max(count, 1);
        for (int touch = 1; touch <= touchesToEnd; ++touch) {
            emitter->updateParticleData(0, absolute(emitter), Vec2(0, 10));
            EXPECT_EQ(emitter->getLiveParticle(0).timeToLive <= 0.0f, touch == touchesToEnd) << touch;
        }
        manager()->removeParticle(group);
    }

    // Gravity mode without bouncing loses its velocity; radius mode with bouncing turns back 1.5 times as
    // fast (repulsion 1).
    ParticleGroup* still = groupAt(Vec2(300, 100), particleRecord({{"speed", "50"}}));
    ParticleGroup* turning = groupAt(Vec2(300, 100), particleRecord({{"emitterMode", "1"}, {"rotations", "0.25"},
                                                             {"startRotationWidth", "10"}, {"touchBound", "true"},
                                                             {"repulsion", "1"}}));
    play->step(1);
    Particle* a = emitterOf(still);
    a->updateParticleData(0, absolute(a), Vec2(0, 99));
    EXPECT_EQ(a->getLiveParticle(0).velocity, Vec2::ZERO);
    Particle* b = emitterOf(turning);
    b->updateParticleData(0, absolute(b) + Vec2(0, 3), Vec2::ZERO);
    EXPECT_FLOAT_EQ(b->getLiveParticle(0).degreesPerSecond, -1.5f * 90.0f);
    const Vec2 rel = b->getLiveParticle(0).pos;
    EXPECT_NEAR(b->getLiveParticle(0).radius, rel.length(), 1e-4);
    EXPECT_NEAR(-std::cos(b->getLiveParticle(0).angle) * b->getLiveParticle(0).radius, rel.x, 1e-3);
}

TEST_F(ParticleOnStage, ParticlesBounceOffTheTileFloorWithTheRepulsionFactor) {
    // Dropped 200 px above the floor with gravity 600 px/s²; repulsion 0.5 gives the factor 0.75, so each
    // bounce keeps 0.5625 of the height: about 112.5 and 63.3 px (the frame steps blur a few pixels).
    ParticleGroup* group = groupAt(Vec2(1100, 320 - 200), particleRecord({{"gravity", "600"}, {"check", "true"},
                                                                  {"touchBound", "true"}, {"repulsion", "0.5"}}));
    Particle* emitter = emitterOf(group);
    std::vector<float> apexes;
    float last = 1e9f, lowest = 1e9f;
    bool rising = false;
    for (int f = 0; f < 240 && apexes.size() < 2; ++f) {
        play->step(1);
        const float y = absolute(emitter).y - kFloorY - 2.0f; // the particle's bottom over the floor
        lowest = std::min(lowest, y);
        if (rising && y < last) apexes.push_back(last);
        rising = y > last;
        last = y;
    }
    ASSERT_EQ(apexes.size(), 2u);
    EXPECT_NEAR(apexes[0], 112.5f, 6.0f);
    EXPECT_NEAR(apexes[1], 63.3f, 6.0f);
    EXPECT_GE(lowest, -0.01f); // never below the floor
}

TEST_F(ParticleOnStage, ParticlesSlideAlongTheFloorAndCountTheirTouches) {
    // Thrown down to the right with no repulsion: the touch keeps the motion along the floor.
    ParticleGroup* slide = groupAt(Vec2(1090, 300), particleRecord({{"speed", "120"}, {"direction", "135"}, {"check", "true"},
                                                          {"touchBound", "true"}, {"repulsion", "0"}}));
    Particle* emitter = emitterOf(slide);
    play->step(16);
    const Vec2 at = absolute(emitter);
    EXPECT_NEAR(at.y, kFloorY + 2.0f, 0.5f);
    play->step(5);
    EXPECT_NEAR(absolute(emitter).y, kFloorY + 2.0f, 0.5f);
    EXPECT_NEAR(absolute(emitter).x - at.x, 5 * 120 * std::sin(M_PI / 4) / 60, 0.1);

    // Bouncing ones that disappear at their third touch: alive after two bounces, ended by the third.
    manager()->removeParticle(slide);
    ParticleGroup* group = groupAt(Vec2(1100, 320 - 40), particleRecord({{"gravity", "900"}, {"check", "true"},
                                                                 {"touchBound", "true"}, {"repulsion", "0.6"},
                                                                 {"touchDisappear", "true"}, {"disappearCount", "3"}}));
    Particle* bouncer = emitterOf(group);
    std::vector<bool> endedAtBounce;
    float vy = 0.0f;
    for (int f = 0; f < 300 && bouncer->getParticleCount() > 0; ++f) {
        play->step(1);
        if (bouncer->getParticleCount() == 0) break;
        const auto& p = bouncer->getLiveParticle(0);
        if (vy < 0.0f && p.velocity.y > 0.0f) endedAtBounce.push_back(p.timeToLive <= 0.0f);
        vy = p.velocity.y;
    }
    EXPECT_EQ(bouncer->getParticleCount(), 0);
    EXPECT_EQ(endedAtBounce, (std::vector<bool>{false, false, true}));
}

TEST_F(ParticleOnStage, GroupsFollowAnObjectAndAConnectionPoint) {
    rimo::Object* player = play->findObject(1);
    rimo::Object* lift = play->findObject(6);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(lift, nullptr);
    ParticleGroup* onPlayer =
        manager()->addParticle(player, 1, player->getLayerId(), 77, Vec2(3, -10), -1, 0.0f, true, particleList(particleRecord({})));
    ParticleGroup* onLift =
        manager()->addParticle(lift, 1, lift->getLayerId(), 78, Vec2(0, 0), 2, 0.0f, true, particleList(particleRecord({})));
    ASSERT_NE(onPlayer, nullptr);
    ASSERT_NE(onLift, nullptr);
    for (int f = 0; f < 3; ++f) {
        player->setPosition(play->position(player) + Vec2(7, 0));
        play->step(10);
        SCOPED_TRACE(f);
        const Vec2 expected = rimo::Scene::getPositionCocos2dFromScene(player->getPosition() + Vec2(3, -10));
        EXPECT_NEAR(emitterOf(onPlayer)->getPositionX(), expected.x, 1e-3);
        EXPECT_NEAR(emitterOf(onPlayer)->getPositionY(), expected.y, 1e-3);
        // The lift's connection point 2, in layer space: its first corner.
        rimo::Vertex4 area;
        ASSERT_TRUE(lift->getTimeline(3, 2, area));
        EXPECT_NEAR(emitterOf(onLift)->getPositionX(), area[0].x, 1e-3);
        EXPECT_NEAR(emitterOf(onLift)->getPositionY(), area[0].y, 1e-3);
        EXPECT_FALSE(emitterOf(onLift)->isPaused());
    }
    // A connection point the object lacks holds the emission while the group follows the object.
    ParticleGroup* missing =
        manager()->addParticle(player, 1, player->getLayerId(), 79, Vec2(0, 0), 9, 0.0f, true, particleList(particleRecord({})));
    play->step(1);
    EXPECT_TRUE(emitterOf(missing)->isPaused());

    // Removing the followed object's groups by id, then any id; other objects' groups stay.
    manager()->removeParticlesOfFollowed(player, 79);
    EXPECT_FALSE(manager()->existsParticleGroup(missing));
    EXPECT_TRUE(manager()->existsParticleGroup(onPlayer));
    manager()->removeParticlesOfFollowed(player, -2);
    EXPECT_FALSE(manager()->existsParticleGroup(onPlayer));
    EXPECT_TRUE(manager()->existsParticleGroup(onLift));
    EXPECT_EQ(manager()->getParticleArray(lift)->count(), 1);
}

TEST_F(ParticleOnStage, GameSpeedScalesAndInactiveLayersFreezeTheMotion) {
    // 60 px/s straight up: 1 px a frame at full speed.
    auto rising = [&] { return groupAt(Vec2(300, 100), particleRecord({{"speed", "60"}})); };
    ParticleGroup* normal = rising();
    play->step(1);
    const float start = absolute(emitterOf(normal)).y;
    play->step(10);
    EXPECT_NEAR(absolute(emitterOf(normal)).y - start, 10.0f, 1e-3);

    play->scene()->getSceneGameSpeed()->set(rimo::SceneGameSpeed::kTypeEffect, 50.0f, -1.0f);
    play->step(1);
    ASSERT_FLOAT_EQ(play->scene()->getGameSpeedTimeScale(rimo::SceneGameSpeed::kTypeEffect, nullptr), 0.5f);
    const float before = absolute(emitterOf(normal)).y;
    play->step(10);
    EXPECT_NEAR(absolute(emitterOf(normal)).y - before, 5.0f, 1e-3);

    // An inactive layer's groups are not stepped at all.
    manager()->getDisabledLayerIdList()->addObject(cocos2d::__Integer::create(1));
    const float frozen = absolute(emitterOf(normal)).y;
    play->step(10);
    EXPECT_FLOAT_EQ(absolute(emitterOf(normal)).y, frozen);
    manager()->getDisabledLayerIdList()->removeAllObjects();
    play->step(10);
    EXPECT_NEAR(absolute(emitterOf(normal)).y - frozen, 5.0f, 1e-3);
}

TEST_F(ParticleOnStage, FinishedGroupsLeaveTheNextFrameAndAMissingLayerMakesNothing) {
    // A life time of 0 stops every emitter at the first update; the manager drops the group one frame on.
    ParticleGroup* brief =
        manager()->addParticle(nullptr, 1, 1, 80, Vec2(300, 100), 0, 0.0f, false, particleList(particleRecord({}), particleRecord({})));
    ASSERT_NE(brief, nullptr);
    cocos2d::RefPtr<Particle> emitter(emitterOf(brief));
    EXPECT_EQ(emitter->getParent(), play->scene()->getSceneLayer(1));
    play->step(1);
    EXPECT_TRUE(brief->isStopped());
    EXPECT_TRUE(manager()->existsParticleGroup(brief));
    play->step(1);
    EXPECT_FALSE(manager()->existsParticleGroup(brief));
    EXPECT_EQ(emitter->getParent(), nullptr);

    // Emitters are made from the last entry to the first; the last has Id 0.
    ParticleGroup* two = groupAt(Vec2(300, 100), particleRecord({{"id", "5"}}));
    EXPECT_EQ(emitterOf(two)->getId(), 0);

    // A group on a layer the scene lacks: nothing is made, nothing joins the list.
    const ssize_t groups = manager()->getParticleGroupList()->count();
    EXPECT_EQ(manager()->addParticle(nullptr, 1, 42, 81, Vec2(0, 0), 0, 0.0f, true, particleList(particleRecord({}))), nullptr);
    EXPECT_EQ(manager()->getParticleGroupList()->count(), groups);

    // Stopping emission without ending the particles lets them fly on; the group goes once they are gone.
    rimo::Object* player = play->findObject(1);
    ParticleGroup* trail = manager()->addParticle(player, 1, 1, 82, Vec2(0, 0), -1, 0.0f, true,
                                                  particleList(particleRecord({{"emitVolume", "5"}, {"lifetime300", "60"}})));
    play->step(1);
    manager()->stopEmitteParticlesOfFollowed(player, -2, false, false);
    EXPECT_EQ(emitterOf(trail)->getParticleCount(), 5);
    play->step(5);
    EXPECT_EQ(emitterOf(trail)->getParticleCount(), 5);
    play->step(20);
    EXPECT_FALSE(manager()->existsParticleGroup(trail));
}

TEST_F(ParticleOnStage, HittingTheCoinBlockThrowsSparksThatEndAndAreRemoved) {
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    play->pressKey(play->frame() + 1, GLFW_KEY_DOWN);
    play->releaseKey(play->frame() + 2, GLFW_KEY_DOWN);
    play->step(30);
    ASSERT_EQ(manager()->getParticleArray(nullptr)->count(), 0);
    // Under the coin block, a jump hits it from below.
    player->setPosition(Vec2(176, 320));
    player->setOldPosition(Vec2(176, 320));
    play->step(2);
    play->pressKey(play->frame() + 1, GLFW_KEY_Z);
    play->releaseKey(play->frame() + 20, GLFW_KEY_Z);
    // Held here, so that no later group (the fire pot smokes every second) can take its address.
    cocos2d::RefPtr<ParticleGroup> sparks;
    for (int f = 0; f < 40 && !sparks; ++f) {
        play->step(1);
        cocos2d::__Array* loose = manager()->getParticleArray(nullptr);
        for (ssize_t i = 0; i < loose->count(); ++i) {
            auto* group = static_cast<ParticleGroup*>(loose->getObjectAtIndex(i));
            if (group->getId() == 8) sparks = group;
        }
    }
    ASSERT_NE(sparks, nullptr);
    // At the block's centre (176, 240), all sixteen at once.
    cocos2d::RefPtr<Particle> emitter(emitterOf(sparks));
    EXPECT_EQ(emitter->getParticleCount(), 16);
    EXPECT_EQ(emitter->getPosition(), rimo::Scene::getPositionCocos2dFromScene(Vec2(176, 240)));
    play->step(200);
    EXPECT_FALSE(manager()->existsParticleGroup(sparks));
    EXPECT_EQ(emitter->getParent(), nullptr);
}

TEST_F(ParticleOnStage, TheLayerCaptureDrawsAnObjectsGroupsButNotItsAdditiveOnes) {
    rimo::Object* player = play->findObject(1);
    ASSERT_NE(player, nullptr);
    ParticleGroup* group = manager()->addParticle(player, 1, player->getLayerId(), 77, Vec2(0, 0), -1, 0.0f, true,
                                                  particleList(particleRecord({{"addMode", "true"}}), particleRecord({})));
    ASSERT_EQ(group->getParticleCount(), 2);
    // The last entry comes first: the plain emitter, then the additive one, which lives in the sub layer.
    Particle* plain = group->getParticle(0);
    Particle* additive = group->getParticle(1);
    rimo::SceneLayer* layer = play->scene()->getSceneLayer(player->getLayerId());
    EXPECT_EQ(plain->getParent(), layer);
    EXPECT_EQ(additive->getParent(), layer->getSubSceneLayer());
    play->step(1);
    // The plain one was shown for the object's capture and hidden again; the additive one was left alone.
    EXPECT_FALSE(plain->isVisible());
    EXPECT_TRUE(additive->isVisible());
}

TEST_F(ParticleOnStage, ALayerShowsABoundedNumberOfEmittersAndSaysSoOnce) {
    // One action asking for 2,000 effects of one emitter on layer 1: the layer takes as many as it may
    // besides the ones the stage shows already.
    int shown = 0;
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(manager()->getParticleGroupList(), item) {
        auto* group = static_cast<ParticleGroup*>(item);
        if (group->getSceneId() == 1 && group->getSceneLayerId() == 1) shown += static_cast<int>(group->getParticleCount());
    }
    int made = 0;
    ParticleGroup* last = nullptr;
    for (int i = 0; i < 2000; ++i) {
        if (ParticleGroup* group = groupAt(Vec2(300, 100), particleRecord({}))) {
            last = group;
            ++made;
        }
    }
    EXPECT_EQ(shown + made, ParticleManager::kMaxEmittersPerLayer);
    // Another layer still has room; once some end, layer 1 has room again.
    EXPECT_NE(manager()->addParticle(nullptr, 1, 2, 77, Vec2(300, 100), 0, 0.0f, true, particleList(particleRecord({}))), nullptr);
    manager()->removeParticle(last);
    EXPECT_NE(groupAt(Vec2(300, 100), particleRecord({})), nullptr);
    play->step(2);
    const std::string log = TempFolder::read(rimo::ActionLog::actionLog().currentPath());
    size_t lines = 0;
    for (size_t at = log.find("as many as it may"); at != std::string::npos; at = log.find("as many as it may", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u);
}

// Each object's capture draws the groups that follow it, whichever object they follow and on either side
// of it, however the manager's list interleaves them.
TEST_F(ParticleOnStage, TheLayerCaptureDrawsTheGroupsOfEveryObjectOnBothSides) {
    rimo::Object* player = play->findObject(1);
    rimo::Object* lift = play->findObject(6);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(lift, nullptr);
    ASSERT_EQ(player->getLayerId(), lift->getLayerId());
    std::vector<ParticleGroup*> groups;
    for (rimo::Object* target : {player, lift, player, lift}) {
        groups.push_back(manager()->addParticle(target, 1, target->getLayerId(), 77, Vec2(0, 0), -1, 0.0f, true,
                                                particleList(particleRecord({}))));
        ASSERT_NE(groups.back(), nullptr);
    }
    groups[2]->setTargetObjctBackside(true);
    groups[3]->setTargetObjctBackside(true);
    play->step(1);
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(groups[i]->getParticleCount(), 1);
        // Shown for the object's capture and hidden again.
        EXPECT_FALSE(groups[i]->getParticle(0)->isVisible());
    }
}

namespace particle_test {

// The menu-layers fixture: the scene's layer 1 under the menu's layer 1, which shares its id.
class ParticlesUnderAMenu : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startFixture("menu-layers"), nullptr);
        sceneLayer = play->scene()->getSceneLayer(1);
        menuLayer = play->scene()->getMenuLayer(1);
        ASSERT_TRUE(sceneLayer && menuLayer);
    }
    // A group of one emitter on layer 1 of the scene or of the menu.
    static Particle* emitterOn(int sceneId) {
        ParticleGroup* group = ParticleManager::getInstance()->addParticle(
            nullptr, sceneId, 1, 77, Vec2(100, 100), 0, 0.0f, true, particleList(particleRecord({})));
        return group ? group->getParticle(0) : nullptr;
    }

    rimo::SceneLayer* sceneLayer = nullptr;
    rimo::SceneLayer* menuLayer = nullptr;
};

} // namespace particle_test

TEST_F(ParticlesUnderAMenu, ShowingOrHidingALayerTouchesOnlyTheParticlesOfItsOwnScene) {
    Particle* onScene = emitterOn(play->scene()->getSceneData()->getId());
    Particle* onMenu = emitterOn(rimo::data::SceneData::MenuSceneId);
    ASSERT_TRUE(onScene && onMenu);
    ASSERT_EQ(onMenu->getParent(), menuLayer);

    sceneLayer->setIsVisible(false);
    EXPECT_FALSE(onScene->isVisible());
    EXPECT_TRUE(onMenu->isVisible());
    // a menu layer built while the scene's layer is hidden leaves that layer's particles hidden
    cocos2d::RefPtr<rimo::SceneLayer> another(rimo::SceneLayer::createMenu(
        play->scene(), menuLayer->getSceneData(), 1, menuLayer->getContentSize(), false));
    ASSERT_NE(another, nullptr);
    EXPECT_FALSE(onScene->isVisible());

    sceneLayer->setIsVisible(true);
    menuLayer->setIsVisible(false);
    EXPECT_TRUE(onScene->isVisible());
    EXPECT_FALSE(onMenu->isVisible());
}

// An object carried over from an earlier scene keeps that scene's id on its particles, which still sit on the
// current scene's layer: showing or hiding that layer reaches them, and the menu layer of the same id does not.
TEST_F(ParticlesUnderAMenu, ParticlesOfAnObjectCarriedFromAnotherSceneFollowTheLayerTheyAreOn) {
    const int earlierScene = play->scene()->getSceneData()->getId() + 1;
    Particle* carried = emitterOn(earlierScene);
    ASSERT_NE(carried, nullptr);
    ASSERT_EQ(carried->getParent(), sceneLayer);

    sceneLayer->setIsVisible(false);
    EXPECT_FALSE(carried->isVisible());
    menuLayer->setIsVisible(true);
    EXPECT_FALSE(carried->isVisible());
    sceneLayer->setIsVisible(true);
    EXPECT_TRUE(carried->isVisible());
    menuLayer->setIsVisible(false);
    EXPECT_TRUE(carried->isVisible());
}
