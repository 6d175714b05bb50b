/*
 * Checks switch and variable records on their own: how a value is written, delayed, mirrored from
 * the engine, reset, and turned into a save entry and back. A record made from a definition knows
 * its initial value and whether it is to be saved; one made from an entry has no definition. Game
 * writes, engine refreshes and due requests all work on the same pair of current and old value.
 */
#include "RecordCases.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "../project/ProjectTestSupport.h"
#include "data/object/PlaySwitchData.h"
#include "data/object/PlayVariableData.h"

using namespace rimo::data;
using namespace rimo::data::test;

namespace {

// The result belongs to the autorelease pool, so the caller has to open one first.
PlayVariableData* variable(double initial, bool toBeSaved = true) {
    return PlayVariableData::create(VariableData::create(3, "V", initial, toBeSaved, ""));
}

PlaySwitchData* switchOf(bool initial, bool toBeSaved = true) {
    return PlaySwitchData::create(SwitchData::create(3, "S", initial, toBeSaved, ""));
}

TEST(PlayValueData, WritesFollowTheReadOnlyFlagAndKeepThePreviousValue) {
    cocos2d::AutoreleasePool pool;
    PlaySwitchData* on = switchOf(false);
    // The state compares the current value with the old one: it reports a change, not simply
    // whether the switch is on.
    EXPECT_EQ(on->isState(), PlaySwitchData::kStateNoChange);
    EXPECT_FALSE(on->setValue(true));
    EXPECT_EQ(on->isState(), PlaySwitchData::kStateOn);
    EXPECT_TRUE(on->setValue(true)); // an equal write still moves the old value along
    EXPECT_EQ(on->isState(), PlaySwitchData::kStateNoChange);
    on->setValue(false);
    EXPECT_EQ(on->isState(), PlaySwitchData::kStateOff);

    PlayVariableData* locked = variable(4);
    locked->setReadOnly(true);
    // A refused write returns the current 4 and leaves the old value alone as well.
    EXPECT_EQ(locked->setValue(9), 4);
    EXPECT_EQ(locked->getValue(), 4);
    EXPECT_EQ(locked->getOldValue(), 4);
    EXPECT_EQ(locked->setExternalValue(7), 4); // the engine's refresh is not the game's write
    EXPECT_EQ(locked->getValue(), 7);
    EXPECT_EQ(locked->getOldValue(), 4);
}

TEST(PlayValueData, AMirroredValueHoldsTheGamesLastWriteForOneRefresh) {
    cocos2d::AutoreleasePool pool;
    PlayVariableData* x = variable(0);
    x->setType(PlayVariableData::kTypeExternal);
    x->setExternalValue(10);
    EXPECT_FALSE(x->isExternalValue());
    // A game write marks a mirrored record. Two writes before the refresh leave one mark and the
    // later value, 60.
    x->setValue(50);
    x->setValue(60);
    EXPECT_TRUE(x->isExternalValue());
    // The refresh discards its 11 and uses up the mark, so the next one, 12, gets through.
    EXPECT_EQ(x->setExternalValue(11), 60);
    EXPECT_EQ(x->getValue(), 60); // the game's value wins this refresh
    EXPECT_FALSE(x->isExternalValue());
    x->setExternalValue(12);
    EXPECT_EQ(x->getValue(), 12);
    EXPECT_EQ(x->getOldValue(), 60);

    PlayVariableData* plain = variable(0);
    plain->setValue(50);
    EXPECT_FALSE(plain->isExternalValue());
    // Without the external type no mark is set, and the refresh replaces the 50 at once.
    plain->setExternalValue(11);
    EXPECT_EQ(plain->getValue(), 11);
}

TEST(PlayValueData, ADelayedWriteLandsOnceTheWaitedTimeReachesItsDelay) {
    // An update compares the time waited so far with the delay before adding its own. A delay of 0
    // therefore lands on the first update, and one of 2/60 on the third.
    const struct {
        float delay;
        int updatesBeforeIt; // updates that leave the value alone
    } cases[] = {{0.0f, 0}, {1.0f / 60, 1}, {2.0f / 60, 2}, {0.5f, 30}};
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        PlayVariableData* v = variable(1);
        v->requestValue(8, c.delay);
        for (int i = 0; i < c.updatesBeforeIt; ++i)
            v->update(1.0f / 60);
        EXPECT_EQ(v->getValue(), 1);
        v->update(1.0f / 60);
        EXPECT_EQ(v->getValue(), 8);
        EXPECT_FALSE(v->isRequested());
    }

    PlaySwitchData* s = switchOf(false);
    s->requestValue(true, 0.0f);
    s->requestValue(false, 0.0f); // replaces the first request
    s->update(0.1f);
    EXPECT_FALSE(s->getValue());
    s->setReadOnly(true);
    s->requestValue(true, 0.0f);
    s->update(0.1f);
    EXPECT_FALSE(s->getValue());
    EXPECT_FALSE(s->isRequested()); // a due write on a read-only record is dropped
}

