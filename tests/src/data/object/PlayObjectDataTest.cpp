/*
 * Checks how a play object record is built from a type definition or a save entry, and how it
 * behaves during play. Text is parsed into a type, a record is created from it, and the tests
 * write through its setters, step it with update, adjustData or reset, and read back values and
 * flags. Instance count and single instance id are special: they are read through the type's
 * record in the current play state. That state is global, as is the scene source, so tests that
 * set either one clear it before they end.
 */
#include "RecordCases.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../project/ProjectTestSupport.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// Variables 2 and 9 and switch 6 reuse ids of built-in records, while ids from 2000 belong to the
// type alone. Life has initial value 1 but the type's hp is 8, which lets the tests tell which of
// the two a record starts from.
const char* kHero = R"({"id": 1, "name": "Hero", "folder": false, "hp": 8, "maxHp": 10, "minAttack": 2,
    "maxAttack": 4, "initialDamageRate": 90, "damageVariationValue": 3, "critical": true, "criticalRatio": 150,
    "criticalIncidence": 5, "invincibleDuration300": 600, "horizontalMove": 3, "verticalDecel": 6,
    "dispPriority": 4, "jumpInitialSpeed": 7, "hitObjectGroupBit": 2,
    "variableList": [{"id": 2, "name": "Life", "initialValue": 1, "toBeSaved": true, "folder": false},
                     {"id": 9, "name": "Own X", "initialValue": 0, "toBeSaved": true, "folder": false},
                     {"id": 2000, "name": "Score", "initialValue": 1, "toBeSaved": true, "folder": false},
                     {"id": 2001, "name": "Combo", "initialValue": 0, "toBeSaved": true, "folder": false}],
    "switchList": [{"id": 6, "name": "Hidden", "initialValue": true, "toBeSaved": true, "folder": false},
                   {"id": 2000, "name": "Key", "initialValue": false, "toBeSaved": true, "folder": false}]})";

// The parsed text is gone once this returns, so the type has to stand without it. The caller's
// autorelease pool releases the result and must be open before the call.
ObjectData* objectType(const std::string& text) {
    Json json(text);
    return ObjectData::create(json.value());
}

