/*
 * Implements actions that run over a duration: composites that arrange other actions in time, and
 * simple ones that change a node's opacity, position, scale, rotation or colour. The base step
 * turns elapsed time into progress from 0 to 1 and hands it to the virtual update. Composites
 * translate that progress into progress for their children and call the children's update
 * directly, so a child's own clock stands still there; RepeatForever steps its child instead. An
 * action has to be started before it is updated, because the start records the values that update
 * interpolates from. Composites hold a reference to each child until they are destroyed.
 */
#include "actions/ActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

#include "actions/ActionInstant.h"
#include "2d/Node.h"
#include "base/Log.h"

#include "base/Autoreleased.h"

NS_CC_BEGIN

namespace {

// The actions of a null-terminated argument list; none when the first is null.
std::vector<FiniteTimeAction*> listOf(FiniteTimeAction* first, va_list args) {
    std::vector<FiniteTimeAction*> actions;
    // The caller has to end the list with a null pointer, as nothing else marks where the
    // arguments stop.
    for (FiniteTimeAction* now = first; now; now = va_arg(args, FiniteTimeAction*))
        actions.push_back(now);
    return actions;
}

// Copies just the pointers, so that both kinds of list go through the same initChain; the
// references are taken later by initWithTwoActions.
std::vector<FiniteTimeAction*> listOf(const Vector<FiniteTimeAction*>& vector) {
    return std::vector<FiniteTimeAction*>(vector.begin(), vector.end());
}

// Makes self the last link of a chain of two-action composites nested to the left, ((a, b), c) ...; a
// single action is paired with one that does nothing.
template <class T> bool initChain(T* self, const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return false;
    // The partner adds no time, so the composite lasts as long as the one action.
    if (actions.size() == 1) return self->initWithTwoActions(actions[0], ExtraAction::create());
    FiniteTimeAction* prev = actions[0];
    // Stops before the last action, which self takes as its second child. For a, b, c and d the
    // loop builds (a, b) and then ((a, b), c), and self becomes (((a, b), c), d); for two actions
    // it does not run.
    for (size_t i = 1; i + 1 < actions.size(); ++i) {
        prev = T::createWithTwoActions(prev, actions[i]);
        if (!prev) return false;
    }
    return self->initWithTwoActions(prev, actions.back());
}

// The angles a rotation starts from: the 3D rotation, or the two in-plane rotations.
Vec3 anglesOf(const Node* target, bool is3D) {
    // In the flat case z is 0 in both start and goal, so it stays 0 through the arithmetic that
    // the two cases share.
    if (is3D) return target->getRotation3D();
    return Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
}

// A colour or opacity channel from an interpolated value: eases that overshoot (back, elastic) carry it
// past the ends, where a plain conversion would be undefined.
GLubyte toChannel(float value) {
    // Converting drops the fraction, so 127.5 becomes 127. A value that is not a number fails both
    // comparisons and gives 0.
    if (value >= 255.0f) return 255;
    return value > 0.0f ? static_cast<GLubyte>(value) : 0;
}

// Counterpart of anglesOf. Equal angles are a plain rotation and are set in one call; different
// ones have to be set per axis.
void turn(Node* target, bool is3D, const Vec3& angles) {
    if (is3D) {
        target->setRotation3D(angles);
    } else if (angles.x == angles.y) {
        target->setRotation(angles.x);
    } else {
        target->setRotationSkewX(angles.x);
        target->setRotationSkewY(angles.y);
    }
}

} // namespace

// ---------------------------------------------------------------- ActionInterval