TEST(PlayValueData, ResetNeedsADefinitionAndClearsWhatWaits) {
    cocos2d::AutoreleasePool pool;
    PlayVariableData* v = variable(5);
    // The external type makes the write of 9 leave a mark, so the reset has one to clear besides
    // the request.
    v->setType(PlayVariableData::kTypeExternal);
    v->setValue(9);
    v->requestValue(3, 1.0f);
    EXPECT_TRUE(v->reset());
    EXPECT_EQ(v->getValue(), 5);
    EXPECT_EQ(v->getOldValue(), 5);
    EXPECT_FALSE(v->isExternalValue());
    EXPECT_FALSE(v->isRequested());

    Json entry(R"({"id": 77, "value": 2.5})");
    PlayVariableData* saved = PlayVariableData::create(entry.value());
    ASSERT_NE(saved, nullptr);
    saved->setValue(6);
    // No definition means no initial value: the reset reports false and keeps the 6.
    EXPECT_FALSE(saved->reset());
    EXPECT_EQ(saved->getValue(), 6);
}

TEST(PlayValueData, EntriesAreWrittenWithTheirKeysInOrder) {
    // Each case writes 7.5 over an initial 2. The type key appears only for a mirrored record and
    // readOnly only when set, so a plain entry stays at two keys.
    const struct {
        bool toBeSaved;
        bool mirrored;
        bool readOnly;
        const char* expected;
    } cases[] = {
        {true, false, false, R"({"id":3,"value":7.5})"},
        {false, false, false, R"({"id":3,"value":2.0})"}, // not to be saved: the initial value
        {true, true, true, R"({"id":3,"value":7.5,"type":1,"readOnly":true})"},
        {true, false, true, R"({"id":3,"value":7.5,"readOnly":true})"},
    };
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        JsonDocument doc;
        PlayVariableData* v = variable(2, c.toBeSaved);
        v->setValue(7.5);
        if (c.mirrored) v->setType(PlayVariableData::kTypeExternal);
        v->setReadOnly(c.readOnly);
        EXPECT_EQ(jsonText(v->json(doc.GetAllocator())), c.expected);
    }
    JsonDocument doc;
    PlaySwitchData* s = switchOf(false, false);
    // On now, but written as its initial false because it is not to be saved.
    s->setValue(true);
    EXPECT_EQ(jsonText(s->json(doc.GetAllocator())), R"({"id":3,"value":false})");

    // JSON has no NaN or infinity; a writer would stop at them and cut the save short.
    PlayVariableData* odd = variable(0);
    odd->setValue(std::nan(""));
    EXPECT_EQ(jsonText(odd->json(doc.GetAllocator())), R"({"id":3,"value":0.0})");
    // NaN is written as 0, while an infinity becomes the largest finite value of its sign.
    odd->setValue(-std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(odd->json(doc.GetAllocator())["value"].GetDouble(), -std::numeric_limits<double>::max());
}

TEST(PlayValueData, EntriesAreReadByTheirOwnKinds) {
    // A value of the wrong JSON kind counts as absent: 1 does not switch on, true is not 1 for a
    // variable, and a readOnly of 1 is ignored. A missing id reads as 0, and -1 wraps to the
    // highest unsigned value.
    const struct {
        const char* entry;
        unsigned int id;
        bool switchValue;
        double variableValue;
        int type;
        bool readOnly;
    } cases[] = {
        {R"({"id": 4, "value": true, "type": 1, "readOnly": true})", 4, true, 0, 1, true},
        {R"({"id": 4, "value": 1})", 4, false, 1, 0, false},
        {R"({"id": 4, "value": -2.25, "readOnly": 1})", 4, false, -2.25, 0, false},
        {R"({"value": "5", "type": "1"})", 0, false, 0, 0, false},
        {R"({"id": -1, "value": 1e300})", 0xFFFFFFFFu, false, 1e300, 0, false},
    };
    cocos2d::AutoreleasePool pool;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Json json(c.entry);
        PlaySwitchData* s = PlaySwitchData::create(json.value());
        PlayVariableData* v = PlayVariableData::create(json.value());
        ASSERT_NE(s, nullptr);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(s->getId(), c.id);
        EXPECT_EQ(s->getValue(), c.switchValue);
        // Both values start equal, so a freshly loaded switch reports no change.
        EXPECT_EQ(s->getOldValue(), c.switchValue);
        EXPECT_DOUBLE_EQ(v->getValue(), c.variableValue);
        EXPECT_EQ(v->getType(), c.type);
        EXPECT_EQ(v->getReadOnly(), c.readOnly);
        EXPECT_EQ(v->getVariableData(), nullptr);
    }
    LogCapture log;
    // An entry has to be a JSON object; other kinds give no record at all.
    for (const char* bad : {"[]", "true", "null"}) {
        Json json(bad);
        EXPECT_EQ(PlaySwitchData::create(json.value()), nullptr) << bad;
        EXPECT_EQ(PlayVariableData::create(json.value()), nullptr) << bad;
    }
    EXPECT_EQ(PlaySwitchData::create(static_cast<SwitchData*>(nullptr)), nullptr);
}

} // namespace
