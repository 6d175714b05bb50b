// Damage invincibility, invincible settings and the visibility component, frame by frame (t in 1/300 s,
// 5 per frame).
#include <gtest/gtest.h>

#include <vector>

#include "DamageTestHost.h"
#include "object/ObjectInvincible.h"
#include "object/ObjectVisible.h"

using rimo::ObjectDamageInvincible;
using rimo::ObjectInvincible;
using rimo::ObjectVisible;
using rimo::test::TestDamageHost;
namespace data = rimo::data;

namespace {

// One update of this length moves t on by 5, since 300 / 60 = 5. The frame counts expected below
// rest on it.
constexpr float kDt = 1.0f / 60.0f;

// Takes the members of a JSON object without the braces. The text must not be empty or end in a
// comma, because the shared members are appended after a comma. With objectSwitch false the
// setting is tied to systemSwitchId, which the tests here set to 5 (the host's gate 5) or to -1 to
// run without a switch.
data::ObjectInvincibleSettingData* invincibleSetting(const std::string& fields) {
    data::JsonDocument doc;
    data::JsonReader::parse("{" + fields + R"(, "id": 1, "objectSwitch": false, "objectSwitchId": -1})", doc);
    return data::ObjectInvincibleSettingData::create(doc);
}

// A type that turns invincible for a second after damage and blinks every 30/300 s.
void blinkingType(data::ObjectData* type) {
    // An interval of 30 is one whole cycle, 15 shown and 15 hidden, so the picture changes every
    // three frames.
    type->setInvincibleOnDamaged(true);
    type->setInvincibleDuration300(300);
    type->setWinkWhenInvincible(true);
    type->setWinkInterval300(30);
}

// Calls stepAndRead count times in order and collects the answers. The callbacks passed in advance
// the object by one update before reading it, so the object stays count updates further on for
// whatever follows.
template <typename F> std::vector<bool> frames(int count, F&& stepAndRead) {
    std::vector<bool> out;
    for (int k = 0; k < count; ++k) out.push_back(stepAndRead());
    return out;
}

} // namespace

TEST(ObjectDamageInvincible, BlinksUntilTheInvincibleDurationPasses) {
    TestDamageHost host(blinkingType);
    ObjectDamageInvincible* invincible = ObjectDamageInvincible::create(&host);
    invincible->start(false);
    EXPECT_TRUE(invincible->isInvincible());
    // isBlink() is true while the picture is shown and false while it is hidden, the reverse of
    // what the name suggests.
    EXPECT_FALSE(invincible->isBlink());  // hidden from the start
    // Shown while t mod 30 < 15: three frames shown, three hidden.
    EXPECT_EQ(frames(7, [&] {
                  // The first update still sees t = 0, so update k reads t = 5 * (k - 1): 0, 5, 10
                  // are shown, 15, 20, 25 hidden, and 30 is shown again.
                  invincible->update(kDt);
                  return invincible->isBlink();
              }),
              (std::vector<bool>{true, true, true, false, false, false, true}));
    // The update that finds t = 305 > 300 ends it: frame 62.
    for (int frame = 8; frame <= 61; ++frame) invincible->update(kDt);
    // Update 61 sees t = 300, which equals the duration. The end needs t to be greater, so the
    // object is still invincible here.
    EXPECT_TRUE(invincible->isInvincible());
    invincible->update(kDt);
    EXPECT_FALSE(invincible->isInvincible());
    EXPECT_TRUE(invincible->isBlink());
}

TEST(ObjectDamageInvincible, WithoutInvincibilityOnDamageEndsAtOnceAndTurnsItsSwitchOff) {
    // Sets a duration but leaves invincibility on damage unset, to show that the duration alone
    // protects nothing.
    TestDamageHost host([](data::ObjectData* type) { type->setInvincibleDuration300(300); });
    ObjectDamageInvincible* invincible = ObjectDamageInvincible::create(&host);
    invincible->start(false);
    EXPECT_FALSE(invincible->isInvincible());
    // Started by the Invincible switch it is invincible, and its end turns the switch off.
    host.play->getSwitchData(data::InvincibleId)->setValue(true);
    // The argument tells the start by the switch (true) from the start by damage (false). Only the
    // former takes hold on this type, and a single update ends it despite the duration of 300.
    invincible->start(true);
    EXPECT_TRUE(invincible->isInvincible());
    invincible->update(kDt);
    EXPECT_FALSE(invincible->isInvincible());
    EXPECT_FALSE(host.play->getSwitchData(data::InvincibleId)->getValue());
}

TEST(ObjectDamageInvincible, WinkIntervalOfZeroHidesThroughout) {
    // blinkingType writes an interval of 30, so the zero has to be set after it.
    TestDamageHost host([](data::ObjectData* type) {
        blinkingType(type);
        type->setWinkInterval300(0);
    });
    ObjectDamageInvincible* invincible = ObjectDamageInvincible::create(&host);
    invincible->start(false);
    // Thirty updates reach t = 145, well inside the duration of 300, so the end of the
    // invincibility cannot bring the picture back during the loop.
    for (int frame = 0; frame < 30; ++frame) {
        invincible->update(kDt);
        EXPECT_FALSE(invincible->isBlink());
    }
}