bool ActionInterval::initWithDuration(float d) {
    // Written so that a duration that is not a number also becomes the shortest one.
    _duration = d > FLT_EPSILON ? d : FLT_EPSILON;
    // Initialising again also rewinds the action, so an action that has run can be set up anew.
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const {
    // The elapsed time is not capped at the duration; RepeatForever uses the excess for its next
    // round.
    return _elapsed >= _duration;
}

void ActionInterval::step(float dt) {
    // The first step after a start ignores dt and updates with progress 0, so the time before the
    // action began does not count. With a duration of 1 s and steps of 0.25 s, progress runs 0,
    // 0.25, 0.5 and so on.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    // The duration set by initWithDuration is at least FLT_EPSILON, so this does not divide by
    // zero.
    float progress = _elapsed / _duration;
    // A long last frame would push progress beyond 1; the limit makes the action end exactly on
    // its goal.
    update(std::max(0.0f, std::min(1.0f, progress)));
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Rewinding here lets the same action be started again, which the repeating actions depend on.
    _elapsed = 0.0f;
    _firstTick = true;
}

// ---------------------------------------------------------------- ExtraAction

ExtraAction* ExtraAction::create() {
    return autoreleased(new (std::nothrow) ExtraAction(), true);
}

ExtraAction* ExtraAction::clone() const {
    return ExtraAction::create();
}

ExtraAction* ExtraAction::reverse() const {
    return ExtraAction::create();
}

void ExtraAction::update(float t) {
    CC_UNUSED_PARAM(t);
}

// Overridden along with update, so that the action does nothing whether it is stepped or updated
// by a composite.
void ExtraAction::step(float dt) {
    CC_UNUSED_PARAM(dt);
}

// ---------------------------------------------------------------- Sequence

Sequence::~Sequence() {
    CC_SAFE_RELEASE(_actions[0]);
    CC_SAFE_RELEASE(_actions[1]);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo) {
    auto sequence = new (std::nothrow) Sequence();
    return autoreleased(sequence, sequence && sequence->initWithTwoActions(actionOne, actionTwo));
}

Sequence* Sequence::create(FiniteTimeAction* action1, ...) {
    va_list params;
    va_start(params, action1);
    // The argument list is read to its end before va_end closes it.
    Sequence* ret = createWithVariableList(action1, params);
    va_end(params);
    return ret;
}

Sequence* Sequence::createWithVariableList(FiniteTimeAction* action1, va_list args) {
    auto sequence = new (std::nothrow) Sequence();
    return autoreleased(sequence, sequence && initChain(sequence, listOf(action1, args)));
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& arrayOfActions) {
    auto sequence = new (std::nothrow) Sequence();
    return autoreleased(sequence, sequence && sequence->init(arrayOfActions));
}

bool Sequence::init(const Vector<FiniteTimeAction*>& arrayOfActions) {
    return initChain(this, listOf(arrayOfActions));
}

bool Sequence::initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo) {
    if (!actionOne || !actionTwo) {
        log("Sequence: an action is null");
        return false;
    }
    // For a first action of 1 s and a second of 3 s the sequence lasts 4 s.
    ActionInterval::initWithDuration(actionOne->getDuration() + actionTwo->getDuration());
    // Both new children are retained before the old ones are released, in case the same action is
    // passed again.
    actionOne->retain();
    actionTwo->retain();
    CC_SAFE_RELEASE(_actions[0]);
    CC_SAFE_RELEASE(_actions[1]);
    _actions[0] = actionOne;
    _actions[1] = actionTwo;
    return true;
}

Sequence* Sequence::clone() const {
    if (!_actions[0] || !_actions[1]) return nullptr;
    auto one = _actions[0]->clone();
    auto two = _actions[1]->clone();
    // A child that cannot be cloned makes the whole sequence fail, rather than giving one with a
    // gap.
    return one && two ? createWithTwoActions(one, two) : nullptr;
}

Sequence* Sequence::reverse() const {
    if (!_actions[0] || !_actions[1]) return nullptr;
    // The children swap places as well as being reversed: a then b becomes b reversed, then a
    // reversed. One child without a reverse, such as a MoveTo, makes the result null.
    auto one = _actions[1]->reverse();
    auto two = _actions[0]->reverse();
    return one && two ? createWithTwoActions(one, two) : nullptr;
}

void Sequence::startWithTarget(Node* target) {
    // A null target is refused before any state changes.
    if (!target || !_actions[0] || !_actions[1]) return;
    // The split is by duration; a first action of (almost) no duration gets no share, so that it runs once.
    if (_duration > FLT_EPSILON)
        _split = _actions[0]->getDuration() > FLT_EPSILON ? _actions[0]->getDuration() / _duration : 0.0f;
    ActionInterval::startWithTarget(target);
    // -1 means that neither child has run since the start; otherwise _last is the index of the
    // child updated last. The children are started in update, when their turn comes, so that the
    // second one reads the state that the first one left behind.
    _last = -1;
}

