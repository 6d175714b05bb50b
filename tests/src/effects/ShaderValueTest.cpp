/*
 * Checks a value that moves to a target over a number of seconds, advanced by update with the
 * seconds of each step. A request starts from where the value stands, and the ignored flag changes
 * what getValue reads but not the move. Each test clears the autorelease pool last, after its
 * final use of the value.
 */
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "effects/ShaderValue.h"

using rimo::ShaderValue;

TEST(ShaderValue, MovesInAStraightLineAndReachesItsTargetWhenTheSecondsEnd) {
    ShaderValue* v = ShaderValue::create(0.2f, false);
    EXPECT_FLOAT_EQ(v->setValue(1.0f, 0.5f), 0.2f);
    // The way of 0.8 takes four steps of 0.125 s, 0.2 each; the fifth step changes nothing, so
    // isChanged is false afterwards.
    const float expected[] = {0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    for (float e : expected) {
        v->update(0.125f);
        EXPECT_FLOAT_EQ(v->getValue(), e);
    }
    EXPECT_FALSE(v->isProcessing());
    EXPECT_FALSE(v->isChanged());
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ShaderValue, ZeroSecondsGiveTheTargetAtTheFirstUpdate) {
    ShaderValue* v = ShaderValue::create(0.0f, false);
    v->setValue(0.7f, 0.0f);
    EXPECT_FLOAT_EQ(v->getValue(), 0.0f);
    v->update(0.0f);
    EXPECT_FLOAT_EQ(v->getValue(), 0.7f);
    EXPECT_TRUE(v->isChanged());
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ShaderValue, ReadsZeroWhileIgnoredButKeepsMoving) {
    ShaderValue* v = ShaderValue::create(0.5f, true);
    EXPECT_FLOAT_EQ(v->getValue(), 0.0f);
    v->setValue(1.0f, 1.0f);
    v->update(0.5f);
    EXPECT_FLOAT_EQ(v->getValue(), 0.0f);
    // Half of the second has passed: 0.5 + 0.5 x 0.5 = 0.75.
    EXPECT_FLOAT_EQ(v->getRawValue(), 0.75f);
    v->setIgnored(false);
    EXPECT_FLOAT_EQ(v->getValue(), 0.75f);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ShaderValue, ANewMoveStartsFromWhereTheValueStands) {
    ShaderValue* v = ShaderValue::create(0.0f, false);
    v->setValue(1.0f, 1.0f);
    v->update(0.25f);
    v->setValue(0.0f, 0.5f); // back down from 0.25
    v->update(0.25f);
    EXPECT_FLOAT_EQ(v->getValue(), 0.125f);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}
