// Runs any number of finite-time actions one after the other, with gates: a rimo::IfCallFunc holds the
// sequence until its callback returns true, and the time spent waiting does not count.
//
// The sequence counts as done as soon as its last action is current (for a gate: once the gate has
// opened), so a last action that takes time is stopped with the sequence as soon as it has begun.
#pragma once

#include <cstdarg>
#include <vector>

#include "actions/ActionInterval.h"
#include "base/Vector.h"

namespace rimo {

class Sequence : public cocos2d::ActionInterval {
public:
    // A null-terminated list of actions; null when the first one is null.
    static Sequence* create(cocos2d::FiniteTimeAction* action1, ...);
    static Sequence* createWithVariableList(cocos2d::FiniteTimeAction* action1, va_list args);
    // Null for an empty vector.
    static Sequence* create(const cocos2d::Vector<cocos2d::FiniteTimeAction*>& actions);

    ~Sequence() override;

    // The same as clone(): the order is kept.
    Sequence* reverse() const override;
    bool isDone() const override;
    void startWithTarget(cocos2d::Node* target) override;
    // Stops every action of the list, started or not.
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    // A sequence over the same action objects (shared, not copied); null for an empty list.
    Sequence* clone() const override;

    bool init(const cocos2d::Vector<cocos2d::FiniteTimeAction*>& actions);
    int getCurrentIndex() const { return _currentIndex; }

protected:
    Sequence() = default;

    cocos2d::FiniteTimeAction* currentAction() const;

    int _currentIndex = -1;
    cocos2d::Vector<cocos2d::FiniteTimeAction*> _actions;
    // Each action's duration, and the durations before it, as fractions of the total.
    std::vector<float> _durationFractions;
    std::vector<float> _startFractions;
};

} // namespace rimo