void Sequence::stop() {
    // Just the child in progress needs stopping; an earlier one was stopped at the changeover.
    if (_last != -1 && _actions[_last]) _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!_actions[0] || !_actions[1]) return;
    int found = 0;
    float localT = 0.0f;
    // With durations of 1 s and 3 s the split is 0.25. Progress 0.5 then falls to the second child
    // with (0.5 - 0.25) / 0.75, about 0.33, while 0.1 falls to the first with 0.1 / 0.25 = 0.4.
    if (t < _split) {
        found = 0;
        // A split of 0 gets here when an easing passes a progress below 0; the first child then
        // counts as complete.
        localT = _split != 0.0f ? t / _split : 1.0f;
    } else {
        found = 1;
        // A split of 1 means that the second child has no duration; it is run with 1 at the very
        // end and the division by zero is avoided.
        localT = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
    }

    if (found == 1) {
        // Happens when the first child has no duration, or when one long frame passes all of it.
        if (_last == -1) {
            // The first action was jumped over: run it whole.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            // Brings the first child to its exact end before the second starts, since the last
            // update may have left it at 0.95 or so.
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        // Running backwards.
        _actions[1]->update(0.0f);
        // Progress fell back across the split, as it can under an easing that swings; the second
        // child is first returned to its start.
        _actions[1]->stop();
    }

    // An action that has already finished (an instant one) is not run again.
    if (found == _last && _actions[found]->isDone()) return;
    // Starting a child makes it read the target's present values, so this must happen once per
    // changeover and not on each update.
    if (found != _last) _actions[found]->startWithTarget(_target);
    _actions[found]->update(localT);
    // Set last, because the code above compares against the child of the previous update.
    _last = found;
}

// ---------------------------------------------------------------- Spawn

Spawn::~Spawn() {
    CC_SAFE_RELEASE(_one);
    CC_SAFE_RELEASE(_two);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2) {
    auto spawn = new (std::nothrow) Spawn();
    return autoreleased(spawn, spawn && spawn->initWithTwoActions(action1, action2));
}

Spawn* Spawn::create(FiniteTimeAction* action1, ...) {
    va_list params;
    va_start(params, action1);
    Spawn* ret = createWithVariableList(action1, params);
    va_end(params);
    return ret;
}

Spawn* Spawn::createWithVariableList(FiniteTimeAction* action1, va_list args) {
    auto spawn = new (std::nothrow) Spawn();
    return autoreleased(spawn, spawn && initChain(spawn, listOf(action1, args)));
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& arrayOfActions) {
    auto spawn = new (std::nothrow) Spawn();
    return autoreleased(spawn, spawn && spawn->init(arrayOfActions));
}

bool Spawn::init(const Vector<FiniteTimeAction*>& arrayOfActions) {
    return initChain(this, listOf(arrayOfActions));
}

bool Spawn::initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2) {
    if (!action1 || !action2) {
        log("Spawn: an action is null");
        return false;
    }
    float d1 = action1->getDuration();
    float d2 = action2->getDuration();
    // The longer action decides the length; the shorter one is padded below.
    ActionInterval::initWithDuration(std::max(d1, d2));
    FiniteTimeAction* one = action1;
    FiniteTimeAction* two = action2;
    // Both children get the same progress, so they must last equally long. Actions of 1 s and 3 s
    // become a sequence of the first with a delay of 2 s, next to the second. Progress 0.5, which
    // is 1.5 s, then finds the first one already finished.
    if (d1 > d2)
        two = Sequence::createWithTwoActions(action2, DelayTime::create(d1 - d2));
    else if (d1 < d2)
        one = Sequence::createWithTwoActions(action1, DelayTime::create(d2 - d1));
    // Creating the padded sequence can fail; the children held so far are still untouched at this
    // point.
    if (!one || !two) return false;
    one->retain();
    two->retain();
    CC_SAFE_RELEASE(_one);
    CC_SAFE_RELEASE(_two);
    _one = one;
    _two = two;
    return true;
}

Spawn* Spawn::clone() const {
    if (!_one || !_two) return nullptr;
    auto one = _one->clone();
    auto two = _two->clone();
    // The stored children already have equal lengths, so copying them adds no further padding.
    return one && two ? createWithTwoActions(one, two) : nullptr;
}

Spawn* Spawn::reverse() const {
    if (!_one || !_two) return nullptr;
    // A padded child reverses into the delay followed by the reversed action, so actions that
    // began together now end together.
    auto one = _one->reverse();
    auto two = _two->reverse();
    return one && two ? createWithTwoActions(one, two) : nullptr;
}

