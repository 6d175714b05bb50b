// Scene gravity and water: the scene's own gravity, timed and unlimited changes, the physics world's gravity.
#include <gtest/gtest.h>

#include <memory>

#include "base/AutoreleasePool.h"
#include "data/JsonReader.h"
#include "physics/PhysicsWorld.h"
#include "scene/SceneGravity.h"

using cocos2d::Vec2;
using rimo::SceneGravity;
using rimo::SceneWater;

namespace {

constexpr float kDt = 1.0f / 60.0f;

rimo::data::SceneData* sceneData(double direction, double strength) {
    rimo::data::JsonDocument doc;
    const std::string text = "{\"id\": 1, \"gravityDirection\": " + std::to_string(direction) +
                             ", \"gravityAccel\": " + std::to_string(strength) + "}";
    EXPECT_TRUE(rimo::data::JsonReader::parse(text, doc));
    return rimo::data::SceneData::create(doc, cocos2d::Size(640, 360));
}

void expectNear(const Vec2& a, const Vec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
}

} // namespace

TEST(SceneGravity, TimedChangeReturnsToTheScenesOwnGravity) {
    cocos2d::AutoreleasePool pool;
    std::unique_ptr<cocos2d::PhysicsWorld> world(cocos2d::PhysicsWorld::construct(nullptr));
    SceneGravity* gravity = SceneGravity::create(sceneData(180, 1), world.get());
    ASSERT_NE(gravity, nullptr);
    expectNear(gravity->getGravity(), Vec2(0, -1));
    expectNear(world->getGravity(), Vec2(0, -48));

    // Half strength to the right for 600/300 s; the physics world feels the full strength.
    gravity->set(50, 90, 600, false, true);
    expectNear(gravity->getGravity(), Vec2(0.5f, 0));
    expectNear(world->getGravity(), Vec2(48, 0));
    for (int frame = 0; frame < 119; ++frame) gravity->update(kDt);
    expectNear(gravity->getGravity(), Vec2(0.5f, 0));
    gravity->update(kDt);
    expectNear(gravity->getGravity(), Vec2(0, -1));
    expectNear(world->getGravity(), Vec2(0, -48));
    EXPECT_EQ(gravity->getDuration300(), -1);

    // A wait (no full frame) holds a change; a duration of 0 ends at the next full frame.
    gravity->set(200, 180, 0, false, false);
    expectNear(gravity->getGravity(), Vec2(0, -2));
    gravity->update(0);
    expectNear(gravity->getGravity(), Vec2(0, -1));

    // An unlimited change ignores its duration.
    gravity->set(300, 180, 5, true, false);
    for (int frame = 0; frame < 100; ++frame) gravity->update(kDt);
    expectNear(gravity->getGravity(), Vec2(0, -3));
}

TEST(SceneGravity, WaterLastsItsDuration) {
    cocos2d::AutoreleasePool pool;
    SceneWater* water = SceneWater::create(sceneData(180, 1));
    EXPECT_EQ(water->getWater(), 0.0f);
    water->set(1.5f, 300, false);
    for (int frame = 0; frame < 59; ++frame) water->update(kDt);
    EXPECT_EQ(water->getWater(), 1.5f);
    water->update(kDt);
    EXPECT_EQ(water->getWater(), 0.0f);
    water->set(40, 300, true);
    for (int frame = 0; frame < 100; ++frame) water->update(kDt);
    EXPECT_EQ(water->getWater(), 40.0f);
}