// Type 4 defines no lists, so what its record holds is purely built in. The hero type then shows
// how a type's own definitions and fields combine with those tables.
TEST(PlayObjectData, BuiltInRecordsFollowTheirTablesAndTheType) {
    cocos2d::AutoreleasePool pool;
    PlayObjectData* plain = PlayObjectData::create(objectType(R"({"id": 4, "hp": 3, "critical": false,
                                                                  "criticalRatio": 150})"));
    ASSERT_NE(plain, nullptr);
    // Vector equality checks order as well as content. The switches run from 1 to 11, but the 36
    // variables keep their table's order, in which 15 and 16 follow 5, and 36 follows 6.
    EXPECT_EQ(recordIds<PlaySwitchData>(plain->getSwitchList()),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(recordIds<PlayVariableData>(plain->getVariableList()),
              (std::vector<int>{1,  2,  3,  4,  5,  15, 16, 6,  36, 7,  8,  9,  10, 32, 33, 11, 12, 23,
                                24, 25, 26, 27, 28, 29, 30, 13, 14, 17, 18, 19, 20, 21, 22, 31, 34, 35}));
    // Object ID and HP come from the type's own fields, 4 and 3. The type says nothing about area
    // attribute, scaling or controller, so their -1, 100 and -1 are defaults.
    const struct {
        int id;
        const char* name;
        double value;
        bool readOnly;
        int type;
        bool toBeSaved;
    } variables[] = {
        {ObjectIDId, "Object ID", 4, true, 0, true},
        {HPId, "HP", 3, false, 0, true},
        {AreaAttributeId, "Area attribute", -1, false, 0, true},
        {XId, "X", 0, false, 1, true},
        {ScalingYId, "Y", 100, false, 1, true},
        {CriticalRatioId, "Critical ratio(%)", 0, false, 0, true}, // only for a type with criticals
        {InstanceIDId, "Instance ID", 0, true, 0, true},
        {InstanceCountId, "Instance count", 0, true, 0, true},
        {ControllerIDId, "Controller ID", -1, false, 0, false},
        {DurationToTakeOverAccelerationMoveSpeedId, "Duration to take over acceleration move speed", 0.2,
         false, 0, true},
    };
    for (const auto& v : variables) {
        SCOPED_TRACE(v.id);
        PlayVariableData* record = plain->getVariableData(v.id);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->getVariableData()->getName(), v.name);
        EXPECT_DOUBLE_EQ(record->getValue(), v.value);
        EXPECT_EQ(record->getReadOnly(), v.readOnly);
        EXPECT_EQ(record->getType(), v.type);
        EXPECT_EQ(record->getVariableData()->getToBeSaved(), v.toBeSaved);
    }
    for (int id = 1; id <= 11; ++id) {
        // Two switches start read-only; the game may write the other nine.
        EXPECT_EQ(plain->getSwitchData(id)->getReadOnly(), id == LockTargetId || id == PortalTouchedId) << id;
    }
    EXPECT_STREQ(plain->getSwitchData(DisplayAfterimageId)->getSwitchData()->getName(), "Display Afterimage");
    // Two built-in variables are named "Y", the ScalingYId record and the YId one; a lookup by
    // name has to give the latter.
    EXPECT_EQ(plain->getVariableDataByName("X")->getId(), static_cast<unsigned int>(XId));
    EXPECT_EQ(plain->getVariableDataByName("Y")->getId(), static_cast<unsigned int>(YId));

    PlayObjectData* hero = PlayObjectData::create(objectType(kHero));
    // The type's own definitions come first and keep their names; built-in values still land in them.
    EXPECT_EQ(recordIds<PlayVariableData>(hero->getVariableList()).front(), 2);
    EXPECT_STREQ(hero->getVariableData(HPId)->getVariableData()->getName(), "Life");
    // 8 is the type's hp field, not the 1 given as Life's initial value: the field overrides a
    // definition with the same id.
    EXPECT_DOUBLE_EQ(hero->getHp(), 8);
    EXPECT_EQ(hero->getVariableData(XId)->getType(), PlayVariableData::kTypeExternal);
    EXPECT_TRUE(hero->getSwitchData(DisabledId)->getValue());
    // Type fields that land in built-in variables. The invincible duration is divided by 300, so
    // 600 becomes 2; the others are copied as they are. The critical ratio arrives as 150 because
    // this type has criticals.
    const struct {
        int id;
        double value;
    } copied[] = {{MaxHPId, 10},
                  {MinimumAttackId, 2},
                  {MaximumAttackId, 4},
                  {DamageRatioId, 90},
                  {DamageVariationValueId, 3},
                  {CriticalRatioId, 150},
                  {CriticalIncidenceId, 5},
                  {InvincibleDurationId, 2},
                  {HorizontalMoveId, 3},
                  {VerticalDecelId, 6},
                  {DispPriorityId, 4},
                  {InitialJumpSpeedId, 7}};
    for (const auto& c : copied)
        EXPECT_DOUBLE_EQ(hero->getVariableData(c.id)->getValue(), c.value) << c.id;
    // The type's field also decides what a reset restores: 8 again, and not Life's 1.
    hero->setHp(1);
    hero->reset();
    EXPECT_DOUBLE_EQ(hero->getHp(), 8);
    // Groups are bit positions: a hitObjectGroupBit of 2 is binary 10, so group 1 is in and group
    // 0 is not.
    EXPECT_TRUE(hero->isHitObjectGroup(1));
    EXPECT_FALSE(hero->isHitObjectGroup(0));
    // create also accepts a save entry, so the cast picks the overload that takes a type.
    EXPECT_EQ(PlayObjectData::create(static_cast<ObjectData*>(nullptr)), nullptr);
}

