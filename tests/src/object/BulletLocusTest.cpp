/*
 * Checks the course arithmetic of bullets as plain functions, with no scene and no bullet object.
 * The spread functions turn an aim, a range and a bullet's place in its burst into a direction,
 * the turning function moves one direction part of the way to another, and the boomerang function
 * gives a speed factor from elapsed and turn time. The random spread draws from the shared
 * generator of rimo::rand, so its test seeds that first.
 */
#include "object/BulletLocus.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "data/JsonReader.h"
#include "data/object/ObjectFireBulletSettingData.h"
#include "geometry/Helpers.h"
#include "system/Random.h"

using cocos2d::Vec2;
using rimo::BulletLocus;

namespace {

// Compares vectors rather than degrees, so angles a full turn apart match: bullet 2 of 3 below
// wants 40 - 45 = -5, the same as 355.
void expectAngle(const Vec2& v, float degrees) {
    const Vec2 want = rimo::getVectorFromDegree(degrees);
    EXPECT_NEAR(v.x, want.x, 1e-4f);
    EXPECT_NEAR(v.y, want.y, 1e-4f);
}

} // namespace

// An odd burst puts bullet 0 on the aim and the others in pairs, plus before minus: with 5 the
// step is 90 / 4 = 22.5, so bullets 3 and 4 stand two steps out at 45. An even burst has no middle
// bullet and starts on the minus side: 4 bullets stand 22.5 apart, while 2 go to the edges of the
// range.
TEST(BulletLocus, FixedSpreadFansTheBurstAroundTheAim) {
    struct Case {
        int maxCount;
        int count;
        float offset;
    };
    // Range 90 around an aim of 40 degrees.
    const Case cases[] = {
        {1, 0, 0.0f},    {3, 0, 0.0f},   {3, 1, 45.0f},   {3, 2, -45.0f}, {2, 0, -45.0f}, {2, 1, 45.0f},
        {4, 0, -11.25f}, {4, 1, 11.25f}, {4, 2, -33.75f}, {4, 3, 33.75f}, {5, 3, 45.0f},  {5, 4, -45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxCount) + " bullets, bullet " + std::to_string(c.count));
        expectAngle(BulletLocus::getFixDirection(40.0f, 90.0f, c.count, c.maxCount), 40.0f + c.offset);
    }
}

// The range is the swing to either side, and a burst covers one full swing of 4 x range: at range
// 30, 4 bullets step by 120 / 4 = 30 and 3 bullets by 120 / 3 = 40. The first step goes toward
// minus.
TEST(BulletLocus, WiperSpreadStandsWhereThePendulumIsAfterCountSteps) {
    struct Case {
        float range;
        int maxCount;
        int count;
        float offset;
    };
    const Case cases[] = {
        {30.0f, 4, 0, 0.0f},
        {30.0f, 4, 1, -30.0f},
        {30.0f, 4, 2, 0.0f},
        {30.0f, 4, 3, 30.0f},
        // Step 40: -40 reflects to -20 and the swing turns.
        {30.0f, 3, 1, -20.0f},
        {30.0f, 3, 2, 20.0f},
        // The index is held to the burst size.
        {30.0f, 3, 7, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxCount) + " bullets, bullet " + std::to_string(c.count));
        expectAngle(BulletLocus::getWaiperDirection(0.0f, c.range, c.count, c.maxCount), c.offset);
    }
}

TEST(BulletLocus, SpreadKindsOfTheSetting) {
    rimo::data::JsonDocument doc;
    ASSERT_TRUE(rimo::data::JsonReader::parse(
        R"({"id": 1, "oneDirectionSpreadRange": 20, "oneDirectionSpreadType": 2})", doc));
    rimo::data::ObjectFireBulletSettingData* setting = rimo::data::ObjectFireBulletSettingData::create(doc);
    ASSERT_NE(setting, nullptr);
    // Random: within the range either side, from the player's generator.
    rimo::srand(5);
    for (int i = 0; i < 200; ++i) {
        const float angle = rimo::getDegreeFromVector(BulletLocus::calcDirection(setting, 180.0f, 0, 1));
        ASSERT_GE(angle, 160.0f - 1e-2f);
        ASSERT_LE(angle, 200.0f + 1e-2f);
    }
    // The call takes a single number, so seeding again before it makes it draw the same r as the
    // test did.
    rimo::srand(5);
    const float r = static_cast<float>(rimo::rand()) / 32767.0f;
    rimo::srand(5);
    expectAngle(BulletLocus::calcDirection(setting, 180.0f, 0, 1), 160.0f + r * 40.0f);
    // An unknown spread kind gives no direction.
    setting->setOneDirectionSpreadType(
        static_cast<rimo::data::ObjectFireBulletSettingData::EnumSpreadType>(3));
    EXPECT_EQ(BulletLocus::calcDirection(setting, 180.0f, 0, 1), Vec2::ZERO);
    setting->setOneDirectionSpreadType(
        static_cast<rimo::data::ObjectFireBulletSettingData::EnumSpreadType>(0));
    // For the fixed kind 20 is the whole width, so bullet 1 of 3 stands 10 past the aim; the
    // random kind above reaches 20 to each side.
    expectAngle(BulletLocus::calcDirection(setting, 180.0f, 1, 3), 190.0f);
}

TEST(BulletLocus, TurningTowardADirectionByRate) {
    const Vec2 up(0, 1);
    const Vec2 right(1, 0);
    // All the way, half way, 1 % of the way (counter-clockwise is negative in clockwise degrees).
    expectAngle(BulletLocus::rotateDirectionToward(up, right, 100.0f), 90.0f);
    expectAngle(BulletLocus::rotateDirectionToward(up, right, 50.0f), 45.0f);
    expectAngle(BulletLocus::rotateDirectionToward(up, right, 1.0f), 0.9f);
    expectAngle(BulletLocus::rotateDirectionToward(right, up, 50.0f), 45.0f);
    // A target exactly behind is approached counter-clockwise: up turns toward the left.
    const Vec2 half = BulletLocus::rotateDirectionToward(up, Vec2(0, -1), 50.0f);
    EXPECT_NEAR(half.x, -1.0f, 1e-4f);
    EXPECT_NEAR(half.y, 0.0f, 1e-4f);
}

TEST(BulletLocus, BoomerangDecelerationAndAZeroTurnTime) {
    struct Case {
        int elapsed300;
        int turn300;
        bool back;
        float factor;
    };
    // Going out the factor is ((turn - t) / turn)^2, coming back (t / turn)^2, with t held to the
    // turn time: 400 of 300 stays at 0 instead of rising again, and 900 of 300 stays at 1 instead
    // of reaching 9.
    const Case cases[] = {
        {0, 300, false, 1.0f},
        {150, 300, false, 0.25f},
        {300, 300, false, 0.0f},
        {400, 300, false, 0.0f},
        {0, 300, true, 0.0f},
        {150, 300, true, 0.25f},
        {300, 300, true, 1.0f},
        {900, 300, true, 1.0f},
        // A turn time of 0 would divide 0 by 0: the bullet keeps its speed.
        {0, 0, false, 1.0f},
        {10, 0, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.elapsed300) + "/" + std::to_string(c.turn300) +
                     (c.back ? " back" : " out"));
        const float factor = BulletLocus::getBoomerangDecelSpeed(c.elapsed300, c.turn300, c.back);
        EXPECT_TRUE(std::isfinite(factor));
        EXPECT_FLOAT_EQ(factor, c.factor);
    }
}
