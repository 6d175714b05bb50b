/*
 * Runs an inner interval action with its progress bent by a curve. The functions at the top map
 * progress to bent progress, and two macros generate create, clone, reverse and update for each
 * easing class from such a function. The inherited step turns time into progress, and update
 * passes the bent value straight to the inner action's update, so the inner action's own clock is
 * not used. The inner action must be set by initWithAction before the start, since that call also
 * copies its duration.
 */
#include "actions/ActionEase.h"

#include <cmath>
#include <new>

#include "base/Autoreleased.h"

NS_CC_BEGIN

namespace {

const float kPi = 3.14159265358979323846f;
const float kBackOvershoot = 1.70158f;

// Four parabolas with the same steepness, each shifted to its own centre and raised so that
// neighbours meet at 1. For t = 0.5 the second one applies: 0.5 - 1.5 / 2.75 is about -0.04545,
// its square times 7.5625 is 0.015625, and the result is 0.765625. At t = 1 the last one gives
// 0.015625 + 0.984375 = 1.
float bounceTime(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float easeIn(float t, float rate) {
    return std::pow(t, rate);
}
// The inverse of easeIn at the same rate: with rate 2, 0.25 becomes 0.5, which easeIn turns back
// into 0.25.
float easeOut(float t, float rate) {
    return std::pow(t, 1.0f / rate);
}
float easeInOut(float t, float rate) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}
float expoIn(float t) {
    return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
}
// The end is returned as is, because the formula would stop at 1 - 2^-10, just short of 1.
float expoOut(float t) {
    return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}
// Both ends are exact for the same reason as in expoOut. The halves meet at 0.5, where the second
// formula gives 0.5 * (2 - 1) = 0.5.
float expoInOut(float t) {
    if (t == 0.0f || t == 1.0f) return t;
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (t * 2.0f - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t * 2.0f - 1.0f)));
}
float sineIn(float t) {
    return 1.0f - std::cos(t * kPi / 2.0f);
}
float sineOut(float t) {
    return std::sin(t * kPi / 2.0f);
}
float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}
// The bounce curve turned round in both time and height, so the small bounces come first.
float bounceIn(float t) {
    return 1.0f - bounceTime(1.0f - t);
}
float bounceOut(float t) {
    return bounceTime(t);
}
// The first half plays bounceIn at double pace in the lower half of the range, the second half
// bounceOut in the upper half. For t = 0.25 the result is (1 - 0.765625) * 0.5, about 0.117.
float bounceInOut(float t) {
    if (t < 0.5f) return (1.0f - bounceTime(1.0f - t * 2.0f)) * 0.5f;
    return bounceTime(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}
// Dips below 0 before it rises: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088. Inner
// actions therefore have to cope with progress outside 0 to 1.
float backIn(float t) {
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}
// Mirrors backIn and so passes 1 before it settles: t = 0.5 gives about 1.088.
float backOut(float t) {
    t -= 1.0f;
    return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}
float backInOut(float t) {
    // A larger overshoot than in the one-sided curves, as each half is scaled down to half the
    // height.
    const float overshoot = kBackOvershoot * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return (t * t * ((overshoot + 1.0f) * t - overshoot)) / 2.0f;
    t -= 2.0f;
    return (t * t * ((overshoot + 1.0f) * t + overshoot)) / 2.0f + 1.0f;
}
float quadIn(float t) {
    return t * t;
}
float quadOut(float t) {
    return -t * (t - 2.0f);
}
// Two parabolas that meet at 0.5; 0.25 gives 0.125 and 0.75 gives 0.875.
float quadInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t;
    t -= 1.0f;
    return -0.5f * (t * (t - 2.0f) - 1.0f);
}
float cubicIn(float t) {
    return t * t * t;
}
float cubicOut(float t) {
    t -= 1.0f;
    return t * t * t + 1.0f;
}
// The second half shifts t to run from -1 to 0, so 0.75 becomes -0.5 and gives 0.5 * (-0.125 + 2)
// = 0.9375.
float cubicInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t;
    t -= 2.0f;
    return 0.5f * (t * t * t + 2.0f);
}
// A sine whose swing grows with 2^(10t). The shift s of a quarter period puts the sine at -1 when
// t reaches 1, so that the curve runs into the exact end value.
float elasticIn(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    float s = period / 4.0f;
    t -= 1.0f;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / period);
}
float elasticOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}
float elasticInOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    // A period of 0 would divide by zero in the sine, so it is replaced by 0.45.
    if (period == 0.0f) period = 0.3f * 1.5f;
    float s = period / 4.0f;
    // Moves the middle to 0: the swing grows before it and dies away after it. At t = 0.5 the
    // second formula gives -1 * 0.5 + 1 = 0.5.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / period);
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) * 0.5f + 1.0f;
}

} // namespace

ActionEase::~ActionEase() {
    CC_SAFE_RELEASE(_inner);
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    // The duration is copied here, so a later change to the inner action's duration does not reach
    // the easing.
    ActionInterval::initWithDuration(action->getDuration());
    // Retaining first keeps the action alive when the same one is set again.
    action->retain();
    CC_SAFE_RELEASE(_inner);
    _inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action reads its starting values from the target here, before the first update.
    if (_inner) _inner->startWithTarget(_target);
}