// The type's record sits in the play state's object list under key 1, and both instances carry
// object id 1. That match leads their count and single instance id to the one record, while the
// instance id stays with each instance.
TEST(PlayObjectData, InstancesShareTheirTypesCountAndSingleInstance) {
    cocos2d::AutoreleasePool pool;
    ObjectData* type = objectType(kHero);
    PlayData* play = PlayData::create(nullptr);
    PlayObjectData* typeRecord = PlayObjectData::create(type);
    play->getObjectList()->setObject(typeRecord, 1);
    PlayData::setCurrent(play);
    PlayObjectData* first = PlayObjectData::create(type);
    PlayObjectData* second = PlayObjectData::create(type);
    first->setObjectId(1);
    second->setObjectId(1);

    first->setInstanceId(5);
    second->setInstanceId(6);
    EXPECT_EQ(first->getInstanceId(), 5);
    EXPECT_EQ(second->getInstanceId(), 6);
    // The setter returns the value before the write, here 0. Written through first, the 2 is then
    // seen through second and through the type's record.
    EXPECT_EQ(first->setInstanceCount(2), 0);
    EXPECT_EQ(second->getInstanceCount(), 2);
    EXPECT_EQ(typeRecord->getInstanceCount(), 2);
    // The general setter obeys the read-only flag and returns the unchanged 2, whereas
    // setInstanceCount wrote to the same record in spite of it.
    EXPECT_EQ(second->setSystemVariableData(InstanceCountId, 9), 2); // read-only for the game
    EXPECT_EQ(first->getInstanceCount(), 2);
    second->setSystemVariableData(SingleInstanceIDId, 6);
    // Pointer equality shows that the instance gets the type's record itself and not a copy kept
    // in step.
    EXPECT_EQ(first->getVariableData(SingleInstanceIDId), typeRecord->getVariableData(SingleInstanceIDId));
    EXPECT_EQ(first->getVariableDataByName("Single instance ID")->getValue(), 6);
    EXPECT_TRUE(first->getVariableData(InstanceIDId)->getReadOnly());

    // The 2 went into the type's record, so without a play state first falls back to its own
    // record, which is still 0. Clearing the global also keeps this play state out of later tests.
    PlayData::setCurrent(nullptr);
    EXPECT_EQ(first->getInstanceCount(), 0); // outside a game an instance keeps its own
}

// The general setters and addHp obey the read-only flag, while setLockTarget and setPortalTouched
// write past it. The value returned is the one before the call.
TEST(PlayObjectData, WritesPastTheReadOnlyFlagAndGuardedWrites) {
    cocos2d::AutoreleasePool pool;
    PlayObjectData* record = PlayObjectData::create(objectType(kHero));
    EXPECT_FALSE(record->setSystemSwitchData(LockTargetId, true));
    EXPECT_FALSE(record->getSwitchData(LockTargetId)->getValue());
    // False is the previous value and not a sign of failure: the switch is on afterwards. Its flag
    // stays set, so the write does not open the record to the game.
    EXPECT_FALSE(record->setLockTarget(true));
    EXPECT_TRUE(record->getSwitchData(LockTargetId)->getValue());
    EXPECT_TRUE(record->getSwitchData(LockTargetId)->getReadOnly());
    EXPECT_FALSE(record->setPortalTouched(true));
    EXPECT_TRUE(record->setPortalTouched(false));

    record->getVariableData(HPId)->setReadOnly(true);
    // Both additions return 8, so the result alone does not tell whether the write took place. The
    // reads after them do: 8 while the record is read-only, 8 - 3 = 5 once it is not.
    EXPECT_DOUBLE_EQ(record->addHp(-3), 8);
    EXPECT_DOUBLE_EQ(record->getHp(), 8);
    record->getVariableData(HPId)->setReadOnly(false);
    EXPECT_DOUBLE_EQ(record->addHp(-3), 8);
    EXPECT_DOUBLE_EQ(record->getHp(), 5);

    record->setControllerId(-2);
    record->setPlayerId(2);
    // The getter gives a whole number: 3.9 is cut to 3, not rounded to 4.
    record->setSystemVariableData(AttackAttributeId, 3.9);
    EXPECT_EQ(record->getControllerId(), -2);
    EXPECT_EQ(record->getPlayerId(), 2);
    EXPECT_EQ(record->getAttackAttribute(), 3);

    // Writes to two places: the definition's initial value, which a variable returns to on reset,
    // and the current value.
    record->setInitSystemVariableData(MaxHPId, 20);
    EXPECT_DOUBLE_EQ(record->getVariableData(MaxHPId)->getVariableData()->getInitialValue(), 20);
    EXPECT_DOUBLE_EQ(record->getVariableData(MaxHPId)->getValue(), 20);
    record->setVariableList(cocos2d::__Dictionary::create());
    EXPECT_DOUBLE_EQ(record->addHp(1), 0); // no HP record: nothing to write, nothing breaks
    // With an empty list the instance id has nowhere to go, and the count setter reports 0 as its
    // previous value.
    record->setInstanceId(3);
    EXPECT_EQ(record->setInstanceCount(2), 0);
}

