// Easing: runs an inner action with its progress bent by a curve.
#pragma once

#include "actions/ActionInterval.h"

NS_CC_BEGIN

class ActionEase : public ActionInterval {
public:
    // The easing keeps its reference; a caller that stores the pointer must retain it.
    ActionInterval* getInnerAction() const { return _inner; }
    // Null at this level, as a plain easing has no curve of its own; the generated classes
    // override both clone and reverse.
    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void stop() override;
    // Passes t on unbent; the generated classes override this to apply their curve first.
    void update(float t) override;

    // Fails on a null action. Otherwise it takes over the action's duration and a reference to it,
    // replacing any earlier inner action.
    bool initWithAction(ActionInterval* action);

    ~ActionEase() override;

protected:
    // Owned through one reference, taken in initWithAction and released in the destructor; null
    // until then.
    ActionInterval* _inner = nullptr;
};

// An easing with a rate (EaseIn, EaseOut, EaseInOut) or a period (the elastic ones).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return _rate; }
    // Takes effect at the next update, even while the easing runs, because the curve is given the
    // current value each time.
    void setRate(float rate) { _rate = rate; }

    // Stores the rate only after the base version has accepted the action. It hides the version
    // with one parameter, so the base must be named to call that one.
    bool initWithAction(ActionInterval* action, float rate);

protected:
    float _rate = 0.0f;
};

// Declares the members that the matching macro in the source file defines. Clone returns the class
// itself, but reverse returns the base type, because the mirrored curve can belong to another
// class, as with EaseSineIn and EaseSineOut.
#define CC_DECLARE_EASE(CLASS)                                                                               \
    class CLASS : public ActionEase {                                                                        \
    public:                                                                                                  \
        static CLASS* create(ActionInterval* action);                                                        \
        CLASS* clone() const override;                                                                       \
        ActionEase* reverse() const override;                                                                \
        void update(float t) override;                                                                       \
    };

// As above, but derived from the class that stores the rate, which create takes as its second
// argument.
#define CC_DECLARE_EASE_RATE(CLASS)                                                                          \
    class CLASS : public EaseRateAction {                                                                    \
    public:                                                                                                  \
        static CLASS* create(ActionInterval* action, float rate);                                            \
        CLASS* clone() const override;                                                                       \
        ActionEase* reverse() const override;                                                                \
        void update(float t) override;                                                                       \
    };

// progress^rate, progress^(1/rate), and both halves.
CC_DECLARE_EASE_RATE(EaseIn)
CC_DECLARE_EASE_RATE(EaseOut)
CC_DECLARE_EASE_RATE(EaseInOut)
CC_DECLARE_EASE(EaseExponentialIn)
CC_DECLARE_EASE(EaseExponentialOut)
CC_DECLARE_EASE(EaseExponentialInOut)
CC_DECLARE_EASE(EaseSineIn)
CC_DECLARE_EASE(EaseSineOut)
CC_DECLARE_EASE(EaseSineInOut)
CC_DECLARE_EASE(EaseBounceIn)
CC_DECLARE_EASE(EaseBounceOut)
CC_DECLARE_EASE(EaseBounceInOut)
CC_DECLARE_EASE(EaseBackIn)
CC_DECLARE_EASE(EaseBackOut)
CC_DECLARE_EASE(EaseBackInOut)
CC_DECLARE_EASE(EaseQuadraticActionIn)
CC_DECLARE_EASE(EaseQuadraticActionOut)
CC_DECLARE_EASE(EaseQuadraticActionInOut)
CC_DECLARE_EASE(EaseCubicActionIn)
CC_DECLARE_EASE(EaseCubicActionOut)
CC_DECLARE_EASE(EaseCubicActionInOut)
// The rate is the period of the oscillation (0.3 is usual).
CC_DECLARE_EASE_RATE(EaseElasticIn)
CC_DECLARE_EASE_RATE(EaseElasticOut)
CC_DECLARE_EASE_RATE(EaseElasticInOut)

#undef CC_DECLARE_EASE
#undef CC_DECLARE_EASE_RATE

NS_CC_END