TEST(ObjectInvincible, RunsWhileItsSwitchIsOnForItsDurationWithFinishBlinking) {
    TestDamageHost host;
    host.gates[5] = false;
    ObjectInvincible* invincible = ObjectInvincible::create(
        &host, invincibleSetting(R"("systemSwitchId": 5, "duration300": 20, "wink": true, "winkInterval300": 10,
                                   "finishWink": true, "finishWinkInterval300": 20, "finishWinkDuration300": 20,
                                   "filterEffectFlag": true, "playBgm": true, "bgmId": 3, "wallAreaAttack": true)"));
    // An update with the switch off neither starts the setting nor counts as time: the blinking
    // below begins at t = 0 once the gate opens.
    invincible->update(kDt);
    EXPECT_FALSE(invincible->isExecuting());
    host.gates[5] = true;
    // t = 0, 5, 10, 15 blink by 10; t = 20, 25, 30, 35 by 20.
    EXPECT_EQ(frames(8, [&] {
                  invincible->update(kDt);
                  return invincible->getVisible();
              }),
              (std::vector<bool>{true, false, true, false, true, true, false, false}));
    EXPECT_TRUE(invincible->isExecuting());
    EXPECT_TRUE(invincible->isWallAreaAttack());
    EXPECT_EQ(host.filterOn, 1);
    // The list holds a single entry after eight updates: the music is started when the setting
    // begins, not on each update.
    EXPECT_EQ(host.bgmsPlayed, std::vector<int>{3});
    // Eight frames of 1/60 s in float seconds times 300 come to a hair over the total of 40: it ends.
    invincible->update(kDt);
    EXPECT_FALSE(invincible->isExecuting());
    // The last update of the finish blinking, t = 35, left the object hidden, so the end has to
    // show it again.
    EXPECT_TRUE(invincible->getVisible());
    EXPECT_EQ(host.filterOn, 0);
    EXPECT_EQ(host.bgmResumes, 1);
    EXPECT_EQ(host.bgmsStopped, std::vector<int>{3});
    // Its end turned its switch off, so it does not start again by itself.
    EXPECT_FALSE(host.gates[5]);
    invincible->update(kDt);
    EXPECT_FALSE(invincible->isExecuting());
}

TEST(ObjectInvincible, WinkIntervalOfZeroKeepsTheObjectShown) {
    TestDamageHost host;
    // The zero interval is tried in the normal blinking, in the finish blinking and in an infinite
    // setting. Here zero means shown throughout, while the blinking after damage takes it as
    // hidden throughout.
    for (const char* fields : {R"("systemSwitchId": -1, "duration300": 60, "wink": true, "winkInterval300": 0)",
                               R"("systemSwitchId": -1, "duration300": 10, "finishWink": true,
                                  "finishWinkInterval300": 0, "finishWinkDuration300": 50)",
                               R"("systemSwitchId": -1, "infinite": true, "wink": true, "winkInterval300": 0)"}) {
        SCOPED_TRACE(fields);
        ObjectInvincible* invincible = ObjectInvincible::create(&host, invincibleSetting(fields));
        // Ten updates reach t = 45. The first setting is still within its 60; the second passes 10
        // and goes on into its finish phase, which lasts until 10 + 50 = 60.
        for (int frame = 0; frame < 10; ++frame) {
            invincible->update(kDt);
            EXPECT_TRUE(invincible->isExecuting());
            EXPECT_TRUE(invincible->getVisible());
        }
    }
}