// The outcome is that of capping at the maximum first and lifting to zero second, so zero wins
// when the bounds cross: for 5 of -2 the cap gives -2 and the lift 0. The opposite order would end
// at -2.
TEST(PlayObjectData, HitPointsAreHeldWithinZeroAndTheMaximum) {
    const struct {
        double hp, maxHp, adjusted;
    } cases[] = {{12, 10, 10}, {-3, 10, 0}, {5, -2, 0}, {4, 10, 4}, {0, 0, 0}};
    cocos2d::AutoreleasePool pool;
    PlayObjectData* record = PlayObjectData::create(objectType(kHero));
    for (const auto& c : cases) {
        record->getVariableData(MaxHPId)->setValue(c.maxHp);
        record->setHp(c.hp);
        record->adjustData();
        EXPECT_DOUBLE_EQ(record->getHp(), c.adjusted) << c.hp << " of " << c.maxHp;
    }
}

// A scene with instances of one type, for the single instance check.
class FakeScene : public SceneInstanceSource {
public:
    // The type id is ignored: whichever type is asked about, the answer comes from the same list.
    bool hasInstance(int, int instanceId) override {
        for (int id : instances) {
            if (id == instanceId) return true;
        }
        return false;
    }
    // With no instances this returns false and leaves value untouched. The early return also keeps
    // the end iterator, which min_element gives for an empty range, from being dereferenced.
    bool findLowestInstanceId(int, const PlayObjectData*, int* value) override {
        if (instances.empty()) return false;
        *value = *std::min_element(instances.begin(), instances.end());
        return true;
    }
    std::vector<int> instances;
};

// A living instance is kept even beside a lower one, as 3 is beside 2. Otherwise the lowest id is
// taken, 4 out of 4 and 7, unless it is below 1; then the old value stays.
TEST(PlayObjectData, TheSingleInstanceFollowsTheScenesLowestInstance) {
    const struct {
        int current;
        std::vector<int> instances;
        int adjusted;
    } cases[] = {
        {3, {2, 3}, 3}, // still there
        {3, {4, 7}, 4}, // gone: the lowest takes its place
        {0, {}, 0},     // no candidate
        {5, {0}, 5},    // only ids of 1 and more are taken
    };
    cocos2d::AutoreleasePool pool;
    FakeScene scene;
    // The source is a global pointer to a local object, so it has to be cleared before scene goes
    // out of scope.
    PlayData::setSceneInstanceSource(&scene);
    PlayObjectData* record = PlayObjectData::create(objectType(kHero));
    for (const auto& c : cases) {
        scene.instances = c.instances;
        record->getVariableData(SingleInstanceIDId)->setValue(c.current);
        record->adjustData();
        EXPECT_EQ(record->getVariableData(SingleInstanceIDId)->getValue(), c.adjusted) << c.current;
    }
    PlayData::setSceneInstanceSource(nullptr);
    // The record still holds 5 from the last case, so an adjustment that reached the scene would
    // turn it into 9.
    scene.instances = {9};
    record->adjustData();
    EXPECT_EQ(record->getVariableData(SingleInstanceIDId)->getValue(), 5); // no scene: left alone
}

