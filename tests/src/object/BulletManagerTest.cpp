#include "object/BulletManager.h"

#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "action/ObjectAction.h"
#include "data/object/ObjectCommandData.h"
#include "base/RefPtr.h"
#include "data/JsonReader.h"
#include "data/object/ObjectData.h"
#include "scene/SceneLayer.h"

using cocos2d::RefPtr;
using cocos2d::Vec2;

namespace {

// Bullets here are crates (type 2) made at the shooter's position, in the order they are made.
std::vector<std::pair<int, int>> s_made; // (count, maxCount)

rimo::Object* makeCrate(rimo::Object* shooter, rimo::data::ObjectFireBulletSettingData*, int, int count,
                        int maxCount) {
    s_made.emplace_back(count, maxCount);
    return rimo::Object::create(shooter->getSceneLayer(), 2, -1, shooter->getPosition(), Vec2(1, 1), 0.0f, 6,
                                -1, -1, -1);
}

rimo::Object* makeNothing(rimo::Object*, rimo::data::ObjectFireBulletSettingData*, int, int, int) {
    return nullptr;
}

} // namespace

class BulletManagerTest : public SceneFixture {
protected:
    void SetUp() override {
        s_made.clear();
        _saved = rimo::FireBullet::createBulletObject;
        rimo::FireBullet::setCreateBulletObject(makeCrate);
    }
    void TearDown() override {
        rimo::FireBullet::setCreateBulletObject(_saved);
        SceneFixture::TearDown();
    }
    // Gives the shooter's type a fire-bullet setting.
    static void addSetting(rimo::Object* shooter, const std::string& json) {
        rimo::data::JsonDocument doc;
        ASSERT_TRUE(rimo::data::JsonReader::parse(json, doc));
        auto* setting = rimo::data::ObjectFireBulletSettingData::create(doc);
        ASSERT_NE(setting, nullptr);
        rimo::data::ObjectData* type = shooter->getObjectData();
        if (!type->getFireBulletSettingList())
            type->setFireBulletSettingList(cocos2d::__Dictionary::create());
        type->getFireBulletSettingList()->setObject(setting, static_cast<intptr_t>(setting->getId()));
    }
    static int crates(rimo::SceneLayer* layer) {
        int n = 0;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(layer->getObjectList(), item) {
            if (static_cast<rimo::Object*>(item)->getObjectData()->getId() == 2) ++n;
        }
        return n;
    }
    BulletManager* manager() { return BulletManager::getInstance(); }
    rimo::FireBullet::BulletCreateFunc _saved = nullptr;
    // Starts the two-layer stage and gives the hero, the shooter, the setting; null on failure.
    rimo::Object* startShooter(const std::string& json) {
        if (!startFixture("two-layers")) return nullptr;
        rimo::Object* hero = play->findObject("Hero");
        if (hero) addSetting(hero, json);
        return hero;
    }
};

TEST_F(BulletManagerTest, BurstFiresEachBulletAtTheFirstUpdatePastItsDelay) {
    rimo::Object* hero = startShooter(
        R"({"id": 5, "fireBulletCount": 3, "bulletInterval300": 30, "dispBulletUnlimited": true})");
    ASSERT_NE(hero, nullptr);
    rimo::SceneLayer* layer = hero->getSceneLayer();
    const int before = crates(layer);
    manager()->createBullet(hero, 5, -1);
    EXPECT_EQ(manager()->getBulletCount(hero, 5), 3);
    // Frames of 1/60 s are 5/300 s: delays 0, 30 and 60 go in frames 1, 7 and 13.
    const int firedBy[] = {1, 7, 13};
    for (int frame = 1; frame <= 14; ++frame) {
        play->step(1);
        int expected = 0;
        for (int f : firedBy)
            expected += frame >= f ? 1 : 0;
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(crates(layer) - before, expected);
    }
    ASSERT_EQ(s_made.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s_made[i], std::make_pair(i, 3));
    // The bullets alive still count; one removed frees its slot at once.
    EXPECT_EQ(manager()->getBulletCount(hero, 5), 3);
    auto* first = static_cast<rimo::FireBullet*>(manager()->getFireBulletList()->getObjectAtIndex(0));
    first->getBullet()->removeSelf(false, true);
    EXPECT_EQ(manager()->getBulletCount(hero, 5), 2);
}

