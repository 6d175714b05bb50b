// Damage rolls with a seeded generator, damaged settings (gates, attributes, critical hits, reactions).
#include <gtest/gtest.h>

#include <cstdint>

#include "DamageTestHost.h"
#include "object/ObjectDamaged.h"
#include "system/Random.h"

using rimo::ObjectDamaged;
using rimo::test::TestDamageHost;
namespace data = rimo::data;

namespace {

// Checks damage rolls and damaged settings against numbers worked out apart from the code under
// test. The roll tests seed the project's generator and a local copy alike, so both must take the
// same draws in the same order. The setting tests build an ObjectDamaged from JSON on a victim
// host and hand getDamage the attacker's play data. The reaction tests call start, then update
// frame by frame at 5/300 s, and follow the running state until the reaction ends.
constexpr float kDt = 1.0f / 60.0f;

// The project generator's recurrence, written out here so the rolls are checked against it.
class Draws {
public:
    explicit Draws(uint32_t seed) : _x(seed) {}
    double next() {
        _x = _x * 214013u + 2531011u;
        // Fifteen bits give 0 to 32767, so the quotient can be 0 but never 1. From seed 1 the
        // state becomes 2745024, whose upper bits give 41, and the first draw is 41 / 32768, about
        // 0.00125.
        return ((_x >> 16) & 0x7fff) / 32768.0;
    }

private:
    uint32_t _x;
};

// Takes bare JSON members without braces. Both switch ids are -1 unless fields names them, as the
// gate cases do with systemSwitchId 4.
data::ObjectDamagedSettingData* setting(const std::string& fields) {
    data::JsonDocument doc;
    // The given members come first: the reader takes the first of repeated members.
    data::JsonReader::parse("{" + (fields.empty() ? std::string() : fields + ", ") +
                                "\"id\": 1, \"systemSwitchId\": -1, \"objectSwitchId\": -1}",
                            doc);
    return data::ObjectDamagedSettingData::create(doc);
}

} // namespace

TEST(Damage, PlainRollFollowsTheSeededGenerator) {
    TestDamageHost attacker([](data::ObjectData* t) { t->setMinAttack(10), t->setMaxAttack(20); });
    TestDamageHost victim([](data::ObjectData* t) { t->setInitialDamageRate(80); });
    for (uint32_t seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        rimo::srand(seed);
        Draws draws(seed);
        // The attack takes the first draw, spread over the 10 between minimum and maximum: with
        // seed 1 it is about 10.0125, and the rate of 80 % makes that about 8.01.
        const double attack = 10 + draws.next() * 10;
        draws.next();  // the damage rate draws even without variation
        const rimo::DamageRoll roll = rimo::rollPlainDamage(attacker.play, victim.play);
        EXPECT_FALSE(roll.critical);
        EXPECT_DOUBLE_EQ(roll.damage, 0.8 * attack);
        EXPECT_GE(roll.damage, 8.0);
        EXPECT_LT(roll.damage, 16.0);
    }
}

TEST(Damage, VariedRateStaysInItsRange) {
    TestDamageHost victim([](data::ObjectData* t) { t->setInitialDamageRate(30), t->setDamageVariationValue(50); });
    rimo::srand(3);
    Draws draws(3);
    for (int k = 0; k < 200; ++k) {
        const double rate = rimo::getVariedDamageRate(victim.play);
        // 30 minus 50 would start the range at -20; the low end is cut to 0 before the draw, which
        // then spreads evenly over 0 to 80. Clamping afterwards would pile results up at 0. Each
        // call must take exactly one draw or the two sequences part.
        EXPECT_DOUBLE_EQ(rate, draws.next() * 80);
        EXPECT_GE(rate, 0.0);
        EXPECT_LT(rate, 80.0);
    }
}

TEST(Damage, CriticalHitScalesTheAttackAndHoldsSwitch5ForTwoFrames) {
    TestDamageHost attacker([](data::ObjectData* t) {
        t->setMinAttack(10), t->setMaxAttack(10), t->setCritical(true);
        // An incidence of 100 makes the hit certain to be critical, and the ratio of 150 % turns
        // the attack of 10 into 15.
        t->setCriticalIncidence(100), t->setCriticalRatio(150);
    });
    TestDamageHost victim;
    rimo::srand(5);
    const rimo::DamageRoll roll = rimo::rollPlainDamage(attacker.play, victim.play);
    EXPECT_TRUE(roll.critical);
    EXPECT_DOUBLE_EQ(roll.damage, 15.0);
    rimo::applyDamage(victim.play, roll, kDt, false);
    EXPECT_EQ(victim.variable(data::HPId), 35.0);
    EXPECT_EQ(victim.variable(data::DamageValueId), 15.0);
    data::PlaySwitchData* critical = victim.play->getSwitchData(data::CriticalDamagedId);
    EXPECT_TRUE(critical->getValue());
    victim.play->update(kDt);
    EXPECT_TRUE(critical->getValue());
    // The switch must outlast the first update and be off after two more.
    victim.play->update(kDt);
    victim.play->update(kDt);
    EXPECT_FALSE(critical->getValue());
}

