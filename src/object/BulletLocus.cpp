/*
 * Turns a burst's aim angle, a bullet's index and the burst size into a flight direction, and
 * holds the steering and speed formulas of bullets in flight. calcDirection takes the spread kind
 * and range from the setting and hands over to one of three spread methods, which work in degrees
 * and convert to a vector last. No state is kept here between calls.
 */
#include "object/BulletLocus.h"

#include <algorithm>
#include <cmath>

#include "data/object/ObjectFireBulletSettingData.h"
#include "geometry/Helpers.h"
#include "system/Random.h"

namespace rimo {

cocos2d::Vec2 BulletLocus::calcDirection(data::ObjectFireBulletSettingData* setting, float angle, int count,
                                         int maxCount) {
    if (!setting) return cocos2d::Vec2::ZERO;
    const float range = static_cast<float>(setting->getOneDirectionSpreadRange());
    switch (static_cast<int>(setting->getOneDirectionSpreadType())) {
    case kSpreadFixed:
        return getFixDirection(angle, range, count, maxCount);
    case kSpreadWiper:
        return getWaiperDirection(angle, range, count, maxCount);
    case kSpreadRandom:
        return getRandomDirection(angle, range);
    default:
        return cocos2d::Vec2::ZERO;
    }
}

cocos2d::Vec2 BulletLocus::getFixDirection(float angle, float range, int count, int maxCount) {
    // A burst of one (or a bad count) flies straight; halves of the index are integer divisions.
    if (maxCount <= 1 || (count <= 0 && maxCount % 2 == 1)) return getVectorFromDegree(angle);
    float theta = angle;
    // Index 0 keeps the aim; odd indices go to the plus side, even ones to the minus side. Five
    // bullets over a range of 40 have a step of 10 and offsets 0, +10, -10, +20, -20.
    if (maxCount % 2 == 1) {
        const float step = range / static_cast<float>(maxCount - 1);
        theta = count % 2 == 1 ? angle + static_cast<float>((count + 1) / 2) * step
                               : angle - static_cast<float>(count / 2) * step;
    } else {
        // No bullet takes the middle, so offsets sit on half steps: four bullets over 40 give -5,
        // +5, -15, +15. A pair uses whole steps, -20 and +20.
        const float step = range / static_cast<float>(maxCount);
        if (maxCount == 2) {
            theta = count % 2 == 1 ? angle + step : angle - step;
        } else {
            theta = count % 2 == 1 ? angle + static_cast<float>((count - 1) / 2) * step + step * 0.5f
                                   : angle - (static_cast<float>(count / 2) * step + step * 0.5f);
        }
    }
    return getVectorFromDegree(theta);
}

cocos2d::Vec2 BulletLocus::getWaiperDirection(float angle, float range, int count, int maxCount) {
    if (maxCount <= 0) return getVectorFromDegree(angle);
    // A full swing covers four times the range. With range 40 and 8 bullets the step is 20, and
    // indices 0 to 7 stand at 0, -20, -40, -20, 0, 20, 40, 20.
    const float step = 4.0f * range / static_cast<float>(maxCount);
    float x = 0.0f;
    bool negative = true;
    const int steps = std::min(count, maxCount - 1);
    for (int i = 1; i <= steps; ++i) {
        if (negative) {
            x -= step;
            if (x < -range) {
                x = -2.0f * range - x;
                negative = false;
            }
        } else {
            x += step;
            if (x >= range) {
                x = 2.0f * range - x;
                negative = true;
            }
        }
    }
    return getVectorFromDegree(angle + x);
}

cocos2d::Vec2 BulletLocus::getRandomDirection(float angle, float range) {
    const float r = static_cast<float>(rimo::rand()) / static_cast<float>(RandMax);
    return getVectorFromDegree(angle - range + r * 2.0f * range);
}

cocos2d::Vec2 BulletLocus::rotateDirectionToward(const cocos2d::Vec2& u, const cocos2d::Vec2& w, float rate) {
    const float cross = u.x * w.y - u.y * w.x;
    const float dot = u.x * w.x + u.y * w.y;
    // The tiny term makes an exact zero cross positive, so opposite vectors give +180, not -180.
    const float alpha = std::atan2(cross + 1e-37f, dot) * 57.29578f;
    float beta = alpha * rate * 0.01f;
    if (beta < 0.0f) beta += 360.0f;
    return u.rotateByAngle(cocos2d::Vec2::ZERO, beta * 0.017453292f);
}

float BulletLocus::getBoomerangDecelSpeed(int elapsed300, int turn300, bool comingBack) {
    // Keeps the division below off zero and the clamp bounds in order.
    if (turn300 <= 0) return 1.0f;
    const float t = static_cast<float>(std::clamp(elapsed300, 0, turn300));
    const float span = static_cast<float>(turn300);
    const float part = comingBack ? t : span - t;
    return part * part / (span * span);
}

} // namespace rimo
