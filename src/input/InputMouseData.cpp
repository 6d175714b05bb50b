/*
 * Tracks mouse buttons, cursor and wheel as states that last a set number of frames. Events set
 * flags and points as they arrive, and update(), meant to run once per frame, ages them. The
 * markers for new moves and new wheel steps let an event survive the first update() after it, so
 * that readers get a frame to see it.
 */
#include "input/InputMouseData.h"

#include <new>

#include "data/Record.h"

using cocos2d::__Dictionary;
using cocos2d::DictElement;
using cocos2d::Size;
using cocos2d::Vec2;

InputMouseData::InputData* InputMouseData::InputData::create(int button) {
    return rimo::data::finishCreate(new (std::nothrow) InputData(),
                                    [&](InputData* r) { return r->init(button); });
}

bool InputMouseData::InputData::init(int b) {
    state.clearFlags();
    button = b;
    return true;
}

InputMouseData::InputMouseData() : _wheelTrigger(false), _wheelRelease(false) {}

InputMouseData::~InputMouseData() = default;

bool InputMouseData::init() {
    auto* list = __Dictionary::create();
    if (!list) return false;
    setInputList(list);
    _move = _moveNew = false;
    _wheelTrigger = _wheelRelease = _wheelNew = false;
    return true;
}

InputMouseData::InputData* InputMouseData::getInputData(int button) {
    auto* data = static_cast<InputData*>(_inputList.get()->objectForKey(button));
    // Asking for an unknown button files a new record for it, so the result is null only when
    // creation fails.
    if (!data && (data = InputData::create(button))) _inputList.get()->setObject(data, button);
    return data;
}

bool InputMouseData::isPressOr() const {
    DictElement* el = nullptr;
    CCDICT_FOREACH(_inputList.get(), el) {
        if (static_cast<InputData*>(el->getObject())->state.press) return true;
    }
    return false;
}

void InputMouseData::buttonDown(int button, const Vec2& cursor) {
    if (auto* data = getInputData(button)) data->state.setDown();
    _movePoint = cursor;
    // Stays at the press position while moved() carries _movePoint along, so the two points span
    // the drag.
    _startPoint = cursor;
}

void InputMouseData::buttonUp(int button, const Vec2& cursor) {
    if (auto* data = getInputData(button)) data->state.setUp();
    _movePoint = cursor;
}

void InputMouseData::moved(const Vec2& cursor) {
    setPoint(cursor);
    _move = true;
    _moveNew = true;
    if (isPressOr()) _movePoint = cursor;
}

Vec2 InputMouseData::setPoint(const Vec2& point) {
    Vec2 previous = _point;
    // Shifts on every event, not every frame: moves from 10 to 12 and then 15 leave 12 as the old
    // point.
    _oldPoint = _point;
    _point = point;
    return previous;
}

Vec2 InputMouseData::setScrollPoint(const Vec2& scroll) {
    Vec2 previous = _scrollPoint;
    _oldScrollPoint = _scrollPoint;
    _scrollPoint = scroll;
    _wheelRelease = false;
    _wheelTrigger = true;
    // Marked new so that the next update keeps the step visible for the frame that follows the event.
    _wheelNew = true;
    return previous;
}

void InputMouseData::setMove(bool move) {
    _move = move;
    // Not marked new, so a move set here is cleared by the next update(), while one from moved()
    // lasts one update longer.
    _moveNew = false;
}

void InputMouseData::update() {
    DictElement* el = nullptr;
    CCDICT_FOREACH(_inputList.get(), el) {
        static_cast<InputData*>(el->getObject())->state.endFrame();
    }
    if (_move && !_moveNew) _move = false;
    _moveNew = false;
    // A wheel step shows for one frame with the trigger, then one quiet frame, then one frame with the
    // release and the amount in the old scroll point.
    if (!_wheelNew) {
        // For a step of (0, 1), the first update() just clears _wheelNew. The second moves the
        // step to the old point and drops the trigger, the third raises the release, and the
        // fourth comes here and zeroes both points.
        if (_wheelRelease) {
            _wheelRelease = false;
            _scrollPoint = _oldScrollPoint = Vec2::ZERO;
        } else {
            if (!_wheelTrigger && _scrollPoint == Vec2::ZERO && !(_oldScrollPoint == Vec2::ZERO))
                _wheelRelease = true;
            if (!_wheelRelease) {
                _oldScrollPoint = _scrollPoint;
                _scrollPoint = Vec2::ZERO;
            }
        }
        _wheelTrigger = false;
    }
    _wheelNew = false;
}

void InputMouseData::reset() {
    _point = _oldPoint = _movePoint = _startPoint = _scrollPoint = _oldScrollPoint = Vec2::ZERO;
    _move = _moveNew = false;
    _wheelTrigger = _wheelRelease = _wheelNew = false;
    // Held buttons lose their records as well, unlike in the keyboard's reset().
    _inputList.get()->removeAllObjects();
}

Vec2 InputMouseData::CalcTransLeftUp(const Vec2& point, const Size& from, const Size& to) {
    // An empty source space has no points: everything maps to its origin rather than to infinity.
    float x = from.width != 0.0f ? to.width * point.x / from.width : 0.0f;
    // Flips the y axis while scaling: from 200x100 to 400x200, the point (50, 25) becomes (100,
    // 150). A source height of 0 gives the value that y = 0 would have.
    float y = from.height != 0.0f ? to.height - point.y * to.height / from.height : to.height;
    return Vec2(x, y);
}