TEST(ObjectDamaged, GateAndAttributeDecideWhetherASettingApplies) {
    struct Case {
        const char* name;
        std::string fields;
        int attackerAttribute;
        bool gateOpen;
        bool ignored;
    };
    const Case cases[] = {
        {"any attribute", R"("attributeType": 0)", 3, true, false},
        {"a closed gate", R"("attributeType": 0, "systemSwitchId": 4)", 3, false, true},
        {"an open gate", R"("attributeType": 0, "systemSwitchId": 4)", 3, true, false},
        {"the preset attribute", R"("attributeType": 1, "attributePresetId": 3)", 3, true, false},
        {"another preset", R"("attributeType": 1, "attributePresetId": 2)", 3, true, true},
        {"equal to the value", R"("attributeType": 2, "attributeValue": 3, "attributeEqual": true)", 3, true, false},
        {"not equal to the value", R"("attributeType": 2, "attributeValue": 3, "attributeEqual": false)", 3, true, true},
        {"an unknown type", R"("attributeType": 7)", 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDamageHost victim;
        TestDamageHost attacker;
        attacker.setVariable(data::AttackAttributeId, c.attackerAttribute);
        victim.gates[4] = c.gateOpen;
        ObjectDamaged* damaged = ObjectDamaged::create(&victim, setting(c.fields));
        ASSERT_NE(damaged, nullptr);
        EXPECT_EQ(damaged->checkIgnored(attacker.play), c.ignored);
        double damage = -1;
        bool critical = false;
        // getDamage makes the same decision as checkIgnored, negated, and does not need it to be
        // called first.
        EXPECT_EQ(damaged->getDamage(attacker.play, damage, critical), !c.ignored);
    }
}

TEST(ObjectDamaged, DamageBySettingsRatesCapsAndZero) {
    TestDamageHost victim;
    TestDamageHost attacker([](data::ObjectData* t) {
        // The critical ratio of 100 % leaves a critical hit's damage unchanged, so the rates below
        // can be checked on their own.
        t->setMinAttack(10), t->setMaxAttack(10), t->setCritical(true), t->setCriticalRatio(100);
    });
    double damage = 0;
    bool critical = false;
    // A damage rate of 100 % and no critical incidence: exactly the attack.
    ObjectDamaged* plain = ObjectDamaged::create(&victim, setting(R"("damagedRateFlag": true, "damagedRate": 100)"));
    ASSERT_TRUE(plain->getDamage(attacker.play, damage, critical));
    EXPECT_DOUBLE_EQ(damage, 10.0);
    EXPECT_FALSE(critical);
    // The setting's critical rate of 150 counts as 100: every hit is critical.
    ObjectDamaged* sure = ObjectDamaged::create(
        &victim, setting(R"("damagedRateFlag": true, "damagedRate": 50, "critical": true, "criticalRate": 150)"));
    for (int k = 0; k < 20; ++k) {
        // Cleared each round so that a true left by the previous hit cannot satisfy the check.
        critical = false;
        ASSERT_TRUE(sure->getDamage(attacker.play, damage, critical));
        EXPECT_TRUE(critical);
        // 50 % of the attack of 10, at a critical ratio of 100 %.
        EXPECT_DOUBLE_EQ(damage, 5.0);
    }
    // Without a damage rate the setting applies but costs nothing.
    ObjectDamaged* none = ObjectDamaged::create(&victim, setting(R"("damagedRateFlag": false)"));
    // A non-zero start proves that getDamage itself writes the 0.
    damage = 5;
    EXPECT_TRUE(none->getDamage(attacker.play, damage, critical));
    EXPECT_EQ(damage, 0.0);
}

TEST(ObjectDamaged, ReactionBlinksForItsDurationWithItsEffectAndSound) {
    struct Case {
        const char* name;
        int winkInterval300;
        std::vector<bool> shown;  // per frame: t = 0, 5, 10, ... 1/300 s
    };
    // Duration 30: shown in the first half of each interval of 10; ends after t passes 30.
    const Case cases[] = {
        {"interval 10", 10, {true, false, true, false, true, false, true, true}},
        {"interval 0 keeps the object shown", 0, {true, true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDamageHost victim;
        TestDamageHost attacker;
        ObjectDamaged* damaged = ObjectDamaged::create(
            &victim, setting(R"("duration300": 30, "wink": true, "filterEffectFlag": true, "playSe": true,
                                "seId": 4, "winkInterval300": )" + std::to_string(c.winkInterval300)));
        damaged->start(attacker.play);
        EXPECT_TRUE(damaged->isRunning());
        EXPECT_EQ(victim.filterOn, 1);
        EXPECT_EQ(victim.ses, std::vector<int>{4});
        damaged->start(attacker.play);  // already running: nothing more
        EXPECT_EQ(victim.ses.size(), 1u);
        std::vector<bool> shown;
        for (size_t k = 0; k < c.shown.size(); ++k) {
            // The first update after start looks at t = 0, not 5. With interval 10, t = 5 falls in
            // the second half and hides, t = 10 shows again, and at t = 30 the reaction still
            // runs. The eighth update reaches t = 35, which ends the reaction and shows the object
            // although that time lies in a hidden half.
            damaged->update(kDt);
            shown.push_back(damaged->getVisible());
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(damaged->isRunning());
        EXPECT_EQ(victim.filterOn, 0);
    }
}

// As the first update counts as t = 0, update n stands at 5 * (n - 1): a duration of 30 is met at
// update 7 and passed at update 8.
TEST(ObjectDamaged, ReactionEndsOnTheUpdateThatPassesItsDuration) {
    for (const rimo::test::DurationEnd& c : rimo::test::kDurationEnds) {
        SCOPED_TRACE(c.duration300);
        TestDamageHost victim;
        TestDamageHost attacker;
        ObjectDamaged* damaged =
            ObjectDamaged::create(&victim, setting(R"("duration300": )" + std::to_string(c.duration300)));
        damaged->start(attacker.play);
        EXPECT_EQ(rimo::test::firstUpdateWhere(c.endsOnUpdate + 2,
                                               [&] {
                                                   damaged->update(kDt);
                                                   return !damaged->isRunning();
                                               }),
                  c.endsOnUpdate);
    }
}