void ActionEase::stop() {
    // The inner action is stopped along with the easing, as nothing else ends it.
    if (_inner) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (_inner) _inner->update(t);
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    if (!ActionEase::initWithAction(action)) return false;
    _rate = rate;
    return true;
}

// Generates the members of an easing without a parameter. TWEEN is the curve and REVERSE the class
// that reverse creates around the reversed inner action. Clone and reverse give null when the
// inner action cannot supply its own copy or reverse, as with a MoveTo under reverse. The new
// easing takes its own reference to the new inner action through initWithAction.
#define CC_DEFINE_EASE(CLASS, TWEEN, REVERSE)                                                                \
    CLASS* CLASS::create(ActionInterval* action) {                                                           \
        auto ease = new (std::nothrow) CLASS();                                                              \
        return autoreleased(ease, ease && ease->initWithAction(action));                                     \
    }                                                                                                        \
    CLASS* CLASS::clone() const {                                                                            \
        auto inner = _inner ? _inner->clone() : nullptr;                                                     \
        return inner ? CLASS::create(inner) : nullptr;                                                       \
    }                                                                                                        \
    ActionEase* CLASS::reverse() const {                                                                     \
        auto inner = _inner ? _inner->reverse() : nullptr;                                                   \
        return inner ? REVERSE::create(inner) : nullptr;                                                     \
    }                                                                                                        \
    void CLASS::update(float t) {                                                                            \
        if (_inner) _inner->update(TWEEN(t));                                                                \
    }

// The same for easings with a rate. REVERSE_RATE is an expression pasted into reverse, so it can
// use the _rate of the object being reversed; update reads _rate anew each time.
#define CC_DEFINE_EASE_RATE(CLASS, TWEEN, REVERSE, REVERSE_RATE)                                             \
    CLASS* CLASS::create(ActionInterval* action, float rate) {                                               \
        auto ease = new (std::nothrow) CLASS();                                                              \
        return autoreleased(ease, ease && ease->initWithAction(action, rate));                               \
    }                                                                                                        \
    CLASS* CLASS::clone() const {                                                                            \
        auto inner = _inner ? _inner->clone() : nullptr;                                                     \
        return inner ? CLASS::create(inner, _rate) : nullptr;                                                \
    }                                                                                                        \
    ActionEase* CLASS::reverse() const {                                                                     \
        auto inner = _inner ? _inner->reverse() : nullptr;                                                   \
        return inner ? REVERSE::create(inner, REVERSE_RATE) : nullptr;                                       \
    }                                                                                                        \
    void CLASS::update(float t) {                                                                            \
        if (_inner) _inner->update(TWEEN(t, _rate));                                                         \
    }

// Reversing EaseIn or EaseOut keeps the class and inverts the rate, so rate 2 becomes 0.5; the
// symmetric EaseInOut and the elastic classes keep their rate.
CC_DEFINE_EASE_RATE(EaseIn, easeIn, EaseIn, 1.0f / _rate)
CC_DEFINE_EASE_RATE(EaseOut, easeOut, EaseOut, 1.0f / _rate)
CC_DEFINE_EASE_RATE(EaseInOut, easeInOut, EaseInOut, _rate)
CC_DEFINE_EASE(EaseExponentialIn, expoIn, EaseExponentialOut)
CC_DEFINE_EASE(EaseExponentialOut, expoOut, EaseExponentialIn)
CC_DEFINE_EASE(EaseExponentialInOut, expoInOut, EaseExponentialInOut)
CC_DEFINE_EASE(EaseSineIn, sineIn, EaseSineOut)
CC_DEFINE_EASE(EaseSineOut, sineOut, EaseSineIn)
CC_DEFINE_EASE(EaseSineInOut, sineInOut, EaseSineInOut)
CC_DEFINE_EASE(EaseBounceIn, bounceIn, EaseBounceOut)
CC_DEFINE_EASE(EaseBounceOut, bounceOut, EaseBounceIn)
CC_DEFINE_EASE(EaseBounceInOut, bounceInOut, EaseBounceInOut)
CC_DEFINE_EASE(EaseBackIn, backIn, EaseBackOut)
CC_DEFINE_EASE(EaseBackOut, backOut, EaseBackIn)
CC_DEFINE_EASE(EaseBackInOut, backInOut, EaseBackInOut)
CC_DEFINE_EASE(EaseQuadraticActionIn, quadIn, EaseQuadraticActionIn)
CC_DEFINE_EASE(EaseQuadraticActionOut, quadOut, EaseQuadraticActionOut)
CC_DEFINE_EASE(EaseQuadraticActionInOut, quadInOut, EaseQuadraticActionInOut)
CC_DEFINE_EASE(EaseCubicActionIn, cubicIn, EaseCubicActionOut)
CC_DEFINE_EASE(EaseCubicActionOut, cubicOut, EaseCubicActionIn)
CC_DEFINE_EASE(EaseCubicActionInOut, cubicInOut, EaseCubicActionInOut)
CC_DEFINE_EASE_RATE(EaseElasticIn, elasticIn, EaseElasticOut, _rate)
CC_DEFINE_EASE_RATE(EaseElasticOut, elasticOut, EaseElasticIn, _rate)
CC_DEFINE_EASE_RATE(EaseElasticInOut, elasticInOut, EaseElasticInOut, _rate)

NS_CC_END