// Locks are kept per call and not as a set of ids. After adding 4, 7 and 4, the first removal
// leaves one 4 and the second clears it. Removing the absent 9 changes nothing, and the 7 keeps
// the lock on.
TEST(PlayObjectData, LockingKeepsEveryOccurrenceUntilRemoved) {
    cocos2d::AutoreleasePool pool;
    PlayObjectData* record = PlayObjectData::create(objectType("{}"));
    EXPECT_FALSE(record->getLock());
    record->addLocking(4);
    record->addLocking(7);
    record->addLocking(4);
    record->removeLocking(4);
    EXPECT_TRUE(record->isLocked(4));
    record->removeLocking(4);
    record->removeLocking(9);
    EXPECT_FALSE(record->isLocked(4));
    EXPECT_TRUE(record->getLock());
}

TEST(PlayObjectData, TheFrameStepLandsEachDelayedWriteOnTimeAndCountsWhatWaits) {
    cocos2d::AutoreleasePool pool;
    // The counters are static and cover records of other tests too, so the checks below are
    // relative to these starting counts.
    const int switchesBefore = PlaySwitchData::pendingRequestCount();
    const int variablesBefore = PlayVariableData::pendingRequestCount();
    PlayObjectData* a = PlayObjectData::create(objectType(kHero));
    PlayObjectData* b = PlayObjectData::create(objectType(kHero));
    const float frame = 1.0f / 60;

    // Idle frames change nothing: the old value stays where the last write left it.
    a->getVariableData(2000)->setValue(4);
    // The write of 4 moved the initial 1 into the old value. If an idle update copied the current
    // value along, the old one would now read 4.
    a->update(frame);
    EXPECT_EQ(a->getVariableData(2000)->getOldValue(), 1);

    a->getSwitchData(2000)->requestValue(true, frame);
    b->getVariableData(2000)->requestValue(5, 0.0f);
    b->getVariableData(2000)->requestValue(6, frame); // replaces: still one waiting record
    EXPECT_EQ(PlaySwitchData::pendingRequestCount(), switchesBefore + 1);
    EXPECT_EQ(PlayVariableData::pendingRequestCount(), variablesBefore + 1);

    // Each record waits its own frames, whoever else steps.
    a->update(frame);
    EXPECT_FALSE(a->getSwitchData(2000)->getValue()); // the test comes before the frame's time is added
    // The first update compared a wait of 0 with the delay and then added 1/60. This one finds the
    // delay reached and writes, and the change from false to true is reported as on.
    a->update(frame);
    EXPECT_EQ(a->getSwitchData(2000)->isState(), PlaySwitchData::kStateOn);
    EXPECT_EQ(PlaySwitchData::pendingRequestCount(), switchesBefore);
    // Two updates of a have passed, but b has not been stepped, so its request has not aged.
    EXPECT_DOUBLE_EQ(b->getVariableData(2000)->getValue(), 1);
    b->update(frame);
    EXPECT_DOUBLE_EQ(b->getVariableData(2000)->getValue(), 1);
    b->update(frame);
    EXPECT_DOUBLE_EQ(b->getVariableData(2000)->getValue(), 6);
    EXPECT_DOUBLE_EQ(b->getVariableData(2000)->getOldValue(), 1);
    EXPECT_EQ(PlayVariableData::pendingRequestCount(), variablesBefore);

    // A reset, a due write dropped on a read-only record and a released record all stop waiting.
    a->getVariableData(2001)->requestValue(3, 1.0f);
    b->getSwitchData(6)->setReadOnly(true);
    b->getSwitchData(6)->requestValue(false, 0.0f);
    // Drops the request on variable 2001, which still had a second to wait.
    a->reset();
    // The request is due at once, finds a read-only record and is discarded instead of being held
    // back, so the initial true remains.
    b->update(frame);
    EXPECT_TRUE(b->getSwitchData(6)->getValue());
    {
        // The end of this inner pool frees the temporary object while its request is still
        // waiting, and the count has to fall with it. The single extra request counted inside also
        // shows that the reset removed the one on a.
        cocos2d::AutoreleasePool inner;
        PlayObjectData::create(objectType(kHero))->getVariableData(9)->requestValue(2, 1.0f);
        EXPECT_EQ(PlayVariableData::pendingRequestCount(), variablesBefore + 1);
    }
    EXPECT_EQ(PlaySwitchData::pendingRequestCount(), switchesBefore);
    EXPECT_EQ(PlayVariableData::pendingRequestCount(), variablesBefore);
}

