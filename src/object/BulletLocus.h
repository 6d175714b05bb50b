// The direction arithmetic of bullet courses. Angles are degrees clockwise from up (0 up, 90 right);
// directions are y-up unit vectors; times whose names end in 300 are in 1/300 s.
//
// A burst of n bullets aimed at an angle a spreads over a range R in one of three ways: fixed (a fan
// placed by the bullet's index), wiper (where a pendulum sweeping between a - R and a + R stands after
// as many steps as the index) and random (anywhere from a - R to a + R, from the player's generator).
#pragma once

#include "math/Vec2.h"

namespace rimo::data {
class ObjectFireBulletSettingData;
}

namespace rimo {

class BulletLocus {
public:
    // Spread kinds of a fire-bullet setting.
    static constexpr int kSpreadFixed = 0;
    static constexpr int kSpreadWiper = 1;
    static constexpr int kSpreadRandom = 2;

    // The direction of bullet count of a burst of maxCount aimed at the angle, by the setting's spread
    // kind and range; the zero vector for an unknown spread kind.
    static cocos2d::Vec2 calcDirection(data::ObjectFireBulletSettingData* setting, float angle, int count,
                                       int maxCount);
    static cocos2d::Vec2 getFixDirection(float angle, float range, int count, int maxCount);
    static cocos2d::Vec2 getWaiperDirection(float angle, float range, int count, int maxCount);
    static cocos2d::Vec2 getRandomDirection(float angle, float range);

    // u turned counter-clockwise (y up) toward w by rate percent of the signed angle between them;
    // exactly opposite directions are approached counter-clockwise.
    static cocos2d::Vec2 rotateDirectionToward(const cocos2d::Vec2& u, const cocos2d::Vec2& w, float rate);

    // The boomerang's speed factor with deceleration, elapsed300 into its turn time turn300: (1 - t/T)^2
    // going out, (t/T)^2 coming back, t held to T. A turn time of 0 (or less) leaves the speed at 1.
    static float getBoomerangDecelSpeed(int elapsed300, int turn300, bool comingBack);

    // The initial and next parts of a bullet's flight are run by the bullet itself (Bullet.cpp).
};

} // namespace rimo