void Spawn::startWithTarget(Node* target) {
    // Nothing is started unless both children and the target are there.
    if (!target || !_one || !_two) return;
    ActionInterval::startWithTarget(target);
    // Both are started before either is updated, so each reads the target as it was at the start.
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop() {
    if (_one) _one->stop();
    if (_two) _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (_one) _one->update(t);
    if (_two) _two->update(t);
}

// ---------------------------------------------------------------- Repeat

Repeat::~Repeat() {
    CC_SAFE_RELEASE(_innerAction);
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto repeat = new (std::nothrow) Repeat();
    return autoreleased(repeat, repeat && repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (!action) return false;
    // For 0 rounds the product is 0, which initWithDuration raises to FLT_EPSILON; isDone is then
    // true at once, as _total equals _times.
    ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
    action->retain();
    CC_SAFE_RELEASE(_innerAction);
    _innerAction = action;
    _times = times;
    _total = 0;
    // An instant action has no progress to show between rounds, so update treats it differently.
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    return true;
}

Repeat* Repeat::clone() const {
    auto inner = _innerAction ? _innerAction->clone() : nullptr;
    // The copy starts with no rounds done, whatever this one has reached.
    return inner ? Repeat::create(inner, _times) : nullptr;
}

Repeat* Repeat::reverse() const {
    auto inner = _innerAction ? _innerAction->reverse() : nullptr;
    return inner ? Repeat::create(inner, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    _total = 0;
    // The progress at which the first round ends: for 3 rounds of 2 s this is 2 / 6, a third. For
    // an instant action it is 0, so the first update already runs all rounds.
    _nextDt = _innerAction->getDuration() / _duration;
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Repeat::stop() {
    _innerAction->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    float share = _innerAction->getDuration() / _duration;
    if (t >= _nextDt) {
        // Finish every round that this step passes.
        while (t >= _nextDt && _total < _times) {
            _innerAction->update(1.0f);
            // Counted before the restart, so that the next limit is worked out from the new total.
            // With 3 rounds the limits are 1/3, 2/3 and 1.
            ++_total;
            _innerAction->stop();
            // Each round starts the inner action afresh, so a relative move continues from where
            // the last round ended.
            _innerAction->startWithTarget(_target);
            _nextDt = share * static_cast<float>(_total + 1);
        }
        // The last round ends exactly at 1 even where the sum of the shares falls short of it.
        if (std::fabs(t - 1.0f) < FLT_EPSILON && _total < _times) {
            // Rounding can leave the last limit slightly above 1, and the loop would then miss the
            // final round and isDone would stay false.
            _innerAction->update(1.0f);
            ++_total;
        }
        // An instant action has nothing in between to update.
        if (!_actionInstant) {
            if (_total == _times)
                _innerAction->stop();
            else
                _innerAction->update(t - (_nextDt - share));
        }
    } else {
        // Progress within the current round: with 3 rounds, 0.25 * 3 = 0.75, so the inner action
        // is at three quarters of its first round.
        _innerAction->update(std::fmod(t * static_cast<float>(_times), 1.0f));
    }
}

bool Repeat::isDone() const {
    // Counts rounds rather than time, so the action does not end before the last round has been
    // completed.
    return _total == _times;
}

// ---------------------------------------------------------------- RepeatForever

RepeatForever::~RepeatForever() {
    CC_SAFE_RELEASE(_innerAction);
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto repeat = new (std::nothrow) RepeatForever();
    return autoreleased(repeat, repeat && repeat->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    // Sets no duration of its own; step works from the inner action's clock alone.
    if (!action) return false;
    action->retain();
    CC_SAFE_RELEASE(_innerAction);
    _innerAction = action;
    return true;
}

RepeatForever* RepeatForever::clone() const {
    auto inner = _innerAction ? _innerAction->clone() : nullptr;
    return inner ? RepeatForever::create(inner) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    auto inner = _innerAction ? _innerAction->reverse() : nullptr;
    // Reverses each round and still repeats without end.
    return inner ? RepeatForever::create(inner) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is started here and then driven by step, unlike in the other composites, so
    // its own elapsed time does advance.
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    _innerAction->step(dt);
    // Without a duration there is no excess to fold into a round, and fmod would divide by zero.
    if (_innerAction->isDone() && _innerAction->getDuration() > 0.0f) {
        // Carry the time past the end into the next round.
        float over = _innerAction->getElapsed() - _innerAction->getDuration();
        // A very long frame can pass several rounds; whole ones are dropped. With rounds of 1 s
        // and an elapsed time of 3.5 s, the excess of 2.5 s becomes 0.5 s.
        if (over > _innerAction->getDuration()) over = std::fmod(over, _innerAction->getDuration());
        _innerAction->startWithTarget(_target);
        // The first step after a start ignores its time, so this empty one uses it up; without it
        // the excess passed next would be lost.
        _innerAction->step(0.0f);
        _innerAction->step(over);
    }
}

// ---------------------------------------------------------------- DelayTime

DelayTime* DelayTime::create(float d) {
    auto delay = new (std::nothrow) DelayTime();
    return autoreleased(delay, delay && delay->initWithDuration(d));
}

// Waiting is the same in both directions, so clone and reverse give equal delays.
DelayTime* DelayTime::clone() const {
    return DelayTime::create(_duration);
}

DelayTime* DelayTime::reverse() const {
    return DelayTime::create(_duration);
}

void DelayTime::update(float t) {
    CC_UNUSED_PARAM(t);
}

// ---------------------------------------------------------------- fades

FadeTo* FadeTo::create(float duration, GLubyte opacity) {
    auto fade = new (std::nothrow) FadeTo();
    return autoreleased(fade, fade && fade->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, GLubyte opacity) {
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(_duration, _toOpacity);
}

FadeTo* FadeTo::reverse() const {
    // The opacity to return to is not known before the action has been started on a node, so there
    // is no reverse; MoveTo, ScaleTo, RotateTo and TintTo do the same.
    return nullptr;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a fade that is run again begins from the node's opacity at that time.
    if (target) _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    // From 100 to 200, progress 0.5 gives 100 + 100 * 0.5 = 150.
    _target->setOpacity(toChannel(_fromOpacity + (static_cast<float>(_toOpacity) - _fromOpacity) * t));
}

FadeIn* FadeIn::create(float d) {
    auto fade = new (std::nothrow) FadeIn();
    // Fades from whatever the opacity is at the start up to 255; it does not set the node to 0
    // first.
    return autoreleased(fade, fade && fade->initWithDuration(d, 255));
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(_duration);
}

FadeTo* FadeIn::reverse() const {
    // Fades to 0, not back to the opacity that the node had before the fade in.
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float d) {
    auto fade = new (std::nothrow) FadeOut();
    return autoreleased(fade, fade && fade->initWithDuration(d, 0));
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// ---------------------------------------------------------------- moves

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
    auto move = create(duration, Vec3(deltaPosition.x, deltaPosition.y, 0.0f));
    // The overload with Vec3 marks the move as 3D, so the flag has to be cleared after it; a flat
    // move then leaves the node's z alone.
    if (move) move->_is3D = false;
    return move;
}

MoveBy* MoveBy::create(float duration, const Vec3& deltaPosition) {
    auto move = new (std::nothrow) MoveBy();
    return autoreleased(move, move && move->initWithDuration(duration, deltaPosition));
}

bool MoveBy::initWithDuration(float duration, const Vec3& deltaPosition) {
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    _is3D = true;
    return true;
}

MoveBy* MoveBy::clone() const {
    auto move = MoveBy::create(_duration, _positionDelta);
    // The copy is made through the 3D overload, so the flag must be carried over by hand, here and
    // in reverse.
    if (move) move->_is3D = _is3D;
    return move;
}

MoveBy* MoveBy::reverse() const {
    auto move = MoveBy::create(_duration, -_positionDelta);
    if (move) move->_is3D = _is3D;
    return move;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the node's position, so the first update sees no outside movement.
    if (target) _previousPosition = _startPosition = target->getPosition3D();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the target since the last update moves the path too.
    Vec3 current = _target->getPosition3D();
    // Shifting the start by the outside movement lets several moves on one node add up. From 10
    // with a delta of 100, progress 0.5 sets 60; if other code then moves the node to 65, the
    // start becomes 15, and progress 0.6 gives 75.
    _startPosition = _startPosition + (current - _previousPosition);
    Vec3 position = _startPosition + _positionDelta * t;
    if (_is3D)
        _target->setPosition3D(position);
    else
        _target->setPosition(position.x, position.y);
    // Must be the position just set, or the next update would take this action's own movement for
    // an outside one.
    _previousPosition = position;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto move = create(duration, Vec3(position.x, position.y, 0.0f));
    if (move) move->_is3D = false;
    return move;
}

MoveTo* MoveTo::create(float duration, const Vec3& position) {
    auto move = new (std::nothrow) MoveTo();
    return autoreleased(move, move && move->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec3& position) {
    // The delta is a placeholder, as it depends on where the node is at the start.
    MoveBy::initWithDuration(duration, Vec3());
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const {
    auto move = MoveTo::create(_duration, _endPosition);
    if (move) move->_is3D = _is3D;
    return move;
}

MoveTo* MoveTo::reverse() const {
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    if (!target) return;
    // From here on the inherited update does the work: with a node at 30 and a goal of 100, the
    // delta is 70.
    _positionDelta = _endPosition - target->getPosition3D();
    // The goal of a flat move has z = 0, which would otherwise give a z delta for any node at
    // another depth.
    if (!_is3D) _positionDelta.z = 0.0f;
}

// ---------------------------------------------------------------- scales

ScaleTo* ScaleTo::create(float duration, float s) {
    return create(duration, s, s, s);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    // With two factors the z scale heads for 1.
    return create(duration, sx, sy, 1.0f);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz) {
    auto scale = new (std::nothrow) ScaleTo();
    return autoreleased(scale, scale && scale->initWithDuration(duration, sx, sy, sz));
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz) {
    ActionInterval::initWithDuration(duration);
    _endScaleX = sx;
    _endScaleY = sy;
    _endScaleZ = sz;
    return true;
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(_duration, _endScaleX, _endScaleY, _endScaleZ);
}

ScaleTo* ScaleTo::reverse() const {
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    // The difference to the goal; ScaleBy replaces these three values after calling this method.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_startScaleX + _deltaX * t);
    _target->setScaleY(_startScaleY + _deltaY * t);
    _target->setScaleZ(_startScaleZ + _deltaZ * t);
}

ScaleBy* ScaleBy::create(float duration, float s) {
    return create(duration, s, s, s);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    // Here the end values are factors, so 1 leaves the z scale as it is.
    return create(duration, sx, sy, 1.0f);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz) {
    auto scale = new (std::nothrow) ScaleBy();
    return autoreleased(scale, scale && scale->initWithDuration(duration, sx, sy, sz));
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(_duration, _endScaleX, _endScaleY, _endScaleZ);
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no reciprocal, so the scaling cannot be undone.
    if (_endScaleX == 0.0f || _endScaleY == 0.0f || _endScaleZ == 0.0f) return nullptr;
    return ScaleBy::create(_duration, 1.0f / _endScaleX, 1.0f / _endScaleY, 1.0f / _endScaleZ);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Turns the factor into a difference for the inherited update: a scale of 2 with a factor of
    // 1.5 gets 2 * 1.5 - 2 = 1 and ends at 3. The reverse, with a factor of 1 / 1.5, brings 3 back
    // to 2.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

// ---------------------------------------------------------------- rotations

RotateTo* RotateTo::create(float duration, float dstAngle) {
    // The same angle on both axes makes a plain rotation.
    return create(duration, dstAngle, dstAngle);
}

RotateTo* RotateTo::create(float duration, float dstAngleX, float dstAngleY) {
    auto rotate = new (std::nothrow) RotateTo();
    return autoreleased(rotate, rotate && rotate->initWithDuration(duration, dstAngleX, dstAngleY));
}

RotateTo* RotateTo::create(float duration, const Vec3& dstAngle3D) {
    auto rotate = new (std::nothrow) RotateTo();
    return autoreleased(rotate, rotate && rotate->initWithDuration(duration, dstAngle3D));
}

bool RotateTo::initWithDuration(float duration, float dstAngleX, float dstAngleY) {
    ActionInterval::initWithDuration(duration);
    _dstAngle = Vec3(dstAngleX, dstAngleY, 0.0f);
    // Decides which angles are read at the start and written in update, so both must use the same
    // flag.
    _is3D = false;
    return true;
}

bool RotateTo::initWithDuration(float duration, const Vec3& dstAngle3D) {
    ActionInterval::initWithDuration(duration);
    _dstAngle = dstAngle3D;
    _is3D = true;
    return true;
}

RotateTo* RotateTo::clone() const {
    return _is3D ? RotateTo::create(_duration, _dstAngle)
                 : RotateTo::create(_duration, _dstAngle.x, _dstAngle.y);
}

RotateTo* RotateTo::reverse() const {
    return nullptr;
}

void RotateTo::calculateAngles(float& startAngle, float& diffAngle, float dstAngle) {
    // Drops whole turns and keeps the sign, so 730 becomes 10 and -370 becomes -10.
    startAngle = startAngle > 0.0f ? std::fmod(startAngle, 360.0f) : std::fmod(startAngle, -360.0f);
    diffAngle = dstAngle - startAngle;
    // Turns the other way when the plain difference is more than half a turn: from 350 to 10 it is
    // -340, which becomes 20, and the node ends at 370, the same direction as 10.
    if (diffAngle > 180.0f) diffAngle -= 360.0f;
    if (diffAngle < -180.0f) diffAngle += 360.0f;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startAngle = anglesOf(target, _is3D);
    // Rewrites the start angle in place as well as setting the difference, so update has to use
    // this start and not the node's own angle.
    calculateAngles(_startAngle.x, _diffAngle.x, _dstAngle.x);
    calculateAngles(_startAngle.y, _diffAngle.y, _dstAngle.y);
    calculateAngles(_startAngle.z, _diffAngle.z, _dstAngle.z);
}

void RotateTo::update(float t) {
    if (_target) turn(_target, _is3D, _startAngle + _diffAngle * t);
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return create(duration, deltaAngle, deltaAngle);
}

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    auto rotate = new (std::nothrow) RotateBy();
    return autoreleased(rotate, rotate && rotate->initWithDuration(duration, deltaAngleX, deltaAngleY));
}

RotateBy* RotateBy::create(float duration, const Vec3& deltaAngle3D) {
    auto rotate = new (std::nothrow) RotateBy();
    return autoreleased(rotate, rotate && rotate->initWithDuration(duration, deltaAngle3D));
}

bool RotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY) {
    ActionInterval::initWithDuration(duration);
    // The delta is kept as given, without dropping whole turns, so 720 makes two full rotations.
    _deltaAngle = Vec3(deltaAngleX, deltaAngleY, 0.0f);
    _is3D = false;
    return true;
}

bool RotateBy::initWithDuration(float duration, const Vec3& deltaAngle3D) {
    ActionInterval::initWithDuration(duration);
    _deltaAngle = deltaAngle3D;
    _is3D = true;
    return true;
}

RotateBy* RotateBy::clone() const {
    return _is3D ? RotateBy::create(_duration, _deltaAngle)
                 : RotateBy::create(_duration, _deltaAngle.x, _deltaAngle.y);
}

RotateBy* RotateBy::reverse() const {
    // Unlike RotateTo this can be reversed, because the change is known without the start.
    return _is3D ? RotateBy::create(_duration, -_deltaAngle)
                 : RotateBy::create(_duration, -_deltaAngle.x, -_deltaAngle.y);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read once at the start; a rotation set by other code while this runs is overwritten by the
    // next update.
    if (target) _startAngle = anglesOf(target, _is3D);
}

void RotateBy::update(float t) {
    if (_target) turn(_target, _is3D, _startAngle + _deltaAngle * t);
}

// ---------------------------------------------------------------- tint

TintTo* TintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue) {
    auto tint = new (std::nothrow) TintTo();
    return autoreleased(tint, tint && tint->initWithDuration(duration, red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return create(duration, color.r, color.g, color.b);
}

bool TintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue) {
    ActionInterval::initWithDuration(duration);
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const {
    return TintTo::create(_duration, _to);
}

TintTo* TintTo::reverse() const {
    return nullptr;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so the tint begins from the node's colour at that moment.
    if (target) _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    auto channel = [t](GLubyte from, GLubyte to) {
        // The subtraction is done in float, and toChannel brings an overshoot back into range:
        // from 200 to 250 at progress 1.2 gives 260, which becomes 255.
        return toChannel(from + (static_cast<float>(to) - from) * t);
    };
    _target->setColor(Color3B(channel(_from.r, _to.r), channel(_from.g, _to.g), channel(_from.b, _to.b)));
}

NS_CC_END