// Built-in ids mean the same in every type, so they match by id. Ids from 2000 are numbered per
// type, so there the name decides: Score passes from 2000 to 2005, while Combo's 5 does not land
// in Other, although both are 2001.
TEST(PlayObjectData, TakeOverMatchesBuiltInIdsByIdAndUserIdsByName) {
    cocos2d::AutoreleasePool pool;
    PlayObjectData* hero = PlayObjectData::create(objectType(kHero));
    PlayObjectData* other = PlayObjectData::create(objectType(R"({"id": 2,
        "variableList": [{"id": 2005, "name": "Score", "folder": false},
                         {"id": 2001, "name": "Other", "folder": false}],
        "switchList": [{"id": 2003, "name": "Key", "folder": false}]})"));
    hero->setHp(3);
    hero->getVariableData(2000)->setValue(70); // "Score"
    hero->getVariableData(2001)->setValue(5);  // "Combo": the other type's 2001 is "Other"
    hero->getSwitchData(2000)->setValue(true); // "Key"
    other->takeOverVariableList(hero);
    other->takeOverSwitchList(hero);
    // Matched by id 2, although the hero type calls this record Life.
    EXPECT_DOUBLE_EQ(other->getHp(), 3);
    EXPECT_DOUBLE_EQ(other->getVariableData(2005)->getValue(), 70);
    EXPECT_DOUBLE_EQ(other->getVariableData(2001)->getValue(), 0);
    EXPECT_TRUE(other->getSwitchData(2003)->getValue());
    EXPECT_DOUBLE_EQ(other->getVariableData(ObjectIDId)->getValue(), 2); // read-only target

    // Records from a save have no names: by-name take-over, name lookups and reset skip them.
    JsonDocument doc;
    Json saved(std::string(R"({"id": 1, "switchList": [{"id": 2000, "value": true}],
        "variableList": [{"id": 2000, "value": 99}, {"id": 2, "value": 4}]})"));
    PlayObjectData* loaded = PlayObjectData::create(saved.value());
    ASSERT_NE(loaded, nullptr);
    PlayObjectData* target = PlayObjectData::create(objectType(kHero));
    target->takeOverVariableList(loaded);
    // Both sides have a 2000, yet the 99 is not taken over, because the loaded record has no name
    // to compare. The 4 for HP passes, as id 2 needs none.
    EXPECT_DOUBLE_EQ(target->getVariableData(2000)->getValue(), 1);
    EXPECT_DOUBLE_EQ(target->getHp(), 4);
    EXPECT_EQ(loaded->getVariableDataByName("Score"), nullptr);
    // Without a definition there is no initial value to return to, so the 4 stays.
    loaded->reset();
    EXPECT_DOUBLE_EQ(loaded->getVariableData(HPId)->getValue(), 4);
}

