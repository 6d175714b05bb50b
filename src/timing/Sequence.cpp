/*
 * Lays the durations of the actions end to end as fractions of their total and walks through them
 * with one index. A frame enters through step(), which adds the time unless a closed gate holds
 * the sequence, and passes the overall progress to update(). That finishes each action the
 * progress has passed, starts the next and hands the current one its own local progress. Because
 * held time is never added, the fractions stay valid however long a gate waits.
 */
#include "timing/Sequence.h"

#include <new>

#include "timing/IfCallFunc.h"

namespace rimo {

using cocos2d::FiniteTimeAction;

namespace {

// A gate that stays closed this frame.
bool isClosedGate(FiniteTimeAction* action) {
    auto* gate = dynamic_cast<IfCallFunc*>(action);
    return gate && !gate->execute();
}

} // namespace

Sequence* Sequence::create(FiniteTimeAction* action1, ...) {
    va_list args;
    va_start(args, action1);
    Sequence* ret = createWithVariableList(action1, args);
    va_end(args);
    return ret;
}

Sequence* Sequence::createWithVariableList(FiniteTimeAction* action1, va_list args) {
    if (!action1) return nullptr;
    cocos2d::Vector<FiniteTimeAction*> actions;
    // The caller must end the list with a null pointer, since nothing else stops the reading of
    // arguments.
    for (FiniteTimeAction* a = action1; a; a = va_arg(args, FiniteTimeAction*))
        actions.pushBack(a);
    return create(actions);
}

Sequence* Sequence::create(const cocos2d::Vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return nullptr;
    auto* ret = new (std::nothrow) Sequence();
    if (ret && ret->init(actions)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Sequence::~Sequence() = default;

bool Sequence::init(const cocos2d::Vector<FiniteTimeAction*>& actions) {
    float total = 0.0f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        _actions.pushBack(a);
        total += a->getDuration();
    }
    if (_actions.empty()) return false;
    _duration = total;
    _elapsed = 0.0f;
    _firstTick = true;
    // A total of 0 makes every fraction not a number; the update rules still finish every action.
    float before = 0.0f;
    for (FiniteTimeAction* a : _actions) {
        // Actions of 1 and 3 seconds get start fractions 0 and 0.25 and duration fractions 0.25
        // and 0.75.
        _startFractions.push_back(before / total);
        _durationFractions.push_back(a->getDuration() / total);
        before += a->getDuration();
    }
    return true;
}

FiniteTimeAction* Sequence::currentAction() const {
    if (_currentIndex < 0 || _currentIndex >= static_cast<int>(_actions.size())) return nullptr;
    return _actions.at(static_cast<size_t>(_currentIndex));
}

void Sequence::startWithTarget(cocos2d::Node* target) {
    if (!target || _actions.empty()) return;
    ActionInterval::startWithTarget(target);
    _currentIndex = 0;
    _actions.front()->startWithTarget(target);
}

void Sequence::stop() {
    for (FiniteTimeAction* a : _actions)
        a->stop();
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    // The first step adds no time, so the sequence begins at progress 0 whatever the length of
    // that frame.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else if (FiniteTimeAction* current = currentAction(); current && isClosedGate(current)) {
        // Held at a gate: no time passes; the gate asks again next frame.
        current->update(dt);
        return;
    } else {
        _elapsed += dt;
    }
    float progress = _elapsed / _duration;
    if (progress > 1.0f) progress = 1.0f;
    // Written as a negation so that a NaN from 0 / 0 also becomes 0.
    if (!(progress > 0.0f)) progress = 0.0f;
    update(progress);
}

void Sequence::update(float t) {
    FiniteTimeAction* current = currentAction();
    if (!current) return;
    float local = 0.0f;
    // One call can pass several actions, so a long frame skips none: each is still started and
    // brought to 1. With durations of 1 and 3 seconds, t = 0.5 finishes the first and gives the
    // second (0.5 - 0.25) / 0.75, about 0.33.
    for (;;) {
        const float start = _startFractions[_currentIndex];
        const float share = _durationFractions[_currentIndex];
        if (share != 0.0f) {
            local = (t - start) / share;
            if (local < 1.0f && current->getDuration() != 0.0f) break;
        } else {
            local = 0.0f;
            if (current->getDuration() != 0.0f) break;
        }
        // Finished, or instant: pass it unless it is a closed gate.
        if (isClosedGate(current)) break;
        // For an open gate this clears the executed mark, while its true answer stays for
        // isDone().
        current->update(1.0f);
        if (++_currentIndex >= static_cast<int>(_actions.size())) {
            // The index stays on the last action, where isDone() looks for it and currentAction()
            // remains valid.
            _currentIndex = static_cast<int>(_actions.size()) - 1;
            return;
        }
        current = currentAction();
        current->startWithTarget(_target);
    }
    current->update(local);
}

bool Sequence::isDone() const {
    if (_actions.empty() || _currentIndex != static_cast<int>(_actions.size()) - 1) return false;
    if (auto* gate = dynamic_cast<IfCallFunc*>(_actions.back())) return gate->result();
    return true;
}

Sequence* Sequence::clone() const {
    if (_actions.empty()) return nullptr;
    return Sequence::create(_actions);
}

Sequence* Sequence::reverse() const {
    return clone();
}

} // namespace rimo
