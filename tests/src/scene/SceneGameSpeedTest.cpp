// Game speed: which change decides the time scale of a kind of target, and how long it lasts.
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "support/PlayHarness.h"

using rimo::SceneGameSpeed;

namespace {
constexpr float kDt = 1.0f / 60.0f;
}

TEST(SceneGameSpeed, TimedChangeOfAKindLastsItsDuration) {
    cocos2d::AutoreleasePool pool;
    SceneGameSpeed* speed = SceneGameSpeed::create(nullptr);
    for (int type = 0; type <= 3; ++type) EXPECT_EQ(speed->getTimeScale(SceneGameSpeed::Type(type), nullptr), 1.0f);
    speed->set(SceneGameSpeed::kTypeTile, 50, 600);
    EXPECT_EQ(speed->getTimeScale(SceneGameSpeed::kTypeTile, nullptr), 0.5f);
    EXPECT_EQ(speed->getTimeScale(SceneGameSpeed::kTypeEffect, nullptr), 1.0f);
    for (int frame = 0; frame < 119; ++frame) speed->update(kDt);
    EXPECT_EQ(speed->getTimeScale(SceneGameSpeed::kTypeTile, nullptr), 0.5f);
    speed->update(kDt);
    EXPECT_EQ(speed->getTimeScale(SceneGameSpeed::kTypeTile, nullptr), 1.0f);
    EXPECT_TRUE(speed->getEntries().empty());

    // A duration of 0 lasts until the next full frame; a wait (dt 0) does not end it either.
    speed->set(SceneGameSpeed::kTypeMenu, 300, 0);
    EXPECT_EQ(speed->getTimeScale(SceneGameSpeed::kTypeMenu, nullptr), 3.0f);
    speed->update(0);
    EXPECT_EQ(speed->getTimeScale(SceneGameSpeed::kTypeMenu, nullptr), 1.0f);
}

TEST(SceneGameSpeed, RepeatedTargetReplacesItsEntryAndTheNewestDecides) {
    cocos2d::AutoreleasePool pool;
    SceneGameSpeed* speed = SceneGameSpeed::create(nullptr);
    speed->set(SceneGameSpeed::kTypeEffect, 50, -1);
    speed->set(SceneGameSpeed::kTypeEffect, 25, -1);
    EXPECT_EQ(speed->getEntries().size(), 1u);
    EXPECT_EQ(speed->getTimeScale(SceneGameSpeed::kTypeEffect, nullptr), 0.25f);
    // Every object at 200 %, then one object type at 50 %: the newer one decides for that type only. The
    // matching of objects by type and group is covered by the scenario over the sample game.
    speed->set(SceneGameSpeed::kTypeObject, 4, -1, -1, nullptr, 200, -1);
    EXPECT_EQ(speed->getTimeScale(nullptr), 2.0f);
    speed->set(SceneGameSpeed::kTypeObject, 1, -1, 7, nullptr, 50, -1);
    EXPECT_EQ(speed->getEntries().size(), 3u);
    EXPECT_EQ(speed->getTimeScale(nullptr), 2.0f);
}

TEST(SceneGameSpeedInScene, ObjectsRunAtTheirSpeedAndMenuObjectsAtTheMenus) {
    rimo::test::PlayHarness play;
    ASSERT_TRUE(play.load(std::string(RIMO_TEST_FIXTURES) + "/scenes/two-layers") && play.start()) << play.error();
    rimo::Object* crate = play.findObject("Crate A");
    rimo::Object* hero = play.findObject("Hero");
    rimo::Object* badge = play.findObject("Badge");
    ASSERT_TRUE(crate && hero && badge);
    rimo::SceneGameSpeed* speed = play.scene()->getSceneGameSpeed();
    // Objects of group 0 (all of them here) at 200 %, then crates (type 2) at 50 %: the newest entry that
    // includes an object decides. The menu's badge (a crate) takes the menu speed alone.
    speed->set(rimo::SceneGameSpeed::kTypeObject, 0, 0, -1, nullptr, 200, -1);
    speed->set(rimo::SceneGameSpeed::kTypeObject, 1, -1, 2, nullptr, 50, -1);
    speed->set(rimo::SceneGameSpeed::kTypeMenu, 25, -1);
    const double crateStart = crate->getDuration();
    const double heroStart = hero->getDuration();
    const double badgeStart = badge->getDuration();
    play.step(6);
    EXPECT_NEAR(crate->getDuration() - crateStart, 0.05, 1e-5);
    EXPECT_NEAR(hero->getDuration() - heroStart, 0.2, 1e-5);
    EXPECT_NEAR(badge->getDuration() - badgeStart, 0.025, 1e-5);
    // The own time scale is kept: the scene's factor applies only inside the update.
    EXPECT_EQ(crate->getTimeScale(), 1.0f);
    // A removed object leaves the object lists of the entries.
    auto* list = cocos2d::__Array::create();
    list->addObject(crate);
    speed->set(rimo::SceneGameSpeed::kTypeObject, 2, -1, -1, list, 0, -1);
    speed->removeObject(crate);
    EXPECT_EQ(list->count(), 0);
}