// A save entry holds values but no names or initial values. A loaded record can be read at once,
// but needs its type again before it can be reset or searched by name.
TEST(PlayObjectData, SavedRecordsWriteTheirOwnEntriesAndReadBack) {
    cocos2d::AutoreleasePool pool;
    PlayObjectData* hero = PlayObjectData::create(objectType(kHero));
    hero->setHp(6);
    hero->getVariableData(XId)->setValue(12);
    JsonDocument doc;
    // The entry's memory belongs to doc's allocator, so doc has to outlive entry.
    JsonValue entry = hero->json(doc.GetAllocator());
    std::vector<std::string> keys;
    for (auto it = entry.MemberBegin(); it != entry.MemberEnd(); ++it)
        keys.push_back(it->name.GetString());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "switchList", "variableList"}));

    PlayObjectData* loaded = PlayObjectData::create(entry);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getId(), 1u);
    EXPECT_EQ(loaded->getObjectData(), nullptr);
    EXPECT_EQ(recordIds<PlayVariableData>(loaded->getVariableList()),
              recordIds<PlayVariableData>(hero->getVariableList()));
    EXPECT_DOUBLE_EQ(loaded->getHp(), 6);
    // The external type and the read-only flag must already be right here, before a type is
    // attached.
    EXPECT_EQ(loaded->getVariableData(XId)->getType(), PlayVariableData::kTypeExternal);
    EXPECT_TRUE(loaded->getVariableData(InstanceIDId)->getReadOnly());

    loaded->adoptRecordsOf(hero);
    loaded->setup(hero->getObjectData());
    EXPECT_STREQ(loaded->getVariableData(HPId)->getVariableData()->getName(), "Life");
    EXPECT_EQ(loaded->getVariableDataByName("Combo")->getId(), 2001u);
    // The reset gives the type's 8 and not the saved 6, so the initial values are back in place.
    loaded->reset();
    EXPECT_DOUBLE_EQ(loaded->getHp(), 8);
}

} // namespace

// Built-in records are looked up once and remembered: a record put in, taken out or a list swapped after
// a lookup must show at the next one, also when a new list is made where a freed one lived.
TEST(PlayObjectData, BuiltInLookupsFollowRecordsReplacedRemovedOrSwappedAfterBeingRead) {
    cocos2d::AutoreleasePool pool;
    PlayObjectData* record = PlayObjectData::create(objectType(kHero));
    // This read makes the lookup remember the record. The edits below go straight to the
    // dictionary, past the record's own methods, and still have to be noticed.
    PlaySwitchData* disabled = record->getSwitchData(DisabledId);
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(record->getSwitchData(DisabledId), disabled);

    auto* replacement = PlaySwitchData::create(SwitchData::create(DisabledId, "Disabled", false, true, ""));
    record->getSwitchList()->setObject(replacement, DisabledId);
    EXPECT_EQ(record->getSwitchData(DisabledId), replacement);
    record->getSwitchList()->removeObjectForKey(DisabledId);
    EXPECT_EQ(record->getSwitchData(DisabledId), nullptr);
    record->getSwitchList()->setObject(disabled, DisabledId);
    EXPECT_EQ(record->getSwitchData(DisabledId), disabled);

    // Lists swapped as a load swaps them, each old list dying before the next is made (so that a new
    // list may take a freed one's place).
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Reads X in each round so that there is a remembered record which could go stale.
        ASSERT_NE(record->getVariableData(XId), nullptr);
        record->setVariableList(nullptr);
        PlayVariableData* own = nullptr;
        {
            // The inner pool lets go of the new list at the end of the block, which leaves record
            // holding it. Setting the list to null in the next round can then free it.
            cocos2d::AutoreleasePool inner;
            cocos2d::__Dictionary* list = cocos2d::__Dictionary::create();
            // The values are 10, 11 and 12 in turn. Should a new record land at a freed one's
            // address, the pointers would match, but the value still tells the rounds apart.
            own = PlayVariableData::create(VariableData::create(XId, "X", 10.0 + round, true, ""));
            list->setObject(own, XId);
            record->setVariableList(list);
        }
        EXPECT_EQ(record->getVariableData(XId), own);
        EXPECT_EQ(record->getVariableData(XId)->getValue(), 10.0 + round);
        // The new list holds X alone, so a Y found here could only be left from an earlier list.
        EXPECT_EQ(record->getVariableData(YId), nullptr);
    }
    record->setVariableList(nullptr);
    EXPECT_EQ(record->getVariableData(XId), nullptr);
}