TEST_F(BulletManagerTest, EveryInstanceOfTheBulletsTypeReadsTheTypesCount) {
    rimo::Object* hero = startShooter(R"({"id": 5, "fireBulletCount": 2, "bulletInterval300": 0, "dispBulletUnlimited": true})");
    ASSERT_NE(hero, nullptr);
    // Crates A and B and the menu's badge: 3. Two crates fired as bullets make it 5, and each crate, placed,
    // in the menu or fired, reads the type's count, however it came into the scene.
    manager()->createBullet(hero, 5, -1);
    play->step(1);
    ASSERT_EQ(s_made.size(), 2u);
    cocos2d::__Array* crates = play->scene()->getObjectAll(2, rimo::SceneLayer::kTypeScene);
    ASSERT_EQ(crates->count(), 4);
    crates->addObjectsFromArray(play->scene()->getObjectAll(2, rimo::SceneLayer::kTypeMenu));
    ASSERT_EQ(crates->count(), 5);
    EXPECT_EQ(play->scene()->getObjectInstanceCount(2), 5);
    for (cocos2d::Ref* item : *crates) {
        auto* crate = static_cast<rimo::Object*>(item);
        EXPECT_EQ(crate->getPlayObjectData()->getVariableData(rimo::data::InstanceCountId)->getValue(), 5.0)
            << crate->getName();
    }
}

TEST_F(BulletManagerTest, DisplayLimitPerShooterAndSetting) {
    rimo::Object* hero =
        startShooter(R"({"id": 5, "fireBulletCount": 2, "bulletInterval300": 0, "dispBulletCount": 4})");
    ASSERT_NE(hero, nullptr);
    addSetting(hero, R"({"id": 6, "fireBulletCount": 3, "bulletInterval300": 30, "dispBulletCount": 4})");
    manager()->createBullet(hero, 6, -1);
    manager()->createBullet(hero, 5, -1);
    // Two of setting 6 are alive or waiting; another burst of 3 is cut to 1, then to nothing.
    EXPECT_EQ(manager()->getBulletCount(hero, 6), 3);
    manager()->createBullet(hero, 6, -1);
    EXPECT_EQ(manager()->getBulletCount(hero, 6), 4);
    manager()->createBullet(hero, 6, -1);
    EXPECT_EQ(manager()->getBulletCount(hero, 6), 4);
    // Setting 5 counts on its own, and another shooter of no such setting fires nothing.
    EXPECT_EQ(manager()->getBulletCount(hero, 5), 2);
    manager()->createBullet(play->findObject("Crate A"), 5, -1);
    EXPECT_EQ(manager()->getFireBulletList()->count(), 6);
    // Interval 0: a whole burst goes in one update, in index order.
    play->step(1);
    ASSERT_GE(s_made.size(), 3u);
    EXPECT_EQ(s_made[0], std::make_pair(0, 3));
    EXPECT_EQ(s_made[1], std::make_pair(0, 2));
    EXPECT_EQ(s_made[2], std::make_pair(1, 2));
}

TEST_F(BulletManagerTest, CutBurstsAndUnknownSettingsFireNothing) {
    rimo::Object* hero =
        startShooter(R"({"id": 5, "fireBulletCount": 3, "bulletInterval300": 30, "dispBulletCount": 4})");
    ASSERT_NE(hero, nullptr);
    addSetting(hero, R"({"id": 7, "fireBulletCount": 0, "dispBulletUnlimited": true})");
    manager()->createBullet(hero, 5, -1);
    manager()->createBullet(hero, 5, -1);
    auto* list = manager()->getFireBulletList();
    ASSERT_EQ(list->count(), 4);
    // The second burst was cut to 1 (the room left), delay 0.
    auto* cut = static_cast<rimo::FireBullet*>(list->getObjectAtIndex(3));
    EXPECT_EQ(cut->getMaxCount(), 1);
    EXPECT_EQ(cut->getDuration300(), 0);
    manager()->createBullet(hero, 7, -1);
    manager()->createBullet(hero, 99, -1);
    manager()->createBullet(nullptr, 5, -1);
    EXPECT_EQ(list->count(), 4);
    // A shot whose bullet cannot be made is dropped; the rest of the burst is unaffected.
    rimo::FireBullet::setCreateBulletObject(makeNothing);
    play->step(1);
    EXPECT_EQ(list->count(), 2);
}