TEST(ObjectInvincible, InfiniteNeverEndsByTime) {
    TestDamageHost host;
    ObjectInvincible* invincible = ObjectInvincible::create(
        &host, invincibleSetting(R"("systemSwitchId": -1, "infinite": true, "duration300": 10, "wink": true,
                                   "winkInterval300": 10, "finishWink": true, "finishWinkInterval300": 100,
                                   "finishWinkDuration300": 100)"));
    // Sixty updates go far beyond 10 + 100 = 110, where the same setting without the infinite flag
    // would have ended.
    for (int frame = 0; frame < 60; ++frame) invincible->update(kDt);
    EXPECT_TRUE(invincible->isExecuting());
    // Still the normal blinking of 10: t = 300 is shown, t = 305 hidden.
    EXPECT_TRUE(invincible->getVisible());
    // With an interval of 10 the picture flips on each update; the finish interval of 100 would
    // hold it for ten updates, so a change right here tells the two apart.
    invincible->update(kDt);
    EXPECT_FALSE(invincible->getVisible());
}

TEST(ObjectVisible, JoinsTheGamesWishWithTheBlinking) {
    TestDamageHost host(blinkingType);
    ObjectVisible* visible = ObjectVisible::create(true, &host);
    ASSERT_NE(visible, nullptr);
    EXPECT_TRUE(visible->getObjectInvincibleList()->count() == 0);
    // The damage invincibility belongs to the visibility component, whose update() also advances
    // it, so the test does not update it separately.
    visible->getObjectDamageInvincible()->start(false);
    EXPECT_TRUE(visible->isInvincible());
    EXPECT_EQ(frames(6, [&] {
                  visible->update(kDt);
                  return visible->getVisible();
              }),
              (std::vector<bool>{true, true, true, false, false, false}));
    // Hidden by the game: hidden in every phase; shown again, the blinking shows through.
    visible->start(false, 0);
    // The time of 0 given to start() sets no limit, so the wish to hide lasts. Blinking alone
    // would show the first three of these frames (t = 30, 35, 40).
    EXPECT_EQ(frames(6, [&] {
                  visible->update(kDt);
                  return visible->getVisible();
              }),
              (std::vector<bool>{false, false, false, false, false, false}));
    visible->start(true, 0);
    visible->update(kDt);
    EXPECT_TRUE(visible->getVisible());
    // Hidden by the game while shown, then end(): no longer invincible, and shown again (the wish returns
    // to the visibility at the last start).
    visible->start(false, 0);
    visible->update(kDt);
    EXPECT_FALSE(visible->getVisible());
    visible->end();
    EXPECT_FALSE(visible->isInvincible());
    visible->update(kDt);
    EXPECT_TRUE(visible->getVisible());
}

TEST(ObjectVisible, TimedWishReturnsAndHiddenAtCreationStaysHidden) {
    TestDamageHost host;
    ObjectVisible* hidden = ObjectVisible::create(false, &host);
    hidden->update(kDt);
    EXPECT_FALSE(hidden->getVisible());

    ObjectVisible* visible = ObjectVisible::create(true, &host);
    visible->update(kDt);
    // The time is given in seconds here, not in 1/300 s.
    visible->start(false, 0.05f);  // three frames
    std::vector<bool> shown = frames(4, [&] {
        visible->update(kDt);
        return visible->getVisible();
    });
    // The third update brings the elapsed time to 0.05 s and already shows the object, so just two
    // frames are hidden.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true}));
}

TEST(ObjectVisible, SettingsMakeTheObjectInvincibleAndEveryBlinkHides) {
    TestDamageHost host([](data::ObjectData* type) {
        type->setInvincibleSettingFlag(true);
        // Both settings carry the id 1 that the helper appends; the dictionary keys 1 and 2 keep
        // them apart.
        auto* list = cocos2d::__Dictionary::create();
        list->setObject(invincibleSetting(R"("systemSwitchId": -1, "infinite": true, "wink": true,
                                             "winkInterval300": 10)"),
                        1);
        list->setObject(invincibleSetting(R"("systemSwitchId": -1, "infinite": true, "wink": true,
                                             "winkInterval300": 20)"),
                        2);
        type->setInvincibleSettingList(list);
    });
    ObjectVisible* visible = ObjectVisible::create(true, &host);
    ASSERT_EQ(visible->getObjectInvincibleList()->count(), 2);
    // t = 0: both shown; 5: the first hidden; 10: the second hidden; 15: both hidden; 20: both shown.
    EXPECT_EQ(frames(5, [&] {
                  visible->update(kDt);
                  return visible->getVisible();
              }),
              (std::vector<bool>{true, false, false, false, true}));
    EXPECT_TRUE(visible->isInvincible());
    // The invincibility comes from the settings alone; the one for damage was not started.
    EXPECT_FALSE(visible->getObjectDamageInvincible()->isActive());

    // With the setting flag clear the list stays empty.
    host.type->setInvincibleSettingFlag(false);
    // The flag is read when the component is created, so a new one is made to see the change.
    EXPECT_EQ(ObjectVisible::create(true, &host)->getObjectInvincibleList()->count(), 0);
}

TEST(ObjectVisible, AnInvincibleSettingLetsHitsInAgainOnTheUpdateThatPassesItsDuration) {
    for (const rimo::test::DurationEnd& c : rimo::test::kDurationEnds) {
        SCOPED_TRACE(c.duration300);
        TestDamageHost host([&](data::ObjectData* type) {
            type->setInvincibleSettingFlag(true);
            auto* list = cocos2d::__Dictionary::create();
            list->setObject(invincibleSetting(R"("systemSwitchId": 5, "duration300": )" +
                                              std::to_string(c.duration300)),
                            1);
            type->setInvincibleSettingList(list);
        });
        // The gate must be open before the first update. Otherwise the object would not be
        // invincible there and the search below would stop at update 1.
        host.gates[5] = true;
        ObjectVisible* visible = ObjectVisible::create(true, &host);
        ASSERT_NE(visible, nullptr);
        // The limit lies two updates past the expected one, leaving room for an end that comes
        // late to show up as a different number.
        EXPECT_EQ(rimo::test::firstUpdateWhere(c.endsOnUpdate + 2,
                                               [&] {
                                                   // Updates first and asks afterwards, so that each
                                                   // call stands for one update, counted from 1.
                                                   visible->update(kDt);
                                                   return !visible->isInvincible();
                                               }),
                  c.endsOnUpdate);
    }
}