// The instance count and single instance id an instance reads come from its type's record in the play
// state that is current now: after that record's list is replaced (a load), after the play state itself is
// replaced (a restart) and after the type's record goes (the instance keeps its own again), each read having
// come through the lookups before the change.
TEST(PlayObjectData, SharedLookupsFollowTheTypeRecordThroughLoadsAndRestarts) {
    cocos2d::AutoreleasePool pool;
    ObjectData* type = objectType(kHero);
    PlayObjectData* instance = PlayObjectData::create(type);
    instance->setObjectId(1);
    instance->setInstanceId(7);
    // No play state may be current for the next write, or it could go to a type's record. From
    // then on, reading -1 means that the instance's own record was used.
    PlayData::setCurrent(nullptr);
    instance->setInstanceCount(-1); // the instance's own record, read only outside a game
    // Stores the type's record under key 1, the instance's object id, and makes the play state
    // current last, when the count is already in place.
    auto newPlay = [&](int count) {
        PlayData* play = PlayData::create(nullptr);
        PlayObjectData* typeRecord = PlayObjectData::create(type);
        typeRecord->setInstanceCount(count);
        play->getObjectList()->setObject(typeRecord, 1);
        PlayData::setCurrent(play);
        return typeRecord;
    };
    PlayObjectData* typeRecord = newPlay(3);
    EXPECT_EQ(instance->getInstanceCount(), 3);
    EXPECT_EQ(instance->getVariableData(SingleInstanceIDId), typeRecord->getVariableData(SingleInstanceIDId));

    // A load: the type record's variables replaced by a list read from a save entry.
    cocos2d::__Dictionary* loaded = cocos2d::__Dictionary::create();
    for (int id : {InstanceCountId, SingleInstanceIDId}) {
        const double value = id == InstanceCountId ? 4 : 7;
        loaded->setObject(PlayVariableData::create(VariableData::create(id, "v", value, true, "")), id);
    }
    typeRecord->setVariableList(loaded);
    EXPECT_EQ(instance->getInstanceCount(), 4);
    EXPECT_EQ(instance->getVariableData(SingleInstanceIDId)->getValue(), 7);
    // One record taken out and another with its id put in.
    loaded->removeObjectForKey(InstanceCountId);
    // With the shared record missing, the lookup falls back to the instance's own entry, fetched
    // here straight from its dictionary for comparison.
    EXPECT_EQ(instance->getVariableData(InstanceCountId),
              instance->getVariableList()->objectForKey(InstanceCountId));
    auto* again = PlayVariableData::create(VariableData::create(InstanceCountId, "v", 5, true, ""));
    // The list object is the same as before and only its content changes, so noticing a swapped
    // list would not be enough.
    loaded->setObject(again, InstanceCountId);
    EXPECT_EQ(instance->getVariableData(InstanceCountId), again);

    // A restart: a new play state with a new type record.
    PlayObjectData* restarted = newPlay(2);
    EXPECT_EQ(instance->getInstanceCount(), 2);
    EXPECT_EQ(instance->getVariableData(SingleInstanceIDId), restarted->getVariableData(SingleInstanceIDId));
    // The own records are not shared: variable 19 stays the instance's.
    EXPECT_EQ(instance->getInstanceId(), 7);
    EXPECT_NE(instance->getVariableData(InstanceIDId), restarted->getVariableData(InstanceIDId));

    // The type's record gone from the play state: the instance reads its own.
    PlayData::getCurrent()->getObjectList()->removeObjectForKey(1);
    EXPECT_EQ(instance->getInstanceCount(), -1);
    PlayData::setCurrent(nullptr);
    EXPECT_EQ(instance->getInstanceCount(), -1);
}