TEST_F(BulletManagerTest, RemovedShooterStillFiresItsWaitingShots) {
    rimo::Object* hero = startShooter(
        R"({"id": 5, "fireBulletCount": 2, "bulletInterval300": 30, "dispBulletUnlimited": true})");
    ASSERT_NE(hero, nullptr);
    rimo::SceneLayer* layer = hero->getSceneLayer();
    const int before = crates(layer);
    manager()->createBullet(hero, 5, -1);
    play->step(1);
    hero->removeSelf(false, true);
    auto* list = manager()->getFireBulletList();
    auto* waiting = static_cast<rimo::FireBullet*>(list->getObjectAtIndex(1));
    EXPECT_TRUE(waiting->getRemoveParentObjectFlag());
    EXPECT_EQ(waiting->getObject(), hero); // still held for the shot
    play->step(6);
    EXPECT_EQ(crates(layer) - before, 2);
    EXPECT_EQ(waiting->getObject(), nullptr);
    for (const auto& made : s_made)
        EXPECT_EQ(made.second, 2);
}

TEST_F(BulletManagerTest, SceneEndDropsEveryRecordAndFiresNothingMore) {
    rimo::Object* hero = startShooter(
        R"({"id": 5, "fireBulletCount": 3, "bulletInterval300": 30, "dispBulletUnlimited": true})");
    ASSERT_NE(hero, nullptr);
    rimo::SceneLayer* layer = hero->getSceneLayer();
    manager()->createBullet(hero, 5, -1);
    play->step(1);
    const int fired = crates(layer);
    manager()->removeAllBullet();
    EXPECT_EQ(manager()->getFireBulletList()->count(), 0);
    play->step(20);
    // The bullet already fired stays; the waiting ones never go.
    EXPECT_EQ(crates(layer), fired);
    EXPECT_EQ(s_made.size(), 1u);
}

TEST_F(BulletManagerTest, FireCommandStartsABurstOfTheNamedSetting) {
    rimo::Object* hero = startShooter(R"({"id": 5, "fireBulletCount": 2, "dispBulletUnlimited": true})");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->getCurrentObjectAction(), nullptr);
    struct Case {
        const char* json;
        int records;
    };
    const Case cases[] = {
        {R"({"id": 1, "commandType": 9, "bulletFire": {"bulletId": 5, "connectId": -1}})", 2},
        // No setting named: nothing.
        {R"({"id": 2, "commandType": 9, "bulletFire": {"bulletId": -1}})", 2},
        // A setting the type lacks: nothing.
        {R"({"id": 3, "commandType": 9, "bulletFire": {"bulletId": 8}})", 2},
        {R"({"id": 4, "commandType": 9, "bulletFire": {"bulletId": 5, "connectId": 2}})", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        rimo::data::JsonDocument doc;
        ASSERT_TRUE(rimo::data::JsonReader::parse(c.json, doc));
        RefPtr<rimo::data::ObjectCommandData> command = rimo::data::ObjectCommandData::create(doc);
        ASSERT_NE(command, nullptr);
        hero->getCurrentObjectAction()->execCommand(command.get());
        EXPECT_EQ(manager()->getFireBulletList()->count(), c.records);
    }
    auto* last = static_cast<rimo::FireBullet*>(manager()->getFireBulletList()->getObjectAtIndex(3));
    EXPECT_EQ(last->getConnectId(), 2);
    EXPECT_EQ(last->getObject(), hero);
}
